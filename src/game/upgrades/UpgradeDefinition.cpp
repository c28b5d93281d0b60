#include "game/upgrades/UpgradeDefinition.hpp"

#include "engine/core/ConfigFile.hpp"
#include "engine/core/OS.hpp"

namespace game {

bool UpgradeDefinition::is_stat_upgrade() const {
    return stat_type.find_first_not_of(" \t\r\n\v\f") != std::string::npos;
}

std::shared_ptr<UpgradeDefinition> UpgradeDefinition::load(const std::string& path) {
    // Read and parse by hand: ConfigFile::load would log a malformed file, and a catalogue file
    // that cannot be read is simply left out.
    std::string text;
    if (eng::OS::read_file(eng::OS::globalize_path(path), text) != eng::Error::OK) return nullptr;
    eng::ConfigFile cfg;
    if (cfg.parse(text) != eng::Error::OK || !cfg.has_section(SECTION)) return nullptr;

    auto def = std::make_shared<UpgradeDefinition>();
    auto text_of = [&](const char* key, std::string& field) {
        eng::Variant v = cfg.get_value(SECTION, key);
        if (v.is_string()) field = v.as_string();
    };
    text_of("id", def->id);
    text_of("display_name", def->display_name);
    text_of("description", def->description);
    text_of("rarity", def->rarity);
    text_of("stat_type", def->stat_type);
    eng::Variant v = cfg.get_value(SECTION, "value");
    if (v.is_number()) def->value = v.as_float(0.0);
    return def;
}

}  // namespace game
