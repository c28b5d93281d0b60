// AudioManager: short effects. Keyed effects play on one dedicated player per key with a
// cooldown on the real-time clock (game speed does not change it); enemy deaths share the pool.
#include <cmath>

#include "engine/scene/SceneTree.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/GameData.hpp"

namespace game {

namespace {

using SfxParams = AudioManager::SfxParams;

// One row serves up to two tower ids with the same pair of sounds. A nullptr in ids marks an
// unused second slot, which find_tower must skip before comparing.
struct TowerSfx {
    const char* ids[2];
    SfxParams shot;
    SfxParams impact;
};

// volume dB, pitch range, cooldown s
const TowerSfx TOWER_SFX[] = {
    {{"cannon", "void_t"}, {-19.0, 0.8, 0.88, 0.08}, {-15.5, 0.88, 0.95, 0.025}},
    {{"lancer", nullptr}, {-18.5, 0.94, 1.0, 0.07}, {-16.2, 0.95, 1.02, 0.022}},
    {{"archer", nullptr}, {-21.0, 1.22, 1.3, 0.05}, {-18.2, 1.2, 1.28, 0.018}},
    {{"flamethrower", nullptr}, {-16.5, 1.02, 1.08, 0.08}, {-16.5, 1.0, 1.06, 0.025}},
    {{"glacier", "freeze"}, {-20.0, 1.14, 1.22, 0.09}, {-17.0, 1.08, 1.15, 0.03}},
    {{"prism", nullptr}, {-19.5, 1.18, 1.26, 0.08}, {-16.8, 1.14, 1.22, 0.025}},
    {{"water_mage", "tide"}, {-20.5, 0.92, 0.98, 0.09}, {-17.8, 0.96, 1.03, 0.03}},
    {{"gale", nullptr}, {-21.0, 1.22, 1.32, 0.07}, {-18.0, 1.18, 1.26, 0.02}},
};

// Linear scan of the table. An id with no row gives nullptr, which the two params lookups turn
// into false and the play calls into silence.
const TowerSfx* find_tower(const std::string& id) {
    for (const auto& t : TOWER_SFX)
        for (const char* name : t.ids)
            if (name && id == name) return &t;
    return nullptr;
}

}  // namespace

// On false, out is left as the caller passed it, so the result must be tested before out is read.
bool AudioManager::tower_shot_params(const std::string& tower_id, SfxParams& out) {
    const TowerSfx* t = find_tower(tower_id);
    if (!t) return false;
    out = t->shot;
    return true;
}

bool AudioManager::projectile_impact_params(const std::string& tower_id, SfxParams& out) {
    const TowerSfx* t = find_tower(tower_id);
    if (!t) return false;
    out = t->impact;
    return true;
}

void AudioManager::play_ui_click() { _play_params("ui_click", {-18.0, 0.98, 1.03, 0.03}); }
void AudioManager::play_ui_hover() { _play_params("ui_hover", {-22.0, 0.98, 1.04, 0.05}); }
void AudioManager::play_reward_panel_open() { _play_params("reward_panel_open", {-17.0, 0.98, 1.02, 0.08}); }
void AudioManager::play_reward_pop() { _play_params("reward_pop", {-16.0, 0.98, 1.04, 0.03}); }
void AudioManager::play_reward_button_ready() { _play_params("reward_button_ready", {-18.0, 0.98, 1.03, 0.05}); }
void AudioManager::play_boss_death_roar() { _play_params("boss_death_roar", {-8.5, 0.94, 1.02, 0.3}); }
void AudioManager::play_life_leak_alarm() { _play_params("life_leak_alarm", {-14.0, 0.97, 1.01, 0.1}); }

// Towers share the key "shot_fire", hence one player and one last-play time; the cooldown compared
// is that of the new request. With a shot played at 0 ms, an archer shot at 60 ms passes (cooldown
// 50 ms) while a cannon shot at 60 ms is dropped (80 ms).
void AudioManager::play_tower_shot(const std::string& tower_id) {
    SfxParams p;
    if (_audio_disabled || !tower_shot_params(tower_id, p)) return;
    _play_params("shot_fire", p);
}

void AudioManager::play_projectile_impact(const std::string& tower_id) {
    SfxParams p;
    if (_audio_disabled || !projectile_impact_params(tower_id, p)) return;
    _play_params("projectile_impact", p);
}

void AudioManager::play_enemy_death(const std::string& enemy_type) {
    if (_audio_disabled) return;
    const GameData* gd = get_tree() ? get_tree()->service<GameData>("GameData") : nullptr;
    // By the family's kind; without the design tables the type id stands for its family.
    const SfxParams p = GameData::enemy_kind_of(gd, enemy_type)->death_sound;
    // The pool path takes no cooldown, so deaths close together overlap as long as an idle player
    // is left.
    _play_key("death_explosion", p.volume_db, _rng.randf_range(p.pitch_min, p.pitch_max));
}

void AudioManager::_play_params(const std::string& key, const SfxParams& p) {
    if (_audio_disabled) return;
    // The pitch is drawn before the cooldown is tested, so a request that gets dropped still
    // advances _rng.
    _play_single_key(key, p.volume_db, _rng.randf_range(p.pitch_min, p.pitch_max), p.cooldown);
}

int64_t AudioManager::_now_msec() const { return _clock_msec ? static_cast<int64_t>(_clock_msec()) : 0; }

double AudioManager::get_last_play_time(const std::string& key) const {
    auto it = _last_play_times.find(key);
    return it == _last_play_times.end() ? NEVER_PLAYED_MSEC / 1000.0 : it->second / 1000.0;
}

void AudioManager::_play_single_key(const std::string& key, double volume_db, double pitch_scale, double cooldown) {
    if (_audio_disabled) return;
    // The stream is looked up before the time is recorded: a key without a sound does not start a
    // cooldown.
    eng::AudioStreamRef stream = _library_stream(key);
    if (!stream) return;
    // Whole milliseconds, so a request exactly one cooldown later is not lost to rounding.
    const int64_t now = _now_msec();
    auto last = _last_play_times.find(key);
    const int64_t last_time = last == _last_play_times.end() ? NEVER_PLAYED_MSEC : last->second;
    // The limit itself passes: a cooldown of 0.025 s is 25 ms, so a request 24 ms after the last
    // is dropped and one at 25 ms plays. A cooldown of zero or less skips the test.
    if (cooldown > 0.0 && now - last_time < std::llround(cooldown * 1000.0)) return;
    _last_play_times[key] = now;

    // A reference into the map, so the assignment below also stores the new player for later
    // calls. add_child receives the unique_ptr; the map keeps only a raw pointer.
    eng::AudioStreamPlayer*& player = _single_players[key];
    if (!player) {
        auto p = std::make_unique<eng::AudioStreamPlayer>("Sfx_" + key, _server);
        p->set_bus("Master");
        player = add_child(std::move(p));
    }
    // A key has one voice: a new request cuts whatever is left of its previous sound.
    player->stop();
    player->set_stream(stream);
    player->set_volume_db(volume_db);
    player->set_pitch_scale(pitch_scale);
    player->play(0.0);
}

// Plays on the first idle pool player and leaves _last_play_times alone, so get_last_play_time
// does not reflect sounds played this way.
void AudioManager::_play_key(const std::string& key, double volume_db, double pitch_scale) {
    if (_audio_disabled || _players.empty()) return;
    eng::AudioStreamRef stream = _library_stream(key);
    if (!stream) return;
    eng::AudioStreamPlayer* player = _players.front();  // all busy: the first one is cut
    for (auto* p : _players) {
        if (!p->is_playing()) {
            player = p;
            break;
        }
    }
    player->set_stream(stream);
    player->set_volume_db(volume_db);
    player->set_pitch_scale(pitch_scale);
    player->play(0.0);
}

// nullptr until the key has first played through _play_single_key, which creates its player on
// demand.
eng::AudioStreamPlayer* AudioManager::get_key_player(const std::string& key) const {
    auto it = _single_players.find(key);
    return it == _single_players.end() ? nullptr : it->second;
}

}  // namespace game
