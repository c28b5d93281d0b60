// Rewarded videos: every row of the service's state table through a scripted client, the editor
// run, the unsupported platforms, the grant and its cap, and the retry of a failed load.
#include "game/store/StoreFixture.hpp"

namespace storetest {

namespace {
const char* const NOT_READY = "El video recompensado todavia no esta listo.";
const char* const UNIT = "ca-app-pub-3940256099942544/5224354917";
}  // namespace

class AdsManagerTest : public StoreFixture {};

TEST_F(AdsManagerTest, EditorRunOfADevelopmentBuildGrantsTwelveAtEveryRequest) {
    start({.ads_mode = {true, true}, .ads_client = false});
    EXPECT_TRUE(ads->is_available());
    EXPECT_EQ(ads->get_status_message(), "Modo editor: recompensa simulada habilitada.");
    for (int i = 1; i <= 2; ++i) {
        EXPECT_TRUE(ads->show_rewarded_for_shop_bonus());
        EXPECT_EQ(rs->diamonds, 12 * i);
        EXPECT_EQ(ads->get_status_message(), "Recompensa aplicada: +12 diamantes.");
    }
    EXPECT_EQ(logged_count("ads.granted:12"), 2);
    EXPECT_EQ(save_triggers(), (std::vector<std::string>{"rewarded_editor", "rewarded_editor"}));
}

TEST_F(AdsManagerTest, UnsupportedPlatformsNeverGrantAndNeverLoad) {
    struct Case {
        const char* name;
        Options opts;
        const char* status;
    } cases[] = {
        {"desktop", {.ads_mode = {false, true}, .ads_client = false},
         "Videos recompensados disponibles solo en Android."},
        // The free videos of the editor exist only in development builds.
        {"editor run of a release build", {.ads_mode = {true, false}, .ads_client = false},
         "Videos recompensados disponibles solo en Android."},
        {"no entry point", {.ad_entry_point = false}, "Videos recompensados disponibles solo en Android."},
        {"client types missing", {.ad_types = false}, "No se pudo cargar AdMob."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.opts);
        EXPECT_EQ(ads->get_status_message(), c.status);
        EXPECT_FALSE(ads->is_available());
        EXPECT_FALSE(ads->show_rewarded_for_shop_bonus());
        EXPECT_EQ(ads->get_status_message(), NOT_READY);
        EXPECT_TRUE(logged(std::string("ads.failed:") + NOT_READY));
        ads->on_store_popup_opened();
        if (ad_client) {
            ad_client->initialised();  // a stray callback from a client that was never started
            pump();
            EXPECT_EQ(ad_client->count("load"), 0);
            EXPECT_EQ(ad_client->count("initialize"), 0);
        }
        EXPECT_EQ(ads->load_requests(), 0);
        EXPECT_EQ(rs->diamonds, 0);
    }
}

TEST_F(AdsManagerTest, AWatchedVideoWalksTheStateTable) {
    start();
    EXPECT_EQ(ad_client->calls, (std::vector<std::string>{"configure:test", "initialize"}));
    EXPECT_EQ(ads->get_status_message(), "Inicializando anuncios recompensados...");

    // initialising: refused, no load before initialisation
    EXPECT_FALSE(ads->show_rewarded_for_shop_bonus());
    EXPECT_EQ(ad_client->count("load"), 0);

    ad_client->initialised();
    pump();
    EXPECT_TRUE(ads->is_initialised());
    EXPECT_EQ(ad_client->calls.back(), std::string("load:") + UNIT);
    EXPECT_EQ(ads->get_status_message(), "Cargando video recompensado...");
    EXPECT_TRUE(logged("ads.available:0"));

    // loading: refused, and no second load
    EXPECT_FALSE(ads->show_rewarded_for_shop_bonus());
    EXPECT_EQ(ad_client->count("load"), 1);
    EXPECT_EQ(ads->get_status_message(), NOT_READY);

    ad_client->loaded(7);
    pump();
    EXPECT_TRUE(ads->is_available());
    EXPECT_EQ(ads->get_status_message(), "Video recompensado listo.");
    EXPECT_EQ(log.back(), "ads.available:1");

    // ready -> show requested -> showing
    EXPECT_TRUE(ads->show_rewarded_for_shop_bonus());
    EXPECT_EQ(ad_client->calls.back(), "show:7");
    EXPECT_FALSE(ads->is_showing());
    ad_client->shown(7);
    pump();
    EXPECT_TRUE(ads->is_showing());
    EXPECT_TRUE(ads->is_available());
    EXPECT_EQ(ads->get_status_message(), "Video en reproduccion...");
    EXPECT_TRUE(logged("ads.started"));

    // showing: a second request is refused
    EXPECT_FALSE(ads->show_rewarded_for_shop_bonus());
    EXPECT_EQ(ad_client->count("show"), 1);

    ad_client->earned(7);
    pump();
    EXPECT_EQ(rs->diamonds, 12);
    EXPECT_EQ(ads->get_status_message(), "Recompensa aplicada: +12 diamantes.");
    EXPECT_EQ(save_triggers(), std::vector<std::string>{"rewarded_rewarded_ad"});

    log.clear();
    ad_client->dismissed(7);
    pump();
    EXPECT_EQ(log, (std::vector<std::string>{"ads.closed", "ads.available:0", "ads.available:0"}));
    EXPECT_EQ(ad_client->count("destroy:7"), 1);
    EXPECT_EQ(ad_client->count("load"), 2);  // the next video
    EXPECT_TRUE(ads->is_loading());
    EXPECT_FALSE(ads->is_available());

    // An earned reward that arrives after the dismissal is still granted, once.
    ad_client->earned(7);
    pump();
    EXPECT_EQ(rs->diamonds, 24);
}

TEST_F(AdsManagerTest, FailedShowsAndLoadsTakeTheClientMessageOrTheirOwn) {
    struct Case {
        std::optional<std::string> message;
        const char* show_text;
        const char* load_text;
    } cases[] = {
        {"Sin conexion", "Sin conexion", "Sin conexion"},
        {std::nullopt, "No se pudo mostrar el video.", "No se pudo cargar el video."},
        {"", "No se pudo mostrar el video.", "No se pudo cargar el video."},
    };
    for (const Case& c : cases) {
        start();
        ad_client->initialised();
        ad_client->loaded(1);
        pump();
        ASSERT_TRUE(ads->show_rewarded_for_shop_bonus());
        ad_client->show_failed(1, c.message);
        pump();
        EXPECT_TRUE(logged(std::string("ads.failed:") + c.show_text));
        EXPECT_EQ(ad_client->count("destroy:1"), 1);
        EXPECT_EQ(ad_client->count("load"), 2);
        // The new load's status replaces the failure text at once.
        EXPECT_EQ(ads->get_status_message(), "Cargando video recompensado...");
        EXPECT_EQ(rs->diamonds, 0);

        ad_client->load_failed(c.message);
        pump();
        EXPECT_EQ(ads->get_status_message(), c.load_text);
        EXPECT_TRUE(logged(std::string("ads.failed:") + c.load_text));
        EXPECT_FALSE(ads->is_available());
        EXPECT_FALSE(ads->is_loading());
    }
}

TEST_F(AdsManagerTest, AFailedLoadIsAskedAgainOnThePopupAndOnABackoffClock) {
    start();
    ad_client->initialised();
    ad_client->load_failed("sin inventario");
    pump();
    ASSERT_EQ(ad_client->count("load"), 1);
    EXPECT_DOUBLE_EQ(ads->load_retry_in(), AdsManager::LOAD_RETRY_FIRST_SECONDS);

    // Opening the popup loads again at once (and only once while that load runs).
    ads->on_store_popup_opened();
    ads->on_store_popup_opened();
    EXPECT_EQ(ad_client->count("load"), 2);
    EXPECT_LT(ads->load_retry_in(), 0.0);
    ad_client->load_failed();
    pump();

    // The clock: the second failure waits twice as long; a tree frame drives it.
    EXPECT_DOUBLE_EQ(ads->load_retry_in(), 2 * AdsManager::LOAD_RETRY_FIRST_SECONDS);
    for (int i = 0; i < 29; ++i) tree_->process_frame(1.0);
    EXPECT_EQ(ad_client->count("load"), 2);
    tree_->process_frame(1.5);
    EXPECT_EQ(ad_client->count("load"), 3);

    // A refused show request also loads; a success resets the clock.
    ad_client->load_failed();
    pump();
    EXPECT_FALSE(ads->show_rewarded_for_shop_bonus());
    EXPECT_EQ(ad_client->count("load"), 4);
    ad_client->loaded(2);
    tree_->process_frame(0.016);  // the frame drains the client's queue
    EXPECT_TRUE(ads->is_available());
    EXPECT_LT(ads->load_retry_in(), 0.0);
    ads->on_store_popup_opened();  // a video is held: nothing to load
    EXPECT_EQ(ad_client->count("load"), 4);
}

TEST_F(AdsManagerTest, AGrantNearTheCapReportsWhatWasAdded) {
    start({.ads_mode = {true, true}, .ads_client = false});
    rs->_write_diamonds(9995);
    EXPECT_TRUE(ads->show_rewarded_for_shop_bonus());
    EXPECT_EQ(rs->diamonds, 9999);
    EXPECT_EQ(ads->get_status_message(), "Recompensa aplicada: +4 diamantes.");
    EXPECT_TRUE(logged("ads.granted:4"));
}

TEST_F(AdsManagerTest, StrayAndMalformedCallbacksChangeNothing) {
    start();
    ad_client->loaded(3);  // nobody asked
    ad_client->dismissed(3);
    ad_client->events().push("loaded", eng::Dictionary{{eng::Variant("video"), eng::Variant("x")}});
    ad_client->events().push("unknown_callback");
    ad_client->events().push("failed_to_load", eng::Dictionary{{eng::Variant("error"), eng::Variant(5)}});
    pump();
    EXPECT_FALSE(ads->is_available());
    EXPECT_EQ(ads->load_requests(), 0);
    ad_client->initialised();
    ad_client->events().push("failed_to_load",
                             eng::Dictionary{{eng::Variant("error"),
                                              eng::Variant(eng::Dictionary{{eng::Variant("message"), eng::Variant(9)}})}});
    pump();
    EXPECT_EQ(ads->get_status_message(), "No se pudo cargar el video.");
}

// The reward comes from the table, not from a constant in the code: a copy of the data folder
// whose rewarded video pays 7. (Reading it once pointed into a freed copy of the table.)
class AdsConfiguredRewardTest : public StoreFixture {
protected:
    AdsConfiguredRewardTest() { checkout_data_ = false; }
};

TEST_F(AdsConfiguredRewardTest, TheConfiguredDiamondsAreReadAndGranted) {
    std::string text = game::testing::read_text(constants_path());
    const std::string from = "\"diamonds\": 12,\n\t\"android_unit_id\"";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "\"diamonds\": 7,\n\t\"android_unit_id\"");
    game::testing::write_text(constants_path(), text);

    start({.ads_mode = {true, true}, .ads_client = false});
    EXPECT_EQ(ads->get_reward_diamonds(), 7);
    EXPECT_TRUE(ads->show_rewarded_for_shop_bonus());
    EXPECT_EQ(rs->diamonds, 7);
    EXPECT_EQ(ads->get_status_message(), "Recompensa aplicada: +7 diamantes.");
}

}  // namespace storetest
