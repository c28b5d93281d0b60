/*
 * Maps Key values to text names and back by scanning one constant table from the top, so row order
 * decides the outcome. The first row for a key supplies the name it prints as, and later rows for
 * it only add spellings accepted on input. Key::Unknown is the one enumerator without a row, so
 * both directions fall back to it or to "unknown".
 */
#include "engine/input/InputEvent.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace eng {

namespace {

struct KeyName {
    Key key;
    // Must be lower case: key_from_name lowers its input before comparing, so a row with a capital
    // would never match.
    const char* name;
};

// Canonical names first; aliases after (key_name returns the first match).
constexpr KeyName KEY_NAMES[] = {
    {Key::Escape, "escape"}, {Key::Enter, "enter"}, {Key::Space, "space"}, {Key::Backspace, "backspace"},
    {Key::Tab, "tab"}, {Key::Delete, "delete"}, {Key::Insert, "insert"}, {Key::Home, "home"}, {Key::End, "end"},
    {Key::PageUp, "pageup"}, {Key::PageDown, "pagedown"}, {Key::Left, "left"}, {Key::Right, "right"},
    {Key::Up, "up"}, {Key::Down, "down"},
    {Key::F1, "f1"}, {Key::F2, "f2"}, {Key::F3, "f3"}, {Key::F4, "f4"}, {Key::F5, "f5"}, {Key::F6, "f6"},
    {Key::F7, "f7"}, {Key::F8, "f8"}, {Key::F9, "f9"}, {Key::F10, "f10"}, {Key::F11, "f11"}, {Key::F12, "f12"},
    {Key::A, "a"}, {Key::B, "b"}, {Key::C, "c"}, {Key::D, "d"}, {Key::E, "e"}, {Key::F, "f"}, {Key::G, "g"},
    {Key::H, "h"}, {Key::I, "i"}, {Key::J, "j"}, {Key::K, "k"}, {Key::L, "l"}, {Key::M, "m"}, {Key::N, "n"},
    {Key::O, "o"}, {Key::P, "p"}, {Key::Q, "q"}, {Key::R, "r"}, {Key::S, "s"}, {Key::T, "t"}, {Key::U, "u"},
    {Key::V, "v"}, {Key::W, "w"}, {Key::X, "x"}, {Key::Y, "y"}, {Key::Z, "z"},
    {Key::Num0, "0"}, {Key::Num1, "1"}, {Key::Num2, "2"}, {Key::Num3, "3"}, {Key::Num4, "4"},
    {Key::Num5, "5"}, {Key::Num6, "6"}, {Key::Num7, "7"}, {Key::Num8, "8"}, {Key::Num9, "9"},
    {Key::Minus, "minus"}, {Key::Plus, "plus"}, {Key::Equals, "equals"}, {Key::Comma, "comma"},
    {Key::Period, "period"}, {Key::Slash, "slash"},
    {Key::Shift, "shift"}, {Key::Ctrl, "ctrl"}, {Key::Alt, "alt"}, {Key::AcBack, "back"},
    {Key::BracketLeft, "bracketleft"}, {Key::BracketRight, "bracketright"}, {Key::Semicolon, "semicolon"},
    {Key::Apostrophe, "apostrophe"},
    // Aliases.
    {Key::Escape, "esc"}, {Key::Enter, "return"}, {Key::Delete, "del"}, {Key::Ctrl, "control"},
    {Key::AcBack, "ac_back"}, {Key::PageUp, "page_up"}, {Key::PageDown, "page_down"},
    {Key::Minus, "-"}, {Key::Plus, "+"}, {Key::Equals, "="}, {Key::Comma, ","}, {Key::Period, "."},
    {Key::Slash, "/"}, {Key::BracketLeft, "["}, {Key::BracketRight, "]"}, {Key::Semicolon, ";"},
    {Key::Apostrophe, "'"},
};

}  // namespace

Key key_from_name(const std::string& name) {
    std::string low(name);
    // The unsigned char parameter matters, since tolower is undefined for the negative values a
    // plain char can hold. "Page_Up" becomes "page_up", finds the alias row and gives Key::PageUp,
    // which key_name prints as "pageup".
    std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const KeyName& k : KEY_NAMES)
        if (low == k.name) return k.key;
    // Reached for an empty name too, and for one with stray spaces, as nothing is trimmed.
    return Key::Unknown;
}

// The result is never null and points to a string literal, so callers may keep it and must not
// free it.
const char* key_name(Key k) {
    for (const KeyName& kn : KEY_NAMES)
        if (kn.key == k) return kn.name;
    return "unknown";
}

}  // namespace eng
