// A small battlefield for actor tests: the design services and a RunState on a fresh tree, a
// current scene with an enemy container, and helpers that spawn enemies the way the battle
// controller does and step the tree at fixed frame times.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/entities/Enemy.hpp"
#include "game/services/ActorFieldFixture.hpp"
#include "game/services/RunState.hpp"
#include "game/vfx/FloatingText.hpp"

namespace game::testing {

class BattlefieldFixture : public ActorFieldFixture {
protected:
    void SetUp() override {
        ActorFieldFixture::SetUp();
        if (HasFatalFailure()) return;
        enemies = scene_->add_child(std::make_unique<eng::Node2D>("Enemies"));
    }

    // Joins the container and the group, then set-up, as the battle controller spawns.
    Enemy* spawn(const std::string& type, double hp, double speed, const std::vector<eng::Vector2>& route,
                 int route_index = 0) {
        Enemy* e = enemies->add_child(std::make_unique<Enemy>());
        e->add_to_group(Enemy::GROUP);
        e->setup(type, hp, speed, route, route_index);
        return e;
    }

    // Damage numbers now in the scene.
    std::vector<FloatingText*> numbers() const {
        std::vector<FloatingText*> out;
        for (auto& c : scene_->get_children())
            if (auto* ft = dynamic_cast<FloatingText*>(c.get()); ft && !ft->is_queued_for_deletion()) out.push_back(ft);
        return out;
    }

    static bool alive(const eng::NodeRef<Enemy>& e) { return e.get() != nullptr; }

    eng::Node2D* enemies = nullptr;
};

}  // namespace game::testing
