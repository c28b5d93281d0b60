/*
 * Starts the service, restores and stores the master volume, and drives the one music track with
 * its fade. Entering the tree reads the settings before the bus and players are set up; a later
 * re-entry reuses the same music and pool players and only rebuilds the sound library. Track
 * requests all go through _play_music, which compares a key rather than a path, and the fade, stop
 * and exit paths share that key, the tween and the fade flag. Volume code runs even when sound is
 * disabled, while music requests then do nothing.
 */
#include "game/services/AudioManager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioStreamOggVorbis.hpp"
#include "engine/audio/AudioStreamPCM.hpp"
#include "engine/core/ConfigFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "game/services/KeptCopies.hpp"

namespace game {

namespace {

// A stored volume as a number: numbers and numeric text count, anything else (or NaN) does not.
bool stored_number(const eng::Variant& v, double& out) {
    // An infinite or NaN number counts as unreadable, so the caller falls back to its default.
    if (v.is_number()) {
        out = v.as_float();
        return std::isfinite(out);
    }
    if (v.is_string()) {
        std::string s = v.as_string();
        char* end = nullptr;
        out = std::strtod(s.c_str(), &end);
        // The whole text must be consumed: "0.5" gives 0.5, while "0.5x" and "" are refused.
        return !s.empty() && end && *end == '\0' && std::isfinite(out);
    }
    return false;
}

}  // namespace

AudioManager::AudioManager() : AudioManager(eng::AudioServer::get_singleton()) {}

AudioManager::AudioManager(eng::AudioServer& server) : eng::Node("AudioManager"), _server(server) {
    _clock_msec = [] { return eng::OS::get_ticks_msec(); };
}

AudioManager::~AudioManager() {
    // The tween's callback captures this object, so it must not fire once the object is gone.
    if (_music_tween) _music_tween->kill();
}

void AudioManager::_enter_tree() {
    if (_started) {
        // Back in a tree after leaving one: the players exist, the library was emptied.
        if (!_audio_disabled && !_library_built) _build_library();
        return;
    }
    _started = true;
    _rng.randomize();
    // Overwrites the flag on first entry, so enable_audio_for_tests has an effect in a headless
    // run only when called after it.
    _audio_disabled = eng::OS::is_headless();
    _master_bus_index = _server.get_bus_index("Master");
    _load_settings();
    _apply_master_volume();

    auto music = std::make_unique<eng::AudioStreamPlayer>("MusicPlayer", _server);
    music->set_bus("Master");
    music->set_volume_db(MUSIC_START_DB);
    _music_player = add_child(std::move(music));
    for (int i = 0; i < PLAYER_POOL_SIZE; ++i) {
        auto p = std::make_unique<eng::AudioStreamPlayer>("SfxPlayer" + std::to_string(i + 1), _server);
        p->set_bus("Master");
        _players.push_back(add_child(std::move(p)));
    }
    if (!_audio_disabled) _build_library();
}

// Drops a running fade without its signal. The music and pool players stay as children for a
// re-entry, so they are only stopped and parted from their streams; the per-key players are given
// up.
void AudioManager::_exit_tree() {
    _cancel_fade();
    _current_music_key.clear();
    if (_music_player) {
        _music_player->stop();
        _music_player->set_stream(nullptr);
    }
    for (auto* p : _players) {
        p->stop();
        p->set_stream(nullptr);
    }
    for (auto& [key, p] : _single_players) {
        p->stop();
        p->set_stream(nullptr);
        p->queue_free();
    }
    _streams.clear();
    _stream_from_file.clear();
    _last_play_times.clear();
    _library_built = false;
    // Freed at the next end of frame; a later play makes a fresh one.
    _single_players.clear();
}

void AudioManager::enable_audio_for_tests() {
    _audio_disabled = false;
    if (_started && !_library_built) _build_library();
}

eng::AudioStreamPlayer* AudioManager::get_pool_player(int index) const {
    return index >= 0 && index < static_cast<int>(_players.size()) ? _players[index] : nullptr;
}

// ---- master volume ----

double AudioManager::ratio_to_db(double ratio) {
    // Written as a negated comparison so that NaN also lands on MUTED_DB. A ratio of 0.5 gives
    // about -6 dB; just above 0.001 the result is about -60 dB, then it drops to -80.
    if (!(ratio > 0.001)) return MUTED_DB;
    return 20.0 * std::log10(std::max(ratio, 0.001));
}

void AudioManager::set_master_volume_ratio(double value) {
    // NaN would reach the bus and the file as "nan": keep the present value instead.
    if (std::isnan(value)) value = _master_volume_ratio;
    // Out-of-range input is pulled in rather than refused: 1.7 becomes 1.0 and -3 becomes 0.0.
    _master_volume_ratio = std::clamp(value, 0.0, 1.0);
    _apply_master_volume();
    _save_settings();
}

void AudioManager::_apply_master_volume() {
    // A bus that was not found at start is looked up again on each call; until it exists the ratio
    // is only remembered.
    if (_master_bus_index < 0) _master_bus_index = _server.get_bus_index("Master");
    if (_master_bus_index < 0) return;
    // Same threshold as ratio_to_db, so the mute flag and MUTED_DB always come together.
    bool muted = _master_volume_ratio <= 0.001;
    _server.set_bus_mute(_master_bus_index, muted);
    _server.set_bus_volume_db(_master_bus_index, ratio_to_db(_master_volume_ratio));
}

void AudioManager::_load_settings() {
    _master_volume_ratio = DEFAULT_MASTER_VOLUME_RATIO;
    // A missing file is a normal first run: the default stands, with no copy and no log entry.
    if (!eng::OS::file_exists(SETTINGS_PATH)) return;
    eng::ConfigFile cfg;
    const bool readable = cfg.load(SETTINGS_PATH) == eng::Error::OK;
    double v = DEFAULT_MASTER_VOLUME_RATIO;
    // Stays false both for a file that does not parse and for one that parses without a usable
    // volume; readable tells the two apart below, for the copy's prefix and the log text.
    const bool usable = readable && stored_number(cfg.get_value(SETTINGS_AUDIO_SECTION, SETTINGS_MASTER_VOLUME_KEY), v);
    _master_volume_ratio = usable ? std::clamp(v, 0.0, 1.0) : DEFAULT_MASTER_VOLUME_RATIO;
    if (usable) return;
    // The next change of the volume writes the default over the file: keep its bytes.
    std::string error;
    const std::string copy = KeptCopies::keep(
        SETTINGS_PATH, readable ? SETTINGS_DEFAULTED_COPY_PREFIX : SETTINGS_UNREADABLE_COPY_PREFIX, &error);
    eng::log_error(std::string("[Audio] ") + (readable ? "settings.cfg sin volumen legible" : "settings.cfg ilegible") +
                   "; volumen por defecto" +
                   (copy.empty() ? "; no se pudo copiar el archivo: " + error : "; copia en " + copy));
}

void AudioManager::_save_settings() const {
    eng::ConfigFile cfg;
    cfg.set_value(SETTINGS_AUDIO_SECTION, SETTINGS_MASTER_VOLUME_KEY, _master_volume_ratio);
    // A failed write keeps the value in memory; the file stays as it was (atomic write).
    cfg.save(SETTINGS_PATH);
}

// ---- music ----

void AudioManager::play_menu_music() { _play_music("menu", MENU_MUSIC_PATH, -15.0); }

void AudioManager::play_prep_music() { _play_music("prep", MENU_MUSIC_PATH, -17.0); }

void AudioManager::play_battle_music() { _play_music("battle", BATTLE_MUSIC_PATH, -11.0); }

void AudioManager::play_boss_music() {
    bool have_boss = eng::OS::file_exists(std::string("res://") + BOSS_MUSIC_PATH);
    // The key stays "boss" even on the fallback file, so going from battle to boss still restarts
    // the loop, at -9.5 dB instead of -11.
    _play_music("boss", have_boss ? BOSS_MUSIC_PATH : BATTLE_MUSIC_PATH, -9.5);
}

void AudioManager::_play_music(const std::string& key, const std::string& path, double volume_db) {
    if (_audio_disabled || !_music_player) return;
    // Asking again for the track that is playing does not restart it. Menu and prep share a file
    // but not a key, so switching between them starts it from the beginning.
    if (key == _current_music_key && _music_player->is_playing()) return;
    // Loaded before touching the fade: a missing file leaves the music, and a running fade with
    // its signal, exactly as they were.
    eng::AudioStreamRef stream = _load_audio_stream(path);
    if (!stream) return;
    _cancel_fade();
    _current_music_key = key;
    // Kept because a fade moves the player's own volume; _on_fade_done puts this value back.
    _current_music_volume_db = volume_db;
    _music_player->stop();
    if (auto pcm = std::dynamic_pointer_cast<eng::AudioStreamPCM>(stream)) {
        pcm->set_loop_mode(eng::AudioStreamPCM::LoopMode::Forward);
        pcm->set_loop_begin(0);
        pcm->set_loop_end(0);
    } else if (auto ogg = std::dynamic_pointer_cast<eng::AudioStreamOggVorbis>(stream)) {
        ogg->set_loop(true);
    }
    _music_player->set_stream(stream);
    _music_player->set_volume_db(volume_db);
    _music_player->set_pitch_scale(1.0);
    _music_player->set_stream_paused(false);
    _music_player->play(0.0);
}

void AudioManager::_cancel_fade() {
    if (_music_tween) {
        _music_tween->kill();
        _music_tween.reset();
    }
    _music_fade_in_progress = false;
}

void AudioManager::fade_out_music(double duration) {
    if (_audio_disabled || !_music_player || !_music_player->is_playing() || !get_tree()) {
        _cancel_fade();
        // Emitted inside the call, so a listener has to be connected before asking for the fade.
        music_fade_completed.emit();
        return;
    }
    // Must come before the flag is set, since _cancel_fade clears it. A fade already running is
    // replaced, and only the new one emits the signal.
    _cancel_fade();
    _music_fade_in_progress = true;
    // Zero, negative, NaN and infinite durations all become 0.05 seconds.
    double seconds = std::isfinite(duration) ? std::max(0.05, duration) : 0.05;
    // Bound to this node and on the scaled clock: quicker at double speed, still at speed 0.
    _music_tween = get_tree()->create_tween(this);
    _music_tween->tween_property(_music_player, &eng::AudioStreamPlayer::get_volume_db,
                                 &eng::AudioStreamPlayer::set_volume_db, FADE_FLOOR_DB, seconds)
        .set_trans(eng::Trans::Sine)
        .set_ease(eng::Ease::In);
    _music_tween->tween_callback([this] { _on_fade_done(); });
}

void AudioManager::_on_fade_done() {
    _music_tween.reset();
    if (_music_player) {
        _music_player->stop();
        _music_player->set_volume_db(_current_music_volume_db);
    }
    _current_music_key.clear();
    _music_fade_in_progress = false;
    // Emitted last: a listener may start the next track right here, and clearing the key or flag
    // afterwards would wipe that track's state.
    music_fade_completed.emit();
}

void AudioManager::stop_music() {
    _current_music_key.clear();
    _cancel_fade();
    if (_music_player) _music_player->stop();
}

}  // namespace game
