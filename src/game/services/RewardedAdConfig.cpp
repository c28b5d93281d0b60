/*
 * Reads the rewarded video's settings into typed fields, with the raw entry kept alongside, and
 * reports entry keys outside the known list.
 */
#include "game/services/RewardedAdConfig.hpp"

#include "game/services/TableKeys.hpp"

namespace game {

namespace {
// Extend this together with from() when a setting is added.
constexpr const char* const kKnownKeys[] = {"label", "diamonds", "android_unit_id", "ios_unit_id"};
}

RewardedAdConfig RewardedAdConfig::from(const eng::Dictionary& e) {
    RewardedAdConfig c;
    c.entry = e;
    c.label = e.get_string("label");
    c.diamonds = e.get("diamonds", 0).as_int32(0);
    c.android_unit_id = e.get_string("android_unit_id");
    c.ios_unit_id = e.get_string("ios_unit_id");
    return c;
}

std::vector<std::string> RewardedAdConfig::unknown_keys(const eng::Dictionary& entry) {
    return unknown_entry_keys(entry, kKnownKeys);
}

}  // namespace game
