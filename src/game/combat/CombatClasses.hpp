// Registers the battle controller and the build pad with a class registry, so scene files can
// create them by type name and set their stored values. Registers the UI classes first (the
// pad is an Area2D). Safe to call more than once.
#pragma once

namespace eng {
class ClassRegistry;
}

namespace game {

void register_combat_classes(eng::ClassRegistry& reg);

}  // namespace game
