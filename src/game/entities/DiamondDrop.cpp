/*
 * Keeps a collectable drop bobbing around a stored rest position until it is picked up. Entering
 * the tree and setup both take that position from the current one, and each frame overwrites the
 * position from it. Collecting sets a flag that blocks further pickups while the queued free is
 * pending.
 */
#include "game/entities/DiamondDrop.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Canvas.hpp"
#include "game/services/AssetPaths.hpp"

namespace game {

DiamondDrop::DiamondDrop() : eng::Node2D("DiamondDrop") {}

void DiamondDrop::_enter_tree() {
    _base_local_position = position;
    set_z_index(Z_INDEX);
    // Only the first entry tries the load, so a failed one is not repeated on re-entry.
    if (!entered_once_) _icon_texture = eng::TextureCache::try_load(AssetPaths::DIAMOND_ICON.path());  // null: the drawn gem
    entered_once_ = true;
}

void DiamondDrop::setup(int drop_amount, const CellId& drop_cell) {
    amount = std::max(1, drop_amount);
    cell = drop_cell;
    _base_local_position = position;
}

bool DiamondDrop::can_collect_from_point(const eng::Vector2& world_pos) const {
    if (collected_) return false;
    return get_global_position().distance_to(world_pos) <= PICKUP_RADIUS;
}

int DiamondDrop::collect() {
    if (collected_) return 0;
    collected_ = true;
    queue_free();
    return amount;
}

void DiamondDrop::_process(double delta) {
    _time += delta;
    // Offsetting from the rest position, not the current one, keeps the bob from drifting.
    position = _base_local_position + eng::Vector2(0.0, std::sin(_time * BOB_SPEED) * BOB_HEIGHT);
}

void DiamondDrop::_draw(eng::Canvas& c) {
    // Swings between 0.44 and 1.0, so the halos dim but never vanish.
    double g = 0.72 + 0.28 * std::sin(_time * 3.8);
    c.draw_circle({0.0, 14.0}, 20.0, eng::Color(0.14, 0.22, 0.44, 0.12 * g));
    c.draw_circle({0.0, 0.0}, 18.0, eng::Color(0.45, 0.88, 1.0, 0.08 * g));
    if (_icon_texture) {
        c.draw_texture_rect(*_icon_texture, eng::Rect2(ICON_SIZE * -0.5, ICON_SIZE), eng::Color(1, 1, 1, 0.96));
        return;
    }
    const std::vector<eng::Vector2> gem{{0, -18}, {14, -4}, {10, 16}, {0, 22}, {-10, 16}, {-14, -4}};
    c.draw_colored_polygon(gem, eng::Color::from_hex("6FD9FF"));
    c.draw_colored_polygon({{0, -12}, {8, -2}, {0, 4}, {-8, -2}}, eng::Color(1, 1, 1, 0.5));
    c.draw_polyline(gem, eng::Color::from_hex("CFFDFF"), 2.0, true);
}

}  // namespace game
