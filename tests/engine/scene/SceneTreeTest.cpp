/*
 * Checks the scene tree through its public calls: scene changes, timers, deferred work, canvas
 * items, cameras and the list of nodes to process. A typical test asks for something, then runs
 * process_frame or flush, because scene changes, frees and deferred calls take effect there and
 * not at the call. Nodes report back through counters or journals owned by the test, reached by
 * pointer or captured reference. Where a node may be destroyed, a NodeRef tells whether it still
 * exists. The last two tests compare the nodes processed in a frame with an expected order, first
 * step by step, then against a walk of the tree under random changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"

using namespace eng;

namespace {

// Counts its exits through a pointer, since the count has to outlive the node: the tests read it
// after the scene has been destroyed.
struct Screen : Node {
    int* exits;
    Screen(std::string name, int* e) : Node(std::move(name)), exits(e) {}
    void _exit_tree() override { ++*exits; }
};

struct ScenesFixture : ::testing::Test {
    int exits = 0;
    // Raised inside the factories, so it counts scenes really constructed, not changes requested.
    int built = 0;
    SceneTree tree;  // after the counters: its teardown still counts exits
    void SetUp() override {
        tree.add_service(std::make_unique<Node>("RunState"));
        tree.add_service(std::make_unique<Node>("AudioManager"));
        // The factory captures the fixture and runs when the change is applied, which is why built
        // is still 0 right after change_scene.
        tree.scenes().add("scenes/Map", [this] {
            ++built;
            return std::make_unique<Screen>("Map", &exits);
        });
        tree.scenes().add("scenes/Shop", [this] {
            ++built;
            return std::make_unique<Screen>("Shop", &exits);
        });
    }
};

}  // namespace

TEST_F(ScenesFixture, ChangeSceneHappensAtFrameEndAndKeepsServices) {
    Node* runstate = tree.get_service("RunState");
    ASSERT_NE(runstate, nullptr);
    EXPECT_EQ(tree.change_scene("scenes/Map"), Error::OK);
    EXPECT_EQ(tree.get_current_scene(), nullptr) << "nothing changes before the frame ends";
    EXPECT_EQ(built, 0);
    int changed = 0;
    // Connected after the request but before the frame, so the count of 1 shows that the signal
    // goes out when the change is applied.
    tree.scene_changed.connect([&] { ++changed; });
    tree.process_frame(0.016);
    ASSERT_NE(tree.get_current_scene(), nullptr);
    EXPECT_EQ(tree.get_current_scene()->get_name(), "Map");
    EXPECT_EQ(tree.get_current_scene_path(), "scenes/Map");
    EXPECT_EQ(changed, 1);
    // Watches Map without owning it. A raw pointer could not tell whether the node had been
    // destroyed.
    NodeRef<Node> map(tree.get_current_scene());

    EXPECT_EQ(tree.change_scene("scenes/Shop"), Error::OK);
    EXPECT_TRUE(map.valid()) << "the old scene lives until the frame ends";
    tree.process_frame(0.016);
    EXPECT_FALSE(map.get());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(tree.get_current_scene()->get_name(), "Shop");
    EXPECT_EQ(tree.get_service("RunState"), runstate) << "services survive scene changes";

    // A service added late still sits before the scene.
    Node* late = tree.add_service(std::make_unique<Node>("CameraManager"));
    // The late service has to take the slot the scene held and push the scene one further, so that
    // the scene stays the last child of the root.
    Node* root = tree.get_root();
    EXPECT_EQ(root->get_child(root->get_child_count() - 1), tree.get_current_scene());
    EXPECT_EQ(late->get_index() + 1, tree.get_current_scene()->get_index());
    EXPECT_EQ(tree.get_root()->get_node("/root/RunState"), runstate);
    EXPECT_EQ(tree.get_root()->get_name(), "root");
}

TEST_F(ScenesFixture, UnknownSceneIsAnErrorAndTheSceneStays) {
    tree.change_scene("scenes/Map");
    // flush applies the pending change without a processing pass, enough to get a current scene
    // for the rest of the test.
    tree.flush();
    Node* map = tree.get_current_scene();
    // Opened after Map is in place, so the single line counted below comes from the unknown path
    // alone.
    LogCapture log;
    EXPECT_EQ(tree.change_scene("scenes/Nowhere"), Error::ERR_DOES_NOT_EXIST);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("scenes/Nowhere"));
    tree.process_frame(0.016);
    EXPECT_EQ(tree.get_current_scene(), map);
    EXPECT_EQ(tree.get_current_scene_path(), "scenes/Map");

    // A known scene that cannot be built (an empty scene file) leaves the current one in place,
    // still processing, and the next change works.
    tree.scenes().add("scenes/Empty", [] { return std::unique_ptr<Node>(); });
    // Map's ticker proves that the scene goes on processing: one tick in the frame whose change
    // fails, one in the frame after it, hence 2.
    int processed = 0;
    struct Ticker : Node {
        int* n;
        explicit Ticker(int* c) : Node("Ticker"), n(c) {}
        void _process(double) override { ++*n; }
    };
    map->add_child(std::make_unique<Ticker>(&processed))->set_process(true);
    // The path is registered, so the request itself succeeds. That nothing can be built shows up
    // when the factory runs at the end of the frame, and the tree must then keep Map, its path and
    // its place (exits stays 0).
    EXPECT_EQ(tree.change_scene("scenes/Empty"), Error::OK);
    tree.process_frame(0.016);
    EXPECT_EQ(tree.get_current_scene(), map);
    EXPECT_EQ(tree.get_current_scene_path(), "scenes/Map");
    EXPECT_EQ(exits, 0);
    tree.process_frame(0.016);
    EXPECT_EQ(processed, 2);
    EXPECT_EQ(tree.change_scene("scenes/Shop"), Error::OK);
    tree.process_frame(0.016);
    EXPECT_EQ(tree.get_current_scene()->get_name(), "Shop");
}

TEST_F(ScenesFixture, ReloadAndPreparedInstances) {
    tree.change_scene("scenes/Map");
    tree.flush();
    Node* first = tree.get_current_scene();
    // Comparing the old and new scene by address would prove little, as the new instance may be
    // allocated where the old one was. The reference follows the object itself.
    NodeRef<Node> ref(first);
    EXPECT_EQ(tree.reload_current_scene(), Error::OK);
    tree.flush();
    EXPECT_FALSE(ref.get());
    // One build for the first load and one for the reload: the reload goes through the factory
    // again instead of reusing the instance.
    EXPECT_EQ(built, 2);
    EXPECT_EQ(tree.get_current_scene_path(), "scenes/Map");

    // A prepared instance, configured before it enters; the last request of a frame wins.
    auto prepared = std::make_unique<Node>("Battle");
    // Taken before the move below, which leaves prepared empty.
    Node* battle = prepared.get();
    // This request is replaced by the next one before the frame ends. Shop's factory must not run
    // for it, so built stays at 2, and Battle does not count because it was made here.
    tree.change_scene("scenes/Shop");
    tree.change_scene_to(std::move(prepared), "scenes/Battle");
    tree.process_frame(0.016);
    EXPECT_EQ(tree.get_current_scene(), battle);
    EXPECT_EQ(built, 2);

    // A scene that frees itself leaves no dangling current scene.
    battle->queue_free();
    tree.flush();
    EXPECT_EQ(tree.get_current_scene(), nullptr);
    LogCapture log;
    // The scene is put in without a path, so a reload has nothing to look up and reports an error
    // even though a scene is current.
    tree.set_current_scene_now(std::make_unique<Node>("NoPath"));
    EXPECT_EQ(tree.reload_current_scene(), Error::ERR_DOES_NOT_EXIST);
}

TEST_F(ScenesFixture, SceneChangeRequestedWhileTheSceneIsReadyingIsApplied) {
    // A screen that immediately forwards to another one (a splash).
    tree.scenes().add("scenes/Splash", [this] {
        // _ready runs while the flush is still bringing Splash in, so the new request arrives in
        // the middle of a change. It must not be lost or overwritten when the first change
        // finishes.
        struct Splash : Node {
            SceneTree* t;
            explicit Splash(SceneTree* tr) : Node("Splash"), t(tr) {}
            void _ready() override { t->change_scene("scenes/Map"); }
        };
        return std::make_unique<Splash>(&tree);
    });
    tree.change_scene("scenes/Splash");
    // A single flush has to carry out both changes, Splash and then Map.
    tree.flush();
    EXPECT_EQ(tree.get_current_scene()->get_name(), "Map");
}

TEST(SceneTree, TimersFollowTimeScaleAndPause) {
    // Each row is a timer of 1 s under one mix of settings. At scale 2 a 0.1 s frame counts as 0.2
    // s, so the timer fires after 5 frames, or after 10 if it ignores the scale. At scale 0 it
    // stands still unless it ignores the scale. In a paused tree it runs only with process_always.
    struct Case {
        bool process_always, ignore_scale;
        double scale;
        bool paused;
        int frames_to_fire;  // 0.1 s frames for a 1 s timer; -1 = never within 30
    } cases[] = {
        {true, false, 1.0, false, 10},
        {true, false, 2.0, false, 5},
        {true, true, 2.0, false, 10},
        {true, false, 0.0, false, -1},
        {true, true, 0.0, false, 10},
        {false, false, 1.0, true, -1},
        {true, false, 1.0, true, 10},
    };
    int i = 0;
    for (auto& c : cases) {
        // Names the row by its index, from 0, in failure messages.
        SCOPED_TRACE(i++);
        SceneTree tree;
        tree.set_time_scale(c.scale);
        tree.set_paused(c.paused);
        auto t = tree.create_timer(1.0, c.process_always, c.ignore_scale);
        int fired_at = -1, count = 0;
        t->timeout.connect([&] { ++count; });
        // Stops at the first firing, so fired_at holds the number of that frame counted from 1, or
        // -1 after 30 frames without one.
        for (int f = 1; f <= 30 && fired_at < 0; ++f) {
            // Frames of 0.1 s add up slightly below 1.0; one extra tick is accepted.
            tree.process_frame(0.1);
            if (count) fired_at = f;
        }
        if (c.frames_to_fire < 0) {
            EXPECT_EQ(fired_at, -1);
        } else {
            EXPECT_GE(fired_at, c.frames_to_fire);
            EXPECT_LE(fired_at, c.frames_to_fire + 1);
        }
        // Another 20 frames are 2 s at scale 1, enough for a repeating timer to fire again and
        // push the count past 1.
        for (int f = 0; f < 20; ++f) tree.process_frame(0.1);
        EXPECT_LE(count, 1) << "one-shot";
    }
}

TEST(SceneTree, WorkAskedForOutsideTheTreeRunsAtTheNextFlush) {
    SceneTree tree;
    int calls = 0;
    // This node never enters the tree. Its deferred call and its child's free must still be served
    // by the tree's next frame.
    auto loose = std::make_unique<Node>("Loose");
    Node* kid = loose->add_child(std::make_unique<Node>("Kid"));
    NodeRef<Node> kref(kid);
    loose->call_deferred([&] { ++calls; });
    // Kid has a parent that can drop it, so it is destroyed at the flush although neither of them
    // is in a tree.
    kid->queue_free();
    tree.process_frame(0.016);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(kref.get());
    EXPECT_EQ(loose->get_child_count(), 0u);

    // A parentless node belongs to whoever holds it: queued, it stays until that owner lets go.
    loose->queue_free();
    tree.process_frame(0.016);
    EXPECT_TRUE(NodeRef<Node>(loose.get()).get() != nullptr);
    // The owner destroys a node that was queued for freeing. The frame that follows has no
    // expectation of its own: it has to get past that node without touching it.
    loose.reset();
    tree.process_frame(0.016);
}

TEST(SceneTree, TimerStartedInsideATimeoutWaitsForTheNextFrame) {
    SceneTree tree;
    std::vector<int> order;
    auto first = tree.create_timer(0.0);
    first->timeout.connect([&] {
        order.push_back(1);
        // Adds a timer while the tree is going through its timers. If the pass also took in
        // entries added during it, a timer of 0 s would fire at once and the first frame would
        // give {1, 2}. The returned handle is dropped here, so the tree has to keep the timer
        // alive.
        tree.create_timer(0.0)->timeout.connect([&] { order.push_back(2); });
    });
    tree.process_frame(0.016);
    EXPECT_EQ(order, (std::vector<int>{1}));
    EXPECT_TRUE(first->fired());
    // The frame took 0.016 s off a timer of 0 s, yet the time left reads exactly 0 and not a
    // negative rest.
    EXPECT_EQ(first->time_left, 0.0);
    tree.process_frame(0.016);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(SceneTree, FrameOrderAndViewport) {
    SceneTree tree;
    std::vector<std::string> j;
    struct P : Node {
        std::vector<std::string>* j;
        void _process(double) override { j->push_back("node"); }
        void _notification_resized() override { j->push_back("resized"); }
    };
    auto p = std::make_unique<P>();
    p->j = &j;
    Node* n = tree.get_root()->add_child(std::move(p));
    // Time runs at scale 2 in this frame, but the signal must carry the unscaled 0.25, not 0.5.
    // The exact comparison works because 0.25 has an exact binary form.
    tree.process_started.connect([&](double d) { j.push_back(d == 0.25 ? "started" : "bad delta"); });
    tree.create_timer(0.0)->timeout.connect([&] { j.push_back("timer"); });
    tree.create_tween()->tween_callback([&] { j.push_back("tween"); });
    n->call_deferred([&] { j.push_back("deferred"); });
    tree.set_time_scale(2);
    tree.process_frame(0.25);
    EXPECT_EQ(j, (std::vector<std::string>{"started", "node", "timer", "tween", "deferred"}));
    EXPECT_EQ(tree.get_frame(), 1u);
    // Real time ignores the scale too: one frame of 0.25 s gives 0.25, not 0.5.
    EXPECT_DOUBLE_EQ(tree.get_elapsed_real(), 0.25);

    j.clear();
    int sized = 0;
    tree.size_changed.connect([&] { ++sized; });
    tree.set_viewport_size({800, 600});
    // The second call sets the size already in force, so it must cause neither a notification nor
    // a signal: one of each in total.
    tree.set_viewport_size({800, 600});
    EXPECT_EQ(j, (std::vector<std::string>{"resized"}));
    EXPECT_EQ(sized, 1);
    EXPECT_EQ(tree.get_viewport_size(), Vector2(800, 600));

    // quit records the request and the exit code and returns, leaving it to the caller to stop
    // running frames.
    tree.quit(3);
    EXPECT_TRUE(tree.is_quit_requested());
    EXPECT_EQ(tree.get_exit_code(), 3);
}

// ---------------------------------------------------------------- canvas items

static void expect_near(const Vector2& a, const Vector2& b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

TEST(CanvasItem, GlobalTransformChainsThroughItemsAndLayers) {
    SceneTree tree;
    auto* a = tree.get_root()->add_child(std::make_unique<Node2D>("A"));
    a->position = {100, 50};
    a->scale = {2, 2};
    auto* b = a->add_child(std::make_unique<Node2D>("B"));
    // A puts B at (100 + 2 * 10, 50) = (120, 50). The quarter turn takes C's (5, 0) to (0, 5), A's
    // scale makes that (0, 10), and C ends at (120, 60).
    b->position = {10, 0};
    b->rotation = PI / 2;
    auto* c = b->add_child(std::make_unique<Node2D>("C"));
    c->position = {5, 0};
    expect_near(b->get_global_position(), {120, 50});
    expect_near(c->get_global_position(), {120, 60});  // rotated a quarter turn, scaled by 2
    expect_near(c->to_local(c->get_global_position()), {0, 0});

    // Setting a global position has to undo the parents' transforms. Relative to B's origin the
    // target is (-120, -50); undoing the scale and the turn gives C a local position of (-25, 60).
    c->set_global_position({0, 0});
    expect_near(c->get_global_position(), {0, 0});

    // A plain Node breaks the chain; a CanvasLayer starts it at its offset.
    Node* plain = a->add_child(std::make_unique<Node>("Plain"));
    auto* under_plain = plain->add_child(std::make_unique<Node2D>("UnderPlain"));
    under_plain->position = {1, 1};
    expect_near(under_plain->get_global_position(), {1, 1});

    auto* layer = tree.get_root()->add_child(std::make_unique<CanvasLayer>("HUD"));
    layer->offset = {30, 40};
    auto* hud_item = layer->add_child(std::make_unique<Node2D>("Item"));
    hud_item->position = {1, 2};
    expect_near(hud_item->get_global_position(), {31, 42});
    EXPECT_EQ(hud_item->get_canvas_layer(), layer);
    EXPECT_EQ(c->get_canvas_layer(), nullptr);

    auto* d = a->add_child(std::make_unique<Node2D>("D"));
    d->position = {0, 0};
    // The target is (0, 10) in A's space, which is (100, 70) globally, while D stands at A's
    // origin (100, 50). The direction is straight along positive y, an angle of PI / 2, and as A
    // is not rotated the local rotation is the same.
    d->look_at(a->to_global({0, 10}));
    EXPECT_NEAR(d->rotation, PI / 2, 1e-9);
}

TEST(CanvasItem, VisibilityModulateAndZ) {
    SceneTree tree;
    auto* layer = tree.get_root()->add_child(std::make_unique<CanvasLayer>("L"));
    auto* a = layer->add_child(std::make_unique<Node2D>("A"));
    auto* b = a->add_child(std::make_unique<Node2D>("B"));
    // B's result is A's modulate times B's modulate times B's self modulate: red 0.5 * 1 * 1,
    // green 1 * 0.5 * 1, blue 1 * 1 * 0.5, alpha 0.5 * 1 * 1. Were A's self modulate passed down,
    // all four would be 0.
    a->set_modulate({0.5, 1, 1, 0.5});
    a->set_self_modulate({0, 0, 0, 0});  // only A itself
    b->set_modulate({1, 0.5, 1, 1});
    b->set_self_modulate({1, 1, 0.5, 1});
    EXPECT_EQ(b->get_global_modulate(), Color(0.5, 0.5, 0.5, 0.5));

    EXPECT_TRUE(b->is_visible_in_tree());
    // B's own visible flag is not touched in these steps. Hiding the parent item or the layer
    // above is enough to make it count as invisible.
    a->hide();
    EXPECT_FALSE(b->is_visible_in_tree());
    a->show();
    layer->set_visible(false);
    EXPECT_FALSE(b->is_visible_in_tree());

    // A relative z adds to the parent's, 3 + 2 = 5; once B is not relative, its own 2 stands
    // alone.
    a->set_z_index(3);
    b->set_z_index(2);
    EXPECT_EQ(b->get_effective_z(), 5);
    b->set_z_as_relative(false);
    EXPECT_EQ(b->get_effective_z(), 2);
    b->set_z_index(100000);
    EXPECT_EQ(b->get_effective_z(), 100000);  // actors sort by y x 10
    // Beyond the limit the effective z is held at 1000000.
    b->set_z_index(50000000);
    EXPECT_EQ(b->get_effective_z(), 1000000);
}

TEST(CanvasItem, CurrentCameraAndViewTransform) {
    SceneTree tree;
    EXPECT_EQ(tree.get_current_camera(), nullptr);
    expect_near(tree.get_canvas_transform().origin, {0, 0});

    auto* world = tree.get_root()->add_child(std::make_unique<Node2D>("World"));
    world->position = {100, 0};
    auto cam_own = std::make_unique<Camera2D>("Cam");
    // The camera's global position is (100 + 10, 0 + 20) = (110, 20), and the offset makes it
    // (113, 24). The canvas is shifted by the negative of that.
    cam_own->position = {10, 20};
    cam_own->offset = {3, 4};
    Camera2D* cam = world->add_child(std::move(cam_own));
    EXPECT_EQ(tree.get_current_camera(), cam) << "the first camera becomes current";
    EXPECT_TRUE(cam->is_current());
    // Top-left anchored: the camera's global position plus offset lands on the screen origin.
    expect_near(tree.get_canvas_transform().origin, {-113, -24});
    expect_near(tree.get_canvas_transform().xform({113, 24}), {0, 0});

    auto second_own = std::make_unique<Camera2D>("Second");
    Camera2D* second = tree.get_root()->add_child(std::move(second_own));
    EXPECT_EQ(tree.get_current_camera(), cam) << "a second camera does not take over by itself";
    second->make_current();
    EXPECT_EQ(tree.get_current_camera(), second);
    EXPECT_FALSE(cam->is_current());

    NodeRef<Camera2D> ref(second);
    // Freeing the current camera leaves none current. The first camera is still in the tree but is
    // not promoted in its place.
    second->queue_free();
    tree.flush();
    EXPECT_FALSE(ref.get());
    EXPECT_EQ(tree.get_current_camera(), nullptr);

    // make_current before entering is applied on enter.
    auto third = std::make_unique<Camera2D>("Third");
    third->make_current();
    EXPECT_TRUE(third->is_current());
    Camera2D* t3 = tree.get_root()->add_child(std::move(third));
    EXPECT_EQ(tree.get_current_camera(), t3);
}

// The frame's processing list is kept between frames: after each kind of change of the tree the
// nodes processed, and their order, must be those of a fresh walk.
TEST(SceneTree, ProcessingFollowsEveryChangeOfTheTree) {
    SceneTree tree;
    std::vector<std::string> j;
    struct P : Node {
        std::vector<std::string>* j = nullptr;
        using Node::Node;
        void _process(double) override { j->push_back(get_name()); }
    };
    auto make = [&](const char* name) {
        auto p = std::make_unique<P>(name);
        p->j = &j;
        return p;
    };
    Node* root = tree.get_root();
    Node* a = root->add_child(make("A"));
    Node* b = root->add_child(make("B"));
    a->add_child(make("A1"));
    // Runs one frame and returns a copy of the journal, so that each result stands on its own.
    auto frame = [&] {
        j.clear();
        tree.process_frame(0.016);
        return j;
    };
    using L = std::vector<std::string>;
    EXPECT_EQ(frame(), (L{"A", "A1", "B"}));
    EXPECT_EQ(frame(), (L{"A", "A1", "B"})) << "unchanged tree, same list";
    struct Step {
        const char* what;
        std::function<void()> change;
        L expected;
    };
    // The steps build on each other and cannot be reordered: the first one sets c, which later
    // ones use. The lambdas capture it by reference, as it is still null when the table is built.
    Node* c = nullptr;
    // Owns A's branch from the step that removes it until the one that puts it back, so it
    // survives a frame outside the tree.
    std::unique_ptr<Node> held;
    const Step steps[] = {
        {"child added", [&] { c = b->add_child(make("B1")); }, {"A", "A1", "B", "B1"}},
        {"moved first", [&] { root->move_child(b, 0); }, {"B", "B1", "A", "A1"}},
        {"processing off", [&] { b->set_process(false); }, {"B1", "A", "A1"}},
        {"processing on", [&] { b->set_process(true); }, {"B", "B1", "A", "A1"}},
        {"branch disabled", [&] { a->set_process_mode(ProcessMode::Disabled); }, {"B", "B1"}},
        {"branch back", [&] { a->set_process_mode(ProcessMode::Inherit); }, {"B", "B1", "A", "A1"}},
        {"runs only paused", [&] { c->set_process_mode(ProcessMode::WhenPaused); }, {"B", "A", "A1"}},
        {"paused", [&] { tree.set_paused(true); }, {"B1"}},
        {"unpaused", [&] { tree.set_paused(false); }, {"B", "A", "A1"}},
        {"removed", [&] { held = root->remove_child(a); }, {"B"}},
        {"put back under B", [&] { b->add_child(std::move(held)); }, {"B", "A", "A1"}},
        {"branch added in the middle",
         [&] {
             // Its own Pausable mode overrides the WhenPaused that B11 inherits, so B111 runs in
             // the unpaused tree although the two nodes above it do not.
             auto deep = make("B111");
             deep->set_process_mode(ProcessMode::Pausable);
             c->add_child(make("B11"))->add_child(std::move(deep));
         },
         {"B", "B111", "A", "A1"}},  // B11 runs only paused, as B1 it inherits from
        {"taken out and put back in one frame", [&] { root->add_child(b->remove_child(a)); }, {"B", "B111", "A", "A1"}},
        {"moved under a node that runs only paused", [&] { c->add_child(root->remove_child(a)); }, {"B", "B111"}},
        {"mode restored", [&] { c->set_process_mode(ProcessMode::Inherit); }, {"B", "B1", "B11", "B111", "A", "A1"}},
        {"queued for freeing", [&] { b->queue_free(); }, {"B1", "B11", "B111", "A", "A1"}},  // its children until the frame ends
        {"gone", [] {}, {}},
    };
    // By the time B is queued for freeing, A has been moved below it. The last step changes
    // nothing and only shows that the whole branch went with B.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(frame(), s.expected);
    }
}

// Many random changes of every kind between frames (and a branch swapped during the pass): every
// frame processes what a fresh walk of the tree lists, in its order, while branches coming and
// going need no walk of the whole tree.
TEST(SceneTree, ProcessingListMatchesAFreshWalkUnderRandomChanges) {
    SceneTree tree;
    // Holds instance ids because the nodes all share the name "N".
    std::vector<uint64_t> ran;
    struct P : Node {
        std::vector<uint64_t>* ran = nullptr;
        using Node::Node;
        void _process(double) override { ran->push_back(get_instance_id()); }
    };
    RandomNumberGenerator rng;
    // A fixed seed makes the same changes come up in every run, so a failing frame can be
    // reproduced.
    rng.set_seed(49);
    std::vector<std::unique_ptr<Node>> held;
    auto all = [&] {
        std::vector<Node*> out;
        std::function<void(Node*)> walk = [&](Node* n) {
            out.push_back(n);
            for (auto& c : n->get_children()) walk(c.get());
        };
        walk(tree.get_root());
        return out;
    };
    // Works out the expected list independently of the tree's own: parents before children,
    // siblings in order, keeping nodes that record themselves, have processing on, are allowed by
    // their effective mode under the current pause state and are not queued for freeing.
    auto fresh_walk = [&] {
        std::vector<uint64_t> out;
        for (Node* n : all())
            if (dynamic_cast<P*>(n) && n->is_processing() &&
                Node::mode_allows(n->effective_process_mode(), tree.is_paused()) && !n->is_queued_for_deletion())
                out.push_back(n->get_instance_id());
        return out;
    };
    // Needs a vector that is not empty, or the range would run from 0 to -1. The list from all()
    // holds at least the root.
    auto pick = [&](const std::vector<Node*>& v) { return v[size_t(rng.randi_range(0, int64_t(v.size()) - 1))]; };
    auto make = [&] {
        auto n = std::make_unique<P>("N");
        n->ran = &ran;
        if (rng.randf() < 0.15) n->set_process(false);
        return n;
    };
    // Adds one node with up to three children, so a single change can bring in a run of entries.
    auto add_branch = [&](Node* parent) {
        Node* top = parent->add_child(make());
        for (int k = int(rng.randi_range(0, 3)); k > 0; --k) top->add_child(make());
    };
    for (int i = 0; i < 20; ++i) add_branch(pick(all()));

    auto check_frame = [&](const char* phase, int frame_no) {
        // Taken before the frame, because the frame may free nodes or change the tree while it
        // runs.
        const std::vector<uint64_t> expected = fresh_walk();
        ran.clear();
        tree.process_frame(0.016);
        // A failed ASSERT_EQ returns from this lambda, not from the test, so the later frames
        // still run.
        ASSERT_EQ(ran, expected) << phase << ", frame " << frame_no;
    };
    check_frame("first frame", 0);  // the first list is a walk of the whole tree
    // Branches entering and leaving (added anywhere, removed, moved, freed) mend the list.
    const uint64_t walks = tree._processing_walks();
    for (int f = 0; f < 150; ++f) {
        for (int k = int(rng.randi_range(1, 4)); k > 0; --k) {
            // Listed again for each change, since the one before may have added nodes or taken
            // some out.
            std::vector<Node*> nodes = all();
            Node* n = pick(nodes);
            const double r = rng.randf();
            // One draw picks the kind of change through rising limits. Below 8 nodes a branch is
            // added whatever was drawn, which keeps removals from emptying the tree. A draw from
            // 0.6 to 0.75 with nothing held falls through to the move.
            if (r < 0.35 || nodes.size() < 8) add_branch(n);
            else if (n == tree.get_root()) continue;
            else if (r < 0.5) held.push_back(n->get_parent()->remove_child(n));
            else if (r < 0.6) n->queue_free();
            else if (r < 0.75 && !held.empty()) {
                pick(nodes)->add_child(std::move(held.back()));
                held.pop_back();
            } else if (r < 0.85) {
                Node* to = pick(nodes);
                // A node must not be moved to itself or below itself: once removed, its own branch
                // would no longer hang from the root and would form a loop.
                if (to != n && !n->is_ancestor_of(to)) to->add_child(n->get_parent()->remove_child(n));
            } else {
                n->set_process(!n->is_processing());
            }
        }
        check_frame("branches coming and going", f);
    }
    EXPECT_EQ(tree._processing_walks(), walks) << "entering and leaving needs no walk of the whole tree";

    // Modes, pause and order, a few changes a frame (a mode set on a branch just added, a moved
    // branch whose mode changes): only a change of pause takes the whole tree again.
    const uint64_t walks_before_modes = tree._processing_walks();
    uint64_t pause_changes = 0;
    static const ProcessMode modes[] = {ProcessMode::Inherit, ProcessMode::Pausable, ProcessMode::WhenPaused,
                                        ProcessMode::Always, ProcessMode::Disabled};
    auto any_mode = [&] { return modes[rng.randi_range(0, 4)]; };
    for (int f = 0; f < 120; ++f) {
        // What counts is the state at the end of the frame's changes against the state before
        // them. Two toggles between frames cancel out and must not cost a walk.
        const bool was_paused = tree.is_paused();
        for (int k = int(rng.randi_range(1, 3)); k > 0; --k) {
            std::vector<Node*> nodes = all();
            Node* n = pick(nodes);
            const double r = rng.randf();
            if (r < 0.3) n->set_process_mode(any_mode());
            else if (r < 0.4) tree.set_paused(!tree.is_paused());
            else if (r < 0.6 && n->get_parent()) n->get_parent()->move_child(n, size_t(rng.randi_range(0, 3)));
            else {
                add_branch(n);
                if (rng.randf() < 0.5) n->get_children().back()->set_process_mode(any_mode());
            }
        }
        if (tree.is_paused() != was_paused) ++pause_changes;
        check_frame("modes, pause and order", f);
    }
    EXPECT_EQ(tree._processing_walks() - walks_before_modes, pause_changes);

    // A branch taken out and put back during the pass runs at its old place this frame (the list
    // was taken before anyone ran) and at its new one from the next.
    tree.set_paused(false);
    // Runs its function once, in its next processing pass, then clears it so that the frames after
    // it are left alone.
    struct Mover : Node {
        std::function<void()> fn;
        using Node::Node;
        void _process(double) override {
            if (fn) fn();
            fn = nullptr;
        }
    };
    Node* root = tree.get_root();
    // Clears the modes left by the random phase, so that none of them keeps the mover or the
    // branch it moves from running.
    for (Node* n : all()) n->set_process_mode(ProcessMode::Inherit);
    auto* mover = root->add_child(std::make_unique<Mover>("Mover"));
    // The mover has to run before the branch it moves, so it goes to the front and takes the
    // sibling right behind it.
    root->move_child(mover, 0);
    // A frame with no function set yet brings the mover into the list before the move is armed.
    tree.process_frame(0.016);
    Node* next = root->get_child(1);
    mover->fn = [&] { root->add_child(root->remove_child(next)); };
    // The expected list is made before the mover runs, so it has the branch at its old place. The
    // next check walks the tree after the move and expects it last.
    check_frame("a move during the pass", 0);
    check_frame("after a move during the pass", 1);
}
