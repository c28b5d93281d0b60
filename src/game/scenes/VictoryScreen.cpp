/*
 * Shows the result of a won battle and sends the player on. Entering the tree runs a fixed chain:
 * build the nodes once, read the run state to tell a boss victory from a plain one, work out the
 * world's colours, then style, fill, animate and lay out the column. _boss_victory steers the
 * texts, the visible buttons and what each button does to the run. The intro tween owns the
 * opacity of the icon and the stats until its fades end; two flags then hand it to the slow pulse
 * in _process. The button handlers change the run first and leave through _leave, which blocks
 * further presses.
 */
#include "game/scenes/VictoryScreen.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Image.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CenterContainer.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/RichTextLabel.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/map/MapManager.hpp"
#include "game/map/MapStageArt.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/ui/ControlLook.hpp"
#include "game/vfx/VictoryParticles.hpp"

namespace game {

using eng::Color;
using eng::Control;
using eng::Vector2;

namespace {

// Stands in when the world data gives no theme colour.
const Color DEFAULT_ACCENT = Color::from_hex("E3B34A");
// The particles' second colour lies 45% of the way from the accent to this blue.
const Color SECONDARY_TARGET = Color::from_hex("5BC8F5");

// A strong button gets a fill tinted with its own colour; the others get a faint dark one and show
// their colour in the border. The null check lets a caller pass a button that was not built.
void style_button(eng::Button* b, Color c, bool strong) {
    if (!b) return;
    b->set_focus_mode(eng::FocusMode::None);
    const Color border = c.with_alpha(0.85);
    b->add_theme_stylebox_override(
        "normal", framed_box(strong ? c.with_alpha(0.16) : Color(0.02, 0.02, 0.02, 0.18), 2, border, 16, c.with_alpha(0.2), 10));
    auto hover = framed_box(c.with_alpha(0.28), 2, border, 16, c.with_alpha(0.32), 14);
    b->add_theme_stylebox_override("hover", hover);
    b->add_theme_stylebox_override("focus", hover);
    b->add_theme_stylebox_override("pressed", framed_box(c.with_alpha(0.36), 2, border, 16, c.with_alpha(0.32), 14));
    // Hover and press together are a state of their own, so without this box and its font colour a
    // button held down under the pointer would fall back to the theme's look.
    b->add_theme_stylebox_override("hover_pressed", framed_box(c.with_alpha(0.36), 2, border, 16, c.with_alpha(0.32), 14));
    b->add_theme_color_override("font_color", Color::from_hex("FFF3CF"));
    b->add_theme_color_override("font_hover_color", Color(1, 1, 1, 1));
    b->add_theme_color_override("font_pressed_color", Color(1, 1, 1, 1));
    b->add_theme_color_override("font_hover_pressed_color", Color(1, 1, 1, 1));
    b->add_theme_color_override("font_focus_color", Color::from_hex("FFF3CF"));
    b->add_theme_font_size_override("font_size", 24);
}

// The name becomes the card's node name, and _apply_styles and _apply_texts find the card by that
// path; a name changed in one place alone leaves its card unfilled without an error. The caption
// is the text the player reads.
struct StatSpec {
    const char* name;
    const char* caption;
};
constexpr StatSpec STATS[] = {{"Stars", "Estrellas"}, {"Gold", "Oro"}, {"Time", "Tiempo"}, {"Kills", "Bajas"}};

}  // namespace

// The children are built in _enter_tree, so the node pointers stay null until the screen first
// enters a tree.
VictoryScreen::VictoryScreen() : eng::Control("Victory") {}
VictoryScreen::~VictoryScreen() = default;

// Moves the colour 28% towards white and then puts the old alpha back, since the blend would pull
// that towards 1 too. The default accent (227, 179, 74) becomes about (235, 200, 125).
Color VictoryScreen::soft_accent_of(const Color& accent) {
    Color soft = accent.lerp(Color(1, 1, 1, 1), 0.28);
    soft.a = accent.a;
    return soft;
}

// Null outside a tree, so callers check the result and fall back to plain values.
RunState* VictoryScreen::_run_state() const {
    return get_tree() ? get_tree()->service<RunState>("RunState") : nullptr;
}

void VictoryScreen::_enter_tree() {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _build();
    RunState* rs = _run_state();
    _elapsed = 0.0;
    _leaving = false;
    _boss_victory = false;
    if (rs) {
        // No current node, or a node without a type, counts as a plain victory.
        const eng::Dictionary* node = rs->get_current_node();
        _boss_victory = node && node->get("type", eng::Variant("")).as_string() == "boss";
        // Stage 2 opens as soon as the boss falls, whichever button the player takes.
        if (_boss_victory) rs->unlock_stage(LAST_STAGE);
    }
    // The order matters from here: the styles use the accents set by the background step, and the
    // intro must come after the styles and texts because it sets the starting opacity and scale of
    // the finished nodes.
    _setup_background();
    _apply_styles();
    _apply_texts();
    _start_intro();
    _connect_buttons();
    if (get_tree()) get_tree()->size_changed.connect(this, [this] { _layout(); });
    _layout();
}

// Creates the node tree once; later entries reuse it, and the raw pointers stay valid because the
// nodes are children of this screen. The order of the children is the drawing order: picture,
// vignette, particles, column.
void VictoryScreen::_build() {
    if (_built) return;
    _built = true;
    // The decorative nodes ignore the pointer as well, so that none of them takes a click meant
    // for a button.
    set_mouse_filter(eng::MouseFilter::Ignore);

    _background = add_child(std::make_unique<eng::TextureRect>("Background"));
    fill_parent_ignoring_pointer(_background);
    _background->set_expand_mode(eng::ExpandMode::IgnoreSize);
    _background->set_stretch_mode(eng::StretchMode::KeepAspectCovered);

    _vignette = add_child(std::make_unique<eng::ColorRect>("Vignette"));
    fill_parent_ignoring_pointer(_vignette);

    _particles = add_child(std::make_unique<VictoryParticles>("Particles"));
    _particles->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);

    auto* centre = add_child(std::make_unique<eng::CenterContainer>("Center"));
    fill_parent_ignoring_pointer(centre);
    auto* column = centre->add_child(std::make_unique<eng::VBoxContainer>("Column"));
    column->add_theme_constant_override("separation", 18);
    column->set_mouse_filter(eng::MouseFilter::Ignore);
    _column = column;

    _title = column->add_child(std::make_unique<eng::Label>("Title"));
    _title->horizontal_alignment = eng::HAlign::Center;
    _title->set_mouse_filter(eng::MouseFilter::Ignore);

    _subtitle = column->add_child(std::make_unique<eng::RichTextLabel>("Subtitle"));
    _subtitle->bbcode_enabled = true;
    // The height follows the wrapped text, which is why _layout gives a minimum width and leaves
    // the height at 0.
    _subtitle->set_fit_content(true);
    _subtitle->scroll_active = false;
    _subtitle->set_mouse_filter(eng::MouseFilter::Ignore);

    _main_icon = column->add_child(std::make_unique<eng::PanelContainer>("MainIcon"));
    // _layout pivots the icon's scale at 66, half of this size; change the two together.
    _main_icon->set_custom_minimum_size(Vector2(132, 132));
    _main_icon->set_h_size_flags(eng::SizeFlags::SHRINK_CENTER);
    _main_icon->set_mouse_filter(eng::MouseFilter::Ignore);
    _icon_fallback = _main_icon->add_child(std::make_unique<eng::Label>("IconFallback"));
    _icon_fallback->horizontal_alignment = eng::HAlign::Center;
    _icon_fallback->vertical_alignment = eng::VAlign::Center;
    _icon_fallback->set_mouse_filter(eng::MouseFilter::Ignore);

    _stats_panel = column->add_child(std::make_unique<eng::PanelContainer>("StatsPanel"));
    _stats_panel->set_h_size_flags(eng::SizeFlags::SHRINK_CENTER);
    _stats_panel->set_mouse_filter(eng::MouseFilter::Ignore);
    auto* margin = _stats_panel->add_child(std::make_unique<eng::MarginContainer>("Margin"));
    for (const char* side : {"margin_left", "margin_right", "margin_top", "margin_bottom"})
        margin->add_theme_constant_override(side, 18);
    auto* inner = margin->add_child(std::make_unique<eng::VBoxContainer>("Column"));
    auto* stats = inner->add_child(std::make_unique<eng::HBoxContainer>("Stats"));
    stats->add_theme_constant_override("separation", 14);
    for (const StatSpec& s : STATS) {
        auto* card = stats->add_child(std::make_unique<eng::Panel>(s.name));
        card->set_custom_minimum_size(Vector2(150, 96));
        card->set_mouse_filter(eng::MouseFilter::Ignore);
        auto* value = card->add_child(std::make_unique<eng::Label>("Value"));
        value->set_anchor(eng::Side::Left, 0, true);
        value->set_anchor(eng::Side::Right, 1, true);
        value->set_anchor(eng::Side::Top, 0, true);
        // Value and caption share the card at 62% of its height: in a card 96 high the value runs
        // from 8 to about 59.5 and the caption from there to 88.
        value->set_anchor(eng::Side::Bottom, 0.62, true);
        value->set_offsets(4, 8, -4, 0);
        value->horizontal_alignment = eng::HAlign::Center;
        value->vertical_alignment = eng::VAlign::Center;
        auto* caption = card->add_child(std::make_unique<eng::Label>("Caption", s.caption));
        caption->set_anchor(eng::Side::Left, 0, true);
        caption->set_anchor(eng::Side::Right, 1, true);
        caption->set_anchor(eng::Side::Top, 0.62, true);
        caption->set_anchor(eng::Side::Bottom, 1, true);
        caption->set_offsets(4, 0, -4, -8);
        caption->horizontal_alignment = eng::HAlign::Center;
        caption->vertical_alignment = eng::VAlign::Center;
        caption->set_uppercase(true);
    }

    // A thin ornament over the buttons; the intro fades it, the buttons themselves show at once.
    _buttons_fade = column->add_child(std::make_unique<Control>("ButtonsFade"));
    _buttons_fade->set_custom_minimum_size(Vector2(0, 14));
    _buttons_fade->set_mouse_filter(eng::MouseFilter::Ignore);
    // The accents are read when the ornament is drawn, not when the callback is made, so it takes
    // the colours that _setup_background works out later.
    _buttons_fade->draw_callback = [this](eng::Canvas& c) {
        const Vector2 s = _buttons_fade->get_size();
        const double y = s.y * 0.5;
        // Each arm reaches 42% of the width, at most 320: a width of 700 gives 294, and from about
        // 762 on the cap holds. The arms stop 14 short of the middle, which leaves a gap of 7
        // beside the diamond.
        const double half = std::min(s.x * 0.42, 320.0);
        const double mid = s.x * 0.5;
        c.draw_line(Vector2(mid - half, y), Vector2(mid - 14, y), _accent.with_alpha(0.55), 2.0);
        c.draw_line(Vector2(mid + 14, y), Vector2(mid + half, y), _accent.with_alpha(0.55), 2.0);
        c.draw_colored_polygon({Vector2(mid, y - 6), Vector2(mid + 7, y), Vector2(mid, y + 6), Vector2(mid - 7, y)},
                               _soft_accent.with_alpha(0.9));
    };

    auto* buttons = column->add_child(std::make_unique<eng::HBoxContainer>("Buttons"));
    buttons->add_theme_constant_override("separation", 18);
    buttons->set_h_size_flags(eng::SizeFlags::SHRINK_CENTER);
    _next_level = buttons->add_child(std::make_unique<eng::Button>("NextLevel", "Nueva run"));
    _retry = buttons->add_child(std::make_unique<eng::Button>("Retry", "Reintentar"));
    _back_to_map = buttons->add_child(std::make_unique<eng::Button>("BackToMap", "Volver al mapa"));
    // Equal sizes keep the row even, whatever the length of the labels, as long as they fit in
    // 250.
    for (eng::Button* b : {_next_level, _retry, _back_to_map}) b->set_custom_minimum_size(Vector2(250, 64));
}

// Picks the picture and both accents for the run's world, or for world 1 without a run state. The
// accent starts from the default on every entry, so a colour from an earlier visit cannot linger.
void VictoryScreen::_setup_background() {
    const RunState* rs = _run_state();
    GameData* gd = get_tree() ? get_tree()->service<GameData>("GameData") : nullptr;
    _accent = DEFAULT_ACCENT;
    std::string map_texture;
    if (gd) {
        const eng::Dictionary& data = gd->get_world_data(rs ? rs->world : 1);
        map_texture = data.get("map_texture", eng::Variant("")).as_string();
        // A missing theme colour, or a value of another type, leaves the default accent in place.
        const eng::Variant theme = data.get("theme_color");
        if (theme.is_color()) _accent = theme.as_color();
    }
    _soft_accent = soft_accent_of(_accent);
    eng::TextureRef tex;
    // A world that names no picture gets none, and the vignette then lies over an empty
    // background; the painted stage is used only for a named picture that fails to load.
    if (!map_texture.empty()) {
        tex = eng::TextureCache::try_load(map_texture);
        // The packaged map is missing: the map screen's own painted stage stands in for it.
        if (!tex) tex = MapStageArt::texture(MapManager::NODE_SPECS(), _accent);
    }
    _background->set_texture(tex);
    if (_particles) _particles->set_palette(_accent, _accent.lerp(SECONDARY_TARGET, 0.45));
}

void VictoryScreen::_apply_styles() {
    // At 0.74 opacity about a quarter of the picture's brightness comes through, which keeps the
    // text readable.
    _vignette->color = Color(0.02, 0.03, 0.02, 0.74);
    style_text(_title, 42, _soft_accent, 4, Color(0.05, 0.04, 0.02, 0.96));
    style_text(_subtitle, 24, Color::from_hex("F6EBD7"), 3, Color(0.04, 0.03, 0.02, 0.92));
    // A rich text label takes its base colour from default_color, not from the font_color of plain
    // labels.
    _subtitle->add_theme_color_override("default_color", Color::from_hex("F6EBD7"));
    _main_icon->add_theme_stylebox_override(
        "panel", framed_box(Color(0.06, 0.08, 0.07, 0.82), 3, _accent.with_alpha(0.9), 28, _accent.with_alpha(0.22), 18));
    style_text(_icon_fallback, 48, _soft_accent, 3, Color(0.05, 0.03, 0.02, 0.95));
    _stats_panel->add_theme_stylebox_override(
        "panel", framed_box(Color(0.06, 0.08, 0.07, 0.9), 2, _accent.with_alpha(0.82), 24, _accent.with_alpha(0.18), 14));
    for (const StatSpec& s : STATS) {
        auto* card = _stats_panel->get_node_as<Control>(std::string("Margin/Column/Stats/") + s.name);
        // Cards and their labels are looked up by path, and one that is not found is skipped.
        if (!card) continue;
        card->add_theme_stylebox_override(
            "panel", framed_box(Color(0.08, 0.1, 0.09, 0.82), 1, _accent.with_alpha(0.46), 14, Color(0, 0, 0, 0), 0));
        if (auto* v = card->get_node_as<Control>("Value")) style_text(v, 28, _soft_accent, 2, Color(0.03, 0.03, 0.02, 0.96));
        if (auto* cap = card->get_node_as<Control>("Caption"))
            style_text(cap, 15, Color::from_hex("F6EBD7").with_alpha(0.72), 2, Color(0.03, 0.03, 0.02, 0.9));
    }
    // The accent marks the main choice; the blue and the red of the other two do not change with
    // the world.
    style_button(_next_level, _accent, true);
    style_button(_retry, Color::from_hex("4EC3FF"), false);
    style_button(_back_to_map, Color::from_hex("D95E52"), false);
}

void VictoryScreen::_apply_texts() {
    RunState* rs = _run_state();
    _title->set_text(_boss_victory ? "ZONA LIBERADA" : "VICTORIA");
    // The epilogue text belongs to the boss victory, so a plain one hides the label and the column
    // closes up.
    _subtitle->set_visible(_boss_victory);
    if (_boss_victory) _subtitle->set_text(std::string("[center]") + BOSS_EPILOGUE_MESSAGE + "[/center]");
    _icon_fallback->set_text(_boss_victory ? "II" : "T");
    if (_boss_victory) {
        _next_level->set_text("Ir a Stage 2");
        _back_to_map->set_text("Volver al mapa");
        // Both stages share one map: past the last stage there is nowhere further to go.
        _next_level->set_visible(!rs || rs->world < LAST_STAGE);
    }
    // After a boss there is nothing to retry; _on_retry refuses in that case too.
    _retry->set_visible(!_boss_victory);

    const auto set_value = [this](const char* card, const std::string& text) {
        if (auto* l = _stats_panel->get_node_as<eng::Label>(std::string("Margin/Column/Stats/") + card + "/Value"))
            l->set_text(text);
    };
    // Without a run state the counters read 0.
    set_value("Stars", std::to_string(rs ? rs->get_total_stars() : 0));
    set_value("Gold", std::to_string(rs ? rs->gold : 0));
    set_value("Time", TIME_PLACEHOLDER);
    set_value("Kills", std::to_string(rs ? rs->total_kills : 0));
}

// Plays in two steps. The first fades everything in and lets title and icon grow slightly past
// full size; it lasts as long as its longest part, 0.42 s. The second brings both back to scale 1
// in 0.14 s, so the intro ends after about 0.56 s.
void VictoryScreen::_start_intro() {
    if (!get_tree()) return;
    // A tween left from an earlier entry would go on writing to the same nodes as the new one.
    if (_intro) _intro->kill();
    _icon_fade_done = false;
    _stats_fade_done = false;
    // The callbacks hold node references and check them on use, as a tween step could otherwise
    // reach a node that is already gone.
    eng::NodeRef<Control> title(_title), icon(_main_icon), subtitle(_subtitle), stats(_stats_panel),
        fade(_buttons_fade);
    const auto scale_of = [](eng::NodeRef<Control> ref) {
        return [ref](const double& v) {
            if (Control* c = ref.get()) c->set_scale(Vector2(v, v));
        };
    };
    const auto alpha_of = [](eng::NodeRef<Control> ref) {
        return [ref](const double& v) { set_alpha(ref.get(), v); };
    };
    // The starting values are set by hand so that no frame shows the column at full opacity before
    // the tween's first step.
    _title->set_scale(Vector2(0.84, 0.84));
    set_alpha(_title, 0);
    _subtitle->set_modulate(_soft_accent.with_alpha(0));
    _main_icon->set_scale(Vector2(0.8, 0.8));
    set_alpha(_main_icon, 0);
    set_alpha(_stats_panel, 0);
    set_alpha(_buttons_fade, 0);

    _intro = get_tree()->create_tween(this);
    _intro->set_parallel(true);
    _intro->tween_method<double>(alpha_of(title), 0.0, 1.0, 0.26);
    _intro->tween_method<double>(scale_of(title), 0.84, 1.06, 0.22);
    _intro->tween_method<double>(alpha_of(subtitle), 0.0, 1.0, 0.32);
    _intro->tween_method<double>([this, icon](const double& v) {
        set_alpha(icon.get(), v);
        // Reaching 1 ends the fade, and from then on _process may write the icon's opacity. Set
        // earlier, the pulse would overwrite the fade with values near 1. The stats flag works the
        // same way.
        if (v >= 1.0) _icon_fade_done = true;
    }, 0.0, 1.0, 0.28);
    _intro->tween_method<double>(scale_of(icon), 0.8, 1.04, 0.28);
    _intro->tween_method<double>([this, stats](const double& v) {
        set_alpha(stats.get(), v);
        if (v >= 1.0) _stats_fade_done = true;
    }, 0.0, 1.0, 0.34);
    _intro->tween_method<double>(alpha_of(fade), 0.0, 1.0, 0.42);
    // chain makes the settling wait for all the fades above, and parallel lets the icon settle
    // together with the title.
    _intro->chain();
    _intro->tween_method<double>(scale_of(title), 1.06, 1.0, 0.14);
    _intro->parallel();
    _intro->tween_method<double>(scale_of(icon), 1.04, 1.0, 0.14);
}

// All three buttons are connected for both kinds of victory; the handlers look at _boss_victory
// when pressed.
void VictoryScreen::_connect_buttons() {
    _next_level->pressed.connect(this, [this] { _on_next_level(); });
    _retry->pressed.connect(this, [this] { _on_retry(); });
    _back_to_map->pressed.connect(this, [this] { _on_back_to_map(); });
}

// Runs on entering and again on each change of the window size, so the width follows the window.
void VictoryScreen::_layout() {
    const Vector2 vp = get_tree() ? get_tree()->get_viewport_size() : get_size();
    // The epilogue wraps within a readable width that still fits a narrow window.
    const double width = std::clamp(vp.x - 120.0, 560.0, 980.0);
    _subtitle->set_custom_minimum_size(Vector2(width, 0));
    _title->set_custom_minimum_size(Vector2(width, 0));
    // Scales pivot on the centre of their boxes.
    _title->set_pivot_offset(Vector2(width * 0.5, 26));
    _main_icon->set_pivot_offset(Vector2(66, 66));
}

// Both pulses are slow sine waves that never pass full opacity: the icon moves between 0.95 and 1
// in about 4.2 s, the stats between 0.92 and 1 in about 7 s. The different periods keep them from
// beating together.
void VictoryScreen::_process(double delta) {
    _elapsed += delta;
    const double t = _elapsed;
    if (_icon_fade_done) set_alpha(_main_icon, 0.95 + 0.05 * (0.5 + 0.5 * std::sin(1.5 * t)));
    if (_stats_fade_done) set_alpha(_stats_panel, 0.96 + 0.04 * std::sin(0.9 * t));
}

// The flag goes up before the scene change is asked for, so a second press while this screen still
// lives changes neither the run nor the target. _enter_tree lowers it again.
void VictoryScreen::_leave(const char* scene) {
    _leaving = true;
    if (get_tree()) get_tree()->change_scene(scene);
}

void VictoryScreen::_on_next_level() {
    if (_leaving) return;
    RunState* rs = _run_state();
    // Stage 2 was already unlocked on entering; this moves the run there, and does so before the
    // map is opened so that the map finds the new stage.
    if (_boss_victory) {
        if (rs) rs->advance_to_stage(LAST_STAGE);
        _leave(ScenePaths::MAP);
        return;
    }
    // After a plain victory this and _on_retry do the same: start a new run and open the main
    // scene.
    if (rs) rs->new_run();
    _leave(ScenePaths::MAIN);
}

void VictoryScreen::_on_retry() {
    if (_leaving || _boss_victory) return;
    if (RunState* rs = _run_state()) rs->new_run();
    _leave(ScenePaths::MAIN);
}

void VictoryScreen::_on_back_to_map() {
    if (_leaving) return;
    // A boss victory keeps the run and its stage, so the player can look around the map first; a
    // plain victory opens the map on a new run.
    if (!_boss_victory)
        if (RunState* rs = _run_state()) rs->new_run();
    _leave(ScenePaths::MAP);
}

}  // namespace game
