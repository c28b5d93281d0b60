// Projectile flight (chase speed, hit distance before and after the move, coasting, pausing)
// and hits (area and single, the water, prism and lancer bonuses, effects, reports, the dark
// mage's explosion and shake).
#include <gtest/gtest.h>

#include <cmath>

#include "MageTestSupport.hpp"
#include "game/vfx/Explosion.hpp"

namespace game::testing {
namespace {

class BulletTest : public MageFixture {
protected:
    size_t explosions() const {
        size_t n = 0;
        for (auto& c : scene_->get_children())
            if (dynamic_cast<Explosion*>(c.get()) && !c->is_queued_for_deletion()) ++n;
        return n;
    }
};

TEST_F(BulletTest, ChasesAtLeastAtTheMinimumSpeed) {
    struct Row {
        double launch, chase;
    } rows[] = {{240, 520}, {620, 620}};
    for (const Row& r : rows) {
        Enemy* e = enemy_at({1000, 500});
        Bullet* b = launch("archer", {100, 500}, e, 1.0, r.launch, 3.0);
        EXPECT_NEAR(b->velocity.length(), r.launch, 1e-9);  // launch velocity
        frame(0.1);
        EXPECT_NEAR(b->get_global_position().x, 100 + r.chase * 0.1, 1e-9);
        EXPECT_NEAR(b->velocity.length(), r.chase, 1e-9);
        EXPECT_NEAR(b->rotation, 0.0, 1e-12);
        e->remove_from_group("enemies");
        e->queue_free();
        b->queue_free();
        frame(0.0);
    }
}

TEST_F(BulletTest, HitDistanceIsCheckedBeforeAndAfterTheMove) {
    // The projectiles' own update is driven here, so a spent one can be looked at before the
    // end of the frame frees it.
    // Radius 3: at most 21.0 px at the start of a frame hits without moving.
    Enemy* a = enemy_at({121.0, 100}, 100);
    Bullet* b1 = launch("archer", {100, 100}, a, 5.0, 300, 3.0);
    b1->_process(FRAME);
    EXPECT_TRUE(b1->_dead);
    EXPECT_NEAR(b1->get_global_position().x, 100.0, 1e-12);
    EXPECT_NEAR(a->hp, 95.0, 1e-9);

    // After the move: strictly less than 21.0. 29.6 px away at 520 px/s over 1/60 s moves 8.667
    // px, ending 20.93 px away: a hit in the same frame.
    Enemy* c = enemy_at({129.6, 300}, 100);
    Bullet* b2 = launch("archer", {100, 300}, c, 5.0, 300, 3.0);
    b2->_process(FRAME);
    EXPECT_TRUE(b2->_dead);
    EXPECT_GT(b2->get_global_position().x, 100.0);

    // Ending exactly 21.0 away after the move is no hit yet; the next frame's first check hits.
    Enemy* d = enemy_at({100 + 21.0 + 52.0, 500}, 100);
    Bullet* b3 = launch("archer", {100, 500}, d, 5.0, 300, 3.0);
    b3->_process(0.1);
    EXPECT_FALSE(b3->_dead);
    EXPECT_NEAR(d->get_global_position().x - b3->get_global_position().x, 21.0, 1e-9);
    b3->_process(0.1);
    EXPECT_TRUE(b3->_dead);
    EXPECT_NEAR(d->get_global_position().x - b3->get_global_position().x, 21.0, 1e-9);

    // A long step ends on the target, never past it, and hits.
    Enemy* f = enemy_at({300, 700}, 100);
    Bullet* b4 = launch("archer", {100, 700}, f, 5.0, 300, 3.0);
    b4->_process(1.0);
    EXPECT_TRUE(b4->_dead);
    EXPECT_NEAR(b4->get_global_position().x, 300.0, 1e-9);
    frame(0.0);
    EXPECT_TRUE(live_bullets().empty());
}

TEST_F(BulletTest, CoastsHarmlesslyWhenItsTargetIsGoneAndLeavesOffScreen) {
    Enemy* e = enemy_at({1400, 500}, 100);
    Enemy* bystander = enemy_at({1500, 500}, 100);
    Bullet* b = launch("archer", {1300, 500}, e, 50.0, 620, 3.0);
    eng::NodeRef<Bullet> ref(b);
    frame();
    e->remove_from_group("enemies");
    e->queue_free();
    frame(0.0);  // the enemy is freed at the end of this frame
    ASSERT_EQ(b->target.get(), nullptr);
    const eng::Vector2 v = b->velocity;
    // 1536 + 60 = 1596 is the last position still kept.
    while (ref.get() && ref->get_global_position().x + v.x * FRAME <= 1596.0) {
        frame();
        ASSERT_NE(ref.get(), nullptr);
        EXPECT_EQ(ref->velocity, v);
    }
    frame();
    frame(0.0);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(bystander->hp, 100.0);  // passed straight through it
}

TEST_F(BulletTest, NothingMovesOrHitsWhileTheTimeScaleIsZero) {
    Enemy* e = enemy_at({110, 100}, 100);
    Bullet* b = launch("archer", {100, 100}, e, 5.0, 300, 3.0);
    Enemy* far = enemy_at({600, 300}, 100);
    Bullet* c = launch("archer", {100, 300}, far, 5.0, 300, 3.0);
    tree_->set_time_scale(0.0);
    step(2.0);
    EXPECT_FALSE(b->_dead);
    EXPECT_EQ(c->get_global_position(), eng::Vector2(100, 300));
    EXPECT_EQ(e->hp, 100.0);
    tree_->set_time_scale(1.0);
    frame();
    EXPECT_EQ(e->hp, 95.0);
}

TEST_F(BulletTest, PrismBonusFromNinetyPercentHealth) {
    Tower* prism = mage_at("prism", {0, 0});
    struct Row {
        double hp, taken;
    } rows[] = {{90, 10 * 1.25}, {89, 10}, {100, 10 * 1.25}};
    for (const Row& r : rows) {
        Enemy* e = enemy_at({500, 500}, 100, "earth");  // earth is not weak to light
        e->hp = r.hp;
        const double before = prism->get_total_damage_dealt();
        launch("prism", {500, 500}, e, 10.0, 560, 3.0, 0, "", "light", 0, 0, prism)->_hit(e);
        EXPECT_NEAR(r.hp - e->hp, r.taken, 1e-9) << r.hp;
        EXPECT_NEAR(prism->get_total_damage_dealt() - before, r.taken, 1e-9);
    }
}

TEST_F(BulletTest, WaterMageOnABurningEnemyHitsHarderThenShocks) {
    Tower* w = mage_at("water_mage", {0, 0});
    Enemy* e = enemy_at({500, 500}, 100, "earth");
    e->apply_burn(1.0, 5.0);
    launch("water_mage", {500, 500}, e, 10.0, 380, 5.0, 0, "chill", "water", 1.8, 0.68, w)->_hit(e);
    // 14 from the hit, then its chill meets the burn: a thermal shock of 2.5 x 14.
    EXPECT_NEAR(w->get_total_damage_dealt(), 14.0, 1e-9);
    EXPECT_NEAR(e->hp, 100.0 - 14.0 - 35.0, 1e-9);
    EXPECT_FALSE(e->has_burn());
    EXPECT_FALSE(e->has_chill());

    Enemy* dry = enemy_at({500, 600}, 100, "earth");
    launch("water_mage", {500, 600}, dry, 10.0, 380, 5.0, 0, "chill", "water", 1.8, 0.68, w)->_hit(dry);
    EXPECT_NEAR(dry->hp, 90.0, 1e-9);
    EXPECT_NEAR(Enemy::status_value(dry->chill, "factor"), 0.68, 1e-12);
    EXPECT_NEAR(Enemy::status_value(dry->chill, "duration"), 1.8, 1e-12);
}

TEST_F(BulletTest, LancerSecondHitNeverFollowsAKill) {
    set_level("lancer", "double_hit", 5);  // chance 0.5
    Tower* l = mage_at("lancer", {0, 0});
    eng::RandomNumberGenerator::global().set_seed(11);
    int second_hits = 0;
    for (int i = 0; i < 40; ++i) {
        Enemy* tough = enemy_at({500, 500}, 1000);
        const double before = l->get_total_damage_dealt();
        launch("lancer", {500, 500}, tough, 4.0, 430, 5.0, 0, "", "", 0, 0, l)->_hit(tough);
        const double reported = l->get_total_damage_dealt() - before;
        const double taken = 1000.0 - tough->hp;
        EXPECT_NEAR(reported, taken, 1e-9);  // every hit dealt is reported
        ASSERT_TRUE(std::fabs(taken - 4.0) < 1e-9 || std::fabs(taken - 8.0) < 1e-9) << taken;
        second_hits += taken > 5.0;

        Enemy* frail = enemy_at({500, 600}, 3);
        const double before_kill = l->get_total_damage_dealt();
        launch("lancer", {500, 600}, frail, 4.0, 430, 5.0, 0, "", "", 0, 0, l)->_hit(frail);
        EXPECT_TRUE(frail->_is_dying);
        EXPECT_NEAR(l->get_total_damage_dealt() - before_kill, 4.0, 1e-9);  // one report only
    }
    EXPECT_GT(second_hits, 5);
    EXPECT_LT(second_hits, 35);
}

TEST_F(BulletTest, LancerWithoutItsMageHasNoSecondHit) {
    set_level("lancer", "double_hit", 5);
    Tower* l = mage_at("lancer", {0, 0});
    Enemy* e = enemy_at({500, 500}, 1000);
    Bullet* b = launch("lancer", {500, 500}, e, 4.0, 430, 5.0, 0, "", "", 0, 0, l);
    l->queue_free();
    frame(0.0);
    for (int i = 0; i < 20; ++i) {
        b = launch("lancer", {500, 500}, e, 4.0, 430, 5.0, 0, "", "", 0, 0, nullptr);
        b->_hit(e);
    }
    EXPECT_NEAR(e->hp, 1000.0 - 80.0, 1e-9);
}

TEST_F(BulletTest, VoidAreaHitDamagesThenExposesEveryEnemyWithinReach) {
    Tower* v = mage_at("void_t", {0, 0});
    // "dummy" is no table type: no weakness, so only exposure changes the damage.
    const eng::Vector2 impact(500, 500);
    Enemy* target = enemy_at(impact + eng::Vector2(5, 0), 100, "dummy");
    Enemy* edge = enemy_at(impact + eng::Vector2(0, 81.6), 100, "dummy");
    Enemy* diag = enemy_at(impact + eng::Vector2(50, 50), 100, "dummy");
    Enemy* outside = enemy_at(impact + eng::Vector2(81.7, 0), 100, "dummy");
    Enemy* exposed_before = enemy_at(impact + eng::Vector2(-20, 0), 100, "dummy");
    exposed_before->apply_exposed(5.0, 1.18);
    Bullet* b = launch("void_t", impact, target, 10.0, 240, 6.0, 1.2, "", "dark", 0, 0, v);
    b->_hit(target);
    for (Enemy* e : {target, edge, diag}) {
        EXPECT_NEAR(e->hp, 90.0, 1e-9);  // its own exposure does not raise the exposing hit
        EXPECT_TRUE(e->has_exposed());
        EXPECT_NEAR(Enemy::status_value(e->exposed, "multiplier"), 1.18, 1e-12);
        EXPECT_NEAR(Enemy::status_value(e->exposed, "duration"), 2.8, 1e-12);
    }
    EXPECT_NEAR(exposed_before->hp, 100.0 - 11.8, 1e-9);  // an earlier exposure does
    EXPECT_EQ(outside->hp, 100.0);
    EXPECT_FALSE(outside->has_exposed());
    EXPECT_NEAR(v->get_total_damage_dealt(), 40.0, 1e-9);  // one report of 10 per enemy reached
}

TEST_F(BulletTest, TideChillReachesTheEdgeOfItsAreaAfterTheDamage) {
    Tower* t = mage_at("tide", {0, 0});
    const eng::Vector2 impact(500, 500);
    Enemy* target = enemy_at(impact, 100);
    Enemy* edge = enemy_at(impact + eng::Vector2(54.4, 0), 100);
    Enemy* burning = enemy_at(impact + eng::Vector2(0, 30), 100);
    burning->apply_burn(1.0, 5.0);
    Enemy* outside = enemy_at(impact + eng::Vector2(54.5, 0), 100);
    launch("tide", impact, target, 1.9, 260, 5.0, 0.8, "", "water", 0, 0, t)->_hit(target);
    for (Enemy* e : {target, edge}) {
        EXPECT_NEAR(e->hp, 100.0 - 1.9, 1e-9);
        EXPECT_NEAR(Enemy::status_value(e->chill, "factor"), 0.82, 1e-12);
        EXPECT_NEAR(Enemy::status_value(e->chill, "duration"), 0.9, 1e-12);
    }
    // The chill comes after the damage: on a burning enemy it becomes a shock of 2.5 x 1.9.
    EXPECT_NEAR(burning->hp, 100.0 - 1.9 - 4.75, 1e-9);
    EXPECT_FALSE(burning->has_chill());
    EXPECT_EQ(outside->hp, 100.0);
    EXPECT_FALSE(outside->has_chill());
}

TEST_F(BulletTest, GalePushesBackAfterTheDamageUnlessFrozen) {
    // Route from (100, 500) to (900, 500); standing at (400, 500) on its way to point 1.
    Enemy* e = enemy_at({100, 500}, 100, "earth", {900, 500});
    e->position = {400, 500};
    launch("gale", {400, 500}, e, 1.8, 520, 3.0, 0, "", "wind", 0, 0)->_hit(e);
    EXPECT_NEAR(e->position.x, 382.0, 1e-9);
    EXPECT_NEAR(e->position.y, 500.0, 1e-9);
    EXPECT_LT(e->hp, 100.0);

    Enemy* frozen = enemy_at({100, 600}, 100, "earth", {900, 600});
    frozen->position = {400, 600};
    frozen->apply_frozen(3.0);
    launch("gale", {400, 600}, frozen, 1.8, 520, 3.0, 0, "", "wind", 0, 0)->_hit(frozen);
    EXPECT_NEAR(frozen->position.x, 400.0, 1e-12);
}

TEST_F(BulletTest, StatusesHandedOverByEffect) {
    Enemy* e = enemy_at({500, 500}, 1000);
    launch("flamethrower", {500, 500}, e, 5.8, 400, 4.0, 0, "burn", "fire", 3.0, 0.42)->_hit(e);
    EXPECT_NEAR(Enemy::status_value(e->burn, "dps"), 5.8 * 0.42, 1e-9);
    EXPECT_NEAR(Enemy::status_value(e->burn, "duration"), 3.0, 1e-12);
    EXPECT_EQ(e->burn.get("source", "").as_string(), "flamethrower");

    Enemy* weak_burn = enemy_at({500, 600}, 1000);
    launch("flamethrower", {500, 600}, weak_burn, 2.0, 400, 4.0, 0, "burn", "fire", 0.5, 0.05)->_hit(weak_burn);
    EXPECT_NEAR(Enemy::status_value(weak_burn->burn, "dps"), 1.0, 1e-12);  // at least 1 dps
    EXPECT_NEAR(Enemy::status_value(weak_burn->burn, "duration"), 1.5, 1e-12);

    Enemy* chilled = enemy_at({500, 700}, 1000);
    launch("glacier", {500, 700}, chilled, 2.6, 290, 5.0, 0, "chill", "ice", 0.2, 0.05)->_hit(chilled);
    EXPECT_NEAR(Enemy::status_value(chilled->chill, "factor"), 0.2, 1e-12);
    EXPECT_NEAR(Enemy::status_value(chilled->chill, "duration"), 1.0, 1e-12);

    Enemy* frozen = enemy_at({500, 800}, 1000);
    launch("odd", {500, 800}, frozen, 1.0, 290, 5.0, 0, "frozen", "ice", 0.5, 0.0)->_hit(frozen);
    EXPECT_NEAR(Enemy::status_value(frozen->frozen, "duration"), 1.5, 1e-12);
}

TEST_F(BulletTest, CannonImpactMakesOneExplosionAndOneShake) {
    Tower* c = mage_at("cannon", {0, 0});
    Enemy* e = enemy_at({700, 400}, 100);
    Bullet* b = launch("cannon", {690, 400}, e, 3.2, 340, 4.0, 0, "", "", 0, 0, c);
    b->_process(FRAME);
    EXPECT_TRUE(b->_dead);
    b->_process(FRAME);  // spent: nothing more
    ASSERT_EQ(explosions(), 1u);
    for (auto& ch : scene_->get_children())
        if (auto* x = dynamic_cast<Explosion*>(ch.get())) {
            EXPECT_EQ(x->get_global_position(), eng::Vector2(700, 400));  // at the target, not the projectile
            EXPECT_NEAR(x->get_modulate().r, 0.4, 1e-12);
            EXPECT_NEAR(x->get_modulate().g, 0.0, 1e-12);
            EXPECT_NEAR(x->get_modulate().b, 0.6, 1e-12);
        }
    EXPECT_TRUE(camera->is_shaking());
    EXPECT_NEAR(camera->shake_peak(), 6.0, 1e-12);
    EXPECT_NEAR(camera->shake_duration(), 0.25, 1e-12);
    EXPECT_NEAR(e->hp, 100.0 - 3.2, 1e-9);
    frame();
    EXPECT_EQ(explosions(), 1u);
}

TEST_F(BulletTest, OtherMagesNeverShakeTheCamera) {
    for (const char* id : {"archer", "glacier", "void_t", "prism"}) {
        Enemy* e = enemy_at({700, 400}, 100);
        launch(id, {700, 400}, e, 1.0, 340, 4.0, std::string(id) == "void_t" ? 1.2 : 0.0)->_hit(e);
    }
    EXPECT_FALSE(camera->is_shaking());
    EXPECT_EQ(explosions(), 0u);
}

TEST_F(BulletTest, CannonWithoutCameraServiceStillHits) {
    camera->get_parent()->remove_child(camera);
    camera = nullptr;
    Enemy* e = enemy_at({700, 400}, 100);
    launch("cannon", {700, 400}, e, 3.2)->_hit(e);
    EXPECT_NEAR(e->hp, 96.8, 1e-9);
    EXPECT_EQ(explosions(), 1u);
}

// The hit still lands (sound, effects) but the enemy ignores it, so it is not the mage's damage.
TEST_F(BulletTest, HitOnADyingEnemyIsNotCountedForTheMage) {
    Tower* a = mage_at("archer", {0, 0});
    Enemy* e = enemy_at({500, 500}, 5);
    e->take_damage(5.0);
    ASSERT_TRUE(e->_is_dying);
    launch("archer", {470, 500}, e, 2.5, 620, 3.0, 0, "", "", 0, 0, a);
    frame();  // reaches it within its 0.05 s death hold
    EXPECT_TRUE(live_bullets().empty());
    EXPECT_EQ(e->hp, 0.0);
    EXPECT_EQ(a->get_total_damage_dealt(), 0.0);
}

TEST_F(BulletTest, SourceMageRemovedDuringFlight) {
    Tower* a = mage_at("archer", {0, 0});
    Enemy* e = enemy_at({600, 500}, 100);
    launch("archer", {400, 500}, e, 2.5, 620, 3.0, 0, "", "", 0, 0, a);
    a->queue_free();
    step(0.5);
    EXPECT_TRUE(live_bullets().empty());
    EXPECT_NEAR(e->hp, 97.5, 1e-9);
}

TEST_F(BulletTest, LaunchAtAPointBlankTargetHasNoNaN) {
    Enemy* e = enemy_at({300, 300}, 100);
    Bullet* b = launch("archer", {300, 300}, e, 1.0);
    EXPECT_EQ(b->velocity, eng::Vector2(0, 0));
    b->_process(FRAME);
    EXPECT_TRUE(b->_dead);
    EXPECT_TRUE(std::isfinite(b->get_global_position().x));
    EXPECT_EQ(e->hp, 99.0);
}

}  // namespace
}  // namespace game::testing
