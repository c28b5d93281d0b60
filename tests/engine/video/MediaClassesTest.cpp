// Scene files can build the sound and video nodes and set their stored properties by name.
#include <gtest/gtest.h>

#include "engine/audio/AudioStreamPlayer.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/UiClasses.hpp"
#include "engine/ui/MediaClasses.hpp"
#include "engine/ui/VideoStreamPlayer.hpp"

using namespace eng;

TEST(MediaClasses, BuildsPlayersAndSetsTheirProperties) {
    ClassRegistry reg;
    register_engine_scene_classes(reg);
    register_ui_classes(reg);
    // Capture starts after the other two registrations, so only lines logged by the media classes
    // can fail the check.
    LogCapture log;
    register_media_classes(reg);
    register_media_classes(reg);  // twice is harmless
    EXPECT_TRUE(log.lines().empty());

    auto a = reg.create("AudioStreamPlayer");
    // The registry hands back a base pointer that a owns; player only borrows it and is valid
    // while a lives.
    auto* player = dynamic_cast<AudioStreamPlayer*>(a.get());
    ASSERT_TRUE(player);
    EXPECT_EQ(reg.set_property(*player, "volume_db", Variant(-14)), Error::OK);  // an int to a float
    EXPECT_EQ(reg.set_property(*player, "pitch_scale", Variant(1.5)), Error::OK);
    // Reading through the typed getters shows that the names reached the real setters, not just a
    // property table.
    EXPECT_DOUBLE_EQ(player->get_volume_db(), -14.0);
    EXPECT_DOUBLE_EQ(player->get_pitch_scale(), 1.5);
    EXPECT_EQ(reg.get_property(*player, "bus").as_string(), "Master");
    // The default belongs to the class: setting -14 on one player must leave it at 0.
    EXPECT_DOUBLE_EQ(reg.get_property_default("AudioStreamPlayer", "volume_db").as_float(), 0.0);

    auto v = reg.create("VideoStreamPlayer");
    ASSERT_TRUE(dynamic_cast<VideoStreamPlayer*>(v.get()));
    // Matches a base class too, not just the exact name.
    EXPECT_TRUE(reg.is_class("VideoStreamPlayer", "Control"));
    EXPECT_EQ(reg.set_property(*v, "paused", Variant(true)), Error::OK);
    EXPECT_TRUE(dynamic_cast<VideoStreamPlayer*>(v.get())->is_paused());
}
