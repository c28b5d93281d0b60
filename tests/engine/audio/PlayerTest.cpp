// AudioStreamPlayer in a scene tree: settings reach the mixer, `finished` comes once per
// completed play on the game thread, also while the tree is paused, and freeing is safe.
#include <gtest/gtest.h>

#include "engine/audio/AudioStreamPlayer.hpp"
#include "engine/audio/AudioTestUtil.hpp"
#include "engine/scene/SceneTree.hpp"

using namespace eng;
using namespace audiotest;

namespace {
constexpr int RATE = AudioServer::DEFAULT_MIX_RATE;

struct Rig {
    AudioServer server;
    SceneTree tree;
    AudioStreamPlayer* player;
    int finished = 0;
    Rig() {
        player = tree.get_root()->add_child(std::make_unique<AudioStreamPlayer>("Sfx", server));
        player->finished.connect([this] { ++finished; });
    }
    // One game frame: the device's share of audio, then the tree and the audio update.
    std::vector<float> frame(double dt = 1.0 / 60) {
        auto out = render(server, int(dt * RATE));
        tree.process_frame(dt);
        server.update(dt);
        return out;
    }
};
}  // namespace

TEST(AudioStreamPlayer, FinishedFiresOnceForAOneShot) {
    Rig r;
    r.player->set_stream(tone(440, 22050, 0.1));
    r.player->play();
    EXPECT_TRUE(r.player->is_playing());
    for (int i = 0; i < 30; ++i) r.frame();
    EXPECT_EQ(r.finished, 1);
    EXPECT_FALSE(r.player->is_playing());

    // Stopped early, or restarted before the end: no signal for the cut play.
    r.player->play();
    r.frame();
    r.player->stop();
    r.player->play();
    r.frame();
    r.player->play(0.0);
    for (int i = 0; i < 30; ++i) r.frame();
    EXPECT_EQ(r.finished, 2);
}

TEST(AudioStreamPlayer, FinishedComesWhileTheTreeIsPaused) {
    Rig r;
    r.tree.set_paused(true);
    r.player->set_stream(tone(440, 22050, 0.05));
    r.player->play();
    for (int i = 0; i < 10; ++i) r.frame();
    EXPECT_EQ(r.finished, 1);  // players keep sounding and reporting while paused
    r.tree.set_paused(false);
    for (int i = 0; i < 5; ++i) r.frame();
    EXPECT_EQ(r.finished, 1);

    // Without AudioServer::update (a test driving only the tree) the node's own poll delivers it.
    r.player->play();
    for (int i = 0; i < 10; ++i) {
        render(r.server, RATE / 60);
        r.tree.process_frame(1.0 / 60);
    }
    EXPECT_EQ(r.finished, 2);
}

TEST(AudioStreamPlayer, VolumePitchAndPositionReachTheMixer) {
    Rig r;
    r.player->set_stream(tone(440, 22050, 2.0, 0.5));
    r.player->set_pitch_scale(2.0);
    r.player->set_volume_db(-6.0);
    r.player->set_pitch_scale(0.0);  // refused: not a speed
    EXPECT_DOUBLE_EQ(r.player->get_pitch_scale(), 2.0);
    r.player->play(0.5);
    auto out = r.frame(0.25);
    EXPECT_NEAR(measure_hz(out, RATE), 880, 2);
    EXPECT_NEAR(peak(out), 0.25, 0.0025);
    EXPECT_NEAR(r.player->get_playback_position(), 1.0, 0.01);

    r.player->set_stream_paused(true);
    EXPECT_EQ(peak(r.frame(0.1), 512), 0.0f);
    EXPECT_TRUE(r.player->is_playing());
    r.player->play();  // play() unpauses
    EXPECT_FALSE(r.player->get_stream_paused());
    EXPECT_GT(peak(r.frame(0.1)), 0.2f);

    r.player->set_stream(tone(300, 22050, 1.0));  // a new stream stops the old sound
    EXPECT_FALSE(r.player->is_playing());
}

TEST(AudioStreamPlayer, NoStreamFreeingAndLeavingTheTree) {
    Rig r;
    r.player->play();  // nothing to play
    EXPECT_FALSE(r.player->is_playing());
    for (int i = 0; i < 5; ++i) r.frame();
    EXPECT_EQ(r.finished, 0);

    // A looping stream stops when its node leaves the tree.
    auto loop = tone(441, 44100, 1000.0 / 44100);
    loop->set_loop_mode(AudioStreamPCM::LoopMode::Forward);
    r.player->set_stream(loop);
    r.player->play();
    r.frame();
    auto owned = r.tree.get_root()->remove_child(r.player);
    EXPECT_FALSE(r.player->is_playing());

    // A freed player takes its voice with it, even mid-sound; its handler is never called.
    auto* detached = static_cast<AudioStreamPlayer*>(owned.get());
    detached->set_stream(tone(440, 22050, 0.05));
    detached->play();
    owned.reset();
    for (int i = 0; i < 10; ++i) r.frame();
    EXPECT_EQ(r.finished, 0);
    EXPECT_EQ(r.server.get_playing_voice_count(), 0);
}

TEST(AudioStreamPlayer, HandlerMayReplayOrFreeThePlayer) {
    Rig r;
    r.player->set_stream(tone(440, 22050, 0.05));
    r.player->finished.connect([&] {
        if (r.finished < 3) r.player->play();
        else r.player->queue_free();
    });
    r.player->play();
    for (int i = 0; i < 40; ++i) r.frame();
    EXPECT_EQ(r.finished, 3);
    EXPECT_EQ(r.tree.get_root()->get_child_count(), 0u);
}
