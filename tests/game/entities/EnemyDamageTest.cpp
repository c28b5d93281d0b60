// Enemy damage and death: weakness and exposure factors, the kill gold and the death hold, and
// the one accumulating damage number per enemy.
#include <gtest/gtest.h>

#include "EnemyTestSupport.hpp"
#include "engine/audio/AudioServer.hpp"
#include "engine/audio/AudioStreamPlayer.hpp"
#include "game/services/AudioManager.hpp"
#include "engine/ui/Label.hpp"

namespace game::testing {
namespace {

constexpr const char* PLAIN = "walker";
using El = GameData::Element;

class EnemyDamageTest : public BattlefieldFixture {
protected:
    // Outlives the tree (TearDown frees the tree first), as the sound service needs.
    eng::AudioServer server{22050};

    Enemy* standing(const std::string& type = PLAIN, double hp = 1000) {
        return spawn(type, hp, 0, {{300, 300}, {800, 300}});
    }
};

TEST_F(EnemyDamageTest, SetupAppliesTheTypeFactors) {
    Enemy* golem = spawn("earth", 50, 100, {{0, 0}, {10, 0}});
    EXPECT_DOUBLE_EQ(golem->max_hp, 120);
    EXPECT_DOUBLE_EQ(golem->hp, 120);
    EXPECT_DOUBLE_EQ(golem->base_speed, 70);
    EXPECT_DOUBLE_EQ(golem->get_hp_ratio(), 1.0);
    // A type the table lacks: factors 1.0, no weaknesses.
    Enemy* odd = spawn("no_such_type", 50, 100, {{0, 0}, {10, 0}});
    EXPECT_DOUBLE_EQ(odd->max_hp, 50);
    EXPECT_DOUBLE_EQ(odd->base_speed, 100);
    odd->take_damage(10, El::FUEGO);
    EXPECT_DOUBLE_EQ(odd->hp, 40);
    odd->max_hp = 0;
    EXPECT_EQ(odd->get_hp_ratio(), 0.0);
}

TEST_F(EnemyDamageTest, WeaknessAndExposureMultiply) {
    struct Row {
        const char* what;
        El element;
        double exposure;  // 0 = not exposed
        double lost;
        const char* shown;
    } rows[] = {
        {"plain hit", El::NONE, 0, 10, "-10"},
        {"weakness hit", El::FUEGO, 0, 15, "-15 Debilidad!"},
        {"resisted element is still plain", El::HIELO, 0, 10, "-10"},
        {"exposed", El::NONE, 1.18, 11.8, "-12"},
        {"weakness hit on an exposed golem", El::FUEGO, 1.18, 17.7, "-18 Debilidad!"},
    };
    for (const Row& r : rows) {
        Enemy* golem = standing("earth", 1000);
        if (r.exposure > 0) golem->apply_exposed(3, r.exposure);
        double before = golem->hp;
        golem->take_damage(10, r.element);
        EXPECT_NEAR(before - golem->hp, r.lost, 1e-9) << r.what;
        ASSERT_NE(golem->get_active_damage_text(), nullptr) << r.what;
        EXPECT_EQ(golem->get_active_damage_text()->get_text(), r.shown) << r.what;
        EXPECT_DOUBLE_EQ(golem->_hit_flash, 1.0);
        golem->get_active_damage_text()->queue_free();
        golem->queue_free();
        frame();
    }
}

TEST_F(EnemyDamageTest, KillPaysAtOnceAndDiesAfterTheHold) {
    Enemy* e = standing("earth", 10);
    eng::NodeRef<Enemy> ref(e);
    int paid = run_state->gold_for_kill("earth", 0);
    int gold = run_state->gold;
    int kills = run_state->total_kills;
    int gold_signals = 0;
    run_state->gold_changed.connect([&](int) { ++gold_signals; });
    int deaths = 0;
    e->died.connect([&](Enemy* who) {
        EXPECT_EQ(who, ref.get());
        ++deaths;
    });

    e->take_damage(1000);
    EXPECT_EQ(e->hp, 0.0);
    EXPECT_TRUE(e->_is_dying);
    EXPECT_EQ(e->current_state, Enemy::State::DEAD);
    EXPECT_EQ(run_state->gold, gold + paid);
    EXPECT_EQ(gold_signals, 1);
    EXPECT_EQ(run_state->total_kills, kills + 1);
    EXPECT_TRUE(e->is_in_group(Enemy::GROUP));  // stays a member through the hold

    // More damage while dying is ignored: no second payment, no second number.
    e->take_damage(1000);
    EXPECT_EQ(run_state->gold, gold + paid);
    ASSERT_EQ(numbers().size(), 1u);
    EXPECT_EQ(numbers()[0]->get_current_amount(), 1000);

    frame();
    frame();
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(alive(ref));
    frame();  // 0.05 s
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(alive(ref));
    step(0.5);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(run_state->total_kills, kills + 1);
}

TEST_F(EnemyDamageTest, DeathPlaysTheDeathSoundWhenTheSoundServiceIsThere) {
    Enemy* quiet = standing("earth", 10);
    quiet->take_damage(100);  // no AudioManager in this tree: nothing to play, nothing breaks
    EXPECT_TRUE(quiet->_is_dying);

    auto* audio = tree_->add_service(std::make_unique<AudioManager>(server));
    auto playing = [&] {
        int n = 0;
        for (auto& c : audio->get_children())
            if (auto* p = dynamic_cast<eng::AudioStreamPlayer*>(c.get()); p && p->is_playing()) ++n;
        return n;
    };
    int before = playing();
    standing("earth", 10)->take_damage(100);
    EXPECT_EQ(playing(), before + 1);
}

TEST_F(EnemyDamageTest, DeathHoldFollowsTheGameSpeed) {
    tree_->set_time_scale(0.0);
    Enemy* e = standing(PLAIN, 5);
    eng::NodeRef<Enemy> ref(e);
    e->take_damage(5);
    step(1.0);
    EXPECT_TRUE(alive(ref));
    tree_->set_time_scale(3.0);
    frame();
    EXPECT_FALSE(alive(ref));  // 0.05 s of game time is one frame at x3
}

TEST_F(EnemyDamageTest, DamageNumbersAddUpWithinTheirLife) {
    Enemy* e = standing();
    e->take_damage(5);
    FloatingText* ft = e->get_active_damage_text();
    ASSERT_NE(ft, nullptr);
    EXPECT_EQ(ft->get_text(), "-5");
    EXPECT_EQ(ft->get_parent(), scene_);  // outlives the enemy
    step(0.8);
    e->take_damage(7, El::NONE);
    EXPECT_EQ(ft->get_text(), "-12");
    step(0.8);
    e->take_damage(3);
    EXPECT_EQ(ft->get_text(), "-15");
    EXPECT_EQ(numbers().size(), 1u);
    EXPECT_FALSE(ft->is_crit());
    EXPECT_EQ(ft->label->get_label_settings()->font_size, 21);

    // Gone 0.9 s after its last hit; the next hit starts a new number.
    eng::NodeRef<FloatingText> old(ft);
    step(0.85);
    EXPECT_TRUE(old.valid());
    step(0.1);
    EXPECT_FALSE(old.get());
    EXPECT_EQ(e->get_active_damage_text(), nullptr);
    e->take_damage(0.2);  // comes to 0 as a whole number: shows -1
    ASSERT_NE(e->get_active_damage_text(), nullptr);
    EXPECT_EQ(e->get_active_damage_text()->get_text(), "-1");
}

TEST_F(EnemyDamageTest, APoppingNumberKeepsTheGlyphsOfItsRestingSize) {
    // While the number pops its label is rendered for the scale it comes to rest at (one
    // rendering for the whole pop); at rest it is drawn as any label.
    for (bool weakness : {false, true}) {
        Enemy* e = standing(weakness ? "earth" : PLAIN);
        e->take_damage(5, weakness ? El::OSCURIDAD : El::NONE);
        FloatingText* ft = e->get_active_damage_text();
        ASSERT_NE(ft, nullptr);
        ASSERT_EQ(ft->is_crit(), weakness);
        const double rest = weakness ? 1.4 : 1.0;
        EXPECT_NEAR(ft->get_scale().x, 0.4, 1e-9);
        for (int i = 0; i < 30; ++i) {
            EXPECT_NEAR(ft->get_scale().x * ft->label->get_text_raster_ratio(), rest, 1e-9) << "frame " << i;
            frame();
        }
        EXPECT_EQ(ft->get_scale().x, rest);
        EXPECT_EQ(ft->label->get_text_raster_ratio(), 1.0);
        e->take_damage(3);  // pops again from the small size
        EXPECT_NEAR(ft->label->get_text_raster_ratio(), rest / 0.4, 1e-9);
    }
}

TEST_F(EnemyDamageTest, AWeaknessHitTurnsTheNumberIntoAWeaknessNumber) {
    Enemy* golem = standing("earth");
    golem->take_damage(5);
    golem->take_damage(7.0 / 1.5, El::OSCURIDAD);  // a weakness hit worth 7
    FloatingText* ft = golem->get_active_damage_text();
    ASSERT_NE(ft, nullptr);
    EXPECT_EQ(ft->get_text(), "-12 Debilidad!");
    golem->take_damage(3);
    EXPECT_EQ(ft->get_text(), "-15 Debilidad!");  // never goes back
    auto settings = ft->label->get_label_settings();
    EXPECT_EQ(settings->font_size, 24);
    EXPECT_EQ(settings->outline_size, 4);
    EXPECT_EQ(settings->font_color, FloatingText::CRIT_COLOR);
    EXPECT_EQ(settings->outline_color, FloatingText::CRIT_OUTLINE);
}

TEST_F(EnemyDamageTest, TwoHitsInOneFrameShowOneNumber) {
    Enemy* e = standing();
    e->take_damage(4);
    e->take_damage(6);
    ASSERT_EQ(numbers().size(), 1u);
    EXPECT_EQ(numbers()[0]->get_text(), "-10");
}

TEST_F(EnemyDamageTest, BurnTicksShowTheDamageTakenWhateverTheFrameRate) {
    for (double dt : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        Enemy* e = standing(PLAIN, 1000);
        e->apply_burn(5, 0.8);  // 4 hp in all, ticked every frame
        step(0.8 + 2 * dt, dt);
        ASSERT_NE(e->get_active_damage_text(), nullptr) << "dt " << dt;
        EXPECT_EQ(e->get_active_damage_text()->get_current_amount(), 4) << "dt " << dt;
        // A hit still adds into the same number.
        e->take_damage(10);
        EXPECT_EQ(e->get_active_damage_text()->get_current_amount(), 14) << "dt " << dt;
        e->get_active_damage_text()->queue_free();
        e->queue_free();
        frame();
    }
}

TEST_F(EnemyDamageTest, DamageNumberFollowsItsEnemyAndKeepsFadingWhilePaused) {
    Enemy* e = spawn(PLAIN, 1000, 60, {{100, 100}, {1000, 100}});
    e->take_damage(5);
    FloatingText* ft = e->get_active_damage_text();
    ASSERT_NE(ft, nullptr);
    frame();
    eng::Vector2 off = ft->get_global_position() - e->get_global_position() - Enemy::DAMAGE_TEXT_OFFSET;
    EXPECT_NEAR(off.x, ft->get_jitter().x, 1e-9);
    EXPECT_NEAR(off.y, ft->get_jitter().y, 1e-9);
    EXPECT_GE(off.x, 8.0);
    EXPECT_LT(off.x, 18.0);
    EXPECT_GE(off.y, -6.0);
    EXPECT_LT(off.y, 6.0);
    EXPECT_EQ(ft->get_z_index(), 200);

    // Paused game: the enemy stands, the number goes on and frees itself.
    tree_->set_time_scale(0.0);
    tree_->set_paused(true);
    eng::NodeRef<FloatingText> ref(ft);
    step(0.5);
    ASSERT_TRUE(ref.valid());
    EXPECT_LT(ft->get_modulate().a, 1.0);
    step(0.5);
    EXPECT_FALSE(ref.get());
}

TEST_F(EnemyDamageTest, NumberStaysWhereItWasWhenItsEnemyGoes) {
    Enemy* e = spawn(PLAIN, 10, 60, {{100, 100}, {1000, 100}});
    e->take_damage(50);
    FloatingText* ft = e->get_active_damage_text();
    ASSERT_NE(ft, nullptr);
    eng::NodeRef<FloatingText> ref(ft);
    step(0.2);  // the enemy is freed after its hold
    ASSERT_TRUE(ref.valid());
    eng::Vector2 p = ft->get_global_position();
    step(0.3);
    ASSERT_TRUE(ref.valid());
    EXPECT_EQ(ft->get_global_position(), p);
}

TEST_F(EnemyDamageTest, NoCurrentSceneNoNumberButTheDamageCounts) {
    // An enemy outside the current scene, with no scene at all.
    auto holder = std::make_unique<eng::Node2D>("Elsewhere");
    eng::Node2D* elsewhere = tree_->get_root()->add_child(std::move(holder));
    tree_->set_current_scene_now(nullptr);
    Enemy* e = elsewhere->add_child(std::make_unique<Enemy>());
    e->setup(PLAIN, 20, 0, {{0, 0}, {1, 0}});
    e->take_damage(5);
    EXPECT_DOUBLE_EQ(e->hp, 15);
    EXPECT_EQ(e->get_active_damage_text(), nullptr);
}

}  // namespace
}  // namespace game::testing
