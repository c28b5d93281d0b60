// Headless runs of the application loop, as the review tools use it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "engine/core/Log.hpp"
#include "engine/platform/App.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"

using namespace eng;

namespace {

// Deletes whatever an earlier run left under this name, so a later load or exists check can only
// pass if the current run wrote the file. The directory is created first because the tests open
// their scripts here with fopen, which does not create directories. Removing a file that isn't
// there is not an error.
std::string artifact(const std::string& name) {
    std::filesystem::create_directories(TEST_ARTIFACTS_DIR);
    std::string p = std::string(TEST_ARTIFACTS_DIR) + "/" + name;
    std::filesystem::remove(p);
    return p;
}

// Fills the screen green once it has processed `frames_until_green` frames.
class Flag : public Node2D {
public:
    explicit Flag(int frames_until_green) : Node2D("Flag"), until(frames_until_green) {}
    void _process(double dt) override {
        ++frames;
        seconds += dt;
    }
    void _draw(Canvas& c) override {
        // The colour depends on the count that _process raises, so it also shows which frame a
        // picture came from. With until at 30, a picture drawn after 29 steps is red and one drawn
        // after 30 is green.
        c.draw_rect(Rect2(Vector2(), c.target_size()), frames >= until ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1));
    }
    int until;
    int frames = 0;
    double seconds = 0;
};

// Shared setup for the tests. A frame count of -1 is passed where something other than a frame
// limit ends the run: a script, a quit or a close request.
AppOptions headless(int frames, const std::string& shot) {
    AppOptions o;
    o.headless = true;
    o.width = 320;
    o.height = 200;
    o.frames = frames;
    o.screenshot = shot;
    return o;
}

}  // namespace

TEST(AppTest, FramesRunFixedStepsAndScreenshotIsTheLastFrame) {
    std::string shot = artifact("app_last_frame.png");
    App app(headless(30, shot));
    ASSERT_TRUE(app.init());
    SceneTree tree;
    ASSERT_EQ(app.start_scene(tree, "scenes/NotRegistered"), Error::OK);  // empty root
    auto flag = std::make_unique<Flag>(30);
    // The tree takes ownership on the next line, so this raw pointer is how the test still reads
    // the counters. It stays valid only while the node remains in the tree.
    Flag* f = flag.get();
    tree.get_root()->add_child(std::move(flag));
    EXPECT_EQ(app.run(tree), 0);
    EXPECT_EQ(f->frames, 30);
    // 30 steps of 1/60 s add up to 0.5 s however long the run really took. The tolerance absorbs
    // rounding, since 1/60 has no exact binary form.
    EXPECT_NEAR(f->seconds, 0.5, 1e-9);
    EXPECT_EQ(tree.get_viewport_size(), Vector2(320, 200));
    Image img;
    ASSERT_EQ(img.load(shot), Error::OK);
    EXPECT_EQ(img.width(), 320);
    EXPECT_EQ(img.height(), 200);
    // Flag turns green on exactly the 30th frame, so a screenshot taken one frame early would be
    // red here.
    EXPECT_EQ(img.get_pixel(160, 100), Color(0, 1, 0, 1));
}

TEST(AppTest, StartsOnTheRequestedSceneOrFails) {
    SceneTree tree;
    int built = 0;
    tree.scenes().add("scenes/Map", [&] {
        ++built;
        return std::make_unique<Node2D>("Map");
    });
    AppOptions o = headless(1, "");
    o.scene = "scenes/Map";
    App app(o);
    ASSERT_TRUE(app.init());
    // The scene in the options wins over the one passed here: scenes/Main is never registered, yet
    // the call succeeds and builds Map.
    ASSERT_EQ(app.start_scene(tree, "scenes/Main"), Error::OK);
    EXPECT_EQ(built, 1);
    ASSERT_TRUE(tree.get_current_scene());
    EXPECT_EQ(tree.get_current_scene()->get_name(), "Map");
    EXPECT_EQ(app.run(tree), 0);

    LogCapture log;
    AppOptions bad = headless(1, "");
    bad.scene = "scenes/Nope";
    App app2(bad);
    ASSERT_TRUE(app2.init());
    SceneTree tree2;
    // A scene asked for through the options must exist. This differs from the first test, where an
    // unregistered scene passed as the argument still gives OK and an empty root.
    EXPECT_EQ(app2.start_scene(tree2, "scenes/Main"), Error::ERR_DOES_NOT_EXIST);
    EXPECT_TRUE(log.contains("scenes/Nope"));
}

TEST(AppTest, ScriptScreenshotsAtTheirTimeAndEndTheRun) {
    std::string early = artifact("app_script_early.png");
    std::string late = artifact("app_script_late.png");
    std::string script = artifact("app_script.txt");
    {
        FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_TRUE(f);
        std::fprintf(f, "at 0 screenshot %s\nat 0.1 tap 10 10\nat 1.0 screenshot %s\n", early.c_str(), late.c_str());
        // Closed before the App is set up, so the whole script has been flushed to disk by the
        // time init reads it.
        std::fclose(f);
    }
    AppOptions o = headless(-1, "");
    o.input_script = script;
    App app(o);
    ASSERT_TRUE(app.init());
    SceneTree tree;
    auto flag = std::make_unique<Flag>(30);
    Flag* fl = flag.get();
    tree.get_root()->add_child(std::move(flag));
    EXPECT_EQ(app.run(tree), 0);
    // The run stops on its own shortly after the last command.
    EXPECT_GE(fl->frames, 60);
    // The last command is due at 1.0 s, which is 60 steps of 1/60 s. The upper bound leaves three
    // frames for the run to wind down.
    EXPECT_LE(fl->frames, 63);
    Image a, b;
    ASSERT_EQ(a.load(early), Error::OK);
    ASSERT_EQ(b.load(late), Error::OK);
    // Flag changes colour after 30 frames, at 0.5 s, which lies between the two shots at 0 s and
    // 1.0 s. Red then green therefore shows that each was taken at its own time.
    EXPECT_EQ(a.get_pixel(5, 5), Color(1, 0, 0, 1));
    EXPECT_EQ(b.get_pixel(5, 5), Color(0, 1, 0, 1));
}

TEST(AppTest, BadScriptFailsInit) {
    std::string script = artifact("bad_script.txt");
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_TRUE(f);
    // The time is well formed but "fly" is not a known command, so init must refuse the script and
    // log the line it is on.
    std::fputs("at 1 fly 2 3\n", f);
    std::fclose(f);
    LogCapture log;
    AppOptions o = headless(1, "");
    o.input_script = script;
    App app(o);
    EXPECT_FALSE(app.init());
    EXPECT_TRUE(log.contains("line 1"));
}

TEST(AppTest, QuitFromTheTreeEndsTheLoopWithItsCode) {
    std::string shot = artifact("app_quit.png");
    App app(headless(-1, shot));
    ASSERT_TRUE(app.init());
    SceneTree tree;
    class Quitter : public Node {
    public:
        using Node::Node;
        void _process(double) override {
            // Counts to the third frame and quits there. That frame still counts as run, so
            // frames_run is 3, and the 7 comes back as the result of run.
            if (++n == 3) get_tree()->quit(7);
        }
        int n = 0;
    };
    tree.get_root()->add_child(std::make_unique<Quitter>("Q"));
    EXPECT_EQ(app.run(tree), 7);
    EXPECT_EQ(app.frames_run(), 3u);
    EXPECT_TRUE(std::filesystem::exists(shot));  // the last picture, though no --frames ran out
}

TEST(AppTest, EscapeIsABackRequestOnlyWhenNothingUsedIt) {
    class Hook : public Node {
    public:
        using Node::Node;
        bool _input(const InputEvent& ev) override {
            // Counted before the return, so a back request is recorded whatever take_escape says.
            // Returning true marks an event as used.
            if (ev.type == InputType::AppBack) ++backs;
            return take_escape && ev.is_key_pressed(Key::Escape);
        }
        bool take_escape = false;
        int backs = 0;
    };
    App app(headless(1, ""));
    ASSERT_TRUE(app.init());
    SceneTree tree;
    auto h = std::make_unique<Hook>("Hook");
    h->set_process_input(true);
    Hook* hook = h.get();
    tree.get_root()->add_child(std::move(h));
    InputEvent esc;
    esc.type = InputType::Key;
    esc.key = Key::Escape;
    esc.pressed = true;
    // Dispatched directly, without running a frame. The hook sees the Escape, leaves it unused,
    // and is then handed an AppBack event, which makes backs 1.
    app.dispatch(tree, esc);
    EXPECT_EQ(hook->backs, 1);
    esc.echo = true;  // held key repeats are not new requests
    app.dispatch(tree, esc);
    EXPECT_EQ(hook->backs, 1);
    esc.echo = false;
    hook->take_escape = true;  // e.g. a text field letting go of focus
    app.dispatch(tree, esc);
    EXPECT_EQ(hook->backs, 1);
    // Copied after echo was cleared, so this is a fresh press that differs from the last one only
    // in its key.
    InputEvent back = esc;
    back.key = Key::AcBack;
    hook->take_escape = false;
    app.dispatch(tree, back);
    EXPECT_EQ(hook->backs, 2);
}

TEST(AppTest, ScriptedTapAndEscapeReachInputHooks) {
    std::string script = artifact("app_input.txt");
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_TRUE(f);
    // At 1/60 s a step the tap falls due around frame 6 and the key around frame 12, so both fit
    // within the 20 frames of this run.
    std::fputs("at 0.1 tap 40 30\nat 0.2 key escape\n", f);
    std::fclose(f);
    class Recorder : public Node {
    public:
        using Node::Node;
        bool _input(const InputEvent& ev) override {
            seen.push_back(ev);
            // Kept in step with seen: the same index in both gives an event and the frame it
            // arrived in.
            frames_at.push_back(get_tree()->get_frame());
            return false;
        }
        std::vector<InputEvent> seen;
        std::vector<uint64_t> frames_at;
    };
    AppOptions o = headless(20, "");
    o.input_script = script;
    App app(o);
    ASSERT_TRUE(app.init());
    SceneTree tree;
    auto rec = std::make_unique<Recorder>("Recorder");
    rec->set_process_input(true);
    Recorder* r = rec.get();
    tree.get_root()->add_child(std::move(rec));
    EXPECT_EQ(app.run(tree), 0);
    std::vector<InputType> types;
    int presses = 0, releases = 0, backs = 0;
    for (const InputEvent& ev : r->seen) {
        types.push_back(ev.type);
        if (ev.type == InputType::MouseButton && ev.pressed) ++presses;
        if (ev.type == InputType::MouseButton && !ev.pressed) ++releases;
        if (ev.type == InputType::AppBack) ++backs;
    }
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    // The script sends only an Escape key. Recorder uses no event, so that key turns into the
    // single back request.
    EXPECT_EQ(backs, 1);
    // The press is at the tap's point, and its release comes one frame later.
    for (size_t i = 0; i < r->seen.size(); ++i)
        if (r->seen[i].type == InputType::MouseButton && r->seen[i].pressed) {
            EXPECT_EQ(r->seen[i].position, Vector2(40, 30));
            // Stops the test before the next lines read entry i + 1, which would be out of bounds
            // if the press were the last event.
            ASSERT_LT(i + 1, r->seen.size());
            EXPECT_FALSE(r->seen[i + 1].pressed);
            EXPECT_EQ(r->frames_at[i + 1], r->frames_at[i] + 1);
        }
}

TEST(AppTest, WindowResizeAndCloseRequestsReachTheTree) {
    App app(headless(-1, ""));
    ASSERT_TRUE(app.init());
    SceneTree tree;
    ASSERT_EQ(app.start_scene(tree, ""), Error::OK);
    class Closer : public Node {
    public:
        using Node::Node;
        bool _input(const InputEvent& ev) override {
            if (ev.type == InputType::AppClose) ++closes;
            return false;
        }
        int closes = 0;
    };
    auto c = std::make_unique<Closer>("Closer");
    c->set_process_input(true);
    Closer* closer = c.get();
    tree.get_root()->add_child(std::move(c));

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 400;
    e.window.data2 = 300;
    // SDL copies the event into its queue, so the local may be reused or go away. It has to be
    // queued before the frame call that is meant to pick it up.
    SDL_PushEvent(&e);
    EXPECT_TRUE(app.frame(tree, 1.0 / 60));
    EXPECT_EQ(tree.get_viewport_size(), Vector2(400, 300));
    // The tree's viewport and the render device must both leave the starting 320x200, or layout
    // and drawing would disagree about the size.
    EXPECT_EQ(app.device()->size(), Vector2(400, 300));

    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    EXPECT_EQ(app.run(tree), 0);
    EXPECT_EQ(closer->closes, 1);
    EXPECT_EQ(app.frames_run(), 1u);  // the close stopped the loop before another frame
}
