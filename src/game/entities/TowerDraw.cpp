// What a mage draws beneath its picture: layered ground shadows that shrink as the picture lifts,
// a pulsing glow and ring in its colour, and its element's small flourishes.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/render/Canvas.hpp"
#include "game/entities/ActorOverlaySheet.hpp"
#include "game/entities/Tower.hpp"
#include "game/services/ElementData.hpp"

namespace game {

namespace {

// Ground shadows are soft discs from the shared overlay sheet: one quad each.
void ellipse(eng::Canvas& c, eng::Vector2 centre, double rx, double ry, const eng::Color& col) {
    if (rx <= 0.0 || ry <= 0.0) return;
    if (const eng::TextureRef sheet = ActorOverlaySheet::texture())
        ActorOverlaySheet::draw_ellipse(c, *sheet, centre, rx, ry, col);
}

void plus_sign(eng::Canvas& c, eng::Vector2 at, double half, const eng::Color& col, double width) {
    c.draw_line(at + eng::Vector2(-half, 0), at + eng::Vector2(half, 0), col, width);
    c.draw_line(at + eng::Vector2(0, -half), at + eng::Vector2(0, half), col, width);
}

}  // namespace

eng::Dictionary Tower::_get_draw_tower_data() const {
    eng::Dictionary d = _raw_tower_def();
    d.merge(_debug_visual_overrides, true);
    return d;
}

const TowerDef& Tower::_kept_def(KeptDef& kept, bool with_overrides) const {
    // Drawn every frame: the record is read again only when the table, the overrides or the id
    // changed since.
    ElementData* ed = _element_data();
    // Version 0 stands for no ElementData. A caller without overrides also pins that version to 0,
    // so developer edits do not force the plain table record to be read again.
    const uint64_t table = ed ? ed->tower_types_version() : 0;
    const uint64_t overrides = with_overrides ? _overrides_version : 0;
    if (kept.def && kept.table_version == table && kept.overrides_version == overrides && kept.id == tower_id)
        return *kept.def;
    const eng::Variant* raw = ed ? std::as_const(*ed).TOWER_TYPES().find(tower_id) : nullptr;
    // With nothing to merge, the table's dictionary is parsed where it lies. Otherwise a copy is
    // built first, and a missing record counts as an empty dictionary.
    if (raw && raw->is_dict() && (!with_overrides || _debug_visual_overrides.empty()))
        kept.def = TowerDef::from(tower_id, raw->as_dict());  // read in place
    else
        kept.def = TowerDef::from(tower_id, with_overrides ? _get_draw_tower_data() : _raw_tower_def());
    kept.table_version = table;
    kept.overrides_version = overrides;
    kept.id = tower_id;
    return *kept.def;
}

// Each view has its own slot. Sharing one would make the two getters evict each other and parse
// again on every switch.
const TowerDef& Tower::_get_draw_tower_def() const { return _kept_def(_drawn_def, true); }

const TowerDef& Tower::_get_table_tower_def() const { return _kept_def(_table_def, false); }

void Tower::_draw(eng::Canvas& c) {
    const TowerDef& data = _get_draw_tower_def();
    const MageKind& mage = kind();
    const bool field = mage.firing != MageKind::Firing::FREEZE_SEAL;
    const eng::Color e = data.color.value_or(eng::Color(0.9, 0.9, 1.0, 1.0));
    const double y0 = data.ground_anchor_y + 7.0 + TOWER_VISUAL_SHIFT_Y;
    const double sprite_y = anim_sprite ? anim_sprite->position.y : _grounded_sprite_offset.y;
    // Up is negative y, so lift is how far the picture has risen above its rest position. At a
    // lift of 10 squash is 0.65 and fade 0.6, a smaller and paler shadow; the clamps keep some
    // shadow however high the picture goes.
    const double lift = std::clamp(_grounded_sprite_offset.y - sprite_y, -2.0, 16.0);
    const double squash = std::clamp(1.0 - 0.035 * lift, 0.6, 1.0);
    const double fade = std::clamp(1.0 - 0.04 * lift, 0.45, 1.0);
    const double k = data.shadow_scale.value_or(field ? 1.26 : 1.0);
    const double a = data.shadow_alpha.value_or(field ? 1.35 : 1.0);
    const double dy = data.shadow_offset_y.value_or(field ? 1.0 : 0.0);
    const double t = _visual_time;
    // p swings from 0.1 to 1.0. The phase comes from the mage's cell, so neighbouring mages pulse
    // out of step.
    const double p = 0.55 + 0.45 * std::sin(3.6 * t + _idle_phase);
    const double flash = _cast_flash;
    const double glow_alpha = 0.12 + 0.08 * p + 0.12 * flash;
    auto black = [](double alpha) { return eng::Color(0, 0, 0, std::clamp(alpha, 0.0, 1.0)); };

    // Wide and faint first, small last: the overlaps add up to a dark core with a soft rim. The
    // outermost disc also slides down by 0.18 per unit of lift.
    ellipse(c, {0, y0 + dy + 2.6 + 0.18 * lift}, (20.0 * squash + 0.7 * p) * k, 7.8 * squash * k, black(0.16 * fade * a));
    ellipse(c, {0, y0 + dy}, (14.6 * squash + 0.4 * p) * k, 4.6 * squash * k, black(0.34 * fade * a));
    ellipse(c, {0, y0 + dy - 0.8}, 9.0 * squash * k, 2.6 * squash * k, black(0.18 * fade * a));
    if (field) ellipse(c, {0, y0 + dy - 1.6}, 8.0 * squash, 2.1 * squash, black(0.16 * fade));

    ellipse(c, {0, -4}, 19.0 + 4.0 * p, 19.0 + 4.0 * p, eng::Color(e.r, e.g, e.b, glow_alpha));
    c.draw_arc({0, 10}, 16.0 + 2.5 * p, 0.0, 2.0 * M_PI, 40, eng::Color(e.r, e.g, e.b, 0.22 + 0.18 * flash), 1.8);

    // The branches exclude one another and are tested in this order, so a mage whose effect is
    // burn gets embers even when its flourish is ice or dark.
    if (effect == "burn" || mage.flourish == MageKind::Flourish::FIRE) {
        for (int i = 0; i < 3; ++i) {
            // Each ember is 1.9 radians from the last on a wider circle (9, 11, 13). Height uses
            // 1.7 times the angle, which bends the orbit into a wandering path.
            const double A = 1.9 * t + 1.9 * i;
            c.draw_circle({std::cos(A) * (9.0 + 2 * i), -12.0 + 7.0 * std::sin(1.7 * A)}, 2.1 + 0.3 * i,
                          eng::Color(1.0, 0.74, 0.3, 0.5 + 0.2 * flash));
        }
        if (mage.flame_crown) {
            for (int i = 0; i < 4; ++i) {
                // From i = 0 to 3 the flames climb from about y -26 to -38 and shrink from 4.2 to
                // 2.85, while their green rises from 0.64 to 0.85, towards yellow.
                const double B = -0.4 * M_PI + 0.28 * i + 0.08 * std::sin(2.6 * t + i);
                c.draw_circle({std::cos(B) * (10.0 + 3 * i), -26.0 - 4 * i + 2.0 * std::sin(5.0 * t + i)}, 4.2 - 0.45 * i,
                              eng::Color(1.0, 0.64 + 0.07 * i, 0.18, 0.44 + 0.16 * flash));
            }
            c.draw_arc({0, -4}, 24.0 + 3.4 * p, -1.1, 0.2, 18, eng::Color(1.0, 0.5, 0.15, 0.62), 2.2);
        }
    } else if (effect == "chill" || mage.flourish == MageKind::Flourish::ICE || element_kind().frost) {
        for (int i = 0; i < 4; ++i) {
            const double C = 1.5 * t + i * M_PI / 2.0;
            plus_sign(c, {11.0 * std::cos(C), -10.0 + 6.0 * std::sin(1.3 * C)}, 2.0, eng::Color(0.9, 1.0, 1.0, 0.82), 1.0);
        }
    } else if (mage.flourish == MageKind::Flourish::DARK) {
        for (int i = 0; i < 2; ++i) {
            // Two motes on opposite sides, turning the other way from the fire and ice flourishes
            // because the rate is negative.
            const double D = -2.4 * t + i * M_PI;
            c.draw_circle({10.0 * std::cos(D), -8.0 + 5.0 * std::sin(1.4 * D)}, 2.8,
                          eng::Color(0.8, 0.56, 1.0, 0.45 + 0.18 * flash));
        }
    }
}

}  // namespace game
