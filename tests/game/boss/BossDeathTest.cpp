// The boss's death sequence in a boss battle: the order of its signals, the kill paid once, hits
// on the dying boss, the outro overlay hook, and a boss freed half-way.
#include <gtest/gtest.h>

#include "BossFixture.hpp"
#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/render/AnimationPlayer.hpp"
#include "engine/render/CPUParticles2D.hpp"
#include "engine/render/Sprite2D.hpp"

namespace boss_test {
namespace {

using eng::Vector2;

constexpr Vector2 AT{700, 500};

// An outro overlay that ends when the test says so.
class StubOutro : public eng::Node2D, public game::BossOutroView {
public:
    StubOutro() : eng::Node2D("BossOutro") {}
};

class BossDeath : public BossFixture {
protected:
    int burst_count() const {
        int k = 0;
        for (const auto& c : scene_->get_children())
            k += c->get_name().rfind("DorazuvDeathBurst", 0) == 0 && !c->is_queued_for_deletion();
        return k;
    }
};

TEST_F(BossDeath, SequenceRunsInOrderPaysOnceAndFreesTheBoss) {
    spawn_boss();
    place_boss(AT, {1, 0}, 30.0);
    Tower* near = mage("archer", AT + Vector2(0, 100));
    hit_to(0.2);  // overloaded, aura on, a pause pending
    tick();
    ASSERT_TRUE(near->_heat_aura_active);
    BossDorazuv* b = boss_.get();
    Tower* shooter = mage("archer", AT + Vector2(-60, 0));
    const int gold = run_state_->gold;
    const int kills = run_state_->total_kills;
    const int kill_gold = run_state_->gold_for_kill("dorazuv", 0);
    log_boss_.events.clear();
    log_boss_.health.clear();

    b->take_damage(b->max_hp);
    // At once: out of the group, aura off, health 0, the kill paid.
    EXPECT_FALSE(b->is_in_group("enemies"));
    EXPECT_FALSE(near->_heat_aura_active);
    ASSERT_FALSE(log_boss_.health.empty());
    EXPECT_EQ(log_boss_.health.front(), 0.0);
    EXPECT_EQ(run_state_->gold, std::min(9999, gold + kill_gold));
    EXPECT_EQ(run_state_->total_kills, kills + 1);
    const Vector2 held = b->position;

    // A projectile already flying at it still strikes: ignored, reported as 0, not the mage's.
    auto* shot = cm_->bullet_container->add_child(std::make_unique<game::Bullet>());
    shot->setup(AT + Vector2(-20, 0), b, 50.0, 600.0, 4.0, 0.0, "", "", 0.0, 0.0, "archer");
    shot->source_tower = eng::NodeRef<Tower>(shooter);
    const size_t reports = log_boss_.health.size();
    tick(3);
    EXPECT_GT(log_boss_.health.size(), reports);
    EXPECT_EQ(log_boss_.health.back(), 0.0);
    EXPECT_EQ(shooter->get_total_damage_dealt(), 0.0);

    // The swell and flashes take 0.94 s; the burst comes at their end; without an audio
    // service the sequence waits 0.5 s, and without an outro it goes straight on.
    seconds(0.85);
    EXPECT_EQ(run_state_->gold, std::min(9999, gold + kill_gold));  // nothing more since the kill
    EXPECT_EQ(burst_count(), 0);
    EXPECT_EQ(log_boss_.died, 0);
    seconds(0.1);
    EXPECT_EQ(burst_count(), 1);
    EXPECT_EQ(b->position, held);  // the pending pause's end changes nothing
    EXPECT_TRUE(b->_phase_action_active);
    seconds(0.6);
    EXPECT_EQ(log_boss_.outro, 1);
    EXPECT_EQ(log_boss_.died, 1);
    const std::vector<std::string> tail(log_boss_.events.end() - 2, log_boss_.events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"outro", "died"}));
    EXPECT_FALSE(boss_.valid());
    EXPECT_EQ(run_state_->total_kills, kills + 1);  // paid once

    // The burst cleans itself up; the wave ends with the container empty.
    seconds(2.3);
    EXPECT_EQ(burst_count(), 0);
    EXPECT_EQ(log_.cleared, (std::vector<int>{0}));
}

TEST_F(BossDeath, FlashesReturnToTheOverloadTintInPhaseTwo) {
    struct Case {
        double before;
        eng::Color rest;
    };
    const Case cases[] = {{0.5, eng::Color(1, 1, 1, 1)}, {0.2, BossDorazuv::PHASE_TWO_TINT}};
    for (const Case& c : cases) {
        spawn_boss();
        place_boss(AT);
        hit_to(c.before);
        tick();
        BossDorazuv* b = boss_.get();
        ASSERT_TRUE(b->_using_custom_visual);  // the generated giant on the boss visual
        eng::Sprite2D* visual = b->get_boss_visual();
        const Vector2 scale = visual->get_scale();
        b->take_damage(b->max_hp);
        seconds(0.42);
        EXPECT_NEAR(visual->get_scale().x, scale.x * 1.18, 1e-6);
        seconds(0.53);
        EXPECT_EQ(visual->get_modulate(), c.rest) << c.before;
        seconds(3.0);
        EXPECT_FALSE(boss_.valid());
    }
}

TEST_F(BossDeath, WaitsForTheOutroOverlayThenFadesItOut) {
    tree_->scenes().add("scenes/BossOutro", [] { return std::make_unique<StubOutro>(); });
    spawn_boss();
    place_boss(AT);
    BossDorazuv* b = boss_.get();
    b->take_damage(b->max_hp * 2.0);
    seconds(1.6);  // swell, flashes, the 0.5 s music wait
    auto* layer = dynamic_cast<eng::CanvasLayer*>(scene_->find_child("BossOutroLayer"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->get_layer(), 100);
    ASSERT_EQ(layer->get_child_count(), 1u);
    auto* outro = dynamic_cast<StubOutro*>(layer->get_children().front().get());
    ASSERT_NE(outro, nullptr);
    EXPECT_FALSE(b->get_boss_visual()->is_visible());
    EXPECT_FALSE(static_cast<eng::CanvasItem*>(b->get_sprite())->is_visible());

    seconds(5.0);  // the outro plays as long as it likes
    EXPECT_EQ(log_boss_.outro, 0);
    EXPECT_TRUE(boss_.valid());

    outro->outro_completed.emit();
    seconds(0.25);
    EXPECT_GT(outro->get_modulate().a, 0.0);
    EXPECT_LT(outro->get_modulate().a, 1.0);
    EXPECT_EQ(log_boss_.died, 0);
    seconds(0.3);
    EXPECT_EQ(log_boss_.outro, 1);
    EXPECT_EQ(log_boss_.died, 1);
    tick();
    EXPECT_EQ(scene_->find_child("BossOutroLayer"), nullptr);
    EXPECT_FALSE(boss_.valid());
}

TEST_F(BossDeath, FreedHalfWayLeavesNothingBehind) {
    tree_->scenes().add("scenes/BossOutro", [] { return std::make_unique<StubOutro>(); });
    struct Case {
        const char* when;
        double after;
    };
    // During the swell; during the outro.
    const Case cases[] = {{"swell", 0.2}, {"outro", 2.0}};
    for (const Case& c : cases) {
        spawn_boss();
        place_boss(AT);
        Tower* near = mage("archer", AT + Vector2(0, 80));
        hit_to(0.2);
        tick();
        ASSERT_TRUE(near->_heat_aura_active);
        near->set_heat_aura_enabled(true);
        BossDorazuv* b = boss_.get();
        b->take_damage(b->max_hp);
        seconds(c.after);
        b->queue_free();  // the battle is left
        tick();
        seconds(4.0);
        EXPECT_EQ(log_boss_.outro, 0) << c.when;
        EXPECT_EQ(log_boss_.died, 0) << c.when;
        EXPECT_EQ(scene_->find_child("BossOutroLayer"), nullptr) << c.when;
        EXPECT_FALSE(near->_heat_aura_active) << c.when;
        log_boss_ = BossLog{};
        cm_->remove_tower(near->cell);
        tick();
    }
}

TEST_F(BossDeath, GeneratedGiantWalksIdlesAndStepsWithShakeAndDust) {
    spawn_boss();
    place_boss(AT, {1, 0}, 40.0);
    BossDorazuv* b = boss_.get();
    ASSERT_TRUE(b->_using_custom_visual);
    EXPECT_TRUE(b->_using_generated_visual);
    EXPECT_FALSE(static_cast<eng::CanvasItem*>(b->get_sprite())->is_visible());
    eng::Sprite2D* visual = b->get_boss_visual();
    EXPECT_EQ(visual->hframes, 4);
    EXPECT_EQ(visual->vframes, 2);
    // Larger than any enemy: the painted giant stands taller than the golem's figure.
    ASSERT_TRUE(visual->get_texture());
    const eng::Rect2 used = Tower::_get_opaque_bounds(visual->get_texture()->image());
    EXPECT_GT(used.size.y / 2.0 * std::fabs(visual->get_scale().y), 120.0);

    tick();
    eng::AnimationPlayer* player = b->get_animation_player();
    EXPECT_EQ(player->get_current_animation(), "Walk");
    const int steps = b->_walk_step_index;
    seconds(1.2);
    EXPECT_EQ(b->_walk_step_index - steps, 2);  // two footsteps a loop
    EXPECT_GT(camera_->shake_time_left(), 0.0);
    EXPECT_GT(b->get_footprint_particles()->get_active_count(), 0);

    // Held by a pause or standing still: idle, no footsteps.
    hit_to(0.79);
    tick();
    EXPECT_EQ(player->get_current_animation(), "Idle");
    const int held_steps = b->_walk_step_index;
    seconds(1.2);
    EXPECT_EQ(b->_walk_step_index, held_steps);
    EXPECT_EQ(visual->get_frame(), 0);
}

}  // namespace
}  // namespace boss_test
