// Registers the drawing nodes (sprites, frame and keyframe animation, particles, light and the
// effect stand-ins) and their stored properties with a ClassRegistry, so scene files can build
// them. Texture properties take a picture path. Safe to call more than once.
#pragma once

namespace eng {

class ClassRegistry;

void register_render_classes(ClassRegistry& reg);

}  // namespace eng
