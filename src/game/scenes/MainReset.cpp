// Main: the reset button. A reset wipes every diamond, upgrade and tutorial flag, and the button
// sits in a corner where a thumb lands by accident, so the first press only turns it into a
// confirmation for a few seconds; a second press within that time resets, anything else
// (another press, a key, the back request, the wait running out) cancels.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Canvas.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "game/scenes/Main.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/RunState.hpp"
#include "game/ui/ControlLook.hpp"

namespace game {

using eng::Color;

void Main::_on_reset_pressed() {
    if (AudioManager* a = _audio()) a->play_ui_click();
    if (!is_reset_armed()) {
        _arm_reset();
        return;
    }
    _disarm_reset();
    _reset_all_progress_now();
}

void Main::_reset_all_progress_now() {
    if (RunState* rs = _run_state()) rs->reset_all_progress();
    _refresh_play_button_state();
    if (_info_panel) _info_panel->show();
    if (_info_label) _info_label->set_text(RESET_DONE_TEXT);
}

namespace {
constexpr int RESET_CAPTION_DESIGN_SIZE = 22;  // design pixels
constexpr double RESET_CAPTION_PADDING = 36.0;  // design pixels, both sides together
}  // namespace

eng::Rect2 Main::_reset_design_rect() const {
    if (!is_reset_armed()) return reset_button_rect;
    eng::TextStyle st;
    st.size = RESET_CAPTION_DESIGN_SIZE;
    const double need = eng::Canvas::measure_text(RESET_CONFIRM_TEXT, st).x + RESET_CAPTION_PADDING;
    eng::Rect2 r = reset_button_rect;
    if (need > r.size.x) {
        r.position.x -= need - r.size.x;  // the right edge stays where the thumb pressed
        r.size.x = need;
    }
    return r;
}

void Main::_arm_reset() {
    _reset_confirm_left = RESET_CONFIRM_SECONDS;
    if (!_reset) return;
    _reset->set_text(RESET_CONFIRM_TEXT);
    // A brighter plate with a light rim: the button now asks something.
    for (const char* state : {"normal", "hover", "pressed", "focus"}) {
        const Color fill = Color::from_hex(std::string(state) == "pressed" ? "8E2A1C" : "C8432F");
        _reset->add_theme_stylebox_override(
            state, framed_box(fill, 3, Color::from_hex("FFD98A"), 16, Color(0, 0, 0, 0.3), 6));
    }
    if (_entered) _layout_menu();
}

void Main::_disarm_reset() {
    _reset_confirm_left = 0.0;
    if (!_reset) return;
    _style_reset_button();  // caption and colours of the resting button
    if (_entered) _layout_menu();
}

// The caption follows the poster's scale and, for the longer confirmation, shrinks until it fits
// the button on one line.
void Main::_fit_reset_caption() {
    if (!_reset) return;
    const double fit = _frame.size.x > 0 ? _frame.size.x / MENU_DESIGN_SIZE.x : 1.0;
    int size = std::max(12, int(std::lround(RESET_CAPTION_DESIGN_SIZE * fit)));
    const double room = _reset->get_size().x - std::max(12.0, RESET_CAPTION_PADDING * 0.8 * fit);
    if (room > 0) {
        eng::TextStyle st;
        st.size = size;
        while (st.size > 9 && eng::Canvas::measure_text(_reset->get_text(), st).x > room) --st.size;
        size = st.size;
    }
    _reset->add_theme_font_size_override("font_size", size);
}

}  // namespace game
