// EnemyKind: what one enemy type is to the code apart from its numbers and pictures (those are its
// EnemyTypeDef): the body it walks and is drawn with, the figure painted when no art is found, the
// sound of its death, the gold a kill gives, the intel panel's last picture, and whether it is a
// boss or a variant of another type's family. GameData builds one per enemy type when the table
// loads, from the type's family; an enemy (Enemy) holds a pointer to its own.
//
// A row of the kind table names a type (its own body, figure and pictures) or a family (what every
// type of the family shares: the death sound, the kill gold and the figure of a type that has none
// of its own), or both when a type is its own family. So a new table entry alone makes an enemy
// of its family's figure and sound, and a new kind of body is one row.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/services/SfxParams.hpp"

namespace game {

struct EnemyKind {
    // The walk figure EnemyArt paints for an enemy without art.
    enum class Figure {
        BLOB,     // a round creature in the type's colour
        GOLEM,    // the mossy stone golem
        IFRIT,    // the flame spirit
        ORC,      // the red orc with its club
        CENTAUR,  // the centaur
        BRUTE,    // the obsidian brute
        GIANT,    // the boss's faceted obsidian giant with its molten core
    };
    enum class Body {
        PLAIN,
        // The golem: walks on its route line at its own tread, without bob or sway; casts its broad
        // fixed shadow; its aura sits lower and its painted figure stands on the golem's feet line.
        STONE,
        // The ifrit: wrapped in the fire overlay (whose offset and scale the route editor writes);
        // its painted figure hovers and its shadow glows wider.
        FLAME,
    };

    // One entry of the kind table.
    struct Row {
        std::string id;
        // ---- of the type named ----
        Figure figure = Figure::BLOB;  // also the figure of its family's types without a row
        Body body = Body::PLAIN;
        double figure_width = 1.0;  // width of the painted figure against its height
        bool boss_preview = false;  // the intel panel's last fallback is the boss preview picture
        // ---- of the family named ----
        std::optional<SfxParams> death_sound = std::nullopt;
        int kill_gold_penalty = 0;  // gold a kill gives less (never below 1)
    };

    std::string id;
    std::string family;       // the type's own id when the table names none
    bool is_boss = false;     // the table's is_boss
    bool is_variant = false;  // of a family named after another type
    Figure figure = Figure::BLOB;
    Body body = Body::PLAIN;
    double figure_width = 1.0;
    bool boss_preview = false;
    // Hit points grow from battle 4: the golem, and any type whose id names a golem.
    bool golem_hp = false;
    SfxParams death_sound;
    int kill_gold_penalty = 0;

    // `rows` come before the built-in table (a row of the same id replaces the built-in one).
    static EnemyKind build(const std::string& id, const std::string& family, bool is_boss,
                           const std::vector<Row>& rows = {});
    static const Row* find_row(const std::string& id, const std::vector<Row>& rows = {});
};

using EnemyKindRef = std::shared_ptr<const EnemyKind>;

}  // namespace game
