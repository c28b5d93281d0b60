// Screens that grant, opened without the menu (--scene=...): the player's 5,000-diamond run is on
// disk and nothing has loaded it yet. Each screen loads it first, as the menu does, and its grant
// is saved onto it, never as a fresh run over it; a run in memory that did not come from the
// save is never written over it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ConfigFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "game/GameSetup.hpp"
#include "game/rewards/RewardScreen.hpp"
#include "game/scenes/EventScreen.hpp"
#include "game/services/AdsManager.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ServiceTreeFixture.hpp"
#include "game/shop/PremiumStorePopup.hpp"
#include "game/shop/ShopCard.hpp"
#include "game/shop/ShopScreen.hpp"

namespace {

using eng::Dictionary;
using eng::Variant;
using game::RunState;

constexpr int SAVED_DIAMONDS = 5000;
constexpr int EVENT_NODE = 7;

class StandaloneGrant : public game::testing::ServiceTreeFixture {
protected:
    StandaloneGrant() {
        folder_prefix_ = "game-standalone-grant";
        checkout_data_ = true;  // read only
        in_memory_ = true;
    }

    // The player's run as a session through the menu left it: 5,000 diamonds, three nodes done,
    // a relic, standing on an event node, the tutorials of the reward and the shop seen.
    void save_players_run() {
        start_game();
        rs_->_write_diamonds(SAVED_DIAMONDS);
        rs_->nodes_done = 3;
        rs_->add_relic(Variant("iron_will"));
        rs_->enter_node(EVENT_NODE, "event");
        rs_->mark_first_reward_completed();
        rs_->mark_first_shop_completed();
        ASSERT_TRUE(rs_->save_progress("setup"));
        tree_.reset();
    }
    // A new program over the same folders, as `--scene=` starts it: services, scenes and a
    // stand-in for the map the screens return to; nothing loaded.
    void start_game(const std::vector<std::string>& args = {}) {
        tree_.reset();
        clear_caches();
        use_folders(args);
        tree_ = std::make_unique<eng::SceneTree>();
        tree_->set_viewport_size(eng::Vector2(1536, 1024));
        game::register_game(*tree_);
        tree_->scenes().add("scenes/Map", [] { return std::make_unique<eng::Node>("Map"); });
        rs_ = tree_->service<RunState>("RunState");
    }
    eng::Node* open(const char* path, const std::function<void(eng::Node&)>& before_entering = {}) {
        std::unique_ptr<eng::Node> n = tree_->scenes().instantiate(path);
        EXPECT_NE(n, nullptr) << path;
        if (!n) return nullptr;
        if (before_entering) before_entering(*n);
        eng::Node* raw = n.get();
        tree_->set_current_scene_now(std::move(n), path);
        frames(3);
        return raw;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree_->process_frame(1.0 / 60.0);
    }
    Dictionary saved_payload() const {
        eng::ConfigFile f;
        EXPECT_EQ(f.load(user_dir_ + "/saves/current_run.cfg"), eng::Error::OK);
        const Variant payload = f.get_value("run", "payload");
        return payload.as_dict();
    }

    RunState* rs_ = nullptr;
};

TEST_F(StandaloneGrant, EachGrantingScreenKeepsTheSavedRunAndAddsItsGrant) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // Opens the screen and grants; returns the diamonds the run should hold afterwards.
        std::function<int()> grant;
    };
    const Case cases[] = {
        {"rewarded video in the store popup", {"--editor"},
         [this] {
             auto* popup = dynamic_cast<game::PremiumStorePopup*>(open(game::PremiumStorePopup::SCENE_PATH));
             EXPECT_NE(popup, nullptr);
             if (!popup || popup->rows().empty()) return -1;
             popup->rows().back()->pressed.emit();  // the video row
             return SAVED_DIAMONDS + tree_->service<game::AdsManager>("AdsManager")->get_reward_diamonds();
         }},
        {"reward claim", {},
         [this] {
             eng::Node* scene = open(game::RewardScreen::SCENE_PATH);
             auto* s = scene ? dynamic_cast<game::RewardScreen*>(scene->get_node("Root")) : nullptr;
             EXPECT_NE(s, nullptr);
             if (!s) return -1;
             for (int i = 0; i < 240 && !s->intro_finished(); ++i) frames(1);
             EXPECT_EQ(s->choices()[0].get_string("claim_type"), "diamonds");
             const int amount = static_cast<int>(s->choices()[0].get_int("amount"));
             s->_on_continue_pressed();
             return SAVED_DIAMONDS + amount;
         }},
        {"shop purchase", {},
         [this] {
             auto* shop = dynamic_cast<game::ShopScreen*>(open(game::ShopScreen::SCENE_PATH));
             game::ShopCard* ice = shop ? shop->find_card("glacier") : nullptr;
             EXPECT_NE(ice, nullptr);
             if (!ice) return -1;
             ice->upgrade_requested.emit(ice, std::string("slow"));
             EXPECT_EQ(rs_->get_tower_upgrade_level("glacier:slow"), 1);
             return SAVED_DIAMONDS - 7;  // the first level's price
         }},
        {"event choice", {},
         [this] {
             auto* ev = dynamic_cast<game::EventScreen*>(open(game::EventScreen::SCENE_PATH, [](eng::Node& n) {
                 static_cast<game::EventScreen&>(n).set_event_index(3);  // the star: ask for gold
             }));
             EXPECT_NE(ev, nullptr);
             if (!ev) return -1;
             ev->_on_option_pressed(0);
             EXPECT_EQ(rs_->gold, RunState::START_GOLD + 60);
             return SAVED_DIAMONDS;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(user_dir_);
        std::filesystem::create_directories(user_dir_);
        save_players_run();
        start_game(c.args);
        const int want = c.grant();
        frames(2);
        EXPECT_EQ(rs_->diamonds, want);
        const Dictionary saved = saved_payload();
        EXPECT_EQ(saved.get(Variant("diamonds")), Variant(want));
        EXPECT_GE(saved.get(Variant("nodes_done")).as_int(), 3);
        const Variant relics = saved.get(Variant("relics"));
        EXPECT_EQ(relics.as_array().size(), 1u);
    }
}

// A run that was not loaded from the save (here diamonds earned before anything loaded it) has
// no right to the file: the grant stays in memory and the save reports the refusal.
TEST_F(StandaloneGrant, ARunThatDidNotComeFromTheSaveIsNeverSavedOverIt) {
    save_players_run();
    start_game({"--editor"});
    rs_->_write_diamonds(3);
    std::vector<bool> outcomes;
    rs_->progress_saved.connect([&outcomes](bool ok, const std::string&) { outcomes.push_back(ok); });
    auto* popup = dynamic_cast<game::PremiumStorePopup*>(open(game::PremiumStorePopup::SCENE_PATH));
    ASSERT_NE(popup, nullptr);
    popup->rows().back()->pressed.emit();
    EXPECT_EQ(rs_->diamonds, 3 + 12);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_NE(popup->status_label()->get_text().find("No se pudo guardar la recompensa"), std::string::npos);
    EXPECT_EQ(saved_payload().get(Variant("diamonds")), Variant(SAVED_DIAMONDS));
}

}  // namespace
