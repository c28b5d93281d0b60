/*
 * Describes the audio and video nodes to the class registry, pairing each property name with its
 * setter and getter so that a value can be both applied and read back.
 */
#include "engine/ui/MediaClasses.hpp"

#include "engine/audio/AudioStreamPlayer.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "engine/ui/VideoStreamPlayer.hpp"

namespace eng {

void register_media_classes(ClassRegistry& reg) {
    reg.add_class<AudioStreamPlayer>("AudioStreamPlayer", "Node")
        .property("volume_db", &AudioStreamPlayer::set_volume_db, &AudioStreamPlayer::get_volume_db)
        .property("pitch_scale", &AudioStreamPlayer::set_pitch_scale, &AudioStreamPlayer::get_pitch_scale)
        .property("bus", &AudioStreamPlayer::set_bus, &AudioStreamPlayer::get_bus)
        .property("stream_paused", &AudioStreamPlayer::set_stream_paused, &AudioStreamPlayer::get_stream_paused);
    // The second name is the parent class, here "Control" where the audio player has "Node".
    reg.add_class<VideoStreamPlayer>("VideoStreamPlayer", "Control")
        .property("paused", &VideoStreamPlayer::set_paused, &VideoStreamPlayer::is_paused);
}

}  // namespace eng
