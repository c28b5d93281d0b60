/*
 * Runs the main menu: on entry it builds or adopts the nodes, loads a saved run if none is active,
 * wires the buttons and lays them out over a poster that covers the window. The layout stores the
 * poster's frame in _frame, and the coordinate helpers read it from there, so it has to be
 * computed before anything is placed. Each frame breathes the two large buttons through scale and
 * tint, while hover tweens take over the same two properties; _hovered and _idle_blocked decide
 * which side may write. Play goes on to the loading screen, and any other press withdraws an armed
 * reset.
 */
#include "game/scenes/Main.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/ClassRegistry.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/HSlider.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/scenes/DebugPreviewToggle.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/ui/ControlLook.hpp"
#include "game/ui/ScreenFit.hpp"
#include "game/vfx/MainMenuFx.hpp"
#include "game/vfx/PosterArt.hpp"

namespace game {

using eng::Button;
using eng::Color;
using eng::Control;
using eng::Rect2;
using eng::Vector2;

namespace {

// The idle animation blends each button's base tint towards this colour.
const Color IDLE_HIGHLIGHT(1.0, 0.86, 0.45, 1.0);
const Color PLAY_BASE_TINT(1.0, 0.98, 0.92, 1.0);
const Color OPTIONS_BASE_TINT(1.0, 0.95, 0.86, 0.97);

// Owner name given to the child-building helpers.
constexpr const char* OWNER = "Main";

void fill_parent(Control* c) { c->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect); }

// Common look of the button plates and the info panel: a framed box with a shadow dropped 4 px and
// 8 px of inner margin, so captions stay off the border.
std::shared_ptr<eng::StyleBoxFlat> plate_style(const Color& fill, const Color& border, int border_w, int radius) {
    auto s = framed_box(fill, border_w, border, radius, Color(0, 0, 0, 0.45), 10);
    s->set_shadow_offset(Vector2(0, 4));
    s->set_content_margin_all(8);
    return s;
}

// Captions of the poster's two big buttons: a warm, outlined carved-plate look.
void style_plate_button(Button* b, const Color& fill, const Color& border, const Color& text) {
    b->add_theme_stylebox_override("normal", plate_style(fill, border, 3, 20));
    b->add_theme_stylebox_override("hover", plate_style(fill.lightened(0.12), border.lightened(0.2), 3, 20));
    b->add_theme_stylebox_override("pressed", plate_style(fill.darkened(0.2), border, 3, 20));
    // Focus repeats the normal plate, and the loop below gives all four states one text colour, so
    // only hover and press change the look.
    b->add_theme_stylebox_override("focus", plate_style(fill, border, 3, 20));
    for (const char* n : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
        b->add_theme_color_override(n, text);
    b->add_theme_color_override("font_outline_color", Color(0.08, 0.03, 0.01, 0.95));
    b->focus_mode = eng::FocusMode::None;
    b->mouse_default_cursor_shape = eng::CursorShape::PointingHand;
}

}  // namespace

Main::Main() : eng::Control("Control") {}
Main::~Main() = default;

// Registers the rectangles under the names by which they can be set from outside; renaming a
// string also affects whatever uses it. MainMenuFx is registered along with them.
void Main::register_class(eng::ClassRegistry& reg) {
    reg.add_class<Main>("Main", "Control")
        .field("play_button_rect", &Main::play_button_rect)
        .field("options_button_rect", &Main::options_button_rect)
        .field("reset_button_rect", &Main::reset_button_rect)
        .field("how_to_play_button_rect", &Main::how_to_play_button_rect)
        .field("info_panel_rect", &Main::info_panel_rect)
        .field("options_panel_rect", &Main::options_panel_rect)
        .field("options_title_rect", &Main::options_title_rect)
        .field("options_volume_label_rect", &Main::options_volume_label_rect)
        .field("options_slider_rect", &Main::options_slider_rect)
        .field("options_value_rect", &Main::options_value_rect)
        .field("options_hint_rect", &Main::options_hint_rect)
        .field("options_close_rect", &Main::options_close_rect);
    reg.add_class<MainMenuFx>("MainMenuFx", "Control");
}

// Null outside a tree, so callers test the result. _audio below follows the same rule.
RunState* Main::_run_state() const {
    return get_tree() ? get_tree()->service<RunState>("RunState") : nullptr;
}
AudioManager* Main::_audio() const {
    return get_tree() ? get_tree()->service<AudioManager>("AudioManager") : nullptr;
}

// ---------------------------------------------------------------- entry

void Main::_enter_tree() {
    set_process_input(true);
    fill_parent(this);
    _ensure_skeleton();
    if (AudioManager* a = _audio()) a->play_menu_music();
    _try_restore_saved_run();
    _connect_controls();
    _entered = true;
    _apply_debug_preview_state();
    _layout_menu();
    _style_menu_buttons();
    _style_reset_button();
    _refresh_play_button_state();
}

void Main::_ensure_skeleton() {
    _skeleton = PosterFrame::ensure(this, OWNER, "MenuPanel", "Poster", &PosterArt::menu_poster);
    _menu = ensure_scene_child<Control>(_skeleton.poster_wrap, "Menu", OWNER);
    // When no Menu node can be had, a bare Control takes its place, so the code below may use
    // _menu without a check.
    if (!_menu) _menu = _skeleton.poster_wrap->add_child(std::make_unique<Control>("Menu_"));
    _menu->mouse_filter = eng::MouseFilter::Ignore;

    // The generated poster has no painted title: write one between the poster and the menu.
    if (!PosterArt::has_packaged_menu_poster() && _skeleton.poster) {
        _title = ensure_scene_child<eng::Label>(_skeleton.poster_wrap, "Title", OWNER);
        _subtitle = ensure_scene_child<eng::Label>(_skeleton.poster_wrap, "Subtitle", OWNER);
        for (eng::Label* l : {_title, _subtitle}) {
            if (!l) continue;
            l->mouse_filter = eng::MouseFilter::Ignore;
            l->horizontal_alignment = eng::HAlign::Center;
            l->vertical_alignment = eng::VAlign::Center;
            // Takes the menu's current index, read anew on each turn. With menu 1, title 2 and
            // subtitle 3, the title moves to 1 and pushes the menu to 2; the subtitle then moves
            // to 2, and the order becomes title, subtitle, menu, with the menu drawn on top.
            _skeleton.poster_wrap->move_child(l, size_t(_menu->get_index()));
        }
        // Captions are filled in only where the scene left them empty; the same holds for the
        // button texts further down.
        if (_title && _title->get_text().empty()) _title->set_text("GUARDIANES");
        if (_subtitle && _subtitle->get_text().empty()) _subtitle->set_text("DE LOS ELEMENTOS");
    }

    _play = ensure_scene_child<Button>(_menu, "PlayButton", OWNER);
    _options = ensure_scene_child<Button>(_menu, "OptionsButton", OWNER);
    _reset = ensure_scene_child<Button>(_menu, "ResetButton", OWNER);
    _how_to_play = ensure_scene_child<Button>(_menu, "HowToPlayButton", OWNER);
    _info_panel = ensure_scene_child<eng::Panel>(_menu, "InfoPanel", OWNER);
    _info_label = _info_panel ? ensure_scene_child<eng::Label>(_info_panel, "InfoLabel", OWNER) : nullptr;
    if (_info_label) {
        fill_parent(_info_label);
        _info_label->set_autowrap_mode(eng::AutowrapMode::Word);
    }
    // Added only if absent, so a layer from the scene, or from an earlier entry, is not doubled.
    if (!_menu->find_child("MenuFx")) {
        auto* fx = _menu->add_child(std::make_unique<MainMenuFx>("MenuFx"));
        // Over the buttons (the caption flames), under the info panel.
        if (_info_panel) _menu->move_child(fx, size_t(_info_panel->get_index()));
    }
    // Looked up again so that a found layer and a newly added one get the same setup. Ignoring the
    // mouse matters because this layer covers the buttons.
    if (auto* fx = _menu->get_node_as<Control>("MenuFx")) {
        fill_parent(fx);
        fx->mouse_filter = eng::MouseFilter::Ignore;
    }
    if (_options && _options->get_text().empty()) _options->set_text("Opciones");
    if (_how_to_play && _how_to_play->get_text().empty()) _how_to_play->set_text("Como jugar");
}

// The loader moves an unreadable save aside itself, so the play button never promises a run
// that is not there and the new run cannot overwrite the damaged file.
void Main::_try_restore_saved_run() {
    RunState* rs = _run_state();
    // A run already active in memory wins over the file; loading on top of it would replace the
    // current state on each return to the menu.
    if (!rs || rs->has_active_run()) return;
    if (!rs->has_saved_progress()) return;
    rs->load_progress();
}

void Main::_connect_controls() {
    if (_play) _play->pressed.connect(this, [this] { _on_play_pressed(); });
    if (_options)
        _options->pressed.connect(this, [this] {
            if (AudioManager* a = _audio()) a->play_ui_click();
            _open_options();
        });
    if (_reset) _reset->pressed.connect(this, [this] { _on_reset_pressed(); });
    // These three share the hover handlers, each lambda holding its own copy of the button
    // pointer.
    for (Button* b : {_play, _options, _reset}) {
        if (!b) continue;
        b->mouse_entered.connect(this, [this, b] { _on_button_entered(b); });
        b->mouse_exited.connect(this, [this, b] { _on_button_exited(b); });
    }
    if (get_tree()) get_tree()->size_changed.connect(this, [this] { _layout_menu(); });
}

// ---------------------------------------------------------------- preview

void Main::set_debug_preview_mode(bool enabled) {
    // The readiness argument turns true after entry has built the nodes. A flag set before that is
    // picked up when _enter_tree applies the preview state.
    toggle_debug_preview(_preview, enabled, _entered && get_tree(), [this] { _apply_debug_preview_state(); },
                         [this] { _layout_menu(); });
}

// The help button is both hidden and disabled outside preview. The info text is emptied as well,
// so the sample text does not linger in the panel.
void Main::_apply_debug_preview_state() {
    if (_how_to_play) {
        _how_to_play->set_visible(_preview);
        _how_to_play->set_disabled(!_preview);
    }
    if (_info_panel) _info_panel->set_visible(_preview);
    if (_info_label) _info_label->set_text(_preview ? PREVIEW_INFO_TEXT : "");
}

// ---------------------------------------------------------------- layout

void Main::refresh_layout() { _layout_menu(); }

Rect2 Main::_painted_rect(const Rect2& design_rect) const {
    return DisplayProfile::get_scaled_rect_in_frame(design_rect, Rect2(Vector2(), _frame.size), MENU_DESIGN_SIZE);
}

// Edges count as inside: a rectangle that ends exactly on the design border still lies on the
// poster. The result goes with each item to the placing step, which thus can tell painted controls
// from those parked outside.
bool Main::lies_on_poster(const Rect2& design_rect) {
    return design_rect.position.x >= 0 && design_rect.position.y >= 0 && design_rect.right() <= MENU_DESIGN_SIZE.x &&
           design_rect.bottom() <= MENU_DESIGN_SIZE.y;
}

// The window seen from the menu. If the cover frame starts at x = -100, the window begins at x =
// 100 in menu coordinates, and the 100 px to its left are cut off.
eng::Rect2 Main::_window_in_menu() const {
    Vector2 viewport = get_tree() ? get_tree()->get_viewport_size() : _frame.size;
    return Rect2(Vector2() - _frame.position, viewport);
}

// 12 px at scale 1, shrinking with the poster but never below 8, which is reached at a scale of
// two thirds.
double Main::_edge_margin() const { return std::max(8.0, 12.0 * _frame.size.x / MENU_DESIGN_SIZE.x); }

// Takes menu coordinates, not design ones. Anchoring to the top left makes the offsets plain
// positions, and a null control is skipped.
void Main::_set_menu_rect(Control* c, const Rect2& r) {
    if (!c) return;
    anchor_top_left(c);
    c->set_offsets(r.position.x, r.position.y, r.position.x + r.size.x, r.position.y + r.size.y);
    c->set_custom_minimum_size(r.size);
}

void Main::_apply_rect(Control* c, const Rect2& design_rect) { _set_menu_rect(c, _painted_rect(design_rect)); }

// The buttons and the info panel at their painted places, except where the window cuts the
// poster so that one would lie partly off the screen: that one moves inside, and the info panel
// moves with the reset button whose message it shows.
void Main::_place_menu_controls() {
    // controls and design run in parallel, and RESET and INFO are indices into both, so any
    // insertion or reordering must be made in all of them.
    Control* controls[] = {_play, _options, _reset, _how_to_play, _info_panel};
    const Rect2 design[] = {play_button_rect, options_button_rect, _reset_design_rect(), how_to_play_button_rect,
                            info_panel_rect};
    constexpr int RESET = 2, INFO = 4;
    std::vector<ScreenFit::Item> items;
    // Each item starts with -1; the info panel's link is then set to index 2, the reset button, so
    // that the two move together.
    for (const Rect2& d : design) items.push_back({_painted_rect(d), lies_on_poster(d), -1});
    items[INFO].follows = RESET;
    double fit = _frame.size.x / MENU_DESIGN_SIZE.x;
    std::vector<Rect2> placed = ScreenFit::place(items, _window_in_menu(), _edge_margin(), std::max(8.0, 16.0 * fit));
    // Missing controls are skipped only here, so their rectangles still take part in the placing
    // and the indices stay aligned.
    for (size_t i = 0; i < placed.size(); ++i) _set_menu_rect(controls[i], placed[i]);
}

// Runs on entry, on each resize and on request. It does nothing without a tree or poster, which
// leaves the previous _frame in place.
void Main::_layout_menu() {
    if (!get_tree() || !_skeleton.poster_wrap) return;
    Vector2 viewport = get_tree()->get_viewport_size();
    // Stored before any placing, because _painted_rect, _window_in_menu and _edge_margin all read
    // _frame.
    _frame = DisplayProfile::cover_frame_for(viewport, MENU_DESIGN_SIZE, MENU_SCALE_MIN, MENU_SCALE_MAX);
    Vector2 fs = _frame.size;

    // One scale for text and outlines, taken from the width. At 0.5 the title becomes 52 with an
    // outline of 4, the play caption 23 and the options caption 19, while the help caption's 8 is
    // raised to its floor of 11.
    double fit = fs.x / MENU_DESIGN_SIZE.x;
    _skeleton.place(_frame, fs, fit);
    if (_menu) fill_parent(_menu);
    if (_title) {
        _apply_rect(_title, Rect2(318, 236, 900, 120));
        style_text(_title, int(std::lround(104 * fit)), Color::from_hex("FFD98A"), std::max(2, int(std::lround(8 * fit))),
                   Color(0.16, 0.06, 0.02, 1.0));
        _title->add_theme_color_override("font_shadow_color", Color(0, 0, 0, 0.6));
    }
    if (_subtitle) {
        _apply_rect(_subtitle, Rect2(418, 352, 700, 56));
        style_text(_subtitle, int(std::lround(38 * fit)), Color::from_hex("9FD8FF"), std::max(2, int(std::lround(5 * fit))),
                   Color(0.03, 0.05, 0.12, 1.0));
    }

    _place_menu_controls();
    // Caption sizes follow the poster's scale.
    if (_play) _play->add_theme_font_size_override("font_size", std::max(14, int(std::lround(46 * fit))));
    if (_options) _options->add_theme_font_size_override("font_size", std::max(14, int(std::lround(38 * fit))));
    // Comes after the controls are placed, so the button already has its new rectangle.
    _fit_reset_caption();
    if (_how_to_play) _how_to_play->add_theme_font_size_override("font_size", std::max(11, int(std::lround(16 * fit))));
    if (_info_label) _info_label->add_theme_font_size_override("font_size", std::max(11, int(std::lround(15 * fit))));
    _layout_options();
    // Uses the sizes just assigned. The pivot at the centre makes the idle and hover scaling grow
    // evenly; a stale pivot would make a button drift as it scales.
    for (Button* b : {_play, _options, _reset, _how_to_play})
        if (b) b->set_pivot_offset(b->get_size() * 0.5);
}

// Needs to run only once per entry, as nothing here depends on the window size; font sizes are
// left to the layout.
void Main::_style_menu_buttons() {
    if (_play) {
        style_plate_button(_play, Color::from_hex("6B1C10"), Color::from_hex("E3A54E"), Color::from_hex("FFF1D0"));
        _play->add_theme_constant_override("outline_size", 4);
    }
    if (_options) {
        style_plate_button(_options, Color::from_hex("132B57"), Color::from_hex("9CC8F0"), Color::from_hex("EAF4FF"));
        _options->add_theme_constant_override("outline_size", 3);
    }
    if (_how_to_play)
        style_plate_button(_how_to_play, Color::from_hex("2E2418"), Color::from_hex("C8A060"), Color::from_hex("FFF4DE"));
    if (_info_panel) {
        auto s = plate_style(Color(0.08, 0.05, 0.03, 0.88), Color(0.95, 0.74, 0.32, 0.9), 2, 12);
        _info_panel->add_theme_stylebox_override("panel", s);
    }
    if (_info_label) {
        _info_label->horizontal_alignment = eng::HAlign::Center;
        _info_label->vertical_alignment = eng::VAlign::Center;
        _info_label->add_theme_color_override("font_color", Color::from_hex("FFF2DA"));
        _info_label->mouse_filter = eng::MouseFilter::Ignore;
    }
}

// Without a RunState the caption falls back to the new-game text. It is written here alone in the
// entry sequence, after the saved run has been tried.
void Main::_refresh_play_button_state() {
    RunState* rs = _run_state();
    if (_play) _play->set_text(rs && rs->can_resume_run() ? PLAY_CONTINUE_TEXT : PLAY_NEW_TEXT);
}

// ---------------------------------------------------------------- every frame

void Main::_process(double delta) {
    _menu_clock += delta;
    // The countdown sits behind the armed test, so time is taken off only while a confirmation is
    // pending. Swapping the two halves would run the timer down all the time.
    if (is_reset_armed() && (_reset_confirm_left -= delta) <= 0.0) _disarm_reset();
    // The phase of 1.7 keeps the options button out of step with the play button, and its smaller
    // amplitude makes it the calmer of the two.
    _apply_button_idle(_play, 0.0, 0.03, PLAY_BASE_TINT);
    _apply_button_idle(_options, 1.7, 0.018, OPTIONS_BASE_TINT);
    if (_skeleton.poster) _skeleton.poster->set_modulate(Color(1, 1, 1, 0.98 + 0.02 * std::sin(0.9 * _menu_clock)));
}

// Meant for the play and options buttons only: any button other than _play is treated as slot 1.
void Main::_apply_button_idle(Button* b, double phase, double amplitude, const Color& base_tint) {
    if (!b || b == _hovered) return;
    // Set while the tween that follows a hover is still returning the button to rest; writing here
    // as well would make the two fight over scale and tint.
    if (_idle_blocked[b == _play ? 0 : 1]) return;
    double t = _menu_clock;
    // For the play button the scale runs from 0.97 to 1.03, one swing taking about 3 s.
    double s = 1.0 + amplitude * std::sin(2.1 * t + phase);
    b->set_scale(Vector2(s, s));
    // The share of highlight stays between 0.08 and 0.32 for play and between 0.02 and 0.18 for
    // options, so the base tint always dominates.
    double h = b == _play ? 0.2 + 0.12 * std::sin(4.4 * t) : 0.1 + 0.08 * std::sin(3.0 * t + phase);
    b->set_modulate(base_tint.lerp(IDLE_HIGHLIGHT, h));
}

// ---------------------------------------------------------------- hover

void Main::_on_button_entered(Button* b) {
    if (!b) return;
    if (AudioManager* a = _audio()) a->play_ui_hover();
    // From here on the idle animation leaves this button alone, which frees its scale and tint for
    // the tween below.
    _hovered = b;
    // Slots are 0 for play, 1 for options and 2 for reset. Only the first two have an idle
    // animation and thus a block flag.
    int slot = b == _play ? 0 : b == _options ? 1 : 2;
    // Stops a running exit tween before a new one starts on the same properties.
    if (_hover_tweens[slot]) _hover_tweens[slot]->kill();
    // Cleared here rather than left to the finished signal of the tween just stopped; otherwise
    // the button could remain blocked from its idle motion.
    if (slot < 2) _idle_blocked[slot] = false;
    if (!get_tree()) return;
    bool play = b == _play;
    double scale = play ? 1.08 : 1.04;
    Color tint = play ? Color(1.0, 0.92, 0.58, 1.0) : Color(1.0, 0.9, 0.55, 1.0);
    auto tw = get_tree()->create_tween(b);
    // Scale and tint run side by side and not one after the other.
    tw->set_parallel(true);
    tw->tween_property(b, &Control::get_scale, &Control::set_scale, Vector2(scale, scale), 0.14);
    tw->tween_property(b, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate, tint, 0.14);
    _hover_tweens[slot] = tw;
}

void Main::_on_button_exited(Button* b) {
    // An exit that arrives after another button has been entered is ignored, so it cannot clear
    // the newer hover.
    if (!b || b != _hovered) return;
    _hovered = nullptr;
    int slot = b == _play ? 0 : b == _options ? 1 : 2;
    if (_hover_tweens[slot]) _hover_tweens[slot]->kill();
    if (!get_tree()) return;
    auto tw = get_tree()->create_tween(b);
    tw->set_parallel(true);
    tw->tween_property(b, &Control::get_scale, &Control::set_scale, Vector2(1, 1), 0.18);
    tw->tween_property(b, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate, Color(1, 1, 1, 1), 0.18);
    if (slot < 2) {
        // Holds the idle motion back for the 0.18 s of the return; the finished handler releases
        // it, and entering the button again does so too.
        _idle_blocked[slot] = true;
        tw->finished.connect(this, [this, slot] { _idle_blocked[slot] = false; });
    }
    _hover_tweens[slot] = tw;
}

// ---------------------------------------------------------------- actions

void Main::_on_play_pressed() {
    if (AudioManager* a = _audio()) a->play_ui_click();
    RunState* rs = _run_state();
    if (rs && !rs->can_resume_run()) rs->new_run();
    if (get_tree()) get_tree()->change_scene(ScenePaths::LOADING_SCREEN);
}

void Main::_on_how_to_play_pressed() {
    if (AudioManager* a = _audio()) a->play_ui_click();
    if (_info_label) _info_label->set_text(HOW_TO_PLAY_TEXT);
}

bool Main::_input(const eng::InputEvent& ev) {
    // Any press but the second one on the reset button cancels its confirmation.
    if (is_reset_armed()) {
        // Wheel steps arrive as mouse buttons but do not count as a press, so scrolling leaves the
        // reset armed.
        const bool pointer = (ev.type == eng::InputType::MouseButton && ev.button != eng::MouseButton::WheelUp &&
                              ev.button != eng::MouseButton::WheelDown) ||
                             ev.type == eng::InputType::Touch;
        // Releases and key repeats are left out: letting go of the first click or holding a key
        // down does not cancel anything.
        const bool press = (pointer && ev.pressed) || (ev.type == eng::InputType::Key && ev.pressed && !ev.echo) ||
                           ev.type == eng::InputType::AppBack;
        // A press on the reset button keeps it armed, so that the button's own pressed handler
        // still finds the confirmation pending.
        const bool on_reset = pointer && _reset && _reset->get_screen_rect().has_point(ev.position);
        if (press && !on_reset) _disarm_reset();
    }
    bool cancel = ev.type == eng::InputType::AppBack || (ev.is_key_pressed(eng::Key::Escape) && !ev.echo);
    // Returns true only when this event closed the options. A back event can do both: withdraw the
    // armed reset above and then close the panel.
    if (!cancel || !_options_open) return false;
    _close_options();
    return true;
}

}  // namespace game
