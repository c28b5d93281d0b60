// RewardedAdConfig: the rewarded video (GameData::REWARDED_AD_CONFIG) as a record.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Variant.hpp"

namespace game {

struct RewardedAdConfig {
    std::string label;  // descriptive
    int diamonds = 0;   // granted per watched video
    std::string android_unit_id;
    std::string ios_unit_id;
    eng::Dictionary entry;

    // The iOS unit on iOS, the Android unit everywhere else.
    const std::string& unit_id_for(bool is_ios) const { return is_ios ? ios_unit_id : android_unit_id; }

    static RewardedAdConfig from(const eng::Dictionary& entry);
    static std::vector<std::string> unknown_keys(const eng::Dictionary& entry);
};

}  // namespace game
