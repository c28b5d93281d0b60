// A small battlefield for the mage and projectile tests: the design services, a RunState and the
// camera-shake service on a fresh tree, a current scene holding a "CombatManager" node with the
// Enemies and Bullets containers, and helpers that place standing enemies and mages and step the
// tree at fixed frame times.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/entities/Bullet.hpp"
#include "game/entities/Enemy.hpp"
#include "game/entities/Tower.hpp"
#include "game/services/ActorFieldFixture.hpp"
#include "game/services/CameraManager.hpp"
#include "game/services/RunState.hpp"

namespace game::testing {

class MageFixture : public ActorFieldFixture {
protected:
    void add_services() override { camera = tree_->add_service(std::make_unique<CameraManager>()); }

    void SetUp() override {
        ActorFieldFixture::SetUp();
        if (HasFatalFailure()) return;
        auto* cm = scene_->add_child(std::make_unique<eng::Node2D>("CombatManager"));
        enemies = cm->add_child(std::make_unique<eng::Node2D>("Enemies"));
        bullets = cm->add_child(std::make_unique<eng::Node2D>("Bullets"));
        towers = cm->add_child(std::make_unique<eng::Node2D>("Towers"));
    }

    // A standing enemy (speed 0) at `at`, whose route runs from `at` to `next`. Its path index
    // is 1, so its progress is 10000 minus the distance to `next`.
    Enemy* enemy_at(eng::Vector2 at, double hp = 100.0, const std::string& type = "earth",
                    eng::Vector2 next = {2000, 0}) {
        Enemy* e = enemies->add_child(std::make_unique<Enemy>());
        e->floating_text_scene = nullptr;  // keep the scene free of damage numbers
        e->add_to_group(Enemy::GROUP);
        e->setup(type, hp, 0.0, {at, next});
        e->max_hp = hp;
        e->hp = hp;
        return e;
    }

    Tower* mage_at(const std::string& id, eng::Vector2 at) {
        Tower* t = towers->add_child(std::make_unique<Tower>());
        t->position = at;
        t->setup(id, CellId(1, 1));
        return t;
    }

    // A projectile launched by hand, as a mage does.
    Bullet* launch(const std::string& tower_id, eng::Vector2 from, Enemy* target, double dmg, double speed = 300.0,
                   double radius = 4.0, double aoe = 0.0, const std::string& effect = "",
                   const std::string& element = "", double duration = 0.0, double power = 0.0,
                   Tower* source = nullptr) {
        Bullet* b = bullets->add_child(std::make_unique<Bullet>());
        b->setup(from, target, dmg, speed, radius, aoe, effect, element, duration, power, tower_id);
        b->source_tower = eng::NodeRef<Tower>(source);
        return b;
    }

    std::vector<Bullet*> live_bullets() const {
        std::vector<Bullet*> out;
        for (auto& c : bullets->get_children())
            if (auto* b = dynamic_cast<Bullet*>(c.get()); b && !b->is_queued_for_deletion()) out.push_back(b);
        return out;
    }

    void set_level(const std::string& tower, const std::string& kind, int level) {
        run_state->tower_upgrade_levels.set(RunState::get_tower_upgrade_key(tower, kind), level);
    }

    eng::Node2D* enemies = nullptr;
    eng::Node2D* bullets = nullptr;
    eng::Node2D* towers = nullptr;
    CameraManager* camera = nullptr;
};

}  // namespace game::testing
