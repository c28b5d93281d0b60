// DamageRule: the one rule for how much a mage's hit takes off an enemy. A hit passes three
// stages, each at its own moment: the mage launches it (the world's element bonus and the execute
// bonus, frozen into the projectile), the projectile lands (its kind's bonuses against burning or
// healthy targets) and the enemy takes it (weakness crit and exposure). Each stage applies only
// its own factors, so one pure function serves all three and a table of cases tests it.
#pragma once

namespace game {

struct DamageRule {
    enum class Stage { LAUNCH, IMPACT, TAKEN };

    static constexpr double EXECUTE_HP_RATIO = 0.35;  // at or below: the execute bonus
    static constexpr double EXECUTE_MULT = 1.35;
    static constexpr double EXECUTE_EXPOSED_MULT = 2.0;
    static constexpr double HEALTHY_RATIO = 0.9;  // at or above: the bonus against healthy targets
    static constexpr double WEAKNESS_CRIT_MULT = 1.5;

    // What a stage knows of the hit; what it does not know stays neutral.
    struct Hit {
        double amount = 0.0;  // the mage's damage (launch) or the damage carried so far
        // The mage's side, at launch.
        double world_bonus = 1.0;  // the world's element bonus against the target's type
        bool execute = false;      // the mage's kind finishes weakened targets
        // The projectile's side, at impact.
        double vs_burning = 1.0;  // factor on a burning target
        double vs_healthy = 1.0;  // factor on a target at HEALTHY_RATIO or more
        // The target as the stage sees it.
        double hp_ratio = 1.0;
        bool burning = false;
        bool exposed = false;
        double exposure = 1.0;  // the exposure multiplier while exposed
        bool weak = false;      // the attack element is among the target type's weaknesses
    };
    struct Result {
        double amount = 0.0;
        bool weakness_hit = false;  // the taken stage crit on a weakness
    };

    static Result apply(Stage stage, const Hit& hit);
};

}  // namespace game
