// PreviewWaves: the endless preview waves of the live route editors: every wave sends one enemy
// type, a little stronger, faster and denser than the one before, and costs no lives when its
// enemies reach the exit, so the battle is always won and the preview starts again.
#pragma once

#include <string>

#include "engine/core/Variant.hpp"

namespace game {

class PreviewWaves {
public:
    struct Plan {
        int wave_count = 10;
        int enemy_count = 8;          // enemies of wave 0, one more each wave
        double hp = 32.0;             // hit points of wave 0, 2 more each wave
        double speed = 72.0;          // pixels per second of wave 0, 2 more each wave
        double spawn_interval = 0.85; // seconds of wave 0, 0.03 less each wave
        double min_spawn_interval = 0.4;
    };

    // RoundDef records (elements, enemy_types, hp, count, speed, spawn_interval, leak_damage 0,
    // hint), wave 0 first.
    static eng::Array build(const Plan& plan, const std::string& enemy_id, const std::string& family,
                            const std::string& hint);
};

}  // namespace game
