// Registers the drawing nodes (sprites, frame and keyframe animation, particles, light and the
// effect stand-ins) and their stored properties with a ClassRegistry, so scene files can build
// them. Texture properties take a picture path. Safe to call more than once.
#pragma once

#include <string>

#include "engine/render/Image.hpp"

namespace eng {

class ClassRegistry;

void register_render_classes(ClassRegistry& reg);

// A texture property as scene files store it: the picture's path, an empty path for none.
TextureRef texture_from_path(const std::string& path);
std::string texture_path(const TextureRef& texture);

}  // namespace eng
