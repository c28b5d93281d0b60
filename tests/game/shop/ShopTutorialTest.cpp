// The first-shop tutorial over the live shop: its three steps by the dark mage, the pause, the
// spotlight and the allowed region on the fire mage's first +, a purchase inside the tutorial,
// the settings file written at the end, and no tutorial when the fire mage is not offered.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Label.hpp"
#include "engine/ui/RichTextLabel.hpp"
#include "game/ui/TutorialPanel.hpp"
#include "ShopTestSupport.hpp"

namespace {

using game::ShopCard;
using game::ShopScreen;
using game::TutorialPanel;

class ShopTutorialTest : public shoptest::ShopRig {
protected:
    // Taps the panel's button until the step index moves on (typing first completes the line).
    void next_line(TutorialPanel* p) {
        tap(p->get_next_button());
        frames(2);
    }
    void finish_step(TutorialPanel* p) {
        const int step = p->get_step_index();
        for (int i = 0; i < 12 && p->get_step_index() == step && tree_->get_current_scene(); ++i) {
            next_line(p);
            seconds(0.1);
        }
    }
};

TEST_F(ShopTutorialTest, ThreeStepsByTheDarkMageThenTheFlagIsWritten) {
    make_tree({1536, 1024}, false);
    rs_->diamonds = 12;
    ShopScreen* shop = open_shop(3);
    frames(30);  // entrance
    TutorialPanel* p = shop->tutorial_panel();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(tree_->is_paused());
    EXPECT_TRUE(shop->back_button()->is_disabled());
    EXPECT_EQ(p->get_name_label()->get_text(), "Mago Oscuro");
    ASSERT_EQ(p->get_step_count(), 3);
    EXPECT_EQ(p->get_current_lines().front(),
              "Escucha bien: el Oro se gasta dentro de la batalla para invocar magos y reaccionar a la horda.");
    // The back button does nothing while it runs.
    shop->_on_back_pressed();
    EXPECT_FALSE(shop->is_leaving());

    finish_step(p);
    ASSERT_EQ(p->get_step_index(), 1);
    EXPECT_EQ(p->get_current_lines().front(), "Mira la mejora del Mago de Fuego.");
    ShopCard* fire = shop->find_card("flamethrower");
    const eng::Rect2 plus = fire->get_upgrade_button_global_rect();
    ASSERT_TRUE(plus.has_area());
    EXPECT_EQ(plus, row(fire, "damage").plus->get_screen_rect());
    EXPECT_TRUE(p->is_spotlight_visible());
    seconds(0.5);
    EXPECT_NEAR(p->get_spotlight_center().x, plus.center().x, 1.0);
    EXPECT_NEAR(p->get_spotlight_center().y, plus.center().y, 1.0);
    EXPECT_NEAR(p->get_spotlight_radius(), std::max(plus.size.x, plus.size.y) * 0.72, 0.5);
    ASSERT_EQ(p->get_allowed_input_regions().size(), 1u);
    EXPECT_EQ(p->get_allowed_input_regions()[0], plus.grow(14));

    // A press elsewhere is swallowed; the + inside the region buys, and the region becomes the card.
    tap(row(shop->find_card("cannon"), "damage").plus);
    EXPECT_EQ(rs_->diamonds, 12);
    tap(plus.center());
    frames(1);
    EXPECT_EQ(rs_->get_tower_upgrade_level("flamethrower:damage"), 1);
    EXPECT_EQ(rs_->diamonds, 8);
    ASSERT_EQ(p->get_allowed_input_regions().size(), 1u);
    EXPECT_EQ(p->get_allowed_input_regions()[0], fire->get_screen_rect().grow(10));

    finish_step(p);
    ASSERT_EQ(p->get_step_index(), 2);
    EXPECT_EQ(p->get_current_lines().front(), "Excelente eleccion. Siento como el mana se estabiliza. Ahora, volvamos al "
                                              "mapa y acabemos con esos invasores.");
    EXPECT_FALSE(p->is_spotlight_visible());
    finish_step(p);
    seconds(0.5);
    EXPECT_EQ(shop->tutorial_panel(), nullptr);
    EXPECT_FALSE(tree_->is_paused());
    EXPECT_FALSE(shop->back_button()->is_disabled());
    EXPECT_FALSE(rs_->is_first_shop);
    const std::string settings = testfiles::read_text(user_dir_ + "/settings/tutorial.cfg");
    EXPECT_NE(settings.find("shop_tutorial_completed = true"), std::string::npos) << settings;

    // The next visit runs no tutorial.
    ShopScreen* again = open_shop(30);
    EXPECT_EQ(again->tutorial_panel(), nullptr);
}

TEST_F(ShopTutorialTest, WithoutTheFireMageNoTutorialRunsAndTheFlagStays) {
    // The fire mage's shop entry marked inactive in the data folder's table.
    const std::string path = data_dir_ + "/constants/GameData.consts";
    std::string text = testfiles::read_text(path);
    const size_t fire = text.find("\"mago_fuego\"");
    ASSERT_NE(fire, std::string::npos);
    const size_t active = text.find("\"active\": true", fire);
    ASSERT_NE(active, std::string::npos);
    text.replace(active, 14, "\"active\": false");
    testfiles::write_text(path, text);
    clear_caches();
    make_tree({1536, 1024}, false);
    ShopScreen* shop = open_shop(30);
    EXPECT_EQ(shop->cards().size(), 5u);
    EXPECT_EQ(shop->find_card("flamethrower"), nullptr);
    EXPECT_EQ(shop->tutorial_panel(), nullptr);
    EXPECT_FALSE(tree_->is_paused());
    EXPECT_TRUE(rs_->is_first_shop);
}

}  // namespace
