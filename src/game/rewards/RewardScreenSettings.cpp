// RewardScreen: the 58 exported settings (registration, range checks), the scene's factory and
// its built-in copy.
#include <cmath>
#include <variant>

#include "engine/core/Log.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/rewards/RewardCardView.hpp"
#include "game/rewards/RewardScreen.hpp"

namespace game {

namespace {

using S = RewardScreen;
using eng::Color;
using eng::Variant;
using eng::Vector2;

using Member = std::variant<std::string S::*, int S::*, double S::*, Vector2 S::*, Color S::*>;

// Ties an exported name to a pointer to member, so registration, the name list and the range check
// all run over the same rows. The variant's alternative carries the field's type, which the
// visitors use to pick the right handling.
struct Setting {
    const char* name;
    Member member;
    double lo, hi;  // numbers and both components of a vector; unused for texts and colours
};

// Ranges the settings declare; sizes without a declared range get a generous sane one, so a
// typo cannot ask for a 50000 px font.
const std::vector<Setting>& settings() {
    // Row order is also the order of registration, of setting_names() and of the names in the
    // warnings. A field left out here is neither registered, range checked nor reported as missing
    // from the scene file. A new field type needs its own alternative in Member and, if it has
    // limits, a branch in _sanitize_settings.
    static const std::vector<Setting> table{
        {"combat_eyebrow_text", &S::combat_eyebrow_text, 0, 0},
        {"combat_title_text", &S::combat_title_text, 0, 0},
        {"combat_status_text", &S::combat_status_text, 0, 0},
        {"treasure_eyebrow_text", &S::treasure_eyebrow_text, 0, 0},
        {"treasure_title_text", &S::treasure_title_text, 0, 0},
        {"treasure_status_text", &S::treasure_status_text, 0, 0},
        {"continue_button_text", &S::continue_button_text, 0, 0},
        {"frame_margin_size", &S::frame_margin_size, 0, 600},
        {"panel_min_size", &S::panel_min_size, 0, 4000},
        {"panel_padding_horizontal", &S::panel_padding_horizontal, 0, 400},
        {"panel_padding_top", &S::panel_padding_top, 0, 400},
        {"panel_padding_bottom", &S::panel_padding_bottom, 0, 400},
        {"layout_separation", &S::layout_separation, 0, 200},
        {"title_stack_separation", &S::title_stack_separation, 0, 200},
        {"rewards_separation", &S::rewards_separation, 0, 200},
        {"reward_card_size", &S::reward_card_size, 40, 1200},
        {"continue_button_min_size", &S::continue_button_min_size, 0, 1200},
        {"eyebrow_font_size", &S::eyebrow_font_size, 1, 200},
        {"title_font_size", &S::title_font_size, 1, 200},
        {"status_font_size", &S::status_font_size, 1, 200},
        {"hint_font_size", &S::hint_font_size, 1, 200},
        {"continue_button_font_size", &S::continue_button_font_size, 1, 200},
        {"eyebrow_tracking_spaces", &S::eyebrow_tracking_spaces, 0, 4},
        {"title_tracking_spaces", &S::title_tracking_spaces, 0, 4},
        {"status_tracking_spaces", &S::status_tracking_spaces, 0, 4},
        {"spark_count", &S::spark_count, 0, 64},
        {"spark_alpha_min", &S::spark_alpha_min, 0, 0.5},
        {"spark_alpha_max", &S::spark_alpha_max, 0, 0.5},
        {"intro_title_delay", &S::intro_title_delay, 0, 1},
        {"intro_card_stagger", &S::intro_card_stagger, 0, 1},
        {"intro_button_delay", &S::intro_button_delay, 0, 1},
        {"continue_button_pulse_strength", &S::continue_button_pulse_strength, 0, 0.08},
        {"continue_button_pulse_speed", &S::continue_button_pulse_speed, 0.1, 6},
        {"map_backdrop_alpha", &S::map_backdrop_alpha, 0, 1},
        {"map_backdrop_scale", &S::map_backdrop_scale, 1, 1.4},
        {"map_backdrop_blur_divisor", &S::map_backdrop_blur_divisor, 2, 16},
        {"map_backdrop_zoom_strength", &S::map_backdrop_zoom_strength, 0, 0.2},
        {"map_backdrop_zoom_speed", &S::map_backdrop_zoom_speed, 0.1, 4},
        {"panel_glow_alpha", &S::panel_glow_alpha, 0, 1},
        {"panel_gradient_alpha", &S::panel_gradient_alpha, 0, 1},
        {"panel_glow_padding", &S::panel_glow_padding, 0, 1000},
        {"panel_glow_pulse_strength", &S::panel_glow_pulse_strength, 0, 0.2},
        {"panel_glow_pulse_speed", &S::panel_glow_pulse_speed, 0.1, 4},
        {"card_top_highlight_alpha", &S::card_top_highlight_alpha, 0, 0.4},
        {"card_top_highlight_height", &S::card_top_highlight_height, 12, 48},
        {"card_glow_strength", &S::card_glow_strength, 0, 3},
        {"card_glow_pulse_speed", &S::card_glow_pulse_speed, 0.1, 6},
        {"card_glow_pulse_amount", &S::card_glow_pulse_amount, 0, 0.4},
        {"card_glow_overlay_alpha", &S::card_glow_overlay_alpha, 0, 1},
        {"card_inner_shadow_alpha", &S::card_inner_shadow_alpha, 0, 1},
        {"card_inner_shadow_size", &S::card_inner_shadow_size, 0, 16},
        {"backdrop_combat_color", &S::backdrop_combat_color, 0, 0},
        {"backdrop_treasure_color", &S::backdrop_treasure_color, 0, 0},
        {"ambient_combat_color", &S::ambient_combat_color, 0, 0},
        {"ambient_treasure_color", &S::ambient_treasure_color, 0, 0},
        {"gold_glow_color", &S::gold_glow_color, 0, 0},
        {"panel_glow_color", &S::panel_glow_color, 0, 0},
        {"panel_gradient_tint", &S::panel_gradient_tint, 0, 0},
    };
    return table;
}

// Both bounds are inclusive: with 0 to 0.5, the value 0.5 passes and 0.51 fails. NaN and the
// infinities fail whatever the bounds are.
bool in(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// Alpha is held to 0..1 like the other channels, and a single bad channel rejects the whole
// colour.
bool color_ok(const Color& c) {
    for (double ch : {c.r, c.g, c.b, c.a})
        if (!in(ch, 0.0, 1.0)) return false;
    return true;
}

}  // namespace

// The list is built from the table on the first call and the same vector is returned afterwards,
// so callers may keep the reference.
const std::vector<std::string>& RewardScreen::setting_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Setting& s : settings()) n.emplace_back(s.name);
        return n;
    }();
    return names;
}

// Adds every row of the table as a field of the class, each with the value a fresh screen has as
// its default.
void RewardScreen::register_class(eng::ClassRegistry& reg) {
    auto b = reg.add_class<S>("RewardScreen", "Control");
    // The defaults are read from a default-constructed screen, as _sanitize_settings does too, so
    // a default is changed in the class alone and both places follow.
    const S defaults;
    for (const Setting& s : settings()) {
        std::visit(
            [&](auto member) {
                // The lambda is compiled once for each alternative of Member, so field() receives
                // a typed pointer to member and the default is read through that same pointer.
                b.field(s.name, member).default_value(eng::detail::to_variant(defaults.*member));
            },
            s.member);
    }
    reg.add_class<RewardCardView>("RewardCardView", "Control");
}

// Checks this screen's settings against the table and puts the default back wherever a value is
// not acceptable. The other fields keep what the scene gave them.
void RewardScreen::_sanitize_settings() {
    const S defaults;
    std::vector<std::string> reset;
    for (const Setting& s : settings()) {
        std::visit(
            [&](auto member) {
                using T = std::decay_t<decltype(this->*member)>;
                // Texts match none of the branches below, so they stay ok and are never reset.
                bool ok = true;
                // Whole numbers are widened to double to share one check. A vector needs both
                // components in range: a reward_card_size of (30, 300) fails on x, since 30 is
                // below 40, and then both components go back to the default.
                if constexpr (std::is_same_v<T, int> || std::is_same_v<T, double>)
                    ok = in(static_cast<double>(this->*member), s.lo, s.hi);
                else if constexpr (std::is_same_v<T, Vector2>)
                    ok = in((this->*member).x, s.lo, s.hi) && in((this->*member).y, s.lo, s.hi);
                else if constexpr (std::is_same_v<T, Color>)
                    ok = color_ok(this->*member);
                // A bad value is replaced by the default, not clamped to the nearest bound: a
                // spark_count of 100 with the range 0..64 becomes the default count, not 64.
                if (!ok) {
                    this->*member = defaults.*member;
                    reset.emplace_back(s.name);
                }
            },
            s.member);
    }
    // A pass that resets nothing leaves _reset_settings as an earlier pass filled it.
    if (reset.empty()) return;
    _reset_settings = reset;
    // The list above is refreshed by each pass that resets something, but the warning is logged
    // only the first time.
    if (_reported_reset) return;
    _reported_reset = true;
    std::string list;
    for (const std::string& n : reset) list += (list.empty() ? "" : ", ") + n;
    eng::log_warning("[RewardScreen] ajustes fuera de rango, se usan los valores por defecto: " + list);
}

// Has the same shape reward_scene() expects of the file: a child named Root that carries the
// RewardScreen script. It sets no exported value, so the screen runs on its defaults.
std::string RewardScreen::builtin_scene_text() {
    return "[node name=\"RewardScreen\" type=\"Control\"]\nanchors_preset = 15\n\n"
           "[node name=\"Root\" type=\"Control\" parent=\".\"]\nscript = \"RewardScreen\"\nanchors_preset = 15\n";
}

namespace {

// Prefers the scene file and falls back to the built-in text when the file has no Root or its Root
// does not come out as a RewardScreen.
std::unique_ptr<eng::Node> reward_scene() {
    std::shared_ptr<const eng::SceneFile> file = eng::SceneFile::get(RewardScreen::SCENE_PATH);
    if (const eng::SceneNodeData* root = file->find_node("Root")) {
        // Missing settings only cause a warning, with the names in table order; the file is still
        // used and those fields keep their defaults.
        std::string missing;
        for (const std::string& n : RewardScreen::setting_names())
            if (!root->properties.has(Variant(n))) missing += (missing.empty() ? "" : ", ") + n;
        if (!missing.empty())
            eng::log_warning("[RewardScreen] " + eng::SceneFile::resolve_path(RewardScreen::SCENE_PATH) +
                             " no define " + missing + "; se usan los valores por defecto.");
        std::unique_ptr<eng::Node> n = file->instantiate();
        // The type is checked on the finished instance, because a node can be called Root and
        // still be of another class. A rejected instance is destroyed at the end of this block.
        if (n && dynamic_cast<RewardScreen*>(n->get_node("Root"))) return n;
    }
    eng::log_error("[RewardScreen] " + eng::SceneFile::resolve_path(RewardScreen::SCENE_PATH) +
                   " no tiene un Root valido; se usa la pantalla por defecto.");
    eng::SceneFile builtin;
    builtin.parse(RewardScreen::builtin_scene_text(), "<RewardScreen>");
    return builtin.instantiate();
}

}  // namespace

// The screen's factory goes through reward_scene() on each call, so the file check and its
// messages repeat for every instance. Cards are constructed directly, with no file involved.
void RewardScreen::register_scene(eng::SceneRegistry& scenes) {
    scenes.add(SCENE_PATH, [] { return reward_scene(); });
    scenes.add(RewardCardView::SCENE_PATH, [] { return std::make_unique<RewardCardView>(); });
}

}  // namespace game
