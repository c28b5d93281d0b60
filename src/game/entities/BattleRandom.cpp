/*
 * Walks up the parent chain for the nearest BattleRandomSource, falling back to one generator
 * shared by all callers outside.
 */
#include "game/entities/BattleRandom.hpp"

#include "engine/scene/Node.hpp"

namespace game {

eng::RandomNumberGenerator& battle_rng_for(eng::Node* actor) {
    for (eng::Node* n = actor; n; n = n->get_parent())
        if (auto* source = dynamic_cast<BattleRandomSource*>(n)) return source->battle_rng();
    static eng::RandomNumberGenerator outside(0x5EED);
    return outside;
}

}  // namespace game
