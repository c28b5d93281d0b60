// The battle HUD layout editors on a copy of data/: the live battle under the tool, picking,
// drags at two window sizes, arrow keys, the fields, the grimoire carrying its cards, the copied
// line, Save / Reload, and a next battle that reads what was saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/SystemClipboard.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/SpinBox.hpp"
#include "game/combat/BattleHudLayout.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/debug/hud/BattleGrimoireDebug.hpp"
#include "game/debug/hud/BattleHudEditor.hpp"
#include "game/hud_editors/EditorFixture.hpp"
#include "game/scenes/CombatScene.hpp"
#include "game/ui/HUD.hpp"

namespace {

using eng::Key;
using eng::Rect2;
using eng::Vector2;
using game::BattleHudLayout;
using game::BattleHudLayoutEditor;

// The path is relative to the data copy; read, write and data_file in these tests all take it in
// this form.
const char* LAYOUT = "resources/ui/battle_hud_layout.cfg";

class HudLayoutEditorTest : public hud_editors_test::EditorFixture {
protected:
    // Every caller checks the result for null before using it. The default window is 1536 x 1024,
    // and only the wide-window test passes another size.
    BattleHudLayoutEditor* open_hud(Vector2 viewport = {1536, 1024}) {
        start(viewport);
        return open<BattleHudLayoutEditor>(game::BattleHudEditor::SCENE_PATH);
    }
    // Opens the same editor class as open_hud through another scene path. The scene decides the
    // target list and the first selection: grimoire_art here, top_bar_art there.
    BattleHudLayoutEditor* open_grimoire() {
        start();
        return open<BattleHudLayoutEditor>(game::BattleGrimoireDebug::SCENE_PATH);
    }
    // Turns an id into its position in targets(), because the selection handler takes an index.
    // The final check matters because a failed ASSERT leaves only this helper; the calling test
    // runs on.
    static void choose(BattleHudLayoutEditor* ed, const std::string& id) {
        const auto& ids = ed->targets();
        ed->on_target_selected(int(std::find(ids.begin(), ids.end(), id) - ids.begin()));
        ASSERT_EQ(ed->selected_target(), id);
    }
    // The layout the next battle reads, through the battle scene itself.
    game::CombatScene* open_next_battle() {
        // The tests copy the rects they want to compare before calling this, and do not read the
        // editor afterwards.
        auto* scene = open<game::CombatScene>("scenes/CombatScene");
        EXPECT_NE(scene, nullptr);
        return scene;
    }
    // Saves through a real press and release at the button's centre, so the click path is covered
    // as well as the writing. Other tests call save() directly.
    void tap_save(BattleHudLayoutEditor* ed) {
        eng::Button* b = ed->button("SaveButton");
        ASSERT_NE(b, nullptr);
        press(b->get_global_rect().center());
        release(b->get_global_rect().center());
    }
    // Compares each component within 1e-6, for rects that went through arithmetic or through text
    // in the file. Where a rect must be untouched, the tests use EXPECT_EQ instead.
    static void expect_rect(const Rect2& a, const Rect2& b) {
        EXPECT_NEAR(a.position.x, b.position.x, 1e-6);
        EXPECT_NEAR(a.position.y, b.position.y, 1e-6);
        EXPECT_NEAR(a.size.x, b.size.x, 1e-6);
        EXPECT_NEAR(a.size.y, b.size.y, 1e-6);
    }
};

// Opens both scenes in turn and checks what each starts with. The first editor pointer is not used
// again once the second scene has been opened.
TEST_F(HudLayoutEditorTest, OpensOnTheLiveBattleAtRestWithItsTargets) {
    BattleHudLayoutEditor* ed = open_hud();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->selected_target(), "top_bar_art");
    EXPECT_EQ(ed->targets().size(), 20u);
    EXPECT_EQ(ed->status_text(), "HUD de batalla listo para editar.");
    EXPECT_FALSE(ed->combat()->is_started);
    EXPECT_EQ(ed->hud()->get_message(), "Editor del HUD de batalla activo. Ajusta el layout con preview real.");
    EXPECT_EQ(run_state_->gold, 80 + 220);
    // The HUD's buttons let the pointer through to the editor.
    EXPECT_EQ(ed->hud()->start_button()->get_mouse_filter(), eng::MouseFilter::Ignore);
    EXPECT_TRUE(ed->selection_box()->is_visible());
    // The selection box is compared with the target's rect in window coordinates, so it must be
    // drawn exactly around the selected target.
    expect_rect(ed->selection_box()->get_rect(), ed->target_screen_rect("top_bar_art"));

    BattleHudLayoutEditor* g = open_grimoire();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->selected_target(), "grimoire_art");
    EXPECT_EQ(g->targets(), BattleHudLayoutEditor::GRIMOIRE_TARGET_IDS());
    for (const std::string& card : BattleHudLayoutEditor::GRIMOIRE_CARD_IDS())
        EXPECT_GT(g->target_screen_rect(card).size.x, 0) << card;  // all six mages unlocked
}

// Runs the whole chain: key, working layout, button, file, next battle. The gold rect is followed
// through every stage, and the lives width covers the lower limit.
TEST_F(HudLayoutEditorTest, ArrowKeysMoveAndResizeAndTheNextBattleReadsTheSave) {
    BattleHudLayoutEditor* ed = open_hud();
    ASSERT_NE(ed, nullptr);
    choose(ed, "gold");
    const Rect2 r0 = ed->working_layout().get_rect("gold");
    struct Step {
        Key key;
        bool shift, ctrl, echo;
        Vector2 move, grow;
    };
    // A plain arrow moves by 1 and Shift makes it 10, while Ctrl changes the size instead of the
    // position. The last two rows must do nothing: a key repeat (echo) and a key that is no arrow.
    const Step steps[] = {
        {Key::Right, false, false, false, {1, 0}, {0, 0}},  {Key::Right, true, false, false, {10, 0}, {0, 0}},
        {Key::Down, true, false, false, {0, 10}, {0, 0}},   {Key::Up, false, false, false, {0, -1}, {0, 0}},
        {Key::Left, false, true, false, {0, 0}, {-1, 0}},   {Key::Down, false, true, false, {0, 0}, {0, 1}},
        {Key::Right, false, false, true, {0, 0}, {0, 0}},   {Key::A, false, false, false, {0, 0}, {0, 0}},
    };
    // Running totals of the expected change, compared after each key so that a failure shows at
    // the first wrong step. The table adds up to move (11, 9) and grow (-1, 1). The local name
    // move hides the fixture's move() in this test.
    Vector2 move, grow;
    for (const Step& s : steps) {
        key(s.key, s.shift, s.ctrl, s.echo);
        move = move + s.move;
        grow = grow + s.grow;
        expect_rect(ed->working_layout().get_rect("gold"), Rect2(r0.position + move, r0.size + grow));
    }
    // The tool keeps working while the game is paused.
    tree_->set_paused(true);
    key(Key::Left);
    frames(1);
    move = move + Vector2(-1, 0);
    expect_rect(ed->working_layout().get_rect("gold"), Rect2(r0.position + move, r0.size + grow));
    tree_->set_paused(false);
    // Copied before the selection goes to lives, and kept for the check in the next battle.
    const Rect2 moved = ed->working_layout().get_rect("gold");
    // Ctrl + Left never takes a width below 1.
    choose(ed, "lives");
    // The width is put at its floor first, so any shrinking by the key would cross it.
    ed->spin('w')->set_value(1);
    key(Key::Left, true, true);
    EXPECT_DOUBLE_EQ(ed->working_layout().get_rect("lives").size.x, 1);

    const std::string before = read(LAYOUT);
    tap_save(ed);
    EXPECT_EQ(ed->status_text(), "Layout guardado.");
    // Gold started at (718, 33) with size 60 x 10. The table added (11, 9) and the key during the
    // pause took 1 off x, which gives 728, 42; the size became 59 x 11.
    EXPECT_NE(read(LAYOUT).find("gold_rect = Rect2(728, 42, 59, 11)"), std::string::npos) << read(LAYOUT);
    EXPECT_EQ(read(LAYOUT).substr(0, 100), before.substr(0, 100));  // the file's comments stay
    game::CombatScene* battle = open_next_battle();
    ASSERT_NE(battle, nullptr);
    // Compares with the rect copied from the editor, so the value has survived being written as
    // text and parsed again.
    expect_rect(battle->hud->battle_hud_layout->get_rect("gold"), moved);
    EXPECT_DOUBLE_EQ(battle->hud->battle_hud_layout->get_rect("lives").size.x, 1);
}

// Covers the one target whose rect shifts the battlefield itself, so both the stored numbers and
// the field's real position are checked, in the editor and again in the next battle.
TEST_F(HudLayoutEditorTest, BattleAreaDragMovesTheFieldAndIsSaved) {
    BattleHudLayoutEditor* ed = open_hud();
    ASSERT_NE(ed, nullptr);
    const Rect2 field0 = ed->combat()->get_battle_rect();
    // A press on open ground hits no other target: the battle area, tested last.
    const Vector2 ground(300, 500);
    // Guards the test's own assumption. The rects are grown by 10 pixels, so a press that lands
    // just beside a target cannot pick it either. If a layout change puts a target near (300,
    // 500), this stops the test before the drag.
    for (const std::string& id : BattleHudLayoutEditor::PICK_ORDER())
        if (id != "battle_area") ASSERT_FALSE(ed->target_screen_rect(id).grow(10).has_point(ground)) << id;
    drag(ground, ground + Vector2(40, -12));
    EXPECT_EQ(ed->selected_target(), "battle_area");
    EXPECT_EQ(ed->drag_mode(), BattleHudLayoutEditor::DragMode::None);
    // The stored position is an offset for the field: after the drag it holds (40, -12), and the
    // field's left edge lies 40 further right than field0.
    const Rect2 area = ed->working_layout().get_rect("battle_area");
    EXPECT_EQ(area.position, Vector2(40, -12));
    EXPECT_NEAR(ed->combat()->get_battle_rect().position.x, field0.position.x + 40, 1.0);
    ed->save_and_reload();
    EXPECT_EQ(ed->status_text(), "Layout guardado y recargado.");
    game::CombatScene* battle = open_next_battle();
    ASSERT_NE(battle, nullptr);
    // The combat manager holds a layout pointer of its own. The other tests look at the one in the
    // HUD, so this is the check that the field's side gets the saved values too.
    EXPECT_EQ(battle->combat->battle_hud_layout->get_rect("battle_area").position, Vector2(40, -12));
    EXPECT_NEAR(battle->combat->get_battle_rect().position.x, field0.position.x + 40, 1.0);
}

// At 2340 x 1080 window pixels and layout units need not match, so the check is made on the screen
// rect: it has to travel as far as the pointer did, within 2 pixels.
TEST_F(HudLayoutEditorTest, DraggedTargetsFollowThePointerOnAWideWindow) {
    BattleHudLayoutEditor* ed = open_hud({2340, 1080});
    ASSERT_NE(ed, nullptr);
    for (const char* id : {"gold", "restart", "card_cannon"}) {
        SCOPED_TRACE(id);
        // Selecting first matters because a press near the selected target keeps that selection,
        // so the drag acts on this id even where others overlap it.
        choose(ed, id);
        const Rect2 r0 = ed->target_screen_rect(id);
        ASSERT_GT(r0.size.x, 0);
        const Vector2 from = r0.position + Vector2(4, 4);
        drag(from, from + Vector2(-60, 0));
        EXPECT_NEAR(ed->target_screen_rect(id).position.x, r0.position.x - 60, 2.0);
        // Motion with the button up ends the drag.
        press(ed->target_screen_rect(id).position + Vector2(4, 4));
        move(ed->target_screen_rect(id).position + Vector2(300, 4), false);
        EXPECT_EQ(ed->drag_mode(), BattleHudLayoutEditor::DragMode::None);
        // Drops the unsaved drag, so the next id starts from the layout in the file.
        ed->reload();
    }
}

TEST_F(HudLayoutEditorTest, GrimoireCarriesAndScalesItsCardsAndSavesTheRestAsLoaded) {
    BattleHudLayoutEditor* ed = open_grimoire();
    ASSERT_NE(ed, nullptr);
    // A copy by value, so later edits in the tool do not change it. It serves as the baseline for
    // the scaling and for the targets that must stay as loaded.
    const BattleHudLayout start = ed->working_layout();
    const Rect2 a = start.get_rect("grimoire_art");
    ASSERT_DOUBLE_EQ(a.size.x, 529);
    // Twice as wide: card widths and x offsets double, heights and y offsets stay.
    ed->spin('w')->set_value(1058);
    // Then ten design pixels right, by the key.
    key(Key::Right, true);
    for (const std::string& card : BattleHudLayoutEditor::GRIMOIRE_CARD_IDS()) {
        SCOPED_TRACE(card);
        const Rect2 c0 = start.get_rect(card), c = ed->working_layout().get_rect(card);
        // The factor is 1058 / 529 = 2, measured from the art's left edge. A card that began 30 to
        // the right of that edge is now 60 to the right, and the key's 10 is added after that: a.x
        // + 70.
        expect_rect(c, Rect2(a.position.x + 10 + (c0.position.x - a.position.x) * 2, c0.position.y, c0.size.x * 2, c0.size.y));
    }
    // A single card moves alone.
    choose(ed, "card_prism");
    // The key acts on the selected card only. The art keeps the rect it got from the widening and
    // the move, so a card never pushes its changes back to the art.
    key(Key::Down);
    EXPECT_EQ(ed->working_layout().get_rect("grimoire_art"), Rect2(a.position.x + 10, a.position.y, 1058, a.size.y));

    const BattleHudLayout edited = ed->working_layout();
    ed->save();
    EXPECT_EQ(ed->status_text(), "Layout guardado.");
    // Loaded from disk apart from the editor, so the loop below judges the file and not the tool's
    // memory.
    auto saved = BattleHudLayout::load();
    ASSERT_NE(saved, nullptr);
    for (const std::string& id : BattleHudLayout::TARGET_IDS()) {
        SCOPED_TRACE(id);
        // rfind with position 0 is a starts-with test. The art and the cards must match the edited
        // layout, and every other id the layout as it was opened, although the whole list is
        // checked.
        const bool grimoire = id == "grimoire_art" || id.rfind("card_", 0) == 0;
        expect_rect(saved->get_rect(id), grimoire ? edited.get_rect(id) : start.get_rect(id));
    }
    game::CombatScene* battle = open_next_battle();
    ASSERT_NE(battle, nullptr);
    expect_rect(battle->hud->battle_hud_layout->get_rect("card_archer"), edited.get_rect("card_archer"));
}

// Cards follow the art by the ratio of new to old size. With an old width of 0 that ratio would be
// 400 / 0, so the cards have to keep their rects.
TEST_F(HudLayoutEditorTest, AnArtWithoutAreaLeavesTheCardsWhereTheyAre) {
    BattleHudLayoutEditor* ed = open_grimoire();
    ASSERT_NE(ed, nullptr);
    ed->store_rect("grimoire_art", Rect2(100, 700, 0, 90));
    // Taken after the first store, so only the step from the art without area to the one with area
    // is judged.
    const BattleHudLayout before = ed->working_layout();
    ed->store_rect("grimoire_art", Rect2(300, 700, 400, 90));
    for (const std::string& card : BattleHudLayoutEditor::GRIMOIRE_CARD_IDS())
        EXPECT_EQ(ed->working_layout().get_rect(card), before.get_rect(card)) << card;
}

// Presses have two rules: the selected target keeps a press on or near it, and otherwise the pick
// order decides. Both are tried at the same point, the centre of card_cannon, with a different
// selection each time.
TEST_F(HudLayoutEditorTest, PressesKeepTheSelectionNearItElseFollowThePickOrder) {
    BattleHudLayoutEditor* ed = open_grimoire();
    ASSERT_NE(ed, nullptr);
    const Rect2 art = ed->target_screen_rect("grimoire_art");
    const Rect2 card = ed->target_screen_rect("card_cannon");
    ASSERT_GT(card.size.x, 0);
    // The art is selected and the card lies inside it: the art stays selected.
    press(card.center());
    release(card.center());
    EXPECT_EQ(ed->selected_target(), "grimoire_art");
    // Far from it the pick order decides: cards first.
    choose(ed, "card_archer");
    press(card.center());
    release(card.center());
    EXPECT_EQ(ed->selected_target(), "card_cannon");
    // A press far from the grimoire changes neither selection nor layout.
    const BattleHudLayout before = ed->working_layout();
    // In the HUD scene a press on open ground picks battle_area. Here nothing catches it, so the
    // whole drag must be ignored, including for the card that is still selected.
    drag({200, 200}, {260, 240});
    EXPECT_EQ(ed->selected_target(), "card_cannon");
    EXPECT_EQ(ed->working_layout().get_rect("card_cannon"), before.get_rect("card_cannon"));
    (void)art;
}

// A negative number in a size field is a change to the present size, while zero or more is the
// size itself. Either way the result is held at 1 or above.
TEST_F(HudLayoutEditorTest, SizeFieldsShrinkByNegativeValuesAndNeverGoBelowOne) {
    BattleHudLayoutEditor* ed = open_hud();
    ASSERT_NE(ed, nullptr);
    choose(ed, "start");
    struct Case {
        char field;
        double typed, expected;
    };
    // start_rect is 83 x 26.
    for (const Case& c : {Case{'w', -10, 73}, Case{'w', 0, 1}, Case{'w', 250, 250}, Case{'h', -100, 1}, Case{'h', 40, 40}}) {
        SCOPED_TRACE(std::string(1, c.field) + std::to_string(c.typed));
        ed->spin(c.field)->set_value(c.typed);
        const Rect2 r = ed->working_layout().get_rect("start");
        EXPECT_DOUBLE_EQ(c.field == 'w' ? r.size.x : r.size.y, c.expected);
        EXPECT_DOUBLE_EQ(ed->spin(c.field)->get_value(), c.expected);  // Sync writes it back
    }
    // The position fields have no such rule: -25 is stored as the coordinate itself.
    ed->spin('x')->set_value(-25);
    EXPECT_DOUBLE_EQ(ed->working_layout().get_rect("start").position.x, -25);
}

// The copied text holds whole numbers with the fraction dropped, not rounded: 120.9 gives 120 and
// 71.5 gives 71. Below zero this differs from rounding down: -3.7 gives -3, not -4, and -0.2 is
// written as 0 without a sign.
TEST_F(HudLayoutEditorTest, CopiedLineCutsTowardZero) {
    BattleHudLayoutEditor* ed = open_grimoire();
    ASSERT_NE(ed, nullptr);
    ed->store_rect("card_cannon", Rect2(120.9, 773.2, 71.5, 69));
    EXPECT_EQ(ed->copied_line("card_cannon"), "card_cannon = Rect2(120, 773, 71, 69)");
    ed->store_rect("card_cannon", Rect2(-3.7, -0.2, 1, 1.9));
    EXPECT_EQ(ed->copied_line("card_cannon"), "card_cannon = Rect2(-3, 0, 1, 1)");
    choose(ed, "card_cannon");
    // copied_line takes any id, but copy_rect works on the selection, hence the choose before it.
    ed->copy_rect();
    EXPECT_EQ(eng::SystemClipboard::get_text(), "card_cannon = Rect2(-3, 0, 1, 1)");
    EXPECT_EQ(ed->status_text(), "Rect copiado.");
}

TEST_F(HudLayoutEditorTest, AnUnreadableLayoutTurnsSaveOffAndAMissingOneIsCreated) {
    // The section header lacks its closing bracket, so the file cannot be parsed. It is written
    // before the editor opens because the layout is read at that point.
    write(LAYOUT, "[battle_hud_layout\ngold_rect = Rect2(1, 2, 3, 4)\n");
    BattleHudLayoutEditor* ed = open_hud();
    ASSERT_NE(ed, nullptr);
    EXPECT_NE(ed->save_blocked_reason().find("battle_hud_layout.cfg"), std::string::npos);
    EXPECT_TRUE(ed->button("SaveButton")->is_disabled());
    EXPECT_TRUE(ed->button("SaveReloadButton")->is_disabled());
    // Makes an edit, so there is something to save. The two calls below go past the disabled
    // buttons, which shows that the methods themselves refuse to write over the file.
    key(Key::Right);
    ed->save();
    ed->save_and_reload();
    EXPECT_EQ(read(LAYOUT), "[battle_hud_layout\ngold_rect = Rect2(1, 2, 3, 4)\n");
    EXPECT_EQ(ed->status_text(), ed->save_blocked_reason());

    // A value that is not a rectangle blocks it too, naming the key.
    write(LAYOUT, "[battle_hud_layout]\ngold_rect = 12\n");
    ed->reload();
    EXPECT_NE(ed->save_blocked_reason().find("gold_rect"), std::string::npos);

    // Fixed (here: removed) and reloaded: the built-in defaults, and Save makes the file.
    std::filesystem::remove(data_file(LAYOUT));
    ed->reload();
    EXPECT_TRUE(ed->save_blocked_reason().empty());
    EXPECT_FALSE(ed->button("SaveButton")->is_disabled());
    EXPECT_EQ(ed->working_layout().get_rect("grimoire_art"), BattleHudLayout().get_rect("grimoire_art"));
    ed->save();
    EXPECT_EQ(ed->status_text(), "Layout guardado.");
    // Read back from the new file, so the defaults were really written and not just shown in the
    // editor.
    auto made = BattleHudLayout::load();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->get_rect("top_bar_art"), BattleHudLayout().get_rect("top_bar_art"));
}

// Reload and a failed save treat edits in opposite ways: the first throws them away, while
// save_and_reload must leave out its reload when the write fails.
TEST_F(HudLayoutEditorTest, ReloadDropsEditsAndAFailedSaveKeepsThem) {
    BattleHudLayoutEditor* ed = open_hud();
    ASSERT_NE(ed, nullptr);
    const Rect2 top0 = ed->working_layout().get_rect("top_bar_art");
    key(Key::Down, true);
    ed->reload();
    EXPECT_EQ(ed->working_layout().get_rect("top_bar_art"), top0);
    EXPECT_EQ(ed->status_text(), "Layout recargado.");

    // The file turns into a folder behind the editor's back: the save fails, edits stay.
    key(Key::Down, true);
    // The file has to go first, since a folder cannot be created where a regular file lies. A
    // folder at that path then makes the write fail.
    std::filesystem::remove(data_file(LAYOUT));
    std::filesystem::create_directories(data_file(LAYOUT));
    ed->save_and_reload();
    EXPECT_EQ(ed->status_text(), "No pude guardar battle_hud_layout.cfg.");
    // One step of 10 and not 20: the first key press was dropped by the reload, and the second
    // outlives the failed save.
    EXPECT_EQ(ed->working_layout().get_rect("top_bar_art").position.y, top0.position.y + 10);
}

}  // namespace
