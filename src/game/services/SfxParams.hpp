// SfxParams: how one short effect sounds when requested: volume, pitch range and cooldown.
// AudioManager plays them; kind records (EnemyKind) carry their own.
#pragma once

namespace game {

struct SfxParams {
    double volume_db = 0.0;
    double pitch_min = 1.0;
    double pitch_max = 1.0;
    double cooldown = 0.0;  // seconds of real time
};

}  // namespace game
