/*
 * Draws shop offers in two stages, a weighted rarity and then a definition of that rarity whose id
 * is still free. Set-up runs once, from tree entry or from the first call that needs the generator
 * or the database. The weight total and the filtered pools are cached between draws, so a change
 * to the weights counts only after the cache is dropped.
 */
#include "game/upgrades/ShopManager.hpp"

#include <algorithm>
#include <memory>

namespace game {

const std::vector<std::string>& ShopManager::FALLBACK_ORDER() {
    static const std::vector<std::string> order = {"rare", "common", "epic", "legendary"};
    return order;
}

void ShopManager::set_random_seed(uint64_t seed) {
    rng_.set_seed(seed);
    seeded_ = true;
}

void ShopManager::ensure_ready() {
    if (runtime_ready_) return;
    runtime_ready_ = true;
    // A seed given before set-up must survive it, hence the flag; one given later simply replaces
    // the random state.
    if (!seeded_) rng_.randomize();
    // Our engine takes children at once, in or out of the tree, so there is nothing to defer.
    if (!database_) {
        auto db = std::make_unique<UpgradeDatabase>();
        db->set_name("UpgradeDatabase");
        database_ = add_child(std::move(db));
    }
    database_->get_all_upgrades();
}

UpgradeDatabase* ShopManager::get_database() {
    ensure_ready();
    return database_;
}

void ShopManager::invalidate_cache() {
    // -1 marks the total as unknown, since 0 is a valid total.
    cached_total_weight_ = -1;
    cached_pools_.clear();
}

int ShopManager::total_weight() {
    if (cached_total_weight_ < 0) {
        int64_t sum = 0;
        // Negative weights count as zero. roll_rarity clamps the same way, and the two must agree
        // or the running sum would not end at the total.
        for (const auto& [rarity, weight] : rarity_weights) sum += std::max(weight, 0);
        cached_total_weight_ = static_cast<int>(std::min<int64_t>(sum, INT32_MAX));
    }
    return cached_total_weight_;
}

std::string ShopManager::roll_rarity() {
    ensure_ready();
    const int total = total_weight();
    if (total <= 0) return "common";
    // With the default weights the total is 100 and the running sums are 55, 80, 95 and 100. A
    // roll of 54 gives common, 55 gives rare and 95 gives legendary. A weight of zero never raises
    // the sum, so that rarity cannot be drawn.
    const int64_t roll = rng_.randi_range(0, total - 1);
    int64_t running = 0;
    for (const auto& [rarity, weight] : rarity_weights) {
        running += std::max(weight, 0);
        if (running > roll) return rarity;
    }
    return "common";  // weights changed without invalidate_cache()
}

const ShopManager::DefinitionList& ShopManager::rarity_pool(const std::string& rarity) {
    auto it = cached_pools_.find(rarity);
    if (it != cached_pools_.end()) return it->second;
    DefinitionList pool;
    for (const auto& def : get_database()->get_all_upgrades()) {
        if (def->rarity != rarity) continue;
        // Only stat upgrades are legendary: a legendary with nothing to change is never offered.
        if (rarity == "legendary" && !def->is_stat_upgrade()) continue;
        pool.push_back(def);
    }
    // Empty pools are cached too. The returned reference survives later insertions, as map entries
    // do not move, but not invalidate_cache().
    return cached_pools_.emplace(rarity, std::move(pool)).first->second;
}

ShopManager::DefinitionList ShopManager::fallback_pool(const std::unordered_set<std::string>& picked) {
    // Takes the first rarity that still has a free id and does not mix pools, so what it returns
    // always leaves pick_from something to choose.
    for (const std::string& rarity : FALLBACK_ORDER()) {
        DefinitionList left;
        for (const auto& def : rarity_pool(rarity))
            if (!picked.count(def->id)) left.push_back(def);
        if (!left.empty()) return left;
    }
    return {};
}

std::shared_ptr<UpgradeDefinition> ShopManager::pick_from(const DefinitionList& pool,
                                                          const std::unordered_set<std::string>& picked) {
    DefinitionList left;
    for (const auto& def : pool)
        if (!picked.count(def->id)) left.push_back(def);
    if (left.empty()) return nullptr;
    return left[rng_.rand_index(left.size())];
}

ShopManager::DefinitionList ShopManager::generate_shop(int count) {
    ensure_ready();
    DefinitionList result;
    std::unordered_set<std::string> picked;
    const int64_t wanted = std::max(count, 0);
    // Bounds the loop when ids run out: a count of 3 allows 15 attempts, and the offer may come
    // back shorter. A negative count gives an empty one. The 64-bit type keeps the product from
    // overflowing.
    const int64_t limit = wanted * 5;
    int64_t attempts = 0;
    while (static_cast<int64_t>(result.size()) < wanted && attempts < limit) {
        ++attempts;
        const std::string rarity = roll_rarity();
        DefinitionList pool = rarity_pool(rarity);
        // A rarity whose ids were all taken spends the attempt; only an empty rarity falls back.
        if (pool.empty()) {
            pool = fallback_pool(picked);
            if (pool.empty()) continue;
        }
        auto def = pick_from(pool, picked);
        if (!def) continue;
        picked.insert(def->id);
        result.push_back(std::move(def));
    }
    last_attempts_ = static_cast<int>(attempts);
    return result;
}

}  // namespace game
