/*
 * Composes an enemy's kind from up to two rows of one table: that of its id and that of its
 * family, which are the same row when a type is its own family. Body, figure width and boss
 * preview come only from the type's row, the death sound and gold penalty only from the family's.
 * The figure takes the type's row first and the family's otherwise.
 */
#include "game/services/EnemyKind.hpp"

#include <algorithm>
#include <cctype>

namespace game {

namespace {

using Figure = EnemyKind::Figure;
using Body = EnemyKind::Body;

// The kind table: "earth" (the golem), "fire" (the ifrit) and "ice" are also families.
const std::vector<EnemyKind::Row>& table() {
    static const std::vector<EnemyKind::Row> rows = {
        {.id = "earth",
         .figure = Figure::GOLEM,
         .body = Body::STONE,
         .death_sound = SfxParams{-11.0, 0.9, 0.98, 0.0},
         .kill_gold_penalty = 1},
        {.id = "fire", .figure = Figure::IFRIT, .body = Body::FLAME, .death_sound = SfxParams{-10.0, 0.98, 1.06, 0.0}},
        {.id = "ice", .death_sound = SfxParams{-12.0, 1.04, 1.1, 0.0}},
        {.id = "red_orc", .figure = Figure::ORC},
        {.id = "centauro", .figure = Figure::CENTAUR, .figure_width = 1.15},
        {.id = "dorazuv", .figure = Figure::BRUTE, .boss_preview = true},
    };
    return rows;
}

constexpr SfxParams PLAIN_DEATH_SOUND{-12.0, 0.96, 1.04, 0.0};

// Works on a lowercased copy; the cast to unsigned char is needed because tolower is undefined for
// negative char values.
bool names_golem(std::string id) {
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return id.find("golem") != std::string::npos;
}

}  // namespace

const EnemyKind::Row* EnemyKind::find_row(const std::string& id, const std::vector<Row>& rows) {
    for (const std::vector<Row>* t : {&rows, &table()})
        for (const Row& r : *t)
            if (r.id == id) return &r;
    return nullptr;
}

EnemyKind EnemyKind::build(const std::string& id, const std::string& family, bool is_boss, const std::vector<Row>& rows) {
    EnemyKind k;
    k.id = id;
    k.family = family;
    k.is_boss = is_boss;
    k.is_variant = family != id;
    const Row* own = find_row(id, rows);
    const Row* kin = find_row(family, rows);
    if (own) {
        k.body = own->body;
        k.figure_width = own->figure_width;
        k.boss_preview = own->boss_preview;
    }
    // An own row decides the figure even when it leaves it at BLOB. A type without a row in family
    // "earth" gets the GOLEM figure but keeps the PLAIN body, since the body is not inherited.
    if (const Row* shape = own ? own : kin) k.figure = shape->figure;
    k.golem_hp = k.body == Body::STONE || names_golem(id);
    k.death_sound = kin && kin->death_sound ? *kin->death_sound : PLAIN_DEATH_SOUND;
    k.kill_gold_penalty = kin ? kin->kill_gold_penalty : 0;
    return k;
}

}  // namespace game
