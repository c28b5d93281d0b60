// Battle-flow fixture: the combat tree with scene factories for test actors, frame stepping and
// signal recorders. StillEnemy stands where it spawned until a test kills it, leaks it or moves
// it; TestMage is the smallest placeable mage.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CombatTestFixture.hpp"
#include "engine/core/Log.hpp"
#include "game/entities/DiamondDrop.hpp"
#include "game/entities/Enemy.hpp"

namespace combat_test {

class StillEnemy : public game::Enemy {
public:
    StillEnemy() : game::Enemy("Enemy") {}
    double setup_hp = -1, setup_speed = -1;
    int setup_route = -1;
    game::WorldRoute setup_points;
    void setup(const std::string& type, double hp_value, double speed, const std::vector<eng::Vector2>& points,
               int new_route_index) override {
        game::Enemy::setup(type, hp_value, speed, points, new_route_index);
        setup_hp = hp_value;
        setup_speed = speed;
        setup_points = points;
        setup_route = new_route_index;
    }
    void _process(double) override {}
    void kill() {
        died.emit(this);
        queue_free();
    }
    void leak() {
        reached_end.emit(this);
        queue_free();
    }
};

class StillBoss : public StillEnemy, public game::BossSignalSource {};

class TestMage : public eng::Node2D, public game::PlaceableTower, public game::DepthSortable {
public:
    TestMage() : eng::Node2D("Tower") {}
    std::string tower_id;
    game::CellId cell = game::INVALID_CELL;
    int depth_sorts = 0;
    void setup(const std::string& id, const game::CellId& c) override {
        tower_id = id;
        cell = c;
    }
    std::string get_tower_id() const override { return tower_id; }
    void sync_depth_sort() override { ++depth_sorts; }
};

// Records the controller's five signals.
struct FlowLog {
    std::vector<std::pair<int, int>> started;
    std::vector<int> cleared;
    std::vector<int> leaked;
    int won = 0, lost = 0;
    void attach(game::CombatManager* cm) {
        cm->wave_started.connect([this](int i, int n) { started.emplace_back(i, n); });
        cm->wave_cleared.connect([this](int i) { cleared.push_back(i); });
        cm->life_leaked.connect([this](int d) { leaked.push_back(d); });
        cm->combat_won.connect([this] { ++won; });
        cm->combat_lost.connect([this] { ++lost; });
    }
};

class FlowFixture : public CombatFixture {
protected:
    // A frame of 1/64 s keeps sums of frame times exact, so timer limits fall on known frames.
    static constexpr double kFrame = 1.0 / 64.0;

    void SetUp() override {
        CombatFixture::SetUp();
        use_still_enemies();
        cm_->tower_scene = [] { return std::make_unique<TestMage>(); };
        log_.attach(cm_);
    }

    void TearDown() override {
        CombatFixture::TearDown();
    }

    void use_still_enemies() {
        cm_->enemy_scene = [] { return std::make_unique<StillEnemy>(); };
    }

    // A battle of `type` set up the way the battle scene does it.
    void setup_battle(const std::string& type, int battle, int depth) {
        set_battle(battle, depth);
        cm_->setup_combat(eng::Dictionary{{"type", type}});
        tree_->flush();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) tree_->process_frame(kFrame);
    }
    // Steps until the predicate holds; false after `max_frames`.
    template <class Pred>
    bool step_until(Pred pred, int max_frames = 20000) {
        for (int i = 0; i < max_frames; ++i) {
            if (pred()) return true;
            step();
        }
        return pred();
    }

    std::vector<StillEnemy*> enemies() const {
        std::vector<StillEnemy*> out;
        for (const auto& c : cm_->enemy_container->get_children())
            if (auto* e = dynamic_cast<StillEnemy*>(c.get()); e && !e->is_queued_for_deletion()) out.push_back(e);
        return out;
    }

    // Replaces the waves with small hand-made ones: {count, enemy type, leak damage}.
    struct TinyWave {
        int count;
        std::string type;
        int leak = 1;
    };
    void set_waves(const std::vector<TinyWave>& waves) {
        cm_->rounds.clear();
        for (const TinyWave& w : waves)
            cm_->rounds.emplace_back(eng::Dictionary{{"enemy_types", eng::varr(w.type)},
                                                     {"elements", eng::varr(w.type)},
                                                     {"hp", 10.0},
                                                     {"count", w.count},
                                                     {"speed", 50.0},
                                                     {"spawn_interval", 1.22},
                                                     {"leak_damage", w.leak},
                                                     {"hint", ""}});
    }

    // Kills every standing enemy and lets the frame free them.
    void kill_all() {
        for (StillEnemy* e : enemies()) e->kill();
        step();
    }

    FlowLog log_;
};

}  // namespace combat_test
