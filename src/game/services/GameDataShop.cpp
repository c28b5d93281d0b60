// GameData: relics, upgrade shop, diamond packs and rewarded video. The dictionary lookups
// return copies of the records' authored entries.
#include <algorithm>

#include "game/services/GameData.hpp"

namespace game {

using eng::Array;
using eng::Dictionary;
using eng::Variant;

// Scans in table order, so the first of two records with the same id wins. The pointer leads into
// relic_defs_ and must not be kept past a refill of that vector.
const RelicDef* GameData::find_relic_def(const std::string& relic_id) const {
    for (const RelicDef& r : relic_defs_)
        if (r.id == relic_id) return &r;
    return nullptr;
}

// Entries that share a lookup id are hidden behind the first one, and the upgrade lookups below
// inherit that choice.
const ShopCharacterDef* GameData::find_shop_character_for_tower(const std::string& tower_id) const {
    // Announced mages have no tower yet and are found by their own id.
    for (const ShopCharacterDef& c : shop_characters_)
        if (c.lookup_id() == tower_id) return &c;
    return nullptr;
}

// A null result means either no such mage or no such upgrade kind; callers that must tell them
// apart look up the mage first.
const ShopUpgradeDef* GameData::find_shop_upgrade(const std::string& tower_id, const std::string& kind) const {
    const ShopCharacterDef* c = find_shop_character_for_tower(tower_id);
    return c ? c->find_upgrade(kind) : nullptr;
}

// An empty product_id matches a record without an id, though get_iap_product_ids leaves such
// records out.
const IapProductDef* GameData::find_iap_product(const std::string& product_id) const {
    for (const IapProductDef& p : iap_products_)
        if (p.id == product_id) return &p;
    return nullptr;
}

Array GameData::get_shop_character_defs() const {
    Array out;
    for (const ShopCharacterDef& c : shop_characters_) out.push_back(c.entry);
    return out;
}

Dictionary GameData::get_shop_character_def_for_tower(const std::string& tower_id) const {
    const ShopCharacterDef* c = find_shop_character_for_tower(tower_id);
    return c ? c->entry : Dictionary{};
}

// An unknown tower and a mage without upgrades both give an empty array.
Array GameData::get_shop_upgrade_defs_for_tower(const std::string& tower_id) const {
    Array out;
    if (const ShopCharacterDef* c = find_shop_character_for_tower(tower_id))
        for (const ShopUpgradeDef& u : c->upgrades) out.push_back(u.entry);
    return out;
}

Dictionary GameData::get_shop_upgrade_def(const std::string& tower_id, const std::string& kind) const {
    const ShopUpgradeDef* u = find_shop_upgrade(tower_id, kind);
    return u ? u->entry : Dictionary{};
}

int GameData::get_shop_upgrade_cost(int base_cost, int level) {
    const int last = static_cast<int>(SHOP_UPGRADE_COST_MULTIPLIERS.size()) - 1;
    // The clamp keeps the index inside the table: base 10 at level 3 costs 10 * 8 = 80, and at
    // level 15 or above it stays at 10 * 136 = 1360. A maxed upgrade therefore still gets a price,
    // and callers have to check the level cap themselves.
    return base_cost * SHOP_UPGRADE_COST_MULTIPLIERS[std::clamp(level, 0, last)];
}

// Sets at most one field to 1.2, the factor of a single step; the level is not taken into account
// here. A kind without a branch leaves the defaults of UpgradeMultipliers.
UpgradeMultipliers GameData::get_upgrade_multipliers(const ShopUpgradeDef& upgrade) {
    UpgradeMultipliers m;
    const std::string& kind = upgrade.kind;
    if (kind == "damage") m.dmg_mul = SHOP_STAR_UPGRADE_MULT;
    else if (kind == "rate") m.rate_mul = SHOP_STAR_UPGRADE_MULT;
    else if (kind == "range") m.range_mul = SHOP_STAR_UPGRADE_MULT;
    else if (kind == "speed") m.speed_mul = SHOP_STAR_UPGRADE_MULT;
    else if (kind == "burn" || kind == "slow") m.status_mul = SHOP_STAR_UPGRADE_MULT;
    // multishot and double_hit act by their level alone.
    return m;
}

// Parses the entry into a record first, so both forms share one mapping from kind to field.
UpgradeMultipliers GameData::get_shop_upgrade_multipliers(const Dictionary& upgrade_def) {
    return get_upgrade_multipliers(ShopUpgradeDef::from(upgrade_def));
}

Array GameData::get_iap_product_defs() const {
    Array out;
    for (const IapProductDef& p : iap_products_) out.push_back(p.entry);
    return out;
}

// Can be shorter than get_iap_product_defs, so positions in the two lists need not match.
StringList GameData::get_iap_product_ids() const {
    StringList out;
    for (const IapProductDef& p : iap_products_)
        if (!p.id.empty()) out.push_back(p.id);
    return out;
}

Dictionary GameData::get_iap_product_def(const std::string& product_id) const {
    const IapProductDef* p = find_iap_product(product_id);
    return p ? p->entry : Dictionary{};
}

// Zero also stands for an unknown product.
int GameData::get_iap_product_diamond_amount(const std::string& product_id) const {
    const IapProductDef* p = find_iap_product(product_id);
    return p ? p->diamonds : 0;
}

Dictionary GameData::get_rewarded_ad_config() const { return rewarded_ad_.entry; }

}  // namespace game
