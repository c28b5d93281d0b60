// older::ElementData: the element data of an earlier, smaller design, kept as a self-contained
// module that nothing registers as a service. Its own element, enemy and tower tables (texts in
// UTF-8 with their accents), the damage factor of an element against an enemy type, a tower's
// record with the run's damage and rate multipliers, and the enemy hint.
#pragma once

#include <string>

#include "engine/core/Variant.hpp"

namespace game::older {

class RunState;

class ElementData {
public:
    explicit ElementData(const RunState* run_state = nullptr) : _run_state(run_state) {}

    static const eng::Dictionary& ELEMENTS();
    static const eng::Dictionary& ENEMY_TYPES();
    static const eng::Dictionary& TOWER_TYPES();

    double get_damage_multiplier(const std::string& tower_element, const std::string& enemy_type) const;
    eng::Dictionary get_tower_data(const std::string& tower_type) const;
    std::string get_effective_hint(const std::string& enemy_type) const;

private:
    const RunState* _run_state;
};

}  // namespace game::older
