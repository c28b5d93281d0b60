// UpgradeDefinition: one upgrade of the random-draw shop, with its rarity pool. A plain record
// stored one per file (section [upgrade] of a ConfigFile); UpgradeDatabase owns the loaded ones.
#pragma once

#include <memory>
#include <string>

namespace game {

class UpgradeDefinition {
public:
    static constexpr const char* SECTION = "upgrade";

    std::string id;            // never offered twice in one draw
    std::string display_name;
    std::string description;   // may hold line breaks
    std::string rarity = "common";  // "common", "rare", "epic" or "legendary"
    std::string stat_type;     // empty for an upgrade that changes no stat
    double value = 0.0;

    // True when stat_type holds more than white space.
    bool is_stat_upgrade() const;

    // Reads a definition file. Null when the file is missing, is not a config file or has no
    // [upgrade] section; a missing or mistyped key keeps its default. Anything but a whole file
    // is logged as one line naming the file and what was left out or defaulted.
    static std::shared_ptr<UpgradeDefinition> load(const std::string& path);
};

}  // namespace game
