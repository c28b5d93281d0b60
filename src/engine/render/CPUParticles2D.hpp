// CPUParticles2D: a particle emitter simulated on the CPU and drawn as one batch of textured
// quads. `amount` particles are emitted evenly over each `lifetime` (or all at once with
// explosiveness 1), continuously or once (one_shot, then `finished` when the last one dies).
// Every random draw comes from the emitter's seed, the emission cycle and the particle's slot,
// so a seeded emitter replays the same particles whatever the frame steps.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Curve.hpp"
#include "engine/core/Gradient.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace eng {

class CPUParticles2D : public Node2D {
public:
    enum class EmissionShape {
        Point,
        Sphere,         // inside a circle of emission_sphere_radius
        SphereSurface,  // on that circle
        Box,            // inside +-emission_rect_extents
    };

    struct Particle {
        Vector2 position;  // local or canvas coordinates (see local_coords)
        Vector2 velocity;  // px/s
        double rotation = 0.0;          // radians
        double angular_velocity = 0.0;  // radians/s
        double scale = 1.0;             // size factor at birth (times scale_curve)
        double damping = 0.0;           // px/s^2 of speed lost
        double age = 0.0;               // seconds
        double life = 1.0;              // seconds
        bool active = false;
    };

    CPUParticles2D();
    explicit CPUParticles2D(std::string name);
    const char* class_name() const override { return "CPUParticles2D"; }

    // ---- emission ----
    int amount = 8;              // particle slots; changing it keeps the living particles
    double lifetime = 1.0;       // seconds
    bool one_shot = false;
    double preprocess = 0.0;     // seconds simulated ahead when emission (re)starts
    double speed_scale = 1.0;
    double explosiveness = 0.0;  // 0 = evenly over the lifetime, 1 = all at the cycle start
    double randomness = 0.0;     // 0..1 jitter of each particle's emission time
    double lifetime_randomness = 0.0;  // 0..1: life is lifetime x (1 - this x random)
    // false: particles live in the canvas and stay behind when the emitter moves.
    bool local_coords = false;

    EmissionShape emission_shape = EmissionShape::Point;
    double emission_sphere_radius = 1.0;  // px
    Vector2 emission_rect_extents{1, 1};  // half size, px

    // ---- motion ----
    Vector2 direction{1, 0};
    double spread = 45.0;  // degrees either side of direction
    double initial_velocity_min = 0.0, initial_velocity_max = 0.0;  // px/s
    Vector2 gravity{0, 980};                                        // px/s^2
    double angular_velocity_min = 0.0, angular_velocity_max = 0.0;  // degrees/s
    double angle_min = 0.0, angle_max = 0.0;                        // degrees at birth
    double damping_min = 0.0, damping_max = 0.0;                    // px/s^2

    // ---- look ----
    double scale_amount_min = 1.0, scale_amount_max = 1.0;  // times the texture size
    Curve scale_curve;    // factor over life (0..1); empty = 1
    Color color{1, 1, 1, 1};
    Gradient color_ramp;  // multiplies color over life; empty = white
    Curve alpha_curve;    // multiplies alpha over life; empty = 1
    TextureRef texture;   // null = a generated soft dot of 16 px
    Rect2 visibility_rect{-100, -100, 200, 200};  // drawing bounds, local px (informational)

    void set_emitting(bool on);
    bool is_emitting() const { return emitting_; }
    // Kills every particle and starts emitting from the beginning (with preprocess).
    void restart();
    void set_seed(uint64_t seed) { seed_ = seed; }
    uint64_t get_seed() const { return seed_; }

    void set_amount(int n) { amount = n; }
    void set_lifetime(double s) { lifetime = s; }
    void set_one_shot(bool v) { one_shot = v; }
    void set_explosiveness(double v) { explosiveness = v; }
    void set_randomness(double v) { randomness = v; }
    void set_texture(TextureRef t) { texture = std::move(t); }

    int get_active_count() const;
    const std::vector<Particle>& get_particles() const { return particles_; }
    // Colour of a particle now: color x ramp x alpha curve at its life ratio.
    Color particle_color(const Particle& p) const;
    double particle_size_factor(const Particle& p) const;

    // Simulates `delta` seconds (scaled by speed_scale); called by _process, tests call it directly.
    void advance(double delta);

    void _ready() override;
    void _process(double delta) override { advance(delta); }
    void _draw(Canvas& canvas) override;

    // Emission is over (one-shot cycle done or emitting switched off) and the last particle died.
    Signal<> finished;

private:
    void sync_slots();
    void step(double dt, const Transform2D& emit_xform);
    void spawn(int slot, uint64_t cycle, double leftover, const Transform2D& emit_xform);
    double emission_phase(uint64_t cycle, int slot) const;
    // The phases of one emission cycle: every step of the cycle asks for all of them.
    const std::vector<double>& cycle_phases(uint64_t cycle);
    double life_of() const { return lifetime > 0.0 && std::isfinite(lifetime) ? lifetime : 0.001; }

    std::vector<Particle> particles_;
    bool emitting_ = true;
    double emit_clock_ = 0.0;  // seconds since emission started
    double pending_preprocess_ = 0.0;
    bool preprocess_armed_ = true;
    bool finished_armed_ = true;  // emission ran since the last `finished`
    uint64_t seed_ = 0;
    struct PhaseCache {
        std::vector<double> phases;
        uint64_t cycle = 0, seed = 0;
        double randomness = 0.0, explosiveness = 0.0;
        bool valid = false;
    } phase_cache_;
    std::vector<Vertex> verts_;
    std::vector<int> indices_;
};

}  // namespace eng
