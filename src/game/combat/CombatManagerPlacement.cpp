// CombatManager: placing and removing the player's mages for gold, the diamond a killed enemy
// may leave on a free build cell, tap and end-of-battle collection, and the completion diamonds
// scattered on rings around the battlefield's centre.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/entities/CombatHooks.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/entities/DiamondDrop.hpp"
#include "game/entities/Enemy.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/ElementData.hpp"
#include "game/services/RunState.hpp"

namespace game {

using eng::Dictionary;
using eng::Variant;

namespace {

// The table's entry as a record; none for an id without one.
std::optional<TowerDef> tower_entry(const ElementData* ed, const std::string& tower_id) {
    if (!ed || !std::as_const(*ed).TOWER_TYPES().get(tower_id).is_dict()) return std::nullopt;
    return ed->get_tower_def(tower_id);
}

}  // namespace

void CombatManager::put_on_field(eng::Node2D* node, const eng::Vector2& at) const {
    // The scene root's own position is only the leak shake (and the arena's tremble): a mage or a
    // drop placed during a shake must rest where the cell is, not where the field was shaken to.
    std::vector<const eng::Node2D*> chain;  // the node's parent up to this controller
    const eng::Node* c = node->get_parent();
    for (; c && c != this; c = c->get_parent()) {
        const auto* item = dynamic_cast<const eng::Node2D*>(c);
        if (!item) break;
        chain.push_back(item);
    }
    if (c != this) {
        node->set_global_position(at);
        return;
    }
    eng::Transform2D to_field = get_transform();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) to_field = to_field * (*it)->get_transform();
    node->position = to_field.affine_inverse().xform(at);
}

eng::Node2D* CombatManager::get_tower_at(const CellId& cell) const {
    const eng::NodeRef<eng::Node2D>* ref = grid.find(cell);
    return ref && ref->valid() ? ref->get() : nullptr;
}

bool CombatManager::place_tower(const std::string& tower_id, const CellId& cell) {
    // A battle that is won or lost takes no more mages: the gold would be spent for nothing.
    if (is_done || is_over) return false;
    const std::optional<TowerDef> entry = tower_entry(_element_data(), tower_id);
    if (!entry) return false;
    const int64_t price = std::max<int64_t>(0, entry->cost);
    const bool on_path = entry->on_path;

    BuildTileRef tile;
    if (on_path) {
        if (!is_path_cell(cell) || get_tower_at(cell)) return false;
    } else {
        tile = get_build_tile(cell);
        if (!tile || !tile->can_build_tower()) return false;
    }

    RunState* rs = _run_state();
    if (!rs || !rs->spend_gold(price)) return false;

    std::unique_ptr<eng::Node> made = tower_scene ? tower_scene() : nullptr;
    if (!tower_scene || !dynamic_cast<eng::Node2D*>(made.get())) {
        eng::log_error(tower_scene ? "CombatManager: tower_scene no crea un Node2D."
                                   : "CombatManager: tower_scene no asignado.");
        rs->add_gold(price);
        return false;
    }
    ensure_containers();
    auto* mage = static_cast<eng::Node2D*>(tower_container->add_child_node(std::move(made)));
    put_on_field(mage, cell_to_world(cell));
    if (auto* placeable = dynamic_cast<PlaceableTower*>(mage)) placeable->setup(tower_id, cell);
    if (auto* sortable = dynamic_cast<DepthSortable*>(mage)) sortable->sync_depth_sort();

    if (tile && !tile->build_tower(mage)) {
        mage->queue_free();
        rs->add_gold(price);
        return false;
    }
    grid.set(cell, eng::NodeRef<eng::Node2D>(mage));
    return true;
}

void CombatManager::remove_tower(const CellId& cell) {
    const eng::NodeRef<eng::Node2D>* ref = grid.find(cell);
    if (!ref) return;
    if (eng::Node2D* mage = ref->valid() ? ref->get() : nullptr) {
        std::string tower_id;
        if (auto* placeable = dynamic_cast<PlaceableTower*>(mage)) tower_id = placeable->get_tower_id();
        // The price of the table now: a tuned price refunds from the new value.
        const std::optional<TowerDef> entry = tower_entry(_element_data(), tower_id);
        const double cost = entry ? entry->cost : 0.0;
        const int64_t refund = static_cast<int64_t>(std::floor(std::max(0.0, cost) * TOWER_REFUND_FACTOR));
        if (RunState* rs = _run_state()) rs->add_gold(refund);
        mage->queue_free();
    }
    if (BuildTileRef tile = get_build_tile(cell)) tile->clear_tower();
    grid.erase(cell);
}

// ---------------------------------------------------------------- diamond drops

bool CombatManager::spawn_diamond_drop(int amount, const CellId& cell, const eng::Vector2& at) {
    if (!diamond_drop_scene) return false;
    std::unique_ptr<eng::Node> made = diamond_drop_scene();
    if (!dynamic_cast<DiamondDrop*>(made.get())) return false;
    ensure_containers();
    auto* drop = static_cast<DiamondDrop*>(collectible_container->add_child_node(std::move(made)));
    put_on_field(drop, at);
    drop->setup(amount, cell);
    return true;
}

void CombatManager::reposition_drops() {
    if (!collectible_container) return;
    // A kill drop stays on its pad when the layout is rebuilt for a new screen size.
    for (const auto& child : collectible_container->get_children()) {
        auto* drop = dynamic_cast<DiamondDrop*>(child.get());
        if (!drop || drop->is_collected() || drop->cell == INVALID_CELL) continue;
        if (const eng::Vector2* stand = build_cell_centers.find(drop->cell)) {
            put_on_field(drop, *stand);
            drop->setup(drop->amount, drop->cell);
        }
    }
}

CellId CombatManager::_find_drop_cell(const eng::Vector2& near_point) const {
    std::vector<CellId> taken;
    if (collectible_container)
        for (const auto& child : collectible_container->get_children()) {
            auto* drop = dynamic_cast<DiamondDrop*>(child.get());
            if (drop && !drop->is_collected() && !drop->is_queued_for_deletion()) taken.push_back(drop->cell);
        }
    CellId best = INVALID_CELL;
    double best_dist = 0.0;
    for (const auto& [cell, stand] : build_cell_centers) {
        if (get_tower_at(cell)) continue;
        if (std::find(taken.begin(), taken.end(), cell) != taken.end()) continue;
        const double d = stand.distance_to(near_point);
        if (best == INVALID_CELL || d < best_dist) {
            best = cell;
            best_dist = d;
        }
    }
    return best;
}

void CombatManager::_roll_enemy_diamond_drop(Enemy* enemy) {
    if (!enemy || !diamond_drop_scene || enemy->enemy_type.empty()) return;
    RunState* rs = _run_state();
    if (!rs) return;
    int amount = RunState::get_enemy_diamond_reward(enemy->enemy_type);
    if (amount <= 0) return;
    if (rng_.randf() > ENEMY_DIAMOND_DROP_CHANCE) return;
    amount = rs->get_scaled_current_battle_diamond_reward(amount);
    if (amount <= 0) return;
    const CellId cell = _find_drop_cell(enemy->get_global_position());
    if (cell == INVALID_CELL) {
        rs->add_battle_diamonds(amount);
        return;
    }
    const eng::Vector2* stand = build_cell_centers.find(cell);
    spawn_diamond_drop(amount, cell, stand ? *stand : cell_to_world(cell));
}

bool CombatManager::try_collect_diamond_at(const eng::Vector2& point) {
    if (!collectible_container) return false;
    const CellId tapped_cell = cell_from_position(point);
    DiamondDrop* best = nullptr;
    double best_dist = 0.0;
    for (const auto& child : collectible_container->get_children()) {
        auto* drop = dynamic_cast<DiamondDrop*>(child.get());
        if (!drop || drop->is_collected() || drop->is_queued_for_deletion()) continue;
        // A drop lying on a pad answers every tap that would place a mage on that pad, so the pad
        // is never blocked by a diamond that the tap missed by a few pixels.
        const bool on_tapped_pad = drop->cell != INVALID_CELL && drop->cell == tapped_cell;
        if (!on_tapped_pad && !drop->can_collect_from_point(point)) continue;
        const double d = on_tapped_pad ? 0.0 : drop->get_global_position().distance_to(point);
        if (!best || d < best_dist) {
            best = drop;
            best_dist = d;
        }
    }
    if (!best) return false;
    const int amount = best->collect();
    if (RunState* rs = _run_state()) rs->add_battle_diamonds(amount);
    if (AudioManager* audio = _audio_manager()) audio->play_ui_hover();
    return true;
}

int CombatManager::collect_all_diamond_drops() {
    if (!collectible_container) return 0;
    int64_t total = 0;
    for (const auto& child : collectible_container->get_children())
        if (auto* drop = dynamic_cast<DiamondDrop*>(child.get())) total += drop->collect();
    if (total > 0)
        if (RunState* rs = _run_state()) rs->add_battle_diamonds(total);
    return static_cast<int>(total);
}

int CombatManager::spawn_completion_diamond_drops(int amount) {
    RunState* rs = _run_state();
    if (!rs) return 0;
    const int n = rs->get_scaled_current_battle_diamond_reward(amount);
    if (n <= 0) return 0;
    if (!diamond_drop_scene) {
        rs->add_battle_diamonds(n);
        return n;
    }
    const eng::Rect2 rect = get_battle_rect();
    const eng::Vector2 c = rect.position + rect.size * 0.5;
    int failed = 0;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        const double r = COMPLETION_DROP_RADIUS + COMPLETION_DROP_RADIUS_STEP * (i % 3);
        if (!spawn_diamond_drop(1, INVALID_CELL, c + eng::Vector2(std::cos(a), std::sin(a)) * r)) ++failed;
    }
    if (failed > 0) rs->add_battle_diamonds(failed);
    return n;
}

}  // namespace game
