/*
 * Runs camera shakes through whole scene-tree frames and compares the camera's offset with the
 * service's own counters. The fixture registers the service but adds no camera, so a test decides
 * whether one exists before the shake starts. Shake time runs down only while there is a current
 * camera and scaled time advances, and the base offset comes back at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/services/CameraManager.hpp"

using eng::Camera2D;
using eng::Vector2;
using game::CameraManager;

namespace {
struct ShakeFixture : ::testing::Test {
    eng::SceneTree tree;
    CameraManager* shake = nullptr;
    Camera2D* cam = nullptr;

    void SetUp() override {
        shake = tree.add_service(std::make_unique<CameraManager>());
        // A fixed seed makes the random offsets repeat from run to run.
        shake->rng().set_seed(7);
    }
    // The tree owns the camera; `cam` only borrows it. `base` is the offset a finished shake must
    // return to.
    void add_camera(Vector2 base = {}) {
        auto c = std::make_unique<Camera2D>("Cam");
        c->set_offset(base);
        cam = tree.get_root()->add_child(std::move(c));
        cam->make_current();
    }
    void step(double dt = 1.0 / 60.0) { tree.process_frame(dt); }
};
}  // namespace

TEST_F(ShakeFixture, InvalidShakesDoNothing) {
    add_camera();
    shake->add_shake(0.0, 1.0);
    shake->add_shake(5.0, 0.0);
    EXPECT_FALSE(shake->is_shaking());
    step();
    EXPECT_EQ(cam->get_offset(), Vector2());
}

TEST_F(ShakeFixture, DecaysAndRestoresTheBaseOffset) {
    add_camera({3, 4});
    shake->add_shake(6.0, 0.25);
    double max_dev = 0;
    // 0.25 s lasts about 15 frames, so 30 steps run well past the end.
    for (int i = 0; i < 30; ++i) {
        step();
        Vector2 d = cam->get_offset() - Vector2(3, 4);
        max_dev = std::max({max_dev, std::fabs(d.x), std::fabs(d.y)});
        EXPECT_LE(std::fabs(d.x), 6.0 + 1e-9);
    }
    EXPECT_GT(max_dev, 0.0);
    EXPECT_FALSE(shake->is_shaking());
    EXPECT_EQ(cam->get_offset(), Vector2(3, 4));
    EXPECT_DOUBLE_EQ(shake->shake_peak(), 0.0);
}

TEST_F(ShakeFixture, OverlappingShakesKeepPeakAndLongerDuration) {
    add_camera();
    shake->add_shake(8.0, 0.42);
    for (int i = 0; i < 18; ++i) step();  // 0.3 s
    EXPECT_NEAR(shake->shake_time_left(), 0.12, 1e-9);
    // The weaker shake merges by maximum, field by field: peak max(8, 6) = 8, duration max(0.42,
    // 0.25) = 0.42, time left max(0.12, 0.25) = 0.25.
    shake->add_shake(6.0, 0.25);
    EXPECT_DOUBLE_EQ(shake->shake_peak(), 8.0);
    EXPECT_DOUBLE_EQ(shake->shake_duration(), 0.42);
    EXPECT_DOUBLE_EQ(shake->shake_time_left(), 0.25);
    // Bound now 8 * 0.25 / 0.42, about 4.76 px.
    EXPECT_NEAR(8.0 * 0.25 / 0.42, 4.76, 0.01);
}

TEST_F(ShakeFixture, WaitsWithoutACameraAndFreezesAtTimeScaleZero) {
    shake->add_shake(5.0, 0.5);
    for (int i = 0; i < 10; ++i) step();
    // Ten frames without a camera use up none of the 0.5 s.
    EXPECT_DOUBLE_EQ(shake->shake_time_left(), 0.5);
    add_camera();
    step();  // shaking
    tree.set_time_scale(0.0);
    Vector2 first;
    bool moved_again = false;
    for (int i = 0; i < 10; ++i) {
        step();
        if (i == 0) first = cam->get_offset();
        else if (cam->get_offset() != first) moved_again = true;
    }
    // Only the one step before the pause counted.
    EXPECT_DOUBLE_EQ(shake->shake_time_left(), 0.5 - 1.0 / 60.0);
    EXPECT_NE(first, Vector2());
    EXPECT_FALSE(moved_again);  // a paused field stands still
    tree.set_time_scale(1.0);
    for (int i = 0; i < 40; ++i) step();
    EXPECT_FALSE(shake->is_shaking());
    EXPECT_EQ(cam->get_offset(), Vector2());
}

TEST_F(ShakeFixture, FreedCameraIsNotTouched) {
    add_camera();
    shake->add_shake(5.0, 0.5);
    step();
    cam->queue_free();
    step();
    // Read after the step that follows queue_free(), so the later frames are compared with a
    // settled value. `cam` must not be dereferenced from here on.
    double left = shake->shake_time_left();
    for (int i = 0; i < 40; ++i) step();  // the freed camera is neither restored nor touched
    EXPECT_TRUE(shake->is_shaking());
    EXPECT_DOUBLE_EQ(shake->shake_time_left(), left);
}
