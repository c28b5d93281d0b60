// Master volume: read from settings.cfg at start (defaulted and clamped), applied to the master
// bus in decibels, written whole on every change; and the silent headless run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "AudioRig.hpp"
#include "engine/core/ConfigFile.hpp"
#include "game/services/KeptCopies.hpp"

using game::AudioManager;
using game::testing::AudioRig;
using game::testing::read_text;
using game::testing::write_text;

namespace {
// Adds three readouts to AudioRig, which supplies the server, the audio manager and start(). The
// tests compare what the manager reports with what bus 0 holds and what settings.cfg says, so a
// value that reaches only one of the three is caught.
class AudioVolume : public AudioRig {
protected:
    std::string settings() const { return user_file("settings.cfg"); }
    double bus_db() const { return server.get_bus_volume_db(0); }
    bool bus_mute() const { return server.is_bus_mute(0); }
};
}  // namespace

TEST_F(AudioVolume, TheStoredVolumeIsDefaultedAndClamped) {
    // copy: where the file's bytes are kept before a change writes the default over them (none
    // for a file that reads whole, clamped values included).
    enum Copy { None, Defaulted, Unreadable };
    // A null file and an empty one are different cases: null leaves settings.cfg absent and
    // expects no kept copy, while "" writes a file of no bytes that counts as defaulted.
    struct Case {
        const char* name;
        const char* file;  // null: no file
        double ratio;
        Copy copy;
    };
    const Case cases[] = {
        {"no file", nullptr, 0.78, None},
        {"stored", "[audio]\nmaster_volume = 0.5\n", 0.5, None},
        {"above one", "[audio]\nmaster_volume = 3\n", 1.0, None},
        {"below zero", "[audio]\nmaster_volume = -0.25\n", 0.0, None},
        {"integer zero", "[audio]\nmaster_volume = 0\n", 0.0, None},
        {"numeric text", "[audio]\nmaster_volume = \"0.25\"\n", 0.25, None},
        {"other section", "[video]\nmaster_volume = 0.2\n", 0.78, Defaulted},
        {"key missing", "[audio]\nmusic = 0.2\n", 0.78, Defaulted},
        {"not a number", "[audio]\nmaster_volume = \"loud\"\n", 0.78, Defaulted},
        {"a list", "[audio]\nmaster_volume = [1, 2]\n", 0.78, Defaulted},
        {"broken file", "[audio\nmaster_volume = = 0.1\n", 0.78, Unreadable},
        {"empty file", "", 0.78, Defaulted},
    };
    // Indexed by the Copy values, Defaulted being 1 and Unreadable 2. Slot 0 only fills the place
    // of None, which is why the loops below run over {1, 2}.
    const std::string prefixes[] = {"", user_file("settings.cfg.defaulted."), user_file("settings.cfg.unreadable.")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one user folder, so the file of the row before must go first; otherwise a
        // row without a file would read its neighbour's.
        std::filesystem::remove(settings());
        if (c.file) write_text(settings(), c.file);
        std::vector<std::string> before[3];
        // Kept copies pile up from row to row, so each row compares the lists before and after
        // start() instead of expecting them empty.
        for (int k : {1, 2}) before[k] = game::KeptCopies::list(prefixes[k]);
        start();
        EXPECT_DOUBLE_EQ(audio->get_master_volume_ratio(), c.ratio);
        EXPECT_NEAR(bus_db(), AudioManager::ratio_to_db(c.ratio), 1e-9);
        // The mute limit includes 0.001 itself. In this table only the two rows that end at 0.0
        // mute the bus.
        EXPECT_EQ(bus_mute(), c.ratio <= 0.001);
        if (c.file) {
            EXPECT_EQ(read_text(settings()), c.file);  // reading never rewrites it
        }
        for (int k : {1, 2}) {
            const std::vector<std::string> now = game::KeptCopies::list(prefixes[k]);
            // Both sides are bools: the list must change exactly when the row expects this kind of
            // copy. For None neither k matches, so both lists must stay as they were. The last
            // entry is taken as the copy just made.
            EXPECT_EQ(now != before[k], c.copy == k) << prefixes[k];
            if (c.copy == k && !now.empty()) EXPECT_EQ(read_text(now.back()), c.file);
        }
    }
}

TEST_F(AudioVolume, EveryChangeRewritesTheWholeFile) {
    // The extra key and the video section are there to disappear: after a change only
    // master_volume under audio may be left.
    write_text(settings(), "[audio]\nmaster_volume = 0.4\nextra = 1\n[video]\nfullscreen = true\n");
    start();
    EXPECT_DOUBLE_EQ(audio->get_master_volume_ratio(), 0.4);

    struct Step {
        double value, stored, db;
        bool muted;
    };
    // Above the mute limit the level is 20 * log10(ratio): 0.5 gives -6.0206 and 0.002 gives
    // -53.9794. At 0.001 the formula would give -60, but the ratio counts as muted and the level
    // drops to the floor of -80.
    const Step steps[] = {
        {0.5, 0.5, -6.0206, false},   {1.5, 1.0, 0.0, false},       {-0.2, 0.0, -80.0, true},
        {0.001, 0.001, -80.0, true},  {0.002, 0.002, -53.9794, false}, {0.78, 0.78, -2.1581, false},
        {NAN, 0.78, -2.1581, false},  // not a volume: the present one stays
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        audio->set_master_volume_ratio(s.value);
        EXPECT_DOUBLE_EQ(audio->get_master_volume_ratio(), s.stored);
        EXPECT_NEAR(bus_db(), s.db, 1e-4);
        EXPECT_EQ(bus_mute(), s.muted);
        // A fresh ConfigFile reads the disk after every step, so the check never sees a value held
        // in memory. The fallback of -1 matches no stored volume, so a missing key fails too.
        eng::ConfigFile cfg;
        ASSERT_EQ(cfg.load(settings()), eng::Error::OK);
        EXPECT_EQ(cfg.get_sections(), std::vector<std::string>{"audio"});
        EXPECT_EQ(cfg.get_section_keys("audio"), std::vector<std::string>{"master_volume"});
        EXPECT_DOUBLE_EQ(cfg.get_value("audio", "master_volume").as_float(-1), s.stored);
    }
    EXPECT_FALSE(std::filesystem::exists(settings() + ".tmp"));

    // The next start reads what was written.
    start();
    EXPECT_DOUBLE_EQ(audio->get_master_volume_ratio(), 0.78);
}

TEST_F(AudioVolume, TheMasterVolumeScalesWhatTheMixerPlays) {
    start();
    auto level = [&](double ratio) {
        audio->set_master_volume_ratio(ratio);
        now_ms += 1000;
        audio->play_reward_pop();
        return audiotest::peak(audiotest::render(server, 2000), 300);  // past the bus ramp
    };
    // The full level is checked first because it is the divisor below and a silent mixer must not
    // pass. Half the ratio is about -6 dB, which halves the amplitude. Zero must give exact
    // silence, so the mute has to work: -80 dB alone would still let a ten-thousandth through.
    float full = level(1.0);
    EXPECT_GT(full, 0.05f);
    EXPECT_NEAR(level(0.5) / full, 0.5, 0.02);
    EXPECT_EQ(level(0.0), 0.0f);
}

TEST_F(AudioVolume, AFailedWriteKeepsTheValueInMemory) {
    start();
    // The user folder turns into a file: the settings cannot be written.
    std::filesystem::remove_all(root_ + "/user");
    // A plain file cannot hold entries, so no path below it can be created, whatever rights the
    // test runs with.
    write_text(root_ + "/user", "");
    audio->set_master_volume_ratio(0.3);
    EXPECT_DOUBLE_EQ(audio->get_master_volume_ratio(), 0.3);
    EXPECT_NEAR(bus_db(), 20 * std::log10(0.3), 1e-9);
}

TEST_F(AudioVolume, AHeadlessRunIsSilentButKeepsTheVolume) {
    write_text(settings(), "[audio]\nmaster_volume = 0.6\n");
    // The music file exists, so the silence checked below comes from the argument and not from a
    // missing track.
    write_wav(AudioManager::BATTLE_MUSIC_PATH, 220, 0.3);
    start({"--headless"});
    EXPECT_TRUE(audio->is_audio_disabled());
    EXPECT_FALSE(audio->has_library());
    EXPECT_DOUBLE_EQ(audio->get_master_volume_ratio(), 0.6);
    EXPECT_NEAR(bus_db(), 20 * std::log10(0.6), 1e-9);

    int fades = 0;
    audio->music_fade_completed.connect([&] { ++fades; });
    audio->play_battle_music();
    audio->play_ui_click();
    audio->play_tower_shot("cannon");
    audio->play_enemy_death("red_orc");
    EXPECT_EQ(server.get_playing_voice_count(), 0);
    EXPECT_EQ(audio->get_current_music_key(), "");
    // Nothing is playing, yet the fade reports its end once and within the call, as no frame runs
    // in between. Code that waits for the signal therefore still goes on.
    audio->fade_out_music(1.0);
    EXPECT_EQ(fades, 1);

    audio->set_master_volume_ratio(0.2);
    EXPECT_NE(read_text(settings()).find("0.2"), std::string::npos);
    EXPECT_EQ(audio->get_pool_player(11) != nullptr, true);  // the players exist all the same

    // Tests (and tools) may still turn sound on.
    audio->enable_audio_for_tests();
    EXPECT_TRUE(audio->has_library());
    audio->play_ui_click();
    audio->play_battle_music();
    EXPECT_EQ(server.get_playing_voice_count(), 2);
}
