/*
 * Turns a state and a clock given from outside into the look of one round map marker. set_look
 * stores both and at once derives the node's scale and self-modulate opacity from them, while
 * _draw later reads the stored pair to choose the disc's fill and its rim. The node id shifts the
 * phase of the sine waves, so neighbouring markers do not pulse in step.
 */
#include "game/debug/Stage1NodeMarker.hpp"

#include <cmath>
#include <cstdio>

#include "engine/render/Canvas.hpp"

namespace game {

using eng::Color;

Stage1NodeMarker::Stage1NodeMarker(int node_id, const Color& color)
    : eng::Button([node_id] {
          // Sixteen bytes fit the widest int: "Node-2147483648" is 15 characters plus the
          // terminator.
          char buf[16];
          std::snprintf(buf, sizeof buf, "Node%02d", node_id);
          return std::string(buf);
      }(),
                  std::to_string(node_id)),
      _node_id(node_id),
      _color(color) {
    flat = true;
    set_focus_mode(eng::FocusMode::None);
    mouse_default_cursor_shape = eng::CursorShape::PointingHand;
}

void Stage1NodeMarker::set_look(State state, double time) {
    _state = state;
    _time = time;
    // The idle scale swings between 0.982 and 1.018; node 1 at time 0 gets 1 + 0.018 * sin(0.7),
    // about 1.012. The other states replace it with a fixed scale.
    double scale = 1.0 + 0.018 * std::sin(1.8 * time + 0.7 * _node_id);
    if (state == State::Pressed)
        scale = 1.16;
    else if (state == State::Selected)
        scale = 1.11;
    else if (state == State::Hovered)
        scale = 1.07;
    set_pivot_offset(get_size() * 0.5);
    set_scale({scale, scale});
    const double alpha = state == State::Idle ? 0.82 + 0.1 * std::sin(1.8 * time + 0.7 * _node_id) : 1.0;
    set_self_modulate(Color(1, 1, 1, alpha));
}

void Stage1NodeMarker::_draw(eng::Canvas& c) {
    const eng::Vector2 size = get_size();
    const eng::Vector2 centre = size * 0.5;
    const double r = std::min(size.x, size.y) * 0.5;
    if (r <= 0) return;
    double fill = 0.34;
    if (_state == State::Selected) fill = 0.6;
    if (_state == State::Hovered) fill = 0.7;
    if (_state == State::Pressed) fill = 0.85;
    // The factor runs from 0.8 to 1.0, so it can only dim the state's fill: a pressed disc stays
    // between 0.68 and 0.85.
    fill *= 0.9 + 0.1 * std::sin(0.9 * _time + 1.3 * _node_id);  // slow breathing, its own phase
    c.draw_circle(centre + eng::Vector2(0, r * 0.12), r * 1.08, Color(0, 0, 0, 0.35));
    c.draw_circle(centre, r, _color.with_alpha(fill));
    const bool engaged = _state != State::Idle;
    const double rim = engaged ? 2.0 : 1.0;
    // Each channel goes 45% of the way to white, so 0.2 becomes 0.56.
    const Color lighter(_color.r + (1 - _color.r) * 0.45, _color.g + (1 - _color.g) * 0.45, _color.b + (1 - _color.b) * 0.45, 0.9);
    c.draw_ring(centre, r - rim, r, engaged ? Color(1, 1, 1, 1) : lighter);
    const int font = std::max(10, static_cast<int>(r * 0.8));
    eng::TextStyle style;
    style.size = font;
    style.color = Color(1, 1, 1, 1);
    style.outline_size = 3;
    style.outline_color = Color(0, 0, 0, 0.85);
    const double h = eng::Canvas::line_height(style);
    c.draw_text({0, centre.y - h * 0.5}, get_text(), style, eng::HAlign::Center, size.x);
}

}  // namespace game
