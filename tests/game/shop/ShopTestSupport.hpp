// The shop's test rig: the game's tree over a copy of the data folder, a fresh run, stand-ins for
// the screens the shop opens, and helpers to tap, wait and read the save log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputRouter.hpp"
#include "game/GameSetup.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ServiceTreeFixture.hpp"
#include "game/shop/ShopCard.hpp"
#include "game/shop/ShopScreen.hpp"
#include "support/TestFiles.hpp"

namespace shoptest {

// Runs the shop by hand: a test builds a tree, puts a screen in it, then feeds input events and
// steps frames, with no real clock or window. make_tree must come first, since the other helpers
// reach through tree_ and rs_. Input is routed at once, while layout, timers and effects advance
// only when frames or seconds steps the tree.
class ShopRig : public game::testing::ServiceTreeFixture {
protected:
    ShopRig() {
        folder_prefix_ = "game-shop";
        data_files_ = {"constants/GameData.consts", "constants/CombatManager.consts", "constants/MapManager.consts",
                       "scenes/ShopScreen.scene"};
    }

    // The tree with a fresh run; `shop_tutorial_done` marks the first-shop tutorial as seen.
    void make_tree(eng::Vector2 viewport = {1536, 1024}, bool shop_tutorial_done = true,
                   const std::vector<std::string>& args = {}) {
        use_folders(args);
        // A second call in one test drops the former tree, so screens and cards taken from it must
        // not be used afterwards.
        tree_ = std::make_unique<eng::SceneTree>();
        tree_->set_viewport_size(viewport);
        game::register_game(*tree_);
        // Leaving the shop needs somewhere to land; a bare node named Map lets a test check the
        // arrival by its name.
        tree_->scenes().add("scenes/Map", [] { return std::make_unique<eng::Node>("Map"); });
        rs_ = tree_->service<game::RunState>("RunState");
        rs_->new_run();
        // Cleared after new_run, so that prices and levels in a test count from zero whatever a
        // new run grants.
        rs_->diamonds = 0;
        rs_->tower_upgrade_levels.clear();
        rs_->tower_upgrades.clear();
        rs_->is_first_shop = !shop_tutorial_done;
        rs_->shop_tutorial_completed = shop_tutorial_done;
    }

    game::ShopScreen* open_shop(int frames_after = 3) {
        std::unique_ptr<eng::Node> n = tree_->scenes().instantiate(game::ShopScreen::SCENE_PATH);
        // The raw pointer is taken before ownership moves to the tree; it stays usable only while
        // that tree keeps the scene.
        auto* shop = dynamic_cast<game::ShopScreen*>(n.get());
        EXPECT_NE(shop, nullptr);
        tree_->set_current_scene_now(std::move(n), game::ShopScreen::SCENE_PATH);
        frames(frames_after);
        return shop;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree_->process_frame(1.0 / 60.0);
    }
    // The added half rounds to the nearest frame: 0.3 s gives 18.5, cut to 18, even if the product
    // lands just under 18.
    void seconds(double s) { frames(int(s * 60.0 + 0.5)); }
    void press_at(eng::Vector2 p, bool pressed) {
        eng::InputEvent ev;
        ev.type = eng::InputType::MouseButton;
        ev.button = eng::MouseButton::Left;
        ev.pressed = pressed;
        ev.position = p;
        eng::route_input(*tree_, ev);
    }
    void tap(eng::Vector2 p) {
        press_at(p, true);
        press_at(p, false);
    }
    // Aims at where the control is now, so its layout must have run first.
    void tap(eng::Control* c) { tap(c->get_screen_rect().center()); }
    void touch(eng::Vector2 p, bool pressed) {
        eng::InputEvent ev;
        ev.type = eng::InputType::Touch;
        ev.pressed = pressed;
        ev.position = p;
        eng::route_input(*tree_, ev);
    }
    void touch_drag(eng::Vector2 p, eng::Vector2 rel) {
        eng::InputEvent ev;
        ev.type = eng::InputType::TouchDrag;
        ev.position = p;
        ev.relative = rel;
        eng::route_input(*tree_, ev);
    }
    // Lines of the save log, one a save.
    std::vector<std::string> save_log() const {
        std::vector<std::string> out;
        std::string text = testfiles::read_text(rs_->get_save_log_path());
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            // Blank lines are skipped, and a last line without a newline still counts.
            if (end > start) out.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }
    static const game::ShopCard::Row& row(game::ShopCard* card, const std::string& kind) {
        const game::ShopCard::Row* r = card->row(kind);
        EXPECT_NE(r, nullptr) << kind;
        // Static, so the returned reference outlives the call when the row is missing.
        static game::ShopCard::Row none;
        return r ? *r : none;
    }

    game::RunState* rs_ = nullptr;
};

}  // namespace shoptest
