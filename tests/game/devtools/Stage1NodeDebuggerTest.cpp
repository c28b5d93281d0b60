// The stage node debugger: run seeding for any stage-1 node (context paths, battle numbers, the
// fresh read of the saved table), the panel texts, the map placement, opening each kind of node,
// the marker press, and the layout editor (fields, dragging, copy, save into a copy of
// MapManager.consts, reload, and no save while the table could not be read).
#include <algorithm>

#include "DevToolsFixture.hpp"
#include "engine/core/ConstantsFile.hpp"
#include "engine/core/SystemClipboard.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/SpinBox.hpp"
#include "engine/ui/TextEdit.hpp"
#include "game/debug/Stage1DebugBootstrap.hpp"
#include "game/debug/Stage1NodeDebugger.hpp"
#include "game/debug/Stage1NodeLayoutEditor.hpp"
#include "game/debug/Stage1NodeMarker.hpp"
#include "game/map/MapManager.hpp"
#include "game/scenes/MapScreen.hpp"

namespace devtools_test {

using game::Stage1DebugBootstrap;
using game::Stage1NodeDebugger;
using game::Stage1NodeLayoutEditor;

namespace {

// A missing label gives its path in angle brackets instead of an empty text, so a failed
// comparison names the path, and the null result of the cast is not dereferenced.
std::string label_text(eng::Node* root, const char* path) {
    auto* l = dynamic_cast<eng::Label*>(root->get_node(path));
    return l ? l->get_text() : std::string("<missing ") + path + ">";
}

// The lines of a text that differ from another text of the same line count.
std::vector<std::string> changed_lines(const std::string& before, const std::string& after) {
    auto split = [](const std::string& t) {
        std::vector<std::string> out;
        size_t start = 0;
        // The loop runs one past the last character so that the text after the last newline
        // becomes a line as well; a text ending in a newline therefore gives a final empty line.
        // The end is tested before t[i] is read.
        for (size_t i = 0; i <= t.size(); ++i)
            if (i == t.size() || t[i] == '\n') {
                out.push_back(t.substr(start, i - start));
                start = i + 1;
            }
        return out;
    };
    const auto a = split(before), b = split(after);
    std::vector<std::string> out;
    // Lines are compared by position, which means nothing once the counts differ, so that case
    // yields a single line telling both counts.
    if (a.size() != b.size()) return {"<line count " + std::to_string(a.size()) + " -> " + std::to_string(b.size()) + ">"};
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) out.push_back(b[i]);
    return out;
}

}  // namespace

// A test calls start(), then open_debugger(), and only then the helpers that use screen_: panel(),
// marker_centre() and drag(). screen_ and editor_ are plain pointers into the open scene and go
// stale once it is replaced or the tree is reset.
class StageNodeTest : public GameFixture {
protected:
    std::string consts_path() const { return data_dir_ + "/constants/MapManager.consts"; }

    // The viewport is set before the scene opens, so the first fit of the map already uses it. If
    // the scene is not the debugger, screen_ and editor_ become null and the caller's assertion on
    // the result fails.
    Stage1NodeDebugger* open_debugger(eng::Vector2 viewport = {1536, 1024}) {
        tree_->set_viewport_size(viewport);
        open(Stage1NodeDebugger::SCENE_PATH);
        screen_ = dynamic_cast<Stage1NodeDebugger*>(tree_->get_current_scene());
        editor_ = screen_ ? screen_->editor() : nullptr;
        return screen_;
    }
    std::string panel(const char* path) {
        return label_text(screen_, (std::string("UI/Panel/Margin/Scroll/VBox/") + path).c_str());
    }
    void pointer(eng::InputType type, eng::Vector2 at, bool pressed) {
        eng::InputEvent ev;
        ev.type = type;
        ev.button = type == eng::InputType::MouseButton ? eng::MouseButton::Left : eng::MouseButton::None;
        ev.pressed = pressed;
        ev.position = at;
        eng::route_input(*tree_, ev);
    }
    eng::Vector2 marker_centre(int id) {
        game::Stage1NodeMarker* m = screen_->marker(id);
        EXPECT_NE(m, nullptr);
        return m ? m->get_global_rect().center() : eng::Vector2();
    }
    // Presses a marker, moves the pointer by `by` in a few steps and releases at `release_at`
    // (the end of the motion when not given).
    void drag(int id, eng::Vector2 by, std::optional<eng::Vector2> release_at = std::nullopt) {
        // The start point is read once before the press, because the marker moves with the pointer
        // while it is dragged. The steps are measured from there: for (40, -20) the offsets are
        // (10, -5), (20, -10), (30, -15) and (40, -20).
        const eng::Vector2 from = marker_centre(id);
        pointer(eng::InputType::MouseButton, from, true);
        for (int step = 1; step <= 4; ++step) pointer(eng::InputType::MouseMotion, from + by * (step / 4.0), false);
        pointer(eng::InputType::MouseButton, release_at.value_or(from + by), false);
    }

    Stage1NodeDebugger* screen_ = nullptr;
    Stage1NodeLayoutEditor* editor_ = nullptr;
};

TEST_F(StageNodeTest, ContextPathsAndBattleNumbersOfTheStageTable) {
    start();
    struct Case {
        int node;
        std::vector<int> path;
        int battle;
    };
    const std::vector<int> to_ten{0, 1, 4, 5, 6, 7, 8, 2};
    std::vector<int> to_eleven = to_ten;
    to_eleven.push_back(10);
    // A battle node's number is its place among the table's battles, not the count on its path:
    // node 10 is 9 although its path holds only seven battles, 00, 01 and 04 to 08. The event and
    // the shop have no such place, so they get the battles on their path plus one: 7 + 1 = 8 for
    // node 2, and 8 + 1 = 9 for node 3, whose path adds node 10. The unknown id 99 gives an empty
    // path and 1.
    const Case cases[] = {
        {0, {}, 1},
        {4, {0, 1}, 3},
        {10, to_ten, 9},  // predecessors 02 and 09 cost the same; 02 comes first in the table
        {11, to_eleven, 10},
        {13, {0, 1, 4, 5, 6, 7, 8, 2, 10, 11, 12}, 12},
        {2, {0, 1, 4, 5, 6, 7, 8}, 8},  // the event is no battle but sits after seven
        {3, to_eleven, 9},              // the shop starts available but still follows node 10
        {99, {}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Stage1DebugBootstrap::get_context_path(c.node), c.path) << c.node;
        EXPECT_EQ(Stage1DebugBootstrap::get_context_battle_number(c.node), c.battle) << c.node;
    }
    EXPECT_EQ(Stage1DebugBootstrap::get_battle_number_for_node(13), 12);
    // Without the context the event falls back to 1, while its context number above is 8.
    EXPECT_EQ(Stage1DebugBootstrap::get_battle_number_for_node(2), 1);
    EXPECT_TRUE(Stage1DebugBootstrap::get_node_by_id(99).empty());
}

TEST(StageNodeTable, NormalisingFillsEveryFieldAndCyclesEndEmpty) {
    const eng::Dictionary colors{{"elite", eng::Color(1, 0, 0, 1)}};
    const eng::Array specs{
        eng::Variant(eng::Dictionary{{"id", 0}, {"type", "elite"}, {"connections", eng::varr(1)}}),
        // 1 and 2 require each other; 2 also needs a node that does not exist.
        eng::Variant(eng::Dictionary{{"id", 1}, {"type", "combat"}, {"requires", eng::varr(2)}}),
        eng::Variant(eng::Dictionary{{"id", 2}, {"type", "event"}, {"requires", eng::varr(1, 7)}}),
    };
    const eng::Array nodes = Stage1DebugBootstrap::normalise(specs, colors, 66.0);
    ASSERT_EQ(nodes.size(), 3u);
    const eng::Dictionary& first = nodes[0].as_dict();
    // A colour is taken by node type; combat has no entry in the colour map, so node 1 gets white.
    // The size falls back to the 66 passed in and the position to zero.
    EXPECT_EQ(first.get_color("marker_color"), eng::Color(1, 0, 0, 1));
    EXPECT_DOUBLE_EQ(first.get_float("node_size_px"), 66.0);
    EXPECT_EQ(first.get_vector2("map_pos_px"), eng::Vector2());
    // With true as the fallback, only a field that was really written as false passes.
    EXPECT_FALSE(first.get_bool("starts_available", true));
    EXPECT_TRUE(first.get_array("requires").empty());
    EXPECT_EQ(nodes[1].as_dict().get_color("marker_color"), eng::Color(1, 1, 1, 1));
    // A node met again while its own path is being built adds no further path, which ends the
    // cycle. For node 2: requirement 1 needs 2 again, so 2 is added bare, then 1, then the missing
    // 7, giving 2, 1, 7. For node 1: requirement 2 needs 1 and 7, giving 1, 7, 2.
    EXPECT_EQ(Stage1DebugBootstrap::context_path(nodes, 1), (std::vector<int>{1, 7, 2}));
    EXPECT_EQ(Stage1DebugBootstrap::context_path(nodes, 2), (std::vector<int>{2, 1, 7}));
    // Of the event's path only node 1 is a battle (the missing node 7 is none).
    EXPECT_EQ(Stage1DebugBootstrap::context_battle_number(nodes, 2), 2);
}

TEST_F(StageNodeTest, SeedingMarksThePathAndTopsUpShopDiamonds) {
    start();
    // Seeding the shop raises the diamonds to at least 220: 15 becomes 220, while the 500 set
    // further down stays.
    run_state_->diamonds = 15;
    eng::Dictionary node = Stage1DebugBootstrap::seed_run_for_node(run_state_, 3);
    EXPECT_EQ(node.get_int("id", -1), 3);
    EXPECT_EQ(run_state_->current_node_id, 3);
    EXPECT_EQ(run_state_->diamonds, 220);
    EXPECT_EQ(run_state_->nodes_done, 9);  // the nine nodes of its path, none a shop
    for (int id : {0, 1, 4, 5, 6, 7, 8, 2, 10}) {
        EXPECT_TRUE(run_state_->is_node_completed(id)) << id;
        EXPECT_EQ(run_state_->node_stars.get_int(eng::Variant(int64_t(id))), 3) << id;
    }
    run_state_->diamonds = 500;
    Stage1DebugBootstrap::seed_run_for_node(run_state_, 3);
    EXPECT_EQ(run_state_->diamonds, 500);

    // Node 11's path holds no shop; an id outside the table leaves the run as it is.
    Stage1DebugBootstrap::seed_run_for_node(run_state_, 11);
    EXPECT_EQ(run_state_->nodes_done, 9);
    // The unknown id has to be turned down before the run is written to, so the current node stays
    // 11 from the call before.
    EXPECT_TRUE(Stage1DebugBootstrap::seed_run_for_node(run_state_, 42).empty());
    EXPECT_EQ(run_state_->current_node_id, 11);
}

TEST_F(StageNodeTest, TheTableIsReadAfreshAndAnUnreadableSourceGivesNothing) {
    start();
    // The cached table is read before the file is edited, so the comparison further down shows
    // that the fresh read left the cache alone.
    const eng::Variant cached = eng::Constants::value(Stage1DebugBootstrap::MAP_MANAGER_SCRIPT_PATH, "NODE_SPECS");
    ASSERT_TRUE(cached.is_array());
    std::string text = testfiles::read_text(consts_path());
    const std::string from = "\"map_pos_px\": Vector2(213, 313),";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "\"map_pos_px\": Vector2(300, 200),");
    testfiles::write_text(consts_path(), text);
    EXPECT_EQ(Stage1DebugBootstrap::get_node_by_id(5).get_vector2("map_pos_px"), eng::Vector2(300, 200));
    EXPECT_EQ(eng::Constants::value(Stage1DebugBootstrap::MAP_MANAGER_SCRIPT_PATH, "NODE_SPECS"), cached);

    // With the file gone the fresh read gives an empty table rather than the cached one, so node
    // 10 has no path and seeding returns an empty node.
    std::filesystem::remove(consts_path());
    EXPECT_TRUE(Stage1DebugBootstrap::get_all_nodes().empty());
    EXPECT_TRUE(Stage1DebugBootstrap::get_context_path(10).empty());
    EXPECT_TRUE(Stage1DebugBootstrap::seed_run_for_node(run_state_, 0).empty());
}

TEST_F(StageNodeTest, PanelTellsWhatEachNodeWouldOpen) {
    start();
    ASSERT_NE(open_debugger(), nullptr);
    EXPECT_EQ(screen_->selected_id(), 0);
    EXPECT_EQ(screen_->node_selector()->get_item_count(), 14);
    EXPECT_EQ(screen_->node_selector()->get_item_text(0), "00 - Inicio");
    EXPECT_EQ(panel("Title"), "Stage 1 - Nodo 00");
    EXPECT_EQ(panel("PathValue"), "Ruta debug: [00]");
    EXPECT_EQ(panel("ContextRow/ContextValue"), "Contexto de Batalla 1.");
    EXPECT_EQ(screen_->status_text(), "Nodo 00 listo. Pos (560, 683). Tamano 66 px.");

    screen_->select_node(10);
    EXPECT_EQ(panel("PathValue"), "Ruta debug: 00 -> 01 -> 04 -> 05 -> 06 -> 07 -> 08 -> 02 -> [10]");
    EXPECT_EQ(panel("ContextRow/ContextValue"), "Contexto de Batalla 9.");
    EXPECT_EQ(panel("SceneRow/SceneValue"), "CombatScene");
    EXPECT_NE(panel("SummaryValue").find("Abrira el combate de Stage 1 correspondiente a la Batalla 9. Enemigos: "),
              std::string::npos);

    screen_->select_node(2);
    EXPECT_EQ(panel("TypeRow/TypeValue"), "Evento");
    EXPECT_EQ(panel("SceneRow/SceneValue"), "EventScreen");
    EXPECT_EQ(panel("EnemiesValue"), "No aplica para este nodo.");
    EXPECT_EQ(panel("TowersValue"), "No aplica para este nodo.");
    EXPECT_EQ(screen_->open_button()->get_text(), "Abrir evento");

    screen_->select_node(3);
    EXPECT_EQ(panel("ContextRow/ContextValue"), "Tienda con contexto de Batalla 9 y diamantes debug.");
    // rfind() with position 0 can match only at the start, so a result of 0 means that the text
    // begins with these words.
    EXPECT_EQ(panel("TowersValue").rfind("La tienda mostrara: ", 0), 0u);
    EXPECT_NE(panel("SummaryValue").find("ruta minima previa de 9 nodos y 220 diamantes debug"), std::string::npos);
    EXPECT_NE(panel("SummaryValue").find("Layout actual: (1028, 759), tamano 66 px."), std::string::npos);

    struct Kind {
        const char* type;
        const char* shown;
        const char* scene;
        const char* button;
    };
    // The last type shows the fallbacks: its label is made from the type's own words, its scene is
    // the map and its caption is that of a battle.
    for (const Kind& k : {Kind{"boss", "Jefe", "scenes/CombatScene", "Abrir jefe"},
                          Kind{"treasure", "Tesoro", "scenes/RewardScreen", "Abrir tesoro"},
                          Kind{"secret_room", "Secret Room", "scenes/Map", "Abrir combate"}}) {
        EXPECT_EQ(Stage1NodeDebugger::type_label(k.type), k.shown);
        EXPECT_EQ(Stage1NodeDebugger::target_scene(k.type), k.scene);
        EXPECT_EQ(Stage1NodeDebugger::open_caption(k.type), k.button);
    }
}

TEST_F(StageNodeTest, TheMapFitsItsFreeAreaAndMarkersStayWithinBounds) {
    start();
    ASSERT_NE(open_debugger({1920, 1080}), nullptr);
    // The scale is the drawn size over the 1536 x 1024 map: 1380 / 1536 = 920 / 1024 = 0.8984375.
    // A marker of 66 map pixels is then 66 * 0.8984375 = 59.3 screen pixels wide.
    EXPECT_DOUBLE_EQ(screen_->map_scale(), 0.8984375);
    EXPECT_EQ(screen_->map_rect(), eng::Rect2(24, 59, 1380, 920));
    EXPECT_NEAR(screen_->marker(0)->get_size().x, 59.3, 0.05);
    EXPECT_EQ(screen_->marker(0)->get_name(), "Node00");
    EXPECT_EQ(screen_->marker(0)->get_tooltip_text(), "Nodo 00 - Inicio\nPos: (560, 683)\nTamano: 66 px");

    // A tiny screen keeps a 320 x 240 area; sizes stay between 12 and 120 screen pixels.
    tree_->set_viewport_size({400, 300});
    frames(1);
    // Width is the tighter side of the small area: 320 / 1536 = 0.208 against 240 / 1024 = 0.234,
    // and the smaller scale lets the whole map fit. A node of 18 would be 3.75 pixels wide here,
    // so its marker is held at 12.
    EXPECT_DOUBLE_EQ(screen_->map_scale(), 320.0 / 1536.0);
    editor_->resize_node(4, 18);
    EXPECT_DOUBLE_EQ(screen_->marker(4)->get_size().x, 12.0);
    tree_->set_viewport_size({3000, 2400});
    frames(1);
    editor_->resize_node(4, 140);
    EXPECT_DOUBLE_EQ(screen_->marker(4)->get_size().x, 120.0);
}

TEST_F(StageNodeTest, OpeningSeedsTheRunAndSwitchesToTheNodeScreen) {
    struct Case {
        int node;
        const char* scene_class;
    };
    for (const Case& c : {Case{3, "ShopScreen"}, Case{2, "EventScreen"}, Case{13, "CombatScene"}}) {
        // start() and the reset at the end of the loop give each case a game of its own, so the
        // run seeded for one node does not reach the next. open_debugger() then replaces the stale
        // screen_ and editor_.
        start();
        run_state_->diamonds = 10;
        ASSERT_NE(open_debugger(), nullptr);
        screen_->select_node(c.node);
        tap(screen_->open_button());
        frames(1);
        EXPECT_EQ(scene_class(), c.scene_class) << c.node;
        EXPECT_EQ(run_state_->current_node_id, c.node);
        if (c.node == 3) EXPECT_EQ(run_state_->diamonds, 220);
        tree_.reset();
    }
}

TEST_F(StageNodeTest, ANodeMissingFromTheSavedTableIsNotOpened) {
    start();
    ASSERT_NE(open_debugger(), nullptr);
    // Node 12 is selected while the table still has it; the file then gives that entry the id 40.
    // The screen goes on listing 12, but seeding reads the file afresh and finds no such node.
    screen_->select_node(12);
    std::string text = testfiles::read_text(consts_path());
    const std::string from = "\"id\": 12,";
    text.replace(text.find(from), from.size(), "\"id\": 40,");
    testfiles::write_text(consts_path(), text);
    const int done = run_state_->nodes_done;
    screen_->open_selected();
    frames(1);
    EXPECT_EQ(screen_->status_text(), Stage1NodeDebugger::SEED_FAILED_STATUS);
    EXPECT_EQ(scene_class(), "Stage1NodeDebugger");
    EXPECT_EQ(run_state_->nodes_done, done);

    screen_->reset_debug_state();
    EXPECT_EQ(screen_->status_text(), Stage1NodeDebugger::RESET_STATUS);
}

TEST_F(StageNodeTest, APressShowsTheMarkerPressedForAMoment) {
    start();
    ASSERT_NE(open_debugger(), nullptr);
    using S = game::Stage1NodeMarker::State;
    tap(screen_->marker(0));  // already selected: it is still shown pressed
    EXPECT_EQ(screen_->marker(0)->look_state(), S::Pressed);
    EXPECT_NEAR(screen_->marker(0)->get_scale().x, 1.16, 1e-9);
    // Eleven frames outlast the pressed look, after which the marker returns to the selected one
    // with its smaller scale.
    frames(11);
    EXPECT_EQ(screen_->marker(0)->look_state(), S::Selected);
    EXPECT_NEAR(screen_->marker(0)->get_scale().x, 1.11, 1e-9);
    tap(screen_->marker(7));
    EXPECT_EQ(screen_->selected_id(), 7);
    EXPECT_EQ(screen_->node_selector()->get_selected_id(), 7);
}

TEST_F(StageNodeTest, FieldsMoveAndResizeTheSelectedNodeWithinBounds) {
    start();
    ASSERT_NE(open_debugger(), nullptr);
    screen_->select_node(4);
    EXPECT_DOUBLE_EQ(editor_->x_field()->get_value(), 135);
    EXPECT_EQ(screen_->status_text(), "Nodo 04 listo. Pos (135, 509). Tamano 66 px.");  // syncing fired nothing

    editor_->x_field()->set_value(700);
    EXPECT_EQ(screen_->node(4)->get_vector2("map_pos_px"), eng::Vector2(700, 509));
    EXPECT_EQ(screen_->status_text(), "X actualizada para nodo 04.");
    // 2000 lies below the map's lower edge, so y is held at the map height of 1024; the x set
    // before is kept.
    editor_->y_field()->set_value(2000);
    EXPECT_EQ(screen_->node(4)->get_vector2("map_pos_px"), eng::Vector2(700, 1024));
    EXPECT_EQ(screen_->status_text(), "Y actualizada para nodo 04.");
    // Node sizes are held between 18 and 140: 5 becomes 18 and 200 becomes 140.
    for (double asked : {5.0, 200.0}) {
        editor_->resize_node(4, asked);
        EXPECT_DOUBLE_EQ(screen_->node(4)->get_float("node_size_px"), asked < 18 ? 18.0 : 140.0);
    }
    editor_->size_field()->set_value(90);
    EXPECT_EQ(screen_->status_text(), "Tamano actualizado para nodo 04.");
    EXPECT_NE(editor_->export_box()->get_text().find("\"map_pos_px\": Vector2(700, 1024),"), std::string::npos);

    editor_->copy_block();
    EXPECT_EQ(eng::SystemClipboard::get_text(), editor_->build_block());
    EXPECT_EQ(screen_->status_text(), Stage1NodeLayoutEditor::COPIED_STATUS);
}

TEST_F(StageNodeTest, DragAndSaveRewriteOnlyThatNodeAndANewMapShowsIt) {
    start();
    ASSERT_NE(open_debugger(), nullptr);
    const std::string before = testfiles::read_text(consts_path());
    // The table the running program's map loaded.
    ASSERT_EQ(game::MapManager::NODE_SPECS()[5].as_dict().get_vector2("map_pos_px"), eng::Vector2(213, 313));
    const double s = screen_->map_scale();
    ASSERT_DOUBLE_EQ(s, 996.0 / 1536.0);

    drag(5, {40, -20});
    EXPECT_EQ(editor_->dragged_id(), -1);
    // Screen distances are divided by the scale and rounded to whole map pixels: 40 / 0.6484375 =
    // 61.7, so 213 becomes 275, and 20 / 0.6484375 = 30.8, so 313 becomes 282.
    const eng::Vector2 expected(std::round(213 + 40 / s), std::round(313 - 20 / s));  // (275, 282)
    EXPECT_EQ(screen_->node(5)->get_vector2("map_pos_px"), expected);
    EXPECT_EQ(screen_->status_text(), "Nodo 05 fijado en (275, 282).");
    EXPECT_EQ(screen_->selected_id(), 5);
    EXPECT_EQ(testfiles::read_text(consts_path()), before);  // nothing saved yet

    tap(editor_->save_button());
    EXPECT_EQ(screen_->status_text(), Stage1NodeLayoutEditor::SAVED_STATUS);
    // The line keeps its two tabs and trailing comma and the rest of the file stays the same, so a
    // save changes one value and not the layout of the table.
    EXPECT_EQ(changed_lines(before, testfiles::read_text(consts_path())),
              std::vector<std::string>{"\t\t\"map_pos_px\": Vector2(275, 282),"});
    // The running program's map keeps the table it loaded.
    EXPECT_EQ(game::MapManager::NODE_SPECS()[5].as_dict().get_vector2("map_pos_px"), eng::Vector2(213, 313));

    // Unsaved edits are dropped by "Recargar"; the selection stays.
    editor_->move_node(5, {10, 10});
    tap(editor_->reload_button());
    EXPECT_EQ(screen_->status_text(), Stage1NodeLayoutEditor::RELOADED_STATUS);
    EXPECT_EQ(screen_->selected_id(), 5);
    EXPECT_EQ(screen_->node(5)->get_vector2("map_pos_px"), expected);
    EXPECT_DOUBLE_EQ(editor_->x_field()->get_value(), 275);

    // A new process reads the saved table.
    tree_.reset();
    // Clearing the cache stands for the new process: without it the map would still get the table
    // loaded first, as the check after the save shows.
    eng::ConstantsFile::clear_cache();
    start();
    open("scenes/Map");
    auto* map = dynamic_cast<game::MapScreen*>(tree_->get_current_scene());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->get_map_manager()->get_node_by_id(5).get_vector2("map_pos_px"), expected);
}

TEST_F(StageNodeTest, DraggingPastTheEdgePinsTheNodeAndAReleaseAnywhereEndsIt) {
    start();
    ASSERT_NE(open_debugger(), nullptr);
    // The pointer goes far past the upper left corner and is released at an unrelated point. The
    // node stays at (0, 0), so the release only ends the drag and does not place the node.
    drag(13, {-5000, -5000}, eng::Vector2(1500, 1000));
    EXPECT_EQ(screen_->node(13)->get_vector2("map_pos_px"), eng::Vector2(0, 0));
    EXPECT_EQ(editor_->dragged_id(), -1);
    drag(12, {5000, 5000});
    EXPECT_EQ(screen_->node(12)->get_vector2("map_pos_px"), eng::Vector2(1536, 1024));
    // Pointer motion without a drag moves nothing.
    pointer(eng::InputType::MouseMotion, {300, 300}, false);
    EXPECT_EQ(screen_->node(12)->get_vector2("map_pos_px"), eng::Vector2(1536, 1024));
}

TEST_F(StageNodeTest, SaveFailuresWriteNothing) {
    start();
    ASSERT_NE(open_debugger(), nullptr);
    editor_->move_node(1, {400, 400});

    std::string text = testfiles::read_text(consts_path());
    std::string renamed = text;
    // 27 is the length of the declaration being replaced. Under the new name the save no longer
    // finds the table and must leave the file as it is.
    renamed.replace(renamed.find("const NODE_SPECS: Array = ["), 27, "const NODE_SPECZ: Array = [");
    testfiles::write_text(consts_path(), renamed);
    editor_->save();
    EXPECT_EQ(screen_->status_text(), Stage1NodeLayoutEditor::NOT_FOUND_STATUS);
    EXPECT_EQ(testfiles::read_text(consts_path()), renamed);

    std::filesystem::remove(consts_path());
    editor_->save();
    EXPECT_EQ(screen_->status_text(), Stage1NodeLayoutEditor::CANT_OPEN_STATUS);
    EXPECT_FALSE(std::filesystem::exists(consts_path()));

    // A failed reload keeps the working list.
    tap(editor_->reload_button());
    EXPECT_EQ(screen_->status_text(), Stage1NodeDebugger::LOAD_FAILED_STATUS);
    EXPECT_EQ(screen_->nodes().size(), 14u);
    EXPECT_EQ(screen_->node(1)->get_vector2("map_pos_px"), eng::Vector2(400, 400));
}

TEST_F(StageNodeTest, WhileTheTableCouldNotBeReadSavingIsRefused) {
    start();
    const std::string good = testfiles::read_text(consts_path());
    std::string broken = good;
    // The file is broken before the debugger opens, so there is no earlier list to keep, unlike in
    // the failed reload of the previous test, and the node list is empty.
    broken.replace(broken.find("const NODE_SPECS: Array = ["), 27, "const NODE_SPECS: Array = [ oops");
    testfiles::write_text(consts_path(), broken);
    ASSERT_NE(open_debugger(), nullptr);
    EXPECT_EQ(screen_->status_text(), Stage1NodeDebugger::LOAD_FAILED_STATUS);
    EXPECT_TRUE(screen_->nodes().empty());
    EXPECT_TRUE(editor_->save_button()->is_disabled());
    EXPECT_EQ(editor_->save_button()->get_tooltip_text(), Stage1NodeLayoutEditor::SAVE_BLOCKED_STATUS);
    // The call goes round the disabled button, so save() itself has to refuse; writing the empty
    // list would wipe the table.
    editor_->save();
    EXPECT_EQ(screen_->status_text(), Stage1NodeLayoutEditor::SAVE_BLOCKED_STATUS);
    EXPECT_EQ(testfiles::read_text(consts_path()), broken);  // the fourteen nodes are still there

    // Once a reload reads the table, saving is back.
    testfiles::write_text(consts_path(), good);
    // One good reload fills the list and enables the button again, so the block lasts only as long
    // as the table could not be read.
    tap(editor_->reload_button());
    EXPECT_EQ(screen_->nodes().size(), 14u);
    EXPECT_FALSE(editor_->save_button()->is_disabled());
    tap(editor_->save_button());
    EXPECT_EQ(screen_->status_text(), Stage1NodeLayoutEditor::SAVED_STATUS);
    EXPECT_EQ(testfiles::read_text(consts_path()), good);  // an unchanged layout writes the same text
}

}  // namespace devtools_test
