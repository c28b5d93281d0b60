// The enemy's animation choice is kept between frames: each way the choice can change (the
// set's names, the state, a new set) plays the right animation at the next frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "EnemyTestSupport.hpp"
#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/render/SpriteFrames.hpp"

namespace game::testing {
namespace {

class EnemyAnimationChoice : public BattlefieldFixture {
protected:
    // A walking enemy whose sprite plays a set of our own with one animation, "other".
    Enemy* walker() {
        Enemy* e = spawn("walker", 1000, 30, {{0, 0}, {5000, 0}});
        step(FRAME);
        spr = e->get_sprite();
        set = std::make_shared<eng::SpriteFrames>();
        set->add_frame("other", nullptr);
        spr->set_sprite_frames(set);
        step(FRAME);
        return e;
    }
    eng::AnimatedSprite2D* spr = nullptr;
    eng::SpriteFramesRef set;
};

TEST_F(EnemyAnimationChoice, EveryChangeOfWhatTheChoiceReadsPlaysAnew) {
    Enemy* e = walker();
    ASSERT_TRUE(spr);
    ASSERT_EQ(spr->get_animation(), "other");
    struct Change {
        const char* how;
        std::function<void()> apply;
        const char* plays;
    };
    const Change changes[] = {
        {"the walk animation is added", [&] { set->add_frame("walk", nullptr); }, "walk"},
        {"it is renamed: the first of the set's names", [&] { set->rename_animation("walk", "paso"); }, "other"},
        {"an idle one comes and the enemy freezes",
         [&] {
             set->add_frame("idle", nullptr);
             e->apply_frozen(5);
         },
         "idle"},
        {"idle goes: frozen falls back on walk", [&] {
             set->add_frame("walk", nullptr);
             set->remove_animation("idle");
         },
         "walk"},
        {"a new set in its place", [&] {
             auto fresh = std::make_shared<eng::SpriteFrames>();
             fresh->add_frame("idle", nullptr);
             spr->set_sprite_frames(fresh);
         },
         "idle"},
        {"the set is emptied and filled again", [&] {
             auto& s = *spr->get_sprite_frames();
             s.clear_all();
             s.add_frame("otra", nullptr);
         },
         "otra"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.how);
        c.apply();
        step(FRAME);
        EXPECT_EQ(spr->get_animation(), c.plays);
        EXPECT_TRUE(spr->is_playing());
    }
    // Frozen: stands still; thawed and walking again: moving.
    EXPECT_DOUBLE_EQ(spr->speed_scale, 0.0);
    step(6.0);
    EXPECT_FALSE(e->is_frozen());
    EXPECT_GT(spr->speed_scale, 0.0);
}

TEST_F(EnemyAnimationChoice, NamesVersionIsNeverSharedBetweenSets) {
    eng::SpriteFrames a, b;
    EXPECT_NE(a.names_version(), b.names_version());
    eng::SpriteFrames c = a;
    EXPECT_NE(c.names_version(), a.names_version());
    const uint64_t v = a.names_version();
    a.add_frame("walk", nullptr);
    EXPECT_NE(a.names_version(), v);
    const uint64_t w = a.names_version();
    a.add_frame("walk", nullptr);   // frames only: the names stand
    a.set_animation_speed("walk", 3);
    EXPECT_EQ(a.names_version(), w);
    a.rename_animation("nothing", "x");  // no such animation: nothing changes
    a.remove_animation("nothing");
    EXPECT_EQ(a.names_version(), w);
}

}  // namespace
}  // namespace game::testing
