// The tree the actor tests stand on: the design services and a RunState on a fresh tree (with
// any services a fixture adds in add_services()), a bare current scene "Battle" (scenes/Battle),
// and stepping at fixed frame times.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ServiceTreeFixture.hpp"

namespace game::testing {

class ActorFieldFixture : public ServiceTreeFixture {
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    void SetUp() override {
        ServiceTreeFixture::SetUp();
        if (HasFatalFailure()) return;
        start_services();
        run_state = tree_->add_service(std::make_unique<RunState>());
        add_services();
        auto scene = std::make_unique<eng::Node2D>("Battle");
        scene_ = scene.get();
        tree_->set_current_scene_now(std::move(scene), "scenes/Battle");
    }

    // More services, added after the RunState and before the scene.
    virtual void add_services() {}

    void step(double seconds, double dt = FRAME) {
        int frames = int(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) tree_->process_frame(dt);
    }
    void frame(double dt = FRAME) { tree_->process_frame(dt); }

    eng::Node2D* scene_ = nullptr;
    RunState* run_state = nullptr;
};

}  // namespace game::testing
