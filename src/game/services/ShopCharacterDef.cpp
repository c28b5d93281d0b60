/*
 * Turns one shop mage entry into a typed record, passing each dictionary in its upgrades list to
 * ShopUpgradeDef::from, and reports entry keys that kKnownKeys lacks.
 */
#include "game/services/ShopCharacterDef.hpp"

#include "game/services/TableKeys.hpp"

namespace game {

namespace {
constexpr const char* const kKnownKeys[] = {"id", "tower_id", "name", "glyph", "accent", "active", "upgrades"};
}

// The pointer refers into upgrades, so it is good only while this record lives and that list is
// unchanged.
const ShopUpgradeDef* ShopCharacterDef::find_upgrade(const std::string& kind) const {
    for (const ShopUpgradeDef& u : upgrades)
        if (u.kind == kind) return &u;
    return nullptr;
}

ShopCharacterDef ShopCharacterDef::from(const eng::Dictionary& e) {
    ShopCharacterDef c;
    c.entry = e;
    c.id = e.get_string("id");
    // Presence of the key, not its text, steers lookup_id: an empty tower_id still wins over id.
    if (const eng::Variant* t = e.find("tower_id")) {
        c.has_tower_id = true;
        c.tower_id = t->as_string();
    }
    c.name = e.get_string("name");
    c.glyph = e.get_string("glyph");
    c.accent = e.get_color("accent", eng::Color::from_hex("3C4058"));
    c.active = e.get_bool("active", false);
    for (const eng::Variant& u : e.get_array("upgrades"))
        if (u.is_dict()) c.upgrades.push_back(ShopUpgradeDef::from(u.as_dict()));
    return c;
}

std::vector<std::string> ShopCharacterDef::unknown_keys(const eng::Dictionary& entry) {
    return unknown_entry_keys(entry, kKnownKeys);
}

}  // namespace game
