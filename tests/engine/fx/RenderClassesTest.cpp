// Scene files can build the drawing nodes by type name and set their stored properties.
#include <gtest/gtest.h>

#include "engine/scene/ClassRegistry.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/AnimationPlayer.hpp"
#include "engine/render/CPUParticles2D.hpp"
#include "engine/render/FireOverlay.hpp"
#include "engine/render/PointLight2D.hpp"
#include "engine/render/RenderClasses.hpp"
#include "engine/render/SpotlightOverlay.hpp"
#include "engine/render/Sprite2D.hpp"

using namespace eng;

// Each node is made by type name and set by property name, then mostly read back from its C++
// field through a dynamic_cast, which shows that the value reached the object itself.
TEST(RenderClasses, BuildsNodesAndSetsTheirProperties) {
    ClassRegistry reg;
    register_engine_scene_classes(reg);
    // Capture starts after the engine classes are registered, so the emptiness check covers only
    // the two render registrations.
    LogCapture log;
    register_render_classes(reg);
    register_render_classes(reg);  // twice is harmless
    EXPECT_TRUE(log.lines().empty());
    for (const char* cls : {"Sprite2D", "AnimatedSprite2D", "CPUParticles2D", "PointLight2D", "CardGlow", "FireOverlay"})
        EXPECT_TRUE(reg.is_class(cls, "Node2D")) << cls;
    EXPECT_TRUE(reg.is_class("SpotlightOverlay", "CanvasItem"));

    auto p = reg.create("CPUParticles2D");
    auto* particles = dynamic_cast<CPUParticles2D*>(p.get());
    // Stops the test on a wrong type, since the lines below dereference the pointer.
    ASSERT_TRUE(particles);
    EXPECT_EQ(reg.set_property(*particles, "amount", Variant(22)), Error::OK);
    EXPECT_EQ(reg.set_property(*particles, "lifetime", Variant(1.1)), Error::OK);
    EXPECT_EQ(reg.set_property(*particles, "gravity", Variant(Vector2(0, -6))), Error::OK);
    // The enum is set as a plain integer: 1 must read back as EmissionShape::Sphere.
    EXPECT_EQ(reg.set_property(*particles, "emission_shape", Variant(int64_t(1))), Error::OK);
    EXPECT_EQ(particles->amount, 22);
    EXPECT_EQ(particles->gravity, Vector2(0, -6));
    EXPECT_EQ(particles->emission_shape, CPUParticles2D::EmissionShape::Sphere);
    EXPECT_EQ(reg.set_property(*particles, "position", Variant(Vector2(3, 4))), Error::OK);  // inherited
    EXPECT_EQ(particles->position, Vector2(3, 4));

    auto s = reg.create("Sprite2D");
    auto* sprite = dynamic_cast<Sprite2D*>(s.get());
    ASSERT_TRUE(sprite);
    // The set still reports OK, so the returned Error does not tell a caller that 0 became 1.
    EXPECT_EQ(reg.set_property(*sprite, "hframes", Variant(0)), Error::OK);  // held at 1
    EXPECT_EQ(sprite->hframes, 1);
    {
        LogCapture missing;
        // A missing image is not a property error: the set succeeds and leaves a non-null
        // placeholder texture.
        EXPECT_EQ(reg.set_property(*sprite, "texture", Variant("assets/none/missing.png")), Error::OK);
    }
    ASSERT_TRUE(sprite->texture);
    EXPECT_TRUE(sprite->texture->is_placeholder());

    auto l = reg.create("PointLight2D");
    // An integer Variant must convert for a floating-point property: 2 reads back as 2.0.
    EXPECT_EQ(reg.set_property(*l, "energy", Variant(2)), Error::OK);
    EXPECT_DOUBLE_EQ(dynamic_cast<PointLight2D*>(l.get())->energy, 2.0);
    auto sp = reg.create("SpotlightOverlay");
    EXPECT_EQ(reg.set_property(*sp, "radius", Variant(140.0)), Error::OK);
    EXPECT_DOUBLE_EQ(reg.get_property(*sp, "radius").as_float(), 140.0);
    EXPECT_TRUE(dynamic_cast<AnimationPlayer*>(reg.create("AnimationPlayer").get()));
    // The fire's two layers are reached by prefix.
    auto f = reg.create("FireOverlay");
    // "glow_time_scale" must land in glow.time_scale, and "core_color" in core.color.
    EXPECT_EQ(reg.set_property(*f, "glow_time_scale", Variant(1.8)), Error::OK);
    EXPECT_EQ(reg.set_property(*f, "core_color", Variant(Color(1, 0.9, 0.72, 0.22))), Error::OK);
    auto* fire = dynamic_cast<FireOverlay*>(f.get());
    EXPECT_DOUBLE_EQ(fire->glow.time_scale, 1.8);
    EXPECT_DOUBLE_EQ(fire->core.color.a, 0.22);
    // Nothing above sets this property, so 0.018 is the core layer's default, and changing that
    // default fails here.
    EXPECT_DOUBLE_EQ(reg.get_property(*f, "core_distortion").as_float(), 0.018);
}
