// The road of a new player through the real screens: the menu fixture's game tree over a fresh
// user folder, and one helper per screen that presses that screen's own buttons and cells.
// Only what the player cannot do quickly is seeded: the mages' upgrades before the battles (so
// a battle lasts its waves and no longer) and a killed process (the save file as it stood).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Notation.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/entities/BossDorazuv.hpp"
#include "game/entities/LegendaryCrystal.hpp"
#include "game/map/MapManager.hpp"
#include "game/menu/MenuFixture.hpp"
#include "game/rewards/RewardCardView.hpp"
#include "game/rewards/RewardScreen.hpp"
#include "game/scenes/BossArena.hpp"
#include "game/scenes/CombatScene.hpp"
#include "game/scenes/MapScreen.hpp"
#include "game/scenes/VictoryScreen.hpp"
#include "game/shop/ShopCard.hpp"
#include "game/shop/ShopScreen.hpp"
#include "game/ui/FirstBattleTutorial.hpp"
#include "game/ui/HUD.hpp"
#include "game/ui/PostBattleScreen.hpp"
#include "game/ui/TutorialPanel.hpp"

namespace road {

using eng::Vector2;
namespace fs = std::filesystem;

// Walks the game's own scenes by clicking at screen positions and stepping frames, and checks
// after each step that the expected scene is open. The small accessors cast the tree's current
// scene on each call, so they follow scene changes and give null when another screen is up.
// Control runs from the menu to the map, from there into a battle, shop or boss node, and from a
// won battle through the result screen and the chooser back to the map. The steps share the tree
// and the run state from the base fixture, and both are used afresh after a restart. Most steps
// are void functions with fatal asserts, which leave only the function they stand in, so callers
// wrap them in ASSERT_NO_FATAL_FAILURE to stop as well.
class RoadFixture : public menutest::MenuFixture {
protected:
    // Frames of one battle at most, from the map's tap to the result screen (3x speed).
    static constexpr int BATTLE_FRAME_CAP = 60 * 120;

    std::string scene() const { return tree->get_current_scene_path(); }
    game::MapScreen* map_screen() const { return dynamic_cast<game::MapScreen*>(tree->get_current_scene()); }
    // Also used on the boss arena: beat_boss calls place_mage and tap_hud, which go through this
    // cast, so BossArena has to remain a kind of CombatScene.
    game::CombatScene* battle() const { return dynamic_cast<game::CombatScene*>(tree->get_current_scene()); }
    game::RewardScreen* reward_screen() const {
        eng::Node* s = tree->get_current_scene();
        // The chooser is not the scene itself but its child named "Root".
        return s ? dynamic_cast<game::RewardScreen*>(s->get_node("Root")) : nullptr;
    }
    game::ShopScreen* shop() const {
        eng::Node* s = tree->get_current_scene();
        // The shop can be the current scene or a child inside another one; both forms are accepted
        // so that callers need not know how it was opened.
        if (auto* direct = dynamic_cast<game::ShopScreen*>(s)) return direct;
        return s ? dynamic_cast<game::ShopScreen*>(s->find_child("ShopScreen")) : nullptr;
    }

    // Pictures of each screen when ROAD_SHOTS names a folder (off in CI: they cost time).
    void shot(const std::string& name) {
        const char* dir = std::getenv("ROAD_SHOTS");
        // An empty value counts as unset, so no folder or device is created.
        if (!dir || !*dir) return;
        const Vector2 vp = tree->get_viewport_size();
        // One folder per window size, such as 1536x1024, keeps runs of the same test at several
        // sizes from overwriting each other's pictures.
        const fs::path folder = fs::path(dir) / (std::to_string(int(vp.x)) + "x" + std::to_string(int(vp.y)));
        fs::create_directories(folder);
        auto dev = eng::RenderDevice::create_offscreen(int(vp.x), int(vp.y));
        dev->set_linear_filter(true);
        eng::Renderer renderer(dev.get());
        // Draws the tree as it stands without stepping a frame, so taking pictures does not shift
        // the timing of the test.
        renderer.draw(*tree);
        EXPECT_EQ(dev->read_pixels().save_png((folder / (name + ".png")).string()), eng::Error::OK);
    }

    // A press that must land on a control the player can see.
    void press_button(eng::Button* b, const char* what) {
        // The checks run from null to visible to enabled, because each later one dereferences the
        // button.
        ASSERT_NE(b, nullptr) << what;
        ASSERT_TRUE(b->is_visible_in_tree()) << what;
        ASSERT_FALSE(b->is_disabled()) << what;
        const eng::Rect2 r = b->get_screen_rect();
        const Vector2 vp = tree->get_viewport_size();
        // The right and bottom edges get half a pixel of slack for fractional layouts: in a 1536
        // wide window a button ending at 1536.4 passes and one ending at 1537 fails.
        ASSERT_TRUE(r.position.x >= 0 && r.position.y >= 0 && r.position.x + r.size.x <= vp.x + 0.5 &&
                    r.position.y + r.size.y <= vp.y + 0.5)
            << what << " off screen: " << r.position.x << "," << r.position.y << " " << r.size.x << "x" << r.size.y;
        click(r.center());
    }

    // ---------------------------------------------------------------- menu, loading, map

    void play_to_map(const std::string& caption) {
        game::Main* m = open_menu();
        ASSERT_NE(m, nullptr);
        frames(2);
        // Not fatal: a wrong caption is reported, but the road goes on, since the same button is
        // pressed either way.
        EXPECT_EQ(m->play_button()->get_text(), caption);
        shot(caption == "Jugar" ? "01_menu_new" : "01_menu_continue");
        ASSERT_NO_FATAL_FAILURE(press_button(m->play_button(), "play"));
        frames(1);
        ASSERT_EQ(scene(), "scenes/LoadingScreen");
        // The wait is split so that the picture shows the loading screen partway; the map must be
        // up after 1 + 40 + 41 frames from the press.
        frames(40);
        shot("02_loading");
        frames(41);
        ASSERT_EQ(scene(), "scenes/Map");
        frames(2);
    }

    // Null both off the map and once the tutorial is gone, which is what ends the reading loops
    // below.
    game::TutorialPanel* map_panel() const { return map_screen() ? map_screen()->get_tutorial_panel() : nullptr; }
    void tap_map_tutorial_next() {
        game::TutorialPanel* p = map_panel();
        // Does nothing while the panel is moving or has no next button; the caller's loop simply
        // tries again a few frames later.
        if (!p || p->is_in_transition() || !p->get_next_button()) return;
        click(p->get_next_button()->get_screen_rect().center());
    }
    // The first-play tutorial on the map: read to its action, press the base, read to the end.
    void play_map_tutorial() {
        frames(30);
        ASSERT_NE(map_panel(), nullptr);
        shot("03_map_tutorial");
        // The guard bounds a stuck tutorial to 200 passes of 4 frames; the assert after the loop
        // then reports it instead of the test hanging.
        for (int guard = 0; guard < 200 && map_panel() && !map_panel()->is_waiting_for_action(); ++guard) {
            tap_map_tutorial_next();
            frames(4);
        }
        ASSERT_TRUE(map_panel() && map_panel()->is_waiting_for_action("touch_base_node"));
        // Node 0 is the base. The tap lands 30 to the right of and 20 below the position the map
        // manager reports, so it relies on the node reacting around that point too.
        click(map_screen()->get_map_manager()->get_node_screen_position(0) + Vector2(30, 20));
        frames(2);
        for (int guard = 0; guard < 200 && map_panel(); ++guard) {
            tap_map_tutorial_next();
            frames(4);
        }
        frames(30);
        ASSERT_EQ(map_panel(), nullptr);
        ASSERT_TRUE(rs->tutorial_completed);
    }

    bool node_available(int id) const {
        if (const eng::Array* nodes = rs->map_nodes())
            for (const eng::Variant& n : *nodes)
                if (n.get("id", eng::Variant(-1)).as_int(-1) == id) return n.get("available", eng::Variant(false)).as_bool();
        return false;
    }
    std::string node_type(int id) const {
        if (const eng::Array* nodes = rs->map_nodes())
            for (const eng::Variant& n : *nodes)
                if (n.get("id", eng::Variant(-1)).as_int(-1) == id) return n.get("type", eng::Variant("")).as_string();
        return "";
    }
    // A tap on the node's marker, and the screen it opens.
    void enter_node(int id, const std::string& expected_scene) {
        ASSERT_EQ(scene(), "scenes/Map");
        // The whole map goes into the message, because a locked node is usually explained by the
        // state of the nodes before it.
        ASSERT_TRUE(node_available(id)) << "node " << id << " not available; map " << eng::notation::write(eng::Variant(rs->map_data));
        const Vector2 p = map_screen()->get_map_manager()->get_node_screen_position(id);
        const Vector2 vp = tree->get_viewport_size();
        ASSERT_TRUE(p.x > 0 && p.y > 0 && p.x < vp.x && p.y < vp.y) << "node " << id << " off screen";
        click(p);
        // Two frames are all the scene change gets; a slower transition on opening a node would
        // fail the next assert.
        frames(2);
        ASSERT_EQ(scene(), expected_scene) << "node " << id;
        EXPECT_EQ(rs->current_node_id, id);
    }

    // ---------------------------------------------------------------- battles

    eng::Rect2 hud_target(const std::string& id) const { return battle()->hud->get_battle_hud_target_global_rect(id); }
    void tap_hud(const std::string& id) {
        const eng::Rect2 r = hud_target(id);
        // A control that yields an empty rectangle fails here by name, rather than as a click at a
        // meaningless point.
        ASSERT_TRUE(r.has_area()) << id;
        click(r.center());
        frames(1);
    }
    game::FirstBattleTutorial* battle_tutorial() const { return battle() ? battle()->battle_tutorial() : nullptr; }
    game::TutorialPanel* battle_panel() const { return battle_tutorial() ? battle_tutorial()->get_panel() : nullptr; }
    void tap_battle_box() {
        const eng::Rect2 r = battle_panel()->get_box_screen_rect();
        // Taps 60% across and 20 below the top edge of the box: with the box at x 100 and 500
        // wide, the tap is at x 400.
        click(r.position + Vector2(r.size.x * 0.6, 20));
        frames(1);
    }
    void read_until_wait() {
        // Stops when the tutorial wants an input or the panel is gone; the caller checks which
        // action is awaited, so running out of the 40 passes shows up there.
        for (int i = 0; i < 40 && battle_panel() && !battle_panel()->is_waiting_for_action(); ++i) {
            tap_battle_box();
            frames(3);
        }
    }
    size_t towers() const {
        // Counts the children of the battle's "Towers" node. place_mage takes a rise in this count
        // as proof that a mage was placed.
        eng::Node* t = battle()->combat->get_node("Towers");
        return t ? t->get_child_count() : 0;
    }
    static double distance_to_route(Vector2 p, const game::WorldRoute& route) {
        // With fewer than two points there is no segment to measure, and this huge value is
        // returned.
        double best = 1e18;
        for (size_t i = 1; i < route.size(); ++i) {
            const Vector2 a = route[i - 1], ab = route[i] - route[i - 1];
            const double len2 = ab.x * ab.x + ab.y * ab.y;
            // Projects the point on the segment and clamps to its ends. For a segment from (0,0)
            // to (10,0), the point (5,3) gives t 0.5 and distance 3, while (14,3) gives 1.4,
            // clamped to 1, and distance 5. A segment of zero length uses its start point, which
            // avoids dividing by zero.
            const double t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0, 1.0) : 0.0;
            const Vector2 q = a + ab * t;
            best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
        }
        return best;
    }
    // Free cells no HUD art or dialogue covers, nearest to the given route first (any route
    // when it is -1).
    std::vector<Vector2> free_cells_near_route(int route_index = -1) const {
        game::CombatManager* cm = battle()->combat;
        // Without a panel this is an empty rectangle, and the has_area test below then skips the
        // dialogue check.
        const eng::Rect2 box = battle_panel() ? battle_panel()->get_box_screen_rect().grow(8) : eng::Rect2();
        const std::vector<game::WorldRoute> routes = cm->get_path_routes();
        std::vector<std::pair<double, Vector2>> cells;
        for (const auto& [cell, tile] : cm->build_tiles) {
            const Vector2 p = tile->hitbox.center();
            if (box.has_area() && box.has_point(p)) continue;
            bool covered = false;
            for (const char* t : {"grimoire_art", "top_bar_art", "start", "pause", "speed_1x", "speed_2x", "speed_3x"})
                covered = covered || hud_target(t).grow(4).has_point(p);
            if (covered || cm->get_tower_at(cell)) continue;
            double d = 1e18;
            for (size_t r = 0; r < routes.size(); ++r)
                if (route_index < 0 || int(r) == route_index % int(routes.size()))
                    d = std::min(d, distance_to_route(p, routes[r]));
            cells.emplace_back(d, p);
        }
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Vector2> out;
        for (const auto& c : cells) out.push_back(c.second);
        return out;
    }
    // The card, then the free cell nearest a route (the routes in turn); a tap on a diamond
    // picks it up instead.
    bool place_mage(const std::string& tower = "cannon") {
        // The number of mages standing chooses the route, so on a field with two routes the first
        // mage goes to route 0, the second to route 1 and the third to route 0 again.
        const std::vector<Vector2> cells = free_cells_near_route(int(towers()));
        if (cells.empty()) return false;
        // The selection is read from the HUD, so the card is tapped only when a different mage, or
        // none, is selected.
        if (battle()->hud->get_selected_tower() != tower) {
            click(hud_target("card_" + tower).center());
            frames(1);
        }
        const size_t before = towers();
        // A tap that collected a diamond leaves the count unchanged, so the same cell is tapped
        // again, up to three times. The result is false if no mage appeared, and callers in the
        // battle loops just try later.
        for (int attempt = 0; attempt < 3 && towers() == before; ++attempt) {
            click(cells.front());
            frames(1);
        }
        return towers() > before;
    }

    // The first battle's tutorial by its own inputs: start, 3x, the dark mage's card, a cell.
    void play_first_battle_tutorial() {
        // The panel existing is not enough: its step index must have reached 0, meaning the first
        // line is up.
        for (int i = 0; i < 600 && !(battle_panel() && battle_panel()->get_step_index() >= 0); ++i) frames(1);
        ASSERT_NE(battle_panel(), nullptr) << "the first-battle tutorial never showed";
        shot("05_battle_tutorial");
        read_until_wait();
        // The four waits must come in this order: start, speed, card, cell. Each input is given
        // only after its own wait is confirmed, so a changed tutorial order fails at the step that
        // moved.
        ASSERT_EQ(battle_tutorial()->get_wait_action(), game::FirstBattleTutorial::TUTORIAL_ACTION_START_WAVE);
        frames(30);
        tap_hud("start");
        read_until_wait();
        ASSERT_EQ(battle_tutorial()->get_wait_action(), game::FirstBattleTutorial::TUTORIAL_ACTION_SPEED);
        frames(30);
        tap_hud("speed_3x");
        read_until_wait();
        ASSERT_EQ(battle_tutorial()->get_wait_action(), game::FirstBattleTutorial::TUTORIAL_ACTION_SELECT_DARK_MAGE);
        frames(30);
        tap_hud("card_cannon");
        read_until_wait();
        ASSERT_EQ(battle_tutorial()->get_wait_action(), game::FirstBattleTutorial::TUTORIAL_ACTION_PLACE_DARK_MAGE);
        frames(30);
        ASSERT_TRUE(place_mage());
        // The closing lines after the placement are tapped away until the tutorial reports itself
        // inactive; between lines there may be no panel to tap.
        for (int i = 0; i < 40 && battle_tutorial()->is_active(); ++i) {
            if (battle_panel()) tap_battle_box();
            frames(3);
        }
        ASSERT_FALSE(battle_tutorial()->is_active());
    }

    // From the battle's first frame to the screen after it, by the HUD's own controls. Returns
    // the frames spent in the battle scene.
    int play_battle(const std::string& shot_name, const std::string& next_scene) {
        // The battle is over when the scene path differs from this one, whatever screen follows;
        // next_scene is compared only at the end.
        const std::string here = scene();
        int spent = 0;
        if (battle_tutorial() && rs->is_first_battle) {
            play_first_battle_tutorial();
            // This function returns an int, so it cannot use the fatal asserts itself; it has to
            // ask whether the tutorial failed and leave by hand.
            if (HasFatalFailure()) return spent;
        } else {
            // Frames of the intro count towards the battle's cap, while those of the tutorial
            // branch are not counted.
            for (int i = 0; i < 900 && battle()->hud->is_intro_locked(); ++i, ++spent) frames(1);
            EXPECT_FALSE(battle()->hud->is_intro_locked()) << "the HUD never unlocked";
            // The boss arena starts itself after its intro.
            if (!battle()->combat->is_started) {
                place_mage();
                tap_hud("start");
            }
            EXPECT_TRUE(battle()->combat->is_started) << here;
            tap_hud("speed_3x");
            EXPECT_DOUBLE_EQ(tree->get_time_scale(), 3.0) << here;
        }
        bool shot_taken = false;
        for (; spent < BATTLE_FRAME_CAP && scene() == here; ++spent) {
            frames(1);
            // The frame just stepped may have ended the battle, and battle() would then be null in
            // the lines below.
            if (scene() != here || !battle()) break;
            // Tries for another mage every 20 frames while there is gold of at least 90; a failed
            // attempt is ignored.
            if (spent % 20 == 0 && !battle()->combat->is_done && rs->gold >= 90) place_mage(mage_for_battle());
            if (!shot_taken && spent > 600) {
                shot(shot_name);
                shot_taken = true;
            }
        }
        // Reached both on a scene change and when the cap ran out, so a lost battle and an endless
        // one fail here alike, told apart by the message.
        EXPECT_EQ(scene(), next_scene) << "battle at " << here << " node " << rs->current_node_id << " did not end in "
                                       << spent << " frames; lives " << rs->lives;
        return spent;
    }
    // The dark mage while it is the only card; a mix of elements once the grimoire is full.
    std::string mage_for_battle() const {
        const std::vector<std::string> all = rs->get_unlocked_towers();
        if (all.empty()) return "cannon";
        // Cycles through the unlocked mages by the number already standing: with six unlocked and
        // four placed, index 4 is next, and with six placed it is index 0 again.
        return all[static_cast<size_t>(towers()) % all.size()];
    }

    // ---------------------------------------------------------------- after a battle

    eng::Button* result_button(const char* which) const {
        eng::Node* s = tree->get_current_scene();
        // The same path serves the won battle's screen here and the GameOver screen in the branch
        // tests.
        return s ? s->get_node_as<eng::Button>(std::string("CenterWrap/ContentRoot/Margin/VBox/ButtonsRowWrap/Buttons/") + which)
                 : nullptr;
    }
    void continue_from_victory(const std::string& shot_name) {
        ASSERT_EQ(scene(), "scenes/BattleVictory");
        frames(60);
        shot(shot_name);
        eng::Button* cont = result_button("PrimaryButton");
        ASSERT_NE(cont, nullptr);
        EXPECT_EQ(cont->get_text(), "Continuar");
        ASSERT_NO_FATAL_FAILURE(press_button(cont, "Continuar"));
        frames(2);
    }

    // The chooser: its tutorial on the first visit, the intro, a card, CONTINUAR, the map.
    void choose_reward(size_t card, const std::string& shot_name) {
        ASSERT_EQ(scene(), "scenes/RewardScreen");
        game::RewardScreen* chooser = reward_screen();
        ASSERT_NE(chooser, nullptr);
        // On later visits there is no panel and the loop is skipped.
        for (int guard = 0; guard < 300 && chooser->tutorial_panel(); ++guard) {
            game::TutorialPanel* p = chooser->tutorial_panel();
            if (!p->is_in_transition() && p->get_next_button()) click(center_of(p->get_next_button()));
            frames(4);
        }
        for (int i = 0; i < 200 && !chooser->intro_finished(); ++i) frames(1);
        ASSERT_TRUE(chooser->intro_finished());
        ASSERT_GT(chooser->cards().size(), card);
        frames(20);
        shot(shot_name);
        click(center_of(chooser->cards()[card]));
        frames(2);
        // Choosing and claiming are separate: the card click only selects, and CONTINUAR then
        // claims the selected card, so the selection is confirmed first.
        ASSERT_EQ(chooser->selected_index(), int(card));
        ASSERT_NO_FATAL_FAILURE(press_button(chooser->continue_button(), "CONTINUAR"));
        frames(2);
        ASSERT_EQ(scene(), "scenes/Map");
        frames(10);
    }

    // A battle node from the map to the map again, through the result screen and the chooser.
    void win_battle_node(int id, const std::string& tag) {
        ASSERT_NO_FATAL_FAILURE(enter_node(id, "scenes/CombatScene"));
        // Meant for a first win: the count must rise by exactly one and the chooser must follow,
        // whereas a replayed node goes from the result straight to the map.
        const int done_before = rs->nodes_done;
        const int64_t diamonds_before = rs->diamonds;
        play_battle("battle_" + tag, "scenes/BattleVictory");
        // play_battle reports a wrong end scene without a fatal failure, so the scene is checked
        // too before its nodes are read.
        if (HasFatalFailure() || scene() != "scenes/BattleVictory") return;
        // The result screen's diamond card is what the battle paid, drops and completion together.
        if (auto* d = tree->get_current_scene()->get_node_as<eng::Label>(
                "CenterWrap/ContentRoot/DiamondRewardFloating/CardMargin/VBox/Value"))
            EXPECT_EQ(d->get_text(), "+" + std::to_string(rs->diamonds - diamonds_before)) << tag;
        ASSERT_NO_FATAL_FAILURE(continue_from_victory("result_" + tag));
        EXPECT_TRUE(rs->is_node_completed(id)) << id;
        EXPECT_EQ(rs->nodes_done, done_before + 1);
        ASSERT_NO_FATAL_FAILURE(choose_reward(0, "reward_" + tag));
    }

    // ---------------------------------------------------------------- shop

    void visit_shop(int id = 3) {
        ASSERT_NO_FATAL_FAILURE(enter_node(id, "scenes/ShopScreen"));
        game::ShopScreen* s = shop();
        ASSERT_NE(s, nullptr);
        frames(30);
        shot("shop_tutorial");
        const int64_t diamonds = rs->diamonds;
        ASSERT_GE(diamonds, 8) << "the battles before the shop pay for two upgrades";
        game::TutorialPanel* p = s->tutorial_panel();
        ASSERT_NE(p, nullptr) << "the first visit runs the shop tutorial";
        // Lines by the panel's button; the fire mage's + when the tutorial asks for it.
        for (int guard = 0; guard < 400 && s->tutorial_panel(); ++guard) {
            // Fetched again on each pass, because the panel can go away or be replaced after a
            // click.
            p = s->tutorial_panel();
            // True only while the tutorial restricts input to a spot and the upgrade is still
            // unbought. Once the level is 1 the branch is closed, so the loop cannot buy it a
            // second time.
            if (!p->get_allowed_input_regions().empty() && rs->get_tower_upgrade_level("flamethrower:damage") == 0 &&
                !p->is_in_transition() && p->is_spotlight_visible()) {
                const eng::Rect2 plus = s->find_card("flamethrower")->get_upgrade_button_global_rect("damage");
                click(plus.center());
                frames(3);
                continue;
            }
            if (!p->is_in_transition() && p->get_next_button()) click(center_of(p->get_next_button()));
            frames(4);
        }
        frames(30);
        ASSERT_EQ(s->tutorial_panel(), nullptr);
        // Exactly one level: the tutorial's purchase must have gone through once.
        EXPECT_EQ(rs->get_tower_upgrade_level("flamethrower:damage"), 1);
        EXPECT_LT(rs->diamonds, diamonds);
        // One purchase of the player's own: the dark mage's damage.
        const int64_t before = rs->diamonds;
        game::ShopCard* dark = s->find_card("cannon");
        ASSERT_NE(dark, nullptr);
        const game::ShopCard::Row* row = dark->row("damage");
        ASSERT_NE(row, nullptr);
        ASSERT_NO_FATAL_FAILURE(press_button(row->plus, "dark mage +"));
        frames(30);
        EXPECT_EQ(rs->get_tower_upgrade_level("cannon:damage"), 1);
        EXPECT_LT(rs->diamonds, before);
        // The premium popup opens over the shop and closes.
        if (eng::Button* store = s->store_button()) {
            ASSERT_NO_FATAL_FAILURE(press_button(store, "MAS DIAMANTES"));
            frames(20);
            shot("shop_premium_popup");
            ASSERT_NE(s->premium_popup(), nullptr);
            EXPECT_TRUE(s->premium_popup()->is_open());
            // Closed by a direct call rather than a click, so this checks that the popup opens,
            // not its own close control.
            s->premium_popup()->hide();
            frames(20);
        }
        shot("shop");
        ASSERT_NO_FATAL_FAILURE(press_button(s->back_button(), "shop back"));
        for (int i = 0; i < 120 && scene() != "scenes/Map"; ++i) frames(1);
        ASSERT_EQ(scene(), "scenes/Map");
        frames(10);
    }

    // ---------------------------------------------------------------- boss

    game::BossArena* arena() const { return dynamic_cast<game::BossArena*>(tree->get_current_scene()); }
    void beat_boss(int id) {
        ASSERT_NO_FATAL_FAILURE(enter_node(id, "scenes/BossArena"));
        frames(10);
        shot("boss_intro");
        // Waits for both the intro to finish and its layer to be gone, since a remaining layer
        // would lie over the field when the mages are placed.
        for (int i = 0; i < 900 && (!arena()->is_intro_finished() || arena()->intro_layer()); ++i) frames(1);
        ASSERT_TRUE(arena()->is_intro_finished());
        // Mages on the pads as gold allows, 3x, until the crystal lies on the field.
        int spent = 0;
        // Up to four mages at once; the results are ignored, as the starting gold may not cover
        // them all.
        for (int i = 0; i < 4; ++i) place_mage(mage_for_battle());
        tap_hud("speed_3x");
        bool shot_taken = false;
        // Twice the cap of a normal battle. The scene is tested before the arena is asked for its
        // crystal, as arena() is null once another scene is open.
        for (; spent < BATTLE_FRAME_CAP * 2 && scene() == "scenes/BossArena" && !arena()->legendary_crystal(); ++spent) {
            frames(1);
            if (scene() != "scenes/BossArena") break;
            if (spent % 20 == 0 && rs->gold >= 90) place_mage(mage_for_battle());
            if (!shot_taken && spent > 900) {
                shot("boss_battle");
                shot_taken = true;
            }
        }
        // A fight that was lost has already left the arena, and one that ran too long is still in
        // it without a crystal; the two asserts separate these cases.
        ASSERT_EQ(scene(), "scenes/BossArena") << "the boss fight ended without its crystal after " << spent << " frames";
        ASSERT_NE(arena()->legendary_crystal(), nullptr) << "no crystal after " << spent << " frames; lives " << rs->lives;
        frames(30);
        shot("boss_crystal");
        // The click picks up the crystal; the scene that follows is left for the caller to check.
        click(arena()->legendary_crystal()->get_global_position());
        frames(3);
    }

    // ---------------------------------------------------------------- seeded runs

    // The four tutorials behind the player, as the settings file records them.
    void tutorials_done(Vector2 viewport) {
        // The settings are written before the tree is made, so that the new tree finds them at its
        // start.
        fs::create_directories(user_dir_ + "/settings");
        testfiles::write_text(user_dir_ + "/settings/tutorial.cfg",
                              "[tutorial]\ntutorial_completed = true\nbattle_tutorial_completed = true\n"
                              "reward_tutorial_completed = true\nshop_tutorial_completed = true\n");
        make_tree(viewport);
    }
    // Every mage hits hard enough that a battle lasts only its waves.
    void strong_mages() {
        // The first factor is the damage multiplier, which the main road test reads back as 60 for
        // "cannon". It goes into the current run, so it must come after the run is seeded and
        // before it is saved to survive a restart.
        for (const char* t : {"cannon", "flamethrower", "glacier", "prism", "archer", "lancer"})
            rs->apply_upgrade(t, 60.0, 2.0, 1.3);
    }

    // ---------------------------------------------------------------- a killed process

    // The process dies: nothing more is written, the next start finds the files as they were.
    void kill_and_restart(Vector2 viewport) {
        std::string saved;
        const bool had_save = fs::exists(save_file());
        if (had_save) saved = testfiles::read_text(save_file());
        // Tearing down the tree may write to the save, so its text is taken before and put back
        // after; otherwise the restart would see a tidy exit instead of a kill.
        tree.reset();
        if (had_save) testfiles::write_text(save_file(), saved);
        // Screen and button pointers taken before this call belong to the old tree and must be
        // looked up again.
        make_tree(viewport);
    }
};

}  // namespace road
