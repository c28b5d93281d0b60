// The enemy route and look editor on battle 2, on a copy of data/: the look keys on the walking
// enemies, the save of the ENEMY_TYPES entries and of WAYPOINT_PX, and their combined status.
#include <gtest/gtest.h>

#include "RouteToolsFixture.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/SpinBox.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/debug/routes/BattleEnemyRouteEditor.hpp"
#include "game/entities/Enemy.hpp"

using eng::Key;
using eng::Vector2;
using game::BattleEnemyRouteEditor;
using route_tools_test::RouteToolsFixture;

namespace {

// Both paths are relative to the data folder and are passed as they are to data_file and
// put_data_file; the last test also joins kCombatFile to GAME_SOURCE_DIR to read the source tree's
// own text.
constexpr const char* kGameData = "constants/GameData.consts";
constexpr const char* kCombatFile = "constants/CombatManager.consts";

// The lines of an ENEMY_TYPES entry, from its header to its closing line.
std::vector<std::string> entry_lines(const std::string& text, const std::string& id) {
    const auto ls = RouteToolsFixture::lines(text);
    std::vector<std::string> out;
    // Two flags are needed because the same key can stand in another constant, as "fire" does in
    // ELEMENTS. A later top-level const line closes the table, but not an entry already begun:
    // without its closing line, the entry runs on to the end of the text. With no header the
    // result is empty.
    bool in_table = false, in_entry = false;
    for (const std::string& l : ls) {
        if (l.rfind("const ENEMY_TYPES", 0) == 0) in_table = true;
        else if (l.rfind("const ", 0) == 0) in_table = false;
        if (in_table && l == "\t\"" + id + "\": {") in_entry = true;
        if (in_entry) out.push_back(l);
        if (in_entry && l == "\t},") break;
    }
    return out;
}

// Compares whole lines, so the leading tabs, the decimals and the trailing comma all count.
bool has_line(const std::vector<std::string>& ls, const std::string& l) {
    return std::find(ls.begin(), ls.end(), l) != ls.end();
}

}  // namespace

class EnemyRouteEditorTest : public RouteToolsFixture {
protected:
    BattleEnemyRouteEditor* open_editor() {
        auto* ed = open<BattleEnemyRouteEditor>(BattleEnemyRouteEditor::SCENE_PATH);
        EXPECT_NE(ed, nullptr);
        frames(2);
        return ed;
    }
    // Finds the item by its metadata, which holds the id, since the shown text differs ("Ifrit
    // (fire)"). The item_selected signal is emitted by hand after select, so that listeners react
    // as they would to a user's pick. An unknown id is recorded as a failure and the selection
    // stays as it was.
    void choose(BattleEnemyRouteEditor* ed, const std::string& id) {
        eng::OptionButton* dd = ed->enemy_dropdown();
        for (int i = 0; i < dd->get_item_count(); ++i)
            if (dd->get_item_metadata(i).as_string() == id) {
                dd->select(i);
                dd->item_selected.emit(i);
                return;
            }
        ADD_FAILURE() << "no item " << id;
    }
};

TEST_F(EnemyRouteEditorTest, FireLookSavedAsSixLinesInsideItsEntryOnly) {
    BattleEnemyRouteEditor* ed = open_editor();
    EXPECT_EQ(ed->selected_enemy_id(), "fire");
    EXPECT_EQ(ed->combat->rounds.size(), 12u);
    EXPECT_EQ(ed->enemy_dropdown()->get_item_text(ed->enemy_dropdown()->get_selected()), "Ifrit (fire)");
    const std::string data_before = data_file(kGameData);
    const std::string combat_before = data_file(kCombatFile);

    // The offset reaches x = 5 as 1 for the plain key plus 4 with Ctrl; the repeat adds nothing.
    // The return value tells whether the editor used the key.
    EXPECT_TRUE(key(Key::Right));
    EXPECT_TRUE(key(Key::Right, false, true));   // Ctrl: 4 pixels
    EXPECT_FALSE(key(Key::Right, false, false, true));  // a repeat does nothing
    EXPECT_TRUE(key(Key::Down, true));           // Shift: the shadow
    EXPECT_FALSE(key(Key::Plus, true));          // Shift and "+": nothing
    EXPECT_TRUE(key(Key::Plus));
    // This key widens the shadow from 1.340 to 1.345 and leaves its height at 1.080, which shows
    // up below in the saved shadow_scale line.
    EXPECT_TRUE(key(Key::BracketRight));
    const game::EnemyLookValues look = ed->look_of("fire");
    EXPECT_NEAR(look.sprite_offset.x, 5.0, 1e-9);
    EXPECT_NEAR(look.shadow_offset.y, -25.0, 1e-9);
    EXPECT_NEAR(look.sprite_scale.x, 0.115, 1e-9);
    EXPECT_EQ(ed->status_text().substr(0, 13), "Editando fire");
    EXPECT_NE(ed->status_text().find("sprite_offset=(5, -11) | sprite_scale=(0.115, 0.115)"), std::string::npos);

    // Walking fire enemies show the values.
    frames(60 * 9);
    int shown = 0;
    for (const auto& child : ed->combat->enemy_container->get_children())
        if (auto* e = dynamic_cast<game::Enemy*>(child.get()); e && e->enemy_type == "fire") {
            ++shown;
            ASSERT_TRUE(e->_debug_sprite_offset_override.has_value());
            EXPECT_NEAR(e->_debug_sprite_offset_override->x, 5.0, 1e-9);
            ASSERT_TRUE(e->_debug_fire_overlay_scale_override.has_value());
        }
    EXPECT_GT(shown, 0);

    tap(ed->find_button("Guardar Cambios"));
    EXPECT_EQ(ed->status_text().substr(0, 46), "Cambios guardados en GameData y CombatManager\n");
    const std::string after = data_file(kGameData);
    // The overlay offset and scale were not edited here, yet their lines are among the six that
    // change: a save rewrites the whole look of the entry, with three decimals for each number.
    const auto fire = entry_lines(after, "fire");
    for (const char* l : {"\t\t\"sprite_offset\": Vector2(5.000, -11.000),", "\t\t\"sprite_scale\": Vector2(0.115, 0.115),",
                          "\t\t\"shadow_offset\": Vector2(0.000, -25.000),", "\t\t\"shadow_scale\": Vector2(1.345, 1.080),",
                          "\t\t\"fire_overlay_offset\": Vector2(0.000, -8.000),",
                          "\t\t\"fire_overlay_scale\": Vector2(2.600, 3.100),"})
        EXPECT_TRUE(has_line(fire, l)) << l;
    // Only the six look lines of the entry changed; the ELEMENTS "fire" line and the rest stay.
    const auto changed = changed_lines(data_before, after);
    EXPECT_EQ(changed.size(), 6u);
    // Each changed line must also be found in the fire entry, so a change that landed in another
    // entry would not pass on the count alone.
    for (size_t i : changed) EXPECT_TRUE(has_line(fire, lines(after)[i])) << lines(after)[i];
    // The route, unedited, comes back as it was.
    EXPECT_EQ(data_file(kCombatFile), combat_before);
}

// Edits two types in one session and saves once, to show that edits are kept per type and not just
// for the one selected at the time of the save.
TEST_F(EnemyRouteEditorTest, EveryEditedTypeIsSavedAndFireFieldsOnlyForFire) {
    BattleEnemyRouteEditor* ed = open_editor();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(ed->fire_field(i)->editable);
    EXPECT_DOUBLE_EQ(ed->fire_field(1)->get_value(), -8.0);
    // Field 0 is the overlay's x and field 1 its y, so the saved pair becomes (12, -8).
    ed->fire_field(0)->set_value(12);
    EXPECT_NEAR(ed->look_of("fire").fire_overlay_offset.x, 12.0, 1e-9);

    choose(ed, "earth");
    EXPECT_EQ(ed->selected_enemy_id(), "earth");
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(ed->fire_field(i)->editable);
    EXPECT_DOUBLE_EQ(ed->fire_field(0)->get_value(), 0.0);  // earth's stored overlay
    // A field that is not editable can still be set from code, so the look itself is checked: the
    // editor has to drop the value, not merely lock the field.
    ed->fire_field(0)->set_value(30);                       // ignored for a non-fire enemy
    EXPECT_NEAR(ed->look_of("earth").fire_overlay_offset.x, 0.0, 1e-9);
    // Left takes the sprite from x = 0 to -1, and Semicolon lowers the shadow's height from 1.000
    // to 0.995; the saved lines below hold these two results.
    EXPECT_TRUE(key(Key::Left));
    EXPECT_TRUE(key(Key::Semicolon));

    // Back on fire: the earth edit must still be saved.
    choose(ed, "fire");
    EXPECT_DOUBLE_EQ(ed->fire_field(0)->get_value(), 12.0);
    ASSERT_TRUE(ed->save_changes());
    const std::string after = data_file(kGameData);
    const auto earth = entry_lines(after, "earth");
    EXPECT_TRUE(has_line(earth, "\t\t\"sprite_offset\": Vector2(-1.000, 0.000),"));
    EXPECT_TRUE(has_line(earth, "\t\t\"shadow_scale\": Vector2(1.000, 0.995),"));
    // The earth entry must not gain overlay lines from the save, even though a value was set in
    // its overlay field.
    for (const std::string& l : earth) EXPECT_EQ(l.find("fire_overlay"), std::string::npos) << l;
    EXPECT_TRUE(has_line(entry_lines(after, "fire"), "\t\t\"fire_overlay_offset\": Vector2(12.000, -8.000),"));
}

// Breaks one file at a time, after the editor has opened, to show that the looks and the route are
// saved independently: one failing makes save_changes return false but does not hold back the
// other.
TEST_F(EnemyRouteEditorTest, RouteFailureStillSavesTheLooksAndSaysSo) {
    BattleEnemyRouteEditor* ed = open_editor();
    const size_t n = ed->design_routes()[0].size();
    // Halfway between points 20 and 21, so the new point takes index 21 and the old 21 moves to
    // 22.
    const Vector2 mid = (ed->to_screen(ed->design_routes()[0][20]) + ed->to_screen(ed->design_routes()[0][21])) * 0.5;
    click(mid, eng::MouseButton::Left, true);
    ASSERT_EQ(ed->design_routes()[0].size(), n + 1);
    EXPECT_EQ(ed->status_text().substr(0, 18), "Nodo 21 insertado\n");
    EXPECT_EQ(ed->point_labels()[21]->get_text(), "21");
    EXPECT_EQ(ed->point_labels()[0]->get_text(), "IN");
    // Gives the fire look an edit of its own, y from -11 to -12, so that the GameData half of the
    // save has something to show.
    key(Key::Up);

    std::string combat = data_file(kCombatFile);
    // The 17 characters replaced are exactly "const WAYPOINT_PX". Renaming the constant keeps the
    // number of lines, which the last check of this test relies on.
    combat.replace(combat.find("const WAYPOINT_PX"), 17, "const OLD_WAYPOINTS");
    put_data_file(kCombatFile, combat);
    EXPECT_FALSE(ed->save_changes());
    EXPECT_EQ(ed->status_text().substr(0, 83),
              "No se pudieron guardar todos los cambios | No encontre WAYPOINT_PX en CombatManager");
    EXPECT_EQ(data_file(kCombatFile), combat);
    EXPECT_TRUE(has_line(entry_lines(data_file(kGameData), "fire"), "\t\t\"sprite_offset\": Vector2(0.000, -12.000),"));

    // A GameData without the entry's closing line fails on its own; the route is saved.
    std::string table = data_file(kGameData);
    // Puts the source text back, where the constant has its name again. The inserted point is
    // still pending in the editor, because the failed save did not write it.
    put_data_file(kCombatFile, testfiles::read_text(std::string(GAME_SOURCE_DIR) + "/data/" + kCombatFile));
    const size_t header = table.find("\t\"fire\": {");
    // Searching from the fire header hits that entry's own closing line. The four characters are
    // the newline, tab, brace and comma; spaces instead of the tab are enough for the closing line
    // to go unrecognized.
    table.replace(table.find("\n\t},", header), 4, "\n    },");
    put_data_file(kGameData, table);
    EXPECT_FALSE(ed->save_changes());
    EXPECT_EQ(ed->last_save_error(), "No encontre el bloque de fire en GameData");
    EXPECT_EQ(data_file(kGameData), table);
    EXPECT_NE(data_file(kCombatFile).find("const WAYPOINT_PX"), std::string::npos);
    // One line more than before the insertion: the new point 21, written this time although the
    // GameData half failed.
    EXPECT_EQ(lines(data_file(kCombatFile)).size(), lines(combat).size() + 1);
}
