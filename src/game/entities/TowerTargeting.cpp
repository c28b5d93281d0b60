/*
 * Picks the enemy a tower attacks and points the tower and its bullet spawn at it. _pick_target
 * gathers the living enemies in range, narrows them to unchilled ones where the tower's kind asks
 * for that, and scans them once with a pairwise priority test driven by target_mode.
 * _update_target_pose is separate and takes whatever target it is handed, null included.
 */
#include <algorithm>
#include <cmath>

#include "engine/scene/SceneTree.hpp"
#include "game/entities/Enemy.hpp"
#include "game/entities/Tower.hpp"
#include "game/services/TowerDef.hpp"

namespace game {

namespace {
// Differences up to these margins count as ties, so the next criterion decides. That makes the
// comparison non-transitive: fit for a linear scan, not for std::sort.
constexpr double RATIO_MARGIN = 0.01;
constexpr double HP_MARGIN = 0.01;
constexpr double PROGRESS_MARGIN = 0.01;
constexpr double DISTANCE_SQ_MARGIN = 1.0;  // square pixels

}  // namespace

std::vector<Enemy*> Tower::_get_targets_in_range(const std::vector<Enemy*>& excluded) const {
    std::vector<Enemy*> out;
    eng::SceneTree* tree = get_tree();
    if (!tree) return out;
    const eng::Vector2 here = get_global_position();
    const double reach = range_px() + TowerDef::REACH_EPSILON;
    static thread_local std::vector<std::pair<Enemy*, eng::Vector2>> enemies;
    collect_enemy_positions(*tree, enemies);
    for (const auto& [e, at] : enemies) {
        if (e->is_queued_for_deletion() || e->_is_dying) continue;
        if (std::find(excluded.begin(), excluded.end(), e) != excluded.end()) continue;
        if (here.distance_to(at) <= reach) out.push_back(e);
    }
    return out;
}

Enemy* Tower::_pick_target() const {
    std::vector<Enemy*> candidates = _get_targets_in_range();
    if (candidates.empty()) return nullptr;
    // A preference, not a filter: when every candidate is chilled, the full list stays in play.
    if (kind().prefers_unchilled) {
        std::vector<Enemy*> unchilled;
        for (Enemy* e : candidates)
            if (!e->has_chill()) unchilled.push_back(e);
        if (!unchilled.empty()) candidates.swap(unchilled);
    }
    Enemy* best = candidates.front();
    for (size_t i = 1; i < candidates.size(); ++i)
        if (_is_target_higher_priority(candidates[i], best)) best = candidates[i];
    return best;
}

// Path index dominates and the distance to that point refines it: index 3 with 120 px to go gives
// 30000 - 120 = 29880. This orders enemies rightly while distances stay under 10000.
double Tower::_get_target_progress(const Enemy* e) {
    double progress = double(e->path_index) * 10000.0;
    if (e->path_index >= 0 && e->path_index < int(e->path_points.size()))
        progress -= e->position.distance_to(e->path_points[size_t(e->path_index)]);
    return progress;
}

bool Tower::_is_target_higher_priority(const Enemy* a, const Enemy* b) const {
    const double ratio_a = a->get_hp_ratio(), ratio_b = b->get_hp_ratio();
    const double prog_a = _get_target_progress(a), prog_b = _get_target_progress(b);
    switch (target_mode) {
        case TargetMode::STRONGEST:
            if (std::fabs(ratio_a - ratio_b) > RATIO_MARGIN) return ratio_a > ratio_b;
            if (std::fabs(a->hp - b->hp) > HP_MARGIN) return a->hp > b->hp;
            return prog_a > prog_b;
        case TargetMode::FIRST:
            if (std::fabs(prog_a - prog_b) > PROGRESS_MARGIN) return prog_a > prog_b;
            return ratio_a > ratio_b;
        case TargetMode::CLOSEST: {
            const eng::Vector2 here = get_global_position();
            const double da = here.distance_squared_to(a->get_global_position());
            const double db = here.distance_squared_to(b->get_global_position());
            // Compares squared distances, so a margin of 1 is a tiny gap far out: around 100 px it
            // is about 0.005 px.
            if (std::fabs(da - db) > DISTANCE_SQ_MARGIN) return da < db;
            return prog_a > prog_b;
        }
        case TargetMode::WEAKEST:
        default:
            if (std::fabs(ratio_a - ratio_b) > RATIO_MARGIN) return ratio_a < ratio_b;
            return prog_a > prog_b;
    }
}

void Tower::_update_target_pose(const Enemy* target) {
    auto facing_offset = [this] {
        const double ax = std::fabs(_base_bullet_spawn_offset.x);
        return eng::Vector2(facing_right ? ax : -ax, _base_bullet_spawn_offset.y);
    };
    if (!bullet_spawn) return;
    if (!target) {
        _aim_pitch = 0.0;
        bullet_spawn->position = facing_offset();
        bullet_spawn->rotation = 0.0;
        _apply_sprite_facing();
        return;
    }
    const eng::Vector2 here = get_global_position();
    const eng::Vector2 there = target->get_global_position();
    facing_right = there.x >= here.x;
    _apply_sprite_facing();
    const eng::Vector2 muzzle = facing_offset();
    const MageKind& k = kind();
    if (!k.aims) {
        _aim_pitch = 0.0;
        bullet_spawn->position = muzzle;
        bullet_spawn->rotation = 0.0;
        return;
    }
    const eng::Vector2 d = there - here;
    // The absolute x folds left and right together, so pitch is measured from the facing
    // direction. An offset of (-100, 100) gives about 0.785 before clamping, and the sign flips
    // below because the tower faces left.
    _aim_pitch = std::clamp(std::atan2(d.y, std::max(std::fabs(d.x), 0.001)), k.pitch_min, k.pitch_max);
    const double signed_pitch = facing_right ? _aim_pitch : -_aim_pitch;
    bullet_spawn->position = muzzle.rotated(signed_pitch);
    // Read after the position is set, because the angle runs from the moved spawn point to the
    // target.
    bullet_spawn->rotation = (there - bullet_spawn->get_global_position()).angle();
}

}  // namespace game
