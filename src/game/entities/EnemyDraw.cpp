// Enemy: the look clocks, advanced at the start of every frame on game time.
#include <algorithm>

#include "game/entities/Enemy.hpp"

namespace game {

void Enemy::_update_look_clocks(double delta) {
    _visual_time += delta;
    _facing_lock_time = std::max(0.0, _facing_lock_time - delta);
    _hit_flash = std::max(0.0, _hit_flash - HIT_FLASH_DECAY * delta);
    _hit_whiten = std::max(0.0, _hit_whiten - HIT_FLASH_DECAY * delta);
}

}  // namespace game
