// The store and ad services over fake clients, with GameData and RunState, a temporary user
// folder, a log of the services' signals, and a restart over the same folder and store (a killed
// game started again).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/OS.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/services/AdsManager.hpp"
#include "game/services/BillingManager.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ServiceTreeFixture.hpp"
#include "support/FakeAdClient.hpp"
#include "support/FakeBillingClient.hpp"

namespace storetest {

using game::AdsManager;
using game::BillingManager;
using game::RunState;
using game::testing::FakeAdClient;
using game::testing::FakeBillingClient;
using game::testing::FakeStore;
namespace billing = game::billing;

inline const char* const SMALL = "diamonds_pack_small";
inline const char* const MEDIUM = "diamonds_pack_medium";
inline const char* const LARGE = "diamonds_pack_large";

// How a test game is started.
struct StoreOptions {
    AdsManager::Mode ads_mode{false, true};
    bool ads_client = true;      // false: no client at all (desktop)
    bool billing_client = true;
    bool ad_entry_point = true;
    bool ad_types = true;
    bool billing_type = true;
    bool billing_entry_point = true;
};

class StoreFixture : public game::testing::ServiceTreeFixture {
protected:
    StoreFixture() {
        folder_prefix_ = "game-store";
        in_memory_ = true;
        checkout_data_ = true;  // read only
    }

    void TearDown() override {
        eng::OS::set_write_fault_for_tests(eng::WriteFault::None);
        ServiceTreeFixture::TearDown();
    }

    using Options = StoreOptions;

    // A fresh game over the fixture's folders; the store's memory stays between starts.
    void start(Options o = Options()) {
        opts_ = o;
        tree_.reset();
        log.clear();
        tree_ = std::make_unique<eng::SceneTree>();
        game_data_ = tree_->add_service(std::make_unique<game::GameData>());
        rs = tree_->add_service(std::make_unique<RunState>());
        std::unique_ptr<FakeAdClient> ad;
        if (o.ads_client) {
            ad = std::make_unique<FakeAdClient>();
            ad->entry_point = o.ad_entry_point;
            ad->types = o.ad_types;
            ad_client = ad.get();
        } else {
            ad_client = nullptr;
        }
        // The manager starts up as it enters the tree, so the signal log misses start-up;
        // tests read the status and the flags for it.
        ads = tree_->add_service(std::make_unique<AdsManager>(std::move(ad), o.ads_mode));
        std::unique_ptr<FakeBillingClient> bc;
        if (o.billing_client) {
            bc = std::make_unique<FakeBillingClient>(store);
            bc->entry_point = o.billing_entry_point;
            bc->type = o.billing_type;
            billing_client = bc.get();
        } else {
            billing_client = nullptr;
        }
        bm = tree_->add_service(std::make_unique<BillingManager>(std::move(bc)));
        connect_log();
    }
    void restart() { start(opts_); }

    void connect_log() {
        ads->availability_changed.connect([this](bool a) { log.push_back(std::string("ads.available:") + (a ? "1" : "0")); });
        ads->rewarded_started.connect([this] { log.push_back("ads.started"); });
        ads->rewarded_closed.connect([this] { log.push_back("ads.closed"); });
        ads->rewarded_granted.connect([this](int n) { log.push_back("ads.granted:" + std::to_string(n)); });
        ads->rewarded_failed.connect([this](const std::string& m) { log.push_back("ads.failed:" + m); });
        bm->availability_changed.connect([this](bool a) { log.push_back(std::string("iap.available:") + (a ? "1" : "0")); });
        bm->catalog_updated.connect([this] { log.push_back("iap.catalog"); });
        bm->purchase_started.connect([this](const std::string& id) { log.push_back("iap.started:" + id); });
        bm->purchase_completed.connect([this](const std::string& id, int n) {
            log.push_back("iap.completed:" + id + ":" + std::to_string(n));
        });
        bm->purchase_failed.connect([this](const std::string& id, const std::string& m) {
            log.push_back("iap.failed:" + id + ":" + m);
        });
    }

    // Delivers what the fake clients queued.
    void pump() {
        ads->pump_client_events();
        bm->pump_client_events();
    }

    bool logged(const std::string& entry) const {
        for (const std::string& e : log)
            if (e == entry) return true;
        return false;
    }
    int logged_count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& e : log) n += e.rfind(prefix, 0) == 0;
        return n;
    }

    // Triggers of the save log, in order.
    std::vector<std::string> save_triggers() const {
        std::vector<std::string> out;
        std::string text;
        if (eng::OS::read_file(rs->get_save_log_path(), text) != eng::Error::OK) return out;
        size_t pos = 0;
        while ((pos = text.find("trigger=", pos)) != std::string::npos) {
            pos += 8;
            size_t end = text.find(' ', pos);
            out.push_back(text.substr(pos, end - pos));
        }
        return out;
    }

    // The store connects and answers its two first queries (owned purchases, then a catalogue
    // listing every pack).
    void connect_store() {
        billing_client->connected();
        pump();
        billing_client->owned_answer();
        billing_client->details({{SMALL, "EUR 1,09"}, {MEDIUM, "EUR 2,19"}, {LARGE, "EUR 5,49"}});
        pump();
    }

    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    Options opts_;
    RunState* rs = nullptr;
    AdsManager* ads = nullptr;
    BillingManager* bm = nullptr;
    FakeAdClient* ad_client = nullptr;
    FakeBillingClient* billing_client = nullptr;
    std::vector<std::string> log;
};

}  // namespace storetest
