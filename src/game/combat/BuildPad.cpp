#include "game/combat/BuildPad.hpp"

#include "engine/core/OS.hpp"
#include "engine/render/Canvas.hpp"

namespace game {

BuildPad::BuildPad(std::string name) : eng::Area2D(std::move(name)) { disable_detection(); }

void BuildPad::disable_detection() {
    // A marker only: the pointer never picks it and no area test finds it.
    set_pickable(false);
}

void BuildPad::ensure_shape() {
    if (shapes.empty()) add_rect_shape(pad_size);
    for (eng::AreaShape& s : shapes) {
        s.kind = eng::AreaShape::Kind::Rect;
        s.size = pad_size;
        s.offset = {};
        // Detection stays off: the shape only records the pad's extent.
        s.disabled = true;
    }
}

void BuildPad::redraw() {
    ++redraws_;
    queue_redraw();
}

void BuildPad::configure(CellId cell, eng::Vector2 world_position, eng::Vector2 world_size, bool occupied) {
    cell_id = cell;
    position = world_position;
    pad_size = world_size;
    is_occupied = occupied;
    ensure_shape();
    redraw();
}

void BuildPad::set_occupied(bool occupied) {
    if (occupied == is_occupied) return;
    is_occupied = occupied;
    redraw();
}

// Only a development build shows the pads: a player build has no editor to run them in, so an
// editor run of it draws none either.
bool BuildPad::draws_debug_pad() { return eng::OS::is_debug_build(); }

void BuildPad::_enter_tree() {
    if (!is_in_group(GROUP)) add_to_group(GROUP);
    disable_detection();
    ensure_shape();
    redraw();
}

void BuildPad::_draw(eng::Canvas& canvas) {
    if (!draws_debug_pad()) return;
    const eng::Rect2 r(pad_size * -0.5, pad_size);
    canvas.draw_rect(r, is_occupied ? OCCUPIED_FILL_COLOR : EMPTY_FILL_COLOR, true);
    canvas.draw_rect(r, is_occupied ? OCCUPIED_OUTLINE_COLOR : EMPTY_OUTLINE_COLOR, false, OUTLINE_WIDTH);
}

}  // namespace game
