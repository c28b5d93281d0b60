#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/render/AnimationPlayer.hpp"
#include "engine/render/SpriteFrames.hpp"
#include "engine/scene/SceneTree.hpp"

using namespace eng;

namespace {
// A set with "walk" (4 frames at 8 fps, looping) and "die" (3 frames at 10 fps, once).
SpriteFramesRef make_frames() {
    auto f = std::make_shared<SpriteFrames>();
    for (int i = 0; i < 4; ++i) f->add_frame("walk", nullptr);
    f->set_animation_speed("walk", 8.0);
    for (int i = 0; i < 3; ++i) f->add_frame("die", nullptr);
    f->set_animation_speed("die", 10.0);
    f->set_animation_loop("die", false);
    return f;
}

struct SpriteInTree {
    SceneTree tree;
    AnimatedSprite2D* sprite = nullptr;
    int finished = 0, looped = 0, changed = 0;
    SpriteInTree() {
        sprite = tree.get_root()->add_child(std::make_unique<AnimatedSprite2D>("Sprite"));
        sprite->set_sprite_frames(make_frames());
        sprite->animation_finished.connect([this] { finished++; });
        sprite->animation_looped.connect([this] { looped++; });
        sprite->frame_changed.connect([this] { changed++; });
    }
    void run(int frames, double dt = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i) tree.process_frame(dt);
    }
};
}  // namespace

TEST(AnimatedSprite2D, FrameTimingFollowsTheGlobalTimeScale) {
    // 8 fps: a frame lasts 7.5 frames of 1/60 s. Time scale 2 doubles the pace; 0 freezes it.
    struct Case {
        double time_scale;
        int frames;
        int want_frame;
        int want_loops;
    } cases[] = {
        {1.0, 8, 1, 0},   // 8/60 s = 1.07 frames
        {1.0, 32, 0, 1},  // 0.533 s = 4.27 frames: wrapped once
        {1.0, 47, 2, 1},  // 0.783 s = 6.27 frames
        {2.0, 16, 0, 1},  // 0.267 s real = 0.533 s of game time
        {0.5, 64, 0, 1},  // 1.067 s real = 0.533 s of game time
        {1.0, 128, 1, 4}, // 2.133 s = 17.07 frames
        {0.0, 120, 0, 0},
    };
    for (const Case& c : cases) {
        SpriteInTree t;
        t.tree.set_time_scale(c.time_scale);
        t.sprite->play("walk");
        t.run(c.frames);
        EXPECT_EQ(t.sprite->get_frame(), c.want_frame) << "scale " << c.time_scale << " frames " << c.frames;
        EXPECT_EQ(t.looped, c.want_loops) << "scale " << c.time_scale << " frames " << c.frames;
        EXPECT_TRUE(t.sprite->is_playing());
        EXPECT_EQ(t.finished, 0);
    }
}

TEST(AnimatedSprite2D, ProgressWithinFrameAndSpeedScale) {
    SpriteInTree t;
    t.sprite->speed_scale = 0.5;  // 4 fps: 0.25 s a frame
    t.sprite->play("walk");
    t.sprite->advance(0.3);
    EXPECT_EQ(t.sprite->get_frame(), 1);
    EXPECT_NEAR(t.sprite->get_frame_progress(), 0.2, 1e-9);
    // A frame of double duration takes twice as long.
    auto f = std::make_shared<SpriteFrames>();
    f->add_frame("a", nullptr, 1.0);
    f->add_frame("a", nullptr, 2.0);
    f->add_frame("a", nullptr, 1.0);
    f->set_animation_speed("a", 10.0);
    t.sprite->speed_scale = 1.0;
    t.sprite->set_sprite_frames(f);
    t.sprite->play("a");
    t.sprite->advance(0.25);
    EXPECT_EQ(t.sprite->get_frame(), 1);
    EXPECT_NEAR(t.sprite->get_frame_progress(), 0.75, 1e-9);
    t.sprite->advance(0.06);
    EXPECT_EQ(t.sprite->get_frame(), 2);
}

TEST(AnimatedSprite2D, OneShotFinishesOnceAndHoldsItsLastFrame) {
    SpriteInTree t;
    t.sprite->play("die");
    t.run(17);  // 0.283 s: frame 2 of 3
    EXPECT_EQ(t.sprite->get_frame(), 2);
    EXPECT_EQ(t.finished, 0);
    t.run(2);  // past 0.3 s
    EXPECT_EQ(t.finished, 1);
    EXPECT_FALSE(t.sprite->is_playing());
    t.run(60);
    EXPECT_EQ(t.finished, 1);
    EXPECT_EQ(t.sprite->get_frame(), 2);
    EXPECT_EQ(t.looped, 0);
    // Playing it again restarts it from the first frame.
    t.sprite->play("die");
    EXPECT_EQ(t.sprite->get_frame(), 0);
    t.run(19);
    EXPECT_EQ(t.finished, 2);
}

TEST(AnimatedSprite2D, PlaySwitchingRulesAndBadNames) {
    SpriteInTree t;
    t.sprite->play("walk");
    t.sprite->advance(0.3);  // frame 2
    t.sprite->play("walk");  // same animation: keeps its frame
    EXPECT_EQ(t.sprite->get_frame(), 2);
    t.sprite->play("die");  // another: first frame
    EXPECT_EQ(t.sprite->get_frame(), 0);
    EXPECT_EQ(t.sprite->get_animation(), "die");
    {
        LogCapture log;
        t.sprite->play("fly");
        EXPECT_TRUE(log.contains("fly"));
    }
    EXPECT_EQ(t.sprite->get_animation(), "die");
    t.sprite->stop();
    EXPECT_FALSE(t.sprite->is_playing());
    t.sprite->advance(1.0);
    EXPECT_EQ(t.sprite->get_frame(), 0);
    // A huge step on a loop neither hangs nor leaves the frame range.
    t.sprite->play("walk");
    t.sprite->advance(1e7);
    EXPECT_GE(t.sprite->get_frame(), 0);
    EXPECT_LT(t.sprite->get_frame(), 4);
    // Frames may be removed under a playing sprite.
    t.sprite->get_sprite_frames()->clear("walk");
    t.sprite->advance(0.5);
    EXPECT_EQ(t.sprite->get_current_frame(), nullptr);
}

TEST(AnimatedSprite2D, BackwardsPlaysToTheFirstFrame) {
    SpriteInTree t;
    t.sprite->play_backwards("die");
    EXPECT_EQ(t.sprite->get_frame(), 2);
    t.sprite->advance(0.15);
    EXPECT_EQ(t.sprite->get_frame(), 1);
    t.sprite->advance(0.2);
    EXPECT_EQ(t.sprite->get_frame(), 0);
    EXPECT_EQ(t.finished, 1);
}

TEST(AnimatedSprite2D, BackwardsLoopWrapsToTheLastFrame) {
    // "walk" is already current at frame 0: backwards it wraps to frame 3 at once, then steps
    // down every 0.125 s and wraps again after frame 0.
    SpriteInTree t;
    t.sprite->play_backwards("walk");
    t.sprite->advance(0.1);
    EXPECT_EQ(t.sprite->get_frame(), 3);
    EXPECT_EQ(t.looped, 1);
    t.sprite->advance(0.3);
    EXPECT_EQ(t.sprite->get_frame(), 0);
    EXPECT_EQ(t.looped, 1);
    t.sprite->advance(0.15);
    EXPECT_EQ(t.sprite->get_frame(), 3);
    EXPECT_EQ(t.looped, 2);
    EXPECT_EQ(t.finished, 0);
    EXPECT_TRUE(t.sprite->is_playing());
}

namespace {
struct Target {
    double energy = 0.0;
    Vector2 pos;
    Color tint;
};
}  // namespace

TEST(AnimationPlayer, ValueTracksInterpolateLinearly) {
    Target tg;
    AnimationPlayer player("Player");
    Animation& a = player.create_animation("Idle", 2.4, true);
    int e = a.add_value_track<double>([&](const double& v) { tg.energy = v; });
    a.add_key(e, 0.0, 1.6);
    a.add_key(e, 2.4, 1.6);
    a.add_key(e, 1.2, 2.0);  // out of order on purpose
    int p = a.add_value_track<Vector2>([&](const Vector2& v) { tg.pos = v; });
    a.add_key(p, 0.0, Vector2(0, -6));
    a.add_key(p, 0.6, Vector2(0, -11));
    a.add_key(p, 1.2, Vector2(0, -6));
    int c = a.add_value_track<Color>([&](const Color& v) { tg.tint = v; });
    a.add_key(c, 0.5, Color(1, 1, 1, 0.8));
    a.add_key(c, 1.5, Color(0, 0, 0, 1.0));

    player.play("Idle");
    struct Case {
        double dt;  // step from the previous case
        double energy;
        double y;
        double alpha;
    } cases[] = {
        {0.0, 1.6, -6.0, 0.8},     // first advance applies the start values
        {0.3, 1.7, -8.5, 0.8},     // before the first colour key: held
        {0.6, 1.9, -8.5, 0.88},    // t = 0.9
        {0.6, 1.9, -6.0, 1.0},     // t = 1.5 (after the last position key: held)
        {1.2, 1.6 + 0.4 * 0.25, -8.5, 0.8},  // t = 2.7 wraps to 0.3
    };
    for (const Case& k : cases) {
        player.advance(k.dt);
        EXPECT_NEAR(tg.energy, k.energy, 1e-9) << player.get_current_animation_position();
        EXPECT_NEAR(tg.pos.y, k.y, 1e-9) << player.get_current_animation_position();
        EXPECT_NEAR(tg.tint.a, k.alpha, 1e-9) << player.get_current_animation_position();
    }
    EXPECT_TRUE(player.is_playing());
    // Seeking with update applies at once.
    player.seek(0.6, true);
    EXPECT_NEAR(tg.pos.y, -11.0, 1e-9);
}

TEST(AnimationPlayer, CallKeysFireOncePerPassAndFinishIsSignalled) {
    AnimationPlayer player("Player");
    Animation& a = player.create_animation("Burst", 1.0, false);
    std::vector<std::string> calls;
    int ct = a.add_call_track();
    a.add_call_key(ct, 0.0, [&] { calls.push_back("start"); });
    a.add_call_key(ct, 0.5, [&] { calls.push_back("mid"); });
    a.add_call_key(ct, 1.0, [&] { calls.push_back("end"); });
    std::vector<std::string> finished;
    player.animation_finished.connect([&](std::string n) { finished.push_back(n); });

    player.play("Burst");
    for (int i = 0; i < 120; ++i) player.advance(1.0 / 60.0);  // 2 s of small steps
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "mid", "end"}));
    EXPECT_EQ(finished, (std::vector<std::string>{"Burst"}));
    EXPECT_FALSE(player.is_playing());

    // A looping animation fires each key once per cycle, even over big steps.
    calls.clear();
    Animation& l = player.create_animation("Loop", 1.0, true);
    int lt = l.add_call_track();
    l.add_call_key(lt, 0.25, [&] { calls.push_back("q"); });
    player.play("Loop");
    player.advance(0.2);
    player.advance(0.1);   // passes 0.25
    player.advance(0.65);  // 0.95
    player.advance(0.35);  // wraps to 0.3: passes 0.25 again
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(finished.size(), 1u);
}

TEST(AnimationPlayer, TracksOnFreedNodesAreSkippedAndTimeScaleApplies) {
    SceneTree tree;
    auto* player = tree.get_root()->add_child(std::make_unique<AnimationPlayer>("Player"));
    auto* sprite = tree.get_root()->add_child(std::make_unique<Node2D>("Sprite"));
    Animation& a = player->create_animation("Bob", 1.0, true);
    int t = a.add_value_track<double, Node2D>(sprite, [](Node2D& n, const double& y) { n.position.y = y; });
    a.add_key(t, 0.0, 0.0);
    a.add_key(t, 1.0, -10.0);
    player->play("Bob");
    tree.set_time_scale(2.0);
    for (int i = 0; i < 15; ++i) tree.process_frame(1.0 / 60.0);  // 0.5 s of game time
    EXPECT_NEAR(sprite->position.y, -5.0, 1e-9);
    tree.set_time_scale(0.0);
    for (int i = 0; i < 30; ++i) tree.process_frame(1.0 / 60.0);
    EXPECT_NEAR(player->get_current_animation_position(), 0.5, 1e-9);
    tree.set_time_scale(1.0);
    sprite->queue_free();
    tree.process_frame(1.0 / 60.0);
    tree.process_frame(1.0 / 60.0);  // the track's node is gone: nothing to set, no crash
    EXPECT_TRUE(player->is_playing());
    {
        LogCapture log;
        player->play("Missing");
        EXPECT_TRUE(log.contains("Missing"));
    }
    EXPECT_EQ(player->get_current_animation(), "Bob");
}

namespace {
// "walk" with frames whose durations name them: 1.1, 1.2, 1.3, 1.4.
SpriteFramesRef numbered_walk(double base = 1.0, int count = 4) {
    auto f = std::make_shared<SpriteFrames>();
    for (int i = 1; i <= count; ++i) f->add_frame("walk", nullptr, base + 0.1 * i);
    f->add_frame("die", nullptr, 9.0);
    return f;
}
}  // namespace

TEST(AnimatedSprite2D, KeptAnimationFollowsEveryChangeOfTheSetAndTheName) {
    // The sprite keeps the animation it found by name; each change below must be seen, the
    // shown frame always the one the set itself gives for the sprite's name and frame.
    struct Case {
        const char* what;
        std::function<void(AnimatedSprite2D&, SpriteFrames&)> change;
        double want;  // the shown frame's duration, 0 for none
        bool serial_moves = false;  // the set or the name was given anew
    } cases[] = {
        {"nothing", [](AnimatedSprite2D&, SpriteFrames&) {}, 1.3},
        {"animation removed", [](AnimatedSprite2D&, SpriteFrames& s) { s.remove_animation("walk"); }, 0.0},
        {"animation renamed", [](AnimatedSprite2D&, SpriteFrames& s) { s.rename_animation("walk", "run"); }, 0.0},
        {"removed and made again",
         [](AnimatedSprite2D&, SpriteFrames& s) {
             s.remove_animation("walk");
             for (int i = 1; i <= 4; ++i) s.add_frame("walk", nullptr, 2.0 + 0.1 * i);
         },
         2.3},
        {"whole set cleared and filled",
         [](AnimatedSprite2D&, SpriteFrames& s) {
             s.clear_all();
             for (int i = 1; i <= 4; ++i) s.add_frame("walk", nullptr, 3.0 + 0.1 * i);
         },
         3.3},
        {"set copied over", [](AnimatedSprite2D&, SpriteFrames& s) { s = *numbered_walk(4.0); }, 4.3},
        {"frames of the animation cleared", [](AnimatedSprite2D&, SpriteFrames& s) { s.clear("walk"); }, 0.0},
        {"frame removed before it", [](AnimatedSprite2D&, SpriteFrames& s) { s.remove_frame("walk", 0); }, 1.4},
        {"another set given", [](AnimatedSprite2D& a, SpriteFrames&) { a.set_sprite_frames(numbered_walk(5.0)); }, 5.1, true},
        {"another animation chosen", [](AnimatedSprite2D& a, SpriteFrames&) { a.set_animation("die"); }, 9.0, true},
        {"another animation played", [](AnimatedSprite2D& a, SpriteFrames&) { a.play("die"); }, 9.0, true},
    };
    for (const Case& c : cases) {
        AnimatedSprite2D a("Sprite");
        SpriteFramesRef set = numbered_walk();
        a.set_sprite_frames(set);
        a.play("walk");
        a.set_frame(2);
        ASSERT_NE(a.get_current_frame(), nullptr);  // found once before the change
        const uint64_t serial = a.selection_serial();
        c.change(a, *set);
        EXPECT_EQ(a.selection_serial() != serial, c.serial_moves) << c.what;
        const SpriteFrame* shown = a.get_current_frame();
        const SpriteFrame* fresh = a.get_sprite_frames()->get_frame(a.get_animation(), a.get_frame());
        EXPECT_EQ(shown, fresh) << c.what;
        EXPECT_DOUBLE_EQ(shown ? shown->duration : 0.0, c.want) << c.what;
    }
}

TEST(AnimatedSprite2D, KeptAnimationStepsIntoFramesAddedWhilePlaying) {
    // Frames added to the playing animation keep its names: the sprite steps on into them.
    AnimatedSprite2D a("Sprite");
    SpriteFramesRef set = numbered_walk(1.0, 2);
    set->set_animation_speed("walk", 10.0);
    a.set_sprite_frames(set);
    a.play("walk");
    a.advance(0.115);  // frame 0 lasts 0.11 s
    EXPECT_EQ(a.get_frame(), 1);
    set->add_frame("walk", nullptr, 1.0);
    a.advance(0.125);  // frame 1 lasts 0.12 s: on to the new third frame, not back to the first
    EXPECT_EQ(a.get_frame(), 2);
    ASSERT_NE(a.get_current_frame(), nullptr);
    EXPECT_DOUBLE_EQ(a.get_current_frame()->duration, 1.0);
}
