/*
 * Simulates a fixed set of particle slots and draws the live ones as a single triangle list.
 * advance matches the slots to amount, runs any armed preprocess, then cuts the scaled delta into
 * short steps; each step ages and moves the live particles before spawning those whose emission
 * time falls inside it. Emission times come from emit_clock_, counted in cycles of one lifetime,
 * with one emission per slot and cycle. Random values are derived from seed, cycle and slot rather
 * than from a running generator, so the order of spawns does not affect them.
 */
#include "engine/render/CPUParticles2D.hpp"

#include <algorithm>
#include <atomic>

#include "engine/render/FxTextures.hpp"

namespace eng {

namespace {
constexpr double MAX_SUBSTEP = 1.0 / 30.0;  // seconds; keeps gravity integration steady on long frames
constexpr int MAX_AMOUNT = 100000;
constexpr int DEFAULT_DOT_SIZE = 16;

uint64_t splitmix(uint64_t& s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// Feeds each value through the mixer in turn, so swapping cycle and slot gives a different result.
uint64_t mix3(uint64_t a, uint64_t b, uint64_t c) {
    uint64_t s = a;
    uint64_t h = splitmix(s);
    s = h ^ (b * 0xD6E8FEB86659FD93ull);
    h = splitmix(s);
    s = h ^ (c * 0xA0761D6478BD642Full);
    return splitmix(s);
}
// Uniform in [0, 1).
struct Rng {
    uint64_t s;
    // Keeps the top 53 bits and scales by 2^-53, which a double holds exactly, so the result never
    // rounds up to 1.
    double next() { return (splitmix(s) >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * next(); }
};

uint64_t next_default_seed() {
    static std::atomic<uint64_t> counter{0x5EEDull};
    // The atomic counter gives each emitter its own number, even when several threads create them;
    // the mixer then spreads neighbouring numbers apart.
    uint64_t s = counter.fetch_add(1);
    return splitmix(s);
}

void integrate(CPUParticles2D::Particle& p, const Vector2& gravity, double dt) {
    // Velocity changes before position, so the move already uses the new speed.
    p.velocity += gravity * dt;
    if (p.damping > 0.0) {
        double speed = p.velocity.length();
        // Damping removes speed at a constant rate and stops at zero instead of reversing: speed
        // 100 with damping 50 over 0.1 s becomes 95, a factor of 0.95.
        double slowed = std::max(0.0, speed - p.damping * dt);
        p.velocity = speed > 0.0 ? p.velocity * (slowed / speed) : Vector2();
    }
    p.position += p.velocity * dt;
    p.rotation += p.angular_velocity * dt;
}
}  // namespace

CPUParticles2D::CPUParticles2D() : seed_(next_default_seed()) {}
CPUParticles2D::CPUParticles2D(std::string name) : Node2D(std::move(name)), seed_(next_default_seed()) {}

void CPUParticles2D::set_emitting(bool on) {
    if (on == emitting_) return;
    emitting_ = on;
    if (on) {
        // Each switch-on starts a fresh cycle; live particles play out until their slot re-emits.
        emit_clock_ = 0.0;
        finished_armed_ = true;
        preprocess_armed_ = true;
    }
}

void CPUParticles2D::restart() {
    // Unlike set_emitting(true), this also takes effect while already emitting, and it clears the
    // live particles.
    for (Particle& p : particles_) p.active = false;
    emitting_ = true;
    emit_clock_ = 0.0;
    finished_armed_ = true;
    preprocess_armed_ = true;
}

int CPUParticles2D::get_active_count() const {
    int n = 0;
    for (const Particle& p : particles_) n += p.active ? 1 : 0;
    return n;
}

void CPUParticles2D::sync_slots() {
    int want = std::clamp(amount, 0, MAX_AMOUNT);
    if (static_cast<int>(particles_.size()) == want) return;
    // Living particles stay (the ash thickening must not blank the screen); new slots start
    // empty and fill in as the emission reaches them.
    particles_.resize(static_cast<size_t>(want));
}

// Returns the point in the cycle, from 0 up to 1, at which a slot emits. Slot 4 of 8 gives 0.5;
// explosiveness 0.5 squeezes that to 0.25, which is 0.5 s into a 2 s cycle. Jitter stays below one
// slot's spacing, so slots keep their order.
double CPUParticles2D::emission_phase(uint64_t cycle, int slot) const {
    double n = std::max<size_t>(1, particles_.size());
    double phase = slot / n;
    double rnd = clampd(randomness, 0.0, 1.0);
    if (rnd > 0.0) {
        // The altered seed keeps the jitter apart from the draws spawn makes for the same cycle
        // and slot.
        Rng r{mix3(seed_ ^ 0x7A3Full, cycle, static_cast<uint64_t>(slot))};
        phase += rnd * r.next() / n;
    }
    return phase * (1.0 - clampd(explosiveness, 0.0, 1.0));
}

const std::vector<double>& CPUParticles2D::cycle_phases(uint64_t cycle) {
    PhaseCache& pc = phase_cache_;
    // Holds one cycle at a time, so asking for another overwrites the returned vector. Writing !(a
    // == b) makes a NaN setting count as changed.
    if (!pc.valid || pc.cycle != cycle || pc.seed != seed_ || pc.phases.size() != particles_.size() ||
        !(pc.randomness == randomness) || !(pc.explosiveness == explosiveness)) {
        pc.phases.resize(particles_.size());
        for (size_t i = 0; i < particles_.size(); ++i) pc.phases[i] = emission_phase(cycle, static_cast<int>(i));
        pc.cycle = cycle;
        pc.seed = seed_;
        pc.randomness = randomness;
        pc.explosiveness = explosiveness;
        pc.valid = true;
    }
    return pc.phases;
}

void CPUParticles2D::spawn(int slot, uint64_t cycle, double leftover, const Transform2D& emit_xform) {
    // The order of draws below is part of the result: adding, removing or moving one changes what
    // every later draw yields for a given seed.
    Rng r{mix3(seed_, cycle, static_cast<uint64_t>(slot))};
    Particle p;
    Vector2 pos;
    switch (emission_shape) {
        case EmissionShape::Point:
            break;
        case EmissionShape::Sphere: {
            double a = TAU * r.next();
            double rad = emission_sphere_radius * r.next();
            pos = Vector2::from_angle(a) * rad;
            break;
        }
        case EmissionShape::SphereSurface:
            pos = Vector2::from_angle(TAU * r.next()) * emission_sphere_radius;
            break;
        case EmissionShape::Box:
            pos = Vector2(r.range(-1.0, 1.0) * emission_rect_extents.x, r.range(-1.0, 1.0) * emission_rect_extents.y);
            break;
    }
    // A zero direction counts as angle 0, pointing along +x. Direction (1, 0) with spread 45 gives
    // angles from -45 to 45 degrees.
    double dir_angle = (direction == Vector2() ? 0.0 : direction.angle()) + deg_to_rad(r.range(-1.0, 1.0) * spread);
    double speed = r.range(initial_velocity_min, initial_velocity_max);
    Vector2 vel = Vector2::from_angle(dir_angle) * speed;
    p.rotation = deg_to_rad(r.range(angle_min, angle_max));
    p.angular_velocity = deg_to_rad(r.range(angular_velocity_min, angular_velocity_max));
    p.damping = std::max(0.0, r.range(damping_min, damping_max));
    p.scale = r.range(scale_amount_min, scale_amount_max);
    // Lifetime 2 with lifetime_randomness 0.5 gives lives between 1 and 2 seconds.
    p.life = life_of() * (1.0 - clampd(lifetime_randomness, 0.0, 1.0) * r.next());
    if (p.life <= 0.0) p.life = 1e-6;
    if (local_coords) {
        p.position = pos;
        p.velocity = vel;
    } else {
        p.position = emit_xform.xform(pos);
        // The basis alone turns and scales the velocity; the emitter's translation must not be
        // added to it.
        p.velocity = emit_xform.basis_xform(vel);
        p.rotation += emit_xform.rotation();
        Vector2 s = emit_xform.scale();
        // One factor stands for both axes, their geometric mean: a scale of (2, 8) gives 4.
        p.scale *= std::sqrt(std::fabs(s.x * s.y));
    }
    p.active = true;
    // The particle was born inside the step, so it starts with the time since its birth and is
    // moved by that much, or stored dead if its life is already over.
    p.age = leftover;
    if (p.age >= p.life) {
        p.active = false;
    } else if (leftover > 0.0) {
        integrate(p, gravity, leftover);
    }
    particles_[static_cast<size_t>(slot)] = p;
}

void CPUParticles2D::step(double dt, const Transform2D& emit_xform) {
    // Runs before the emission below; otherwise new particles, already moved by their leftover,
    // would move twice.
    for (Particle& p : particles_) {
        if (!p.active) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.active = false;
            continue;
        }
        integrate(p, gravity, dt);
    }
    if (!emitting_ || particles_.empty()) return;
    const double L = life_of();
    const double t0 = emit_clock_, t1 = t0 + dt;
    uint64_t c0 = static_cast<uint64_t>(std::floor(t0 / L));
    uint64_t c1 = static_cast<uint64_t>(std::floor(t1 / L));
    // Keeps a one-shot out of cycle 1 even when the step crosses into it. If one_shot is set
    // during a later cycle, the loop is empty and emission ends below.
    if (one_shot) c1 = 0;
    const int n = static_cast<int>(particles_.size());
    for (uint64_t c = c0; c <= c1; ++c) {
        const std::vector<double>& phases = cycle_phases(c);
        for (int i = 0; i < n; ++i) {
            double te = (static_cast<double>(c) + phases[static_cast<size_t>(i)]) * L;
            // Half-open window, so an emission time on the border of two steps belongs to the
            // later one. With lifetime 1, a step from 0.98 to 1.01 spawns slot 0 of cycle 1
            // (without jitter) with a leftover of 0.01.
            if (te >= t0 && te < t1) spawn(i, c, t1 - te, emit_xform);
        }
    }
    emit_clock_ = t1;
    if (one_shot && t1 >= L) emitting_ = false;
}

void CPUParticles2D::advance(double delta) {
    sync_slots();
    // Taken once, so all steps of this call emit from the same transform.
    Transform2D xf = local_coords ? Transform2D() : get_global_transform();
    if (preprocess_armed_) {
        preprocess_armed_ = false;
        double pre = std::isfinite(preprocess) ? std::clamp(preprocess, 0.0, 600.0) : 0.0;
        int n = static_cast<int>(std::ceil(pre / MAX_SUBSTEP));
        // With no preprocess n is 0 and the division is never reached. This time is not scaled by
        // speed_scale.
        for (int i = 0; i < n; ++i) step(pre / n, xf);
    }
    double d = delta * speed_scale;
    if (std::isfinite(d) && d > 0.0) {
        // Long frames are cut so that a hiccup cannot take minutes to simulate.
        d = std::min(d, 60.0);
        // A delta of 0.05 s becomes two steps of 0.025 s.
        int n = std::max(1, static_cast<int>(std::ceil(d / MAX_SUBSTEP)));
        for (int i = 0; i < n; ++i) step(d / n, xf);
    }
    if (finished_armed_ && !emitting_ && get_active_count() == 0) {
        // Disarmed before the signal, so a handler that calls restart() can arm it again for the
        // next run.
        finished_armed_ = false;
        finished.emit();
    }
}

void CPUParticles2D::_ready() {
    sync_slots();
}

Color CPUParticles2D::particle_color(const Particle& p) const {
    double t = p.life > 0.0 ? clampd(p.age / p.life, 0.0, 1.0) : 1.0;
    Color c = color;
    if (!color_ramp.empty()) c = c * color_ramp.sample(t);
    if (!alpha_curve.empty()) c.a *= alpha_curve.sample(t);
    return c;
}

double CPUParticles2D::particle_size_factor(const Particle& p) const {
    double t = p.life > 0.0 ? clampd(p.age / p.life, 0.0, 1.0) : 1.0;
    return p.scale * (scale_curve.empty() ? 1.0 : scale_curve.sample(t));
}

void CPUParticles2D::_draw(Canvas& canvas) {
    TextureRef fallback;
    if (!texture) fallback = FxTextures::soft_dot(DEFAULT_DOT_SIZE);
    const Texture* tex = texture ? texture.get() : fallback.get();
    if (!tex) return;
    Vector2 half = tex->size() * 0.5;
    // Particles living in the canvas are brought back into the node's own space, the space local
    // ones are already in.
    Transform2D to_local = local_coords ? Transform2D() : get_global_transform().affine_inverse();
    verts_.clear();
    for (const Particle& p : particles_) {
        if (!p.active) continue;
        Color c = particle_color(p);
        if (c.a <= 0.0) continue;
        double s = particle_size_factor(p);
        if (s == 0.0) continue;
        // Half the quad's width along its rotated axis: a 16 px texture at factor 1.5 gives 12, so
        // the quad is 24 px wide.
        Vector2 ax = Vector2::from_angle(p.rotation) * (half.x * s);
        Vector2 ay = Vector2::from_angle(p.rotation + PI * 0.5) * (half.y * s);
        Vector2 corners[4] = {p.position - ax - ay, p.position + ax - ay, p.position + ax + ay, p.position - ax + ay};
        static constexpr double U[4] = {0, 1, 1, 0};
        static constexpr double V[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k) verts_.push_back(Vertex{to_local.xform(corners[k]), c, Vector2(U[k], V[k])});
    }
    if (verts_.empty()) return;
    // Two triangles per quad in order: the list only grows or is cut, never written again.
    const size_t quads = verts_.size() / 4;
    if (indices_.size() > quads * 6) indices_.resize(quads * 6);
    // Continues after the quads already indexed: with 12 indices present, two quads are covered
    // and the next starts at vertex 8.
    for (int base = static_cast<int>(indices_.size() / 6) * 4; indices_.size() < quads * 6; base += 4)
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    BlendMode saved = canvas.get_blend_mode();
    canvas.set_blend_mode(get_blend_mode());
    canvas.draw_triangles(verts_, indices_, tex);
    canvas.set_blend_mode(saved);
}

}  // namespace eng
