// The run from the start screens: menu, play, loading, the real map with its first-play
// tutorial, a save from the map, a restart of the program over the same user folder,
// "Continuar", and the same map state; then the base node opens the battle. The second run
// goes on from the map tutorial into the first battle, its tutorial, a victory by placed
// mages, the victory screen's "Continuar", the map with the node completed, a save, a
// restart and the same map state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "MenuFixture.hpp"
#include "engine/core/Notation.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/map/MapManager.hpp"
#include "game/rewards/RewardCardView.hpp"
#include "game/rewards/RewardScreen.hpp"
#include "game/scenes/CombatScene.hpp"
#include "game/scenes/MapScreen.hpp"
#include "game/ui/FirstBattleTutorial.hpp"
#include "game/ui/HUD.hpp"
#include "game/ui/PostBattleScreen.hpp"
#include "game/ui/TutorialPanel.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"

using namespace menutest;
using eng::Vector2;

class StartToMapEndToEndTest : public MenuFixture {
protected:
    game::MapScreen* map_screen() const { return dynamic_cast<game::MapScreen*>(tree->get_current_scene()); }
    game::TutorialPanel* panel() const { return map_screen() ? map_screen()->get_tutorial_panel() : nullptr; }
    game::RewardScreen* reward_screen() const {
        eng::Node* scene = tree->get_current_scene();
        return scene ? dynamic_cast<game::RewardScreen*>(scene->get_node("Root")) : nullptr;
    }
    // A finger's tap: the controls must answer it as they answer a click.
    void touch(Vector2 p) {
        eng::InputEvent ev;
        ev.type = eng::InputType::Touch;
        ev.position = p;
        ev.pressed = true;
        send(ev);
        ev.pressed = false;
        send(ev);
    }
    void tap_next() {
        if (!panel() || panel()->is_in_transition() || !panel()->get_next_button()) return;
        click(panel()->get_next_button()->get_screen_rect().center());
    }
    // Menu -> play -> loading -> map.
    void play_to_map(const std::string& caption) {
        game::Main* m = open_menu();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->play_button()->get_text(), caption);
        frames(2);
        click(center_of(m->play_button()));
        frames(1);
        ASSERT_EQ(tree->get_current_scene_path(), "scenes/LoadingScreen");
        frames(81);
        ASSERT_EQ(tree->get_current_scene_path(), "scenes/Map");
        ASSERT_NE(map_screen(), nullptr);
        frames(2);
    }
    // The map's first-play tutorial, by taps on its box and on the base node.
    void play_map_tutorial() {
        frames(30);
        ASSERT_NE(panel(), nullptr);
        for (int guard = 0; guard < 200 && panel() && !panel()->is_waiting_for_action(); ++guard) {
            tap_next();
            frames(4);
        }
        ASSERT_TRUE(panel() && panel()->is_waiting_for_action("touch_base_node"));
        click(map_screen()->get_map_manager()->get_node_screen_position(0) + Vector2(30, 20));
        frames(2);
        for (int guard = 0; guard < 200 && panel(); ++guard) {
            tap_next();
            frames(4);
        }
        frames(30);
        ASSERT_EQ(panel(), nullptr);
        ASSERT_TRUE(rs->tutorial_completed);
    }
    std::string map_state() const {
        return eng::notation::write(eng::Variant(rs->map_data)) + " " + eng::notation::write(eng::Variant(rs->node_cache)) +
               " gold=" + std::to_string(rs->gold) + " node=" + std::to_string(rs->current_node_id);
    }
};

TEST_F(StartToMapEndToEndTest, MenuLoadingMapTutorialSaveRestartContinue) {
    ASSERT_NO_FATAL_FAILURE(play_to_map("Jugar"));

    // The first-play tutorial: read to the action step, press the base, read to the end.
    ASSERT_NO_FATAL_FAILURE(play_map_tutorial());
    ASSERT_TRUE(rs->is_node_completed(2));

    // Saved from the map's own button.
    click(map_screen()->get_save_button()->get_screen_rect().center());
    frames(2);
    ASSERT_TRUE(fs::exists(save_file()));
    const std::string before = map_state();

    // The program again, over the same user folder.
    make_tree();
    EXPECT_FALSE(rs->has_active_run());
    ASSERT_NO_FATAL_FAILURE(play_to_map("Continuar"));
    EXPECT_EQ(map_state(), before);
    EXPECT_TRUE(rs->tutorial_completed);
    EXPECT_EQ(panel(), nullptr) << "no tutorial on a continued run";

    // The base node opens the battle.
    click(map_screen()->get_map_manager()->get_node_screen_position(0));
    frames(2);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/CombatScene");
}

// The first battle played from the map by real taps only; the battle scene is asked where its
// cells and HUD targets are, never to place or to win.
class MenuToVictoryEndToEndTest : public StartToMapEndToEndTest {
protected:
    static constexpr int FRAME_CAP = 60 * 240;  // frames of the battle itself, at 3x about 12 game minutes

    game::CombatScene* battle() const { return dynamic_cast<game::CombatScene*>(tree->get_current_scene()); }
    game::FirstBattleTutorial* battle_tutorial() const { return battle() ? battle()->battle_tutorial() : nullptr; }
    game::TutorialPanel* battle_panel() const { return battle_tutorial() ? battle_tutorial()->get_panel() : nullptr; }
    eng::Rect2 target(const std::string& id) const { return battle()->hud->get_battle_hud_target_global_rect(id); }
    void tap_target(const std::string& id) {
        click(target(id).center());
        frames(1);
    }
    void tap_box() {
        const eng::Rect2 r = battle_panel()->get_box_screen_rect();
        click(r.position + Vector2(r.size.x * 0.6, 20));
        frames(1);
    }
    void read_until_wait() {
        for (int i = 0; i < 40 && battle_panel() && !battle_panel()->is_waiting_for_action(); ++i) {
            tap_box();
            frames(3);
        }
    }
    size_t towers() const {
        eng::Node* t = battle()->combat->get_node("Towers");
        return t ? t->get_child_count() : 0;
    }
    static double distance_to_route(Vector2 p, const game::WorldRoute& route) {
        double best = 1e18;
        for (size_t i = 1; i < route.size(); ++i) {
            const Vector2 a = route[i - 1], b = route[i];
            const Vector2 ab = b - a;
            const double len2 = ab.x * ab.x + ab.y * ab.y;
            double t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const Vector2 q = a + ab * t;
            best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
        }
        return best;
    }
    // Free build cells inside the battle area that no HUD art or dialogue box covers, nearest to
    // any route first.
    std::vector<Vector2> free_cells_near_route() const {
        game::CombatManager* cm = battle()->combat;
        const eng::Rect2 area = target("battle_area");
        const eng::Rect2 box = battle_panel() ? battle_panel()->get_box_screen_rect().grow(8) : eng::Rect2();
        std::vector<std::pair<double, Vector2>> cells;
        for (const auto& [cell, tile] : cm->build_tiles) {
            const Vector2 p = tile->hitbox.center();
            if (!area.has_point(p) || (box.has_area() && box.has_point(p))) continue;
            if (target("grimoire_art").grow(4).has_point(p) || target("top_bar_art").grow(4).has_point(p)) continue;
            if (cm->get_tower_at(cell)) continue;
            double d = 1e18;
            for (const auto& route : cm->get_path_routes()) d = std::min(d, distance_to_route(p, route));
            cells.emplace_back(d, p);
        }
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Vector2> out;
        for (const auto& c : cells) out.push_back(c.second);
        return out;
    }
    // One more dark mage on the free cell nearest the route, by the card and a cell tap.
    bool place_mage_near_route() {
        const std::vector<Vector2> cells = free_cells_near_route();
        if (cells.empty()) return false;
        if (battle()->hud->get_selected_tower() != "cannon") tap_target("card_cannon");
        const size_t before = towers();
        for (int attempt = 0; attempt < 3 && towers() == before; ++attempt) {  // a tap on a diamond picks it up
            click(cells.front());
            frames(1);
        }
        return towers() > before;
    }
};

TEST_F(MenuToVictoryEndToEndTest, MenuMapTutorialFirstBattleWonVictoryMapSaveRestartContinue) {
    ASSERT_NO_FATAL_FAILURE(play_to_map("Jugar"));
    ASSERT_NO_FATAL_FAILURE(play_map_tutorial());
    ASSERT_TRUE(rs->is_first_battle);

    // The base node opens the first battle.
    click(map_screen()->get_map_manager()->get_node_screen_position(0));
    frames(2);
    ASSERT_EQ(tree->get_current_scene_path(), "scenes/CombatScene");
    ASSERT_NE(battle(), nullptr);
    const int node_id = rs->current_node_id;
    ASSERT_FALSE(rs->is_node_completed(node_id));
    const int nodes_before = rs->nodes_done;
    const int stars_before = rs->get_total_stars();

    // Past the intel panel to the tutorial's first line.
    ASSERT_NE(battle_tutorial(), nullptr);
    for (int i = 0; i < 600 && !(battle_panel() && battle_panel()->get_step_index() >= 0); ++i) frames(1);
    ASSERT_NE(battle_panel(), nullptr) << "the first-battle tutorial never showed";
    ASSERT_EQ(battle_panel()->get_step_index(), 0);

    // The tutorial by its own inputs: start, a speed slot (3x), the dark mage's card, a cell.
    read_until_wait();
    ASSERT_EQ(battle_tutorial()->get_wait_action(), game::FirstBattleTutorial::TUTORIAL_ACTION_START_WAVE);
    frames(30);
    tap_target("start");
    ASSERT_TRUE(battle()->combat->is_started);
    read_until_wait();
    ASSERT_EQ(battle_tutorial()->get_wait_action(), game::FirstBattleTutorial::TUTORIAL_ACTION_SPEED);
    frames(30);
    tap_target("speed_3x");
    read_until_wait();
    ASSERT_EQ(battle_tutorial()->get_wait_action(), game::FirstBattleTutorial::TUTORIAL_ACTION_SELECT_DARK_MAGE);
    frames(30);
    tap_target("card_cannon");
    ASSERT_EQ(battle()->hud->get_selected_tower(), "cannon");
    read_until_wait();
    ASSERT_EQ(battle_tutorial()->get_wait_action(), game::FirstBattleTutorial::TUTORIAL_ACTION_PLACE_DARK_MAGE);
    frames(30);
    ASSERT_TRUE(place_mage_near_route());
    for (int i = 0; i < 40 && battle_tutorial()->is_active(); ++i) {
        if (battle_panel()) tap_box();
        frames(3);
    }
    ASSERT_FALSE(battle_tutorial()->is_active());
    EXPECT_TRUE(rs->battle_tutorial_completed);
    EXPECT_FALSE(tree->is_paused());
    EXPECT_DOUBLE_EQ(tree->get_time_scale(), 3.0);

    // The battle: more mages near the route as gold allows, until it is won.
    bool won = false;
    battle()->combat->combat_won.connect([&won] { won = true; });
    int placed = 1;
    int battle_frames = 0;
    for (int f = 0; f < FRAME_CAP && !won; ++f) {
        frames(1);
        ++battle_frames;
        ASSERT_EQ(tree->get_current_scene_path(), "scenes/CombatScene") << "left the battle before winning";
        if (f % 30 == 0 && rs->gold >= 60 && place_mage_near_route()) ++placed;
    }
    ASSERT_TRUE(won) << "not won within the frame cap; mages placed: " << placed;
    RecordProperty("battle_frames", battle_frames);
    RecordProperty("mages_placed", placed);
    EXPECT_GT(rs->total_kills, 0);
    EXPECT_GE(placed, 2);

    // The 1.5 s hand-off on the game clock, then the victory screen.
    for (int i = 0; i < 240 && tree->get_current_scene_path() == "scenes/CombatScene"; ++i) frames(1);
    ASSERT_EQ(tree->get_current_scene_path(), "scenes/BattleVictory");
    auto* victory = dynamic_cast<game::PostBattleScreen*>(tree->get_current_scene());
    ASSERT_NE(victory, nullptr);
    frames(60);  // the panel and buttons fade in
    auto* cont = victory->get_node_as<eng::Button>("CenterWrap/ContentRoot/Margin/VBox/ButtonsRowWrap/Buttons/PrimaryButton");
    ASSERT_NE(cont, nullptr);
    EXPECT_EQ(cont->get_text(), "Continuar");
    const int diamonds_before_reward = rs->diamonds;
    click(center_of(cont));
    frames(2);

    // The reward chooser, with the first-reward tutorial over its intro.
    ASSERT_EQ(tree->get_current_scene_path(), "scenes/RewardScreen");
    game::RewardScreen* chooser = reward_screen();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->context(), "combat");
    EXPECT_EQ(chooser->selected_index(), 0);  // card 0 preselected
    EXPECT_EQ(chooser->selection_hint()->get_text(), "Revelando recompensas...");
    ASSERT_NE(chooser->tutorial_panel(), nullptr);
    EXPECT_TRUE(tree->is_paused());
    std::vector<int> steps_seen;
    for (int guard = 0; guard < 300 && chooser->tutorial_panel(); ++guard) {
        game::TutorialPanel* p = chooser->tutorial_panel();
        const int step = p->get_step_index();
        if (step >= 0 && (steps_seen.empty() || steps_seen.back() != step)) steps_seen.push_back(step);
        if (!p->is_in_transition() && p->get_next_button()) touch(center_of(p->get_next_button()));
        frames(4);
    }
    EXPECT_EQ(steps_seen, (std::vector<int>{0, 1}));
    EXPECT_TRUE(rs->reward_tutorial_completed);
    EXPECT_FALSE(tree->is_paused());
    for (int i = 0; i < 120 && !chooser->intro_finished(); ++i) frames(1);
    ASSERT_TRUE(chooser->intro_finished());
    EXPECT_NEAR(chooser->clock(), 1.64, 0.05);  // the intro ran on behind the paused tutorial
    ASSERT_EQ(chooser->cards().size(), 3u);
    // A tap (a touch, not a mouse press) on card 1, then on CONTINUAR.
    touch(center_of(chooser->cards()[1]));
    frames(2);
    EXPECT_EQ(chooser->selected_index(), 1);
    const eng::Dictionary chosen = chooser->choices()[1].as_dict();
    EXPECT_EQ(chooser->selection_hint()->get_text(), "Recompensa elegida: " + chosen.get_string("summary"));
    const int bonus_before = rs->get_next_battle_start_gold_bonus();
    touch(center_of(chooser->continue_button()));
    frames(2);
    EXPECT_EQ(chosen.get_string("claim_type"), "next_battle_gold");
    EXPECT_EQ(rs->get_next_battle_start_gold_bonus(), bonus_before + chosen.get_int("amount"));
    EXPECT_EQ(rs->diamonds, diamonds_before_reward);

    // The map with the node completed.
    ASSERT_EQ(tree->get_current_scene_path(), "scenes/Map");
    ASSERT_NE(map_screen(), nullptr);
    frames(30);
    EXPECT_TRUE(rs->is_node_completed(node_id));
    EXPECT_GE(rs->get_node_stars(node_id), 1);
    EXPECT_GT(rs->get_total_stars(), stars_before);
    EXPECT_EQ(rs->nodes_done, nodes_before + 1);
    const std::string nodes_text = map_screen()->get_nodes_label()->get_text();
    EXPECT_NE(nodes_text.find("NODOS " + std::to_string(rs->nodes_done) + "/"), std::string::npos) << nodes_text;
    EXPECT_NE(nodes_text.find("* " + std::to_string(rs->get_total_stars())), std::string::npos) << nodes_text;

    // Saved from the map's own button.
    click(map_screen()->get_save_button()->get_screen_rect().center());
    frames(2);
    ASSERT_TRUE(fs::exists(save_file()));
    const std::string before = map_state();
    const int stars = rs->get_node_stars(node_id), total_stars = rs->get_total_stars();
    const int gold = rs->gold, diamonds = rs->diamonds, nodes_done = rs->nodes_done;

    // The program again over the same user folder: "Continuar", loading, the same map.
    make_tree();
    EXPECT_FALSE(rs->has_active_run());
    ASSERT_NO_FATAL_FAILURE(play_to_map("Continuar"));
    EXPECT_EQ(map_state(), before);
    EXPECT_TRUE(rs->is_node_completed(node_id));
    EXPECT_EQ(rs->get_node_stars(node_id), stars);
    EXPECT_EQ(rs->get_total_stars(), total_stars);
    EXPECT_EQ(rs->gold, gold);
    EXPECT_EQ(rs->diamonds, diamonds);
    EXPECT_EQ(rs->nodes_done, nodes_done);
    EXPECT_TRUE(rs->battle_tutorial_completed);
    EXPECT_EQ(map_screen()->get_nodes_label()->get_text(), nodes_text);
    EXPECT_EQ(panel(), nullptr);
}
