// CombatManager: construction, tree hooks, services and the child containers.
#include "game/combat/CombatManager.hpp"

#include "engine/scene/SceneTree.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"

namespace game {

CombatManager::CombatManager() : eng::Node2D("CombatManager") {
    battle_hud_layout = BattleHudLayout::load();
}

CombatManager::~CombatManager() = default;

void CombatManager::ensure_containers() {
    auto container = [this](const char* name) {
        // A child already present under this name is reused, so entering the tree again does not
        // add a second one. The cast means a child of that name that is no Node2D does not count,
        // and a new container is made.
        if (auto* n = dynamic_cast<eng::Node2D*>(find_child(name))) return n;
        return add_child(std::make_unique<eng::Node2D>(name));
    };
    enemy_container = container("Enemies");
    tower_container = container("Towers");
    bullet_container = container("Bullets");
    collectible_container = container("Collectibles");
}

void CombatManager::_enter_tree() {
    ensure_containers();
    last_viewport_size_ = get_tree()->get_viewport_size();
    // Runs on every entry into the tree, so a nonzero seed restarts the same sequence each time.
    if (seed_on_enter != 0)
        rng_.set_seed(seed_on_enter);
    else
        rng_.randomize();
}

GameData* CombatManager::_game_data() const {
    // Null while the controller is outside a tree, as in its constructor, so callers have to check
    // the result.
    return get_tree() ? get_tree()->service<GameData>("GameData") : nullptr;
}

RunState* CombatManager::_run_state() const {
    return get_tree() ? get_tree()->service<RunState>("RunState") : nullptr;
}

DisplayProfile* CombatManager::_display_profile() const {
    return get_tree() ? get_tree()->service<DisplayProfile>("DisplayProfile") : nullptr;
}

std::string CombatManager::get_node_type() const {
    std::string t = node_data.get("type", eng::Variant("combat")).as_string("combat");
    // The fallback above covers a missing key; this one covers a type that is present but empty,
    // so callers never receive an empty string.
    return t.empty() ? "combat" : t;
}

}  // namespace game
