/*
 * Draws the menu's live layer anew from the clock that _process advances. _draw puts down props
 * and soft lights, looks up the two sibling buttons, then adds glow and sweep over both, flames
 * along both captions and the motes last. The button helpers measure the button at its current
 * scale, so the effects grow and shrink with it. word_flame_height is static, so a flame's height
 * can be had for a chosen clock without a layer.
 */
#include "game/vfx/MainMenuFx.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.hpp"
#include "engine/render/FxTextures.hpp"
#include "engine/ui/Button.hpp"
#include "game/vfx/PosterProps.hpp"

namespace game {

using eng::Color;
using eng::Rect2;
using eng::Vector2;
using P = PosterProps;

namespace {

// The button as shown: its size times its scale, centred on its unscaled rectangle.
Rect2 shown_rect(const eng::Button* b) {
    // A 200 x 60 button at (100, 100) scaled by 1.1 has its centre at (200, 130) and shows as 220
    // x 66 from (90, 97).
    Rect2 r = b->get_rect();
    Vector2 s = r.size * b->get_scale();
    return Rect2(r.center() - s * 0.5, s);
}

Rect2 shrink(const Rect2& r, double dx, double dy) {
    // The inset is taken from both sides: the rectangle must be wider than 2 * dx and taller than
    // 2 * dy to keep a positive size.
    return Rect2(r.position.x + dx, r.position.y + dy, r.size.x - 2 * dx, r.size.y - 2 * dy);
}

}  // namespace

MainMenuFx::MainMenuFx(std::string name) : eng::Control(std::move(name)) { mouse_filter = eng::MouseFilter::Ignore; }

void MainMenuFx::_enter_tree() { mouse_filter = eng::MouseFilter::Ignore; }

void MainMenuFx::_process(double delta) { t_ += delta; }

double MainMenuFx::word_flame_height(double t, double phase, int i, bool hovered) {
    // i / 21 spreads the 22 flames over 0..1, which is about one full sine wave (6.2 rad) across
    // the caption. Hovering adds 22 * 0.12 = 2.64 pixels.
    double f = i / 21.0;
    double v = std::sin(4.8 * t + phase + 6.2 * f);
    return 7 + P::unit(v) * 16 + 22 * (hovered ? 0.12 : 0.0);
}

void MainMenuFx::_draw(eng::Canvas& c) {
    Vector2 size = get_size();
    P::draw_scene_props(c, t_, size, P::menu_layout());
    _draw_menu_lights(c);
    // Looked up at each draw, so no stored pointer can outlive a button; the helpers skip a null
    // one.
    auto* play = get_node_as<eng::Button>("../PlayButton");
    auto* options = get_node_as<eng::Button>("../OptionsButton");
    _draw_button_fx(c, play, Color(1.0, 0.78, 0.28), 0.0);
    _draw_button_fx(c, options, Color(0.95, 0.76, 0.24), 0.9);
    _draw_word_flame(c, play, Color(1.0, 0.28, 0.14), Color(1.0, 0.78, 0.22), 0.0, 0.56);
    _draw_word_flame(c, options, Color(0.24, 0.56, 1.0), Color(0.6, 0.88, 1.0), 1.2, 0.44);
    _draw_ambient_motes(c);
}

void MainMenuFx::_draw_menu_lights(eng::Canvas& c) const {
    Vector2 size = get_size();
    Vector2 top = Vector2(0.5, 0.16) * size, left = Vector2(0.18, 0.52) * size, right = Vector2(0.82, 0.52) * size;
    double pa = 0.08 + 0.03 * std::sin(1.1 * t_);
    double pb = 0.07 + 0.025 * std::sin(1.5 * t_ + 1.1);
    // Soft lights rather than flat discs: over the generated poster a flat disc reads as a grey
    // patch. The centre is twice as strong, so the light carries about the same amount.
    const eng::TextureRef light = eng::FxTextures::radial_gradient(256, 2.0);
    auto glow = [&](const Vector2& at, double r, const Color& col) {
        if (light) c.draw_texture_rect(*light, eng::Rect2(at.x - r, at.y - r, 2 * r, 2 * r), col);
    };
    glow(top, 150, Color(1.0, 0.84, 0.28, std::min(1.0, 2.0 * pa)));
    glow(left, 110, Color(0.42, 0.78, 1.0, std::min(1.0, 2.0 * pb)));
    glow(right, 110, Color(0.54, 1.0, 0.46, std::min(1.0, 2.0 * pb)));
    c.draw_arc(top, 170, 0.05 * eng::PI, 0.95 * eng::PI, 40, Color(1.0, 0.92, 0.62, 0.15), 2.2);
}

void MainMenuFx::_draw_button_fx(eng::Canvas& c, const eng::Button* b, const Color& glow, double phase) const {
    if (!b) return;
    Rect2 R = shown_rect(b);
    Vector2 C = b->get_rect().center();
    double hb = b->is_hovered() ? 0.18 : 0.0;
    // p runs from 0.1 to 1, so alpha goes from 0.174 to 0.30, and from 0.354 to 0.48 while
    // hovered.
    double p = 0.55 + 0.45 * std::sin(4 * t_ + phase);
    double alpha = 0.16 + 0.14 * p + hb;
    // The insets add up: G lies 24 pixels inside R on each side, so a 300 x 100 button leaves 252
    // x 52.
    Rect2 O = shrink(R, 6, 10);
    Rect2 I = shrink(O, 12, 10);
    Rect2 G = shrink(I, 6, 4);
    c.draw_rect(G, P::rgba(glow, 0.06 * alpha));
    c.draw_rect(Rect2(O.position.x + 18, C.y - 3, O.size.x - 36, 6), P::rgba(glow, 0.22 * alpha));
    c.draw_rect(Rect2(G.position.x + 16, G.position.y + 8, G.size.x - 32, 5), Color(1.0, 0.98, 0.86, 0.08 + 0.08 * hb));

    // The floor of 20 keeps the wrap length positive for a narrow button. With O 288 wide the
    // sweep covers 248 pixels at 150 per second, about 1.65 s a pass.
    double span = std::max(20.0, O.size.x - 40);
    Vector2 S(O.position.x + 20 + P::fmod_pos(150 * t_ + 40 * phase, span), C.y);
    c.draw_line(S + Vector2(-22, -12), S + Vector2(22, 12), Color(1.0, 0.98, 0.82, 0.22 + 0.5 * hb), 4);
    c.draw_line(S + Vector2(-14, -8), S + Vector2(14, 8), Color(1.0, 0.98, 0.82, 0.44 + hb), 2);
    c.draw_line(S + Vector2(-6, 0), S + Vector2(6, 0), Color(1.0, 0.96, 0.72, 0.55 + hb), 2);

    for (int i = 0; i < 5; ++i) {
        double a = t_ * (2 + 0.35 * i) + phase + 1.8 * i;
        // The widest spark swings 0.48 of O's width from the centre, so its centre stays within O
        // sideways. The factor 1.7 on the height gives a weaving path instead of a plain ellipse.
        Vector2 pos = C + Vector2(std::cos(a) * O.size.x * (0.28 + 0.05 * i), std::sin(1.7 * a) * (10 + 2.5 * i));
        c.draw_circle(pos, 1.8 + 0.35 * i, P::rgba(glow, 0.24 + 0.5 * hb));
        if (i % 2 == 0) {
            Color cross(1.0, 0.97, 0.8, 0.45 + 0.3 * hb);
            c.draw_line(pos - Vector2(2, 0), pos + Vector2(2, 0), cross, 1.2);
            c.draw_line(pos - Vector2(0, 2), pos + Vector2(0, 2), cross, 1.2);
        }
    }
}

void MainMenuFx::_draw_word_flame(eng::Canvas& c, const eng::Button* b, const Color& base, const Color& tip,
                                  double phase, double width_share) const {
    if (!b || !b->is_visible()) return;
    Rect2 R = shown_rect(b);
    Vector2 C = b->get_rect().center();
    double W = width_share * R.size.x;
    double x0 = C.x - W / 2;
    bool hovered = b->is_hovered();
    double hb = hovered ? 0.12 : 0.0;
    double y0 = C.y + 0.06 * R.size.y;
    for (int i = 0; i < 22; ++i) {
        double f = i / 21.0;
        double x = P::lerp(x0, x0 + W, f);
        // Must stay the same wave as in word_flame_height, so that the tip disc swells in step
        // with its flame's height.
        double v = std::sin(4.8 * t_ + phase + 6.2 * f);
        double H = word_flame_height(t_, phase, i, hovered);
        c.draw_line(Vector2(x, y0 + 6), Vector2(x, y0 - H), P::rgba(base, 0.24 + 0.2 * hb), 2);
        c.draw_circle(Vector2(x, y0 - H), 2 + P::unit(v) * 2.4, P::rgba(tip, 0.2 + 0.22 * hb));
        if (i % 3 == 0) c.draw_circle(Vector2(x, y0 - 0.65 * H), 1.3, Color(1, 1, 1, 0.09 + 0.08 * hb));
    }
}

void MainMenuFx::_draw_ambient_motes(eng::Canvas& c) const {
    Vector2 size = get_size();
    double w = size.x, h = size.y;
    if (!(w > 0) || !(h > 0)) return;
    static const Color COLORS[3] = {Color(0.42, 0.82, 1.0, 0.12), Color(0.6, 1.0, 0.54, 0.11),
                                    Color(1.0, 0.87, 0.48, 0.12)};
    int n = mote_count(size);
    for (int i = 0; i < n; ++i) {
        double s = 0.77 * i;
        // Motes wrap over the full width at 10 to 18 pixels a second, while the height keeps to a
        // fixed lane, between 16 and 88 percent of the layer, plus a slow bob.
        double x = P::fmod_pos(183 * s + t_ * (10 + P::fmod_pos(4 * s, 8)), w);
        double y = h * (0.16 + P::fmod_pos(0.137 * s, 0.72)) + std::sin(1.4 * t_ + 3.2 * s) * (8 + P::fmod_pos(5 * s, 9));
        c.draw_circle(Vector2(x, y), 1.3 + P::fmod_pos(2.9 * s, 1.7), COLORS[i % 3]);
    }
}

}  // namespace game
