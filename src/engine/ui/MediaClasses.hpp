// Registers the sound and video nodes (AudioStreamPlayer, VideoStreamPlayer) and their stored
// properties with a ClassRegistry, so scene files can build them. Call after
// register_ui_classes (VideoStreamPlayer is a Control). Safe to call more than once.
#pragma once

namespace eng {

class ClassRegistry;

void register_media_classes(ClassRegistry& reg);

}  // namespace eng
