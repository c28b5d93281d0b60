// Registers the battlefield's actors (Enemy, Tower, Bullet, DiamondDrop, Explosion, FloatingText) with a
// class registry, so scene files can create them by type name and set their stored values.
// Safe to call more than once.
#pragma once

namespace eng {
class ClassRegistry;
}

namespace game {

void register_entity_classes(eng::ClassRegistry& reg);

}  // namespace game
