// The stage map widget: its table and constants block, building and reusing the node list,
// layout and radii, hit testing, presses under the first-play rules, node entry, looks and tooltip.
#include <fstream>
#include <sstream>

#include "MapTestSupport.hpp"
#include "engine/core/ConstantsFile.hpp"
#include "engine/core/Notation.hpp"
#include "engine/ui/Button.hpp"

using namespace maptest;
using eng::Array;
using eng::Color;
using eng::Dictionary;
using eng::Variant;
using eng::Vector2;
using game::MapManager;

namespace {

// A path that cannot be opened gives an empty string, not an error, so both callers assert that
// their search text was found before they use its position.
std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::string kConstsFile = std::string(GAME_SOURCE_DIR) + "/data/constants/MapManager.consts";

// A key the row lacks comes back as a default Variant, so the lookup itself does not fail and the
// mismatch shows in the expectation that uses it.
Variant v(const Dictionary& d, const char* key) { return d.get(key, Variant()); }

}  // namespace

// Each row's id equals its index. Tests further down depend on this when they change element 5 of
// the stored list and then read it back as node 5.
TEST(MapTable, FourteenNodesInBattleOrderWithTheirLinks) {
    const Array& specs = MapManager::NODE_SPECS();
    // This has to stop the test, because the loop indexes 14 rows and would read past the end of a
    // shorter table.
    ASSERT_EQ(specs.size(), 14u);
    const char* types[] = {"combat", "combat", "event", "shop", "combat", "combat", "combat",
                           "combat", "combat", "combat", "combat", "combat", "elite", "boss"};
    for (int i = 0; i < 14; ++i) {
        const Dictionary& row = specs[i].as_dict();
        EXPECT_EQ(v(row, "id").as_int(), i);
        EXPECT_EQ(v(row, "type").as_string(), types[i]) << i;
        EXPECT_EQ(v(row, "node_size_px"), Variant(66.0)) << i;
        // The presence of the key is tested, not its value: row 3, the shop, must carry it, and
        // another row holding it as false would fail as well.
        EXPECT_EQ(row.has("starts_available"), i == 3) << i;
        EXPECT_EQ(row.has("requires"), i >= 11) << i;
    }
    const Dictionary& base = specs[0].as_dict();
    EXPECT_EQ(v(base, "label").as_string(), "Inicio");
    // Comparing hex text absorbs the rounding in the constants file, which stores this grey as
    // 0.969 per component: 0.969 * 255 is 247.1, and 247 is F7.
    EXPECT_EQ(v(base, "marker_color").as_color().to_hex(), Color::from_hex("F7F7F7").to_hex());
    EXPECT_EQ(v(base, "map_pos_px").as_vector2(), Vector2(560, 683));
    EXPECT_EQ(v(specs[8].as_dict(), "connections"), Variant(eng::varr(2, 9)));
    EXPECT_EQ(v(specs[13].as_dict(), "requires"), Variant(eng::varr(11, 12)));
    // The boss has no onward links, while its requires list names both 11 and 12.
    EXPECT_TRUE(specs[13].get_array("connections").empty());
    EXPECT_EQ(v(specs[12].as_dict(), "label").as_string(), "Elite");
}

// Finds the block by its opening line, walks the brackets to its end, then checks the text line by
// line. The layout itself is under test here, so a block that parses to the right values can still
// fail.
TEST(MapTable, ConstantsBlockKeepsTheEditorLineFormat) {
    const std::string text = read_text(kConstsFile);
    const std::string key = "const NODE_SPECS: Array = [";
    const size_t start = text.find(key);
    ASSERT_NE(start, std::string::npos);
    // The opening text must begin a line, so a match in the middle of a longer line is not
    // accepted.
    ASSERT_TRUE(start == 0 || text[start - 1] == '\n');
    // The block ends where the bracket count returns to zero: a "]" alone on its line.
    int depth = 0;
    // The walk starts on the "[" that ends the key, so its first step raises depth to 1. A nested
    // list such as connections takes it to 2 and back without ending the walk.
    size_t end = start + key.size() - 1;
    for (; end < text.size(); ++end) {
        if (text[end] == '[') ++depth;
        // The order of the two conditions matters: depth drops only when the character is "]". The
        // break leaves end on the closing bracket itself.
        if (text[end] == ']' && --depth == 0) break;
    }
    // Without a matching bracket the walk runs to the end of the text, and the substr calls below
    // would work on a false end.
    ASSERT_LT(end, text.size());
    EXPECT_EQ(text.substr(end - 1, 2), "\n]");
    // The cut leaves out the closing bracket and so ends in a newline, which means getline yields
    // no extra empty line. The last row must therefore close with a comma like the others, since a
    // bare "}" line fails the prefix check.
    std::istringstream lines(text.substr(start, end - start));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, key);
    int rows = 0;
    while (std::getline(lines, line)) {
        if (line == "\t{") {
            ++rows;
        } else if (line != "\t},") {
            // rfind with position 0 can match only at the start, so this is a starts-with test: a
            // field line needs exactly two tabs and then its quoted key.
            EXPECT_EQ(line.rfind("\t\t\"", 0), 0u) << line;
        }
    }
    EXPECT_EQ(rows, 14);
}

TEST(MapTable, AuthoredHexFormReadsBackAsTheSameTable) {
    // The file is in the node editor's form (four components rounded to 0.001, bare whole
    // numbers); the hand-written form with six hex digits and 66.0 must give the same table.
    std::string text = read_text(kConstsFile);
    const std::string editor_line = "\"marker_color\": Color(0.969, 0.969, 0.969, 1),";
    // Just the first row with this colour is rewritten. The edited table then mixes hex and
    // component colours, and both must normalise to equal values.
    const size_t at = text.find(editor_line);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, editor_line.size(), "\"marker_color\": \"F7F7F7\",");
    size_t size_at = 0;
    // The search can resume at the same position because the replaced text reads "66.0," and no
    // longer matches "66,". The 19 below is the length of the searched text, so the two must
    // change together.
    while ((size_at = text.find("\"node_size_px\": 66,", size_at)) != std::string::npos)
        text.replace(size_at, 19, "\"node_size_px\": 66.0,");
    eng::ConstantsFile edited;
    edited.parse(text, "edited");
    // The edited text is parsed on its own and passed through normalize_node_specs, then compared
    // with the loaded table as a whole, so a difference in one field of one row is enough to fail.
    EXPECT_EQ(Variant(MapManager::normalize_node_specs(edited.get_value("NODE_SPECS"))),
              Variant(MapManager::NODE_SPECS()));
    EXPECT_EQ(MapManager::node_color_for_type("event").to_hex(), Color::from_hex("9680EA").to_hex());
}

TEST_F(MapRig, NodeZeroOnADesktopScreenAndOtherSizes) {
    open_map();
    // The pointer is kept across the viewport changes below, so a resize has to update the node
    // records in place. Rebuilding the list would leave it dangling.
    const Dictionary* base = map()->find_node(0);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(map()->get_node_screen_position(0), Vector2(560, 683));
    EXPECT_DOUBLE_EQ(map()->get_node_radius(base), 33.0);
    // The hit circle is wider than the drawn one: 33 * 1.55 = 51.15.
    EXPECT_NEAR(map()->get_node_hit_radius(base), 51.15, 1e-9);
    // The second argument pads the hit radius on each side: 51.15 + 24 = 75.15 from the centre,
    // which makes the square 150.3 wide.
    EXPECT_EQ(map()->get_node_input_rect(0, 24.0), eng::Rect2(560 - 75.15, 683 - 75.15, 150.3, 150.3));
    // An unknown id is answered with an empty rectangle, a zero position and an empty record, so
    // callers need no check beforehand.
    EXPECT_EQ(map()->get_node_input_rect(99), eng::Rect2());
    EXPECT_EQ(map()->get_node_screen_position(99), Vector2());
    EXPECT_TRUE(map()->get_node_by_id(99).empty());
    // No packaged stage picture in the checkout: the painted one stands in.
    ASSERT_NE(map()->get_map_texture(), nullptr);
    // The width is known in advance only for the generated picture, so a loaded one is not
    // measured.
    if (map()->is_map_texture_generated()) {
        EXPECT_EQ(map()->get_map_texture()->width(), 768);
    }
    // The record the widget works on is RunState's own.
    EXPECT_EQ(&map()->nodes(), &rs().map_data["nodes"].array_mut());
    // Layout writes the on-screen position into the run's own record under "pos", next to the
    // table's map_pos_px.
    EXPECT_EQ(v(rs().map_data["nodes"].as_array()[0].as_dict(), "pos").as_vector2(), Vector2(560, 683));

    // The picture keeps its shape. Covering 3072 x 1024 would push the top and bottom nodes off
    // screen, so it is fitted, with bands at the sides; the menu stays at the picture's corner.
    tree->set_viewport_size(Vector2(3072, 1024));
    // At full height a 3:2 picture is 1024 * 1.5 = 1536 wide. The other 1536 pixels are split into
    // two bands of 768, which shift node 0 to x = 1328 with its radius unchanged.
    EXPECT_EQ(map()->get_map_bounds(), eng::Rect2(768, 0, 1536, 1024));
    EXPECT_EQ(map()->get_node_screen_position(0), Vector2(768 + 560, 683));
    EXPECT_DOUBLE_EQ(map()->get_node_radius(base), 33.0);
    EXPECT_EQ(screen()->get_menu_button()->get_rect().position.x, 768 + 1536 - 8 - 188);

    tree->set_viewport_size(Vector2(300, 200));
    // The picture is 1.2 times the screen here, 360 x 240 centred on 300 x 200. Node 0 would scale
    // to 33 * 360 / 1536, about 7.7, so the minimum radius takes over, and the touch radius
    // replaces the scaled hit radius.
    EXPECT_EQ(map()->get_map_bounds(), eng::Rect2(-30, -20, 360, 240));
    EXPECT_DOUBLE_EQ(map()->get_node_radius(base), MapManager::MIN_NODE_RADIUS);
    EXPECT_DOUBLE_EQ(map()->get_node_hit_radius(base), MapManager::TOUCH_NODE_HIT_RADIUS);  // compact
}

// On every screen shape the stage picture keeps its 3:2 shape (its round plazas stay round) and
// every node's plaza stays whole on screen; it covers the screen wherever that keeps the nodes on it.
TEST_F(MapRig, MapKeepsItsShapeAndEveryNodeOnScreen) {
    open_map();
    struct Case {
        Vector2 screen;
        // True when the picture must reach all four screen edges, false when it must leave a band
        // somewhere.
        bool covers;
    };
    // 1536 x 1024 has the picture's own shape, so fitting and covering agree. On 1024 x 768
    // covering would need a picture 1152 wide and cut 64 pixels from each side, and the fitted
    // form is expected instead.
    const Case cases[] = {{{2340, 1080}, true}, {{2400, 1080}, true}, {{1920, 1080}, true}, {{1536, 1024}, true},
                          {{1280, 720}, true},  {{1024, 768}, false},  {{3072, 1024}, false}, {{1080, 2340}, false}};
    for (const Case& c : cases) {
        tree->set_viewport_size(c.screen);
        const std::string at = std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y));
        const eng::Rect2 r = map()->get_map_bounds();
        // An error of two pixels in the width changes the ratio by 2 / height, so this tolerance
        // leaves room for rounding at each size.
        EXPECT_NEAR(r.size.x / r.size.y, 1.5, 2.0 / r.size.y) << at;
        const eng::Rect2 screen_rect(Vector2(), c.screen);
        // The overlap equals the whole screen exactly when the picture covers it. Comparing with
        // the flag also fails a case marked as fitted that in fact covers.
        EXPECT_EQ(r.intersection(screen_rect) == screen_rect, c.covers) << at;
        EXPECT_EQ(map()->get_visible_map_bounds(), r.intersection(screen_rect)) << at;
        for (const eng::Variant& v : map()->nodes()) {
            const Dictionary& n = v.as_dict();
            const Vector2 p = n.get("pos", eng::Variant()).as_vector2();
            // The distance kept from the edges is the scaled node radius plus a margin, so a node
            // whose centre is on screen can still fail.
            const double h = MapManager::NODE_ON_SCREEN_RADIUS_SCALE * map()->get_node_radius(&n) + MapManager::NODE_ON_SCREEN_MARGIN;
            EXPECT_TRUE(p.x - h >= 0 && p.y - h >= 0 && p.x + h <= c.screen.x && p.y + h <= c.screen.y)
                << at << " node " << n.get("id", eng::Variant()).as_int();
        }
        // The menu button stays on screen.
        const eng::Rect2 menu = screen()->get_menu_button()->get_rect();
        // The menu button is placed from the picture's corner, which lies outside the screen when
        // the picture is cropped, so its own position needs checking.
        EXPECT_LE(menu.position.x + menu.size.x, c.screen.x) << at;
        EXPECT_GE(menu.position.x, 0) << at;
    }
}

TEST_F(MapRig, StoredMapIsReusedOnlyWhenItMatchesTheTable) {
    tutorial_done();
    open_map();
    // The table has no "marker" key, so the value survives only if the stored list is reused; a
    // rebuilt list loses it.
    rs().map_data["nodes"].array_mut()[5].dict_mut().set("marker", "kept");
    open_map();  // a second visit
    EXPECT_EQ(v(map()->get_node_by_id(5), "marker").as_string(), "kept");

    // Changing one table field in one stored row is enough to make the list differ from the table,
    // and the next visit must rebuild it.
    rs().map_data["nodes"].array_mut()[5].dict_mut().set("map_pos_px", Variant(Vector2(1, 1)));
    open_map();
    EXPECT_FALSE(map()->get_node_by_id(5).has("marker"));
    EXPECT_EQ(map()->nodes().size(), 14u);

    // A list cut to its first five rows still agrees with the table row by row, so this covers the
    // length check. Node 13 must come back from the table.
    Array five(rs().map_data["nodes"].as_array().begin(), rs().map_data["nodes"].as_array().begin() + 5);
    rs().map_data = Dictionary{{"nodes", Variant(five)}};
    open_map();
    EXPECT_EQ(map()->nodes().size(), 14u);
    EXPECT_EQ(v(map()->get_node_by_id(13), "type").as_string(), "boss");
}

TEST_F(MapRig, HitTestTakesTheNearestAndTheEarlierOnATie) {
    tutorial_done();
    open_map();
    Array& list = map()->nodes();
    // Positions are set after the map is open, because layout writes "pos" and would replace them.
    // The nodes stand 40 apart with hit radii of 51.15, so the three points between them lie
    // inside both circles.
    list[1].dict_mut().set("pos", Variant(Vector2(100, 100)));
    list[4].dict_mut().set("pos", Variant(Vector2(140, 100)));
    // Distances are 25 to node 1 and 15 to node 4, so the later node wins on nearness. At x = 115
    // they are swapped, and at 120 both are 20.
    EXPECT_EQ(map()->hit_test(Vector2(125, 100)), 4);
    EXPECT_EQ(map()->hit_test(Vector2(115, 100)), 1);
    EXPECT_EQ(map()->hit_test(Vector2(120, 100)), 1);  // equal distance: earlier in the list
    EXPECT_EQ(map()->hit_test(Vector2(760, 40)), -1);
}

TEST_F(MapRig, LockedPressShowsPressedLookOnly) {
    tutorial_done();
    open_map();
    const int gold = rs().gold;
    const Vector2 locked = map()->get_node_screen_position(7);
    tap(locked);
    EXPECT_EQ(map()->get_pressed_node_id(), 7);
    EXPECT_EQ(map()->get_hovered_node_id(), 7);
    EXPECT_TRUE(map()->get_click_bursts().empty());
    EXPECT_EQ(rs().current_node_id, -1);
    EXPECT_EQ(rs().gold, gold);
    EXPECT_EQ(map()->tooltip_state(map()->get_node_by_id(7)), "Bloqueado");
    // The look is taken before time advances, since the pressed state ends by itself within the
    // 0.2 seconds that follow.
    const MapManager::NodeLook look = map()->node_look(map()->get_node_by_id(7));
    EXPECT_TRUE(look.hovered && look.pressed);
    EXPECT_FALSE(look.available || look.done);
    seconds(0.2);
    EXPECT_EQ(map()->get_pressed_node_id(), -1);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/Map");
}

TEST_F(MapRig, FirstEntryWithGoldBagAddsTwentyFiveOnce) {
    tutorial_done();
    rs().add_relic("gold_bag");
    open_map();
    click(map()->get_node_screen_position(0));
    EXPECT_EQ(rs().current_node_id, 0);
    ASSERT_EQ(map()->get_click_bursts().size(), 1u);
    EXPECT_DOUBLE_EQ(map()->get_click_bursts()[0].duration, 0.7);
    // The battle's start gold does not include the relic's bonus, so it serves as the base for the
    // sum. The cap applies after adding: 9990 would become 9999, not 10015.
    const int start = rs().get_current_battle_start_gold();
    EXPECT_EQ(rs().gold, std::min(9999, start + 25));

    // Entering the node sends the run towards the battle screen, so the map is opened again before
    // the replay.
    open_map();
    rs().complete_node(0);
    screen()->refresh_map_state();
    click(map()->get_node_screen_position(0));  // a replay: no bonus this time
    EXPECT_EQ(rs().current_node_id, 0);
    EXPECT_EQ(rs().gold, rs().get_current_battle_start_gold());
}

TEST_F(MapRig, ReplaysShopAndCompletedEvent) {
    tutorial_done();
    open_map();
    rs().enter_node(2, "event");
    rs().complete_node(2);
    rs().enter_node(0, "combat");
    rs().complete_node(0);
    // Cleared so that the -1 expected after the refused press below shows that node 2 was not
    // entered.
    rs().current_node_id = -1;
    screen()->refresh_map_state();
    // The stub is registered before the shop is pressed, so the route ends in a plain screen under
    // the same scene path.
    tree->scenes().add("scenes/ShopScreen", [] { return std::make_unique<StubScreen>("Shop"); });

    const Dictionary& event = map()->get_node_by_id(2);
    // Completion has opposite effects by type: a finished event is done and closed, while a
    // finished combat node is done and still available for a replay.
    EXPECT_TRUE(map()->node_look(event).done);
    EXPECT_FALSE(map()->node_look(event).available);
    EXPECT_EQ(map()->tooltip_state(event), "Completado");
    tap(map()->get_node_screen_position(2));
    EXPECT_EQ(rs().current_node_id, -1);  // refused

    const Dictionary& base = map()->get_node_by_id(0);
    EXPECT_TRUE(map()->node_look(base).available);
    EXPECT_TRUE(map()->node_look(base).done);
    EXPECT_EQ(map()->tooltip_state(base), "Rejugar");

    const Dictionary& shop = map()->get_node_by_id(3);
    EXPECT_FALSE(map()->node_look(shop).done);
    EXPECT_EQ(map()->tooltip_state(shop), "Disponible");
    click(map()->get_node_screen_position(3));
    EXPECT_EQ(rs().current_node_id, 3);
    frames(1);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/ShopScreen");
}

TEST_F(MapRig, FirstPlayRulesHoldBackEveryNodeButTheTutorials) {
    // A panel scene that is not the tutorial overlay: no tutorial, node 2 the only open node.
    tree->scenes().add(game::MapScreen::TUTORIAL_PANEL_SCENE, [] { return std::make_unique<StubScreen>("NotAPanel"); });
    open_map();
    frames(2);
    // The scene opens, but a panel of the wrong type is not taken as the tutorial panel, so the
    // getter stays null.
    EXPECT_EQ(screen()->get_tutorial_panel(), nullptr);
    tap(map()->get_node_screen_position(3));  // the shop is closed during the first play
    EXPECT_EQ(rs().current_node_id, -1);
    tap(map()->get_node_screen_position(2));  // entered; its tutorial cannot start, the map stays
    EXPECT_EQ(rs().current_node_id, 2);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/Map");
    // The press above left node 2 as current. Without this reset the later check that the base was
    // not entered could not hold.
    rs().current_node_id = -1;

    // With the highlight on the base, only the base passes, and it is only announced.
    int announced = -1;
    map()->node_selected.connect([&](const Dictionary& n) { announced = static_cast<int>(n.get("id", Variant()).as_int()); });
    map()->set_tutorial_highlight_node(0);
    map()->get_node_by_id(0);
    // The flag is written straight into the record to open the base, so the highlight is what
    // decides between the two presses: node 2 is refused, and the base is announced without being
    // entered.
    map()->find_node(0)->set("available", Variant(true));
    tap(map()->get_node_screen_position(2));
    EXPECT_EQ(announced, -1);
    tap(map()->get_node_screen_position(0));
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(rs().current_node_id, -1);
    EXPECT_EQ(rs().lives, rs().max_lives);
}

TEST_F(MapRig, TooltipStaysInsideTheMapAndStarsClamp) {
    tutorial_done();
    open_map();
    Dictionary& elite = *map()->find_node(12);
    elite.set("pos", Variant(Vector2(1530, 1040)));
    // The box is 172 x 44 and keeps 10 pixels from the edge, hence 1536 - 182 and 1024 - 54. The
    // node itself lies below the map, at y = 1040.
    EXPECT_EQ(map()->tooltip_rect(elite), eng::Rect2(1536 - 182, 1024 - 54, 172, 44));
    elite.set("pos", Variant(Vector2(-50, 20)));
    EXPECT_EQ(map()->tooltip_rect(elite), eng::Rect2(10, 10, 172, 44));
    EXPECT_EQ(map()->tooltip_title(elite), "Elite");
    // A copy, so the changes to label and type do not reach the live record. An empty label falls
    // back to a name for the type, and an unknown type to "Nodo".
    Dictionary unnamed = elite;
    unnamed.set("label", "");
    unnamed.set("type", "treasure");
    EXPECT_EQ(map()->tooltip_title(unnamed), "Tesoro");
    unnamed.set("type", "portal");
    EXPECT_EQ(map()->tooltip_title(unnamed), "Nodo");

    // Stars of any count draw without trouble (the row clamps them to 0..3).
    rs().enter_node(1, "combat");
    rs().complete_node(1);
    // Written directly into the star table to get counts outside the drawn range, one above it and
    // one below.
    rs().node_stars.set(Variant(1), Variant(7));
    rs().node_stars.set(Variant(0), Variant(-2));
    rs().complete_node(0);
    move_to(map()->get_node_screen_position(12));
    // These frames run the drawing code with the odd star counts and a hovered node. The counts
    // have no expectation of their own; the test passes if drawing gets through.
    frames(3);
    EXPECT_EQ(map()->get_hovered_node_id(), 12);
}
