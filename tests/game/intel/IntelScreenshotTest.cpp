// Headless pictures of the battle opening: the intel panel over battles 1 and 12, and the
// backdrop of both layouts with the build-cell markers. Saved under TEST_ARTIFACTS_DIR for a look;
// a few pixels are checked so a panel or backdrop that draws nothing fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "IntelFixture.hpp"

namespace intel_test {
namespace {

class IntelScreenshotTest : public IntelDrawFixture {
protected:
    eng::Image shoot(const std::string& name) {
        eng::Image img = draw();
        EXPECT_EQ(testfiles::save_png_artifact(img, name), eng::Error::OK);
        return img;
    }
};

TEST_F(IntelScreenshotTest, PanelOverBattlesOneAndTwelve) {
    for (int battle : {1, 12}) {
        generate("combat", battle, battle - 1);
        scene_->add_child(std::make_unique<game::GridDrawer>());
        game::EnemyIntelPanel* p = show_panel(cm_->rounds, eng::Dictionary{{"type", "combat"}});
        run_real(1.0);  // faded in
        eng::Image img = shoot("intel_panel_battle" + std::to_string(battle) + ".png");
        // The panel's gold border crosses the middle row somewhere left of the centre.
        const int mid_y = 512;
        bool border = false;
        for (int x = 0; x < 768 && !border; ++x) {
            eng::Color c = img.get_pixel(x, mid_y);
            border = c.r > 0.7 && c.g > 0.5 && c.b < 0.5;
        }
        EXPECT_TRUE(border) << "battle " << battle;
        EXPECT_FALSE(p->is_dismiss_started());
        run_real(3.0);
        for (const auto& child : scene_->get_children())
            if (child->get_name() == "Grid") child->queue_free();
        tree_->process_frame(FRAME);
    }
}

TEST_F(IntelScreenshotTest, BackdropsOfBothLayouts) {
    struct Case { int battle; const char* layout; const char* file; };
    for (const Case& c : std::vector<Case>{{1, game::CombatManager::LAYOUT_CLASSIC, "backdrop_classic.png"},
                                           {4, game::CombatManager::LAYOUT_DUAL_ROUTE, "backdrop_dual_route.png"}}) {
        generate("combat", c.battle, c.battle - 1);
        EXPECT_EQ(cm_->current_layout_id, c.layout);
        auto* grid = scene_->add_child(std::make_unique<game::GridDrawer>());
        grid->show_build_cells = true;
        run_real(2.0);
        eng::Image img = shoot(c.file);
        // Inside the battle rect the generated ground is earthy, not the flat #08120B.
        const eng::Rect2 R = cm_->get_battle_rect();
        const eng::Color mid = img.get_pixel(int(R.position.x + 10), int(R.position.y + R.size.y / 2));
        EXPECT_GT(mid.r + mid.g + mid.b, 0.12) << c.file;
        grid->queue_free();
        tree_->process_frame(FRAME);
    }
}

}  // namespace
}  // namespace intel_test
