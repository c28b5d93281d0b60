// The shop's premium popup over scripted store and ad clients: rows that follow the services'
// answers (prices, readiness, the diamond cap), a press that only asks, and the grant arriving
// later while the popup stays open.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "StoreFixture.hpp"
#include "support/TestFiles.hpp"
#include "game/GameSetup.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/ElementData.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "game/shop/PremiumStorePopup.hpp"
#include "game/shop/PremiumStorePopupHost.hpp"
#include "game/shop/ShopScreen.hpp"

namespace storetest {
namespace {

using game::PremiumStorePopup;
using game::PremiumStorePopupHost;
using game::ShopScreen;

class PremiumPopupStoreTest : public StoreFixture {
protected:
    // The shop over the fixture's services, its tutorial seen, with the game's popup installed.
    void open_shop() {
        game::register_classes();
        tree_->set_viewport_size(eng::Vector2(1536, 1024));
        tree_->add_service(std::make_unique<game::ElementData>(game_data_));
        tree_->add_service(std::make_unique<game::AudioManager>());
        tree_->add_service(std::make_unique<game::DisplayProfile>());
        ShopScreen::register_scenes(tree_->scenes());
        PremiumStorePopupHost::install(tree_->scenes());
        rs->is_first_shop = false;
        rs->shop_tutorial_completed = true;
        std::unique_ptr<eng::Node> n = tree_->scenes().instantiate(ShopScreen::SCENE_PATH);
        shop = dynamic_cast<ShopScreen*>(n.get());
        ASSERT_NE(shop, nullptr);
        tree_->set_current_scene_now(std::move(n), ShopScreen::SCENE_PATH);
        frames(3);
        auto* host = dynamic_cast<PremiumStorePopupHost*>(shop->premium_popup());
        ASSERT_NE(host, nullptr);
        popup = host->popup();
        ASSERT_NE(popup, nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree_->process_frame(1.0 / 60.0);
    }
    void press(eng::Button* b) {
        ASSERT_NE(b, nullptr);
        ASSERT_FALSE(b->is_disabled());
        b->pressed.emit();
    }
    std::vector<bool> enabled_rows() const {
        std::vector<bool> out;
        for (eng::Button* r : popup->rows()) out.push_back(!r->is_disabled());
        return out;
    }

    ShopScreen* shop = nullptr;
    PremiumStorePopup* popup = nullptr;
};

TEST_F(PremiumPopupStoreTest, RowsFollowTheServicesAndAPurchaseArrivesWhileOpen) {
    start();
    open_shop();
    shop->_on_store_button_pressed();
    ASSERT_TRUE(popup->is_open());
    EXPECT_EQ(enabled_rows(), (std::vector<bool>{false, false, false, false}));  // nothing connected yet

    // The store answers with its own prices; packs it confirmed become usable.
    connect_store();
    frames(1);
    EXPECT_EQ(popup->row_text(0), "Bolsa pequena  |  +80 diamantes  |  EUR 1,09");
    EXPECT_EQ(popup->row_text(2), "Bolsa grande  |  +600 diamantes  |  EUR 5,49");
    EXPECT_EQ(enabled_rows(), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(popup->status_label()->get_text().rfind("Compras: " + bm->get_status_message() + "\nVideos: ", 0), 0u);

    // A video loads: its row opens.
    ad_client->initialised();
    ad_client->loaded(3);
    pump();
    frames(1);
    EXPECT_EQ(enabled_rows(), (std::vector<bool>{true, true, true, true}));

    // A press only asks the store; the diamonds come with its answer.
    press(popup->rows()[1]);
    EXPECT_EQ(billing_client->calls.back(), std::string("purchase:") + MEDIUM);
    EXPECT_EQ(rs->diamonds, 0);
    billing_client->bought("tok-1", {MEDIUM});
    pump();
    frames(2);
    EXPECT_EQ(rs->diamonds, 220);
    EXPECT_EQ(shop->diamonds_label()->get_text(), "220");
    EXPECT_TRUE(popup->is_open());
    EXPECT_EQ(popup->rows().size(), 4u);
}

TEST_F(PremiumPopupStoreTest, PacksPastTheCapAreDisabledAndSayWhy) {
    start();
    rs->diamonds = 9500;
    open_shop();
    connect_store();
    shop->_on_store_button_pressed();
    frames(1);
    // 9500 + 80 fits; + 600 would pass 9999.
    EXPECT_EQ(enabled_rows()[0], true);
    EXPECT_EQ(enabled_rows()[2], false);
    EXPECT_EQ(popup->row_text(2),
              "Bolsa grande  |  +600 diamantes  |  EUR 5,49\nCon este pack pasarias de 9999 diamantes.");
    EXPECT_EQ(popup->row_text(0), "Bolsa pequena  |  +80 diamantes  |  EUR 1,09");
}

TEST_F(PremiumPopupStoreTest, FailuresShowInTheStatusLineAndHiddenRowsStayCurrent) {
    start();
    open_shop();
    // Rows are rebuilt while the popup is hidden too.
    connect_store();
    frames(1);
    EXPECT_FALSE(popup->is_open());
    EXPECT_EQ(popup->row_text(1), "Bolsa mediana  |  +220 diamantes  |  EUR 2,19");

    shop->_on_store_button_pressed();
    billing_client->next_purchase_result = eng::Dictionary{{eng::Variant("response_code"), eng::Variant(billing::ERROR)},
                                                           {eng::Variant("debug_message"), eng::Variant("sin red")}};
    press(popup->rows()[0]);
    frames(1);
    EXPECT_EQ(popup->status_label()->get_text(),
              "Compras: " + bm->get_status_message() + "\nVideos: " + ads->get_status_message());
    EXPECT_NE(bm->get_status_message().find("sin red"), std::string::npos) << bm->get_status_message();
    EXPECT_EQ(rs->diamonds, 0);
}

// A video's reward whose save fails: the player is told in the status line, the diamonds stay,
// and the next save that succeeds writes them.
TEST_F(PremiumPopupStoreTest, AVideoRewardThatCannotBeSavedSaysSoAndTheNextSaveWritesIt) {
    start({.ads_mode = {true, true}, .ads_client = false});  // editor run: a request grants at once
    open_shop();
    shop->_on_store_button_pressed();
    // A user folder that takes no writes: read-only, and the save folder's name taken by a file,
    // which stops a run as root too (permissions do not).
    namespace fs = std::filesystem;
    fs::remove_all(user_dir_ + "/saves");
    testfiles::write_text(user_dir_ + "/saves", "not a folder");
    fs::permissions(user_dir_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    press(popup->rows().back());
    frames(1);
    fs::permissions(user_dir_, fs::perms::owner_write, fs::perm_options::add);

    EXPECT_EQ(rs->diamonds, 12);
    EXPECT_EQ(shop->diamonds_label()->get_text(), "12");
    EXPECT_NE(popup->status_label()->get_text().find("No se pudo guardar la recompensa"), std::string::npos)
        << popup->status_label()->get_text();
    EXPECT_EQ(ads->get_status_message(),
              "Recompensa aplicada: +12 diamantes. No se pudo guardar la recompensa; se guardara mas tarde.");
    EXPECT_FALSE(rs->has_saved_progress());

    // The folder works again: the next save of any kind writes the diamonds.
    fs::remove(user_dir_ + "/saves");
    ASSERT_TRUE(rs->save_progress("manual_button"));
    start();
    ASSERT_TRUE(rs->load_progress());
    EXPECT_EQ(rs->diamonds, 12);
}

}  // namespace
}  // namespace storetest
