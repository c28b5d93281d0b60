/*
 * Steps tweens by hand through SceneTree::process_frame, so elapsed time is exact and expected
 * values can be worked out on paper. A test adds tracks to a tween from create_tween, runs some
 * frames, then checks the animated value, a log of callbacks or the tween's own state. Tracks
 * added in a row form steps that run one after another, while parallel tracks share a step. Time
 * left over when a step ends is spent on the next one within the same frame, which is why one
 * process_frame call can finish several steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"

using namespace eng;

namespace {

struct TweenFixture : ::testing::Test {
    // Log that callbacks append to; tests compare it whole, so order and repeats both count.
    std::vector<std::string> j;
    SceneTree tree;
    Node2D* sprite = nullptr;
    // The root owns the node. sprite is a borrowed pointer and dangles once a test has freed the
    // node.
    void SetUp() override { sprite = tree.get_root()->add_child(std::make_unique<Node2D>("Sprite")); }
    void run(int frames, double dt) {
        for (int i = 0; i < frames; ++i) tree.process_frame(dt);
    }
};

}  // namespace

TEST_F(TweenFixture, SequenceOfTracksCarriesLeftoverTime) {
    auto tw = tree.create_tween(sprite);
    tw->tween_property(sprite, &Node2D::get_position, &Node2D::set_position, Vector2(100, 0), 1.0);
    // A property can be given as a getter and setter pair, as above, or as a pointer to the
    // member, as here.
    tw->tween_property(sprite, &Node2D::rotation, 2.0, 1.0);
    tw->tween_callback([&] { j.push_back("done"); });
    int finished = 0;
    tw->finished.connect([&] { ++finished; });

    tree.process_frame(0.5);
    EXPECT_DOUBLE_EQ(sprite->position.x, 50.0);  // linear by default
    EXPECT_EQ(sprite->rotation, 0.0) << "the second track waits for the first";
    tree.process_frame(0.75);  // 0.25 s into the second track
    EXPECT_EQ(sprite->position.x, 100.0);
    EXPECT_DOUBLE_EQ(sprite->rotation, 0.5);
    EXPECT_TRUE(tw->is_running());
    // The second track reaches exactly 1.0 s here. The callback takes no time, so it runs in this
    // same frame and ends the tween.
    tree.process_frame(0.75);
    EXPECT_EQ(sprite->rotation, 2.0);
    EXPECT_EQ(j, (std::vector<std::string>{"done"}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tw->is_valid());
    EXPECT_FALSE(tw->is_running());
    // Frames after the end must not emit finished a second time.
    run(3, 0.5);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenFixture, ParallelTracksAndChain) {
    double a = 0, b = 0, c = 0;
    auto tw = tree.create_tween();
    tw->tween_method<double>([&](const double& v) { a = v; }, 0.0, 10.0, 1.0);
    // parallel() joins this track to the step of the one before it. The third track opens a new
    // step, which has to wait for the full 2 s.
    tw->parallel().tween_method<double>([&](const double& v) { b = v; }, 0.0, 10.0, 2.0);
    tw->tween_method<double>([&](const double& v) { c = v; }, 0.0, 10.0, 1.0);
    tree.process_frame(1.0);
    EXPECT_EQ(a, 10.0);
    EXPECT_DOUBLE_EQ(b, 5.0);
    EXPECT_EQ(c, 0.0) << "starts after the longest track of the step";
    // b uses 1.0 s of this frame and leaves 0.5 s for c, giving 10 * 0.5 = 5.
    tree.process_frame(1.5);
    EXPECT_EQ(b, 10.0);
    EXPECT_DOUBLE_EQ(c, 5.0);

    // set_parallel: everything together until chain().
    std::vector<std::string> order;
    auto all = tree.create_tween();
    all->set_parallel();
    all->tween_callback([&] { order.push_back("x"); });
    all->tween_callback([&] { order.push_back("y"); }).set_delay(0.5);
    all->chain().tween_callback([&] { order.push_back("z"); });
    tree.process_frame(0.25);
    EXPECT_EQ(order, (std::vector<std::string>{"x"}));
    // Now 0.5 s have passed, so y's delay is over. That ends the step, and z follows without
    // waiting for another frame.
    tree.process_frame(0.25);
    EXPECT_EQ(order, (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(TweenFixture, IntervalsCallbacksAndTheirOrder) {
    auto tw = tree.create_tween();
    tw->tween_callback([&] { j.push_back("a"); });
    tw->tween_interval(1.0);
    tw->tween_callback([&] { j.push_back("b"); });
    // Steps are numbered from zero and the interval counts as one: callback 0, interval 1,
    // callback 2.
    tw->step_finished.connect([&](int i) { j.push_back("step" + std::to_string(i)); });
    tree.process_frame(0.5);
    EXPECT_EQ(j, (std::vector<std::string>{"a", "step0"}));
    tree.process_frame(0.5);
    EXPECT_EQ(j, (std::vector<std::string>{"a", "step0", "step1", "b", "step2"}));
}

TEST_F(TweenFixture, LoopsAndKill) {
    int calls = 0, loops_seen = 0;
    auto three = tree.create_tween();
    three->set_loops(3);
    three->tween_interval(0.1);
    three->tween_callback([&] { ++calls; });
    three->loop_finished.connect([&](int) { ++loops_seen; });
    // Ten frames make 1.0 s while three rounds need 0.3 s, so a surplus round would show up in
    // calls.
    run(10, 0.1);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(loops_seen, 2) << "the last round finishes the tween instead";
    EXPECT_FALSE(three->is_valid());

    // Endless loops of no duration run one round per frame rather than hanging.
    int ticks = 0;
    auto endless = tree.create_tween();
    endless->set_loops(0);
    endless->tween_callback([&] { ++ticks; });
    run(5, 0.1);
    EXPECT_EQ(ticks, 5);
    // A loop count of 0 means endless, and the rounds left are then reported as -1.
    EXPECT_EQ(endless->get_loops_left(), -1);
    endless->kill();
    run(5, 0.1);
    EXPECT_EQ(ticks, 5);
    EXPECT_FALSE(endless->is_valid());

    // A long frame runs several rounds of a timed loop.
    int beats = 0;
    auto metronome = tree.create_tween();
    metronome->set_loops();
    metronome->tween_interval(0.1);
    metronome->tween_callback([&] { ++beats; });
    // 0.55 s holds five full rounds of 0.1 s; the remaining 0.05 s is not enough for a sixth beat.
    tree.process_frame(0.55);
    EXPECT_EQ(beats, 5);
}

TEST_F(TweenFixture, EasingRelativeAndFrom) {
    auto tw = tree.create_tween();
    // Defaults for the tween's tracks. A track may override them, as the second one does with
    // Linear.
    tw->set_trans(Trans::Quad).set_ease(Ease::In);
    tw->tween_property(sprite, &Node2D::position, Vector2(100, 100), 1.0);
    tw->tween_property(sprite, &Node2D::position, Vector2(10, 0), 1.0).as_relative().set_trans(Trans::Linear);
    tw->tween_property(sprite, &CanvasItem::get_modulate, &CanvasItem::set_modulate, Color(1, 1, 1, 0), 1.0)
        .from(Color(1, 1, 1, 0.5));
    tree.process_frame(0.5);
    // Quad ease-in at half time gives 0.5 * 0.5 = 0.25 of the way to 100.
    EXPECT_DOUBLE_EQ(sprite->position.x, 25.0);
    tree.process_frame(0.5);
    EXPECT_EQ(sprite->position, Vector2(100, 100));
    tree.process_frame(0.5);
    EXPECT_DOUBLE_EQ(sprite->position.x, 105.0) << "relative to where the track started";
    tree.process_frame(0.5);
    tree.process_frame(0.5);
    // The third track runs from alpha 0.5 down to 0 with the tween's Quad ease-in, so at half time
    // it has covered a quarter of that distance: 0.375.
    EXPECT_NEAR(sprite->get_modulate().a, 0.5 - 0.5 * 0.25, 1e-9);

    // Start values are read when a track starts (after the interval), not when it is made.
    double v = 0;
    auto later = tree.create_tween();
    later->tween_interval(0.5);
    later->tween_property<double>([&] { return v; }, [&](const double& x) { v = x; }, 10.0, 1.0);
    v = 4;
    tree.process_frame(0.5);
    EXPECT_EQ(v, 4.0);
    // The track began at 4, so half of its 1 s covers half of the 6 units up to 10.
    tree.process_frame(0.5);
    EXPECT_DOUBLE_EQ(v, 7.0);
}

TEST_F(TweenFixture, BoundTweenDiesWithItsNode) {
    int sets = 0;
    auto tw = tree.create_tween(sprite);
    tw->tween_method<double>([&](const double&) { ++sets; }, 0.0, 1.0, 1.0);
    tw->tween_callback([&] { j.push_back("after"); });
    tree.process_frame(0.25);
    EXPECT_EQ(sets, 1);
    sprite->queue_free();
    tree.process_frame(0.25);  // the node still exists this frame
    EXPECT_EQ(sets, 2);
    // These 2 s are more than the track had left, so a tween that outlived its node would have
    // logged "after".
    run(8, 0.25);
    EXPECT_EQ(sets, 2);
    EXPECT_TRUE(j.empty());
    EXPECT_FALSE(tw->is_valid());
}

TEST_F(TweenFixture, TrackOnAFreedTargetEndsWithoutCalling) {
    // Unbound tween animating a node that goes away: the track is skipped, the tween goes on.
    auto* other = tree.get_root()->add_child(std::make_unique<Node2D>("Other"));
    auto tw = tree.create_tween();
    tw->tween_property(other, &Node2D::position, Vector2(100, 0), 1.0);
    tw->tween_callback([&] { j.push_back("after"); });
    tree.process_frame(0.5);
    other->queue_free();
    tree.process_frame(0.1);
    run(2, 0.5);
    EXPECT_EQ(j, (std::vector<std::string>{"after"}));
}

TEST_F(TweenFixture, CallbacksMayKillTheTweenOrFreeItsNode) {
    std::shared_ptr<Tween> tw = tree.create_tween(sprite);
    tw->tween_callback([&] {
        j.push_back("first");
        tw->kill();
        // The tween must stay alive until this callback returns, even though the test no longer
        // holds a reference to it.
        tw.reset();  // drops the last outside reference from inside its own callback
    });
    tw->tween_callback([&] { j.push_back("never"); });
    run(2, 0.1);
    EXPECT_EQ(j, (std::vector<std::string>{"first"}));

    auto t2 = tree.create_tween(sprite);
    t2->set_parallel();
    t2->tween_callback([&] { sprite->queue_free(); });
    t2->tween_callback([&] { j.push_back("same step"); });
    t2->chain().tween_callback([&] { j.push_back("later"); }).set_delay(0.5);
    run(3, 0.1);
    // The node lives to the frame's end, so its step completes; nothing runs after it is gone.
    EXPECT_EQ(j, (std::vector<std::string>{"first", "same step"}));

    // A tween made inside a callback starts on the next frame.
    std::vector<int> order;
    auto outer = tree.create_tween();
    outer->tween_callback([&] {
        order.push_back(1);
        // The returned pointer is dropped at once, so the inner tween runs only because the tree
        // keeps it alive.
        tree.create_tween()->tween_callback([&] { order.push_back(2); });
    });
    tree.process_frame(0.1);
    EXPECT_EQ(order, (std::vector<int>{1}));
    tree.process_frame(0.1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(TweenFixture, PauseModesAndTimeScale) {
    struct Case {
        const char* name;
        TweenPauseMode mode;
        ProcessMode owner_mode;
        bool bound, ignore_scale;
        double expect;  // value after 1 s of frames with the tree paused for the middle 0.5 s, scale 2
    } cases[] = {
        {"bound pausable", TweenPauseMode::Bound, ProcessMode::Inherit, true, false, 1.0},
        {"bound always", TweenPauseMode::Bound, ProcessMode::Always, true, false, 2.0},
        {"unbound", TweenPauseMode::Bound, ProcessMode::Inherit, false, false, 1.0},
        {"stop", TweenPauseMode::Stop, ProcessMode::Always, true, false, 1.0},
        {"process", TweenPauseMode::Process, ProcessMode::Inherit, true, false, 2.0},
        {"process real time", TweenPauseMode::Process, ProcessMode::Inherit, true, true, 1.0},
        {"pausable real time", TweenPauseMode::Bound, ProcessMode::Inherit, true, true, 0.5},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTree t;
        Node* owner = t.get_root()->add_child(std::make_unique<Node>("Owner"));
        owner->set_process_mode(c.owner_mode);
        double v = 0;
        auto tw = t.create_tween(c.bound ? owner : nullptr);
        tw->set_pause_mode(c.mode).set_ignore_time_scale(c.ignore_scale);
        // Going from 0 to 100 in 100 s makes v equal to the seconds the tween has advanced. A
        // pausable tween gets two frames of 0.25 s at scale 2, so 1.0; one that runs through the
        // pause gets four, so 2.0; ignoring the scale halves either figure.
        tw->tween_method<double>([&](const double& x) { v = x; }, 0.0, 100.0, 100.0);
        t.set_time_scale(2.0);
        t.process_frame(0.25);
        t.set_paused(true);
        t.process_frame(0.25);
        t.process_frame(0.25);
        t.set_paused(false);
        t.process_frame(0.25);
        EXPECT_NEAR(v, c.expect, 1e-9);
    }
}

TEST_F(TweenFixture, EmptyTweenIsDropped) {
    auto tw = tree.create_tween();
    tree.process_frame(0.1);
    EXPECT_FALSE(tw->is_valid());

    // stop() rewinds, pause() holds, play() resumes.
    double v = 0;
    auto t2 = tree.create_tween();
    t2->tween_method<double>([&](const double& x) { v = x; }, 0.0, 1.0, 1.0);
    tree.process_frame(0.5);
    t2->pause();
    tree.process_frame(0.5);
    EXPECT_DOUBLE_EQ(v, 0.5);
    t2->play();
    tree.process_frame(0.25);
    EXPECT_DOUBLE_EQ(v, 0.75);
    // A stopped tween stays valid and can be played again, unlike a killed or finished one. It
    // restarts from zero, so the next 0.25 s give 0.25 and not 1.0.
    t2->stop();
    EXPECT_FALSE(t2->is_running());
    EXPECT_TRUE(t2->is_valid());
    t2->play();
    tree.process_frame(0.25);
    EXPECT_DOUBLE_EQ(v, 0.25);
}
