// A fresh tree with the game's services over a temporary copy of the game data folder, the
// battle scenes registered, stand-ins for the screens a battle opens, and the real battle scene
// as the current scene. Input goes through the engine's routing, frames are fixed 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/ui/InputRouter.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "game/GameSetup.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/entities/CombatHooks.hpp"
#include "game/scenes/BattleScenes.hpp"
#include "game/scenes/CombatScene.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ServiceTreeFixture.hpp"
#include "game/ui/HUD.hpp"
#include "support/TestFiles.hpp"

namespace battle_test {

// A mage that only stands where it was put.
class StandInMage : public eng::Node2D, public game::PlaceableTower {
public:
    StandInMage() : eng::Node2D("Tower") {}
    void setup(const std::string& tower_id, const game::CellId&) override { id_ = tower_id; }
    std::string get_tower_id() const override { return id_; }

private:
    std::string id_;
};

class BattleSceneFixture : public game::testing::ServiceTreeFixture {
protected:
    BattleSceneFixture() {
        folder_prefix_ = "game-battle";
        data_files_ = {"constants/GameData.consts", "constants/CombatManager.consts", "constants/MapManager.consts",
                       "resources/ui/battle_hud_layout.cfg"};
    }

    // Services, scenes and the battle scene, with these user arguments on the command line.
    void start(const std::vector<std::string>& args = {}, eng::Vector2 viewport = {1536, 1024},
               bool with_result_scenes = true) {
        use_folders(args);
        tree_ = std::make_unique<eng::SceneTree>();
        tree_->set_viewport_size(viewport);
        game::add_services(*tree_);
        run_state_ = tree_->service<game::RunState>("RunState");
        // The first-battle tutorial pauses the battle; tests that want it set first_battle.
        run_state_->is_first_battle = first_battle;
        game::register_battle_scenes(tree_->scenes());
        if (with_result_scenes)
            for (const char* path : {"scenes/Map", "scenes/BattleVictory", "scenes/Victory", "scenes/GameOver"})
                tree_->scenes().add(path, [path] { return std::make_unique<eng::Node>(std::string(path).substr(7)); });
        tree_->set_current_scene_now(tree_->scenes().instantiate("scenes/CombatScene"), "scenes/CombatScene");
        refresh();
    }

    // Pointers of the current battle scene (again after a reload).
    void refresh() {
        scene_ = dynamic_cast<game::CombatScene*>(tree_->get_current_scene());
        ASSERT_NE(scene_, nullptr);
        combat_ = scene_->combat;
        hud_ = scene_->hud;
        combat_->tower_scene = [] { return std::unique_ptr<eng::Node>(std::make_unique<StandInMage>()); };
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) tree_->process_frame(1.0 / 60.0);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    void press(eng::Vector2 at, eng::MouseButton button = eng::MouseButton::Left) {
        eng::InputEvent down;
        down.type = eng::InputType::MouseButton;
        down.button = button;
        down.pressed = true;
        down.position = at;
        eng::route_input(*tree_, down);
        eng::InputEvent up = down;
        up.pressed = false;
        eng::route_input(*tree_, up);
    }
    void click(eng::Control* c) { press(c->get_global_rect().center()); }

    // A free build cell's tap point that no HUD control covers.
    eng::Vector2 free_build_point() const {
        for (const auto& [cell, tile] : combat_->build_tiles) {
            const eng::Vector2 p = tile->hitbox.center();
            if (hud_->get_battle_hud_target_global_rect("grimoire_art").grow(4).has_point(p)) continue;
            if (hud_->get_battle_hud_target_global_rect("top_bar_art").grow(4).has_point(p)) continue;
            if (combat_->get_tower_at(cell)) continue;
            return p;
        }
        return {};
    }

    std::string message() const { return hud_->get_message(); }

    bool first_battle = false;
    game::RunState* run_state_ = nullptr;
    game::CombatScene* scene_ = nullptr;
    game::CombatManager* combat_ = nullptr;
    game::HUD* hud_ = nullptr;
};

}  // namespace battle_test
