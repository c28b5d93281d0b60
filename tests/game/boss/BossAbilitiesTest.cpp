// The boss's abilities against real mages in a boss battle: heat pulses, phase pauses with the
// Stone Prison, the Ash Breath cone and clock, the overload with its heat aura, the developer
// hooks and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BossFixture.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "engine/ui/Label.hpp"
#include "game/entities/EntityClasses.hpp"
#include "game/entities/EnemyHpBar.hpp"

namespace boss_test {
namespace {

using eng::Vector2;

// The fixture tests spawn a boss, usually pin it with place_boss at one known point, and set mages
// at measured offsets around it. They then drive it with hit_to, which takes a health ratio, and
// with tick and seconds, which let frames pass. Results are read from log_boss_, which records the
// boss's signals in order, and from the public state of boss and mages. Heat pulses are expected
// as soon as the hit returns, while a pause or overload caused by a hit is looked for only after a
// tick. The last test needs no battle and builds the boss from a class registry.
constexpr Vector2 AT{700, 500};

// Angles are measured from the positive x axis, so 0 degrees lies straight ahead of a boss placed
// with direction {1, 0}. For example, polar(180, 100) is AT + (-100, 0), right behind it.
Vector2 polar(double degrees, double distance) {
    const double a = degrees * M_PI / 180.0;
    return AT + Vector2(std::cos(a), std::sin(a)) * distance;
}

class BossAbilities : public BossFixture {};

TEST_F(BossAbilities, SpawnedByTheControllerForTheBossType) {
    BossDorazuv* b = spawn_boss();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->is_in_group("enemies"));
    // This gives 4800 hit points, which is what turns ratios into damage further down: 480 points
    // are a tenth of the bar.
    EXPECT_NEAR(b->max_hp, 1000.0 * 4.8, 1e-9);
    EXPECT_EQ(b->_pending_thresholds, BossDorazuv::HEALTH_THRESHOLDS);
    ASSERT_NE(b->get_hp_bar(), nullptr);
    EXPECT_FALSE(b->get_hp_bar()->is_visible());  // the scene shows the boss's health
    EXPECT_NE(b->find_child("AshBreathTimer"), nullptr);
}

TEST_F(BossAbilities, HeatPulsesDisableExactlyTheIceMagesWithinReachOncePerThreshold) {
    spawn_boss();
    place_boss(AT);
    // The offsets bracket a reach of 250 px: 240 is inside, 251 is outside, and the seal at
    // exactly 250 still counts. The fire mage at 80 px is well within reach, so only its kind can
    // spare it.
    Tower* near_ice = mage("glacier", AT + Vector2(240, 0));
    Tower* far_ice = mage("glacier", AT + Vector2(251, 0));
    Tower* seal = mage("freeze", AT + Vector2(0, 250));  // the seal is an ice mage, edge included
    Tower* fire = mage("flamethrower", AT + Vector2(-80, 0));
    ASSERT_TRUE(near_ice && far_ice && seal && fire);

    // One percent above the first threshold, so nothing may fire yet; 0.74 then crosses it.
    hit_to(0.76);
    EXPECT_TRUE(log_boss_.thresholds.empty());
    EXPECT_FALSE(near_ice->is_disabled());

    hit_to(0.74);
    EXPECT_EQ(log_boss_.thresholds, (std::vector<double>{0.75}));
    EXPECT_NEAR(near_ice->_disabled_time_left, 5.0, 1e-9);
    EXPECT_NEAR(seal->_disabled_time_left, 5.0, 1e-9);
    EXPECT_FALSE(far_ice->is_disabled());
    EXPECT_FALSE(fire->is_disabled());
    // The two spare frames cover the rounding of 5 s into whole frames.
    seconds(5.0 + 2 * kFrame);
    EXPECT_FALSE(near_ice->is_disabled());

    // One hit across the other two: both pulses, in order; none of them again later.
    hit_to(0.1);
    EXPECT_EQ(log_boss_.thresholds, (std::vector<double>{0.75, 0.5, 0.25}));
    EXPECT_TRUE(near_ice->is_disabled());
    // Freed by hand because the last pulse's disable is still running. Without this, the final
    // check could not tell an old disable from a wrongly repeated pulse.
    near_ice->enable();
    hit_to(0.05);
    EXPECT_EQ(log_boss_.thresholds.size(), 3u);
    EXPECT_FALSE(near_ice->is_disabled());
}

TEST_F(BossAbilities, OneBigHitGivesTwoPulsesThenAPauseAndPrisonForEachBreakpointInTurn) {
    spawn_boss();
    place_boss(AT, {1, 0}, 40.0);
    // 0.9 lies above both the first pulse (0.75) and the first pause breakpoint (80), so this hit
    // produces a health report and no threshold.
    hit_to(0.9);
    tick();
    EXPECT_EQ(log_boss_.thresholds.size(), 0u);
    EXPECT_FALSE(log_boss_.events.empty());
    Tower* top = mage("cannon", AT + Vector2(0, 150));
    top->total_damage_dealt = 500.0;

    // The earlier hit has already logged events; they would shift the indices checked below.
    log_boss_.events.clear();
    // 0.35 is below pulses 0.75 and 0.5 and breakpoints 80, 60 and 40, but still above pulse 0.25
    // and the overload at 0.3. One hit therefore owes two pulses at once and three pauses in a
    // row.
    hit_to(0.35);
    EXPECT_EQ(log_boss_.thresholds, (std::vector<double>{0.75, 0.5}));
    // The two pulses come before the health report of that hit.
    ASSERT_GE(log_boss_.events.size(), 3u);
    EXPECT_EQ(log_boss_.events[0], "threshold");
    EXPECT_EQ(log_boss_.events[1], "threshold");
    EXPECT_EQ(log_boss_.events[2], "health");

    BossDorazuv* b = boss_.get();
    std::vector<std::pair<int, double>> pauses;  // breakpoint, seconds after the hit
    int last = b->last_threshold_reached;
    Vector2 held = b->position;
    bool moved_during_pause = false;
    // Three pauses of 1.5 s take 4.5 s, so 6 s leaves time to see the boss walk again afterwards.
    for (int i = 0; i < int(6.0 / kFrame); ++i) {
        tick();
        // A frame's step comes before its pause check: each pause holds from where it began.
        if (b->last_threshold_reached != last) {
            held = b->position;
            last = b->last_threshold_reached;
            // The tick of this pass has already run, so i + 1 frames have gone by since the hit.
            pauses.emplace_back(last, (i + 1) * kFrame);
            EXPECT_TRUE(top->has_stone_prison());
            top->enable();  // each pause lays its own prison
        }
        if (b->_phase_action_active && b->position != held) moved_during_pause = true;
    }
    ASSERT_EQ(pauses.size(), 3u);
    EXPECT_EQ(pauses[0].first, 80);
    EXPECT_EQ(pauses[1].first, 60);
    EXPECT_EQ(pauses[2].first, 40);
    // The pauses queue up: the next breakpoint is taken when the pause before it ends, not while
    // it is running.
    EXPECT_NEAR(pauses[1].second - pauses[0].second, 1.5, 2 * kFrame);
    EXPECT_NEAR(pauses[2].second - pauses[1].second, 1.5, 2 * kFrame);
    EXPECT_FALSE(moved_during_pause);
    EXPECT_FALSE(b->_phase_action_active);
    EXPECT_NE(b->position, held);  // walks on once the last pause is over
    EXPECT_FALSE(b->is_phase_two_active());
}

TEST_F(BossAbilities, PausesCountWholePercents) {
    struct Case {
        double ratio;
        int expect_breakpoint;
    };
    // The ratios fall because one boss serves the whole table and last_threshold_reached carries
    // over from case to case. 81 percent leaves it at 100, 80.5 already counts as 80, and 61
    // leaves it at 80 until 60 is reached.
    const Case cases[] = {{0.81, 100}, {0.805, 80}, {0.8, 80}, {0.61, 80}, {0.6, 60}};
    spawn_boss();
    place_boss(AT);
    BossDorazuv* b = boss_.get();
    for (const Case& c : cases) {
        hit_to(c.ratio);
        tick();
        EXPECT_EQ(b->last_threshold_reached, c.expect_breakpoint) << c.ratio;
        // Longer than the 1.5 s pause. A boss still held would not take the next breakpoint on the
        // following tick.
        seconds(1.6);  // out of any pause
    }
}

TEST_F(BossAbilities, StonePrisonFallsOnTheTopDamageMageWithinReach) {
    spawn_boss();
    place_boss(AT);
    BossDorazuv* b = boss_.get();
    struct Spot {
        Vector2 at;
        double dealt;
    };
    struct Case {
        const char* what;
        std::vector<Spot> mages;
        int expect;  // index, -1 for none
    };
    const double tiny = 1e-9;  // inside the tie tolerance
    // In the first case 900 damage at 330 px is passed over, while 300 at exactly 320 px counts
    // and beats 200 at 100 px. The edge is included, and damage outranks distance. Distance
    // decides only between equals, and placing order after that.
    const Case cases[] = {
        {"more damage beyond 320 px is out of reach",
         {{AT + Vector2(330, 0), 900}, {AT + Vector2(0, 320), 300}, {AT + Vector2(-100, 0), 200}},
         1},
        {"a tie goes to the nearer", {{AT + Vector2(200, 0), 300}, {AT + Vector2(0, 120), 300 + tiny}}, 1},
        {"a tie keeps the first when the second is not nearer",
         {{AT + Vector2(120, 0), 300}, {AT + Vector2(0, 120), 300}},
         0},
        {"nothing dealt: the nearest", {{AT + Vector2(300, 0), 0}, {AT + Vector2(0, 60), 0}}, 1},
        {"nobody within reach", {{AT + Vector2(321, 0), 50}}, -1},
    };
    for (const Case& c : cases) {
        std::vector<Tower*> placed;
        for (const Spot& s : c.mages) {
            Tower* t = mage("cannon", s.at);
            ASSERT_NE(t, nullptr);
            t->total_damage_dealt = s.dealt;
            placed.push_back(t);
        }
        Tower* got = b->stone_prison();
        Tower* want = c.expect >= 0 ? placed[size_t(c.expect)] : nullptr;
        EXPECT_EQ(got, want) << c.what;
        // Goes over the whole group, so a prison laid on a second mage would fail too.
        for (size_t i = 0; i < placed.size(); ++i)
            EXPECT_EQ(placed[i]->has_stone_prison(), placed[i] == want) << c.what << " mage " << i;
        if (want) {
            EXPECT_NEAR(want->_disabled_time_left, 15.0, 1e-9);
            EXPECT_EQ(want->_stone_prison_clicks_remaining, 5);
        }
        // Mages left standing would compete in the next case, and some cases reuse the same spot,
        // such as AT + (0, 120).
        for (Tower* t : placed) cm_->remove_tower(t->cell);
        tick();
    }
}

TEST_F(BossAbilities, PauseWithoutMagesInReachStillHoldsTheBoss) {
    spawn_boss();
    place_boss(AT, {1, 0}, 60.0);
    // Has dealt damage but stands 400 px away, beyond the prison's 320 px.
    Tower* far = mage("cannon", AT + Vector2(-400, 0));
    far->total_damage_dealt = 100;
    BossDorazuv* b = boss_.get();
    hit_to(0.79);
    tick();
    EXPECT_TRUE(b->_phase_action_active);
    const Vector2 held = b->position;
    // Together with the tick before it this stays just short of 1.5 s; the further 0.2 s goes past
    // the end.
    seconds(1.4);
    EXPECT_EQ(b->position, held);
    EXPECT_FALSE(far->has_stone_prison());
    seconds(0.2);
    EXPECT_FALSE(b->_phase_action_active);
    // The frame that ends the pause has already done its step, so movement is sure only one frame
    // later.
    tick();
    EXPECT_NE(b->position, held);
}

TEST_F(BossAbilities, PrisonBreaksAfterFiveTapsOrAfterFifteenSeconds) {
    spawn_boss();
    place_boss(AT);
    Tower* t = mage("cannon", AT + Vector2(0, 200));
    Tower* other = mage("archer", AT + Vector2(300, 200));
    // Neither mage has dealt damage, and the archer at (300, 200) is about 361 px away, so only
    // the cannon at 200 px can be chosen.
    ASSERT_EQ(boss_->stone_prison(), t);
    auto* fx = dynamic_cast<eng::Node2D*>(t->find_child("StonePrisonFX"));
    ASSERT_NE(fx, nullptr);
    auto* label = dynamic_cast<eng::Label*>(fx->find_child("BreakLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get_text(), "PIEDRA x5");
    EXPECT_NE(fx->find_child("Shard2"), nullptr);
    tick(3);
    EXPECT_NE(t->_stone_prison_shake_offset, Vector2(0, 0));  // the looping shake runs

    // A tap on a free mage is left for the battlefield.
    EXPECT_FALSE(tap(other->get_global_position()));
    // Each tap takes one off the count and leaves one puff of dust: five less four gives x1 and
    // four StoneDust children.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(tap(t->get_global_position()));
    EXPECT_EQ(label->get_text(), "PIEDRA x1");
    EXPECT_EQ(children_named(t, "StoneDust"), 4);
    EXPECT_TRUE(t->is_disabled());
    EXPECT_TRUE(tap(t->get_global_position()));
    EXPECT_FALSE(t->has_stone_prison());
    EXPECT_FALSE(t->is_disabled());
    EXPECT_EQ(children_named(t, "StoneDustBreak"), 1);
    // The effect node is gone once this frame has run, so fx and label must not be used from here
    // on.
    tick();
    EXPECT_EQ(t->find_child("StonePrisonFX"), nullptr);
    EXPECT_EQ(t->_stone_prison_shake_offset, Vector2(0, 0));
    seconds(1.0);
    EXPECT_EQ(children_named(t, "StoneDust") + children_named(t, "StoneDustBreak"), 0);

    // Left alone, the prison ends with its disable, without dust.
    ASSERT_EQ(boss_->stone_prison(), t);
    // 14.9 s and then 0.2 s straddle the 15 s limit.
    seconds(14.9);
    EXPECT_TRUE(t->has_stone_prison());
    seconds(0.2);
    EXPECT_FALSE(t->has_stone_prison());
    EXPECT_FALSE(t->is_disabled());
    EXPECT_EQ(children_named(t, "StoneDust") + children_named(t, "StoneDustBreak"), 0);
    EXPECT_FALSE(tap(t->get_global_position()));
}

// The breath is left to its own clock rather than called directly, so this covers both the timing
// and the shape of the cone.
TEST_F(BossAbilities, AshBreathHitsTheConeInFrontEveryTwelveSeconds) {
    spawn_boss();
    place_boss(AT, {1, 0});
    struct Spot {
        const char* what;
        Vector2 at;
        bool hit;
    };
    // The sideways limit lies between 22 and 25 degrees and the reach between 370 and 381 px. The
    // mage at 90 degrees is only 10 px away, which shows that closeness does not make up for a
    // wrong angle.
    const Spot spots[] = {
        {"ahead", polar(0, 300), true},
        {"20 degrees off", polar(20, 200), true},
        {"-22 degrees off", polar(-22, 370), true},
        {"25 degrees off", polar(25, 200), false},
        {"beside, close", polar(90, 10), false},
        {"behind", polar(180, 100), false},
        {"too far", polar(0, 381), false},
    };
    std::vector<Tower*> mages;
    for (const Spot& s : spots) mages.push_back(mage("archer", s.at));

    auto any_ash = [&] {
        for (Tower* t : mages)
            if (t->has_ash_debuff()) return true;
        return false;
    };
    while (!any_ash() && seconds_since_spawn() < 13.0) tick();
    // The clock counts from the spawn, not from place_boss. The 13 s bound in the loop ends the
    // wait if no breath comes.
    EXPECT_NEAR(seconds_since_spawn(), 12.0, 2 * kFrame);
    for (size_t i = 0; i < mages.size(); ++i) {
        EXPECT_EQ(mages[i]->has_ash_debuff(), spots[i].hit) << spots[i].what;
        if (spots[i].hit) {
            EXPECT_NEAR(mages[i]->range_cells, mages[i]->base_range_cells * 0.6, 1e-9);
            EXPECT_NE(mages[i]->find_child("AshDebuffFX"), nullptr);
        }
    }
    // The ash must have worn off before the next wait, or any_ash would be true at once and the
    // second breath would go unmeasured.
    seconds(6.1);
    EXPECT_FALSE(any_ash());
    EXPECT_EQ(mages[0]->find_child("AshDebuffFX"), nullptr);
    EXPECT_NEAR(mages[0]->range_cells, mages[0]->base_range_cells, 1e-9);
    while (!any_ash() && seconds_since_spawn() < 25.0) tick();
    // Twice 12 s: the interval runs from breath to breath and is not delayed by the ash.
    EXPECT_NEAR(seconds_since_spawn(), 24.0, 3 * kFrame);
}

TEST_F(BossAbilities, AshBreathFallingInAPauseIsLost) {
    spawn_boss();
    place_boss(AT, {1, 0});
    Tower* ahead = mage("archer", polar(0, 200));
    while (seconds_since_spawn() < 11.5) tick();
    // Hit at 11.5 s, the boss is held until about 13 s. The check one second later falls at 12.5
    // s, after the missed breath and still inside the pause.
    hit_to(0.79);  // a pause of 1.5 s over the 12 s mark
    seconds(1.0);
    EXPECT_FALSE(ahead->has_ash_debuff());
    while (!ahead->has_ash_debuff() && seconds_since_spawn() < 25.0) tick();
    // The missed breath is not made up when the pause ends at 13 s; the next one comes at its
    // regular time.
    EXPECT_NEAR(seconds_since_spawn(), 24.0, 3 * kFrame);
}

TEST_F(BossAbilities, AshBreathPointsAlongTheLastStep) {
    spawn_boss();
    BossDorazuv* b = boss_.get();
    // A step of any length is reduced to a direction: (0, 2) becomes (0, 1).
    b->move_direction = {0, 2};
    EXPECT_EQ(b->ash_breath_facing(), Vector2(0, 1));
    // With no last step the facing comes from the next path point: from (100, 100) to (100, 300)
    // is (0, 200), which gives (0, 1).
    b->move_direction = {0, 0};
    b->position = {100, 100};
    b->path_points = {{0, 0}, {100, 300}};
    b->path_index = 1;
    EXPECT_EQ(b->ash_breath_facing(), Vector2(0, 1));
    b->path_index = 2;  // no next point: left
    EXPECT_EQ(b->ash_breath_facing(), Vector2(-1, 0));
}

TEST_F(BossAbilities, PhaseTwoAtThirtyPercentOnceWithSpeedTintAndAura) {
    spawn_boss();
    // The low speed keeps the boss near AT, so the distances to the two mages hardly change.
    place_boss(AT, {1, 0}, 10.0);
    BossDorazuv* b = boss_.get();
    Tower* near = mage("archer", AT + Vector2(0, 300));
    Tower* far = mage("archer", AT + Vector2(0, -320));
    // Taken before the aura is on, as the value the rate must return to afterwards.
    const double base_rate = near->rate;
    hit_to(0.31);
    tick();
    EXPECT_FALSE(b->is_phase_two_active());
    // Exactly 0.3 already counts, whereas 0.31 did not.
    hit_to(0.3);
    tick();
    EXPECT_TRUE(b->is_phase_two_active());
    EXPECT_EQ(log_boss_.phase_two, 1);
    // The 10.0 given to place_boss times 1.4.
    EXPECT_NEAR(b->base_speed, 14.0, 1e-9);
    EXPECT_EQ(b->_base_sprite_tint, BossDorazuv::PHASE_TWO_TINT);
    EXPECT_TRUE(near->_heat_aura_active);  // laid in the same frame
    EXPECT_NEAR(near->rate, base_rate * 1.5, 1e-9);
    EXPECT_FALSE(far->_heat_aura_active);

    // Left behind: off at the next refresh, within 0.16 s.
    near->set_global_position(AT + Vector2(0, 400));
    // Rounded up to whole frames, so that at least 0.16 s have passed.
    tick(int(std::ceil(0.16 / kFrame)));
    EXPECT_FALSE(near->_heat_aura_active);
    EXPECT_NEAR(near->rate, base_rate, 1e-9);

    // A further hit below 0.3 must not start the overload again; a second raise would take the
    // speed to 19.6.
    hit_to(0.1);
    seconds(0.5);
    EXPECT_EQ(log_boss_.phase_two, 1);
    EXPECT_NEAR(b->base_speed, 14.0, 1e-9);
}

TEST_F(BossAbilities, KilledFromAboveThirtyPercentNeverOverloads) {
    spawn_boss();
    place_boss(AT);
    Tower* near = mage("archer", AT + Vector2(0, 100));
    hit_to(0.5);
    tick();
    // Half health is 2400, so this is a blow of 4800. It passes 0.3 on its way to zero, yet a boss
    // that dies in the same hit does not overload.
    boss_->take_damage(boss_->hp * 2.0);
    EXPECT_EQ(log_boss_.thresholds, (std::vector<double>{0.75, 0.5, 0.25}));  // the killing blow still pulses
    seconds(0.5);
    EXPECT_EQ(log_boss_.phase_two, 0);
    EXPECT_FALSE(near->_heat_aura_active);
}

TEST_F(BossAbilities, DeveloperHooks) {
    spawn_boss();
    place_boss(AT);
    BossDorazuv* b = boss_.get();
    b->development_build = true;
    b->set_debug_invincible(true);
    EXPECT_TRUE(b->is_debug_invincible());
    const size_t reports = log_boss_.health.size();
    b->take_damage(500.0);
    EXPECT_EQ(b->hp, b->max_hp);
    EXPECT_EQ(log_boss_.health.size(), reports);  // blocked entirely, no signal

    b->development_build = false;  // a release build ignores the flag
    // The invincible flag is still set here. 480 of 4800 leaves exactly 0.9 only because the 500
    // before it was blocked in full.
    b->take_damage(480.0);
    EXPECT_NEAR(b->get_hp_ratio(), 0.9, 1e-9);
    b->development_build = true;

    // Works although invincibility is on again. Going from 0.9 to 0.29 passes 0.75 and 0.5 but not
    // 0.25, hence two pulses, and the overload is there without a tick.
    b->force_phase_two_debug();
    EXPECT_NEAR(b->get_hp_ratio(), 0.29, 1e-9);
    EXPECT_EQ(log_boss_.thresholds, (std::vector<double>{0.75, 0.5}));
    EXPECT_TRUE(b->is_phase_two_active());
    EXPECT_NEAR(log_boss_.health.back(), 0.29 * b->max_hp, 1e-9);

    b->development_build = false;
    // Written directly, past take_damage, so no pulse or report comes from it.
    b->hp = 0.1 * b->max_hp;
    b->development_build = true;
    b->force_phase_two_debug();
    EXPECT_NEAR(b->get_hp_ratio(), 0.29, 1e-9);  // raised back
    EXPECT_EQ(log_boss_.phase_two, 1);

    b->instant_kill_debug();
    EXPECT_TRUE(b->is_death_sequence_started());
    EXPECT_FALSE(b->is_debug_invincible());  // stays off after the kill
    // Once the boss is dying, neither hook may act; a second force would otherwise lift its health
    // back to 0.29.
    b->instant_kill_debug();
    b->force_phase_two_debug();
    EXPECT_EQ(b->hp, 0.0);
}

TEST_F(BossAbilities, BadAmountsAndTimesChangeNothing) {
    spawn_boss();
    place_boss(AT);
    BossDorazuv* b = boss_.get();
    const double full = b->hp;
    // NaN compares false with every number, so a plain test such as amount <= 0 would let it
    // through. Infinity would pass such a test too and kill the boss.
    for (double bad : {std::nan(""), -50.0, std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()})
        b->take_damage(bad);
    EXPECT_EQ(b->hp, full);
    EXPECT_FALSE(b->_is_dying);
    EXPECT_TRUE(log_boss_.thresholds.empty());

    Tower* t = mage("glacier", AT + Vector2(0, 100));
    // Zero is in this list too: a disable, prison or ash of no length must not start at all, not
    // even to leave an effect node behind.
    for (double bad : {std::nan(""), -1.0, 0.0, std::numeric_limits<double>::infinity()}) {
        t->disable_for_duration(bad);
        t->apply_stone_prison(bad, 5);
        t->apply_ash_debuff(bad);
    }
    EXPECT_FALSE(t->is_disabled());
    EXPECT_FALSE(t->has_stone_prison());
    EXPECT_FALSE(t->has_ash_debuff());
    EXPECT_EQ(t->find_child("StonePrisonFX"), nullptr);
}

}  // namespace
}  // namespace boss_test

namespace boss_test {
namespace {

TEST(BossClass, SceneFilesCanMakeTheBoss) {
    eng::ClassRegistry reg;
    eng::register_engine_scene_classes(reg);
    game::register_entity_classes(reg);
    auto made = reg.create("BossDorazuv");
    ASSERT_TRUE(made);
    EXPECT_TRUE(reg.is_class("BossDorazuv", "Enemy"));
    // Set by name through the registry instead of on the object, so the property must be
    // registered for the boss or its base class.
    EXPECT_EQ(reg.set_property(*made, "enemy_type", eng::Variant("dorazuv")), eng::Error::OK);
    // The pointer only borrows the object; made owns it and has to outlive its use.
    auto* boss = dynamic_cast<BossDorazuv*>(made.get());
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->enemy_type, "dorazuv");
    // The scene's own children are there before set-up.
    EXPECT_NE(boss->get_boss_visual(), nullptr);
    EXPECT_NE(boss->get_animation_player(), nullptr);
    EXPECT_NE(boss->get_footprint_particles(), nullptr);
}

}  // namespace
}  // namespace boss_test
