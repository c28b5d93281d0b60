// RewardScreen: layout refresh, text and box styles, the blurred world backdrop, the sparks, the
// screen's own drawing and its per-frame motion.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/rewards/RewardCardView.hpp"
#include "game/rewards/RewardChoiceGenerator.hpp"
#include "game/rewards/RewardScreen.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"

namespace game {

using eng::Color;
using eng::Vector2;

namespace {

const Color WHITE(1, 1, 1, 1);

Color lighten(const Color& c, double x) {
    return {c.r + (1 - c.r) * x, c.g + (1 - c.g) * x, c.b + (1 - c.b) * x, c.a};
}
// Scales each channel by 1 - x and keeps alpha: 0.2 with x 0.24 becomes 0.152.
Color darken(const Color& c, double x) { return {c.r * (1 - x), c.g * (1 - x), c.b * (1 - x), c.a}; }

Vector2 rounded(Vector2 v) { return {std::round(v.x), std::round(v.y)}; }

void set_margins(eng::Control* c, int l, int t, int r, int b) {
    c->add_theme_constant_override("margin_left", l);
    c->add_theme_constant_override("margin_top", t);
    c->add_theme_constant_override("margin_right", r);
    c->add_theme_constant_override("margin_bottom", b);
}

// Makes a separate LabelSettings object on each call, so restyling one label leaves the others
// alone. Callers pass a size already scaled; the outline width and the 2-pixel shadow offset stay
// the same at every UI scale.
void label_style(eng::Label* l, int size, const Color& color, int outline, const Color& outline_color) {
    auto s = eng::LabelSettings::make(size, color, outline, outline_color);
    s->shadow_color = Color(0, 0, 0, 0.7);
    s->shadow_offset = Vector2(2, 2);
    l->set_label_settings(s);
    l->set_horizontal_alignment(eng::HAlign::Center);
}

}  // namespace

// ---------------------------------------------------------------- stage

std::string RewardScreen::_get_stage_element() const {
    // Falls back in steps: without GameData (or outside a tree) the palette key comes from
    // gold_glow_color; otherwise the world's element theme names it; a world without such a theme
    // is matched by its theme_color. World 1 stands in when there is no run.
    const RunState* rs = _run_state();
    const GameData* gd = get_tree() ? get_tree()->service<GameData>("GameData") : nullptr;
    if (!gd) return RewardChoiceGenerator::_accent_to_stage_palette(gold_glow_color);
    const eng::Dictionary& world = gd->get_world_data(rs ? rs->world : 1);
    if (const ElementTheme* stage = gd->get_element_kind(world.get_string("element_bias"))->world_theme) return stage->key;
    const Color theme = RewardChoiceGenerator::_variant_to_color(world.get(eng::Variant("theme_color")), gold_glow_color);
    return RewardChoiceGenerator::_accent_to_stage_palette(theme);
}

// Any context other than "treasure" counts as combat. The sparks and the halo behind the panel
// both take their colour from here.
Color RewardScreen::_ambient_color() const {
    return _context == "treasure" ? ambient_treasure_color : ambient_combat_color;
}

// ---------------------------------------------------------------- layout

void RewardScreen::_refresh_layout_state() {
    // _panel is null until the screen is ready, and the rest dereferences the nodes without
    // further checks.
    if (!is_inside_tree() || !_panel) return;
    // Must come first: the sizes, colours and counts below are read straight from the settings,
    // and their ranges are checked here.
    _sanitize_settings();
    _scale = DisplayProfile::ui_scale_for(get_size(), DisplayProfile::UI_REFERENCE_SIZE, UI_SCALE_MIN, UI_SCALE_MAX);
    const double s = _scale;
    // Scales a pixel setting and passes along a floor, so margins, gaps and text stay usable on
    // small windows.
    auto si = [s](int v, int minimum) { return DisplayProfile::scale_int(v, s, minimum); };

    const int mx = si(static_cast<int>(frame_margin_size.x), 20), my = si(static_cast<int>(frame_margin_size.y), 20);
    set_margins(_frame, mx, my, mx, my);
    const int pad_h = si(panel_padding_horizontal, 18);
    set_margins(_margin, pad_h, si(panel_padding_top, 18), pad_h, si(panel_padding_bottom, 18));
    _main->add_theme_constant_override("separation", si(layout_separation, 10));
    _title_stack->add_theme_constant_override("separation", si(title_stack_separation, 2));
    _rewards->add_theme_constant_override("separation", si(rewards_separation, 12));
    // Sizes are rounded to whole pixels: at scale 0.7 the default 242 x 290 card becomes 169 x
    // 203.
    const Vector2 card = rounded(reward_card_size * s);
    for (RewardCardView* c : _cards) {
        c->set_custom_minimum_size(card);
        c->set_layout_scale(s);
    }
    const Vector2 button = rounded(continue_button_min_size * s);
    _button->set_custom_minimum_size(button);
    // The wrap holds the button and leaves room for its glow's pulse.
    _continue_wrap->set_custom_minimum_size(Vector2(0, button.y + std::round(12 * s)));

    // Labels and styles go before the panel is measured, because font sizes and box styles feed
    // the minimum size read from _margin below. In the other order the panel would be sized for
    // the previous look.
    _apply_label_settings();
    _apply_panel_and_button_styles();
    // The panel is at least its minimum, and never smaller than what it holds.
    const Vector2 want = rounded(panel_min_size * s);
    const Vector2 content = _margin->get_combined_minimum_size();
    _panel->set_custom_minimum_size(Vector2(std::max(want.x, content.x), std::max(want.y, content.y)));
    // Lays the tree out now instead of later: _refresh_continue_glow centres the button from the
    // size of _continue_wrap, which is stale until this has run.
    _frame->update_layout();
    _refresh_continue_glow();
    _apply_world_backdrop();
    _seed_sparks();
    // Runs the size-dependent placement again later, when the final sizes of the panel, title
    // stack and cards are settled; the pivots are half of those sizes.
    call_deferred([this] { _update_pivots(); });
}

// Tints each text colour toward the light stage colour, by 10 to 35 percent except for the
// eyebrow, which starts from that colour and goes 18 percent toward white. Relies on _scale, so it
// has to follow the scale computation in _refresh_layout_state.
void RewardScreen::_apply_label_settings() {
    const StageColors st = _stage_colors();
    const double s = _scale;
    auto si = [s](int v, int minimum) { return DisplayProfile::scale_int(v, s, minimum); };
    label_style(_eyebrow, si(eyebrow_font_size, 14), st.light.lerp(WHITE, 0.18), 2, Color(0, 0, 0, 0.86));
    label_style(_title, si(title_font_size, 24), gold_glow_color.lerp(st.light, 0.35), 5, Color(0.02, 0.02, 0.02, 0.94));
    label_style(_status, si(status_font_size, 12), Color::from_hex("EFE7D0").lerp(st.light, 0.16), 2,
                Color(0.02, 0.02, 0.02, 0.82));
    label_style(_hint, si(hint_font_size, 12), Color::from_hex("EEE2C7").lerp(st.light, 0.10), 1,
                Color(0.02, 0.02, 0.02, 0.78));
    _button->add_theme_font_size_override("font_size", si(continue_button_font_size, 16));
    _button->add_theme_constant_override("outline_size", 0);
}

// Derives the panel's colours from the stage palette and gold_glow_color, while the button's boxes
// keep fixed gold tones in every stage. It rebuilds the gradient textures on each call, so it
// belongs in a layout refresh and not in the per-frame path.
void RewardScreen::_apply_panel_and_button_styles() {
    const StageColors st = _stage_colors();
    const Color border = gold_glow_color.lerp(st.base, 0.28);
    const Color fill = Color::from_hex("0F1A17").lerp(st.dark, 0.18);
    const Color top = lighten(fill.lerp(st.dark, 0.12), 0.05);
    const Color bottom = darken(fill, 0.24);
    _panel->add_theme_stylebox_override("panel", _styles.make_panel_style(fill, border, 3, 16, border.with_alpha(0.22), 24));

    // Four pixels of width are enough because the colour changes only from top to bottom.
    _panel_gradient->set_texture(eng::Texture::from_image(RewardThemeBuilder::vertical_color_gradient(4, 512, top, bottom)));
    _panel_gradient->set_self_modulate(panel_gradient_tint.lerp(st.light, 0.06).with_alpha(panel_gradient_alpha));
    // The gradient sits inside the border.
    _panel_gradient->set_offsets(3, 3, -3, -3);

    const Color shadow = Color::from_hex("A8731F");
    auto box = [&](const char* fill_hex, const char* border_hex, double alpha, int size) {
        auto b = _styles.make_panel_style(Color::from_hex(fill_hex), Color::from_hex(border_hex), 2, 12,
                                          shadow.with_alpha(alpha), size);
        return b;
    };
    // One box serves both hover and focus, so a button reached by keyboard or gamepad looks the
    // same as one under the pointer.
    auto hover = box("A8843A", "F3D27A", 0.42, 24);
    _button->add_theme_stylebox_override("normal", box("8C6B2F", "D6A84A", 0.34, 18));
    _button->add_theme_stylebox_override("hover", hover);
    _button->add_theme_stylebox_override("pressed", box("6E5323", "D6A84A", 0.26, 16));
    _button->add_theme_stylebox_override("focus", hover);
    // Disabled during the intro and after the claim: the normal box, dimmed by the text colour.
    _button->add_theme_stylebox_override("disabled", box("8C6B2F", "D6A84A", 0.34, 18));
    for (const char* n : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
        _button->add_theme_color_override(n, WHITE);

    _button_glow->set_texture(eng::Texture::from_image(RewardThemeBuilder::radial_gradient(
        384, 192, Vector2(0.5, 0.5), Vector2(1, 1), {{0.0, 0.96}, {0.42, 0.28}, {1.0, 0.0}})));
    // self_modulate carries the hue at full alpha; _animate_continue_button fades the glow through
    // modulate. Keeping the two apart lets a restyle leave the current fade untouched.
    _button_glow->set_self_modulate(border.with_alpha(1.0));

    _panel_glow->set_texture(eng::Texture::from_image(RewardThemeBuilder::radial_gradient(
        512, 512, Vector2(0.5, 0.3), Vector2(1, 1), {{0.0, 0.92}, {0.34, 0.34}, {1.0, 0.0}})));
    // A starting value: _animate_panel_glow writes this property again on each frame, with some of
    // the stage colour mixed in.
    _panel_glow->set_self_modulate(panel_glow_color.with_alpha(panel_glow_alpha));
}

// Sizes the button to its combined minimum and centres the glow on it. With a 260 x 72 button in a
// 966 x 84 wrap, the button lands at (353, 6); the glow is 440 x 156 and lands at (263, -36), so
// it spills past the wrap above and below. Both positions are in the wrap's coordinates.
void RewardScreen::_refresh_continue_glow() {
    const Vector2 bsize = _button->get_combined_minimum_size();
    const Vector2 wrap = _continue_wrap->get_size();
    // The wrap is a plain box: the button is centred in it here.
    _button->set_size(bsize);
    _button->set_position(rounded((wrap - bsize) * 0.5));
    const Vector2 gsize = bsize + Vector2(180, 84);
    _button_glow->set_size(gsize);
    _button_glow->set_position(rounded(_button->get_position() + bsize * 0.5 - gsize * 0.5));
    _button_glow->set_pivot_offset(gsize * 0.5);
    _button->set_pivot_offset(bsize * 0.5);
}

// Puts the pivots at the centres, so scaling grows a node evenly instead of from its top left
// corner. Call it after a layout pass, since it reads actual sizes.
void RewardScreen::_update_pivots() {
    if (!_panel) return;
    _panel->set_pivot_offset(_panel->get_size() * 0.5);
    _title_stack->set_pivot_offset(_title_stack->get_size() * 0.5);
    const Vector2 pad = panel_glow_padding;  // not scaled
    // The glow reaches past the panel by the padding on each side: a 1078 x 620 panel with padding
    // 170 x 120 gets a 1418 x 860 glow starting at (-170, -120).
    _panel_glow->set_position(-pad);
    _panel_glow->set_size(_panel->get_size() + pad * 2.0);
    _panel_glow->set_pivot_offset(_panel_glow->get_size() * 0.5);
    for (RewardCardView* c : _cards) c->set_pivot_offset(c->get_size() * 0.5);
    _biome->set_pivot_offset(get_size() * 0.5);
    _refresh_continue_glow();
}

// ---------------------------------------------------------------- backdrop

std::string RewardScreen::_world_texture_path() const {
    // An empty result tells _build_blurred_texture to paint a picture instead. Treasure shows the
    // world's map, combat the battle picture for the battle number that RewardChoiceGenerator
    // works out.
    const RunState* rs = _run_state();
    const GameData* gd = get_tree() ? get_tree()->service<GameData>("GameData") : nullptr;
    if (!gd) return "";
    const int world = rs ? rs->world : 1;
    if (_context == "treasure") return gd->get_world_data(world).get_string("map_texture");
    RewardChoiceGenerator gen(rs, gd, _context, nullptr, gold_glow_color);
    return gd->get_battle_texture_path(world, gen._get_reward_battle_number());
}

// Blurs by shrinking the picture and enlarging it again, which drops fine detail. With divisor 6 a
// 768 x 512 picture goes down to 128 x 85 and back to 768 x 512. A larger divisor blurs more,
// until the 64-pixel floor for each side takes over.
eng::TextureRef RewardScreen::_build_blurred_texture(const std::string& path) {
    const int d = std::max(2, map_backdrop_blur_divisor);
    _backdrop_generated = path.empty() || !eng::TextureCache::exists(path);
    // The generated picture is cached under its own key: by context and stage it differs.
    const std::string key = (_backdrop_generated ? "generated:" + _context + ":" + _stage_key : path) + "|" +
                            std::to_string(d);
    // Layout refreshes ask for the same picture repeatedly; a hit skips the per-pixel painting and
    // both resizes. The divisor is part of the key, so changing that setting yields a fresh blur.
    if (auto it = _blur_cache.find(key); it != _blur_cache.end()) return it->second;
    eng::Image src;
    if (_backdrop_generated) {
        src = _make_generated_world_picture(768, 512);
    } else {
        eng::TextureRef tex = eng::TextureCache::try_load(path);
        if (!tex || tex->is_placeholder()) {
            _backdrop_generated = true;
            src = _make_generated_world_picture(768, 512);
        } else if (tex->image().empty()) {
            _blur_cache[key] = tex;  // pixels not readable: shown as it is
            return tex;
        } else {
            src = tex->image();
        }
    }
    const int w = src.width(), h = src.height();
    eng::Image small = src.resized(std::max(64, w / d), std::max(64, h / d));
    eng::TextureRef out = eng::Texture::from_image(small.resized(w, h));
    _blur_cache[key] = out;
    return out;
}

// Paints back to front per pixel in 0..1 coordinates, y pointing down: sky, sun, far hills, near
// hills, road. Later layers cover earlier ones, so the order of the steps matters. No random
// numbers are used, so the same size, context and stage give the same picture.
eng::Image RewardScreen::_make_generated_world_picture(int w, int h) const {
    const StageColors st = _stage_colors();
    const bool treasure = _context == "treasure";
    eng::Image img(w, h);
    const Color sky_top = darken(st.dark, 0.35), sky_low = st.base.lerp(st.light, 0.25);
    const Color far_hill = st.dark.lerp(st.base, 0.35), near_hill = darken(st.dark, 0.5);
    const Color ground = treasure ? Color::from_hex("3B2A18") : Color::from_hex("2A3320");
    const Color path_c = treasure ? Color::from_hex("C9A44C") : Color::from_hex("8C6B45");
    for (int y = 0; y < h; ++y) {
        const double fy = static_cast<double>(y) / h;
        for (int x = 0; x < w; ++x) {
            const double fx = static_cast<double>(x) / w;
            // The sky's blend reaches its low colour at fy 0.62, the mean height of the near
            // ridge; halfway there, at 0.31, it is about 0.33.
            Color c = sky_top.lerp(sky_low, std::pow(fy / 0.62, 1.6));
            // A low sun behind the far hills.
            const double sun = std::hypot(fx - 0.62, (fy - 0.52) * 1.4);
            // Blend strength is 0.9 at the sun's centre and reaches 0 at a distance of about 0.28.
            // The factor 1.4 on the vertical distance flattens the disc into a wide oval.
            c = c.lerp(st.light, std::clamp(0.9 - sun * 3.2, 0.0, 0.9));
            const double far = 0.5 + 0.05 * std::sin(fx * 9.0 + 1.3) + 0.03 * std::sin(fx * 23.0);
            const double near = 0.62 + 0.04 * std::sin(fx * 6.0 + 0.4) + 0.02 * std::sin(fx * 17.0 + 2.0);
            // A quarter of the sky shows through, so the sun's glow tints the far hills. Their
            // ridge stays between 0.42 and 0.58 of the height.
            if (fy > far) c = far_hill.lerp(c, 0.25);
            // Replaces what lies behind it entirely, fading from hill to ground colour over a
            // third of the picture's height below the ridge.
            if (fy > near) c = near_hill.lerp(ground, std::clamp((fy - near) * 3.0, 0.0, 1.0));
            // A winding road to the horizon.
            if (fy > near) {
                // t runs from 0 at the ridge to nearly 1 at the bottom edge. The ridge never goes
                // below 0.68, so the divisor stays at 0.32 or more. The road's half width grows
                // from 0.012 to 0.082 of the picture, about 9 to 63 pixels at width 768, which
                // gives the perspective.
                const double t = (fy - near) / (1.0 - near);
                const double centre = 0.55 + 0.18 * std::sin(t * 3.4 + 0.6) * (1 - t * 0.4);
                const double half = 0.012 + 0.07 * t;
                if (std::abs(fx - centre) < half) c = c.lerp(path_c, 0.75);
            }
            img.set_pixel(x, y, Color(c.r, c.g, c.b, 1));
        }
    }
    return img;
}

void RewardScreen::_apply_world_backdrop() {
    if (!_biome) return;
    eng::TextureRef tex = _build_blurred_texture(_world_texture_path());
    _biome->set_texture(tex);
    // A hidden picture also stops its zoom, because _animate_backdrop returns early.
    _biome->set_visible(tex != nullptr);
    _biome->set_pivot_offset(get_size() * 0.5);
    _biome->set_self_modulate(_stage_colors().light.lerp(WHITE, 0.36).with_alpha(map_backdrop_alpha));
    _backdrop->set_color(_context == "treasure" ? backdrop_treasure_color : backdrop_combat_color);
}

// Draws a completely new set from _rng, so sparks jump to new places on each layout refresh. With
// no area or a zero count the list stays empty and _draw_screen draws none.
void RewardScreen::_seed_sparks() {
    _sparks.clear();
    const double w = get_size().x, h = get_size().y;
    if (w <= 0 || h <= 0 || spark_count <= 0) return;
    const StageColors st = _stage_colors();
    const Color colors[4] = {st.base, st.light, _ambient_color(), gold_glow_color};
    // Sorting the two alphas lets the settings be given in either order.
    const double lo = std::min(spark_alpha_min, spark_alpha_max), hi = std::max(spark_alpha_min, spark_alpha_max);
    for (int i = 0; i < spark_count; ++i) {
        Spark s;
        // The inner max keeps the range from reversing on a screen narrower than 48 pixels; there
        // x is fixed at 24.
        s.base = Vector2(_rng.randf_range(24, std::max(24.0, w - 24)), _rng.randf_range(12, h + 72));
        s.radius = _rng.randf_range(1.2, 3.2);
        s.alpha = _rng.randf_range(lo, hi);
        s.speed = _rng.randf_range(0.35, 1.2);
        s.drift = _rng.randf_range(0.7, 1.9);
        s.color = colors[_rng.randi_range(0, 3)];
        _sparks.push_back(s);
    }
}

// ---------------------------------------------------------------- drawing and motion

void RewardScreen::_draw_screen(eng::Canvas& c) const {
    // Motion is computed from _t and the stored base values, with nothing changed while drawing,
    // so a redraw at the same _t gives the same picture.
    const double w = get_size().x, h = get_size().y, t = _t;
    c.draw_rect(eng::Rect2(0, 0, w, 110), Color(0, 0, 0, 0.18));
    c.draw_rect(eng::Rect2(0, h - 140, w, 140), Color(0, 0, 0, 0.24));
    if (_panel) {
        const StageColors st = _stage_colors();
        const Color ambient = _ambient_color().lerp(st.base, 0.45);
        const Color gold = gold_glow_color.lerp(st.light, 0.18);
        // The canvas draws in this screen's own coordinates, so the panel's global position is
        // made relative to them.
        const Vector2 pos = _panel->get_global_position() - get_global_position();
        const Vector2 size = _panel->get_size();
        const Vector2 centre = pos + Vector2(0.5 * size.x, 0.22 * size.y);
        // The sine can take 12 pixels off the radius, which would turn it negative for a panel
        // narrower than 50 pixels; the max stops at 0.
        c.draw_circle(centre, std::max(0.0, 0.24 * size.x + 12 * std::sin(1.2 * t)), ambient.with_alpha(0.08));
        c.draw_circle(centre + Vector2(0, -16), std::max(0.0, 0.12 * size.x + 8 * std::sin(1.5 * t)), gold.with_alpha(0.08));
    }
    const double wrap = h + 120;
    for (const Spark& s : _sparks) {
        const double x = s.base.x + 12 * std::sin(t * s.drift + 0.01 * s.base.y);
        // Sparks rise and wrap within -60 to h + 60, so the jump from top to bottom happens out of
        // sight. With h 720, base y 100 and speed 1, y starts at 40; at t 5 the value -90 wraps to
        // 750 and y is 690.
        const double y = eng::fposmod(s.base.y - 38 * s.speed * t, wrap) - 60;
        c.draw_circle(Vector2(x, y), s.radius, s.color.with_alpha(s.alpha));
        c.draw_circle(Vector2(x, y - 1.3 * s.radius), 0.4 * s.radius, Color(1, 1, 1, 0.85 * s.alpha));
    }
}

void RewardScreen::_animate_backdrop() {
    if (!_biome || !_biome->is_visible()) return;
    // With the defaults the scale swings between about 1.048 and 1.112, so the picture stays
    // enlarged throughout. The centred pivot makes it zoom in place.
    const double k = map_backdrop_scale * (1 + std::sin(_t * map_backdrop_zoom_speed) * map_backdrop_zoom_strength);
    _biome->set_scale(Vector2(k, k));
    _biome->set_position(Vector2(0, 0));
}

void RewardScreen::_animate_panel_glow() {
    const double k = 1 + std::sin(_t * panel_glow_pulse_speed) * panel_glow_pulse_strength;
    _panel_glow->set_scale(Vector2(k, k));
    // Alpha moves between 88 and 100 percent of panel_glow_alpha. Its sine is slower than the
    // default scale pulse, so the two drift apart and the motion looks less mechanical.
    _panel_glow->set_self_modulate(
        panel_glow_color.lerp(_stage_colors().base, 0.35).with_alpha(panel_glow_alpha * (0.94 + 0.06 * std::sin(0.7 * _t))));
}

void RewardScreen::_animate_continue_button() {
    if (!_intro_finished) {
        _button->set_scale(Vector2(1, 1));
        _button_glow->set_scale(Vector2(1, 1));
        // While the flag is set, a tween owns the glow's alpha and must not be overwritten here.
        // Otherwise the glow is kept invisible until the intro ends.
        if (!_glow_tween_running) {
            Color m = _button_glow->get_modulate();
            m.a = 0;
            _button_glow->set_modulate(m);
        }
        return;
    }
    // p runs from 0 to 1 and drives the whole pulse in step: at p 1 the button is at scale 1.018
    // with the default strength and full alpha, and the glow at scale 1.05 and alpha 0.3.
    const double p = 0.5 + 0.5 * std::sin(continue_button_pulse_speed * _t);
    const double k = 1 + p * continue_button_pulse_strength;
    _button->set_scale(Vector2(k, k));
    _button->set_modulate(Color(1, 1, 1, 0.95 + 0.05 * p));
    _button_glow->set_scale(Vector2(1 + 0.05 * p, 1 + 0.05 * p));
    _button_glow->set_modulate(Color(1, 1, 1, 0.18 + 0.12 * p));
}

void RewardScreen::_process(double delta) {
    // The clock advances first so that the three animations and the queued drawing share one time.
    _t += delta;
    queue_redraw();
    _animate_backdrop();
    _animate_panel_glow();
    _animate_continue_button();
}

}  // namespace game
