// VideoStreamPlayer in a headless tree: a self-authored clip plays to its end on the node's
// clock, reports its frames and length, and shows its pictures; files it cannot play fail at
// open and never start.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/video/TheoraTestUtil.hpp"
#include "engine/ui/VideoStreamPlayer.hpp"
#include "support/TestArtifacts.hpp"

using namespace eng;
using namespace videotest;

using testfiles::case_artifact;

namespace {
struct Rig {
    SceneTree tree;
    VideoStreamPlayer* player;
    int finished = 0;
    Rig() {
        player = tree.get_root()->add_child(std::make_unique<VideoStreamPlayer>("Video"));
        player->finished.connect([this] { ++finished; });
    }
};
}  // namespace

TEST(VideoStreamPlayer, PlaysToItsEndAndReportsFramesAndDuration) {
    EXPECT_TRUE(VideoStreamPlayer::has_theora_decoder());
    VideoClip sp;
    sp.sound_track = true;  // ignored, but must not disturb the pictures
    auto path = case_artifact("video", "intro.ogv", encode_theora(sp));
    Rig r;
    ASSERT_EQ(r.player->open(path), Error::OK);
    EXPECT_EQ(r.player->get_frame_count(), 48);
    EXPECT_DOUBLE_EQ(r.player->get_duration(), 2.0);
    ASSERT_TRUE(r.player->get_video_texture());
    EXPECT_EQ(r.player->get_video_texture()->width(), 64);
    EXPECT_FALSE(r.player->is_playing());

    r.player->play();
    EXPECT_TRUE(r.player->is_playing());
    EXPECT_EQ(r.player->get_stream_position(), 0.0);
    uint64_t version = r.player->get_video_texture()->version();
    int steps = 0, texture_changes = 0;
    double last_pos = 0.0;
    while (r.finished == 0 && steps < 600) {
        r.tree.process_frame(1.0 / 60);
        ++steps;
        EXPECT_GE(r.player->get_stream_position(), last_pos);
        last_pos = r.player->get_stream_position();
        uint64_t v = r.player->get_video_texture()->version();
        texture_changes += v != version;
        version = v;
        if (steps == 30) {
            EXPECT_NEAR(r.player->get_stream_position(), 0.5, 1e-9);
            EXPECT_EQ(r.player->get_frame_index(), 12);  // floor(0.5 s x 24)
        }
    }
    EXPECT_EQ(r.finished, 1);
    EXPECT_NEAR(steps, 120, 1);  // 2 s of 1/60 s frames
    EXPECT_FALSE(r.player->is_playing());
    EXPECT_EQ(r.player->get_frames_decoded(), 48);
    EXPECT_EQ(r.player->get_frame_index(), 47);
    EXPECT_GT(texture_changes, 40);  // about one new picture every 2.5 frames at 60 Hz
    for (int i = 0; i < 30; ++i) r.tree.process_frame(1.0 / 60);
    EXPECT_EQ(r.finished, 1);

    // Played again: from the start, and ends again.
    r.player->play();
    EXPECT_EQ(r.player->get_frame_index(), 0);
    for (int i = 0; i < 130; ++i) r.tree.process_frame(1.0 / 60);
    EXPECT_EQ(r.finished, 2);
}

TEST(VideoStreamPlayer, OneLongFrameCatchesUpPauseHoldsStopRewinds) {
    auto path = case_artifact("video", "clip.ogv", encode_theora({}));
    Rig r;
    ASSERT_EQ(r.player->open(path), Error::OK);
    r.player->play();
    r.tree.process_frame(1.0);  // a hitch: every due frame is decoded, the newest shown
    EXPECT_EQ(r.player->get_frame_index(), 24);
    r.player->set_paused(true);
    r.tree.process_frame(0.5);
    EXPECT_DOUBLE_EQ(r.player->get_stream_position(), 1.0);
    EXPECT_TRUE(r.player->is_playing());
    r.player->play();  // resumes
    EXPECT_FALSE(r.player->is_paused());
    r.tree.process_frame(0.25);
    EXPECT_EQ(r.player->get_frame_index(), 30);

    r.player->stop();
    EXPECT_FALSE(r.player->is_playing());
    EXPECT_EQ(r.player->get_stream_position(), 0.0);
    EXPECT_EQ(r.player->get_frame_index(), 0);
    r.tree.process_frame(5.0);
    EXPECT_EQ(r.finished, 0);  // a stopped video never ends by itself

    // A paused tree pauses a pausable player; an always-processing one (the overlays) goes on.
    r.player->play();
    r.tree.set_paused(true);
    r.tree.process_frame(0.5);
    EXPECT_EQ(r.player->get_stream_position(), 0.0);
    r.player->set_process_mode(ProcessMode::Always);
    r.tree.process_frame(3.0);
    EXPECT_EQ(r.finished, 1);
}

TEST(VideoStreamPlayer, FilesItCannotPlayFailAndNeverStart) {
    auto good = encode_theora({});
    std::string mp4("\0\0\0\x18" "ftypmp42\0\0\0\0mp42isom", 24);
    mp4 += std::string(4000, '\0');
    const std::pair<const char*, std::string> cases[] = {
        {"outro.mp4", mp4},
        {"cut.ogv", good.substr(0, good.size() / 40)},
        {"empty.ogv", ""},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Rig r;
        LogCapture log;
        EXPECT_NE(r.player->open(case_artifact("video", name, bytes)), Error::OK);
        EXPECT_FALSE(r.player->has_stream());
        EXPECT_FALSE(r.player->get_video_texture());
        EXPECT_EQ(r.player->get_frame_index(), -1);
        r.player->play();
        EXPECT_FALSE(r.player->is_playing());
        for (int i = 0; i < 10; ++i) r.tree.process_frame(1.0);
        EXPECT_EQ(r.finished, 0);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // A good file after a bad one plays; a bad one after a good one drops the old video.
    Rig r;
    EXPECT_EQ(r.player->open("/no/such/video.ogv"), Error::ERR_FILE_NOT_FOUND);
    ASSERT_EQ(r.player->open(case_artifact("video", "ok.ogv", good)), Error::OK);
    r.player->play();
    EXPECT_NE(r.player->open("/no/such/video.ogv"), Error::OK);
    EXPECT_FALSE(r.player->is_playing());
}

TEST(VideoStreamPlayer, DrawsThePictureStretchedOverItsRect) {
    auto dev = RenderDevice::create_offscreen(64, 64);
    ASSERT_TRUE(dev);
    Canvas canvas(dev.get());
    canvas.clear(Color(0, 0, 0, 1));
    Rig r;
    ASSERT_EQ(r.player->open(case_artifact("video", "red.ogv", encode_theora({}))), Error::OK);
    r.player->set_rect(Rect2(8, 8, 32, 16));
    canvas.set_transform(r.player->get_global_transform());
    r.player->_draw(canvas);
    Image img = dev->read_pixels();
    EXPECT_GT(img.get_pixel(10, 10).r8(), 230);  // frame 0 is red
    EXPECT_LT(img.get_pixel(10, 10).g8(), 20);
    EXPECT_GT(img.get_pixel(38, 22).r8(), 230);
    EXPECT_EQ(img.get_pixel(41, 10).r8(), 0);  // outside the rect
    EXPECT_EQ(img.get_pixel(10, 25).r8(), 0);
}
