// EnemyLookKeys: the keyboard steps of the enemy route and look editor on one enemy type's
// look values. Arrows move the sprite (with Shift the shadow); "+" and "-" scale the sprite;
// "[" "]" and ";" "'" the shadow's width and height. Ctrl makes the steps larger.
#pragma once

#include "engine/input/InputEvent.hpp"
#include "game/debug/text/GameDataEntryRules.hpp"

namespace game {

class EnemyLookKeys {
public:
    static constexpr double PIXEL_STEP = 1.0, PIXEL_STEP_LARGE = 4.0;
    static constexpr double SCALE_STEP = 0.005, SCALE_STEP_LARGE = 0.02;
    static constexpr double MIN_SPRITE_SCALE = 0.01;
    static constexpr double MIN_SHADOW_SCALE = 0.1;

    // Applies the key to the four sprite and shadow values; false (nothing changed) for a key
    // without an effect.
    static bool apply(EnemyLookValues& look, eng::Key key, bool shift, bool ctrl);
};

}  // namespace game
