#include "game/services/AdsManager.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RetryClock.hpp"
#include "game/services/RunState.hpp"

namespace game {

namespace {
const char* const NOT_READY = "El video recompensado todavia no esta listo.";
// Said after the amount: the diamonds are there, only the file did not take them yet.
const char* const SAVE_FAILED = " No se pudo guardar la recompensa; se guardara mas tarde.";

// The "message" of a client's error record; `def` when there is no record or no text in it.
std::string error_message(const eng::Dictionary& data, const char* def) {
    const eng::Variant* err = data.find(eng::Variant("error"));
    if (!err || !err->is_dict()) return def;
    const eng::Variant* msg = err->as_dict().find(eng::Variant("message"));
    if (!msg || !msg->is_string() || msg->as_string().empty()) return def;
    return msg->as_string();
}
}  // namespace

AdsManager::Mode AdsManager::Mode::from_os() { return Mode{eng::OS::is_editor_run(), eng::OS::is_debug_build()}; }

AdsManager::AdsManager(std::unique_ptr<AdClient> client, Mode mode)
    : ClientService("AdsManager", "Video recompensado no disponible."), _client(std::move(client)), _mode(mode) {}

AdsManager::~AdsManager() = default;

void AdsManager::_process(double delta) {
    pump_client_events();
    if (retry_comes_due(_retry_in, delta)) _load();
}

void AdsManager::_start_up() {
    // Free videos only where a developer runs the editor: a release build never simulates.
    if (_mode.editor_run && _mode.debug_build) {
        _simulated = true;
        _initialised = true;
        _set_status("Modo editor: recompensa simulada habilitada.");
        availability_changed.emit(true);
        return;
    }
    if (!_client || !_client->has_entry_point()) {
        _set_unavailable("Videos recompensados disponibles solo en Android.");
        return;
    }
    if (!_client->load_types()) {
        _set_unavailable("No se pudo cargar AdMob.");
        return;
    }
    _supported = true;
    _client->set_request_configuration(_mode.debug_build);
    _client->initialize();
    _set_status("Inicializando anuncios recompensados...");
}

bool AdsManager::is_available() const { return _simulated || _video >= 0; }

int AdsManager::get_reward_diamonds() const {
    GameData* gd = _game_data();
    if (!gd) return 0;
    // A copy of the table: a pointer into the returned temporary would dangle at the semicolon.
    const eng::Dictionary config = gd->get_rewarded_ad_config();
    const eng::Variant* v = config.find(eng::Variant("diamonds"));
    return v && v->is_int() ? v->as_int32(0) : 0;
}

void AdsManager::pump_client_events() {
    if (!_client) return;
    for (const ClientEvent& ev : _client->events().take_all()) _on_event(ev);
}

void AdsManager::_on_event(const ClientEvent& ev) {
    if (!_supported) return;  // a client that was never started has nothing to say
    const eng::Variant* video = ev.data.find(eng::Variant("video"));
    const int64_t handle = video && video->is_int() ? video->as_int() : -1;
    if (ev.name == "initialization_complete") {
        if (_initialised) return;
        _initialised = true;
        _set_status("AdMob listo. Preparando video recompensado...");
        _load();
    } else if (ev.name == "loaded") {
        if (!_loading) return;  // no request of ours is waiting
        _loading = false;
        _video = handle >= 0 ? handle : 0;
        _retry_in = -1.0;
        _retry_step = LOAD_RETRY_FIRST_SECONDS;
        availability_changed.emit(true);
        _set_status("Video recompensado listo.");
    } else if (ev.name == "failed_to_load") {
        if (!_loading) return;
        _loading = false;
        _video = -1;
        std::string msg = error_message(ev.data, "No se pudo cargar el video.");
        availability_changed.emit(false);
        _report_failure(msg);
        // Videos must not stay off for the session: ask again later, waiting longer each time.
        _retry_in = _retry_step;
        _retry_step = std::min(_retry_step * 2.0, LOAD_RETRY_MAX_SECONDS);
    } else if (ev.name == "shown_full_screen") {
        if (_video < 0) return;
        _showing = true;
        _set_status("Video en reproduccion...");
        rewarded_started.emit();
    } else if (ev.name == "dismissed") {
        if (_video < 0) return;
        _showing = false;
        rewarded_closed.emit();
        _destroy_video();
        _load();
    } else if (ev.name == "failed_to_show") {
        if (_video < 0) return;
        _showing = false;
        std::string msg = error_message(ev.data, "No se pudo mostrar el video.");
        _destroy_video();
        _report_failure(msg);
        _load();
    } else if (ev.name == "user_earned_reward") {
        // Granted whether or not the video is still held: the reward may come after the dismissal.
        _grant(get_reward_diamonds(), "rewarded_ad");
    } else {
        eng::log_error("[Ads] Evento desconocido del cliente: " + ev.name);
    }
}

void AdsManager::_load() {
    if (!_initialised || _loading || _video >= 0 || _simulated || !_client) return;
    GameData* gd = _game_data();
    const eng::Dictionary config = gd ? gd->get_rewarded_ad_config() : eng::Dictionary();
    _loading = true;
    _retry_in = -1.0;
    ++_load_requests;
    _client->load_rewarded(config.get_string("android_unit_id"));
    availability_changed.emit(false);
    _set_status("Cargando video recompensado...");
}

void AdsManager::_destroy_video() {
    if (_video >= 0 && _client) _client->destroy(_video);
    _video = -1;
    availability_changed.emit(false);
}

bool AdsManager::show_rewarded_for_shop_bonus() {
    if (_simulated) {
        _grant(get_reward_diamonds(), "editor");
        return true;
    }
    if (_video < 0 || _showing) {
        _report_failure(NOT_READY);
        if (!_loading) _load();
        return false;
    }
    _client->show(_video);
    return true;
}

void AdsManager::on_store_popup_opened() {
    if (_simulated || _loading || _video >= 0) return;
    _load();  // nothing before initialisation or on an unsupported platform
}

void AdsManager::_grant(int amount, const std::string& source) {
    if (amount <= 0) return;
    RunState* rs = _run_state();
    int added = amount;
    bool saved = true;
    if (rs) {
        rs->adopt_saved_run();  // a popup opened without the menu grants onto the saved run
        // Near the cap only part of the reward fits; the player is told what was added.
        const int before = rs->diamonds;
        rs->add_diamonds(amount);
        added = rs->diamonds - before;
        // A failed save keeps the diamonds in memory: the next save that succeeds writes them.
        saved = rs->save_grant("rewarded_" + source);
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, "Recompensa aplicada: +%d diamantes.%s", added, saved ? "" : SAVE_FAILED);
    _set_status(buf);
    eng::log_info("[Ads] Recompensa +" + std::to_string(added) + " trigger=rewarded_" + source +
                  (saved ? "" : " (sin guardar)"));
    rewarded_granted.emit(added);
}

void AdsManager::_report_failure(const std::string& message) {
    _set_status(message);
    rewarded_failed.emit(message);
}

}  // namespace game
