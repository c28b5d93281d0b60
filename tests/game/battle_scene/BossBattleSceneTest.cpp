// The boss in the real battle scene, with its HUD and input routing: a tap that breaks a stone
// prison stays with the mage, the alerts reach the HUD's message line, and a drawn frame of the
// fight (prison, ash, overload) is saved for a look.
#include <gtest/gtest.h>

#include "BattleSceneFixture.hpp"
#include "engine/ui/GuiState.hpp"
#include "game/entities/BossDorazuv.hpp"
#include "game/entities/Tower.hpp"
#include "support/OffscreenView.hpp"

namespace battle_test {
namespace {

using eng::Vector2;
using game::BossDorazuv;
using game::Tower;

class BossBattleScene : public BattleSceneFixture {
protected:
    // The battle scene of the boss node with the boss wave alone, run until the boss walks.
    BossDorazuv* start_boss_battle(Vector2 viewport = {1536, 1024}) {
        start({"--battle-test=12"}, viewport);
        combat_->tower_scene = [] { return std::unique_ptr<eng::Node>(std::make_unique<Tower>()); };
        combat_->rounds = {eng::Variant(eng::Dictionary{{"enemy_types", eng::varr("dorazuv")},
                                                        {"elements", eng::varr("fire")},
                                                        {"hp", 1000.0},
                                                        {"count", 1},
                                                        {"speed", 40.0},
                                                        {"spawn_interval", 1.22},
                                                        {"leak_damage", 4},
                                                        {"hint", ""}})};
        run_state_->gold = 9999;
        combat_->start_combat();
        for (int i = 0; i < 600; ++i) {
            frames(1);
            for (const auto& c : combat_->enemy_container->get_children())
                if (auto* b = dynamic_cast<BossDorazuv*>(c.get())) return b;
        }
        ADD_FAILURE() << "no boss";
        return nullptr;
    }

    // A mage on the build cell nearest to `near` (battlefield pixels).
    Tower* mage_near(const std::string& id, Vector2 near) {
        game::CellId best = game::INVALID_CELL;
        double best_d = 1e18;
        for (const auto& [cell, stand] : combat_->build_cell_centers)
            if (!combat_->get_tower_at(cell) && stand.distance_to(near) < best_d) {
                best_d = stand.distance_to(near);
                best = cell;
            }
        if (!combat_->place_tower(id, best)) return nullptr;
        auto* t = dynamic_cast<Tower*>(combat_->get_tower_at(best));
        if (t) t->fire_timer.stop();
        return t;
    }

    static Vector2 on_screen(const eng::Node2D* n) {
        return (eng::canvas_to_screen(n) * n->get_global_transform()).xform(Vector2(0, 0));
    }
};

TEST_F(BossBattleScene, TapsOnAnImprisonedMageBreakTheStoneAndNothingElse) {
    BossDorazuv* boss = start_boss_battle();
    ASSERT_NE(boss, nullptr);
    boss->base_speed = 0.0;
    Tower* t = mage_near("cannon", boss->get_global_position() + Vector2(0, 120));
    ASSERT_NE(t, nullptr);
    t->set_global_position(boss->get_global_position() + Vector2(0, 150));
    ASSERT_EQ(boss->stone_prison(), t);
    EXPECT_EQ(message(), "Dorazuv usa Prision de Piedra.");
    hud_->set_message("");
    const int gold = run_state_->gold;
    const size_t mages = combat_->tower_container->get_child_count();

    for (int i = 0; i < 5; ++i) {
        press(on_screen(t));
        frames(1);
    }
    EXPECT_FALSE(t->has_stone_prison());
    EXPECT_FALSE(t->is_disabled());
    // The battlefield never saw the taps: no message, no mage placed or removed, no gold spent.
    EXPECT_EQ(message(), "");
    EXPECT_EQ(run_state_->gold, gold);
    EXPECT_EQ(combat_->tower_container->get_child_count(), mages);
}

TEST_F(BossBattleScene, DrawsTheGiantWithAPrisonAshAndTheOverload) {
    for (const Vector2 size : {Vector2(1536, 1024), Vector2(2340, 1080), Vector2(1024, 768)}) {
        BossDorazuv* boss = start_boss_battle(size);
        ASSERT_NE(boss, nullptr);
        boss->base_speed = 300.0;  // well onto the field, off the top bar
        frames(150);
        boss->base_speed = 20.0;
        const Vector2 at = boss->get_global_position();
        Tower* jailed = mage_near("cannon", at + Vector2(120, 60));
        Tower* ashen = mage_near("archer", at + boss->ash_breath_facing() * 160.0);
        Tower* ice = mage_near("glacier", at + Vector2(-120, 80));
        ASSERT_TRUE(jailed && ashen && ice);
        jailed->total_damage_dealt = 900;
        ASSERT_EQ(boss->stone_prison(), jailed);
        ashen->apply_ash_debuff(6.0);
        boss->heat_pulse();
        frames(20);
        testfiles::OffscreenView view;
        ASSERT_TRUE(view.open(int(size.x), int(size.y)));
        const std::string tag = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
        eng::Image img = view.draw(*tree_);
        EXPECT_EQ(testfiles::save_png_artifact(img, "boss_prison_" + tag + ".png"), eng::Error::OK);
        // The stone's counter stands over the jailed mage: light text pixels there.
        const Vector2 label = on_screen(jailed) + Vector2(0, -70) * (size.y / 1024.0);
        int light = 0;
        for (int dy = -14; dy <= 14; ++dy)
            for (int dx = -60; dx <= 60; ++dx) {
                const eng::Color c = img.get_pixel(int(label.x) + dx, int(label.y) + dy);
                light += c.r > 0.85 && c.g > 0.8 && c.b > 0.65;
            }
        EXPECT_GT(light, 20) << tag;

        boss->force_phase_two_debug();
        frames(20);
        img = view.draw(*tree_);
        EXPECT_EQ(testfiles::save_png_artifact(img, "boss_overload_" + tag + ".png"), eng::Error::OK);
        tree_.reset();
    }
}

}  // namespace
}  // namespace battle_test
