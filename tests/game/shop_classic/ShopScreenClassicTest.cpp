// The older shop screen on its own scene file, headless: the layout pass against worked figures on
// a desktop, a wide desktop and a phone, the grid's columns for fewer mages, rectangles a scene
// gives, resizes, a purchase with its effect, save and counter, a missing card scene, leaving and
// the ambient effect's figures.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "game/shop/ShopScreenClassic.hpp"
#include "game/shop/ShopTestSupport.hpp"
#include "support/OffscreenView.hpp"

namespace {

using eng::Rect2;
using eng::Side;
using eng::Vector2;
using game::ShopCard;
using game::ShopScreenClassic;

class ShopScreenClassicTest : public shoptest::ShopRig {
protected:
    ShopScreenClassicTest() { data_files_.push_back("scenes/ShopScreenClassic.scene"); }

    ShopScreenClassic* open_classic(int frames_after = 2) {
        std::unique_ptr<eng::Node> n = tree_->scenes().instantiate(ShopScreenClassic::SCENE_PATH);
        auto* shop = dynamic_cast<ShopScreenClassic*>(n.get());
        EXPECT_NE(shop, nullptr);
        tree_->set_current_scene_now(std::move(n), ShopScreenClassic::SCENE_PATH);
        frames(frames_after);
        return shop;
    }
    // Marks the first `count` shop mages of the table inactive.
    void deactivate_mages(int count) {
        std::string text = testfiles::read_text(constants_path());
        size_t at = 0;
        for (int i = 0; i < count; ++i) {
            at = text.find("\"active\": true", at);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, 14, "\"active\": false");
        }
        testfiles::write_text(constants_path(), text);
        clear_caches();
    }
    static Rect2 offsets(const eng::Control* c) {
        const double l = c->get_offset(Side::Left), t = c->get_offset(Side::Top);
        return Rect2(l, t, c->get_offset(Side::Right) - l, c->get_offset(Side::Bottom) - t);
    }
};

TEST_F(ShopScreenClassicTest, LayoutPassGivesTheWorkedFigures) {
    struct Case {
        Vector2 viewport;
        Rect2 top_bar, counter, cards, back;  // offsets as placed (the counter relative to the bar)
        Vector2 back_pivot;                    // the centre of the back button's size (at least its rounded minimum)
        int back_font, label_font, outline, separation, columns;
        double grid_scale;
        Vector2 grid_min, grid_pos;
    };
    const Case cases[] = {
        // The design window: the block moves down by 7 px.
        {{1536, 1024}, {40, 27, 1456, 120}, {1200, 20, 180, 60}, {40, 157, 1456, 700}, {643, 933, 250, 64}, {125, 32},
         28, 24, 4, 10, 3, 0.875, {779, 700}, {339, 0}},
        // A wide desktop: frame (360, 0, 1620, 1080), u = 1.0547; the counter keeps the frame's
        // offset inside the bar, as the older screen placed it.
        {{2340, 1080}, {402, 29, 1536, 127}, {1626, 21, 189, 63}, {402, 166, 1536, 738}, {1038, 985, 264, 67}, {132, 34},
         30, 25, 4, 11, 3, 738.0 / 801.0, {822, 738}, {357, 0}},
        // A phone held upright: the compact rectangles, the block 263 px lower, the grid boosted
        // to its cap.
        {{1080, 1920}, {32, 295, 1016, 136}, {760, 31, 256, 74}, {24, 471, 1032, 980}, {330, 1513, 420, 112}, {210, 56},
         34, 28, 4, 14, 3, 2.2, {1976, 1769}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewport.x << "x" << c.viewport.y);
        make_tree(c.viewport);
        ShopScreenClassic* shop = open_classic();
        ASSERT_NE(shop, nullptr);
        ASSERT_EQ(shop->cards().size(), 6u);
        EXPECT_EQ(offsets(shop->top_bar()), c.top_bar);
        EXPECT_EQ(offsets(shop->diamonds_panel()), c.counter);
        EXPECT_EQ(offsets(shop->cards_area()), c.cards);
        EXPECT_EQ(offsets(shop->back_button()), c.back);
        EXPECT_EQ(shop->back_button()->get_pivot_offset(), c.back_pivot);
        EXPECT_EQ(shop->back_button()->get_theme_font_size("font_size", 0), c.back_font);
        EXPECT_EQ(shop->diamonds_label()->get_theme_font_size("font_size", 0), c.label_font);
        EXPECT_EQ(shop->diamonds_label()->get_theme_constant("outline_size", 0), c.outline);
        EXPECT_EQ(shop->cards_grid()->get_theme_constant("h_separation", 0), c.separation);
        EXPECT_EQ(shop->cards_grid()->get_theme_constant("v_separation", 0), c.separation);
        EXPECT_EQ(shop->cards_grid()->get_columns(), c.columns);
        EXPECT_NEAR(shop->grid_scale(), c.grid_scale, 1e-9);
        EXPECT_EQ(shop->cards_grid()->get_scale(), Vector2(c.grid_scale, c.grid_scale));
        EXPECT_EQ(shop->cards_grid()->get_custom_minimum_size(), c.grid_min);
        // The scroll area puts its child at its origin; the screen's place holds after its sorts.
        EXPECT_EQ(shop->cards_grid()->get_position(), c.grid_pos);
        EXPECT_FALSE(shop->title()->is_visible());
        EXPECT_EQ(shop->back_button()->get_z_index(), 20);
        // Every card keeps its own size.
        for (ShopCard* card : shop->cards()) EXPECT_DOUBLE_EQ(card->visual_scale, 1.0) << card->tower_id;
    }
}

TEST_F(ShopScreenClassicTest, FewerMagesGiveFewerColumns) {
    struct Case {
        int inactive;
        size_t cards;
        int columns;
    };
    const std::string table = testfiles::read_text(constants_path());
    for (const Case& c : {Case{1, 5, 3}, Case{5, 1, 1}}) {
        SCOPED_TRACE(c.inactive);
        testfiles::write_text(constants_path(), table);
        deactivate_mages(c.inactive);
        make_tree({1536, 1024});
        ShopScreenClassic* shop = open_classic();
        EXPECT_EQ(shop->cards().size(), c.cards);
        EXPECT_EQ(shop->cards_grid()->get_columns(), c.columns);
        EXPECT_EQ(shop->find_card("cannon"), nullptr);
    }
}

TEST_F(ShopScreenClassicTest, RectanglesTheSceneGivesReplaceTheConstantsAndResizesRelayout) {
    // The scene's cards area placed at (100, 200, 1336, 600); the others left to the constants.
    const std::string scene = data_dir_ + "/scenes/ShopScreenClassic.scene";
    std::string text = testfiles::read_text(scene);
    const std::string node = "[node name=\"CardsArea\" type=\"MarginContainer\" parent=\".\"]\n";
    const size_t at = text.find(node);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + node.size(), "offset_left = 100.0\noffset_top = 200.0\noffset_right = 1436.0\noffset_bottom = 800.0\n");
    testfiles::write_text(scene, text);
    clear_caches();
    make_tree({1536, 1024});
    ShopScreenClassic* shop = open_classic();
    EXPECT_EQ(shop->desktop_cards_rect(), Rect2(100, 200, 1336, 600));
    EXPECT_EQ(shop->desktop_top_bar_rect(), ShopScreenClassic::SHOP_TOP_BAR_RECT);
    // The block spans 20 .. 990 again: 7 px down.
    EXPECT_EQ(offsets(shop->cards_area()), Rect2(100, 207, 1336, 600));

    // A smaller window lays everything out again from the same rectangles.
    tree_->set_viewport_size({1024, 768});
    frames(1);
    EXPECT_NEAR(shop->ui_scale(), 1024.0 / 1536.0, 1e-9);
    EXPECT_EQ(shop->frame(), Rect2(0, 43, 1024, 683));
    EXPECT_EQ(shop->diamonds_label()->get_theme_font_size("font_size", 0), 16);
    EXPECT_EQ(shop->cards_area()->get_offset(Side::Left), 67);
    // And back: the first figures return, nothing remembered from before.
    tree_->set_viewport_size({1536, 1024});
    frames(1);
    EXPECT_EQ(offsets(shop->cards_area()), Rect2(100, 207, 1336, 600));
    EXPECT_NEAR(shop->grid_scale(), 600.0 / 800.0, 1e-9);
}

TEST_F(ShopScreenClassicTest, PurchasePlaysTheRowEffectSavesAndRefreshesEveryCard) {
    make_tree({1536, 1024});
    rs_->diamonds = 10;
    ShopScreenClassic* shop = open_classic();
    ShopCard* fire = shop->find_card("flamethrower");
    ASSERT_NE(fire, nullptr);
    std::vector<std::string> effects;
    fire->upgrade_confirmed.connect(shop, [&](ShopCard*, const std::string& k) { effects.push_back(k); });
    const size_t saves_before = save_log().size();
    tap(row(fire, "damage").plus);
    frames(2);
    EXPECT_EQ(rs_->diamonds, 6);
    EXPECT_EQ(rs_->get_tower_upgrade_level("flamethrower:damage"), 1);
    EXPECT_EQ(effects, std::vector<std::string>{"damage"});
    EXPECT_EQ(shop->diamonds_label()->get_text(), "6");
    EXPECT_EQ(row(fire, "damage").level->get_text(), "L1");
    ASSERT_EQ(save_log().size(), saves_before + 1);
    EXPECT_NE(save_log().back().find("shop_upgrade_purchase"), std::string::npos);
    // The other cards were refreshed with the reduced total: 7 costs more than 6.
    EXPECT_TRUE(row(shop->find_card("cannon"), "rate").plus->is_disabled());
    EXPECT_FALSE(row(shop->find_card("cannon"), "damage").plus->is_disabled());
    // A picture of the screen just after the purchase, for a look.
    testfiles::OffscreenView view;
    if (view.open(1536, 1024)) testfiles::save_png_artifact(view.draw(*tree_), "shop_classic_purchase.png");

    // A refused purchase changes nothing and saves nothing.
    rs_->diamonds = 0;
    rs_->diamonds_changed.emit(0);
    tap(row(fire, "speed").plus);
    frames(2);
    EXPECT_EQ(rs_->get_tower_upgrade_level("flamethrower:speed"), 0);
    EXPECT_EQ(save_log().size(), saves_before + 1);
    EXPECT_EQ(shop->diamonds_label()->get_text(), "0");
}

TEST_F(ShopScreenClassicTest, MissingCardSceneWarnsAndTheScreenStillWorks) {
    make_tree({1536, 1024});
    rs_->diamonds = 3;
    rs_->current_node_id = 2;
    eng::LogCapture log;
    std::unique_ptr<eng::Node> n = tree_->scenes().instantiate(ShopScreenClassic::SCENE_PATH);
    auto* shop = dynamic_cast<ShopScreenClassic*>(n.get());
    ASSERT_NE(shop, nullptr);
    shop->card_scene_path = "scenes/NoSuchCard";
    tree_->set_current_scene_now(std::move(n), ShopScreenClassic::SCENE_PATH);
    frames(2);
    EXPECT_TRUE(log.contains("No pude cargar ShopCard para la tienda."));
    EXPECT_TRUE(shop->cards().empty());
    EXPECT_EQ(shop->diamonds_label()->get_text(), "3");
    EXPECT_EQ(offsets(shop->top_bar()), Rect2(40, 27, 1456, 120));

    // Leaving: once, after the short wait, completing the current node.
    tap(shop->back_button());
    tap(shop->back_button());
    EXPECT_TRUE(shop->is_leaving());
    EXPECT_TRUE(shop->back_button()->is_disabled());
    seconds(0.3);
    ASSERT_NE(tree_->get_current_scene(), nullptr);
    EXPECT_EQ(tree_->get_current_scene()->get_name(), "Map");
}

TEST_F(ShopScreenClassicTest, AmbientEffectFigures) {
    make_tree({1536, 1024});
    ShopScreenClassic* shop = open_classic();
    ASSERT_EQ(shop->sparks().size(), size_t(ShopScreenClassic::SHOP_AMBIENT_SPARK_COUNT));
    const std::vector<eng::Color> palette = {eng::Color::from_hex("B78CFF"), eng::Color::from_hex("6EE8FF"),
                                             eng::Color::from_hex("FFE08A"), eng::Color::from_hex("FFB46B")};
    for (const auto& s : shop->sparks()) {
        EXPECT_TRUE(s.base.x >= 70 && s.base.x <= 1460 && s.base.y >= 120 && s.base.y <= 860);
        EXPECT_TRUE(s.radius >= 1.4 && s.radius <= 3.4);
        EXPECT_TRUE(s.alpha >= 0.05 && s.alpha <= 0.18);
        EXPECT_TRUE(s.speed >= 0.35 && s.speed <= 1.1);
        EXPECT_TRUE(s.drift >= 7 && s.drift <= 22);
        EXPECT_TRUE(std::find(palette.begin(), palette.end(), s.color) != palette.end());
    }
    // The time runs with the frames.
    const double t0 = shop->ambient_time();
    frames(30);
    EXPECT_NEAR(shop->ambient_time() - t0, 0.5, 1e-9);

    ShopScreenClassic::Spark s;
    s.base = {100, 200};
    s.alpha = 0.1;
    s.speed = 1.0;
    s.drift = 10;
    s.phase = 0;
    EXPECT_EQ(ShopScreenClassic::spark_position(s, 0), Vector2(100, 204.5));
    EXPECT_NEAR(ShopScreenClassic::spark_alpha(s, 0), 0.065, 1e-12);
    const double t = M_PI / 2;  // sin(t) = 1
    EXPECT_NEAR(ShopScreenClassic::spark_position(s, t).x, 110, 1e-9);

    // Glows: none for an empty area; at t = 0, a = 0.5 and b = 0.5 + 0.5 sin(1.3).
    EXPECT_TRUE(ShopScreenClassic::glows({0, 0}, {0, 700}, 0).empty());
    const auto g = ShopScreenClassic::glows({40, 157}, {1000, 500}, 0);
    ASSERT_EQ(g.size(), 3u);
    const double b = 0.5 + 0.5 * std::sin(1.3);
    EXPECT_EQ(g[0].centre, Vector2(320, 307));
    EXPECT_DOUBLE_EQ(g[0].radius, 159);
    EXPECT_DOUBLE_EQ(g[0].color.a, 0.0925);
    EXPECT_EQ(g[1].centre, Vector2(680, 267));
    EXPECT_DOUBLE_EQ(g[1].radius, 135 + 16 * b);
    EXPECT_EQ(g[2].centre, Vector2(880, 397));
    EXPECT_DOUBLE_EQ(g[2].color.a, 0.05 + 0.018 * 0.5);
}

}  // namespace
