// Routing of one input event through the tree, in this order: input hooks (_input) in reverse
// tree order (overlays such as a tutorial panel first; a hook may mark the event handled), then
// controls from the topmost layer down (by mouse filter), then unhandled-input hooks, then
// pickable 2D areas. Paused nodes (can_process() false) get nothing.
#pragma once

namespace eng {

class SceneTree;
struct InputEvent;

// True when something handled the event.
bool route_input(SceneTree& tree, const InputEvent& ev);

}  // namespace eng
