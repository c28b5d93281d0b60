// Music: one looping track at a time, no restart of the current track, the boss theme's
// fallback, missing files, and the fade-out on the game clock.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "AudioRig.hpp"
#include "engine/audio/AudioStreamPCM.hpp"

using game::AudioManager;
using game::testing::AudioRig;

namespace {

class AudioMusic : public AudioRig {
protected:
    void SetUp() override {
        AudioRig::SetUp();
        write_wav(AudioManager::MENU_MUSIC_PATH, 330, 0.4);
        write_wav(AudioManager::BATTLE_MUSIC_PATH, 220, 0.3);
        start();
        audio->music_fade_completed.connect([this] { ++fades_done; });
        music = audio->get_music_player();
    }
    double pos() const { return music->get_playback_position(); }
    // Sine ease-in from `from` dB to the fade floor, at fraction x of the fade.
    static double fade_db(double from, double x) {
        return from + (AudioManager::FADE_FLOOR_DB - from) * (1.0 - std::cos(x * std::numbers::pi / 2));
    }

    eng::AudioStreamPlayer* music = nullptr;
    int fades_done = 0;
};

}  // namespace

TEST_F(AudioMusic, StartsLoopedAndTheCurrentTrackIsNotRestarted) {
    EXPECT_DOUBLE_EQ(music->get_volume_db(), AudioManager::MUSIC_START_DB);
    EXPECT_FALSE(music->is_playing());
    audio->play_menu_music();
    EXPECT_EQ(audio->get_current_music_key(), "menu");
    EXPECT_DOUBLE_EQ(music->get_volume_db(), -15.0);
    EXPECT_DOUBLE_EQ(music->get_pitch_scale(), 1.0);
    auto pcm = std::dynamic_pointer_cast<eng::AudioStreamPCM>(music->get_stream());
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->get_loop_mode(), eng::AudioStreamPCM::LoopMode::Forward);

    frames(6, 0.05);  // 0.3 s of a 0.4 s file
    double before = pos();
    EXPECT_NEAR(before, 0.3, 0.01);
    audio->play_menu_music();
    EXPECT_NEAR(pos(), before, 1e-9);

    // Past the end of the file it loops instead of ending.
    std::vector<float> out;
    for (int i = 0; i < 10; ++i) {
        auto f = frame(0.05);
        out.insert(out.end(), f.begin(), f.end());
    }
    EXPECT_TRUE(music->is_playing());
    EXPECT_GT(audiotest::peak(out, out.size() - 1000), 0.05f);

    // Menu to preparation: the same file again from its start, quieter.
    audio->play_prep_music();
    EXPECT_EQ(audio->get_current_music_key(), "prep");
    EXPECT_LT(pos(), START_POS);
    EXPECT_DOUBLE_EQ(music->get_volume_db(), -17.0);
    EXPECT_DOUBLE_EQ(audio->get_current_music_volume_db(), -17.0);
}

TEST_F(AudioMusic, TheBossThemeFallsBackToTheBattleLoop) {
    audio->play_boss_music();
    EXPECT_EQ(audio->get_current_music_key(), "boss");
    EXPECT_DOUBLE_EQ(music->get_volume_db(), -9.5);
    EXPECT_NEAR(music->get_stream()->get_length(), 0.3, 1e-3);  // the battle loop
    frames(2, 0.05);
    double before = pos();
    audio->play_boss_music();  // the boss's second phase asks again: not restarted
    EXPECT_NEAR(pos(), before, 1e-9);

    write_wav(AudioManager::BOSS_MUSIC_PATH, 110, 0.5);
    audio->play_battle_music();
    audio->play_boss_music();
    EXPECT_NEAR(music->get_stream()->get_length(), 0.5, 1e-3);
}

TEST_F(AudioMusic, AMissingTrackLeavesTheMusicAsItWas) {
    std::filesystem::remove(data_file(AudioManager::MENU_MUSIC_PATH));
    audio->play_menu_music();  // nothing plays yet: still silent
    EXPECT_FALSE(music->is_playing());
    EXPECT_EQ(audio->get_current_music_key(), "");

    audio->play_battle_music();
    frames(2, 0.05);
    double before = pos();
    audio->play_prep_music();
    EXPECT_EQ(audio->get_current_music_key(), "battle");
    EXPECT_DOUBLE_EQ(music->get_volume_db(), -11.0);
    EXPECT_NEAR(pos(), before, 1e-9);
    EXPECT_TRUE(music->is_playing());
}

TEST_F(AudioMusic, TheFadeReachesItsFloorOnTimeOnTheGameClock) {
    audio->play_battle_music();
    frames(1, 0.125);
    float loud = audiotest::peak(frame(0.125));
    audio->fade_out_music(1.0);
    EXPECT_TRUE(audio->is_music_fade_in_progress());

    // Time scale 0 (the battle paused): the fade stands still, the music sounds on.
    tree_->set_time_scale(0.0);
    frames(16, 0.125);
    EXPECT_DOUBLE_EQ(music->get_volume_db(), -11.0);
    EXPECT_TRUE(audio->is_music_fade_in_progress());
    EXPECT_NEAR(audiotest::peak(frame(0.125)), loud, 1e-3);

    tree_->set_time_scale(1.0);
    frames(4, 0.125);  // half-way
    EXPECT_NEAR(music->get_volume_db(), fade_db(-11.0, 0.5), 1e-9);
    // The mixer hears it: past the short gain ramp, the level is the half-way one.
    float mid = audiotest::peak(frame(0.125), 300);
    EXPECT_NEAR(mid, loud * eng::AudioServer::db_to_linear(fade_db(-11.0, 0.5) + 11.0), 0.005);
    frame(0.125);
    EXPECT_NEAR(music->get_volume_db(), fade_db(-11.0, 0.75), 1e-9);
    frame(0.125);
    EXPECT_NEAR(music->get_volume_db(), fade_db(-11.0, 0.875), 1e-9);
    EXPECT_EQ(fades_done, 0);
    EXPECT_TRUE(music->is_playing());

    frame(0.125);  // 1.0 s of game time: the floor is reached, the track ends
    EXPECT_EQ(fades_done, 1);
    EXPECT_FALSE(audio->is_music_fade_in_progress());
    EXPECT_FALSE(music->is_playing());
    EXPECT_EQ(audio->get_current_music_key(), "");
    EXPECT_DOUBLE_EQ(music->get_volume_db(), -11.0);  // ready for the next play
    frame(0.125);
    EXPECT_EQ(audiotest::peak(frame(0.125)), 0.0f);
    EXPECT_EQ(fades_done, 1);

    // After the fade the boss theme starts anew.
    audio->play_boss_music();
    EXPECT_TRUE(music->is_playing());
    EXPECT_LT(pos(), START_POS);
    EXPECT_DOUBLE_EQ(music->get_volume_db(), -9.5);
}

TEST_F(AudioMusic, DoubleSpeedHalvesTheFadeAndZeroLastsAtLeastAShortStep) {
    audio->play_menu_music();
    tree_->set_time_scale(2.0);
    audio->fade_out_music(1.0);
    frames(3, 0.125);
    EXPECT_EQ(fades_done, 0);
    frame(0.125);
    EXPECT_EQ(fades_done, 1);

    tree_->set_time_scale(1.0);
    audio->play_menu_music();
    audio->fade_out_music(0.0);  // over 0.05 s
    frame(0.025);
    EXPECT_EQ(fades_done, 1);
    EXPECT_NEAR(music->get_volume_db(), fade_db(-15.0, 0.5), 1e-9);
    frame(0.025);
    EXPECT_EQ(fades_done, 2);
}

TEST_F(AudioMusic, FadeWithNothingPlayingSignalsAtOnce) {
    audio->fade_out_music(2.0);
    EXPECT_EQ(fades_done, 1);
    EXPECT_FALSE(audio->is_music_fade_in_progress());
}

TEST_F(AudioMusic, WhatInterruptsAFade) {
    // Another track: the fade is dropped without its signal.
    audio->play_menu_music();
    audio->fade_out_music(1.0);
    frames(4, 0.125);
    audio->play_battle_music();
    EXPECT_FALSE(audio->is_music_fade_in_progress());
    EXPECT_DOUBLE_EQ(music->get_volume_db(), -11.0);
    frames(12, 0.125);
    EXPECT_EQ(fades_done, 0);
    EXPECT_DOUBLE_EQ(music->get_volume_db(), -11.0);
    EXPECT_TRUE(music->is_playing());

    // The same track: nothing changes, the fade goes on and ends.
    audio->fade_out_music(1.0);
    frames(2, 0.125);
    audio->play_battle_music();
    EXPECT_TRUE(audio->is_music_fade_in_progress());
    frames(6, 0.125);
    EXPECT_EQ(fades_done, 1);

    // A track whose file is missing leaves the fade running, and its signal still comes.
    std::filesystem::remove(data_file(AudioManager::MENU_MUSIC_PATH));
    audio->play_battle_music();
    audio->fade_out_music(1.0);
    frames(2, 0.125);
    audio->play_menu_music();
    EXPECT_TRUE(audio->is_music_fade_in_progress());
    EXPECT_EQ(audio->get_current_music_key(), "battle");
    frames(6, 0.125);
    EXPECT_EQ(fades_done, 2);

    // stop_music: silent at once, no signal, and a second fade replaces the first.
    audio->play_battle_music();
    audio->fade_out_music(1.0);
    frames(2, 0.125);
    audio->fade_out_music(1.0);  // starts over from the volume reached
    frames(7, 0.125);
    EXPECT_EQ(fades_done, 2);
    audio->stop_music();
    EXPECT_FALSE(audio->is_music_fade_in_progress());
    EXPECT_FALSE(music->is_playing());
    EXPECT_EQ(audio->get_current_music_key(), "");
    frames(10, 0.125);
    EXPECT_EQ(fades_done, 2);
}
