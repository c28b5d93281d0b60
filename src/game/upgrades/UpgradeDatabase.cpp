/*
 * Loads the listed definition files on first demand and hands them out as lists of shared
 * pointers. Tree entry and both getters pass through the same guarded load, so whichever comes
 * first does the reading.
 */
#include "game/upgrades/UpgradeDatabase.hpp"

namespace game {

const std::vector<std::string>& UpgradeDatabase::DEFAULT_UPGRADE_PATHS() {
    static const std::vector<std::string> paths = {
        "res://upgrades/common_damage.cfg",        "res://upgrades/common_fire_rate.cfg",
        "res://upgrades/common_range.cfg",         "res://upgrades/rare_gold_start.cfg",
        "res://upgrades/rare_crit_focus.cfg",      "res://upgrades/rare_pierce_focus.cfg",
        "res://upgrades/epic_chain_mastery.cfg",   "res://upgrades/epic_global_haste.cfg",
        "res://upgrades/legendary_global_damage.cfg", "res://upgrades/legendary_global_range.cfg",
    };
    return paths;
}

void UpgradeDatabase::load_all() {
    if (loaded_) return;
    // Set before reading, so files that failed are not tried again on later calls.
    loaded_ = true;
    all_upgrades_.clear();
    for (const std::string& path : DEFAULT_UPGRADE_PATHS())
        if (auto def = UpgradeDefinition::load(path)) all_upgrades_.push_back(std::move(def));
}

UpgradeDatabase::DefinitionList UpgradeDatabase::get_all_upgrades() {
    load_all();
    // The list is a copy, but the definitions are shared: a change to one shows in every list
    // holding it.
    return all_upgrades_;
}

UpgradeDatabase::DefinitionList UpgradeDatabase::get_upgrades_by_rarity(const std::string& rarity) {
    load_all();
    DefinitionList out;
    for (const auto& def : all_upgrades_)
        if (def->rarity == rarity) out.push_back(def);
    return out;
}

}  // namespace game
