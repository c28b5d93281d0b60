// GameData: the tower table, its authored snapshot and the developer tuning file.
#include "engine/core/ConfigFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"
#include "game/services/GameData.hpp"

namespace game {

using eng::Dictionary;
using eng::Error;
using eng::Variant;

uint64_t next_table_version() {
    static uint64_t last = 0;  // tables live on the main thread
    return ++last;
}

void GameData::touch_towers() { *towers_version_ = next_table_version(); }

TowerDef GameData::get_tower_def(const std::string& tower_id) const {
    if (tower_defs_version_ != *towers_version_) {
        tower_defs_.clear();
        tower_defs_version_ = *towers_version_;
    }
    if (auto it = tower_defs_.find(tower_id); it != tower_defs_.end()) return it->second;
    TowerDef def = TowerDef::from(tower_id, towers_->get_dict(tower_id));
    // Ids asked for that the table lacks are kept too; many of them start the keeping anew.
    if (tower_defs_.size() >= 256) tower_defs_.clear();
    tower_defs_.emplace(tower_id, def);
    return def;
}

std::string GameData::get_tower_name(const std::string& tower_id) const { return get_tower_def(tower_id).name; }

std::string GameData::get_tower_summary(const std::string& tower_id) const { return get_tower_def(tower_id).summary; }

void GameData::take_tower_snapshot() {
    if (has_tower_snapshot_) return;
    tower_snapshot_ = *towers_;
    has_tower_snapshot_ = true;
}

void GameData::restore_towers_from_snapshot() {
    // Assigned into the same object, so ElementData's handle follows; ids the snapshot lacks go,
    // and the entries come back in authored order even when a tool removed and re-added one.
    *towers_ = tower_snapshot_;
    touch_towers();
}

Dictionary GameData::get_tower_base_data(const std::string& tower_id) {
    take_tower_snapshot();
    const Variant* entry = tower_snapshot_.find(tower_id);
    return entry ? entry->as_dict() : Dictionary();
}

void GameData::apply_tower_override(const std::string& tower_id, const Dictionary& values) {
    Variant* entry = towers_->find(tower_id);
    if (!entry) return;
    // A fresh record: callers holding the old one keep reading the old values.
    Dictionary copy = entry->as_dict();
    for (const auto& [k, v] : values) copy.set(k.to_display(), v);
    *entry = std::move(copy);
    touch_towers();
}

std::string GameData::get_tower_tuning_overrides_path() {
    return eng::OS::get_data_dir() + "/" + TOWER_TUNING_OVERRIDES_PATH.path();
}

void GameData::reload_tower_tuning_overrides() {
    take_tower_snapshot();
    restore_towers_from_snapshot();
    const std::string path = get_tower_tuning_overrides_path();
    if (!eng::OS::file_exists(path)) return;
    eng::ConfigFile cfg;
    Error err = cfg.load(path);
    if (err != Error::OK) {
        eng::log_warning("No pude cargar tower_tuning_overrides.cfg: " + std::to_string(eng::error_code(err)));
        return;
    }
    for (const std::string& section : cfg.get_sections()) {
        if (!towers_->has(section)) continue;
        Dictionary values;
        for (const std::string& key : cfg.get_section_keys(section)) values.set(key, cfg.get_value(section, key));
        report_unknown_keys("tower_tuning_overrides", section, TowerDef::unknown_keys(values));
        apply_tower_override(section, values);
    }
}

Error GameData::save_tower_tuning_override(const std::string& tower_id, const Dictionary& override_data) {
    if (!towers_->has(tower_id)) return Error::ERR_DOES_NOT_EXIST;
    const std::string path = get_tower_tuning_overrides_path();
    Error err = eng::OS::make_dir_recursive(eng::OS::get_data_dir() + "/resources/debug");
    if (err != Error::OK) {
        eng::log_error("[GameData] No pude crear resources/debug: " + std::to_string(eng::error_code(err)));
        return err;
    }
    eng::ConfigFile cfg;
    if (eng::OS::file_exists(path)) {
        err = cfg.load(path);
        if (err != Error::OK) {
            // Writing now would drop every other tower's section: keep the file as it is.
            eng::log_error("[GameData] tower_tuning_overrides.cfg no se pudo leer (" +
                           std::to_string(eng::error_code(err)) + "); no lo sobrescribo.");
            return err;
        }
    }
    // Only what the file can hold goes live, so a reload gives the same entry back.
    Dictionary written;
    for (const auto& [k, v] : override_data) {
        const std::string key = k.to_display();
        if (!eng::ConfigFile::is_valid_key(key) || v.is_nil()) {
            eng::log_warning("[GameData] Clave de ajuste ignorada: " + key);
            continue;
        }
        cfg.set_value(tower_id, key, v);
        written.set(key, v);
    }
    err = cfg.save(path);
    if (err != Error::OK) {
        eng::log_error("[GameData] No pude guardar tower_tuning_overrides.cfg: " + std::to_string(eng::error_code(err)));
        return err;
    }
    apply_tower_override(tower_id, written);
    return Error::OK;
}

}  // namespace game
