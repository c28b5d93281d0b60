// Helpers for the UI tests: a tree of a given viewport size and pointer/touch event makers.
#pragma once

#include <memory>

#include "engine/input/InputEvent.hpp"
#include "engine/ui/InputRouter.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Control.hpp"

namespace uitest {

// The mask holds what is down after the event, so only a left press sets bit 1. A left release and
// a press of another button both carry 0.
inline eng::InputEvent mouse_button(double x, double y, bool pressed, eng::MouseButton b = eng::MouseButton::Left) {
    eng::InputEvent e;
    e.type = eng::InputType::MouseButton;
    e.position = {x, y};
    e.button = b;
    e.pressed = pressed;
    e.button_mask = pressed && b == eng::MouseButton::Left ? 1u : 0u;
    return e;
}

// Pass held = true for the moves between a left press and its release; the mask then matches the
// one mouse_button() gave the press.
inline eng::InputEvent mouse_motion(double x, double y, bool held = false) {
    eng::InputEvent e;
    e.type = eng::InputType::MouseMotion;
    e.position = {x, y};
    e.button_mask = held ? 1u : 0u;
    return e;
}

inline eng::InputEvent touch(double x, double y, bool pressed, int finger = 0) {
    eng::InputEvent e;
    e.type = eng::InputType::Touch;
    e.position = {x, y};
    e.pressed = pressed;
    e.finger = finger;
    return e;
}

// Sets no finger, so the event keeps InputEvent's default whatever finger number was given to
// touch().
inline eng::InputEvent touch_drag(double x, double y) {
    eng::InputEvent e;
    e.type = eng::InputType::TouchDrag;
    e.position = {x, y};
    return e;
}

// The motion comes first, with no button held, so the router has seen the pointer at this point
// before the press. Press and release share one position, so no drag takes place.
inline void click(eng::SceneTree& t, double x, double y) {
    eng::route_input(t, mouse_motion(x, y));
    eng::route_input(t, mouse_button(x, y, true));
    eng::route_input(t, mouse_button(x, y, false));
}

// A plain control with a fixed minimum size (text metrics differ between fonts).
inline std::unique_ptr<eng::Control> box(const char* name, double w, double h, int hflags = eng::SizeFlags::FILL,
                                         int vflags = eng::SizeFlags::FILL) {
    auto c = std::make_unique<eng::Control>(name);
    c->set_custom_minimum_size({w, h});
    c->size_flags_horizontal = hflags;
    c->size_flags_vertical = vflags;
    return c;
}

}  // namespace uitest
