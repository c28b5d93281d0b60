// A video's Vorbis sound track: decoded alongside the pictures, read ahead without losing
// frames, and played through the mixer while the video plays, then stopped with it.
#include <gtest/gtest.h>

#include "engine/audio/AudioServer.hpp"
#include "engine/audio/AudioStreamGenerator.hpp"
#include "engine/audio/AudioTestUtil.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/video/TheoraDecoder.hpp"
#include "engine/video/TheoraTestUtil.hpp"
#include "engine/ui/VideoStreamPlayer.hpp"
#include "support/TestArtifacts.hpp"

using namespace eng;

using testfiles::case_artifact;

namespace {
videotest::VideoClip with_sound() {
    videotest::VideoClip sp;
    sp.sound_track = true;
    return sp;  // 48 frames at 24 fps, 2 s of 440 Hz
}
}  // namespace

TEST(VideoSound, DecoderReadsTheTrackAheadWithoutLosingPictures) {
    TheoraDecoder d;
    ASSERT_EQ(d.open(case_artifact("video", "sound.ogv", videotest::encode_theora(with_sound()))), Error::OK);
    ASSERT_TRUE(d.has_sound_track());
    EXPECT_EQ(d.get_sound_rate(), 22050);
    d.read_sound_until(1.5);
    std::vector<float> pcm;
    d.take_sound(pcm);
    EXPECT_GE(pcm.size() / 2, size_t(1.5 * 22050));
    std::vector<float> left;
    for (size_t i = 0; i < pcm.size(); i += 2) left.push_back(pcm[i]);
    EXPECT_NEAR(audiotest::measure_hz(left, 22050), 440, 1.0);
    int frames = 1;
    while (d.decode_next_frame()) ++frames;
    EXPECT_EQ(frames, 48);
    d.read_sound_until(10.0);
    d.take_sound(pcm);
    EXPECT_NEAR(double(left.size() + pcm.size() / 2) / 22050, 2.0, 0.05);

    TheoraDecoder silent;
    ASSERT_EQ(silent.open(case_artifact("video", "silent.ogv", videotest::encode_theora({}))), Error::OK);
    EXPECT_FALSE(silent.has_sound_track());
    silent.read_sound_until(5.0);  // nothing to read, nothing lost
    EXPECT_EQ(silent.get_frame_index(), 0);
}

TEST(VideoSound, PlaysThroughTheMixerWhileTheVideoPlays) {
    AudioServer server;
    SceneTree tree;
    auto* v = tree.get_root()->add_child(std::make_unique<VideoStreamPlayer>("Video", server));
    int finished = 0;
    v->finished.connect([&] { ++finished; });
    ASSERT_EQ(v->open(case_artifact("video", "sound.ogv", videotest::encode_theora(with_sound()))), Error::OK);
    EXPECT_TRUE(v->has_sound_track());
    v->set_volume_db(-6.0);
    v->play();
    std::vector<float> heard;
    for (int i = 0; i < 150 && finished == 0; ++i) {
        tree.process_frame(1.0 / 60);
        auto part = audiotest::render(server, 735);  // the device's share of the frame
        heard.insert(heard.end(), part.begin(), part.end());
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(server.get_playing_voice_count(), 0);  // the sound stops with the picture
    ASSERT_GT(heard.size(), size_t(1.8 * 44100));
    std::vector<float> middle(heard.begin() + 4410, heard.begin() + size_t(1.8 * 44100));
    EXPECT_NEAR(audiotest::measure_hz(middle, 44100), 440, 1.0);
    EXPECT_NEAR(audiotest::peak(middle), 0.3 * 0.501, 0.02);
    int quiet = 0, longest = 0;  // no gaps: the read-ahead keeps the ring fed
    for (float x : middle) {
        quiet = std::fabs(x) < 0.01f ? quiet + 1 : 0;
        longest = std::max(longest, quiet);
    }
    EXPECT_LT(longest, 10);

    // Paused with the video; stopped with it; a video without a track plays no voice.
    v->play();
    tree.process_frame(0.1);
    v->set_paused(true);
    EXPECT_EQ(audiotest::peak(audiotest::render(server, 4096), 512), 0.0f);
    v->stop();
    EXPECT_EQ(server.get_playing_voice_count(), 0);
    ASSERT_EQ(v->open(case_artifact("video", "silent.ogv", videotest::encode_theora({}))), Error::OK);
    v->play();
    EXPECT_EQ(server.get_playing_voice_count(), 0);
}

TEST(VideoSound, GeneratorRingHandsOverInOrderAndRunsDrySilently) {
    AudioStreamGenerator gen(1000, 0.1);  // 100 frames
    std::vector<float> in(2 * 150);
    for (size_t i = 0; i < in.size(); ++i) in[i] = float(i);
    EXPECT_EQ(gen.push_frames(in.data(), 150), 100);  // full
    EXPECT_EQ(gen.get_frames_free(), 0);
    auto pb = gen.instantiate_playback();
    std::vector<float> out(2 * 60);
    EXPECT_EQ(pb->read(out.data(), 60), 60);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[119], 119.0f);
    EXPECT_EQ(gen.push_frames(in.data() + 200, 50), 50);  // wraps around the ring
    std::vector<float> rest(2 * 100);
    EXPECT_EQ(pb->read(rest.data(), 100), 100);  // 90 queued, then silence
    EXPECT_EQ(rest[0], 120.0f);
    EXPECT_EQ(rest[2 * 39 + 1], 199.0f);
    EXPECT_EQ(rest[2 * 40], 200.0f);
    EXPECT_EQ(rest[2 * 89 + 1], 299.0f);
    EXPECT_EQ(rest[2 * 90], 0.0f);
    EXPECT_EQ(gen.get_frames_queued(), 0);
}
