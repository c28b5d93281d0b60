/*
 * Turns one config file into an upgrade record. Failing to read, to parse or to find the section
 * each ends the load with a null result, while a bad key only costs that field its value. Such
 * keys are gathered during the reading and reported together at the end.
 */
#include "game/upgrades/UpgradeDefinition.hpp"

#include <cmath>

#include "engine/core/ConfigFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"

namespace game {

bool UpgradeDefinition::is_stat_upgrade() const {
    // A stat_type of blanks or line breaks alone counts as empty, which keeps a legendary out of
    // ShopManager's pools.
    return stat_type.find_first_not_of(" \t\r\n\v\f") != std::string::npos;
}

std::shared_ptr<UpgradeDefinition> UpgradeDefinition::load(const std::string& path) {
    // Read and parse by hand, so that a damaged file gives one line of its own (ConfigFile::load
    // would add a second) naming the file and what was left out or defaulted.
    std::string text;
    const eng::Error read = eng::OS::read_file(eng::OS::globalize_path(path), text);
    if (read != eng::Error::OK) {
        eng::log_error("[Upgrades] No se pudo leer " + path + " (" + eng::error_name(read) + "); se omite la mejora.");
        return nullptr;
    }
    eng::ConfigFile cfg;
    if (cfg.parse(text) != eng::Error::OK) {
        const auto& e = cfg.last_error();
        eng::log_error("[Upgrades] " + path + ":" + std::to_string(e.line) + ": " + e.message + "; se omite la mejora.");
        return nullptr;
    }
    // Text that parses but lacks the section is refused here; otherwise it would become an upgrade
    // made up of defaults.
    if (!cfg.has_section(SECTION)) {
        eng::log_error("[Upgrades] " + path + " no tiene la seccion [" + SECTION + "]; se omite la mejora.");
        return nullptr;
    }

    auto def = std::make_shared<UpgradeDefinition>();
    std::string defaulted;
    // Joins the names with commas: after "rarity" and "value" both fail, the text is "rarity,
    // value".
    auto note = [&](const char* key) { defaulted += (defaulted.empty() ? "" : ", ") + std::string(key); };
    auto text_of = [&](const char* key, std::string& field) {
        const eng::Variant v = cfg.get_value(SECTION, key);
        // Numbers and other types are not converted. A field that is skipped keeps the record's
        // own default, so a file without a usable rarity joins the common pool.
        if (v.is_string()) field = v.as_string();
        else note(key);
    };
    text_of("id", def->id);
    text_of("display_name", def->display_name);
    text_of("description", def->description);
    text_of("rarity", def->rarity);
    text_of("stat_type", def->stat_type);
    const eng::Variant v = cfg.get_value(SECTION, "value");
    // Infinity and NaN are treated like a missing key, so `value` stays finite, at 0.0.
    if (v.is_number() && std::isfinite(v.as_float())) def->value = v.as_float(0.0);
    else note("value");
    if (!defaulted.empty())
        eng::log_warning("[Upgrades] " + path + ": " + defaulted +
                         " ausentes o de tipo incorrecto; se usan los valores por defecto.");
    return def;
}

}  // namespace game
