/*
 * Resolves an element id to its colour themes and frost flag through two static tables. build()
 * finds the row with find_row, and from() turns the row's optional theme ids into pointers by way
 * of ElementTheme::of. Those pointers lead into the static theme array, so a kind stays valid
 * after the row it was made from is gone.
 */
#include "game/services/ElementKind.hpp"

#include <array>

namespace game {

namespace {

using Theme = ElementTheme::Id;

// Rows must follow the order of ElementTheme::Id, because of() indexes with the enum value: WATER
// is 1 and takes the second row.
const std::array<ElementTheme, 4>& themes() {
    auto hex = [](const char* h) { return eng::Color::from_hex(h); };
    // key, base, dark, card light, card panel, stage light
    static const std::array<ElementTheme, 4> t = {{
        {Theme::GOLD, "gold", hex("D6A84A"), hex("8C6425"), hex("F3D27A"), hex("2B2314"), hex("F3D27A")},
        {Theme::WATER, "water", hex("2DD4FF"), hex("0096C7"), hex("6FE8FF"), hex("132A33"), hex("D6F4FF")},
        {Theme::NATURE, "nature", hex("4CAF50"), hex("2E7D32"), hex("A5D6A7"), hex("1E2F1E"), hex("C8E6C9")},
        {Theme::FIRE, "fire", hex("FF7A2F"), hex("5A1E0F"), hex("FFB347"), hex("331B12"), hex("FFB347")},
    }};
    return t;
}

// The kind table: one row per element the code knows. "nature" is no table element, but a world
// may lean to it.
const std::vector<ElementKind::Row>& table() {
    static const std::vector<ElementKind::Row> r = {
        // id, card theme, world theme, frost
        {"fire", Theme::FIRE, Theme::FIRE, false},
        {"dark", Theme::FIRE, std::nullopt, false},
        {"water", Theme::WATER, Theme::WATER, false},
        {"ice", Theme::WATER, Theme::WATER, true},
        {"wind", Theme::NATURE, Theme::NATURE, false},
        {"nature", std::nullopt, Theme::NATURE, false},
        {"light", Theme::GOLD, Theme::GOLD, false},
        {"earth", Theme::GOLD, Theme::GOLD, false},
    };
    return r;
}

const ElementTheme* theme(const std::optional<Theme>& id) { return id ? &ElementTheme::of(*id) : nullptr; }

}  // namespace

const ElementTheme& ElementTheme::of(Id id) { return themes()[static_cast<size_t>(id)]; }

const ElementTheme* ElementTheme::find(const std::string& key) {
    for (const ElementTheme& t : themes())
        if (key == t.key) return &t;
    return nullptr;
}

const ElementTheme& ElementTheme::by_key(const std::string& key) {
    const ElementTheme* t = find(key);
    return t ? *t : of(Id::GOLD);
}

ElementKind ElementKind::from(const Row& row) {
    ElementKind k;
    k.id = row.id;
    k.card_theme = theme(row.card_theme);
    k.world_theme = theme(row.world_theme);
    k.frost = row.frost;
    return k;
}

// The pointer leads into `extra` or the static table, so a row found in `extra` lasts only as long
// as that vector is left unchanged.
const ElementKind::Row* ElementKind::find_row(const std::string& id, const std::vector<Row>& extra) {
    // The first match replaces the built-in row whole, without merging: an extra "ice" row that
    // sets only its id has no theme and no frost.
    for (const std::vector<Row>* t : {&extra, &table()})
        for (const Row& r : *t)
            if (r.id == id) return &r;
    return nullptr;
}

ElementKind ElementKind::build(const std::string& id, const std::vector<Row>& extra) {
    const Row* row = find_row(id, extra);
    return row ? from(*row) : from(Row{.id = id});
}

}  // namespace game
