// Input events as the engine delivers them (no SDL types): mouse, touch, keys, text, and the
// application's back, close and pause requests. The platform layer translates SDL into these.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Math.hpp"

namespace eng {

enum class InputType {
    MouseButton,
    MouseMotion,
    Touch,       // finger down/up
    TouchDrag,   // finger moved
    Key,
    Text,        // typed UTF-8 text (LineEdit)
    AppBack,     // Escape on desktop, the back key on Android
    AppClose,    // window close
    AppPause,    // minimised / focus lost / sent to background
    AppResume,
};

enum class MouseButton { None = 0, Left = 1, Right = 2, Middle = 3, WheelUp = 4, WheelDown = 5 };

enum class Key : int {
    Unknown = 0,
    Escape, Enter, Space, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    Left, Right, Up, Down,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Minus, Plus, Equals, Comma, Period, Slash,
    Shift, Ctrl, Alt, AcBack,
    BracketLeft, BracketRight, Semicolon, Apostrophe,
};

// "escape", "f1", "a", "left"... (case-insensitive); Unknown for other names.
Key key_from_name(const std::string& name);
const char* key_name(Key k);

struct InputEvent {
    InputType type = InputType::MouseButton;
    Vector2 position;      // window pixels
    Vector2 relative;      // motion since the last event
    MouseButton button = MouseButton::None;
    uint32_t button_mask = 0;  // buttons held during motion (bit 0 = left)
    bool pressed = false;  // button/touch/key down
    bool double_click = false;
    int finger = 0;        // touch index
    Key key = Key::Unknown;
    bool echo = false;     // key repeat
    bool shift = false, ctrl = false, alt = false;
    std::string text;      // InputType::Text
    // Set on mouse events that SDL made from a touch, so a tap is one press, not two.
    bool from_touch = false;

    bool is_press() const {
        return pressed && ((type == InputType::MouseButton && button == MouseButton::Left) || type == InputType::Touch);
    }
    bool is_release() const {
        return !pressed && ((type == InputType::MouseButton && button == MouseButton::Left) || type == InputType::Touch);
    }
    bool is_pointer() const {
        return type == InputType::MouseButton || type == InputType::MouseMotion || type == InputType::Touch ||
               type == InputType::TouchDrag;
    }
    bool is_key_pressed(Key k) const { return type == InputType::Key && pressed && key == k; }
};

}  // namespace eng
