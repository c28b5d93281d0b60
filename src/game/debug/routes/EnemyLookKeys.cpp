/*
 * Turns one key press into a step on the look values passed in. Shift picks which offset the
 * arrows move, Ctrl picks the step size, and the result tells the caller whether the key was used.
 */
#include "game/debug/routes/EnemyLookKeys.hpp"

#include <algorithm>

namespace game {

using eng::Key;

bool EnemyLookKeys::apply(EnemyLookValues& look, Key key, bool shift, bool ctrl) {
    const double px = ctrl ? PIXEL_STEP_LARGE : PIXEL_STEP;
    const double sc = ctrl ? SCALE_STEP_LARGE : SCALE_STEP;
    eng::Vector2& offset = shift ? look.shadow_offset : look.sprite_offset;
    switch (key) {
        case Key::Left: offset.x -= px; break;
        case Key::Right: offset.x += px; break;
        case Key::Up: offset.y -= px; break;
        case Key::Down: offset.y += px; break;
        default:
            // The arrows are dealt with above, so Shift with a scale key changes nothing and
            // counts as unused.
            if (shift) return false;
            switch (key) {
                case Key::Plus: look.sprite_scale = look.sprite_scale + eng::Vector2(sc, sc); break;
                case Key::Minus: look.sprite_scale = look.sprite_scale - eng::Vector2(sc, sc); break;
                case Key::BracketLeft:
                    look.shadow_scale.x = std::max(MIN_SHADOW_SCALE, look.shadow_scale.x - sc);
                    break;
                case Key::BracketRight: look.shadow_scale.x += sc; break;
                case Key::Semicolon:
                    look.shadow_scale.y = std::max(MIN_SHADOW_SCALE, look.shadow_scale.y - sc);
                    break;
                case Key::Apostrophe: look.shadow_scale.y += sc; break;
                default: return false;
            }
    }
    // Each axis has its own floor: 0.012 less a step of 0.005 is 0.007, which is lifted to 0.01.
    look.sprite_scale.x = std::max(MIN_SPRITE_SCALE, look.sprite_scale.x);
    look.sprite_scale.y = std::max(MIN_SPRITE_SCALE, look.sprite_scale.y);
    return true;
}

}  // namespace game
