/*
 * Reads one upgrade entry into a typed record that keeps the entry beside its fields, and reports
 * entry keys missing from kKnownKeys.
 */
#include "game/services/ShopUpgradeDef.hpp"

#include "game/services/TableKeys.hpp"

namespace game {

namespace {
// The *_mul keys only describe the factor; get_shop_upgrade_multipliers gives the real one.
constexpr const char* const kKnownKeys[] = {"kind",      "label",     "tag",      "base_cost", "dmg_mul",
                                            "speed_mul", "range_mul", "rate_mul", "status_mul"};
}

ShopUpgradeDef ShopUpgradeDef::from(const eng::Dictionary& e) {
    ShopUpgradeDef u;
    u.entry = e;
    u.kind = e.get_string("kind");
    u.label = e.get_string("label");
    u.tag = e.get_string("tag");
    u.base_cost = static_cast<int>(e.get_int("base_cost", 0));
    return u;
}

// The *_mul keys pass as known although from gives them no field; they are reachable only through
// entry.
std::vector<std::string> ShopUpgradeDef::unknown_keys(const eng::Dictionary& entry) {
    return unknown_entry_keys(entry, kKnownKeys);
}

}  // namespace game
