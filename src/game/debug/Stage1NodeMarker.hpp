// Stage1NodeMarker: one node of the stage node debugger's map, a round button with the node id as
// its caption. The debugger sets its state (pressed, selected, hovered) and pulse every frame;
// the marker only draws them: a disc in the node's colour, more opaque the more it is engaged,
// a white rim when engaged, a soft shadow, and a slow breathing of its own per node.
#pragma once

#include "engine/ui/Button.hpp"

namespace game {

class Stage1NodeMarker : public eng::Button {
public:
    enum class State { Idle, Hovered, Selected, Pressed };

    Stage1NodeMarker(int node_id, const eng::Color& color);
    const char* class_name() const override { return "Stage1NodeMarker"; }

    int node_id() const { return _node_id; }
    void set_marker_color(const eng::Color& c) { _color = c; }
    // State, scale and opacity for this frame; `time` drives the breathing (seconds).
    void set_look(State state, double time);
    State look_state() const { return _state; }

    void _draw(eng::Canvas& c) override;

private:
    int _node_id;
    eng::Color _color;
    State _state = State::Idle;
    double _time = 0.0;
};

}  // namespace game
