// GameData: upgrade shop, diamond packs and rewarded video. Every lookup returns a copy.
#include <algorithm>

#include "game/services/GameData.hpp"

namespace game {

using eng::Array;
using eng::Dictionary;
using eng::Variant;

namespace {
}  // namespace

Array GameData::get_shop_character_defs() const { return shop_character_defs_; }

Dictionary GameData::get_shop_character_def_for_tower(const std::string& tower_id) const {
    for (const Variant& def : shop_character_defs_) {
        // Announced mages have no tower yet and are found by their own id.
        const Variant key = def.has("tower_id") ? def.get("tower_id") : def.get("id");
        if (key.as_string() == tower_id) return def.as_dict();
    }
    return {};
}

Array GameData::get_shop_upgrade_defs_for_tower(const std::string& tower_id) const {
    return get_shop_character_def_for_tower(tower_id).get_array("upgrades");
}

Dictionary GameData::get_shop_upgrade_def(const std::string& tower_id, const std::string& kind) const {
    for (const Variant& up : get_shop_upgrade_defs_for_tower(tower_id))
        if (up.get("kind", "").as_string() == kind) return up.as_dict();
    return {};
}

int GameData::get_shop_upgrade_cost(int base_cost, int level) {
    const int last = static_cast<int>(SHOP_UPGRADE_COST_MULTIPLIERS.size()) - 1;
    return base_cost * SHOP_UPGRADE_COST_MULTIPLIERS[std::clamp(level, 0, last)];
}

UpgradeMultipliers GameData::get_shop_upgrade_multipliers(const Dictionary& upgrade_def) {
    UpgradeMultipliers m;
    const std::string kind = upgrade_def.get("kind", "").as_string();
    if (kind == "damage") m.dmg_mul = SHOP_STAR_UPGRADE_MULT;
    else if (kind == "rate") m.rate_mul = SHOP_STAR_UPGRADE_MULT;
    else if (kind == "range") m.range_mul = SHOP_STAR_UPGRADE_MULT;
    else if (kind == "speed") m.speed_mul = SHOP_STAR_UPGRADE_MULT;
    else if (kind == "burn" || kind == "slow") m.status_mul = SHOP_STAR_UPGRADE_MULT;
    // multishot and double_hit act by their level alone.
    return m;
}

Array GameData::get_iap_product_defs() const { return iap_product_defs_; }

StringList GameData::get_iap_product_ids() const {
    StringList out;
    for (const Variant& def : iap_product_defs_) {
        std::string id = def.get("id", "").as_string();
        if (!id.empty()) out.push_back(id);
    }
    return out;
}

Dictionary GameData::get_iap_product_def(const std::string& product_id) const {
    for (const Variant& def : iap_product_defs_)
        if (def.get("id", "").as_string() == product_id) return def.as_dict();
    return {};
}

int GameData::get_iap_product_diamond_amount(const std::string& product_id) const {
    return get_iap_product_def(product_id).get("diamonds", 0).as_int32(0);
}

Dictionary GameData::get_rewarded_ad_config() const { return rewarded_ad_config_; }

}  // namespace game
