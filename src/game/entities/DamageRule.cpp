/*
 * Multiplies a copy of the carried amount by one stage's factors and leaves the given hit
 * unchanged.
 */
#include "game/entities/DamageRule.hpp"

namespace game {

DamageRule::Result DamageRule::apply(Stage stage, const Hit& hit) {
    Result r{hit.amount, false};
    switch (stage) {
        case Stage::LAUNCH:
            r.amount *= hit.world_bonus;
            // The exposed multiplier replaces the plain one: 100 at ratio 0.35 becomes 200 when
            // exposed, 135 otherwise.
            if (hit.execute && hit.hp_ratio <= EXECUTE_HP_RATIO)
                r.amount *= hit.exposed ? EXECUTE_EXPOSED_MULT : EXECUTE_MULT;
            break;
        case Stage::IMPACT:
            if (hit.burning) r.amount *= hit.vs_burning;
            if (hit.hp_ratio >= HEALTHY_RATIO) r.amount *= hit.vs_healthy;
            break;
        case Stage::TAKEN:
            r.weakness_hit = hit.weak;
            if (hit.weak) r.amount *= WEAKNESS_CRIT_MULT;
            if (hit.exposed) r.amount *= hit.exposure;
            // Written as a negated comparison so that NaN, which fails it, also becomes 0.
            if (!(r.amount >= 0.0)) r.amount = 0.0;  // a negative exposure never heals
            break;
    }
    return r;
}

}  // namespace game
