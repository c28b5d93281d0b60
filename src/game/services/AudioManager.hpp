// AudioManager: every sound of the game. One looping music track at a time with a fade-out on
// the game clock, short effects by key with a real-time re-trigger cooldown and a random pitch,
// a synthesised tone for every effect whose file is missing, and the master volume that the
// options slider sets and settings.cfg keeps. A global service named "AudioManager".
//
// Code is split by responsibility: AudioManager.cpp (start-up, master volume, music),
// AudioManagerSfx.cpp (effects, cooldowns, per-tower and per-family choices) and
// AudioManagerTones.cpp (the sound library and tone synthesis).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioServer.hpp"
#include "engine/audio/AudioStream.hpp"
#include "engine/audio/AudioStreamPlayer.hpp"
#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/Signal.hpp"
#include "game/services/SfxParams.hpp"

namespace eng {
class Tween;
}

namespace game {

class AudioManager : public eng::Node {
public:
    // ---- constants ----
    static constexpr int SAMPLE_RATE = 22050;  // Hz of every synthesised tone
    static constexpr int PLAYER_POOL_SIZE = 12;
    static constexpr const char* MENU_MUSIC_PATH = "assets/audio/music/main_menu_theme.ogg";
    static constexpr const char* BATTLE_MUSIC_PATH = "assets/audio/music/battle_loop.ogg";
    static constexpr const char* BOSS_MUSIC_PATH = "assets/audio/music/boss_battle_theme.ogg";
    static constexpr const char* SETTINGS_PATH = "user://settings.cfg";
    static constexpr const char* SETTINGS_AUDIO_SECTION = "audio";
    static constexpr const char* SETTINGS_MASTER_VOLUME_KEY = "master_volume";
    // Byte copies of a settings file that could not be read as it was, before a change of the
    // volume writes the default over it (numbered, a handful kept: KeptCopies).
    static constexpr const char* SETTINGS_UNREADABLE_COPY_PREFIX = "user://settings.cfg.unreadable.";
    static constexpr const char* SETTINGS_DEFAULTED_COPY_PREFIX = "user://settings.cfg.defaulted.";
    static constexpr double DEFAULT_MASTER_VOLUME_RATIO = 0.78;
    static constexpr double MUSIC_START_DB = -14.0;  // the music player before any track
    static constexpr double FADE_FLOOR_DB = -40.0;   // where a fade-out ends
    static constexpr double MUTED_DB = -80.0;

    // Volume (dB), pitch range and cooldown (seconds of real time) of one effect request.
    using SfxParams = game::SfxParams;

    // On the process-wide mixer.
    AudioManager();
    // On a mixer of the caller's (tests render it to a buffer); it must outlive the service.
    explicit AudioManager(eng::AudioServer& server);
    ~AudioManager() override;
    const char* class_name() const override { return "AudioManager"; }

    // A fade-out ended, or there was nothing to fade.
    eng::Signal<> music_fade_completed;

    // ---- music (all do nothing in a headless run) ----
    void play_menu_music();    // "menu", the menu theme at -15 dB
    void play_prep_music();    // "prep", the menu theme at -17 dB
    void play_battle_music();  // "battle", the battle loop at -11 dB
    void play_boss_music();    // "boss", the boss theme at -9.5 dB, else the battle loop
    // Down to -40 dB over max(0.05, seconds) of the game clock (sine ease-in), then stops and
    // emits music_fade_completed. With nothing playing the signal comes at once.
    void fade_out_music(double duration = 1.0);
    bool is_music_fade_in_progress() const { return _music_fade_in_progress; }
    // Stops at once; a running fade is dropped without the signal.
    void stop_music();
    // "" when silent, else "menu", "prep", "battle" or "boss".
    const std::string& get_current_music_key() const { return _current_music_key; }
    double get_current_music_volume_db() const { return _current_music_volume_db; }

    // ---- effects (all do nothing in a headless run) ----
    void play_ui_click();
    void play_ui_hover();
    void play_reward_panel_open();
    void play_reward_pop();
    void play_reward_button_ready();
    void play_boss_death_roar();
    void play_life_leak_alarm();
    // The source mage's id picks volume, pitch and cooldown; an unknown id is silent.
    void play_tower_shot(const std::string& tower_id);
    void play_projectile_impact(const std::string& tower_id);
    // Through the pool, no cooldown; the enemy type's family picks volume and pitch.
    void play_enemy_death(const std::string& enemy_type);

    // Choice tables (false for a tower id that makes no sound).
    static bool tower_shot_params(const std::string& tower_id, SfxParams& out);
    static bool projectile_impact_params(const std::string& tower_id, SfxParams& out);

    // ---- master volume (also in a headless run) ----
    double get_master_volume_ratio() const { return _master_volume_ratio; }
    // Clamped to 0..1, applied to the master bus and written to settings.cfg on every call.
    void set_master_volume_ratio(double value);
    // 20 log10 of the ratio, or MUTED_DB at or below 0.001.
    static double ratio_to_db(double ratio);

    // ---- tone synthesis ----
    // Seconds of a library key's tone; 0 for a key that has none.
    static double tone_duration(const std::string& key);
    // The key's tone as signed 16-bit little-endian mono bytes at SAMPLE_RATE; empty for an
    // unknown key.
    static std::vector<uint8_t> synthesize_tone_bytes(const std::string& key);
    // The library keys, in library order.
    static const std::vector<std::string>& library_keys();

    // ---- state for tests and tools ----
    bool is_audio_disabled() const { return _audio_disabled; }
    // Turns sound on in a headless run and builds the library if it is not built yet.
    void enable_audio_for_tests();
    // Replaces the real-time clock (milliseconds since start) the cooldowns read.
    void set_clock_for_tests(std::function<uint64_t()> msec) { _clock_msec = std::move(msec); }
    eng::RandomNumberGenerator& rng() { return _rng; }
    // Seconds of real time of the key's last accepted play; -999 when it never played.
    double get_last_play_time(const std::string& key) const;
    // The library is open (sound on); each key's sound is loaded or synthesised at its first use.
    bool has_library() const { return _library_built; }
    // Null when the key has no sound (or the library is not built).
    eng::AudioStreamRef get_library_stream(const std::string& key) const;
    // True when the key's sound came from a file rather than a tone.
    bool is_library_stream_from_file(const std::string& key) const;
    eng::AudioStreamPlayer* get_music_player() const { return _music_player; }
    eng::AudioStreamPlayer* get_pool_player(int index) const;
    // The key's dedicated player; null before its first accepted play.
    eng::AudioStreamPlayer* get_key_player(const std::string& key) const;
    eng::AudioServer& audio_server() const { return _server; }

    void _enter_tree() override;
    void _exit_tree() override;

private:
    // AudioManager.cpp
    void _load_settings();
    void _save_settings() const;
    void _apply_master_volume();
    void _play_music(const std::string& key, const std::string& path, double volume_db);
    void _cancel_fade();
    void _on_fade_done();
    // AudioManagerTones.cpp
    static eng::AudioStreamRef _load_audio_stream(const std::string& path);
    static eng::AudioStreamRef _load_first_audio_stream(const std::vector<std::string>& paths);
    static eng::AudioStreamRef _make_stream(double duration, const std::function<double(double, double)>& wave);
    void _build_library();
    // The key's sound, loaded or synthesised on first use; null for an unknown key or a closed library.
    eng::AudioStreamRef _library_stream(const std::string& key) const;
    // AudioManagerSfx.cpp
    void _play_single_key(const std::string& key, double volume_db, double pitch_scale, double cooldown);
    void _play_key(const std::string& key, double volume_db, double pitch_scale);
    void _play_params(const std::string& key, const SfxParams& p);
    int64_t _now_msec() const;

    eng::AudioServer& _server;
    std::vector<eng::AudioStreamPlayer*> _players;  // the pool, children of this node
    std::map<std::string, eng::AudioStreamPlayer*> _single_players;
    // Filled on first use of each key (a start does not synthesise sounds it does not play).
    mutable std::map<std::string, eng::AudioStreamRef> _streams;
    mutable std::map<std::string, bool> _stream_from_file;
    static constexpr int64_t NEVER_PLAYED_MSEC = -999000;
    std::map<std::string, int64_t> _last_play_times;  // milliseconds of real time
    eng::RandomNumberGenerator _rng;
    eng::AudioStreamPlayer* _music_player = nullptr;
    std::string _current_music_key;
    double _current_music_volume_db = MUSIC_START_DB;
    std::shared_ptr<eng::Tween> _music_tween;
    bool _music_fade_in_progress = false;
    int _master_bus_index = -1;
    double _master_volume_ratio = DEFAULT_MASTER_VOLUME_RATIO;
    bool _audio_disabled = false;
    bool _library_built = false;
    bool _started = false;
    std::function<uint64_t()> _clock_msec;
};

}  // namespace game
