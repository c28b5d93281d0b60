/*
 * Describes each drawing class to the registry as a name, a base class name and a list of named
 * properties that are set and read through Variant. Plain members are registered by pointer,
 * values that need work on the way in go through setters, and textures and fire layers use two
 * helper templates that turn member pointers into setter and getter lambdas. The property names
 * are what scene files hold, so renaming one here stops stored values from reaching it.
 */
#include "engine/render/RenderClasses.hpp"

#include "engine/scene/ClassRegistry.hpp"
#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/render/AnimationPlayer.hpp"
#include "engine/render/CPUParticles2D.hpp"
#include "engine/render/CardGlow.hpp"
#include "engine/render/FireOverlay.hpp"
#include "engine/render/Path2D.hpp"
#include "engine/render/PointLight2D.hpp"
#include "engine/render/SpotlightOverlay.hpp"
#include "engine/render/Sprite2D.hpp"

namespace eng {

namespace {
using VT = Variant::Type;

// A texture stored as its path; an empty path clears it.
template <class T>
void texture_property(ClassRegistry::Builder<T>& b, const std::string& name, TextureRef T::*member) {
    // The lambdas capture the member pointer by value, so they stay valid after this call returns.
    // Setting goes through texture_from_path() and reading gives back the key, so the Variant
    // holds a string and not the texture itself.
    b.property_fn(
        name, VT::String,
        [member](T& n, const Variant& v) { n.*member = texture_from_path(v.as_string()); },
        [member](const T& n) { return Variant(texture_path(n.*member)); });
}

// A field of one of the fire's two layers, stored flat on the node (core_color, glow_color).
template <class X>
void layer_field(ClassRegistry::Builder<FireOverlay>& b, const std::string& name, FireOverlay::Layer FireOverlay::*layer,
                 X FireOverlay::Layer::*member) {
    // Two member pointers are applied in turn: with layer = &FireOverlay::core and member =
    // &Layer::size, the setter writes f.core.size. The Variant type comes from X, so a new Layer
    // field needs a type that the three detail helpers accept.
    b.property_fn(
        name, detail::variant_type_of<X>(),
        [layer, member](FireOverlay& f, const Variant& v) { (f.*layer).*member = detail::from_variant<X>(v); },
        [layer, member](const FireOverlay& f) { return detail::to_variant((f.*layer).*member); });
}
}  // namespace

// The empty path is caught here, so clearing a texture never asks the cache for a picture without
// a name.
TextureRef texture_from_path(const std::string& path) { return path.empty() ? nullptr : TextureCache::load(path); }

// A null texture reads back as the empty string, which texture_from_path() turns into null again,
// so an unset texture survives saving and loading.
std::string texture_path(const TextureRef& texture) { return texture ? texture->key() : std::string(); }

// The bases are Node, Node2D or CanvasItem, given by name; this function does not add them itself.
void register_render_classes(ClassRegistry& reg) {
    {
        // The builder is kept in a variable because texture_property() takes it by reference and
        // can't bind to a temporary. Classes without a texture or layers chain straight off
        // add_class().
        auto b = reg.add_class<Sprite2D>("Sprite2D", "Node2D");
        texture_property(b, "texture", &Sprite2D::texture);
        // hframes and vframes are written through their setters, while the getters read the
        // members directly. The Variant's integer is narrowed to int on the way in and widened to
        // int64_t on the way out.
        b.field("centered", &Sprite2D::centered)
            .field("offset", &Sprite2D::offset)
            .field("flip_h", &Sprite2D::flip_h)
            .field("flip_v", &Sprite2D::flip_v)
            .field("region_enabled", &Sprite2D::region_enabled)
            .field("region_rect", &Sprite2D::region_rect)
            .property_fn(
                "hframes", VT::Int, [](Sprite2D& s, const Variant& v) { s.set_hframes(int(v.as_int())); },
                [](const Sprite2D& s) { return Variant(int64_t(s.hframes)); })
            .property_fn(
                "vframes", VT::Int, [](Sprite2D& s, const Variant& v) { s.set_vframes(int(v.as_int())); },
                [](const Sprite2D& s) { return Variant(int64_t(s.vframes)); })
            .property("frame", &Sprite2D::set_frame, &Sprite2D::get_frame);
    }
    // animation has its own lambdas so that the string goes through set_animation(); a plain field
    // would bypass the setter.
    reg.add_class<AnimatedSprite2D>("AnimatedSprite2D", "Node2D")
        .field("centered", &AnimatedSprite2D::centered)
        .field("offset", &AnimatedSprite2D::offset)
        .field("flip_h", &AnimatedSprite2D::flip_h)
        .field("flip_v", &AnimatedSprite2D::flip_v)
        .field("speed_scale", &AnimatedSprite2D::speed_scale)
        .field("autoplay", &AnimatedSprite2D::autoplay)
        .property_fn(
            "animation", VT::String, [](AnimatedSprite2D& s, const Variant& v) { s.set_animation(v.as_string()); },
            [](const AnimatedSprite2D& s) { return Variant(s.get_animation()); })
        .property("frame", &AnimatedSprite2D::set_frame, &AnimatedSprite2D::get_frame);
    reg.add_class<Path2D>("Path2D", "Node2D").field("debug_draw", &Path2D::debug_draw);
    reg.add_class<AnimationPlayer>("AnimationPlayer", "Node")
        .field("speed_scale", &AnimationPlayer::speed_scale)
        .field("autoplay", &AnimationPlayer::autoplay);
    {
        using P = CPUParticles2D;
        auto b = reg.add_class<P>("CPUParticles2D", "Node2D");
        texture_property(b, "texture", &P::texture);
        // emitting goes through set_emitting(), while the other values chained here are written
        // straight into the node. Each half of a _min and _max pair is set on its own, in whatever
        // order the values arrive.
        b.property("emitting", &P::set_emitting, &P::is_emitting)
            .field("amount", &P::amount)
            .field("lifetime", &P::lifetime)
            .field("one_shot", &P::one_shot)
            .field("preprocess", &P::preprocess)
            .field("speed_scale", &P::speed_scale)
            .field("explosiveness", &P::explosiveness)
            .field("randomness", &P::randomness)
            .field("lifetime_randomness", &P::lifetime_randomness)
            .field("local_coords", &P::local_coords)
            .field("emission_shape", &P::emission_shape)
            .field("emission_sphere_radius", &P::emission_sphere_radius)
            .field("emission_rect_extents", &P::emission_rect_extents)
            .field("direction", &P::direction)
            .field("spread", &P::spread)
            .field("initial_velocity_min", &P::initial_velocity_min)
            .field("initial_velocity_max", &P::initial_velocity_max)
            .field("gravity", &P::gravity)
            .field("angular_velocity_min", &P::angular_velocity_min)
            .field("angular_velocity_max", &P::angular_velocity_max)
            .field("angle_min", &P::angle_min)
            .field("angle_max", &P::angle_max)
            .field("damping_min", &P::damping_min)
            .field("damping_max", &P::damping_max)
            .field("scale_amount_min", &P::scale_amount_min)
            .field("scale_amount_max", &P::scale_amount_max)
            .field("color", &P::color)
            .field("visibility_rect", &P::visibility_rect);
    }
    {
        auto b = reg.add_class<PointLight2D>("PointLight2D", "Node2D");
        texture_property(b, "texture", &PointLight2D::texture);
        b.field("enabled", &PointLight2D::enabled)
            .field("color", &PointLight2D::color)
            .field("energy", &PointLight2D::energy)
            .field("texture_scale", &PointLight2D::texture_scale)
            .field("offset", &PointLight2D::offset);
    }
    reg.add_class<SpotlightOverlay>("SpotlightOverlay", "CanvasItem")
        .field("center", &SpotlightOverlay::center)
        .field("radius", &SpotlightOverlay::radius)
        .field("dim_color", &SpotlightOverlay::dim_color)
        .field("softness", &SpotlightOverlay::softness);
    reg.add_class<CardGlow>("CardGlow", "Node2D")
        .field("rect", &CardGlow::rect)
        .field("corner_radius", &CardGlow::corner_radius)
        .field("glow_size", &CardGlow::glow_size)
        .field("glow_color", &CardGlow::glow_color)
        .field("glow_strength", &CardGlow::glow_strength)
        .field("pulse_speed", &CardGlow::pulse_speed)
        .field("pulse_amount", &CardGlow::pulse_amount)
        .field("overlay_alpha", &CardGlow::overlay_alpha);
    {
        auto b = reg.add_class<FireOverlay>("FireOverlay", "Node2D");
        b.field("intensity", &FireOverlay::intensity)
            .field("speed", &FireOverlay::speed)
            .field("flame_scale", &FireOverlay::flame_scale)
            .field("flicker", &FireOverlay::flicker);
        // Per layer: core_color, glow_size, glow_time_scale...
        for (auto [prefix, layer] : {std::pair{"core_", &FireOverlay::core}, std::pair{"glow_", &FireOverlay::glow}}) {
            // As a std::string the prefix can be joined with +; two character pointers could not
            // be added.
            std::string p = prefix;
            // The seven calls run once per layer, so the loop registers 14 properties: "color"
            // becomes core_color, then glow_color. A field added to Layer needs one more line here
            // to be stored for both.
            layer_field(b, p + "color", layer, &FireOverlay::Layer::color);
            layer_field(b, p + "size", layer, &FireOverlay::Layer::size);
            layer_field(b, p + "offset", layer, &FireOverlay::Layer::offset);
            layer_field(b, p + "scale", layer, &FireOverlay::Layer::scale);
            layer_field(b, p + "time_scale", layer, &FireOverlay::Layer::time_scale);
            layer_field(b, p + "distortion", layer, &FireOverlay::Layer::distortion);
            layer_field(b, p + "alpha_mul", layer, &FireOverlay::Layer::alpha_mul);
        }
    }
}

}  // namespace eng
