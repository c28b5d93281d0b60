// SDL events to engine input: one press per tap, fingers, keys, and application requests.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "engine/platform/SdlEventTranslator.hpp"

using namespace eng;

namespace {
// SDL gives finger positions as fractions of the window, not pixels: 0.5, 0.5 in a 1000 x 500
// window is the point (500, 250).
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// Mouse positions are already in window pixels. `which` names the device; SDL_TOUCH_MOUSEID there
// marks a click that SDL made up from a touch.
SDL_Event mouse_button(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = 1;
    return e;
}
SDL_Event window_event(Uint8 ev, int d1 = 0, int d2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    e.window.data1 = d1;
    e.window.data2 = d2;
    return e;
}
// Counts over the whole batch. translate() appends to it, so a test that never empties the batch
// sees a running total.
int presses(const TranslatedEvents& t) {
    int n = 0;
    for (const InputEvent& ev : t.input) n += ev.is_press() ? 1 : 0;
    return n;
}
}  // namespace

TEST(EventTranslatorTest, TouchAndItsSynthesisedMouseAreOnePress) {
    SdlEventTranslator tr;
    // Needed before the finger event, whose fractions are scaled by this size.
    tr.set_window_size(Vector2(1000, 500));
    TranslatedEvents t;
    tr.translate(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), t);
    // The same tap again, as SDL repeats it for programs that only know mice. It must add no event
    // at all, which the size check below proves.
    tr.translate(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 500, 250), t);
    EXPECT_EQ(presses(t), 1);
    ASSERT_EQ(t.input.size(), 1u);
    EXPECT_EQ(t.input[0].type, InputType::Touch);
    EXPECT_EQ(t.input[0].position, Vector2(500, 250));
    EXPECT_EQ(t.input[0].finger, 0);
    // A real mouse still clicks.
    tr.translate(mouse_button(SDL_MOUSEBUTTONDOWN, 0, 10, 20), t);
    // One touch plus one real click, since the batch still holds the earlier event.
    EXPECT_EQ(presses(t), 2);
    EXPECT_EQ(t.input.back().position, Vector2(10, 20));
}

TEST(EventTranslatorTest, FingersGetSmallStableIndices) {
    SdlEventTranslator tr;
    TranslatedEvents t;
    tr.translate(finger(SDL_FINGERDOWN, 1001, 0.1f, 0.1f), t);
    tr.translate(finger(SDL_FINGERDOWN, 2002, 0.2f, 0.2f), t);
    tr.translate(finger(SDL_FINGERMOTION, 2002, 0.3f, 0.3f), t);
    // Lifting 1001 frees index 0 while 2002 keeps index 1, so 3003 takes the 0 and not a 2. SDL's
    // own ids can be any number, so they can't serve as small indices.
    tr.translate(finger(SDL_FINGERUP, 1001, 0.1f, 0.1f), t);
    tr.translate(finger(SDL_FINGERDOWN, 3003, 0.4f, 0.4f), t);
    ASSERT_EQ(t.input.size(), 5u);
    EXPECT_EQ(t.input[0].finger, 0);
    EXPECT_EQ(t.input[1].finger, 1);
    EXPECT_EQ(t.input[2].type, InputType::TouchDrag);
    EXPECT_EQ(t.input[2].finger, 1);
    EXPECT_TRUE(t.input[3].is_release());
    EXPECT_EQ(t.input[4].finger, 0);  // the freed index is reused
}

TEST(EventTranslatorTest, KeysCarryRepeatAndModifiers) {
    SdlEventTranslator tr;
    TranslatedEvents t;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_z;
    e.key.keysym.mod = KMOD_LCTRL | KMOD_LSHIFT;
    e.key.repeat = 1;
    tr.translate(e, t);
    // The same event object is reused, so modifiers and repeat are reset by hand or they would
    // carry over from the Z press.
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.mod = 0;
    e.key.repeat = 0;
    tr.translate(e, t);
    SDL_Event txt{};
    txt.type = SDL_TEXTINPUT;
    std::strcpy(txt.text.text, "ñ");
    tr.translate(txt, t);
    ASSERT_EQ(t.input.size(), 3u);
    EXPECT_EQ(t.input[0].key, Key::Z);
    EXPECT_TRUE(t.input[0].echo);
    EXPECT_TRUE(t.input[0].ctrl);
    EXPECT_TRUE(t.input[0].shift);
    EXPECT_FALSE(t.input[0].alt);
    EXPECT_EQ(t.input[1].key, Key::AcBack);
    EXPECT_EQ(t.input[2].type, InputType::Text);
    EXPECT_EQ(t.input[2].text, "ñ");
    EXPECT_EQ(key_from_sdl(SDLK_ESCAPE), Key::Escape);
    EXPECT_EQ(key_from_sdl(SDLK_F3), Key::F3);
    EXPECT_EQ(key_from_sdl(SDLK_7), Key::Num7);
}

TEST(EventTranslatorTest, ApplicationRequests) {
    SdlEventTranslator tr;
    TranslatedEvents t;
    tr.translate(window_event(SDL_WINDOWEVENT_MINIMIZED), t);
    tr.translate(window_event(SDL_WINDOWEVENT_FOCUS_LOST), t);  // same pause, not a second one
    tr.translate(window_event(SDL_WINDOWEVENT_RESTORED), t);
    // Restoring has already resumed the application, so regaining the focus must not resume it a
    // second time.
    tr.translate(window_event(SDL_WINDOWEVENT_FOCUS_GAINED), t);
    tr.translate(window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), t);
    SDL_Event q{};
    q.type = SDL_QUIT;
    tr.translate(q, t);
    // Six events leave three inputs: each pair of window events counts once, the size change only
    // sets the resize fields, and quitting gives both an AppClose input and the quit flag.
    ASSERT_EQ(t.input.size(), 3u);
    EXPECT_EQ(t.input[0].type, InputType::AppPause);
    EXPECT_EQ(t.input[1].type, InputType::AppResume);
    EXPECT_EQ(t.input[2].type, InputType::AppClose);
    EXPECT_TRUE(t.quit);
    EXPECT_TRUE(t.resized);
    EXPECT_EQ(t.width, 800);
    EXPECT_EQ(t.height, 600);
}
