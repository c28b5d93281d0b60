// The intro and outro overlays over the real Theora player (a tiny video made here), their
// fall-backs and stall time-outs, the legendary crystal's input and idle look, and the epilogue.
#include <gtest/gtest.h>

#include "BossArenaFixture.hpp"
#include "engine/render/Animation.hpp"
#include "engine/render/AnimationPlayer.hpp"
#include "engine/render/PointLight2D.hpp"
#include "engine/render/Sprite2D.hpp"
#include "engine/render/CPUParticles2D.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/RichTextLabel.hpp"
#include "engine/ui/VideoStreamPlayer.hpp"
#include "engine/video/TheoraTestUtil.hpp"
#include "game/entities/LegendaryCrystal.hpp"
#include "game/services/BattleDebugBootstrap.hpp"
#include "game/scenes/BossIntro.hpp"
#include "game/scenes/BossOutro.hpp"
#include "game/scenes/Stage1Epilogue.hpp"

namespace arena_test {
namespace {

using eng::Vector2;

// A tree with the services, the overlay under test on a layer, and a clock the test moves.
class Overlay : public BossArenaFixture {
protected:
    // The clock is replaced before the overlay joins the tree, so that anything it times from its
    // entry already uses the test's time. The scene owns the overlay and the returned pointer is
    // only borrowed: another call to show replaces tree_ and ends the overlay before it.
    template <class T>
    T* show(std::unique_ptr<T> overlay) {
        eng::OS::init_for_tests(root_ + "/user", data_dir_, {});
        tree_ = std::make_unique<eng::SceneTree>();
        game::add_services(*tree_);
        run_state_ = tree_->service<game::RunState>("RunState");
        overlay->clock = [this] { return now_ms; };
        auto scene = std::make_unique<eng::Node>("Scene");
        T* o = scene->add_child(std::move(overlay));
        tree_->set_current_scene_now(std::move(scene), "scenes/Test");
        return o;
    }
    void write_video(const std::string& rel, const std::string& bytes) {
        // The folders under the data folder are made first, since opening a file for writing does
        // not create them.
        std::filesystem::create_directories(std::filesystem::path(data_dir_ + "/" + rel).parent_path());
        testfiles::write_text(data_dir_ + "/" + rel, bytes);
    }
    // Frames with the wall clock running along.
    void run(double s) {
        // Sixty frames count as a second, rounded to the nearest: run(0.3) makes 18 frames and
        // moves the clock by 306 ms. The clock steps before the frame, so that the frame already
        // sees the new time.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
            now_ms += 17;
            frames(1);
        }
    }
    // Only the tests move this value, and show does not reset it; a second overlay in the same
    // test starts at a later time.
    uint64_t now_ms = 1000;
};

// Being done and having ended are two moments here. The fall-back marks the overlay done within
// the first frame, but the signal follows only after the label has been up for a while.
TEST_F(Overlay, BadVideosTakeTheFallbackWithTheirReasonAndEndOnce) {
    struct Case {
        const char* name;
        std::string bytes;  // "" with write = false: no file
        bool write;
        std::string reason;
    };
    const std::string path = game::BossIntro::VIDEO_PATH;
    const std::vector<Case> cases{
        {"missing", "", false, "No existe el archivo de intro: " + path},
        {"empty", "", true, "La intro esta vacia o corrupta: " + path},
        {"not a video", "hello, not ogg at all", true, "No se pudo asignar el archivo .ogv al stream de video Theora: " + path},
    };
    for (const Case& c : cases) {
        // Clears what the case before left behind, so each case starts from its own file or from
        // none.
        std::filesystem::remove(data_dir_ + "/" + path);
        if (c.write) write_video(path, c.bytes);
        auto* intro = show(std::make_unique<game::BossIntro>());
        int ends = 0;
        intro->intro_finished.connect([&] { ++ends; });
        frames(1);
        EXPECT_TRUE(intro->is_done()) << c.name;
        EXPECT_EQ(intro->get_fallback_reason(), c.reason) << c.name;
        EXPECT_EQ(intro->fallback_label()->get_text(), "Saltando intro...");
        EXPECT_DOUBLE_EQ(intro->black_overlay()->color.a, 1.0) << c.name;  // stays opaque
        // This brings the count to 19 frames without the signal, and the 6 frames after it must
        // bring it. The fall-back's wait therefore ends between those two points.
        run(0.3);
        EXPECT_EQ(ends, 0) << c.name;
        run(0.1);
        EXPECT_EQ(ends, 1) << c.name;
        // Late calls, as from a second cause of ending, must not send the signal again; the
        // listener would otherwise leave the scene twice.
        intro->finish();
        intro->fallback("again");
        run(1.0);
        EXPECT_EQ(ends, 1) << c.name;
    }
}

// A normal end runs in stages: the first picture clears the black, the end of the video marks the
// overlay done and starts the fade back, and only a fully black screen sends the signal. The empty
// reason at the end tells this path from a fall-back, which also ends in black.
TEST_F(Overlay, ARealVideoPlaysFadesAndEndsAfterTheFadeToBlack) {
    videotest::VideoClip clip;
    clip.frames = 12;  // half a second
    write_video(game::BossOutro::VIDEO_PATH, videotest::encode_theora(clip));
    auto* outro = show(std::make_unique<game::BossOutro>());
    int ends = 0;
    outro->outro_completed.connect([&] { ++ends; });
    frames(1);
    ASSERT_FALSE(outro->is_done()) << outro->get_fallback_reason();
    EXPECT_FALSE(outro->fallback_label()->is_visible());
    run(0.3);
    EXPECT_TRUE(outro->is_first_frame_seen());
    EXPECT_LT(outro->black_overlay()->color.a, 1.0);
    // By now 0.7 s have run against half a second of video, so the end has been noticed while the
    // fade is still under way.
    run(0.4);  // the video has ended: fading to black
    EXPECT_TRUE(outro->is_done());
    EXPECT_EQ(ends, 0);
    run(0.6);
    EXPECT_EQ(ends, 1);
    EXPECT_DOUBLE_EQ(outro->black_overlay()->color.a, 1.0);
    EXPECT_TRUE(outro->get_fallback_reason().empty());
}

TEST_F(Overlay, AVideoThatStopsDeliveringFramesTimesOutBeforeOrAfterItsFirstFrame) {
    videotest::VideoClip clip;
    // Ten seconds at the 24 frames per second that the other tests use, so the video cannot reach
    // its own end while the stall is being measured.
    clip.frames = 240;
    write_video(game::BossIntro::VIDEO_PATH, videotest::encode_theora(clip));
    for (bool after_first : {false, true}) {
        auto* intro = show(std::make_unique<game::BossIntro>());
        int ends = 0;
        intro->intro_finished.connect([&] { ++ends; });
        // Without this run no frame has been processed yet, so the first pass covers a player that
        // never delivers a picture and the second one that stops after delivering some.
        if (after_first) run(0.2);
        ASSERT_FALSE(intro->is_done());
        EXPECT_EQ(intro->is_first_frame_seen(), after_first);
        // The player freezes (as a stuck decoder would) while the wall clock runs on.
        intro->video_player()->set_paused(true);
        // A frame with the clock standing still, so the jump below is the first wall time to pass
        // while the player is frozen.
        frames(1);
        // The limit is closed in from both sides: 2400 ms of silence leave the intro running, and
        // 2600 ms end it. Only the wall clock jumps here, with a single frame after each step, so
        // the limit cannot be one counted in frames.
        now_ms += 2400;
        frames(1);
        EXPECT_FALSE(intro->is_done());
        now_ms += 200;
        frames(1);
        EXPECT_TRUE(intro->is_done());
        EXPECT_EQ(intro->get_fallback_reason(), "La intro se quedo esperando frames demasiado tiempo.");
        run(0.4);
        EXPECT_EQ(ends, 1);
    }
}

// Cutting the stream to a third may look like an early end or like a stall, depending on where the
// cut falls. The test accepts either way out and asks only that the signal comes exactly once.
TEST_F(Overlay, ATruncatedVideoNeverHoldsTheScreen) {
    videotest::VideoClip clip;
    clip.frames = 96;
    const std::string full = videotest::encode_theora(clip);
    write_video(game::BossIntro::VIDEO_PATH, full.substr(0, full.size() / 3));
    auto* intro = show(std::make_unique<game::BossIntro>());
    int ends = 0;
    intro->intro_finished.connect([&] { ++ends; });
    // Longer than the worst case: 96 frames last 4 s, and the stall limit adds at most about 2.6
    // s.
    run(8.0);
    EXPECT_EQ(ends, 1);
}

TEST_F(Overlay, SkippedFramesAreCountedFromThePlaybackPosition) {
    auto* intro = show(std::make_unique<game::BossIntro>());
    // Positions become frame indices at 24 per second, rounded down; the extra 0.001 s keeps a
    // rounding error from landing in the frame before. The first position only sets the starting
    // index, so beginning at 10 counts no drops.
    intro->count_frame(10.0 / 24.0 + 0.001);
    EXPECT_EQ(intro->get_approx_dropped_frames(), 0);
    // From index 10 to 14 the frames 11, 12 and 13 were never shown, which makes three.
    intro->count_frame(14.0 / 24.0 + 0.001);
    EXPECT_EQ(intro->get_approx_dropped_frames(), 3);
    // Still index 14, so the same picture seen twice adds nothing, and the step to 15 after it
    // skips none.
    intro->count_frame(14.5 / 24.0);
    intro->count_frame(15.0 / 24.0 + 0.001);
    EXPECT_EQ(intro->get_approx_dropped_frames(), 3);
    EXPECT_EQ(intro->get_last_frame_index(), 15);
}

TEST_F(Overlay, PressesOverTheOverlayStopThere) {
    auto* intro = show(std::make_unique<game::BossIntro>());
    frames(1);
    eng::InputEvent ev;
    ev.type = eng::InputType::MouseButton;
    ev.button = eng::MouseButton::Left;
    ev.pressed = true;
    // The true result marks the press as handled. Together with the Stop filter it keeps clicks
    // from reaching the battle beneath.
    EXPECT_TRUE(intro->_gui_input(ev));
    EXPECT_EQ(intro->get_mouse_filter(), eng::MouseFilter::Stop);
}

// ---------------------------------------------------------------- crystal

class Crystal : public Overlay {
protected:
    // Unlike show, this sets up no services and no clock. The crystal stands at (400, 300), the
    // point the presses below aim at, and one frame is run before it is handed back. The next call
    // replaces the tree, and the earlier crystal goes with it.
    game::LegendaryCrystal* place(std::unique_ptr<game::LegendaryCrystal> c) {
        eng::OS::init_for_tests(root_ + "/user", data_dir_, {});
        tree_ = std::make_unique<eng::SceneTree>();
        auto scene = std::make_unique<eng::Node2D>("Scene");
        auto* crystal = scene->add_child(std::move(c));
        crystal->position = Vector2(400, 300);
        tree_->set_current_scene_now(std::move(scene), "scenes/Test");
        frames(1);
        return crystal;
    }
};

TEST_F(Crystal, OnlyALeftPressOrATouchOverItCollectsItOnce) {
    auto* crystal = place(game::LegendaryCrystal::make_default());
    // Collecting frees the crystal, so its life is followed through a reference and not through
    // the raw pointer.
    eng::NodeRef<game::LegendaryCrystal> ref(crystal);
    int collected = 0;
    crystal->collected.connect([&](game::LegendaryCrystal* c) {
        EXPECT_EQ(c, ref.get());
        ++collected;
    });
    press(Vector2(520, 300));                                   // outside the shape
    press(Vector2(400, 300), eng::MouseButton::Right);          // another button
    press(Vector2(400, 300), eng::MouseButton::Left, false);    // a release
    // A frame is run before the count is read, so that a collection put off to the next frame
    // would show as well.
    frames(1);
    EXPECT_EQ(collected, 0);
    ASSERT_TRUE(ref.valid());
    eng::InputEvent touch;
    touch.type = eng::InputType::Touch;
    touch.pressed = true;
    touch.position = Vector2(400, 290);
    // The touch lands 10 px above the centre and collects the crystal. The tap that follows must
    // add nothing, which is what holds the count at 1; the frame after it then removes the node.
    eng::route_input(*tree_, touch);
    tap(Vector2(400, 300));
    EXPECT_EQ(collected, 1);
    frames(1);
    EXPECT_FALSE(ref.valid());
}

TEST_F(Crystal, TheIdleAnimationIsBuiltOnlyWhenTheSceneBringsNone) {
    auto* crystal = place(game::LegendaryCrystal::make_default());
    eng::PointLight2D* light = crystal->glow_light();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(crystal->get_z_index(), 25);
    EXPECT_TRUE(crystal->spark_particles()->is_emitting());
    EXPECT_EQ(crystal->spark_particles()->amount, 22);
    auto* player = crystal->animation_player();
    ASSERT_TRUE(player->has_animation("Idle"));
    EXPECT_EQ(player->get_current_animation(), "Idle");
    // Energy between 1.6 and 2.0 over the loop; the pictures bob 5 px above rest at 0.6 s.
    double lo = 9, hi = -9;
    for (int i = 0; i < 150; ++i) {
        frames(1);
        lo = std::min(lo, light->energy);
        hi = std::max(hi, light->energy);
        // The window is a little over half a frame step (1/120 s is about 0.0083), so a sample
        // falls inside it on each pass through 0.6 s. The expected -11 is the rest height of -6
        // less the 5 px bob.
        if (std::abs(player->get_current_animation_position() - 0.6) < 0.009)
            EXPECT_NEAR(crystal->sprite()->position.y, -11.0, 0.2);
    }
    EXPECT_NEAR(lo, 1.6, 0.02);
    EXPECT_NEAR(hi, 2.0, 0.02);

    // A scene's own "Idle" is kept.
    auto own = game::LegendaryCrystal::make_default();
    // The animation is added before the crystal enters the tree, since the built-in one is made on
    // entry. Its length of 1.0 and its lack of tracks are the marks by which it is recognised
    // below.
    auto& anim = own->animation_player()->create_animation("Idle", 1.0, true);
    (void)anim;
    // This replaces the tree, so crystal, light and player from the first half must not be used
    // from here on.
    auto* second = place(std::move(own));
    EXPECT_EQ(second->animation_player()->get_animation("Idle")->length, 1.0);
    EXPECT_EQ(second->animation_player()->get_animation("Idle")->get_track_count(), 0);
}

TEST(CrystalGlow, TheRadialGlowFallsFromTheCentre) {
    // At size 160 the centre is (80, 80) and the glow reaches 78 px. Halfway out, at 39 px, the
    // alpha is 0.5 to the power 1.8, about 0.29. The point 79 px below the centre and the corner
    // both lie outside and are fully clear.
    const eng::Image img = game::LegendaryCrystal::make_glow_image(160);
    EXPECT_NEAR(img.get_pixel(80, 80).a, 1.0, 0.01);
    EXPECT_NEAR(img.get_pixel(80 + 39, 80).a, std::pow(1.0 - 39.0 / 78.0, 1.8), 0.01);
    EXPECT_EQ(img.get_pixel(0, 0).a, 0.0);
    EXPECT_EQ(img.get_pixel(80, 80 + 79).a, 0.0);
}

// ---------------------------------------------------------------- epilogue

TEST(EpilogueSubtitles, CuesShowFromTheirStartUntilTheirEnd) {
    struct Case {
        double t;
        std::string text;
    };
    // The expected texts are taken from the track itself, so rewording a cue does not break the
    // test, while moving one does. A start belongs to its cue and an end does not: 0.34 shows
    // nothing and 0.35 the first cue, 7.39 still the second and 7.4 already the third.
    const auto& cues = game::Stage1Epilogue::SUBTITLE_TRACK();
    for (const Case& c : {Case{0.0, ""}, Case{0.34, ""}, Case{0.35, cues[0].text}, Case{2.2, cues[1].text},
                          Case{7.39, cues[1].text}, Case{7.4, cues[2].text}, Case{10.4, ""}, Case{11.0, ""}})
        EXPECT_EQ(game::Stage1Epilogue::subtitle_at(c.t), c.text) << c.t;
}

TEST_F(Overlay, TheEpilogueWithoutItsVideoFinishesOnceAtTenAndAHalfSeconds) {
    eng::OS::init_for_tests(root_ + "/user", data_dir_, {"--battle-test=12"});
    tree_ = std::make_unique<eng::SceneTree>();
    game::add_services(*tree_);
    run_state_ = tree_->service<game::RunState>("RunState");
    // The run needs a current node before the epilogue starts, because finishing the scene
    // completes that node.
    game::BattleDebugBootstrap::seed_run_for_battle(run_state_, 12, 1);
    // Kept now, since the run state may have moved on by the time the completion is checked.
    const int node = run_state_->current_node_id;
    game::register_battle_scenes(tree_->scenes());
    // A bare node stands in for the map, so the change of scene has a target without the real map
    // being built.
    tree_->scenes().add("scenes/Map", [] { return std::make_unique<eng::Node>("Map"); });
    tree_->set_current_scene_now(tree_->scenes().instantiate("scenes/Stage1Epilogue"), "scenes/Stage1Epilogue");
    auto* epi = dynamic_cast<game::Stage1Epilogue*>(tree_->get_current_scene());
    ASSERT_NE(epi, nullptr);
    frames(1);
    EXPECT_FALSE(epi->is_video_available());
    EXPECT_EQ(epi->fallback_label()->get_text(), "Esperando cinematico: stage1_outro.mp4");
    // Three seconds fall within the second cue, which runs from 2.2 to 7.4.
    seconds(3.0);
    EXPECT_NE(epi->subtitle_label()->get_parsed_text().find("núcleo de Dorazuv"), std::string::npos);
    // About 10.3 s in, the epilogue must still be showing, although the last subtitle went at 10.4
    // at the latest cue end or is about to; the 0.3 s after this pass the 10.5 s mark. The scene
    // change then frees the epilogue, so epi is not touched again.
    seconds(7.3);
    EXPECT_EQ(current_scene_name(), "Stage1Epilogue");
    seconds(0.3);
    EXPECT_EQ(current_scene_name(), "Map");
    EXPECT_TRUE(run_state_->is_stage_unlocked(2));
    EXPECT_TRUE(run_state_->is_node_completed(node));
}

}  // namespace
}  // namespace arena_test
