// HUD: the two pictures (top bar and grimoire) with painted placeholders when the packaged art
// is missing, and the decorative effects drawn each frame from the effect clock: card and
// control glows, shines and motes, the top-bar and grimoire sheens, the grimoire rims and the
// sparks. Every effect is computed from its index and the clock; nothing is kept per particle.
#include <cmath>
#include <cstring>

#include "engine/render/Canvas.hpp"
#include "engine/render/Image.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/services/GameData.hpp"
#include "game/ui/ControlLook.hpp"
#include "game/ui/HUD.hpp"

namespace game {

using eng::Canvas;
using eng::Color;
using eng::PI;
using eng::Rect2;
using eng::Vector2;
using eng::fposmod;

namespace {

// The given alpha replaces whatever alpha the parsed colour has, so opacity comes from the second
// argument alone: hexc("FFFFFF", 0.05) is white at 5 percent.
Color hexc(const char* h, double a = 1.0) {
    Color c = Color::from_hex(h);
    c.a = a;
    return c;
}

// Builds a fresh style box on each call, so no state carries over from one box to the next.
// Callers ask for a plain glow or gloss by passing a transparent border colour with width 0.
void box(Canvas& c, const Rect2& r, const Color& bg, const Color& border, double border_w, double radius,
         double shadow = 0, const Color& shadow_color = Color(0, 0, 0, 0.5)) {
    eng::StyleBoxFlat s(bg);
    s.set_border_width_all(border_w);
    s.set_border_color(border);
    s.set_corner_radius_all(radius);
    s.set_shadow_size(shadow);
    s.set_shadow_color(shadow_color);
    s.draw(c, r);
}

// draw_text centres the line across the width of r, and the y offset centres it by line height.
// The offset turns negative when the line is taller than r, so the text then spills equally above
// and below. Sizes below 6 are raised to 6, which keeps captions from vanishing when the HUD is
// drawn small.
void text_in(Canvas& c, const Rect2& r, const std::string& text, int size, const Color& color, int outline = 2,
             const Color& outline_color = Color(0.04, 0.03, 0.06, 0.95)) {
    eng::TextStyle st;
    st.size = std::max(6, size);
    st.color = color;
    st.outline_size = outline;
    st.outline_color = outline_color;
    st.bold = true;
    const double h = Canvas::line_height(st);
    c.draw_text(Vector2(r.position.x, r.position.y + (r.size.y - h) / 2), text, st, eng::HAlign::Center, r.size.x);
}

// A rectangle turned by `degrees` about its centre, scaled about the same point.
void turned_rect(Canvas& c, const Rect2& r, double degrees, const Color& col, Vector2 scale = {1, 1}) {
    // The scale is applied to each corner before the rotation, so it stretches along the
    // rectangle's own sides and not along the screen axes.
    const Vector2 centre = r.position + r.size * 0.5;
    const double a = degrees * PI / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);
    std::vector<Vector2> pts;
    // The corners run round the outline in order. Swapping two of them would make the polygon
    // cross itself.
    for (Vector2 corner : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)}) {
        const Vector2 p(corner.x * r.size.x * 0.5 * scale.x, corner.y * r.size.y * 0.5 * scale.y);
        pts.push_back(centre + Vector2(p.x * ca - p.y * sa, p.x * sa + p.y * ca));
    }
    c.draw_colored_polygon(pts, col);
}

// `at` is the centre of the square, not its corner, so a changing scale makes a mote pulse in
// place.
void square(Canvas& c, const Vector2& at, double side, double scale, const Color& col) {
    const double s = side * scale;
    c.draw_rect(Rect2(at.x - s / 2, at.y - s / 2, s, s), col);
}

// Layout rectangle `child` of a picture laid out as `frame` in the layout, mapped into `size`.
Rect2 local_of(const Rect2& frame, const Rect2& child, const Vector2& size) {
    // An empty frame yields an empty rectangle instead of a division by zero. The negated test
    // also catches NaN sizes. Callers that loop over cards or slots skip a result without area.
    if (!(frame.size.x > 0 && frame.size.y > 0)) return {};
    // Each axis has its own scale. With frame (100, 20, 200, 50), child (150, 30, 40, 20) and size
    // 400 x 100, the result is (100, 20, 80, 40).
    return Rect2((child.position.x - frame.position.x) / frame.size.x * size.x,
                 (child.position.y - frame.position.y) / frame.size.y * size.y, child.size.x / frame.size.x * size.x,
                 child.size.y / frame.size.y * size.y);
}

// Two overlapping circles form the lobes and a downward triangle the point. The triangle's top
// edge reaches 1.02 r to each side, just inside the lobes' 1.05 r, so the outline has no visible
// step.
void heart(Canvas& c, const Vector2& centre, double r, const Color& col) {
    c.draw_circle(centre + Vector2(-r * 0.5, -r * 0.25), r * 0.55, col);
    c.draw_circle(centre + Vector2(r * 0.5, -r * 0.25), r * 0.55, col);
    c.draw_colored_polygon({centre + Vector2(-r * 1.02, -r * 0.05), centre + Vector2(r * 1.02, -r * 0.05),
                            centre + Vector2(0, r * 0.95)},
                           col);
}

void coin(Canvas& c, const Vector2& centre, double r) {
    c.draw_circle(centre, r, hexc("B8862B"));
    c.draw_circle(centre, r * 0.78, hexc("F2C14E"));
    c.draw_ring(centre, r * 0.45, r * 0.56, hexc("C8962F"), 24);
}

// The pole spans -0.75 r to -0.59 r and the cloth starts at -0.6 r, so they overlap slightly and
// no gap shows between them.
void banner(Canvas& c, const Vector2& centre, double r, const Color& col) {
    c.draw_rect(Rect2(centre.x - r * 0.75, centre.y - r, r * 0.16, r * 2), hexc("D9D2C0"));
    c.draw_colored_polygon({centre + Vector2(-r * 0.6, -r), centre + Vector2(r * 0.85, -r * 0.55),
                            centre + Vector2(-r * 0.6, -r * 0.05)},
                           col);
}

void paint_top_bar(Canvas& c, const Vector2& size, const BattleHudLayout& l) {
    const Rect2 t = l.top_bar_art_rect;
    // k turns layout units into pixels, taken from the height alone: a bar 60 units high drawn 90
    // pixels high gives 1.5. Borders, radii, icons and text use k and keep their proportions,
    // while rectangles mapped by local_of follow width and height separately. The floor of 1
    // avoids dividing by a zero layout height.
    const double k = size.y / std::max(1.0, t.size.y);
    const Rect2 all(Vector2(), size);
    box(c, all, hexc("221A2C"), hexc("C9A45C"), std::max(1.0, 2 * k), 20 * k, 10 * k, Color(0, 0, 0, 0.55));
    // A faint white box over the upper 45 percent of the bar gives a glossy edge. It must follow
    // the background box, which would otherwise cover it.
    box(c, Rect2(4 * k, 4 * k, size.x - 8 * k, size.y * 0.45), hexc("FFFFFF", 0.05), Color(0, 0, 0, 0), 0, 16 * k);
    auto at = [&](const Rect2& r) { return local_of(t, r, size); };

    const Rect2 start = at(l.start_rect), pause = at(l.pause_rect);
    box(c, start, hexc("1F6A35"), hexc("56F26B", 0.9), 2 * k, 12 * k);
    c.draw_colored_polygon({start.position + Vector2(10 * k, start.size.y * 0.28),
                            start.position + Vector2(10 * k, start.size.y * 0.72),
                            start.position + Vector2(19 * k, start.size.y * 0.5)},
                           hexc("E9FFE8"));
    text_in(c, Rect2(start.position.x + 14 * k, start.position.y, start.size.x - 14 * k, start.size.y), "INICIAR",
            int(std::lround(11 * k)), hexc("F2FFEE"));
    box(c, pause, hexc("1C4E68"), hexc("46D0FF", 0.9), 2 * k, 12 * k);
    for (double dx : {10.0, 15.0})
        c.draw_rect(Rect2(pause.position.x + dx * k, pause.position.y + pause.size.y * 0.28, 3 * k, pause.size.y * 0.44),
                    hexc("E6F8FF"));
    text_in(c, Rect2(pause.position.x + 14 * k, pause.position.y, pause.size.x - 14 * k, pause.size.y), "PAUSA",
            int(std::lround(11 * k)), hexc("EEF9FF"));

    struct Counter {
        Rect2 r;
        int icon;
    };
    // Only the pill and its icon go into the picture, never the counter's value. The picture is
    // cached by art_key, which does not include gold, lives or wave.
    for (const Counter& ct : {Counter{at(l.lives_rect), 0}, Counter{at(l.gold_rect), 1}, Counter{at(l.wave_rect), 2}}) {
        const double h = std::min(size.y - 14 * k, 30 * k);
        const double cy = ct.r.position.y + ct.r.size.y / 2;
        // The pill starts 30 units left of the counter's rectangle and ends 6 units right of it
        // (36 - 30). The icon, centred 15 units in with a radius of at most 8, therefore stays
        // clear of the rectangle where the number goes.
        const Rect2 pill(ct.r.position.x - 30 * k, cy - h / 2, ct.r.size.x + 36 * k, h);
        box(c, pill, hexc("130E1A"), hexc("7A6233"), std::max(1.0, 1.5 * k), h / 2);
        const Vector2 icon(pill.position.x + 15 * k, cy);
        if (ct.icon == 0) heart(c, icon, 7 * k, hexc("E5484D"));
        if (ct.icon == 1) coin(c, icon, 8 * k);
        if (ct.icon == 2) banner(c, icon, 8 * k, hexc("8FC8FF"));
    }

    // The slots' captions are drawn above the glows (draw_slot_captions), not into the picture.
    for (const Rect2& slot : {at(l.speed_1x_rect), at(l.speed_2x_rect), at(l.speed_3x_rect)}) {
        // draw_slot_captions shrinks its slots by the same 1.5 units. Change both together, or the
        // captions no longer sit centred on the drawn frames.
        const Rect2 r = slot.grow(-1.5 * k);
        box(c, r, hexc("3A2A12"), hexc("F0B84A", 0.85), std::max(1.0, 1.5 * k), 9 * k);
    }

    const Rect2 restart = at(l.restart_rect), back = at(l.back_rect);
    for (int which = 0; which < 2; ++which) {
        const Rect2 r = which ? back : restart;
        const Vector2 centre = r.position + r.size * 0.5;
        // The shorter side sets the radius, so the button stays a circle even when the bar is
        // stretched unevenly.
        const double rad = std::min(r.size.x, r.size.y) * 0.5;
        c.draw_circle(centre, rad, which ? hexc("5A2414") : hexc("163E57"));
        c.draw_ring(centre, rad - 2 * k, rad, which ? hexc("FF7A4D") : hexc("55C9FF"), 40);
        const Color ink = hexc("F4F1EA");
        if (!which) {
            // The arc runs from -63 to 234 degrees and leaves a 63 degree gap, which reads as a
            // restart loop. The arrowhead below sits at the arc's starting angle, so the two uses
            // of -PI * 0.35 must stay equal.
            c.draw_arc(centre, rad * 0.5, -PI * 0.35, PI * 1.3, 24, ink, 2.5 * k);
            const Vector2 tip = centre + Vector2(std::cos(-PI * 0.35), std::sin(-PI * 0.35)) * rad * 0.5;
            c.draw_colored_polygon({tip + Vector2(-5 * k, -4 * k), tip + Vector2(5 * k, -1 * k), tip + Vector2(-1 * k, 6 * k)},
                                   ink);
        } else {
            c.draw_line(centre + Vector2(-rad * 0.45, 0), centre + Vector2(rad * 0.45, 0), ink, 3 * k);
            c.draw_colored_polygon({centre + Vector2(-rad * 0.6, 0), centre + Vector2(-rad * 0.15, -rad * 0.38),
                                    centre + Vector2(-rad * 0.15, rad * 0.38)},
                                   ink);
        }
    }
}

void glyph(Canvas& c, MageKind::CardGlyph sign, const Vector2& p, double r, const Color& accent) {
    using G = MageKind::CardGlyph;
    const Color ink = Color(1, 0.97, 0.9, 0.95);
    c.draw_circle(p, r, accent.with_alpha(0.9));
    // The disc and rim are common to all signs and are drawn first, so the sign chosen below lies
    // on top of them.
    c.draw_ring(p, r * 0.86, r, Color(1, 1, 1, 0.35), 32);
    if (sign == G::DARK_ORB) {
        c.draw_circle(p, r * 0.45, hexc("1A0F2E"));
        c.draw_ring(p, r * 0.45, r * 0.58, hexc("D9C2FF"), 24);
    } else if (sign == G::FLAME) {
        c.draw_colored_polygon({p + Vector2(0, -r * 0.62), p + Vector2(r * 0.42, r * 0.2), p + Vector2(0, r * 0.55),
                                p + Vector2(-r * 0.42, r * 0.2)},
                               hexc("FFE08A"));
    } else if (sign == G::SNOWFLAKE) {
        for (int i = 0; i < 3; ++i) {
            // Three full diameters at 0, 60 and 120 degrees make the six arms.
            const double a = PI / 3 * i;
            const Vector2 d(std::cos(a) * r * 0.6, std::sin(a) * r * 0.6);
            c.draw_line(p - d, p + d, ink, std::max(1.5, r * 0.14));
        }
    } else if (sign == G::LIGHT_GEM) {
        c.draw_colored_polygon({p + Vector2(0, -r * 0.62), p + Vector2(r * 0.45, 0), p + Vector2(0, r * 0.62),
                                p + Vector2(-r * 0.45, 0)},
                               hexc("FFF6C8"));
    } else if (sign == G::ARROW) {
        c.draw_line(p + Vector2(-r * 0.5, r * 0.5), p + Vector2(r * 0.35, -r * 0.35), ink, std::max(1.5, r * 0.13));
        c.draw_colored_polygon({p + Vector2(r * 0.55, -r * 0.55), p + Vector2(r * 0.12, -r * 0.4),
                                p + Vector2(r * 0.4, -r * 0.12)},
                               ink);
    } else {
        // Any sign not named above ends here and is drawn as an upright shaft with a pointed tip,
        // so a new CardGlyph value still shows something.
        c.draw_line(p + Vector2(0, r * 0.62), p + Vector2(0, -r * 0.2), ink, std::max(1.5, r * 0.13));
        c.draw_colored_polygon({p + Vector2(0, -r * 0.66), p + Vector2(r * 0.22, -r * 0.2), p + Vector2(-r * 0.22, -r * 0.2)},
                               ink);
    }
}

}  // namespace

namespace {

// What the painted frames read: their size, every layout rectangle and the cards' prices.
uint64_t art_key(const eng::Vector2& size, const BattleHudLayout* layout, GameData* gd, bool cards) {
    uint64_t h = 1469598103934665603ull;
    // Each number enters by its exact bit pattern, so even a fractional change of size counts as a
    // change. memcpy reads those bits without breaking the aliasing rules. The result depends on
    // order, so the values must be mixed in the same sequence on every call.
    auto mix = [&h](double v) {
        uint64_t bits = 0;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, sizeof v);
        h = (h ^ bits) * 1099511628211ull;
    };
    mix(size.x), mix(size.y);
    // Without a layout the draw callbacks paint nothing. The rectangles join the key once a layout
    // is loaded, which changes it and brings on the first real painting.
    if (!layout) return h | 1;
    for (const std::string& id : BattleHudLayout::TARGET_IDS()) {
        const Rect2 r = layout->get_rect(id);
        mix(r.position.x), mix(r.position.y), mix(r.size.x), mix(r.size.y);
    }
    // Prices are painted into the grimoire picture, so a changed cost has to change the key. The
    // top bar shows no prices and passes null and false. Any further value that a painted frame
    // comes to depend on belongs in this key too.
    if (cards && gd)
        for (const std::string& id : HUD::GRIMOIRE_BASE_CARD_IDS()) mix(double(gd->get_tower_def(id).cost));
    // Setting the lowest bit guarantees that the key is never 0.
    return h | 1;
}

}  // namespace

void HUD::build_art() {
    // Makes a second call harmless: the nodes are created once and keep their callbacks. Both
    // _ui_layer and _fx_layer must exist before the first call.
    if (_top_bar_art) return;
    _grimoire_art = _ui_layer->add_child(std::make_unique<eng::TextureRect>("GrimoireArt"));
    _top_bar_art = _ui_layer->add_child(std::make_unique<eng::TextureRect>("TopBarArt"));
    // New children go to the end of the list, in front of the others. Moving the pictures to the
    // first two places puts them behind the labels and buttons of the same layer.
    _ui_layer->move_child(_grimoire_art, 0);
    _ui_layer->move_child(_top_bar_art, 1);
    for (eng::TextureRect* art : {_grimoire_art, _top_bar_art}) {
        // Together these two modes let the layout alone decide the picture's size: the texture is
        // stretched to the control and its own dimensions impose no minimum.
        art->set_stretch_mode(eng::StretchMode::Scale);
        art->set_expand_mode(eng::ExpandMode::IgnoreSize);
        // The pictures are part of the HUD: a press on them does not reach the battlefield.
        art->set_mouse_filter(eng::MouseFilter::Stop);
    }
    if (eng::TextureCache::exists(TOP_BAR_ART_PATH)) _top_bar_art->set_texture(eng::TextureCache::load(TOP_BAR_ART_PATH));
    if (eng::TextureCache::exists(GRIMOIRE_ART_PATH))
        _grimoire_art->set_texture(eng::TextureCache::load(GRIMOIRE_ART_PATH));
    // The painted frames are drawn again only when their size or layout changes.
    if (!_top_bar_art->get_texture()) {
        _top_bar_art->draw_callback = [this](Canvas& c) {
            // The layout is checked at each painting and not once here, because the callback may
            // run before a layout has been loaded.
            if (battle_hud_layout) paint_top_bar(c, _top_bar_art->get_size(), *battle_hud_layout);
        };
        _top_bar_art->draw_key_callback = [this] {
            return art_key(_top_bar_art->get_size(), battle_hud_layout.get(), nullptr, false);
        };
    }
    if (!_grimoire_art->get_texture()) {
        _grimoire_art->draw_callback = [this](Canvas& c) {
            if (!battle_hud_layout) return;
            const Vector2 size = _grimoire_art->get_size();
            const Rect2 g = battle_hud_layout->grimoire_art_rect;
            const double k = size.y / std::max(1.0, g.size.y);
            box(c, Rect2(Vector2(), size), hexc("2A1C33"), hexc("C9A45C"), std::max(1.0, 2 * k), 22 * k, 12 * k,
                Color(0, 0, 0, 0.55));
            box(c, Rect2(5 * k, 5 * k, size.x - 10 * k, size.y * 0.4), hexc("FFFFFF", 0.04), Color(0, 0, 0, 0), 0,
                18 * k);
            GameData* gd = game_data();
            for (const std::string& id : GRIMOIRE_BASE_CARD_IDS()) {
                const Rect2 r = local_of(g, battle_hud_layout->get_rect("card_" + id), size);
                // A card without a rectangle in the layout is left out; the other cards keep their
                // places.
                if (!(r.size.x > 0 && r.size.y > 0)) continue;
                const Color accent = card_accent(id);
                box(c, r, hexc("170F1F"), accent.with_alpha(0.85), std::max(1.0, 2 * k), 14 * k);
                // Without game data the sign comes from a freshly built MageKind, and the cost
                // below falls back to 0, so the grimoire can still be painted.
                glyph(c, gd ? gd->get_mage_kind(id)->card_glyph : MageKind::build(id).card_glyph, r.position + Vector2(r.size.x / 2, r.size.y * 0.4), r.size.y * 0.24, accent);
                const int cost = gd ? gd->get_tower_def(id).cost : 0;
                // On a card 100 pixels high the price strip runs from 70 to 96. The sign, centred
                // at 40 with radius 24, ends at 64 and leaves 6 pixels between them.
                const Rect2 price(r.position.x, r.position.y + r.size.y * 0.7, r.size.x, r.size.y * 0.26);
                coin(c, Vector2(price.position.x + r.size.x * 0.3, price.position.y + price.size.y / 2), 4.5 * k);
                text_in(c, Rect2(price.position.x + r.size.x * 0.36, price.position.y, r.size.x * 0.5, price.size.y),
                        std::to_string(cost), int(std::lround(11 * k)), hexc("FFE9A8"));
            }
        };
        _grimoire_art->draw_key_callback = [this] {
            return art_key(_grimoire_art->get_size(), battle_hud_layout.get(), game_data(), true);
        };
    }
    for (const char* name : {"ControlsBg", "TopBarBg", "ObjectiveBg", "MessageBg", "ShopBg"}) {
        auto* p = _fx_layer->add_child(std::make_unique<eng::Panel>(name));
        p->set_mouse_filter(eng::MouseFilter::Ignore);
        p->hide();
    }
    _effects = _fx_layer->add_child(std::make_unique<eng::Control>("HudEffects"));
    fill_parent_ignoring_pointer(_effects);
    // Additive blending only brightens what lies below, so overlapping glows add up and dark
    // colours have almost no effect here.
    _effects->set_blend_mode(eng::BlendMode::Add);
    _effects->draw_callback = [this](Canvas& c) { draw_effects(c); };
    // Above the additive glows, shines and motes, so the lit slot's caption stays crisp.
    _slot_captions = _fx_layer->add_child(std::make_unique<eng::Control>("SpeedSlotCaptions"));
    fill_parent_ignoring_pointer(_slot_captions);
    _slot_captions->draw_callback = [this](Canvas& c) { draw_slot_captions(c); };
}

void HUD::draw_slot_captions(Canvas& c) {
    // Packaged art carries its own captions; only the painted placeholder needs these.
    if (!battle_hud_layout || !_top_bar_art || _top_bar_art->get_texture() || !_top_bar_art->is_visible()) return;
    // The picture lives in the UI layer, but its rectangle is used unchanged in the effects layer.
    // This holds only while both layers share the same origin and scale.
    const Rect2 bar = _top_bar_art->get_rect();
    const Rect2 t = battle_hud_layout->top_bar_art_rect;
    if (!(bar.size.x > 0 && bar.size.y > 0)) return;
    const double k = bar.size.y / std::max(1.0, t.size.y);
    static const char* captions[3] = {"1x", "2x", "3x"};
    static const char* ids[3] = {"speed_1x", "speed_2x", "speed_3x"};
    for (int i = 0; i < 3; ++i) {
        const Rect2 slot = local_of(t, battle_hud_layout->get_rect(ids[i]), bar.size);
        if (!(slot.size.x > 0 && slot.size.y > 0)) continue;
        const Rect2 r(bar.position + slot.position, slot.size);
        // While the speed matches no slot, _lit_speed_slot is -1 and all three captions take the
        // unlit look.
        const bool lit = i == _lit_speed_slot;
        // The lit caption is whiter and ringed more darkly, so it reads over its own glow.
        text_in(c, r.grow(-1.5 * k), captions[i], int(std::lround(12 * k)), lit ? hexc("FFFBEF") : hexc("FFE3A3"),
                lit ? 3 : 2, lit ? Color(0.16, 0.08, 0.0, 1.0) : Color(0.04, 0.03, 0.06, 0.95));
    }
}

void HUD::draw_effects(Canvas& c) {
    if (!_combat_ptr()) return;
    const double t = _fx_time;
    // A running hold replaces the computed glow, even when its value is lower. Holds expire on the
    // real clock, so they also end during a pause, when the motion driven by t stands still. Motes
    // and shines ignore holds and follow the control's state.
    auto hold_glow = [&](const std::string& key, double rule) {
        auto it = _holds.find(key);
        return it != _holds.end() && _real_time < it->second.glow_until ? it->second.glow_value : rule;
    };

    // Card glows and motes.
    for (const auto& [id, b] : _shop_buttons) {
        if (!b || !b->is_visible()) continue;
        const Rect2 r = b->get_rect();
        const bool h = _hovered_shop_button == id, s = b->is_pressed();
        const bool active = h || s;
        // The length of the id serves as a phase offset in radians, so controls with ids of
        // different lengths do not pulse in step.
        const double L = static_cast<double>(("card_" + id).size());
        const double p = 0.5 + 0.5 * std::sin(t * (h ? 4.5 : 3.0) + L);
        // p swings between 0 and 1, so a hovered card glows from 0.34 to 0.52 and a card that is
        // only selected from 0.26 to 0.44. The hold key is "card:" with a colon, unlike the layout
        // id "card_"; top controls use their bare id.
        const double glow = hold_glow("card:" + id, active ? 0.18 + 0.18 * p + (h ? 0.16 : 0.08) : 0.0);
        const Color accent = card_accent(id);
        if (glow > 0.001) box(c, r.grow(10), accent.with_alpha(0.22 * glow), Color(0, 0, 0, 0), 0, 26, 10,
                              accent.with_alpha(0.18 * glow));
        if (!active) continue;
        for (int k = 0; k < 7; ++k) {
            const double phi = t * (1.35 + 0.22 * k) + 1.17 * k + L;
            // w runs from -0.1 to 1, but the square's scale 0.45 + 0.75 * w stays at 0.375 or
            // more, so a mote never shrinks to nothing or flips.
            const double w = 0.45 + 0.55 * std::sin(2.4 * phi);
            // Motes drift right and wrap inside a 16 pixel margin. The fmod term gives each one a
            // row: on a card 100 pixels high it wraps at 66, so the rows are 0, 17, 34, 51, 2, 19
            // and 36. The floors of 22 and 20 keep both divisors positive on tiny cards.
            const Vector2 at(r.position.x + 16 + fposmod(phi * (18 + 1.8 * k), std::max(22.0, r.size.x - 32)),
                             r.position.y + 18 + std::sin(phi * (1.4 + 0.08 * k)) * (8 + 0.8 * k) +
                                 std::fmod(17.0 * k, std::max(20.0, r.size.y - 34)));
            const double op = std::clamp(0.28 + 0.5 * w + (h ? 0.16 : 0.08), 0.0, 1.0);
            const double a = (k % 3 == 0) ? 0.95 : 0.75;
            square(c, at, 3, 0.45 + 0.75 * w + (s ? 0.12 : 0.0), Color(1.0, 0.96, 0.84, a * op));
        }
    }

    // Top-bar sheen and sparks, grimoire sheen, rims and sparks.
    const Rect2 bar = _top_bar_art ? _top_bar_art->get_rect() : Rect2();
    const Rect2 gr = _grimoire_art ? _grimoire_art->get_rect() : Rect2();
    if (bar.size.x > 0) {
        // The band moves 115 pixels a second and wraps over the bar's width plus 56. On a bar 800
        // pixels wide one pass takes about 7.4 seconds.
        const Rect2 sheen(bar.position.x - 28 + fposmod(115 * t, bar.size.x + 56), bar.position.y + 5,
                          std::max(14.0, 0.055 * bar.size.x), std::max(18.0, bar.size.y - 12));
        // The band is drawn only while its unturned rectangle lies wholly within the bar, so it
        // does not stick out at the ends. On that 800 pixel bar it is hidden for about 0.9 seconds
        // of each pass.
        if (sheen.position.x > bar.position.x && sheen.position.x + sheen.size.x < bar.position.x + bar.size.x)
            turned_rect(c, sheen, -14, Color(1.0, 0.96, 0.82, 0.22 * (0.12 + 0.08 * std::sin(2.2 * t))));
    }
    if (gr.size.x > 0) {
        const Rect2 sheen(gr.position.x - 36 + fposmod(82 * t, gr.size.x + 72), gr.position.y + 10,
                          std::max(16.0, 0.045 * gr.size.x), std::max(28.0, gr.size.y - 24));
        if (sheen.position.x > gr.position.x && sheen.position.x + sheen.size.x < gr.position.x + gr.size.x)
            turned_rect(c, sheen, -10, Color(1.0, 0.85, 0.45, 0.18 * (0.1 + 0.06 * std::sin(1.8 * t + 0.7))));
        const double rr = 0.5 + 0.5 * std::sin(2.6 * t);
        // Starting 14 pixels down and 28 shorter than the picture, the rims leave equal gaps above
        // and below: 14 to 91 on a height of 105. Below a height of 46 the floor of 18 takes over
        // and the lower gap shrinks.
        const double rim_h = std::max(18.0, gr.size.y - 28);
        c.draw_rect(Rect2(gr.position.x + 8, gr.position.y + 14, 12, rim_h), Color(1.0, 0.76, 0.28, 0.16 * (0.11 + 0.08 * rr)));
        c.draw_rect(Rect2(gr.position.x + gr.size.x - 20, gr.position.y + 14, 12, rim_h),
                    Color(1.0, 0.76, 0.28, 0.12 * (0.09 + 0.06 * rr)));
    }
    // Sparks 0 to 7 belong to the top bar and 8 to 17 to the grimoire. A picture without width
    // skips only its own group.
    for (int k = 0; k < 18; ++k) {
        const double phi = t * (1.2 + 0.08 * k) + 0.73 * k;
        // w falls as low as -0.3, where the opacity 0.12 + 0.26 * w is still about 0.04, so sparks
        // dim but do not go out.
        const double w = 0.35 + 0.65 * std::sin(2.6 * phi);
        const double side = 2 + (k % 3);
        Vector2 at;
        if (k < 8) {
            if (bar.size.x <= 0) continue;
            at = Vector2(bar.position.x + 18 + fposmod(phi * (22 + k), std::max(20.0, bar.size.x - 36)),
                         bar.position.y + 10 + 5 * std::sin(1.4 * phi) + std::fmod(4.0 * k, std::max(10.0, bar.size.y - 18)));
        } else {
            if (gr.size.x <= 0) continue;
            const double psi = phi + 1.3;
            at = Vector2(gr.position.x + 24 + fposmod(psi * (28 + k), std::max(30.0, gr.size.x - 48)),
                         gr.position.y + 12 + 6 * std::sin(1.3 * psi) + std::fmod(11.0 * k, std::max(20.0, gr.size.y - 24)));
        }
        square(c, at, side, 0.8 + 0.35 * w, Color(1.0, 0.96, 0.82, std::clamp(0.12 + 0.26 * w, 0.0, 1.0)));
    }

    // Top controls: glow, shine and motes while active.
    static const char* accents[7] = {"56F26B", "46D0FF", "F0B84A", "F0B84A", "F0B84A", "55C9FF", "FF7A4D"};
    // accents is indexed by position in TOP_BUTTON_IDS, so both must keep the same order and
    // length. An added id needs its own colour, or the lookup reads past the end of the array.
    for (size_t i = 0; i < TOP_BUTTON_IDS().size(); ++i) {
        const std::string& id = TOP_BUTTON_IDS()[i];
        auto it = _top_buttons.find(id);
        if (it == _top_buttons.end() || !it->second || !it->second->is_visible()) continue;
        eng::Button* b = it->second;
        const Rect2 r = b->get_rect();
        if (!(r.size.x > 0 && r.size.y > 0)) continue;
        const bool hovered = _hovered_top_button == id, held = _pressed_top_button == id;
        // A toggle button counts as pressed for as long as it stays switched on, while a plain
        // button counts only while it is held down.
        const bool pressed = b->is_toggle_mode() ? b->is_pressed() : b->is_held();
        const bool active = held || hovered || pressed;
        const double L = static_cast<double>(id.size());
        const double p = 0.5 + 0.5 * std::sin(4.2 * t + L);
        // The parts add up: hovering alone gives 0.28 to 0.40, and a control that is hovered,
        // pressed and held reaches at most 0.62.
        const double glow = hold_glow(id, active ? 0.2 + 0.12 * p + (pressed ? 0.12 : 0) + (hovered ? 0.08 : 0) +
                                                       (held ? 0.1 : 0)
                                                 : 0.0);
        const Color accent = hexc(accents[i]);
        if (glow > 0.001) box(c, r.grow(3), accent.with_alpha(0.22 * glow), Color(0, 0, 0, 0), 0, 14, 6,
                              accent.with_alpha(0.2 * glow));
        if (!active) continue;
        const double q = 0.5 + 0.5 * std::sin(t * (2.1 + 0.03 * L) + 0.6 * L);
        const double width = std::max(6.0, 0.16 * r.size.x);
        // Unlike the sheens, this shine swings back and forth as q goes from 0 to 1. On a button
        // 100 pixels wide it is 16 wide and travels 76, so it keeps 4 pixels from either side. On
        // very narrow buttons the floors of 6 and 8 win and it may pass the edge.
        const double travel = std::max(8.0, r.size.x - width - 8);
        const double shine_op = 0.26 + 0.14 * p + (pressed ? 0.1 : 0) + (held ? 0.08 : 0);
        turned_rect(c, Rect2(r.position.x + 4 + q * travel, r.position.y + 1, width, std::max(12.0, r.size.y - 2)), -18,
                    Color(1.0, 0.98, 0.88, 0.42 * shine_op), Vector2(0.92 + 0.08 * q, 1 + 0.04 * p + (pressed ? 0.06 : 0)));
        for (int k = 0; k < 7; ++k) {
            const double phi = t * (1.55 + 0.24 * k) + 0.95 * k + L;
            const double w = 0.5 + 0.5 * std::sin(2.5 * phi);
            // The row term steps by 4 pixels and wraps at the height less 14: on a button 36
            // pixels high the seventh mote wraps from 24 to 2. At the floor of 4 every row becomes
            // 0 and the motes share one line.
            const Vector2 at(r.position.x + 7 + fposmod(phi * (7 + k), std::max(8.0, r.size.x - 14)),
                             r.position.y + 7 + 2.4 * std::sin(phi * (1.3 + 0.07 * k)) +
                                 std::fmod(4.0 * k, std::max(4.0, r.size.y - 14)));
            const double op = 0.22 + 0.12 * w + (pressed ? 0.08 : 0);
            square(c, at, 2 + 0.8 * w, 0.8 + 0.22 * w + (pressed ? 0.08 : 0),
                   Color(1.0, 0.98, 0.9, (k % 2 == 0 ? 1.0 : 0.9) * op));
        }
    }
}

}  // namespace game
