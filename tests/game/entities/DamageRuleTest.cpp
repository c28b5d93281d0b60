// The one damage rule, stage by stage: what the mage freezes into a projectile at launch, what the
// projectile adds at impact and what the enemy makes of it when it takes the hit.
#include <gtest/gtest.h>

#include "game/entities/DamageRule.hpp"

namespace game {
namespace {

using Stage = DamageRule::Stage;
using Hit = DamageRule::Hit;

// Sets just the amount and leaves the other fields at their defaults, which must be neutral:
// "plain launch" expects 4.0 to come out as 4.0.
Hit hit(double amount) {
    Hit h;
    h.amount = amount;
    return h;
}

TEST(DamageRule, EachStageAppliesOnlyItsOwnFactors) {
    struct Case {
        const char* what;
        Stage stage;
        Hit hit;
        double amount;
        bool weakness_hit;
    };
    // Takes the hit by value, so the change lands on a copy and each table row can build its input
    // in one expression.
    auto with = [](Hit h, auto change) {
        change(h);
        return h;
    };
    // Everything a stage could use at once, to show what the other stages leave alone.
    const Hit all = with(hit(10.0), [](Hit& h) {
        // The ratio 0.2 does two jobs: it is low enough for the execute at launch and too low for
        // the healthy bonus at impact. So launch gives 10 x 1.2 x 2.0 = 24, impact 10 x 1.4 = 14
        // without the 1.25, and taken 10 x 1.5 x 1.18 = 17.7.
        h.world_bonus = 1.2, h.execute = true, h.hp_ratio = 0.2, h.exposed = true, h.exposure = 1.18;
        h.vs_burning = 1.4, h.burning = true, h.vs_healthy = 1.25, h.weak = true;
    });
    // Both ratio limits include their edge: 0.35 still executes and 0.9 still counts as healthy.
    // An execute multiplies by 1.35 (4.0 to 5.4), or by 2.0 in its place when the target is
    // exposed (4.0 to 8.0).
    const Case cases[] = {
        {"plain launch", Stage::LAUNCH, hit(4.0), 4.0, false},
        {"world bonus", Stage::LAUNCH, with(hit(4.0), [](Hit& h) { h.world_bonus = 1.5; }), 6.0, false},
        {"execute at 35 %", Stage::LAUNCH, with(hit(4.0), [](Hit& h) { h.execute = true, h.hp_ratio = 0.35; }), 5.4,
         false},
        {"no execute above 35 %", Stage::LAUNCH, with(hit(4.0), [](Hit& h) { h.execute = true, h.hp_ratio = 0.351; }),
         4.0, false},
        {"execute on an exposed target", Stage::LAUNCH,
         with(hit(4.0), [](Hit& h) { h.execute = true, h.hp_ratio = 0.1, h.exposed = true; }), 8.0, false},
        {"a kind without execute", Stage::LAUNCH, with(hit(4.0), [](Hit& h) { h.hp_ratio = 0.1; }), 4.0, false},
        {"launch ignores impact and taken factors", Stage::LAUNCH, all, 10.0 * 1.2 * 2.0, false},

        {"burning target", Stage::IMPACT, with(hit(5.0), [](Hit& h) { h.vs_burning = 1.4, h.burning = true; }), 7.0,
         false},
        {"target not burning", Stage::IMPACT, with(hit(5.0), [](Hit& h) { h.vs_burning = 1.4, h.hp_ratio = 0.5; }),
         5.0, false},
        {"healthy at exactly 90 %", Stage::IMPACT, with(hit(4.0), [](Hit& h) { h.vs_healthy = 1.25, h.hp_ratio = 0.9; }),
         5.0, false},
        {"not healthy at 89 %", Stage::IMPACT, with(hit(4.0), [](Hit& h) { h.vs_healthy = 1.25, h.hp_ratio = 0.89; }),
         4.0, false},
        {"impact ignores launch and taken factors", Stage::IMPACT, all, 14.0, false},

        {"weakness crit", Stage::TAKEN, with(hit(2.0), [](Hit& h) { h.weak = true; }), 3.0, true},
        {"exposure", Stage::TAKEN, with(hit(2.0), [](Hit& h) { h.exposed = true, h.exposure = 1.18; }), 2.36, false},
        {"exposure only while exposed", Stage::TAKEN, with(hit(2.0), [](Hit& h) { h.exposure = 3.0; }), 2.0, false},
        {"weak and exposed", Stage::TAKEN, with(hit(2.0), [](Hit& h) { h.weak = true, h.exposed = true, h.exposure = 1.18; }),
         3.54, true},
        {"a negative exposure never heals", Stage::TAKEN,
         with(hit(2.0), [](Hit& h) { h.exposed = true, h.exposure = -1.0; }), 0.0, false},
        {"taken ignores launch and impact factors", Stage::TAKEN, all, 10.0 * 1.5 * 1.18, true},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the rows share the same two checks.
        SCOPED_TRACE(c.what);
        const DamageRule::Result r = DamageRule::apply(c.stage, c.hit);
        EXPECT_NEAR(r.amount, c.amount, 1e-9);
        // Being weak is reported by the taken stage alone: the hit with everything set is weak
        // too, yet launch and impact must return false for it.
        EXPECT_EQ(r.weakness_hit, c.weakness_hit);
    }
}

}  // namespace
}  // namespace game
