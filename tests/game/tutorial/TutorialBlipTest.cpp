// The typing blip goes through the game's audio service: one re-triggered, re-pitched play per
// character on the service's mixer, and none when the service has sound off (headless runs).
#include <gtest/gtest.h>

#include "engine/audio/AudioStreamPlayer.hpp"
#include "game/audio/AudioRig.hpp"
#include "game/ui/TutorialPanel.hpp"
#include "game/ui/TutorialStep.hpp"

namespace game::testing {
namespace {

// Runs a real tutorial panel inside the audio rig and steps the clock by hand, so that exactly one
// or two characters get typed. Each test starts the service first, adds the panel and waits out
// its entrance, then looks at the panel's voice player. One test turns sound on and compares the
// pitches of two blips; the other leaves it off and checks that blips are still counted while
// nothing plays.
class TutorialBlipTest : public AudioRig {
protected:
    TutorialPanel* add_typing_panel() {
        auto p = std::make_unique<TutorialPanel>();
        // A fixed seed makes the random pitches repeat from run to run, so comparing two of them
        // cannot fail by chance.
        p->rng().set_seed(5);
        TutorialPanel* panel = tree_->get_root()->add_child(std::move(p));
        panel->start_tutorial_sequence("Mago Oscuro", nullptr, eng::varr(TutorialStep::dialogue({"abcdef"}).to_dictionary()));
        // Typing begins only once the entrance is over; the bound of 40 frames keeps a stuck
        // entrance from hanging the run.
        for (int i = 0; i < 40 && panel->is_in_transition(); ++i) frame();
        return panel;
    }
};

TEST_F(TutorialBlipTest, EachCharacterRestartsTheBlipAtANewPitchOnTheServiceMixer) {
    start();
    audio->enable_audio_for_tests();
    TutorialPanel* panel = add_typing_panel();
    eng::AudioStreamPlayer* voice = panel->get_voice_player();
    ASSERT_NE(voice, nullptr);
    ASSERT_NE(voice->get_stream(), nullptr);
    EXPECT_GT(voice->get_stream()->get_length(), 0.02);
    EXPECT_LT(voice->get_stream()->get_length(), 0.1);
    EXPECT_FALSE(voice->is_playing());
    // Typing ticks every 20 ms: 0.021 s passes the first tick, and 0.02 s more reaches 0.041 s,
    // past the second at 0.040.
    frame(0.021);
    EXPECT_TRUE(voice->is_playing());
    double p1 = voice->get_pitch_scale();
    frame(0.02);
    double p2 = voice->get_pitch_scale();
    EXPECT_NE(p1, p2);
    for (double p : {p1, p2}) {
        EXPECT_GE(p, 0.9);
        EXPECT_LE(p, 1.1);
    }
    EXPECT_GT(server.get_playing_voice_count(), 0);
}

TEST_F(TutorialBlipTest, SilentWhenTheAudioServiceHasSoundOff) {
    start({"--headless"});
    ASSERT_TRUE(audio->is_audio_disabled());
    TutorialPanel* panel = add_typing_panel();
    frame(0.021);
    frame(0.02);
    EXPECT_EQ(panel->get_blip_count(), 2);
    EXPECT_FALSE(panel->get_voice_player()->is_playing());
}

}  // namespace
}  // namespace game::testing
