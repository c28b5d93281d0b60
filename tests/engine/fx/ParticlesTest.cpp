/*
 * Drives CPU particle emitters with fixed time steps and checks how many particles live, where
 * they are born, how they move and how they look over their life. Most cases set the emitter's
 * fields and seed, call advance directly and then read the particle list; one runs two emitters
 * through a SceneTree to cover parent movement and time scale. Settings go in before the first
 * advance, because that step already gives birth to particles. Fixed seeds keep the random draws
 * repeatable, and the assertions are mostly bounds or counts that hold for a whole range of draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/CPUParticles2D.hpp"
#include "engine/scene/SceneTree.hpp"

using namespace eng;

namespace {
constexpr double DT = 1.0 / 60.0;

// The death-burst sparks: 24 at once, 0.42 s, every direction.
void make_sparks(CPUParticles2D& p) {
    p.amount = 24;
    p.lifetime = 0.42;
    p.one_shot = true;
    p.explosiveness = 1.0;
    p.randomness = 0.7;
    p.emission_shape = CPUParticles2D::EmissionShape::Sphere;
    p.emission_sphere_radius = 16;
    p.direction = Vector2(0, -1);
    p.spread = 180;
    p.initial_velocity_min = 55;
    p.initial_velocity_max = 110;
    p.gravity = Vector2(0, 160);
    // A caller that wants another seed must set it after this helper, which would otherwise
    // overwrite it.
    p.set_seed(1234);
}

// Time is rounded to whole steps, so the simulated span can differ slightly from the one asked
// for: 0.26 s at 1/60 is 15.6, run as 16 steps or about 0.267 s.
void run(CPUParticles2D& p, double seconds, double dt = DT) {
    int n = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < n; ++i) p.advance(dt);
}
}  // namespace

TEST(CPUParticles2D, ContinuousEmitterKeepsAmountAlive) {
    // 20 slots over 1 s: one birth every 0.05 s, so the count grows to 20 and stays there.
    CPUParticles2D p;
    p.amount = 20;
    p.lifetime = 1.0;
    p.set_seed(7);
    run(p, 0.26);
    // Births at 0, 0.05 and so on up to 0.25 make 6 by now; the margin of 1 allows for a birth
    // that falls on a step's edge.
    EXPECT_NEAR(p.get_active_count(), 6, 1);
    run(p, 1.0);
    EXPECT_EQ(p.get_active_count(), 20);
    run(p, 3.0);
    EXPECT_EQ(p.get_active_count(), 20);
    // A particle that has reached its life must already be gone from the list or reborn, never
    // left in it expired.
    for (const auto& q : p.get_particles()) EXPECT_LT(q.age, q.life);
    // More slots keep the living particles and fill in; fewer drop the extra ones.
    p.amount = 30;
    p.advance(DT);
    EXPECT_GE(p.get_active_count(), 20);
    run(p, 1.1);
    EXPECT_EQ(p.get_active_count(), 30);
    p.amount = 20;
    p.advance(DT);
    EXPECT_EQ(p.get_active_count(), 20);
    // Switching off lets the living ones play out, then `finished`.
    int finished = 0;
    p.finished.connect([&] { finished++; });
    p.set_emitting(false);
    // Half a lifetime after switching off, the younger particles are still alive, so the signal
    // must not have fired yet. The next run brings the total to 1.1 s, past the 1 s lifetime of
    // the last one born.
    run(p, 0.5);
    EXPECT_GT(p.get_active_count(), 0);
    EXPECT_EQ(finished, 0);
    run(p, 0.6);
    EXPECT_EQ(p.get_active_count(), 0);
    EXPECT_EQ(finished, 1);
}

TEST(CPUParticles2D, OneShotBurstEmitsOnceAndFinishesOnce) {
    CPUParticles2D p;
    make_sparks(p);
    int finished = 0;
    p.finished.connect([&] { finished++; });
    p.advance(DT);
    EXPECT_EQ(p.get_active_count(), 24);  // explosiveness 1: all in the first frame
    // 0.38 s rounds to 23 steps; with the first one that makes 24 steps or 0.4 s, just short of
    // the 0.42 s lifetime. The 3 steps that follow reach 0.45 s and end the cycle.
    run(p, 0.38);
    EXPECT_EQ(p.get_active_count(), 24);
    EXPECT_EQ(finished, 0);
    run(p, 0.05);
    EXPECT_FALSE(p.is_emitting());  // the one cycle is over
    EXPECT_EQ(p.get_active_count(), 0);
    EXPECT_EQ(finished, 1);
    // An idle emitter must neither start a second cycle nor repeat the signal.
    run(p, 2.0);
    EXPECT_EQ(p.get_active_count(), 0);
    EXPECT_EQ(finished, 1);
    // Turning it on again replays the burst.
    p.set_emitting(true);
    p.advance(DT);
    EXPECT_EQ(p.get_active_count(), 24);
    run(p, 0.5);
    EXPECT_EQ(finished, 2);

    // Explosiveness 0.88 over 16 slots: all born within the first 12 % of the lifetime.
    CPUParticles2D c;
    c.amount = 16;
    c.lifetime = 0.78;
    c.one_shot = true;
    c.explosiveness = 0.88;
    c.advance(0.78 * 0.12);
    EXPECT_EQ(c.get_active_count(), 16);
}

TEST(CPUParticles2D, SameSeedReplaysWhateverTheFrameSteps) {
    CPUParticles2D a, b, other;
    make_sparks(a);
    make_sparks(b);
    make_sparks(other);
    other.set_seed(99);
    // 18 short steps and 6 long ones both cover 0.3 s, which is under the 0.42 s lifetime, so all
    // 24 sparks can be compared pair by pair. The index loop relies on both lists keeping the same
    // slot order.
    run(a, 0.3, 1.0 / 60.0);
    run(b, 0.3, 1.0 / 20.0);
    run(other, 0.3, 1.0 / 60.0);
    ASSERT_EQ(a.get_active_count(), 24);
    ASSERT_EQ(b.get_active_count(), 24);
    int differing = 0;
    for (size_t i = 0; i < a.get_particles().size(); ++i) {
        const auto& pa = a.get_particles()[i];
        const auto& pb = b.get_particles()[i];
        // Velocities depend only on the seed and the elapsed time (gravity is constant).
        EXPECT_NEAR(pa.velocity.x, pb.velocity.x, 1e-6);
        EXPECT_NEAR(pa.velocity.y, pb.velocity.y, 1e-6);
        EXPECT_NEAR(pa.position.x, pb.position.x, 1e-6);
        // Euler's error in y is about half of gravity x time x step, so the two runs part by 0.5 *
        // 160 * 0.3 * (1/20 - 1/60) = 0.8, inside the tolerance of 1.
        EXPECT_NEAR(pa.position.y, pb.position.y, 1.0);  // Euler steps differ a little under gravity
        EXPECT_EQ(pa.scale, pb.scale);
        if (pa.velocity.distance_to(other.get_particles()[i].velocity) > 1e-3) differing++;
    }
    // Without this check, an emitter that ignored its seed would pass the comparisons above.
    EXPECT_GT(differing, 20);
}

TEST(CPUParticles2D, EmissionShapesStayInsideTheirBounds) {
    using Shape = CPUParticles2D::EmissionShape;
    struct Case {
        Shape shape;
        double radius;
        Vector2 extents;
    } cases[] = {
        {Shape::Point, 0, {}},
        {Shape::Sphere, 16, {}},
        {Shape::SphereSurface, 10, {}},
        {Shape::Box, 0, {560, 12}},
    };
    for (const Case& c : cases) {
        CPUParticles2D p;
        p.amount = 400;
        p.lifetime = 1.0;
        p.one_shot = true;
        p.explosiveness = 1.0;
        p.gravity = Vector2();
        p.emission_shape = c.shape;
        p.emission_sphere_radius = c.radius;
        p.emission_rect_extents = c.extents;
        p.position = Vector2(300, 200);  // global coordinates: births are offset by the emitter
        p.set_seed(3);
        // The step is tiny and gravity is off so that each position can still be read as a birth
        // position. The Point case allows only 1e-9, so any drift in this step would show.
        p.advance(1e-4);
        ASSERT_EQ(p.get_active_count(), 400);
        // The bounds start inside out, so the first particle sets both of them.
        Vector2 lo(1e9, 1e9), hi(-1e9, -1e9);
        for (const auto& q : p.get_particles()) {
            Vector2 d = q.position - p.position;
            switch (c.shape) {
                case Shape::Point: EXPECT_LT(d.length(), 1e-9); break;
                case Shape::Sphere: EXPECT_LE(d.length(), c.radius + 1e-9); break;
                case Shape::SphereSurface: EXPECT_NEAR(d.length(), c.radius, 1e-9); break;
                case Shape::Box:
                    EXPECT_LE(std::fabs(d.x), c.extents.x + 1e-9);
                    EXPECT_LE(std::fabs(d.y), c.extents.y + 1e-9);
                    break;
            }
            lo = Vector2(std::min(lo.x, d.x), std::min(lo.y, d.y));
            hi = Vector2(std::max(hi.x, d.x), std::max(hi.y, d.y));
        }
        // The whole area is used, not just a corner of it.
        if (c.shape == Shape::Box) {
            EXPECT_LT(lo.x, -0.9 * c.extents.x);
            EXPECT_GT(hi.x, 0.9 * c.extents.x);
        }
        if (c.shape == Shape::Sphere || c.shape == Shape::SphereSurface) {
            // A radius of 16 must spread over more than 25.6 of the possible 32, which rules out
            // births bunched at the centre or on one side.
            EXPECT_GT(hi.x - lo.x, 1.6 * c.radius);
        }
    }
}

TEST(CPUParticles2D, DirectionSpreadAndSpeedRanges) {
    CPUParticles2D p;
    p.amount = 300;
    p.one_shot = true;
    p.explosiveness = 1.0;
    p.gravity = Vector2();
    p.direction = Vector2(0, -1);  // up
    p.spread = 24;
    p.initial_velocity_min = 18;
    p.initial_velocity_max = 34;
    p.angular_velocity_min = -3;
    p.angular_velocity_max = 3;
    p.scale_amount_min = 0.22;
    p.scale_amount_max = 0.46;
    p.set_seed(11);
    p.advance(1e-4);
    for (const auto& q : p.get_particles()) {
        double speed = q.velocity.length();
        EXPECT_GE(speed, 18 - 1e-9);
        EXPECT_LE(speed, 34 + 1e-9);
        // Measures the angle away from straight up. Y grows downwards, so a velocity of (0, -1)
        // gives atan2(0, 1) = 0 and (1, 0) gives 90 degrees.
        double off = std::fabs(rad_to_deg(std::atan2(q.velocity.x, -q.velocity.y)));
        EXPECT_LE(off, 24 + 1e-9);
        // The range is set in degrees, while each particle stores its spin in radians.
        EXPECT_LE(std::fabs(rad_to_deg(q.angular_velocity)), 3 + 1e-9);
        EXPECT_GE(q.scale, 0.22);
        EXPECT_LE(q.scale, 0.46);
    }
}

TEST(CPUParticles2D, PreprocessGlobalCoordsAndTimeScale) {
    // Preprocess fills the emitter before the first frame.
    CPUParticles2D pre;
    pre.amount = 180;
    pre.lifetime = 6.5;
    pre.preprocess = 1.5;
    pre.advance(DT);
    // 180 births over 6.5 s, after 1.5 s of preprocess and one frame of 1/60 s, come to 42.
    EXPECT_NEAR(pre.get_active_count(), 180 * (1.5 + DT) / 6.5, 2);

    // Particles in canvas coordinates stay where they were born when the emitter moves;
    // local ones move with it.
    SceneTree tree;
    auto* parent = tree.get_root()->add_child(std::make_unique<Node2D>("Parent"));
    auto* world = parent->add_child(std::make_unique<CPUParticles2D>("World"));
    auto* local = parent->add_child(std::make_unique<CPUParticles2D>("Local"));
    for (CPUParticles2D* p : {world, local}) {
        p->amount = 4;
        p->lifetime = 10;
        p->one_shot = true;
        p->explosiveness = 1;
        p->gravity = Vector2();
        p->set_seed(5);
    }
    // Must be set before the first frame, since the births in that frame already use it.
    local->local_coords = true;
    // The parent moves before anything is born, so the world emitter's births land at x = 100,
    // while the local one still records 0 relative to itself.
    parent->position = Vector2(100, 50);
    tree.process_frame(DT);
    EXPECT_NEAR(world->get_particles()[0].position.x, 100, 1e-9);
    EXPECT_NEAR(local->get_particles()[0].position.x, 0, 1e-9);
    parent->position = Vector2(400, 50);
    tree.process_frame(DT);
    EXPECT_NEAR(world->get_particles()[0].position.x, 100, 1e-9);

    // Time scale 0 freezes the particles' ages.
    double age = world->get_particles()[0].age;
    tree.set_time_scale(0.0);
    for (int i = 0; i < 30; ++i) tree.process_frame(DT);
    // Exact equality is intended: thirty frames at scale 0 must not add even a rounding error to
    // the age.
    EXPECT_EQ(world->get_particles()[0].age, age);
    tree.set_time_scale(3.0);
    tree.process_frame(DT);
    EXPECT_NEAR(world->get_particles()[0].age, age + 3 * DT, 1e-12);
}

TEST(CPUParticles2D, ColourAlphaAndScaleOverLife) {
    CPUParticles2D p;
    p.amount = 1;
    p.lifetime = 1.0;
    p.one_shot = true;
    p.gravity = Vector2();
    p.color = Color(1.0, 0.5, 1.0, 1.0);
    p.color_ramp = Gradient{{0.0, Color(1, 1, 1, 1)}, {1.0, Color(0, 1, 0, 0)}};
    p.alpha_curve = Curve{{0.0, 0.0}, {0.15, 0.8}, {1.0, 0.0}};
    p.scale_curve = Curve{{0.0, 1.0}, {1.0, 0.0}};
    // Stops just short of half the lifetime, so the curves and the ramp are all read at their
    // middle.
    p.advance(0.5 - 1e-9);
    ASSERT_EQ(p.get_active_count(), 1);
    const auto& q = p.get_particles()[0];
    Color c = p.particle_color(q);
    // The ramp is (0.5, 1, 0.5, 0.5) at half life and is multiplied by the base colour: red 0.5 *
    // 1, green 1 * 0.5.
    EXPECT_NEAR(c.r, 0.5, 1e-6);
    EXPECT_NEAR(c.g, 0.5, 1e-6);
    // The alpha curve has fallen from 0.8 to about 0.47 by here, and the ramp's 0.5 halves that to
    // about 0.235.
    EXPECT_NEAR(c.a, 0.5 * (0.8 * 0.5 / 0.85), 1e-6);  // ramp alpha x curve
    EXPECT_NEAR(p.particle_size_factor(q), 0.5, 1e-6);

    // Bad settings do not crash or spin: no slots, zero lifetime, NaN step.
    CPUParticles2D bad;
    bad.amount = -5;
    bad.lifetime = 0.0;
    // The ordinary step after this one also checks that a NaN has not stuck in the emitter's
    // clock.
    bad.advance(std::nan(""));
    bad.advance(1.0);
    EXPECT_EQ(bad.get_active_count(), 0);
    bad.amount = 3;
    bad.advance(1.0);
    // With a lifetime of zero only the upper limit is checked; how many particles show at that
    // moment is left open.
    EXPECT_LE(bad.get_active_count(), 3);
}
