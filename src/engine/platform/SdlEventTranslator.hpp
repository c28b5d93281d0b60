// Turns SDL events into engine InputEvents: mouse, touch (fingers numbered from 0 in window
// pixels), keys with repeat and modifiers, text, and the application's close and pause/resume
// requests. Mouse events that SDL synthesises from a touch are dropped, so a tap is one press.
// Window size changes are reported separately for the App to resize the viewport.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/input/InputEvent.hpp"

union SDL_Event;

namespace eng {

struct TranslatedEvents {
    std::vector<InputEvent> input;
    bool resized = false;
    int width = 0, height = 0;  // new window size when resized
    bool quit = false;          // SDL_QUIT (window close); an AppClose is in `input` too
    bool exposed = false;       // the window's pixels must be shown again (uncovered, restored)
};

class SdlEventTranslator {
public:
    // `window_size` turns normalised touch coordinates into window pixels.
    void set_window_size(const Vector2& size) { window_size_ = size; }
    void translate(const SDL_Event& e, TranslatedEvents& out);
    // Drains SDL's queue.
    void poll(TranslatedEvents& out);

private:
    int finger_index(int64_t id, bool create);
    Vector2 window_size_{1536, 1024};
    std::map<int64_t, int> fingers_;
    bool paused_ = false;
    Vector2 last_mouse_;
};

// SDL keycode to engine key (Unknown for keys the game does not use).
Key key_from_sdl(int32_t sdl_keycode);

}  // namespace eng
