// A boss battle on the real battle controller: the boss wave alone, the real boss, enemies and
// mages, and the camera-shake service. The boss is spawned by the controller's wave machine and
// then put where a test wants it (a straight route from a point in a direction, at a chosen
// speed); mages are placed on build cells through the controller and then moved to the test's
// points, their fire timers stopped unless a test wants them to shoot.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../combat/FlowFixture.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/ui/InputRouter.hpp"
#include "game/entities/BossDorazuv.hpp"
#include "game/entities/Bullet.hpp"
#include "game/entities/Tower.hpp"
#include "game/services/CameraManager.hpp"

namespace boss_test {

using game::BossDorazuv;
using game::Tower;

// What the boss told, in order.
struct BossLog {
    std::vector<std::string> events;  // "health", "threshold", "phase_two", "outro", "died"
    std::vector<double> health;       // current hp of each health_changed
    std::vector<double> thresholds;
    int phase_two = 0, outro = 0, died = 0;
    void attach(BossDorazuv* b) {
        b->health_changed.connect([this](double cur, double) {
            events.push_back("health");
            health.push_back(cur);
        });
        b->on_health_threshold.connect([this](double t) {
            events.push_back("threshold");
            thresholds.push_back(t);
        });
        b->phase_two_activated.connect([this] {
            events.push_back("phase_two");
            ++phase_two;
        });
        b->boss_outro_completed.connect([this] {
            events.push_back("outro");
            ++outro;
        });
        b->died.connect([this](game::Enemy*) {
            events.push_back("died");
            ++died;
        });
    }
};

class BossFixture : public combat_test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        camera_ = tree_->add_service(std::make_unique<game::CameraManager>());
        cm_->enemy_scene = [] { return std::make_unique<game::Enemy>(); };
        cm_->boss_scene = [] { return std::make_unique<BossDorazuv>(); };
        cm_->tower_scene = [] { return std::make_unique<Tower>(); };
    }

    // The boss battle's last wave alone (boss hit points 1000 x the type's factor), started and
    // run until the boss stands on the field.
    BossDorazuv* spawn_boss() {
        setup_battle("boss", 12, 11);
        set_waves({{1, "dorazuv", 4}});
        cm_->rounds[0].dict_mut().set("hp", 1000.0);
        run_state_->gold = 9999;
        run_state_->lives = 20;
        cm_->start_combat();
        for (int i = 0; i < 4000 && !find_boss(); ++i) tick();
        EXPECT_NE(find_boss(), nullptr) << "the controller never spawned the boss";
        boss_ = eng::NodeRef<BossDorazuv>(find_boss());
        spawned_at_frame_ = frame_;
        if (boss_.valid()) log_boss_.attach(boss_.get());
        return boss_.get();
    }

    BossDorazuv* find_boss() const {
        for (const auto& c : cm_->enemy_container->get_children())
            if (auto* b = dynamic_cast<BossDorazuv*>(c.get()); b && !b->is_queued_for_deletion()) return b;
        return nullptr;
    }

    // The boss walks from `at` toward at + dir x 5000 at `speed` px/s (0: stands, facing dir).
    void place_boss(eng::Vector2 at, eng::Vector2 dir = {1, 0}, double speed = 0.0) {
        BossDorazuv* b = boss_.get();
        ASSERT_NE(b, nullptr);
        b->set_debug_path({at, at + dir.normalized() * 5000.0}, false);
        b->move_direction = dir.normalized();
        b->base_speed = speed;
    }

    // A mage of `id` placed through the controller on a free build cell, then moved to `at`.
    Tower* mage(const std::string& id, eng::Vector2 at, bool shoots = false) {
        // The freeze seal stands on path cells, every other mage on build cells.
        const auto& cells = id == "freeze" ? cm_->path_cell_centers : cm_->build_cell_centers;
        for (const auto& [cell, stand] : cells) {
            if (cm_->get_tower_at(cell)) continue;
            if (!cm_->place_tower(id, cell)) continue;
            auto* t = dynamic_cast<Tower*>(cm_->get_tower_at(cell));
            if (!t) return nullptr;
            t->set_global_position(at);
            if (!shoots) {
                t->fire_timer.stop();
                t->freeze_timer.stop();
            }
            return t;
        }
        ADD_FAILURE() << "no free build cell for " << id;
        return nullptr;
    }

    // Takes the boss to `ratio` of its hit points in one hit.
    void hit_to(double ratio) {
        BossDorazuv* b = boss_.get();
        ASSERT_NE(b, nullptr);
        b->take_damage(b->hp - ratio * b->max_hp);
    }

    void tick(int frames = 1) {
        step(frames);
        frame_ += frames;
    }
    void seconds(double s) { tick(int(std::lround(s / kFrame))); }
    double seconds_since_spawn() const { return (frame_ - spawned_at_frame_) * kFrame; }

    bool tap(eng::Vector2 at) {
        eng::InputEvent down;
        down.type = eng::InputType::MouseButton;
        down.button = eng::MouseButton::Left;
        down.pressed = true;
        down.position = at;
        const bool taken = eng::route_input(*tree_, down);
        eng::InputEvent up = down;
        up.pressed = false;
        eng::route_input(*tree_, up);
        return taken;
    }

    // Children called `name`, or `name` with a number (the tree numbers clashing names).
    static int children_named(const eng::Node* n, const std::string& name) {
        int k = 0;
        for (const auto& c : n->get_children()) {
            const std::string& got = c->get_name();
            if (c->is_queued_for_deletion() || got.rfind(name, 0) != 0) continue;
            const std::string rest = got.substr(name.size());
            k += rest.find_first_not_of("0123456789") == std::string::npos;
        }
        return k;
    }

    eng::NodeRef<BossDorazuv> boss_;
    BossLog log_boss_;
    game::CameraManager* camera_ = nullptr;
    long frame_ = 0, spawned_at_frame_ = 0;
};

}  // namespace boss_test
