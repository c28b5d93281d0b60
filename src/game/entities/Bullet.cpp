/*
 * Launches a projectile and flies it to its end. setup copies the launch values, replaces numbers
 * that are not finite, and sets a first velocity towards the target; it stores source_tower_id
 * before _apply_look, since kind() looks up the mage's kind by that id and caches it. _process
 * then steers at a valid target and calls _hit within hit distance, or without a target keeps the
 * last velocity until _is_offscreen lets the projectile be freed. Once _dead is set, _process does
 * nothing.
 */
#include "game/entities/Bullet.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneTree.hpp"
#include "game/entities/Enemy.hpp"
#include "game/entities/Tower.hpp"
#include "game/services/TreeService.hpp"
#include "game/vfx/Explosion.hpp"

namespace game {

std::function<std::unique_ptr<eng::Node2D>()> Bullet::DARK_MAGE_IMPACT_SCENE = [] {
    return std::make_unique<Explosion>();
};

namespace {
// A NaN speed would otherwise pass through velocity into the position and stay there.
double finite_or(double v, double def) { return std::isfinite(v) ? v : def; }
}  // namespace

Bullet::Bullet() : eng::Area2D("Bullet") {
    set_pickable(false);
    add_circle_shape(radius);
}

const MageKind& Bullet::kind() const {
    if (!_kind || _kind->id != source_tower_id) {
        _kind = GameData::mage_kind_of(tree_service<GameData>(*this, "GameData"), source_tower_id);
    }
    return *_kind;
}

void Bullet::setup(const eng::Vector2& start_pos, Enemy* tgt, double dmg, double spd, double rad, double aoe,
                   const std::string& eff, const std::string& element, double eff_duration, double eff_power,
                   const std::string& tower_id) {
    set_global_position(start_pos);
    target = eng::NodeRef<Enemy>(tgt);
    damage = finite_or(dmg, 0.0);
    speed = finite_or(spd, 300.0);
    radius = finite_or(rad, 4.0);
    aoe_range = finite_or(aoe, 0.0);
    effect = eff;
    tower_element = element;
    status_duration = finite_or(eff_duration, 0.0);
    status_power = finite_or(eff_power, 0.0);
    source_tower_id = tower_id;
    if (Enemy* e = target.valid() ? target.get() : nullptr)
        velocity = (e->get_global_position() - start_pos).normalized() * speed;
    if (!shapes.empty() && shapes.front().kind == eng::AreaShape::Kind::Circle) shapes.front().radius = radius;
    _apply_look();
}

void Bullet::_process(double delta) {
    // Paused (time scale 0): no flight and no hit.
    if (_dead || !(delta > 0.0)) return;
    _visual_time += delta;
    const double hit_distance = radius + HIT_MARGIN;
    Enemy* tgt = target.valid() ? target.get() : nullptr;
    if (tgt) {
        const double chase = std::max(speed, MIN_CHASE_SPEED);
        const eng::Vector2 here = get_global_position();
        const eng::Vector2 there = tgt->get_global_position();
        if (here.distance_to(there) <= hit_distance) {
            _hit(tgt);
            return;
        }
        velocity = (there - here).normalized() * chase;
        // move_toward stops at the target instead of passing it: a 0.1 s step at 520 px/s could
        // cover 52 px, but an enemy 30 px away is met exactly.
        set_global_position(here.move_toward(there, chase * delta));
    } else {
        position += velocity * delta;
    }
    if (velocity.length() > 0.01) rotation = velocity.angle();
    _update_look(delta);
    queue_redraw();

    // The reference is resolved again after the move, as the enemy may be gone by now. The second
    // distance check lets a hit land in the same frame that closed the gap.
    tgt = target.valid() ? target.get() : nullptr;
    if (tgt) {
        if (get_global_position().distance_to(tgt->get_global_position()) < hit_distance) _hit(tgt);
    } else if (_is_offscreen()) {
        queue_free();
    }
}

bool Bullet::has_target() const { return target.valid(); }

bool Bullet::_is_offscreen() const {
    eng::SceneTree* tree = get_tree();
    if (!tree) return false;
    const eng::Vector2 size = tree->get_viewport_size();
    const eng::Vector2 p = get_global_position();
    return p.x < -OFFSCREEN_MARGIN || p.y < -OFFSCREEN_MARGIN || p.x > size.x + OFFSCREEN_MARGIN ||
           p.y > size.y + OFFSCREEN_MARGIN;
}

}  // namespace game
