// The map screen: its top bar, counters, saving with the status line, the menu button, the
// stage-unlock notice and routing a chosen node to its screen.
#include "MapTestSupport.hpp"
#include "engine/core/ConfigFile.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"

using namespace maptest;
using eng::Color;
using eng::Rect2;
using eng::Vector2;

namespace {
std::string saved_trigger(game::RunState& rs) {
    eng::ConfigFile f;
    if (f.load(rs.get_save_storage_path()) != eng::Error::OK) return "<none>";
    return f.get_value("meta", "trigger").as_string();
}
Color status_color(game::MapScreen* s) { return s->get_status_label()->get_label_settings()->font_color; }
// Half the size is added to the corner: the menu button at (1340, 15), 188 x 45, gives (1434,
// 37.5), a point well inside it to press.
Vector2 center(eng::Control* c) { return c->get_rect().position + c->get_rect().size * 0.5; }
}  // namespace

TEST_F(MapRig, TopBarSitsAtTheTopRightWithItsCounters) {
    tutorial_done();
    open_map();
    frames(1);
    game::MapScreen* s = screen();
    // The bar is aligned to the right of a 1536-wide screen: the menu button ends at 1528, 8
    // pixels from the edge, and the save button ends at 1328, 12 pixels before it. The status line
    // spans both, from 1096 to 1528.
    EXPECT_EQ(s->get_menu_button()->get_rect(), Rect2(1340, 15, 188, 45));
    EXPECT_EQ(s->get_save_button()->get_rect(), Rect2(1096, 15, 232, 45));
    EXPECT_EQ(s->get_save_button()->get_text(), "Guardar partida");
    EXPECT_EQ(s->get_menu_button()->get_text(), "Volver al menu");
    EXPECT_EQ(s->get_status_label()->get_rect(), Rect2(1096, 65, 432, 24));
    EXPECT_EQ(s->get_hud()->get_rect(), Rect2(6, 20, 330, 32));
    EXPECT_EQ(s->get_backing_panel()->get_rect(), Rect2(0, 14, 348, 46));
    EXPECT_EQ(s->get_backing_panel()->get_index(), 0);
    EXPECT_FALSE(s->get_status_label()->is_visible());
    EXPECT_EQ(s->get_lives_label()->get_text(), "HP 20/20");
    EXPECT_EQ(s->get_gold_label()->get_text(), "ORO 100");
    // The total shown is 13, one less than the 14 rows of the node table.
    EXPECT_EQ(s->get_nodes_label()->get_text(), "NODOS 0/13   * 0");
    ASSERT_NE(s->get_node("TutorialSpotlightAnchor"), nullptr);

    // No update call follows, so the labels must react to the run's own changes: 100 + 23 gold and
    // 20 - 3 lives.
    rs().add_gold(23);
    rs().lose_lives(3);
    EXPECT_EQ(s->get_gold_label()->get_text(), "ORO 123");
    EXPECT_EQ(s->get_lives_label()->get_text(), "HP 17/20");
}

// Wide numbers shrink the counters' font until the row fits its box; past the smallest font the
// row and the backing panel widen instead. Ordinary numbers keep the 17 px font and the box.
TEST_F(MapRig, CountersStayInsideTheirBackingPanel) {
    tutorial_done();
    open_map();
    frames(1);
    game::MapScreen* s = screen();
    struct Case {
        int lives, max_lives, gold, nodes_done;
        // full_size expects the 17 px font, wider_box a backing panel beyond 348 pixels. With both
        // false, shrinking the font alone has to make the row fit.
        bool full_size, wider_box;
    };
    const Case cases[] = {
        {20, 20, 100, 0, true, false},          {20, 20, 654, 10, false, false},
        {20, 20, 9999, 10, false, false},       {150, 150, 9999, 13, false, false},
        {1999999999, 2000000000, 9999, 13, false, true},
    };
    for (const Case& c : cases) {
        // Direct field writes do not announce a change the way add_gold and lose_lives do, so
        // update_counters is called by hand. The frame after it lets the layout settle before
        // rectangles are read.
        rs().max_lives = c.max_lives;
        rs().lives = c.lives;
        rs().gold = c.gold;
        rs().nodes_done = c.nodes_done;
        s->update_counters();
        frames(1);
        const std::string what = s->get_lives_label()->get_text() + " " + s->get_gold_label()->get_text() + " " +
                                 s->get_nodes_label()->get_text();
        const int font = s->get_nodes_label()->get_label_settings()->font_size;
        // Checked in both directions: a row that fits must not shrink, and a row that is too wide
        // must not stay at 17.
        EXPECT_EQ(font == 17, c.full_size) << what << " font " << font;
        EXPECT_GE(font, 11) << what;
        const Rect2 box = s->get_backing_panel()->get_rect();
        EXPECT_EQ(box.size.x > 348, c.wider_box) << what;
        EXPECT_EQ(box.size.y, 46) << what;
        // Each counter's text (its outline included) ends inside the panel's border.
        for (eng::Label* l : {s->get_lives_label(), s->get_gold_label(), s->get_nodes_label()}) {
            const Rect2 r = l->get_global_rect();
            const double text_w = l->get_combined_minimum_size().x;
            // The text's own minimum width is measured, since the label's rectangle need not match
            // it. 3 pixels are allowed for the outline and 2 for the border, so in the 348 box the
            // text must end by x = 343.
            EXPECT_LE(r.position.x + text_w + 3, box.position.x + box.size.x - 2) << what << " / " << l->get_text();
            EXPECT_NEAR(r.center().y, box.center().y, 2.0) << what;
        }
        // The status line keeps its own font whatever the counters do.
        EXPECT_EQ(s->get_status_label()->get_label_settings()->font_size, 17);
    }
    // Back to small numbers: full size and the 348 px box again.
    rs().max_lives = 20;
    // nodes_done keeps the 13 of the last case, so the row must return to full size with that
    // longer count. The font has to be worked out afresh from 17, not from the last shrunken size.
    rs().lives = 20;
    rs().gold = 50;
    s->update_counters();
    EXPECT_EQ(s->get_nodes_label()->get_label_settings()->font_size, 17);
    EXPECT_EQ(s->get_backing_panel()->get_rect(), Rect2(0, 14, 348, 46));
    EXPECT_EQ(s->get_hud()->get_rect(), Rect2(6, 20, 330, 32));
}

TEST_F(MapRig, SaveButtonSavesAndReportsForItsFullTime) {
    tutorial_done();
    open_map();
    frames(1);
    game::MapScreen* s = screen();
    tap(center(s->get_save_button()));
    // The trigger text tells the saves apart: this button writes "manual_button", the way back to
    // the menu "map_to_main".
    EXPECT_EQ(saved_trigger(rs()), "manual_button");
    EXPECT_TRUE(s->get_status_label()->is_visible());
    EXPECT_EQ(s->get_status_label()->get_text(), "Partida guardada localmente.");
    EXPECT_EQ(status_color(s).to_hex(), "9fe97a");
    seconds(0.3);
    EXPECT_NEAR(s->get_save_button()->get_scale().x, 1.04, 1e-6);

    // A second save a second later keeps the line for its own 2.4 s.
    seconds(1.0);
    rs().save_progress("manual_button");
    // This is 2.9 seconds after the first save and 1.6 after the second, so a timer left over from
    // the first would already have hidden the line. At 3.8 seconds the second one's 2.4 have
    // passed.
    seconds(1.6);
    EXPECT_TRUE(s->get_status_label()->is_visible());
    seconds(0.9);
    EXPECT_FALSE(s->get_status_label()->is_visible());
    EXPECT_EQ(s->get_status_label()->get_text(), "");
}

TEST_F(MapRig, StatusLineHidesAfterItsTimeAlsoWhilePaused) {
    open_map();
    screen()->show_status_message("x", Color(1, 0, 0, 1));
    // Paused after the message is shown, so the countdown is already running and must continue
    // through the pause. The checks at 2.3 and 2.5 seconds stand on either side of its 2.4.
    tree->set_paused(true);
    seconds(2.3);
    EXPECT_TRUE(screen()->get_status_label()->is_visible());
    seconds(0.2);
    EXPECT_FALSE(screen()->get_status_label()->is_visible());
}

TEST_F(MapRig, FailedSaveShowsRunStateMessageInRed) {
    open_map();
    // The handler is called directly with a failed result, so no disk error has to be staged. The
    // message must reach the label unchanged.
    screen()->on_progress_saved(false, "No se pudo guardar la partida.");
    EXPECT_EQ(screen()->get_status_label()->get_text(), "No se pudo guardar la partida.");
    EXPECT_EQ(status_color(screen()).to_hex(), "ff9f86");
}

TEST_F(MapRig, MenuButtonSavesThenOpensTheMenu) {
    tutorial_done();
    open_map();
    frames(1);
    click(center(screen()->get_menu_button()));
    frames(1);
    // The save file outlives the map screen, so it can still be read after the scene change. Its
    // trigger shows that leaving saved the run.
    EXPECT_EQ(saved_trigger(rs()), "map_to_main");
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/Main");
}

TEST_F(MapRig, StageUnlockNoticeShowsOnceInLightBlue) {
    tutorial_done();
    rs().new_run();
    // The unlock happens before the map exists, so the screen must find it while opening. The
    // first visit uses the notice up, and the second starts with the line hidden.
    rs().unlock_stage(2);
    open_map();
    EXPECT_EQ(screen()->get_status_label()->get_text(), "Nuevo camino desbloqueado: Stage 2 al norte.");
    EXPECT_EQ(status_color(screen()).to_hex(), "8edcff");
    open_map();
    EXPECT_FALSE(screen()->get_status_label()->is_visible());
}

TEST_F(MapRig, TapOnAnAvailableCombatNodeOpensTheBattle) {
    tutorial_done();
    open_map();
    frames(1);
    click(map()->get_node_screen_position(0));
    // The run records the node at once, while the scene changes a frame later, which is why the
    // path is read after frames(1).
    EXPECT_EQ(rs().current_node_id, 0);
    frames(1);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/CombatScene");
}

TEST_F(MapRig, TreasureNodeOpensTheRewardChooserInTheTreasureContext) {
    tutorial_done();
    open_map();
    frames(1);
    // Id 20 is not in the node table, so routing has to work from the record passed in and its
    // type, without a lookup on the map.
    screen()->route_node(eng::Dictionary{{"id", 20}, {"type", "treasure"}});
    frames(2);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/RewardScreen");
}

TEST_F(MapRig, NodeScreensNotYetBuiltLeaveTheMapStanding) {
    tutorial_done();
    open_map();
    frames(1);
    // A type with no screen of its own must leave the map as the current scene, still able to
    // route the boss node that follows.
    screen()->route_node(eng::Dictionary{{"id", 21}, {"type", "portal"}});
    frames(2);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/Map");
    // The boss node opens its arena.
    screen()->route_node(eng::Dictionary{{"id", 13}, {"type", "boss"}});
    frames(2);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/BossArena");
}

TEST_F(MapRig, TheShopNodeOpensTheShop) {
    tutorial_done();
    open_map();
    frames(1);
    // Stops the test when no shop scene is registered, so a missing registration is not mistaken
    // for a routing failure.
    ASSERT_TRUE(tree->scenes().has("scenes/ShopScreen"));
    tap(map()->get_node_screen_position(3));
    frames(2);
    EXPECT_EQ(rs().current_node_id, 3);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/ShopScreen");
}
