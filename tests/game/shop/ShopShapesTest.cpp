// The upgrade shop on every landscape shape from 4:3 to 20:9, as a desktop window and as a phone:
// everything placed stays on the screen and clear of the rest, the cards stand over most of the
// screen's height, and the stat rows read at least as large against the screen's height as on the
// 1536x1024 design window.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "engine/ui/TextureRect.hpp"
#include "ShopTestSupport.hpp"

namespace {

using eng::Rect2;
using eng::Vector2;
using game::ShopCard;
using game::ShopScreen;

class ShopShapesTest : public shoptest::ShopRig {
protected:
    ShopScreen* open_at(Vector2 v, bool mobile) {
        make_tree(v, true, mobile ? std::vector<std::string>{"--mobile"} : std::vector<std::string>{});
        return open_shop(6);  // a phone builds its cards over three frames
    }
};

bool inside(const Rect2& outer, const Rect2& r, double slack = 0.5) {
    return r.position.x >= outer.position.x - slack && r.position.y >= outer.position.y - slack &&
           r.right() <= outer.right() + slack && r.bottom() <= outer.bottom() + slack;
}

// Rectangles that share more than a hairline.
bool overlap(const Rect2& a, const Rect2& b) {
    const Rect2 i = a.intersection(b);
    return i.size.x > 0.5 && i.size.y > 0.5;
}

int font_px(const eng::Label* l) { return l->get_theme_font_size("font_size", 0); }

// Font sizes of every row's texts, by card, row and text.
std::map<std::string, int> row_fonts(ShopScreen* shop) {
    std::map<std::string, int> out;
    for (ShopCard* c : shop->cards())
        for (const auto& r : c->rows()) {
            const std::string key = c->tower_id + ":" + r->kind + ":";
            out[key + "name"] = font_px(r->name);
            out[key + "value"] = font_px(r->value);
            out[key + "level"] = font_px(r->level);
            out[key + "price"] = font_px(r->price);
        }
    return out;
}

TEST_F(ShopShapesTest, EveryLandscapeShapeKeepsThePartsApartAndTheRowsReadable) {
    const std::map<std::string, int> design = row_fonts(open_at({1536, 1024}, false));
    ASSERT_EQ(design.size(), 6u * 4u * 4u);
    EXPECT_EQ(design.at("flamethrower:damage:value"), 22);

    const Vector2 shapes[] = {{1024, 768}, {1440, 1080}, {1536, 1024}, {1620, 1080}, {1920, 1080},
                              {2160, 1080}, {2340, 1080}, {2400, 1080}, {1280, 720}, {2560, 1440}};
    for (const Vector2& v : shapes)
        for (bool mobile : {false, true}) {
            SCOPED_TRACE(testing::Message() << v.x << "x" << v.y << (mobile ? " phone" : " desktop"));
            ShopScreen* shop = open_at(v, mobile);
            ASSERT_EQ(shop->cards().size(), 6u);
            const Rect2 screen(Vector2(), v);
            const Rect2 list = shop->scroll()->get_screen_rect();
            const Rect2 back = shop->back_button()->get_screen_rect();
            ASSERT_TRUE(shop->store_button()->is_visible());
            const Rect2 store = shop->store_button()->get_screen_rect();
            const Rect2 counter = shop->diamonds_panel()->get_screen_rect();
            const Rect2 title = shop->title()->get_screen_rect();
            const Rect2 plate = shop->top_bar_frame()->get_screen_rect();

            // The fixed parts: on the screen, and no two of them on each other.
            const std::pair<const char*, Rect2> parts[] = {
                {"list", list}, {"back", back}, {"store", store}, {"counter", counter}, {"title", title}};
            for (const auto& [name, r] : parts) EXPECT_TRUE(inside(screen, r)) << name;
            for (size_t i = 0; i < std::size(parts); ++i)
                for (size_t j = i + 1; j < std::size(parts); ++j)
                    EXPECT_FALSE(overlap(parts[i].second, parts[j].second)) << parts[i].first << " on " << parts[j].first;
            EXPECT_LE(plate.bottom(), list.top() + 0.5) << "the bar's plate over the list";
            // The back button's caption fits the button's place (a wider caption widens it to one
            // side, off its place and towards the premium button).
            EXPECT_EQ(back.size, shop->last_layout().back_button.size);

            // The cards: inside the list across, apart from each other, the first row whole at the
            // top of the list, and each card over most of the screen's height.
            const std::vector<ShopCard*> cards = shop->cards();
            for (size_t i = 0; i < cards.size(); ++i) {
                const Rect2 c = cards[i]->get_screen_rect();
                EXPECT_GE(c.left(), list.left() - 0.5) << cards[i]->tower_id;
                EXPECT_LE(c.right(), list.right() + 0.5) << cards[i]->tower_id;
                EXPECT_GE(c.size.y, 0.55 * v.y) << cards[i]->tower_id;
                for (size_t j = i + 1; j < cards.size(); ++j)
                    EXPECT_FALSE(overlap(c, cards[j]->get_screen_rect())) << cards[i]->tower_id << " on "
                                                                          << cards[j]->tower_id;
                if (i < size_t(shop->resolved_grid_columns()))
                    EXPECT_TRUE(inside(list, c)) << cards[i]->tower_id << " cut off in the first row";

                // Its rows and their + buttons: inside the card, apart from each other.
                const auto& rows = cards[i]->rows();
                for (size_t a = 0; a < rows.size(); ++a) {
                    const Rect2 ra = rows[a]->root->get_screen_rect();
                    EXPECT_TRUE(inside(c, ra)) << cards[i]->tower_id << " " << rows[a]->kind;
                    EXPECT_TRUE(inside(c, rows[a]->plus->get_screen_rect())) << cards[i]->tower_id << " + "
                                                                             << rows[a]->kind;
                    for (size_t b = a + 1; b < rows.size(); ++b) {
                        EXPECT_FALSE(overlap(ra, rows[b]->root->get_screen_rect()))
                            << cards[i]->tower_id << " " << rows[a]->kind << " on " << rows[b]->kind;
                        EXPECT_FALSE(overlap(rows[a]->plus->get_screen_rect(), rows[b]->plus->get_screen_rect()));
                    }
                }
            }
            // The first-shop tutorial points at the fire mage's first +: shown without scrolling.
            ShopCard* fire = shop->find_card("flamethrower");
            ASSERT_NE(fire, nullptr);
            EXPECT_TRUE(inside(list, fire->get_upgrade_button_global_rect()));

            // Every row's texts at least as large against the screen's height as on the design
            // window (font sizes are whole pixels: not a whole pixel less).
            const double k = v.y / 1024.0;
            std::string small;
            for (const auto& [key, px] : row_fonts(shop))
                if (px < std::floor(design.at(key) * k) || (v.y >= 1024 && px < design.at(key)))
                    small += " " + key + "=" + std::to_string(px) + "/" + std::to_string(design.at(key));
            EXPECT_EQ(small, "") << "texts smaller than on the design window";
        }
}

// The premium popup's button and the back button stay clear of every card however far the list
// scrolls, on the shapes where the list closes in on a narrower grid.
TEST_F(ShopShapesTest, AListThatClosesInOnItsCardsKeepsTheButtonsBesideIt) {
    for (const auto& [v, mobile] : {std::pair{Vector2(2340, 1080), true}, std::pair{Vector2(1024, 768), false}}) {
        SCOPED_TRACE(testing::Message() << v.x << "x" << v.y);
        ShopScreen* shop = open_at(v, mobile);
        const Rect2 list = shop->scroll()->get_screen_rect();
        ASSERT_LT(list.size.x, v.x * 0.75);  // it did close in
        // Centred on the screen, the premium button flush with its right edge on the back row.
        const Rect2 area = shop->cards_area()->get_screen_rect();
        EXPECT_NEAR(area.center().x, v.x / 2, 1.0);
        const Rect2 store = shop->store_button()->get_screen_rect();
        EXPECT_NEAR(store.right(), area.right(), 0.5);
        EXPECT_NEAR(store.center().y, shop->back_button()->get_screen_rect().center().y, 1.0);
        // The grid scrolls its last row fully into view.
        shop->scroll()->set_v_scroll(1e9);
        frames(1);
        for (ShopCard* c : shop->cards()) {
            const Rect2 drawn = c->get_screen_rect().intersection(list);
            EXPECT_FALSE(overlap(drawn, store)) << c->tower_id;
            EXPECT_FALSE(overlap(drawn, shop->back_button()->get_screen_rect())) << c->tower_id;
        }
        // (The grid puts its rows on whole pixels: up to one pixel of the card's edge may pass.)
        EXPECT_TRUE(inside(list, shop->cards().back()->get_screen_rect(), 1.0));
    }
}

}  // namespace
