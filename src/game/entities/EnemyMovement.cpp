// Enemy: walking the route, speed, push-back, route swap and depth order.
#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/scene/SceneTree.hpp"
#include "game/entities/Enemy.hpp"

namespace game {

namespace {
constexpr double NO_DIRECTION = 0.0001;  // squared length below which a vector has no direction
}

double Enemy::get_speed_factor() const {
    if (is_frozen()) return 0.0;
    if (has_chill()) return status_value(chill, "factor", 1.0);
    return 1.0;
}

double Enemy::get_golem_factor() const {
    if (kind().body != EnemyKind::Body::STONE) return 1.0;
    eng::SceneTree* tree = get_tree();
    double s = tree ? tree->get_time_scale() : 1.0;
    // Distance per real second at x1, x2, x3: 2.0, 2.5 and 3.0 times the base speed, as the
    // frame delta already carries s.
    if (s <= 1.0) return GOLEM_SPEED_AT_1X;
    if (s <= 2.0) return GOLEM_SPEED_AT_2X / s;
    return GOLEM_SPEED_AT_3X / s;
}

bool Enemy::_is_moving() const {
    return !_is_dying && !_has_reached_end && !is_frozen() && path_index < int(path_points.size());
}

void Enemy::_movement_step(double delta) {
    if (_is_dying || _has_reached_end || is_frozen()) return;
    int count = int(path_points.size());
    if (path_index >= count) {
        _reach_end();
        return;
    }
    if (path_index < 0) path_index = 0;
    double step = base_speed * get_speed_factor() * get_golem_factor() * delta;
    const eng::Vector2 target = path_points[size_t(path_index)];
    eng::Vector2 to_target = target - position;
    if (to_target.length() <= step) {
        // On the point; what is left of the step is dropped for this frame.
        position = target;
        path_index += 1;
        _update_facing_for_path(move_direction);
        if (path_index == count) _reach_end();
        return;
    }
    move_direction = to_target.normalized();
    position = position + move_direction * step;
    _update_facing_for_path(move_direction);
}

void Enemy::_update_facing_for_path(const eng::Vector2& direction) {
    if (_facing_lock_time > 0.0) {
        facing_right = true;
        return;
    }
    eng::Vector2 dir = direction;
    if (dir.length_squared() <= NO_DIRECTION && path_index >= 0 && path_index < int(path_points.size()))
        dir = path_points[size_t(path_index)] - position;
    if (std::abs(dir.x) >= 0.04) facing_right = dir.x >= 0.0;
}

void Enemy::apply_pushback(double distance) {
    if (!std::isfinite(distance)) return;
    if (is_frozen() || path_index <= 0) return;
    size_t back = size_t(path_index - 1);
    if (back >= path_points.size()) return;
    eng::Vector2 to_back = path_points[back] - position;
    if (to_back.length_squared() <= 0.0) return;  // standing on it: no direction
    // Not stopped by the point: a long push carries the enemy past it.
    position = position + to_back.normalized() * distance;
}

void Enemy::set_debug_path(const WorldRoute& points, bool keep_progress, int new_route_index) {
    if (points.empty()) return;
    path_points = points;
    if (new_route_index >= 0) route_index = new_route_index;
    int count = int(path_points.size());
    if (!keep_progress) {
        position = path_points.front();
        path_index = count > 1 ? 1 : 0;
    } else {
        path_index = std::clamp(path_index, 1, std::max(1, count - 1));
    }
    sync_depth_sort();
}

void Enemy::sync_depth_sort() {
    double y = get_global_position().y;
    if (!std::isfinite(y)) y = 0.0;
    y = std::clamp(y, -1.0e8, 1.0e8);  // keeps the layer inside an int
    set_z_index(int(std::lround(y * DEPTH_SORT_MULTIPLIER)) + DEPTH_SORT_TIE_BREAKER);
}

void collect_enemy_positions(eng::SceneTree& tree, std::vector<std::pair<Enemy*, eng::Vector2>>& out) {
    out.clear();
    const eng::Node* parent = nullptr;
    eng::Transform2D parent_xf;
    static const std::string group = Enemy::GROUP;
    for (eng::Node* n : tree.group_members(group)) {
        // Asked many times a frame (every mage without a target, every blast): a plain enemy
        // is told by its exact type, without a cast's search.
        auto* e = typeid(*n) == typeid(Enemy) ? static_cast<Enemy*>(n) : dynamic_cast<Enemy*>(n);
        if (!e) continue;
        if (e->get_parent() != parent || !parent) {
            parent = e->get_parent();
            parent_xf = e->get_parent_global_transform();
        }
        out.emplace_back(e, parent_xf.xform(e->position));
    }
}

}  // namespace game
