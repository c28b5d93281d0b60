// The random source of the battle an actor belongs to. Every gameplay roll of a battle (spawn
// routes and order, diamond drops, the lancer's second hit, the heat aura's overheat) comes from
// the battle controller's own generator, so a battle seeded the same way plays out the same way.
#pragma once

#include "engine/core/RandomNumberGenerator.hpp"

namespace eng {
class Node;
}

namespace game {

// Implemented by the battle controller (CombatManager).
class BattleRandomSource {
public:
    virtual ~BattleRandomSource() = default;
    virtual eng::RandomNumberGenerator& battle_rng() = 0;
};

// The source of the nearest ancestor that offers one; an actor outside any battle rolls from a
// fixed-seed generator of its own kind, so it repeats too.
eng::RandomNumberGenerator& battle_rng_for(eng::Node* actor);

}  // namespace game
