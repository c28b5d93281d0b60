// RunState: the run save file, the tutorial settings file, the save log and the autosave.
// Files are written whole through ConfigFile::save (temporary file, then rename), so an
// interrupted save leaves the previous file or the new one, never half of one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/core/ConfigFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/services/KeptCopies.hpp"
#include "game/services/RunState.hpp"
#include "game/services/TutorialFlags.hpp"

namespace game {

namespace {
const char* const MSG_SAVED = "Partida guardada en el dispositivo.";
const char* const MSG_WRITE_FAILED = "No se pudo guardar la partida.";
const char* const MSG_FOLDER_FAILED = "No se pudo preparar la carpeta de guardado.";
// Goes only to the save log; for this case the progress_saved signal carries MSG_WRITE_FAILED.
const char* const MSG_NOT_THIS_RUN = "Hay una partida guardada que esta partida no cargo; no se guarda encima.";

std::string parent_folder(const std::string& abs_path) {
    return std::filesystem::path(abs_path).parent_path().string();
}

// The log holds one attempt per line; a product id or path with a line break must not split it.
std::string one_line(std::string s) {
    // Each break becomes one space, so the length stays the same and a CR LF pair turns into two
    // spaces.
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}
}  // namespace

// ---------------------------------------------------------------- service hooks

void RunState::_enter_tree() {
    // The application's requests come before any screen's input hooks, also while paused, so
    // a screen that consumes the back request cannot skip the autosave.
    set_process_mode(eng::ProcessMode::Always);
    get_tree()->application_request.connect(this, [this](const eng::InputEvent& ev) { _on_application_request(ev); });
    load_tutorial_settings();
}

void RunState::_on_application_request(const eng::InputEvent& ev) {
    switch (ev.type) {
        case eng::InputType::AppPause: autosave("application_paused"); break;
        case eng::InputType::AppClose: autosave("close_request"); break;
        case eng::InputType::AppBack: autosave("go_back_request"); break;
        default: break;
    }
}

bool RunState::autosave(const std::string& trigger) {
    // save_progress emits progress_saved before it returns, so a listener that calls autosave
    // again would start a second save inside the first. The flag stops that. A false result can
    // mean that there was nothing to save as well as that the write failed.
    if (_autosave_in_progress || !_has_progress_to_save()) return false;
    _autosave_in_progress = true;
    bool ok = save_progress(trigger);
    _autosave_in_progress = false;
    return ok;
}

// ---------------------------------------------------------------- paths

std::string RunState::get_save_storage_path() const { return eng::OS::globalize_path(RUN_SAVE_PATH); }
std::string RunState::get_save_log_path() const { return eng::OS::globalize_path(RUN_SAVE_LOG_PATH); }

bool RunState::has_saved_progress() const {
    // Both forms of the path are checked because _write_save_file can fall back from the first to
    // the absolute one.
    return eng::OS::file_exists(RUN_SAVE_PATH) || eng::OS::file_exists(get_save_storage_path());
}

void RunState::clear_saved_progress() {
    if (eng::OS::file_exists(RUN_SAVE_PATH)) eng::OS::remove_file(RUN_SAVE_PATH);
    std::string abs = get_save_storage_path();
    if (eng::OS::file_exists(abs)) eng::OS::remove_file(abs);
    // With the stored run discarded there is no other run left to protect, so save_grant may write
    // straight away.
    _save_holds_this_run = true;
}

bool RunState::adopt_saved_run() {
    // True means that the run in memory may be written to the save file: it already belongs there,
    // or there is no file.
    if (_save_holds_this_run || !has_saved_progress()) return true;
    // A run already in play is not replaced by the stored one; in that case the last line returns
    // false and the file stays as it is.
    if (!has_active_run()) load_progress();
    // Checked again because loading can succeed, which sets the flag, or can move an unreadable
    // file aside, which leaves no save. Both allow writing; a file that could not be set aside
    // does not.
    return _save_holds_this_run || !has_saved_progress();
}

bool RunState::save_grant(const std::string& trigger) {
    // A grant is written only once the stored run has been taken over. Otherwise the refusal is
    // logged and signalled like a failed write, and the file is not touched.
    if (adopt_saved_run()) return save_progress(trigger);
    _append_save_log(false, trigger, MSG_NOT_THIS_RUN);
    progress_saved.emit(false, MSG_WRITE_FAILED);
    return false;
}

// ---------------------------------------------------------------- saving

bool RunState::save_progress(const std::string& trigger) {
    refresh_map_availability();  // the saved map flags are current

    std::string abs = get_save_storage_path();
    // The folder has to exist before the file can be written. A failure here still logs and emits,
    // so listeners hear of each attempt exactly once.
    if (eng::OS::make_dir_recursive(parent_folder(abs)) != eng::Error::OK) {
        _append_save_log(false, trigger, MSG_FOLDER_FAILED);
        progress_saved.emit(false, MSG_FOLDER_FAILED);
        return false;
    }

    eng::Dictionary payload = _build_save_payload();
    // A map without nodes is never a real map (an unreadable node table made it): the saved
    // map stays in the file instead of being emptied.
    const eng::Array* nodes = map_nodes();
    // A completely empty map_data is let through, since advance_to_stage saves in that state on
    // purpose. Only a map that has content but no nodes is replaced.
    if (!map_data.empty() && (!nodes || nodes->empty())) {
        // Has to be read before the write below, which replaces the file it comes from. If the
        // file has no usable map either, the payload goes out as built.
        eng::Dictionary saved = _saved_map_with_nodes();
        if (!saved.empty()) {
            eng::log_error("[Save] El mapa en memoria no tiene nodos; se conserva el mapa guardado.");
            payload.set("map_data", eng::Variant(std::move(saved)));
        }
    }

    eng::ConfigFile file;
    file.set_value("run", "save_version", eng::Variant(SAVE_VERSION));
    file.set_value("run", "payload", eng::Variant(std::move(payload)));
    file.set_value("meta", "saved_at", eng::Variant(eng::OS::get_datetime_string()));
    file.set_value("meta", "trigger", eng::Variant(trigger));
    file.set_value("meta", "platform", eng::Variant(eng::OS::get_name()));
    file.set_value("meta", "save_path", eng::Variant(RUN_SAVE_PATH));

    std::string written_path;
    eng::Error err = _write_save_file(file, written_path);
    bool ok = err == eng::Error::OK;
    std::string detail;
    if (ok) {
        detail = std::string(MSG_SAVED) + " path=" + written_path;
    } else {
        char buf[64];
        std::snprintf(buf, sizeof buf, "Error %d al guardar.", eng::error_code(err));
        detail = std::string(buf) + " path=" + written_path;
    }
    // Set only after a successful write: after a failure the file may still hold another run, and
    // save_grant must go on protecting it.
    if (ok) _save_holds_this_run = true;
    _append_save_log(ok, trigger, detail);
    progress_saved.emit(ok, ok ? MSG_SAVED : MSG_WRITE_FAILED);
    return ok;
}

eng::Error RunState::_write_save_file(const eng::ConfigFile& file, std::string& written_path) const {
    std::string abs = get_save_storage_path();
    // A reported success counts only if the file can then be found; otherwise the absolute path is
    // tried and checked in the same way.
    if (file.save(RUN_SAVE_PATH) == eng::Error::OK &&
        (eng::OS::file_exists(RUN_SAVE_PATH) || eng::OS::file_exists(abs))) {
        written_path = eng::OS::file_exists(abs) ? abs : std::string(RUN_SAVE_PATH);
        return eng::Error::OK;
    }
    // Filled in before the second attempt, so the log can name the path even when that attempt
    // fails.
    written_path = abs;
    eng::Error err = file.save(abs);
    if (err != eng::Error::OK) return err;
    if (!eng::OS::file_exists(abs)) return eng::Error::ERR_CANT_CREATE;
    return eng::Error::OK;
}

void RunState::_append_save_log(bool success, const std::string& trigger, const std::string& detail) const {
    std::string folder = parent_folder(get_save_log_path());
    // Trouble with the log is reported to the console log only and does not change the result of
    // the save.
    if (eng::OS::make_dir_recursive(folder) != eng::Error::OK) {
        eng::log_error("[Save] No se pudo preparar el directorio de logs: " + folder);
        return;
    }
    char head[160];
    std::snprintf(head, sizeof head, " world=%d node=%d nodes_done=%d", world, current_node_id, nodes_done);
    // A line reads like: [time] [OK] trigger=node_complete world=2 node=7 nodes_done=3 path=...
    // detail=...
    std::string line = "[" + eng::OS::get_datetime_string() + "] [" + (success ? "OK" : "ERROR") +
                       "] trigger=" + one_line(trigger) + head + " path=" + RUN_SAVE_PATH +
                       " detail=" + one_line(detail);
    if (eng::OS::append_file(RUN_SAVE_LOG_PATH, line + "\n") != eng::Error::OK) {
        eng::log_error("[Save] No se pudo abrir el log de guardado.");
        return;
    }
    eng::log_info("[Save] " + line);
}

eng::Dictionary RunState::_saved_map_with_nodes() const {
    // No save, an unreadable one and a map without nodes all give an empty dictionary, which
    // save_progress takes as nothing to keep.
    if (!has_saved_progress()) return {};
    eng::ConfigFile file;
    if (file.load(eng::OS::file_exists(RUN_SAVE_PATH) ? std::string(RUN_SAVE_PATH) : get_save_storage_path()) !=
        eng::Error::OK)
        return {};
    const eng::Variant payload = file.get_value("run", "payload");
    const eng::Variant map = payload.get("map_data");
    const eng::Variant nodes = map.get("nodes");
    if (!map.is_dict() || !nodes.is_array() || nodes.as_array().empty()) return {};
    return map.as_dict();
}

// ---------------------------------------------------------------- loading

SaveLoadOutcome RunState::load_progress() {
    SaveLoadOutcome out;
    if (!has_saved_progress()) return out;
    std::string path = eng::OS::file_exists(RUN_SAVE_PATH) ? std::string(RUN_SAVE_PATH) : get_save_storage_path();

    // Not a save: the run in memory stays, and the file goes aside so that nothing replaces it
    // and the menu does not promise a run that is not there.
    auto set_aside = [&](const char* why) {
        out.kept_copy = _keep_save_copy(path, UNREADABLE_SAVE_COPY_PREFIX);
        // The file is removed only once a copy exists. If copying fails it stays in place, so the
        // stored bytes are not lost, and kept_copy stays empty to tell the caller.
        if (!out.kept_copy.empty()) {
            clear_saved_progress();
            eng::log_error(std::string("[Save] Partida ilegible (") + why + "); copia en " + out.kept_copy +
                           "; se empieza una partida nueva.");
        } else {
            eng::log_error(std::string("[Save] Partida ilegible (") + why + "); no se pudo apartar: " +
                           eng::OS::globalize_path(path));
        }
    };
    auto unreadable = [&](const char* why) {
        // out is captured by reference, so the result returned here already carries the kept_copy
        // that set_aside filled in.
        out.kind = SaveLoadOutcome::Kind::Unreadable;
        set_aside(why);
        return out;
    };

    eng::ConfigFile file;
    if (file.load(path) != eng::Error::OK) return unreadable("no se puede leer");
    // Tells an absent payload from a damaged one. An absent one is replaced by an empty dictionary
    // and loads as defaults, while a payload of another type fails the check below and leaves the
    // run in memory alone.
    const bool has_payload = file.has_section_key("run", "payload");
    eng::Variant payload = file.get_value("run", "payload", eng::Variant(eng::Dictionary()));
    if (!payload.is_dict()) return unreadable("el contenido no es un registro");

    out.kind = SaveLoadOutcome::Kind::Loaded;
    // Checked only when a payload exists; for an absent one the list would merely repeat every
    // expected key.
    if (has_payload) out.missing_keys = _missing_save_keys(payload.as_dict());
    out.defaulted_keys = _apply_save_payload(payload.as_dict());
    _save_holds_this_run = true;
    if (!has_payload) {
        // Loads as a fresh run; the file itself is not a save worth keeping in place.
        set_aside("sin contenido");
        return out;
    }
    if (!out.defaulted_keys.empty() || !out.missing_keys.empty()) {
        // The next save writes the defaults over the stored values: keep the original bytes.
        auto joined = [](const std::vector<std::string>& keys) {
            std::string s;
            for (const std::string& k : keys) s += (s.empty() ? "" : ", ") + k;
            return s;
        };
        // Unlike set_aside, this leaves the save in place, because it did load; the copy only
        // guards the values that defaults replaced.
        out.kept_copy = _keep_save_copy(path, DEFAULTED_SAVE_COPY_PREFIX);
        const std::string where =
            out.kept_copy.empty() ? std::string("; no se pudo copiar la partida") : "; copia en " + out.kept_copy;
        if (!out.defaulted_keys.empty())
            eng::log_error("[Save] Valores de tipo incorrecto cargados por defecto: " + joined(out.defaulted_keys) + where);
        if (!out.missing_keys.empty())
            eng::log_error("[Save] Claves ausentes cargadas por defecto: " + joined(out.missing_keys) + where);
    }
    return out;
}

std::vector<std::string> RunState::kept_save_copies(const char* prefix) const { return KeptCopies::list(prefix); }

std::string RunState::_keep_save_copy(const std::string& path, const char* prefix) const {
    std::string error;
    std::string copy = KeptCopies::keep(path, prefix, &error);
    // The empty result is passed on, and set_aside relies on it to decide whether the file may be
    // removed.
    if (copy.empty()) eng::log_error("[Save] No se pudo copiar la partida en " + error);
    return copy;
}

// ---------------------------------------------------------------- tutorial settings

void RunState::load_tutorial_settings() {
    eng::ConfigFile file;
    // Noted separately from readable, so a first start without a file is not reported as damaged
    // settings.
    const bool present = eng::OS::file_exists(TUTORIAL_SETTINGS_PATH);
    bool readable = file.load(TUTORIAL_SETTINGS_PATH) == eng::Error::OK ||
                    file.load(eng::OS::globalize_path(TUTORIAL_SETTINGS_PATH)) == eng::Error::OK;
    std::vector<std::string> defaulted;
    for (const TutorialFlags& t : TUTORIAL_FLAGS) {
        const eng::Variant v = file.get_value("tutorial", t.completed_key);
        // Bools, integers and floats other than NaN are accepted as flags. Anything else leaves
        // the tutorial pending, so it is shown again rather than skipped.
        const bool usable = v.is_bool() || v.is_int() || (v.is_float() && !std::isnan(v.as_float()));
        if (readable && !usable) defaulted.emplace_back(t.completed_key);
        bool done = readable && usable && v.as_bool(false);
        // Both flags come from the completed value, so they are always opposites, even if the file
        // holds two that disagree.
        this->*t.completed = done;
        this->*t.first = !done;
    }
    // Nothing to keep when there was no file or when each flag had a usable value.
    if (!present || (readable && defaulted.empty())) return;
    // The next tutorial mark or loaded save writes these flags over the file: keep its bytes.
    std::string error, keys;
    for (const std::string& k : defaulted) keys += (keys.empty() ? "" : ", ") + k;
    const std::string copy = KeptCopies::keep(
        TUTORIAL_SETTINGS_PATH, readable ? DEFAULTED_TUTORIAL_COPY_PREFIX : UNREADABLE_TUTORIAL_COPY_PREFIX, &error);
    eng::log_error(std::string("[Save] ") +
                   (readable ? "Ajustes de tutorial cargados por defecto: " + keys
                             : std::string("Ajustes de tutorial ilegibles; tutoriales pendientes")) +
                   (copy.empty() ? "; no se pudo copiar el archivo: " + error : "; copia en " + copy));
}

bool RunState::save_tutorial_settings() {
    std::string abs = eng::OS::globalize_path(TUTORIAL_SETTINGS_PATH);
    // Nothing is written if the folder cannot be made; the caller learns of it only through the
    // result, as this method does not log.
    if (eng::OS::make_dir_recursive(parent_folder(abs)) != eng::Error::OK) return false;
    eng::ConfigFile file;
    // Loading and saving walk the same TUTORIAL_FLAGS table, so a tutorial added there is covered
    // by both.
    for (const TutorialFlags& t : TUTORIAL_FLAGS) {
        file.set_value("tutorial", t.completed_key, eng::Variant(this->*t.completed));
        file.set_value("tutorial", t.first_key, eng::Variant(this->*t.first));
    }
    // The absolute path is tried only when the first write fails; either one succeeding counts as
    // saved.
    return file.save(TUTORIAL_SETTINGS_PATH) == eng::Error::OK || file.save(abs) == eng::Error::OK;
}

bool RunState::save_progression() { return save_tutorial_settings(); }

}  // namespace game
