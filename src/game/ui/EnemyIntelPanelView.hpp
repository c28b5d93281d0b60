// EnemyIntelPanelView: the enemy intel panel as the battle scene drives it
// ("scenes/ui/EnemyIntelPanel"). Declared here, beside the panel, so the battle scene depends on
// the panel and never the other way round.
#pragma once

#include "engine/core/Variant.hpp"
#include "engine/scene/Signal.hpp"

namespace game {

class EnemyIntelPanelView {
public:
    virtual ~EnemyIntelPanelView() = default;
    virtual void configure_for_battle(int world_id, const eng::Dictionary& node_data, const eng::Array& battle_rounds) = 0;
    eng::Signal<> intro_finished;
};

}  // namespace game
