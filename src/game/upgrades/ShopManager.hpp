// ShopManager: draws a random shop offer from the upgrade catalogue. Each pick first rolls a
// rarity by weight, then takes one definition of that rarity; a rarity without definitions falls
// back to the other pools. Owns its UpgradeDatabase (a child named "UpgradeDatabase") and its own
// random generator.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/scene/Node.hpp"
#include "game/upgrades/UpgradeDatabase.hpp"

namespace game {

class ShopManager : public eng::Node {
public:
    using DefinitionList = UpgradeDatabase::DefinitionList;

    // Rarity -> weight, walked in this order. Call invalidate_cache() after changing it.
    std::vector<std::pair<std::string, int>> rarity_weights = {
        {"common", 55}, {"rare", 25}, {"epic", 15}, {"legendary", 5}};

    // Searched in this order when a rolled rarity has no definitions at all.
    static const std::vector<std::string>& FALLBACK_ORDER();

    const char* class_name() const override { return "ShopManager"; }

    // Forgets the cached total weight and every cached pool (the database is not reloaded).
    void invalidate_cache();
    // One rarity drawn by weight; "common" when the weights add up to nothing.
    std::string roll_rarity();
    // Up to `count` definitions with distinct ids, in at most count x 5 attempts.
    DefinitionList generate_shop(int count);

    // Fixes the random sequence (tests, seeded runs); without it the generator is randomized at
    // set-up. May be called before or after set-up.
    void set_random_seed(uint64_t seed);
    eng::RandomNumberGenerator& random() { return rng_; }

    // The database child; created by the set-up when needed.
    UpgradeDatabase* get_database();
    // Attempts spent by the last generate_shop.
    int last_attempts() const { return last_attempts_; }

protected:
    void _enter_tree() override { ensure_ready(); }

private:
    void ensure_ready();
    int total_weight();
    const DefinitionList& rarity_pool(const std::string& rarity);
    DefinitionList fallback_pool(const std::unordered_set<std::string>& picked);
    std::shared_ptr<UpgradeDefinition> pick_from(const DefinitionList& pool,
                                                 const std::unordered_set<std::string>& picked);

    eng::RandomNumberGenerator rng_{0};
    bool seeded_ = false;
    bool runtime_ready_ = false;
    UpgradeDatabase* database_ = nullptr;  // our own child, lives as long as we do
    int cached_total_weight_ = -1;
    std::map<std::string, DefinitionList> cached_pools_;
    int last_attempts_ = 0;
};

}  // namespace game
