// Effects: per-key cooldowns on the real-time clock, one dedicated player per key, the pool for
// enemy deaths, and the per-tower and per-family choices.
#include <gtest/gtest.h>

#include "AudioRig.hpp"

using game::AudioManager;
using game::testing::AudioRig;

namespace {

class AudioSfx : public AudioRig {
protected:
    void SetUp() override {
        AudioRig::SetUp();
        start();
    }
    // Frames of the key's dedicated player rendered so far.
    double position(const std::string& key) const {
        auto* p = audio->get_key_player(key);
        return p ? p->get_playback_position() : -1.0;
    }
};

}  // namespace

TEST_F(AudioSfx, ACooldownDropsASecondRequestInsideItsWindow) {
    audio->play_ui_hover();  // cooldown 0.05 s
    auto* p = audio->get_key_player("ui_hover");
    ASSERT_NE(p, nullptr);
    std::vector<float> first = audiotest::render(server, 441);  // 20 ms
    EXPECT_GT(audiotest::peak(first), 0.0f);
    double pos = position("ui_hover");
    EXPECT_GT(pos, 0.015);

    now_ms += 49;  // inside the window: dropped, the sound goes on
    audio->play_ui_hover();
    EXPECT_NEAR(position("ui_hover"), pos, 1e-9);
    audiotest::render(server, 441);
    EXPECT_GT(position("ui_hover"), pos + 0.015);

    now_ms += 1;  // 50 ms after the accepted play: accepted, and the sound restarts
    audio->play_ui_hover();
    EXPECT_LT(position("ui_hover"), START_POS);
    EXPECT_TRUE(p->is_playing());

    // A dropped request does not move the window: 49 ms after the restart is still inside it.
    now_ms += 30;
    audio->play_ui_hover();
    now_ms += 19;
    audio->play_ui_hover();
    audiotest::render(server, 100);
    double before = position("ui_hover");
    EXPECT_GT(before, 0.0);
    now_ms += 1;
    audio->play_ui_hover();
    EXPECT_LT(position("ui_hover"), START_POS);
}

TEST_F(AudioSfx, CooldownsFollowRealTimeNotGameSpeed) {
    tree_->set_time_scale(3.0);
    audio->play_ui_click();
    frames(1);  // a game frame at triple speed moves nothing on the real-time clock
    audio->play_ui_click();
    EXPECT_GT(position("ui_click"), 0.0);
    now_ms += 30;
    audio->play_ui_click();
    EXPECT_LT(position("ui_click"), START_POS);
}

TEST_F(AudioSfx, MagesShareTheShotKeyAndEachRequestBringsItsOwnCooldown) {
    audio->play_tower_shot("cannon");
    auto* shot = audio->get_key_player("shot_fire");
    ASSERT_NE(shot, nullptr);
    EXPECT_DOUBLE_EQ(shot->get_volume_db(), -19.0);
    EXPECT_GE(shot->get_pitch_scale(), 0.8);
    EXPECT_LT(shot->get_pitch_scale(), 0.88);
    audiotest::render(server, 1000);

    now_ms += 60;
    audio->play_tower_shot("lancer");  // its own cooldown is 0.07 s: dropped
    EXPECT_DOUBLE_EQ(shot->get_volume_db(), -19.0);
    EXPECT_GT(position("shot_fire"), 0.03);

    audio->play_tower_shot("archer");  // 0.05 s: plays and cuts the cannon shot short
    EXPECT_DOUBLE_EQ(shot->get_volume_db(), -21.0);
    EXPECT_GE(shot->get_pitch_scale(), 1.22);
    EXPECT_LT(shot->get_pitch_scale(), 1.3);
    EXPECT_LT(position("shot_fire"), START_POS);
    EXPECT_EQ(server.get_playing_voice_count(), 1);

    // Impacts have their own key, player and clock.
    audio->play_projectile_impact("void_t");
    auto* hit = audio->get_key_player("projectile_impact");
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit, shot);
    EXPECT_DOUBLE_EQ(hit->get_volume_db(), -15.5);
    EXPECT_EQ(server.get_playing_voice_count(), 2);
}

TEST_F(AudioSfx, UnknownTowersAreSilent) {
    audio->play_tower_shot("catapult");
    audio->play_projectile_impact("");
    EXPECT_EQ(audio->get_key_player("shot_fire"), nullptr);
    EXPECT_EQ(audio->get_key_player("projectile_impact"), nullptr);
    EXPECT_EQ(audiotest::peak(audiotest::render(server, 2000)), 0.0f);
}

TEST_F(AudioSfx, TowerTableCoversEveryMage) {
    struct Row {
        const char* id;
        double shot_db, shot_lo, shot_hi, shot_cd, hit_db, hit_lo, hit_hi, hit_cd;
    };
    const Row rows[] = {
        {"cannon", -19.0, 0.8, 0.88, 0.08, -15.5, 0.88, 0.95, 0.025},
        {"void_t", -19.0, 0.8, 0.88, 0.08, -15.5, 0.88, 0.95, 0.025},
        {"lancer", -18.5, 0.94, 1.0, 0.07, -16.2, 0.95, 1.02, 0.022},
        {"archer", -21.0, 1.22, 1.3, 0.05, -18.2, 1.2, 1.28, 0.018},
        {"flamethrower", -16.5, 1.02, 1.08, 0.08, -16.5, 1.0, 1.06, 0.025},
        {"glacier", -20.0, 1.14, 1.22, 0.09, -17.0, 1.08, 1.15, 0.03},
        {"freeze", -20.0, 1.14, 1.22, 0.09, -17.0, 1.08, 1.15, 0.03},
        {"prism", -19.5, 1.18, 1.26, 0.08, -16.8, 1.14, 1.22, 0.025},
        {"water_mage", -20.5, 0.92, 0.98, 0.09, -17.8, 0.96, 1.03, 0.03},
        {"tide", -20.5, 0.92, 0.98, 0.09, -17.8, 0.96, 1.03, 0.03},
        {"gale", -21.0, 1.22, 1.32, 0.07, -18.0, 1.18, 1.26, 0.02},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        AudioManager::SfxParams s, h;
        ASSERT_TRUE(AudioManager::tower_shot_params(r.id, s));
        ASSERT_TRUE(AudioManager::projectile_impact_params(r.id, h));
        EXPECT_DOUBLE_EQ(s.volume_db, r.shot_db);
        EXPECT_DOUBLE_EQ(s.pitch_min, r.shot_lo);
        EXPECT_DOUBLE_EQ(s.pitch_max, r.shot_hi);
        EXPECT_DOUBLE_EQ(s.cooldown, r.shot_cd);
        EXPECT_DOUBLE_EQ(h.volume_db, r.hit_db);
        EXPECT_DOUBLE_EQ(h.pitch_min, r.hit_lo);
        EXPECT_DOUBLE_EQ(h.pitch_max, r.hit_hi);
        EXPECT_DOUBLE_EQ(h.cooldown, r.hit_cd);
    }
    AudioManager::SfxParams none;
    EXPECT_FALSE(AudioManager::tower_shot_params("Cannon", none));
}

TEST_F(AudioSfx, InterfaceEffectsUseTheirVolumeAndPitch) {
    struct Row {
        std::function<void()> play;
        const char* key;
        double db, lo, hi;
    };
    const Row rows[] = {
        {[&] { audio->play_ui_click(); }, "ui_click", -18.0, 0.98, 1.03},
        {[&] { audio->play_ui_hover(); }, "ui_hover", -22.0, 0.98, 1.04},
        {[&] { audio->play_reward_panel_open(); }, "reward_panel_open", -17.0, 0.98, 1.02},
        {[&] { audio->play_reward_pop(); }, "reward_pop", -16.0, 0.98, 1.04},
        {[&] { audio->play_reward_button_ready(); }, "reward_button_ready", -18.0, 0.98, 1.03},
        {[&] { audio->play_boss_death_roar(); }, "boss_death_roar", -8.5, 0.94, 1.02},
        {[&] { audio->play_life_leak_alarm(); }, "life_leak_alarm", -14.0, 0.97, 1.01},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        double lo = 9, hi = 0;
        for (int i = 0; i < 40; ++i) {
            now_ms += 1000;  // past every cooldown
            r.play();
            auto* p = audio->get_key_player(r.key);
            ASSERT_NE(p, nullptr);
            EXPECT_DOUBLE_EQ(p->get_volume_db(), r.db);
            lo = std::min(lo, p->get_pitch_scale());
            hi = std::max(hi, p->get_pitch_scale());
        }
        EXPECT_GE(lo, r.lo);
        EXPECT_LT(hi, r.hi);
        EXPECT_GT(hi - lo, 0.5 * (r.hi - r.lo));  // drawn across the range, not fixed
    }
    // Every key sounded on its own player: the pool stayed free.
    for (int i = 0; i < AudioManager::PLAYER_POOL_SIZE; ++i) EXPECT_FALSE(audio->get_pool_player(i)->is_playing());
}

TEST_F(AudioSfx, EnemyDeathsUseThePoolAndTheThirteenthCutsTheFirst) {
    for (int i = 0; i < 12; ++i) audio->play_enemy_death("red_orc");
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(audio->get_pool_player(i)->is_playing());
    EXPECT_EQ(audio->get_key_player("death_explosion"), nullptr);  // no cooldown, no dedicated player
    audiotest::render(server, 1000);
    for (int i = 0; i < 12; ++i) EXPECT_GT(audio->get_pool_player(i)->get_playback_position(), 0.04);

    audio->play_enemy_death("centauro");
    EXPECT_LT(audio->get_pool_player(0)->get_playback_position(), START_POS);
    EXPECT_DOUBLE_EQ(audio->get_pool_player(0)->get_volume_db(), -11.0);  // earth
    EXPECT_GT(audio->get_pool_player(1)->get_playback_position(), 0.04);
    EXPECT_EQ(server.get_playing_voice_count(), 12);

    // A finished player is free again and is taken before a busy first one.
    frames(20);
    audio->play_enemy_death("red_orc");
    EXPECT_TRUE(audio->get_pool_player(0)->is_playing());
    EXPECT_DOUBLE_EQ(audio->get_pool_player(0)->get_volume_db(), -10.0);  // fire
}

TEST_F(AudioSfx, DeathSoundsFollowTheEnemyFamily) {
    struct Row {
        const char* type;
        double db, lo, hi;
    };
    // red_orc is fire and centauro earth in the design table; unknown types are their own family.
    const Row rows[] = {
        {"red_orc", -10.0, 0.98, 1.06},
        {"centauro", -11.0, 0.9, 0.98},
        {"ice", -12.0, 1.04, 1.1},
        {"slime", -12.0, 0.96, 1.04},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        for (int i = 0; i < 12; ++i) audio->get_pool_player(i)->stop();
        audio->play_enemy_death(r.type);
        auto* p = audio->get_pool_player(0);
        EXPECT_TRUE(p->is_playing());
        EXPECT_DOUBLE_EQ(p->get_volume_db(), r.db);
        EXPECT_GE(p->get_pitch_scale(), r.lo);
        EXPECT_LT(p->get_pitch_scale(), r.hi);
    }
}

// Twelve kills in one frame at the default volume would sum to about twice full scale: the
// master bus turns them down together instead of clipping, and a thirteenth adds no click.
TEST_F(AudioSfx, TwelveDeathsInOneFrameGiveNoClippedSample) {
    ASSERT_DOUBLE_EQ(audio->get_master_volume_ratio(), AudioManager::DEFAULT_MASTER_VOLUME_RATIO);
    for (int i = 0; i < 12; ++i) audio->play_enemy_death(i % 3 ? "red_orc" : "centauro");
    std::vector<float> out = audiotest::render(server, RATE / 10);
    audio->play_enemy_death("red_orc");  // takes over the first pool player
    std::vector<float> more = audiotest::render(server, RATE / 5);
    out.insert(out.end(), more.begin(), more.end());
    int clipped = 0;
    for (float x : out) clipped += std::fabs(x) >= 0.999f;
    EXPECT_EQ(clipped, 0);
    EXPECT_GT(audiotest::peak(out), 0.8f);  // still loud: turned down, not silenced
}

TEST_F(AudioSfx, LeavingTheTreeSilencesEverything) {
    audio->play_ui_click();
    audio->play_enemy_death("red_orc");
    EXPECT_EQ(server.get_playing_voice_count(), 2);
    std::unique_ptr<eng::Node> gone = tree_->get_root()->remove_child(audio);
    EXPECT_EQ(server.get_playing_voice_count(), 0);
    EXPECT_FALSE(audio->has_library());
    EXPECT_EQ(audio->get_key_player("ui_click"), nullptr);
    audio->play_ui_click();  // no library: nothing
    EXPECT_EQ(server.get_playing_voice_count(), 0);

    // Added again, it plays again, on the same pool.
    tree_->flush();
    audio = tree_->add_service(std::unique_ptr<AudioManager>(static_cast<AudioManager*>(gone.release())));
    audio->play_ui_click();
    EXPECT_EQ(server.get_playing_voice_count(), 1);
    EXPECT_EQ(audio->get_child_count(), 1u + AudioManager::PLAYER_POOL_SIZE + 1u);
    EXPECT_NE(audio->get_node("Sfx_ui_click"), nullptr);
}
