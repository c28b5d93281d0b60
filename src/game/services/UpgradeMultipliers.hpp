// The five factors that one bought or granted upgrade level multiplies into a mage's upgrade
// bundle (RunState). All 1.0 means "changes nothing".
#pragma once

#include "engine/core/Variant.hpp"

namespace game {

struct UpgradeMultipliers {
    double dmg_mul = 1.0;
    double rate_mul = 1.0;
    double range_mul = 1.0;
    double speed_mul = 1.0;  // projectile speed
    double status_mul = 1.0;

    eng::Dictionary to_dict() const {
        return eng::Dictionary{{"dmg_mul", dmg_mul},
                               {"rate_mul", rate_mul},
                               {"range_mul", range_mul},
                               {"speed_mul", speed_mul},
                               {"status_mul", status_mul}};
    }
    bool operator==(const UpgradeMultipliers&) const = default;
};

}  // namespace game
