// UpgradeDatabase: the fixed catalogue of the random-draw shop, loaded once from the ten
// definition files in the game data folder. Owned by ShopManager as its child.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.hpp"
#include "game/upgrades/UpgradeDefinition.hpp"

namespace game {

class UpgradeDatabase : public eng::Node {
public:
    using DefinitionList = std::vector<std::shared_ptr<UpgradeDefinition>>;

    // In load order. The name's prefix is only a name: the rarity field decides the pool.
    static const std::vector<std::string>& DEFAULT_UPGRADE_PATHS();

    const char* class_name() const override { return "UpgradeDatabase"; }

    // Loads on first use; a new list holding the same definition objects.
    DefinitionList get_all_upgrades();
    // The definitions whose rarity equals `rarity`, in list order.
    DefinitionList get_upgrades_by_rarity(const std::string& rarity);
    bool is_loaded() const { return loaded_; }

protected:
    void _enter_tree() override { load_all(); }

private:
    // Once per object, even when every file failed.
    void load_all();

    DefinitionList all_upgrades_;
    bool loaded_ = false;
};

}  // namespace game
