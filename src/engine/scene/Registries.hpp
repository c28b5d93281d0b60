// The two registries by name, for the headers that only declare registration functions: the
// class registry (types and properties of scene files) and the scene registry (scene paths and
// their factories).
#pragma once

namespace eng {
class ClassRegistry;
class SceneRegistry;
}  // namespace eng
