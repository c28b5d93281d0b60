/*
 * Translates SDL events into engine input, with poll draining the queue through translate into one
 * TranslatedEvents. Some state lasts between events: the finger numbers, the last mouse position
 * for wheel events, the window size for touches and a single paused flag. That flag is shared by
 * window and application events, so a pause or resume is reported once however many SDL events
 * announce it.
 */
#include "engine/platform/SdlEventTranslator.hpp"

#include <SDL.h>

namespace eng {

Key key_from_sdl(int32_t k) {
    // These three ranges rely on consecutive values in both SDL and Key: SDLK_c is 2 past SDLK_a
    // and so becomes Key::A + 2. Reordering those parts of Key would break the mapping.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE: return Key::Escape;
        // Keypad and main keys share one engine key, as do the left and right modifiers below.
        case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_INSERT: return Key::Insert;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_PAGEUP: return Key::PageUp;
        case SDLK_PAGEDOWN: return Key::PageDown;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_MINUS: case SDLK_KP_MINUS: return Key::Minus;
        case SDLK_PLUS: case SDLK_KP_PLUS: return Key::Plus;
        case SDLK_EQUALS: return Key::Equals;
        case SDLK_COMMA: return Key::Comma;
        case SDLK_PERIOD: return Key::Period;
        case SDLK_SLASH: return Key::Slash;
        case SDLK_LEFTBRACKET: return Key::BracketLeft;
        case SDLK_RIGHTBRACKET: return Key::BracketRight;
        case SDLK_SEMICOLON: return Key::Semicolon;
        case SDLK_QUOTE: return Key::Apostrophe;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return Key::Shift;
        case SDLK_LCTRL: case SDLK_RCTRL: return Key::Ctrl;
        case SDLK_LALT: case SDLK_RALT: return Key::Alt;
        case SDLK_AC_BACK: return Key::AcBack;
        default: return Key::Unknown;
    }
}

namespace {

MouseButton button_from_sdl(uint8_t b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        // translate drops presses of other buttons when it sees None.
        default: return MouseButton::None;
    }
}

// Engine mask: bit 0 left, bit 1 right, bit 2 middle.
uint32_t mask_from_sdl(uint32_t s) {
    // SDL's own mask has the middle button before the right one, so the bits are moved one by one,
    // not copied: left and right held give 3.
    uint32_t m = 0;
    if (s & SDL_BUTTON_LMASK) m |= 1u;
    if (s & SDL_BUTTON_RMASK) m |= 2u;
    if (s & SDL_BUTTON_MMASK) m |= 4u;
    return m;
}

void set_mods(InputEvent& ev, uint16_t mod) {
    // Either the left or the right key sets the flag, since the KMOD masks cover both.
    ev.shift = (mod & KMOD_SHIFT) != 0;
    ev.ctrl = (mod & KMOD_CTRL) != 0;
    ev.alt = (mod & KMOD_ALT) != 0;
}

}  // namespace

int SdlEventTranslator::finger_index(int64_t id, bool create) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    // A motion or release from an unknown finger reports index 0 and is not recorded.
    if (!create) return 0;
    // The lowest free index, as phones number fingers.
    int idx = 0;
    // The scan starts over after each hit, because the map is ordered by finger id, not by index.
    // With indices 1 and 0 stored in that order, idx 0 matches the second entry, idx 1 then
    // matches the first on the next pass, and 2 is free.
    for (bool used = true; used; ) {
        used = false;
        for (auto& [k, v] : fingers_)
            if (v == idx) {
                used = true;
                ++idx;
                break;
            }
    }
    fingers_[id] = idx;
    return idx;
}

void SdlEventTranslator::translate(const SDL_Event& e, TranslatedEvents& out) {
    InputEvent ev;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can send a mouse event made from a touch as well, marked by this id.
            if (e.button.which == SDL_TOUCH_MOUSEID) return;  // the touch itself was delivered
            ev.type = InputType::MouseButton;
            ev.button = button_from_sdl(e.button.button);
            if (ev.button == MouseButton::None) return;
            ev.pressed = e.type == SDL_MOUSEBUTTONDOWN;
            // The third click of a quick series counts as a double click too, and a release does
            // not.
            ev.double_click = ev.pressed && e.button.clicks >= 2;
            ev.position = Vector2(e.button.x, e.button.y);
            last_mouse_ = ev.position;
            // Mouse button events carry no modifiers in SDL, so the current keyboard state is
            // asked for.
            set_mods(ev, static_cast<uint16_t>(SDL_GetModState()));
            out.input.push_back(ev);
            return;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            ev.type = InputType::MouseMotion;
            ev.position = Vector2(e.motion.x, e.motion.y);
            ev.relative = Vector2(e.motion.xrel, e.motion.yrel);
            ev.button_mask = mask_from_sdl(e.motion.state);
            last_mouse_ = ev.position;
            out.input.push_back(ev);
            return;
        }
        case SDL_MOUSEWHEEL: {
            // A purely horizontal scroll has y equal to 0 and yields nothing.
            if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) return;
            ev.type = InputType::MouseButton;
            // The wheel is reported where the mouse last moved or clicked.
            ev.position = last_mouse_;
            // With a flipped direction SDL reports the opposite sign, so y = 1 is turned into -1
            // and becomes WheelDown.
            int dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            ev.button = dir > 0 ? MouseButton::WheelUp : MouseButton::WheelDown;
            // A wheel step has no release of its own, so a press and a release are pushed
            // together. An event gives one such pair whatever the size of y.
            ev.pressed = true;
            out.input.push_back(ev);
            ev.pressed = false;
            out.input.push_back(ev);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // SDL gives touches as fractions of the window: x = 0.5 in a window 1536 wide is pixel
            // 768. set_window_size or a size event has to keep window_size_ current.
            ev.position = Vector2(e.tfinger.x * window_size_.x, e.tfinger.y * window_size_.y);
            ev.relative = Vector2(e.tfinger.dx * window_size_.x, e.tfinger.dy * window_size_.y);
            // A number is assigned on finger down alone, and is looked up before the release below
            // erases it, so the release still carries the finger's own index.
            ev.finger = finger_index(static_cast<int64_t>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
            if (e.type == SDL_FINGERMOTION) {
                ev.type = InputType::TouchDrag;
                ev.pressed = true;
            } else {
                ev.type = InputType::Touch;
                ev.pressed = e.type == SDL_FINGERDOWN;
                // Frees the number for the next finger: with 0 and 1 down, lifting 0 makes the
                // next touch 0 again while the other stays 1.
                if (!ev.pressed) fingers_.erase(static_cast<int64_t>(e.tfinger.fingerId));
            }
            out.input.push_back(ev);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            ev.type = InputType::Key;
            // This is the keycode, which follows the keyboard layout, not the key's physical
            // position. Keys without a mapping are still delivered, as Unknown.
            ev.key = key_from_sdl(e.key.keysym.sym);
            ev.pressed = e.type == SDL_KEYDOWN;
            // Set on the presses SDL repeats while a key is held, so receivers can tell them from
            // the first one.
            ev.echo = e.key.repeat != 0;
            set_mods(ev, e.key.keysym.mod);
            out.input.push_back(ev);
            return;
        }
        case SDL_TEXTINPUT: {
            ev.type = InputType::Text;
            // The text is UTF-8 and may hold several characters; it arrives apart from the key
            // events.
            ev.text = e.text.text;
            out.input.push_back(ev);
            return;
        }
        case SDL_QUIT:
        case SDL_APP_TERMINATING: {
            ev.type = InputType::AppClose;
            out.input.push_back(ev);
            // The close request goes out both as an input event and as a flag, for callers that do
            // not look through the input list.
            out.quit = true;
            return;
        }
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND: {
            bool pause = e.type == SDL_APP_WILLENTERBACKGROUND;
            // A window event may have paused already, and a second notice of the same state is
            // dropped.
            if (pause == paused_) return;
            paused_ = pause;
            ev.type = pause ? InputType::AppPause : InputType::AppResume;
            out.input.push_back(ev);
            return;
        }
        case SDL_WINDOWEVENT: {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.resized = true;
                    out.width = e.window.data1;
                    out.height = e.window.data2;
                    // Touches later in the same queue are scaled with the new size at once.
                    window_size_ = Vector2(e.window.data1, e.window.data2);
                    return;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_HIDDEN:
                    if (paused_) return;  // minimising also loses focus: one pause
                    paused_ = true;
                    ev.type = InputType::AppPause;
                    out.input.push_back(ev);
                    return;
                case SDL_WINDOWEVENT_EXPOSED:
                    out.exposed = true;
                    return;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_SHOWN:
                    // Gaining focus uncovers nothing, so it asks for no redraw. The flag is set
                    // before the paused check because a window can be shown again without having
                    // been paused.
                    if (e.window.event != SDL_WINDOWEVENT_FOCUS_GAINED) out.exposed = true;
                    if (!paused_) return;
                    paused_ = false;
                    ev.type = InputType::AppResume;
                    out.input.push_back(ev);
                    return;
                default:
                    return;
            }
        }
        default:
            return;
    }
}

void SdlEventTranslator::poll(TranslatedEvents& out) {
    // Events are appended to `out`, so a caller that reuses the struct has to reset it between
    // polls.
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e, out);
}

}  // namespace eng
