// Diamond drops and the impact explosion: set-up, the bob on the game clock, the tap reach,
// collecting, and the explosion's grow, fade and free.
#include <gtest/gtest.h>

#include <cmath>

#include "EnemyTestSupport.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "game/entities/EntityClasses.hpp"
#include "game/entities/DiamondDrop.hpp"
#include "game/vfx/Explosion.hpp"

namespace game::testing {
namespace {

class DiamondDropTest : public BattlefieldFixture {
protected:
    // The position goes in before setup, which is given none of its own: the base position the bob
    // swings around has to come from the node.
    DiamondDrop* place(eng::Vector2 at, int amount = 2, CellId cell = {3, 1}) {
        auto* d = collectibles()->add_child(std::make_unique<DiamondDrop>());
        d->position = at;
        d->setup(amount, cell);
        return d;
    }
    // Made on first use. Its offset of (10, 20) keeps local and global positions apart: a drop
    // placed at (100, 100) rests at (110, 120) on the global scale, so mixing up the two fails a
    // test.
    eng::Node2D* collectibles() {
        if (!collectibles_) {
            collectibles_ = scene_->add_child(std::make_unique<eng::Node2D>("Collectibles"));
            collectibles_->position = {10, 20};
        }
        return collectibles_;
    }
    // Not owned: the scene holds the node, and each test gets a fresh fixture that starts with
    // null.
    eng::Node2D* collectibles_ = nullptr;
};

TEST_F(DiamondDropTest, SetupKeepsAtLeastOneDiamondAndItsCell) {
    // An amount of 0 is raised to 1, so a drop is worth something whatever it is given.
    DiamondDrop* d = place({100, 100}, 0, INVALID_CELL);
    EXPECT_EQ(d->amount, 1);
    EXPECT_EQ(d->cell, INVALID_CELL);
    EXPECT_EQ(d->get_base_local_position(), eng::Vector2(100, 100));
    EXPECT_EQ(d->get_z_index(), DiamondDrop::Z_INDEX);
    EXPECT_FALSE(d->has_icon());  // no picture in the test data: the drawn gem
    DiamondDrop* e = place({200, 100}, 4);
    EXPECT_EQ(e->amount, 4);
    EXPECT_EQ(e->cell, CellId(3, 1));
}

TEST_F(DiamondDropTest, BobsOnTheGameClock) {
    DiamondDrop* d = place({100, 100});
    step(0.5);
    EXPECT_NEAR(d->get_time(), 0.5, 1e-9);
    // The bob is a sine of the drop's own time around the base height: after 0.5 s it is sin(1.3)
    // x 5, about 4.82 px below the rest place. Only y moves.
    EXPECT_NEAR(d->position.y, 100 + std::sin(0.5 * 2.6) * 5.0, 1e-9);
    EXPECT_EQ(d->position.x, 100);
    tree_->set_time_scale(0.0);
    eng::Vector2 p = d->position;
    step(1.0);
    EXPECT_EQ(d->position, p);
    tree_->set_time_scale(2.0);
    step(0.25);
    // Time adds up in game seconds: 0.5, then nothing at scale 0, then 0.25 x 2 = 0.5, which makes
    // 1.0.
    EXPECT_NEAR(d->get_time(), 1.0, 1e-9);
}

TEST_F(DiamondDropTest, TapReachIsMeasuredFromTheBobbingPosition) {
    DiamondDrop* d = place({100, 100});
    step(0.3);
    eng::Vector2 g = d->get_global_position();
    // Without a bob away from 120 (100 plus the container's 20) the checks below could not tell
    // the two centres apart. At 0.3 s the drop is about 3.5 px lower.
    ASSERT_NE(g.y, 120.0);  // bobbed away from its rest place
    // The reach is 32 px with the edge included: 32.0 is a hit, 32.5 a miss.
    EXPECT_TRUE(d->can_collect_from_point(g + eng::Vector2(32.0, 0)));
    EXPECT_TRUE(d->can_collect_from_point(g - eng::Vector2(0, 32.0)));
    EXPECT_FALSE(d->can_collect_from_point(g + eng::Vector2(32.5, 0)));
    EXPECT_FALSE(d->can_collect_from_point(g + eng::Vector2(0, 32.5)));
    // Rest position is not what counts: the container's offset and the bob are.
    EXPECT_FALSE(d->can_collect_from_point(eng::Vector2(100, 100) + eng::Vector2(0, -32.0)));
}

TEST_F(DiamondDropTest, CollectHandsOverOnceAndFreesAtTheEndOfTheFrame) {
    DiamondDrop* d = place({100, 100}, 3);
    // The reference can be asked after the node is freed; the raw pointer must not be used once
    // the frame has ended.
    eng::NodeRef<DiamondDrop> ref(d);
    int diamonds = run_state->diamonds;
    EXPECT_EQ(d->collect(), 3);
    EXPECT_TRUE(ref.get() != nullptr);  // still there until the frame ends
    EXPECT_EQ(d->collect(), 0);         // never credited twice
    // A collected drop refuses taps even at its very centre, so it cannot be picked again while it
    // waits to be freed.
    EXPECT_FALSE(d->can_collect_from_point(d->get_global_position()));
    EXPECT_EQ(run_state->diamonds, diamonds);  // crediting is the caller's
    frame();
    EXPECT_FALSE(ref.get());
}

TEST_F(DiamondDropTest, ExplosionGrowsFadesKeepsItsTintAndFreesItself) {
    auto* x = scene_->add_child(std::make_unique<Explosion>());
    x->set_modulate(eng::Color(0.6, 0.3, 1.0, 1.0));  // the dark mage's purple
    eng::NodeRef<Explosion> ref(x);
    EXPECT_DOUBLE_EQ(x->scale.x, 0.55);
    step(0.11);
    // The scale runs from 0.55 to 1.35, so this asks for more than 0.95.
    EXPECT_GT(x->scale.x, 0.55 + (1.35 - 0.55) * 0.5);  // ease-out: past half way at half time
    EXPECT_LT(x->get_modulate().a, 1.0);
    // The fade may touch alpha only; red and blue stay as the caller set them.
    EXPECT_DOUBLE_EQ(x->get_modulate().r, 0.6);
    EXPECT_DOUBLE_EQ(x->get_modulate().b, 1.0);
    // Stands still while the game is paused.
    tree_->set_time_scale(0.0);
    double s = x->scale.x;
    step(1.0);
    EXPECT_EQ(x->scale.x, s);
    ASSERT_TRUE(ref.valid());
    tree_->set_time_scale(1.0);
    // This brings the game time to 0.23 s: the growth is complete, but the node must still be
    // there. It goes within the next 0.05 s.
    step(0.12);
    ASSERT_TRUE(ref.valid());
    EXPECT_DOUBLE_EQ(x->scale.x, 1.35);
    step(0.05);
    EXPECT_FALSE(ref.get());
}

TEST(EntityClasses, SceneFilesCanMakeTheActors) {
    eng::ClassRegistry reg;
    eng::register_engine_scene_classes(reg);
    register_entity_classes(reg);
    // Registering twice is deliberate: the classes must still be found and created properly after
    // a repeated call.
    register_entity_classes(reg);
    for (const char* cls : {"Enemy", "DiamondDrop", "Explosion", "FloatingText"}) {
        EXPECT_TRUE(reg.is_class(cls, "Node2D")) << cls;
        auto n = reg.create(cls);
        ASSERT_TRUE(n) << cls;
        // The created object must be of the named class itself, not just a Node2D; the static
        // casts below have no check of their own and depend on it.
        EXPECT_STREQ(n->class_name(), cls);
    }
    auto drop = reg.create("DiamondDrop");
    // Scene properties carry the cell as a Vector2, and the setter has to turn it into a CellId.
    EXPECT_EQ(reg.set_property(*drop, "cell", eng::Vector2(4, 2)), eng::Error::OK);
    EXPECT_EQ(reg.set_property(*drop, "amount", 3), eng::Error::OK);
    EXPECT_EQ(static_cast<DiamondDrop*>(drop.get())->cell, CellId(4, 2));
    EXPECT_EQ(static_cast<DiamondDrop*>(drop.get())->amount, 3);
    // The default belongs to the class, so the (4, 2) set on one drop above must not show here.
    EXPECT_EQ(reg.get_property_default("DiamondDrop", "cell"), eng::Variant(eng::Vector2(-999, -999)));
    auto enemy = reg.create("Enemy");
    EXPECT_EQ(reg.set_property(*enemy, "enemy_type", "fire"), eng::Error::OK);
    EXPECT_EQ(static_cast<Enemy*>(enemy.get())->enemy_type, "fire");
}

}  // namespace
}  // namespace game::testing
