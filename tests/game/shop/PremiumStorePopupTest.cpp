// The premium diamond popup in the upgrade shop, on the game's own services as the desktop and
// the editor run have them: its rows and status line, opening and closing, placement at the
// design size and on a small phone, the editor's free video, and its own scene.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "game/shop/PremiumStorePopup.hpp"
#include "game/shop/PremiumStorePopupHost.hpp"
#include "ShopTestSupport.hpp"

namespace {

using eng::Rect2;
using eng::Vector2;
using game::PremiumStorePopup;
using game::PremiumStorePopupHost;
using game::ShopScreen;

const char* const DESKTOP_STATUS =
    "Compras: Compras reales disponibles solo en Android con Google Play.\n"
    "Videos: Videos recompensados disponibles solo en Android.";

class PremiumStorePopupTest : public shoptest::ShopRig {
protected:
    PremiumStorePopup* popup_of(ShopScreen* shop) {
        auto* host = dynamic_cast<PremiumStorePopupHost*>(shop->premium_popup());
        EXPECT_NE(host, nullptr);
        return host ? host->popup() : nullptr;
    }
    std::vector<std::string> row_texts(PremiumStorePopup* p) {
        std::vector<std::string> out;
        for (size_t i = 0; i < p->rows().size(); ++i) out.push_back(p->row_text(i));
        return out;
    }
};

TEST_F(PremiumStorePopupTest, DesktopListsEveryPackAndTheVideoDisabledWithBothStatusTexts) {
    make_tree();
    ShopScreen* shop = open_shop();
    PremiumStorePopup* p = popup_of(shop);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(shop->store_button()->is_visible());
    EXPECT_EQ(shop->store_button()->get_text(), "MAS DIAMANTES");
    EXPECT_FALSE(p->is_open());
    EXPECT_FALSE(p->overlay()->is_visible());
    EXPECT_EQ(p->status_label()->get_text(), "");  // empty until first shown or a counter update

    tap(shop->store_button());
    frames(2);
    ASSERT_TRUE(p->is_open());
    EXPECT_TRUE(p->overlay()->is_visible());
    EXPECT_EQ(row_texts(p), (std::vector<std::string>{"Bolsa pequena  |  +80 diamantes  |  USD 0.99",
                                                      "Bolsa mediana  |  +220 diamantes  |  USD 1.99",
                                                      "Bolsa grande  |  +600 diamantes  |  USD 4.99",
                                                      "Ver video recompensado  |  +12 diamantes"}));
    for (eng::Button* row : p->rows()) EXPECT_TRUE(row->is_disabled());
    EXPECT_EQ(p->status_label()->get_text(), DESKTOP_STATUS);

    // A press on a disabled row asks nothing and changes nothing.
    tap(p->rows()[0]);
    tap(p->rows()[3]);
    EXPECT_EQ(rs_->diamonds, 0);
    EXPECT_TRUE(p->is_open());
}

TEST_F(PremiumStorePopupTest, OpensAndClosesByButtonOverlayAndCloseButOnlyWhenTheShopAllows) {
    make_tree();
    ShopScreen* shop = open_shop();
    PremiumStorePopup* p = popup_of(shop);
    ASSERT_NE(p, nullptr);
    // The second press lands on the overlay, which lies over the button: it closes.
    tap(shop->store_button());
    EXPECT_TRUE(p->is_open());
    tap(shop->store_button());
    EXPECT_FALSE(p->is_open());
    EXPECT_FALSE(p->overlay()->is_visible());

    tap(shop->store_button());
    tap(p->close_button());
    EXPECT_FALSE(p->is_open());

    // A press outside the panel closes it and reaches nothing below (the back button).
    tap(shop->store_button());
    tap(shop->back_button());
    EXPECT_FALSE(p->is_open());
    EXPECT_FALSE(shop->is_leaving());

    // Leaving closes it; after that the button does nothing.
    tap(shop->store_button());
    shop->_on_back_pressed();
    EXPECT_FALSE(p->is_open());
    shop->_on_store_button_pressed();
    EXPECT_FALSE(p->is_open());
}

TEST_F(PremiumStorePopupTest, RefusedWhileTheFirstShopTutorialRuns) {
    make_tree({1536, 1024}, false);
    ShopScreen* shop = open_shop(10);
    ASSERT_TRUE(shop->is_tutorial_running());
    shop->_on_store_button_pressed();
    EXPECT_FALSE(popup_of(shop)->is_open());
}

TEST_F(PremiumStorePopupTest, PlacementAtTheDesignSizeAndOnASmallPhone) {
    struct Row {
        Vector2 viewport;
        Vector2 button;  // a small phone: at most this, smaller where the back button leaves less room
        Rect2 panel;  // height: at least this, more only while the screen has room
        bool may_grow;
    };
    const Row rows[] = {
        {{1536, 1024}, {216, 54}, Rect2(538, 302, 460, 420), true},
        {{480, 400}, {242, 60}, Rect2(24, 36, 432, 328), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.viewport.x);
        make_tree(r.viewport);
        ShopScreen* shop = open_shop();
        PremiumStorePopup* p = popup_of(shop);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(PremiumStorePopup::panel_rect(r.viewport), r.panel);
        const Rect2 area = shop->last_layout().cards_area;  // screen pixels of the layout pass
        const Rect2 b = shop->store_button()->get_rect();
        if (r.may_grow) EXPECT_EQ(b.size, r.button);  // the design size has room for all of it
        EXPECT_LE(b.size.x, r.button.x);
        EXPECT_NEAR(b.size.y / b.size.x, r.button.y / r.button.x, 0.01);
        EXPECT_FALSE(b.intersects(area));
        EXPECT_NEAR(b.center().y, shop->back_button()->get_rect().center().y, 1.0);
        shop->_on_store_button_pressed();
        frames(3);
        ASSERT_TRUE(p->is_open());
        EXPECT_EQ(p->overlay()->get_global_rect(), Rect2(Vector2(0, 0), r.viewport));
        const Rect2 panel = p->panel()->get_global_rect();
        EXPECT_EQ(panel.size.x, r.panel.size.x);
        EXPECT_EQ(panel.position.x, r.panel.position.x);
        if (r.may_grow) {
            EXPECT_GE(panel.size.y, r.panel.size.y);
            EXPECT_LE(panel.size.y, r.viewport.y - 72);
            EXPECT_NEAR(panel.position.y + panel.size.y / 2, r.viewport.y / 2, 1.0);
        } else {
            EXPECT_EQ(panel, r.panel);
        }
        // Every row and the close button lie inside the panel; on the phone the rows scroll.
        const Rect2 close = p->close_button()->get_global_rect();
        EXPECT_LE(close.position.y + close.size.y, panel.position.y + panel.size.y);
        // At the design size nothing scrolls; on the phone the rows do.
        EXPECT_EQ(p->rows_scroll()->get_max_scroll().y > 0, !r.may_grow);
        if (r.may_grow)
            for (eng::Button* row : p->rows()) {
                const Rect2 rr = row->get_global_rect();
                EXPECT_LE(rr.position.y + rr.size.y, close.position.y);
                EXPECT_GE(rr.size.y, PremiumStorePopup::ROW_MIN_HEIGHT);
            }
        tree_.reset();
    }
}

TEST_F(PremiumStorePopupTest, EditorRunVideoAddsTwelveAtOnceAndRefreshesTheShop) {
    make_tree({1536, 1024}, true, {"--editor"});
    ShopScreen* shop = open_shop();
    PremiumStorePopup* p = popup_of(shop);
    ASSERT_NE(p, nullptr);
    game::ShopCard* dark = shop->find_card("cannon");
    ASSERT_NE(dark, nullptr);
    eng::Button* plus = row(dark, "damage").plus;
    ASSERT_NE(plus, nullptr);
    EXPECT_TRUE(plus->is_disabled());  // 0 diamonds
    tap(shop->store_button());
    frames(2);
    ASSERT_EQ(p->rows().size(), 4u);
    eng::Button* video = p->rows()[3];
    EXPECT_FALSE(video->is_disabled());
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(p->rows()[i]->is_disabled());

    // A finger's tap, as on a phone.
    touch(video->get_screen_rect().center(), true);
    touch(video->get_screen_rect().center(), false);
    frames(2);
    EXPECT_EQ(rs_->diamonds, 12);
    EXPECT_EQ(shop->diamonds_label()->get_text(), "12");
    EXPECT_NE(p->status_label()->get_text().find("Videos: Recompensa aplicada: +12 diamantes."), std::string::npos);
    EXPECT_TRUE(p->is_open());
    ASSERT_EQ(p->rows().size(), 4u);  // rebuilt, not doubled
    const std::vector<std::string> log = save_log();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("trigger=rewarded_editor"), std::string::npos) << log.back();
    EXPECT_FALSE(plus->is_disabled());  // 12 diamonds buy the 4-diamond level
}

TEST_F(PremiumStorePopupTest, OwnSceneOpensThePopupShown) {
    make_tree({480, 400});
    std::unique_ptr<eng::Node> n = tree_->scenes().instantiate(PremiumStorePopup::SCENE_PATH);
    auto* p = dynamic_cast<PremiumStorePopup*>(n.get());
    ASSERT_NE(p, nullptr);
    tree_->set_current_scene_now(std::move(n), PremiumStorePopup::SCENE_PATH);
    frames(3);
    EXPECT_TRUE(p->is_open());
    EXPECT_EQ(p->panel()->get_global_rect(), Rect2(24, 36, 432, 328));
    EXPECT_EQ(p->status_label()->get_text(), DESKTOP_STATUS);
    tap(p->close_button());
    EXPECT_FALSE(p->is_open());
}

}  // namespace
