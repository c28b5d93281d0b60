// The battle result screen editors on a copy of data/: drags in window and design pixels, the
// form's two directions, Save writing only what changed, Save + Reload feeding the next result
// screen, and the drag's end on any release.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SystemClipboard.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/SpinBox.hpp"
#include "engine/ui/TextEdit.hpp"
#include "game/debug/hud/BattleDefeatEditor.hpp"
#include "game/debug/hud/BattleVictoryEditor.hpp"
#include "game/ui/PostBattleScreen.hpp"
#include "game/hud_editors/EditorFixture.hpp"

namespace {

using eng::Rect2;
using eng::Variant;
using eng::Vector2;
using game::PostBattleScreen;
using game::ResultScreenEditor;
using hud_editors_test::new_lines;

// Paths for read and write carry the .scene extension; open and SceneFile::instance name the same
// scenes without it.
const char* VICTORY = "scenes/BattleVictory.scene";
const char* DEFEAT = "scenes/GameOver.scene";

// Both editors are driven through the ResultScreenEditor type; only the scene path differs between
// the two openers.
class ResultEditorTest : public hud_editors_test::EditorFixture {
protected:
    // Opened and left a second, so the preview's opening animation has settled.
    ResultScreenEditor* open_victory(Vector2 viewport = {1536, 1024}) {
        start(viewport);
        return open<ResultScreenEditor>(game::BattleVictoryEditor::SCENE_PATH, 60);
    }
    ResultScreenEditor* open_defeat() {
        start();
        return open<ResultScreenEditor>(game::BattleDefeatEditor::SCENE_PATH, 60);
    }
    // A point where no block lies, so a press there drags the selected block.
    static Vector2 free_spot(ResultScreenEditor* ed) {
        // Scans row by row in steps of 20 pixels and returns the first point that is outside every
        // block and the side panel. The answer holds for the layout at the time of the call. If
        // there is none, the failure is recorded and the test runs on with a default point.
        for (double y = 10; y < 900; y += 20)
            for (double x = 10; x < 1000; x += 20)
                if (ed->_find_target_at({x, y}).empty() && !ed->_side_panel_rect().has_point({x, y})) return {x, y};
        ADD_FAILURE() << "no free spot";
        return {};
    }
    // Clicks through the input path at the control's centre. A null control ends only this helper,
    // not the test that called it.
    void tap(eng::Control* c) {
        ASSERT_NE(c, nullptr);
        press(c->get_global_rect().center());
        release(c->get_global_rect().center());
    }
    // The default tolerance is just above 1, so a rect that is off by one whole pixel from
    // rounding still passes.
    static void expect_near(Vector2 a, Vector2 b, double tol = 1.01) {
        EXPECT_NEAR(a.x, b.x, tol);
        EXPECT_NEAR(a.y, b.y, tol);
    }
};

// Follows one drag from the pointer to the setting, the scene file and the next screen. The file
// is compared byte by byte, so a save that reorders or reformats other lines fails.
TEST_F(ResultEditorTest, PanelDragAndSaveReloadChangeOnlyThePanelLineAndTheNextVictoryUsesIt) {
    ResultScreenEditor* ed = open_victory();
    ASSERT_NE(ed, nullptr);
    ASSERT_NE(ed->preview(), nullptr);
    EXPECT_EQ(ed->selected_target(), "panel");
    const std::string before = read(VICTORY);
    const Rect2 panel0 = ed->_target_rect("panel");
    ASSERT_GT(panel0.size.x, 0);

    // A press on a block would select that block. From a free spot the panel stays selected and is
    // the one that moves.
    const Vector2 from = free_spot(ed);
    drag(from, from + Vector2(30, 20));
    frames(2);
    EXPECT_EQ(ed->drag_mode(), ResultScreenEditor::DragMode::None);
    // The offset began at (-50, 0), and the drag adds (30, 20). The scale is 1 here, so the
    // panel's screen rect moves by the same amount.
    EXPECT_EQ(ed->setting("panel_offset"), Variant(Vector2(-20, 20)));
    expect_near(ed->_target_rect("panel").position, panel0.position + Vector2(30, 20));
    EXPECT_EQ(ed->changed_properties(), std::vector<std::string>{"panel_offset"});

    tap(ed->button("SaveReloadButton"));
    EXPECT_EQ(ed->status_text(), "Cambios guardados y preview recargado.");
    const std::string after = read(VICTORY);
    EXPECT_EQ(new_lines(before, after), std::vector<std::string>{"panel_offset = Vector2(-20, 20)"});
    // Inserted under the last button setting, every other byte kept.
    const std::string anchor = "complete_node_on_secondary = true\n";
    // The expected file is built from the old text by one insertion after the anchor line;
    // comparing whole strings covers both the place of the new line and all the text around it.
    std::string expected = before;
    expected.insert(expected.find(anchor) + anchor.size(), "panel_offset = Vector2(-20, 20)\n");
    EXPECT_EQ(after, expected);
    // A save makes the saved values the new baseline, so nothing counts as changed any more.
    EXPECT_TRUE(ed->changed_properties().empty());

    // The next victory screen of this run, and one of a fresh start, read the saved line.
    auto* screen = open<PostBattleScreen>("scenes/BattleVictory");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->panel_offset, Vector2(-20, 20));
    // With the cache emptied, the scene has to be read from disk again, as at a new start of the
    // game.
    eng::SceneFile::clear_cache();
    auto fresh = eng::SceneFile::instance("scenes/BattleVictory");
    // Checks the root's type before the next line follows the cast pointer.
    ASSERT_NE(dynamic_cast<PostBattleScreen*>(fresh.get()), nullptr);
    EXPECT_EQ(dynamic_cast<PostBattleScreen*>(fresh.get())->panel_offset, Vector2(-20, 20));
}

// A save may write only what differs from the file, so opening, saving and a drag without net
// effect must all leave the bytes alone.
TEST_F(ResultEditorTest, SaveWithoutChangesLeavesEitherSceneByteForByte) {
    for (bool defeat : {false, true}) {
        SCOPED_TRACE(defeat ? "defeat" : "victory");
        const char* rel = defeat ? DEFEAT : VICTORY;
        // Read before the editor opens, so a change made by opening alone would be caught too.
        const std::string before = read(rel);
        ResultScreenEditor* ed = defeat ? open_defeat() : open_victory();
        ASSERT_NE(ed, nullptr);
        ed->_on_save_pressed();
        EXPECT_EQ(read(rel), before);
        // A drag that comes back to where it began changes nothing either.
        const Vector2 from = free_spot(ed);
        // Goes out by (40, 25) and back to the start. The offset has to follow the pointer's
        // distance from the press point; rounding errors gathered along the way would leave a
        // changed property.
        press(from);
        move(from + Vector2(40, 25));
        move(from);
        release(from);
        EXPECT_TRUE(ed->changed_properties().empty());
        ed->_on_save_pressed();
        EXPECT_EQ(read(rel), before);
        EXPECT_EQ(ed->status_text(), std::string("Sin cambios: ") + (defeat ? "GameOver" : "BattleVictory") +
                                         ".scene queda igual.");
    }
}

// The defeat scene leaves many settings out, and those must come from the screen class. The test
// then changes one field and expects only that property in the file.
TEST_F(ResultEditorTest, DefeatEditorStartsFromTheScreensDefaultsAndSavesOnlyWhatChanged) {
    ResultScreenEditor* ed = open_defeat();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->settings().order.size(), 23u);
    // Not in GameOver.scene: the screen's own defaults, not a victory sentence or 440 / 31.
    EXPECT_EQ(ed->setting("subtitle_text"), Variant(""));
    EXPECT_EQ(ed->setting("center_shield_size"), Variant(Vector2(400, 400)));
    // Whole-number settings are held as int64_t, while others such as frame_alpha and
    // center_shield_y hold a double. The expected Variant is built with the matching type.
    EXPECT_EQ(ed->setting("button_row_x_offset"), Variant(int64_t(35)));
    EXPECT_EQ(ed->setting("reward_title_text"), Variant("Resultado de la run"));
    EXPECT_EQ(ed->setting("reward_title_offset_y"), Variant(int64_t(18)));  // the file's
    // With subtitle_text empty, the label still shows a sentence beginning with "La defensa cayo":
    // the screen supplies its own text, and the editor must not take that text for the setting.
    auto* subtitle = ed->preview()->get_node_as<eng::Label>("CenterWrap/ContentRoot/Margin/VBox/Header/TextWrap/SubtitleLabel");
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->get_text().rfind("La defensa cayo", 0), 0u) << subtitle->get_text();
    // The defeat screen hides the diamond card, yet it stays a target with a rectangle.
    EXPECT_GT(ed->_target_rect("diamonds").size.x, 0);

    const std::string before = read(DEFEAT);
    // Setting the spin box is enough to update the settings; no handler is called by hand.
    ed->spin("FontSizeSpin")->set_value(22);
    EXPECT_EQ(ed->changed_properties(), std::vector<std::string>{"subtitle_font_size"});
    ed->_on_save_pressed();
    EXPECT_EQ(ed->status_text(), "Cambios guardados en GameOver.scene.");
    EXPECT_EQ(new_lines(before, read(DEFEAT)), std::vector<std::string>{"subtitle_font_size = 22"});
}

// A field that clamped or rounded a value from the file would change it as soon as the form is
// read back. The values here are large, fractional or negative to bring that out.
TEST_F(ResultEditorTest, FieldsHoldEveryValueTheFileHasAndReadingBackKeepsThem) {
    std::string text = read(VICTORY);
    const std::string anchor = "anchors_preset = 15\n";
    // 21 is the length of the text being replaced, "rewards_offset_y = 34"; it has to change if
    // that line of the scene does.
    text.replace(text.find("rewards_offset_y = 34"), 21, "rewards_offset_y = 500");
    text.insert(text.find(anchor) + anchor.size(),
                "frame_alpha = 1.5\ncenter_shield_y = 8.7\npanel_offset = Vector2(-50.5, 0)\nsubtitle_font_size = 400\n");
    write(VICTORY, text);
    ResultScreenEditor* ed = open_victory();
    ASSERT_NE(ed, nullptr);
    EXPECT_DOUBLE_EQ(ed->spin("RewardsOffsetSpin")->get_value(), 500);
    EXPECT_DOUBLE_EQ(ed->spin("FrameAlphaSpin")->get_value(), 1.5);
    EXPECT_NEAR(ed->spin("ShieldYSpin")->get_value(), 8.7, 1e-6);
    EXPECT_DOUBLE_EQ(ed->spin("PanelOffsetXSpin")->get_value(), -50.5);
    EXPECT_DOUBLE_EQ(ed->spin("FontSizeSpin")->get_value(), 400);

    // Only this field is edited, yet all of them are read. The checks below show that the others
    // kept their exact values and only content_separation counts as changed.
    ed->spin("ContentSepSpin")->set_value(6);  // a form change reads every field back
    EXPECT_EQ(ed->setting("rewards_offset_y"), Variant(int64_t(500)));
    EXPECT_EQ(ed->setting("frame_alpha"), Variant(1.5));
    EXPECT_EQ(ed->setting("center_shield_y"), Variant(8.7));
    EXPECT_EQ(ed->setting("panel_offset"), Variant(Vector2(-50.5, 0)));
    EXPECT_EQ(ed->changed_properties(), std::vector<std::string>{"content_separation"});
    // The export notation: two decimals, reals and point coordinates cut toward zero.
    const std::string exported = ed->_build_export_text();
    EXPECT_NE(exported.find("frame_alpha = 1.50\n"), std::string::npos);
    EXPECT_NE(exported.find("center_shield_y = 8\n"), std::string::npos);
    EXPECT_NE(exported.find("panel_offset = Vector2(-50, 0)\n"), std::string::npos);
    ed->_on_copy_pressed();
    EXPECT_EQ(eng::SystemClipboard::get_text(), exported);
    EXPECT_EQ(ed->export_box()->get_text(), exported);
    EXPECT_EQ(ed->status_text(), "Parametros copiados al portapapeles.");
}

// Runs in a smaller window, where a pointer movement has to be divided by the preview scale before
// it is stored.
TEST_F(ResultEditorTest, DragsFollowThePointerAtAnyWindowScale) {
    ResultScreenEditor* ed = open_victory({1024, 768});
    ASSERT_NE(ed, nullptr);
    tree_->set_paused(true);  // a developer tool keeps working while the game is paused
    const double s = ed->preview_scale();
    ASSERT_NEAR(s, 0.72, 1e-9);
    const Rect2 panel0 = ed->_target_rect("panel");
    const Vector2 from = free_spot(ed);
    drag(from, from + Vector2(72, 36));
    frames(2);
    // 72 / 0.72 = 100 and 36 / 0.72 = 50 design pixels, added to the start of (-50, 0). On screen
    // the panel still moves by the pointer's own 72 and 36.
    EXPECT_EQ(ed->setting("panel_offset"), Variant(Vector2(-50 + 100, 50)));
    expect_near(ed->_target_rect("panel").position, panel0.position + Vector2(72, 36), 1.5);
}

// No drag may outlive its button. Each part starts a drag, ends it in a different way, and then
// checks that the offset holds the last movement made with the button down.
TEST_F(ResultEditorTest, ADragEndsOnAnyReleaseAndOnMotionWithTheButtonUp) {
    ResultScreenEditor* ed = open_victory();
    ASSERT_NE(ed, nullptr);
    const Vector2 from = free_spot(ed);
    const Vector2 in_panel = ed->_side_panel_rect().center();
    const Variant at_start = ed->setting("panel_offset");

    // A release over the side panel ends the drag: later motion moves nothing.
    press(from);
    move(from + Vector2(20, 10));
    release(in_panel);
    EXPECT_EQ(ed->drag_mode(), ResultScreenEditor::DragMode::None);
    const Variant after_first = ed->setting("panel_offset");
    // From (-50, 0) by (20, 10). The release point lies far away over the side panel and must not
    // count as movement.
    EXPECT_EQ(after_first, Variant(Vector2(-30, 10)));
    // Tried with the button up and then down: a held button alone must not take up the finished
    // drag again without a new press.
    move(from + Vector2(200, 200), false);
    move(from + Vector2(200, 200), true);
    EXPECT_EQ(ed->setting("panel_offset"), after_first);

    // Motion that arrives with the button up (its release was lost) ends it too.
    press(from);
    move(from + Vector2(-10, 0));
    move(from + Vector2(-300, 0), false);
    EXPECT_EQ(ed->drag_mode(), ResultScreenEditor::DragMode::None);
    // The second drag starts at (-30, 10) and moves by (-10, 0). The jump to -300 comes with the
    // button up, so it ends the drag without being applied.
    EXPECT_EQ(ed->setting("panel_offset"), Variant(Vector2(-40, 10)));

    // A press over the side panel starts nothing.
    press(in_panel);
    EXPECT_EQ(ed->drag_mode(), ResultScreenEditor::DragMode::None);
    release(in_panel);
    (void)at_start;
}

// One row for each rule: which property a drag writes, which axis it ignores, and where a size
// stops shrinking.
TEST_F(ResultEditorTest, DragRulesAndMinimumsPerTarget) {
    // on_handle chooses between resizing from the corner and moving. The distance in by is in
    // window pixels, which equal design pixels because the test insists on a scale of 1.
    struct Case {
        const char* target;
        bool on_handle;
        Vector2 by;
        const char* property;
        Variant expected;
    };
    // Sizes stop at their minimum on each axis alone: the content width ends at 300 while its
    // height grows from 500 to 510. The frame has no such stop at these values and takes the full
    // (-700, -400). The shield's move uses only y, 8 + 12 = 20. A rewards drag writes two
    // properties, 34 + 9 = 43 being one of them, so it has two rows.
    const Case cases[] = {
        {"panel", true, {-700, -400}, "panel_min_size", Variant(Vector2(600, 300))},
        {"frame", true, {-700, -400}, "frame_size_adjust", Variant(Vector2(-700, -400))},
        {"content", true, {-900, 10}, "content_block_size", Variant(Vector2(300, 510))},
        {"diamonds", true, {5, -100}, "diamond_card_size", Variant(Vector2(185, 40))},
        {"shield", true, {-500, 3}, "center_shield_size", Variant(Vector2(160, 403))},
        {"shield", false, {60, 12}, "center_shield_y", Variant(20.0)},
        {"reward_title", false, {80, -5}, "reward_title_offset_y", Variant(int64_t(13))},
        {"rewards", false, {7, 9}, "rewards_row_x_offset", Variant(int64_t(-87))},
        {"rewards", false, {7, 9}, "rewards_offset_y", Variant(int64_t(43))},
        {"buttons", false, {-5, 4}, "button_row_x_offset", Variant(int64_t(30))},
        {"diamonds", false, {-6, 2}, "diamond_card_offset", Variant(Vector2(370, 2))},
    };
    // Wide enough that every handle lies left of the side panel, at a screen scale of 1.
    ResultScreenEditor* ed = open_victory({2100, 1024});
    ASSERT_NE(ed, nullptr);
    ASSERT_DOUBLE_EQ(ed->preview_scale(), 1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.property);
        // Each row starts from the file's values again, so expected numbers do not depend on the
        // rows before. The 60 frames let the rebuilt preview settle before its rects are measured.
        ed->_on_reload_pressed();
        frames(60);
        const auto& targets = ResultScreenEditor::TARGETS();
        ed->_on_target_selected(int(std::find(targets.begin(), targets.end(), c.target) - targets.begin()));
        const Rect2 r = ed->_target_rect(c.target);
        ASSERT_GT(r.size.x, 0);
        // A point 8 pixels inside the bottom right corner lies on the resize handle. For a move, a
        // free spot keeps the press from choosing another block.
        const Vector2 from = c.on_handle ? r.end() - Vector2(8, 8) : free_spot(ed);
        drag(from, from + c.by);
        // Makes sure the press did not pick an overlapping block, which would leave the property
        // check looking at the wrong drag.
        EXPECT_EQ(ed->selected_target(), c.target);
        EXPECT_EQ(ed->setting(c.property), c.expected);
    }
    // Sideways moves of the shield and the reward title change nothing.
    for (int target : {0, 4}) {
        ed->_on_reload_pressed();
        ed->_on_target_selected(target);
        const Vector2 from = free_spot(ed);
        drag(from, from + Vector2(120, 0));
        EXPECT_TRUE(ed->changed_properties().empty());
    }
}

TEST_F(ResultEditorTest, PressesPickTargetsInHitOrder) {
    ResultScreenEditor* ed = open_victory();
    ASSERT_NE(ed, nullptr);
    const Rect2 frame = ed->_target_rect("frame");
    const Rect2 panel = ed->_target_rect("panel");
    // The test needs overlapping blocks: the point pressed below belongs to both the frame and the
    // panel, so the result shows the order and not just the geometry.
    ASSERT_TRUE(frame.has_point(panel.position) && frame.has_point(panel.center()));
    // Inside the frame, the frame comes first; the shield before it.
    EXPECT_EQ(ed->_find_target_at(panel.center()), "frame");
    EXPECT_EQ(ed->_find_target_at(ed->_target_rect("shield").center()), "shield");
    // The editor opens with the panel selected, yet the press goes to the frame. Unlike in the HUD
    // layout editors, the current selection does not hold on to a press inside it.
    press(panel.center());
    EXPECT_EQ(ed->selected_target(), "frame");
    EXPECT_EQ(ed->drag_mode(), ResultScreenEditor::DragMode::Move);
    release(panel.center());
}

TEST_F(ResultEditorTest, TwoLineSubtitleShowsTwoLinesAndReadsBackAfterSave) {
    ResultScreenEditor* ed = open_victory();
    ASSERT_NE(ed, nullptr);
    // Uses a line break and quotes, the two things that need escaping in the scene file. The
    // handler called next reads the box into the settings and the preview.
    ed->text_edit("SubtitleText")->set_text("Linea uno\nLinea \"dos\"");
    ed->_on_controls_changed();
    frames(1);
    auto* label = ed->preview()->get_node_as<eng::Label>("CenterWrap/ContentRoot/Margin/VBox/Header/TextWrap/SubtitleLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get_text(), "Linea uno\nLinea \"dos\"");
    ed->_on_save_reload_pressed();
    // On disk the break is a backslash and an n, and each quote has a backslash before it, so the
    // value stays on one line of the file.
    EXPECT_NE(read(VICTORY).find("subtitle_text = \"Linea uno\\nLinea \\\"dos\\\"\"\n"), std::string::npos);
    // Checked after the reload, so this value comes from parsing the escaped line.
    EXPECT_EQ(ed->setting("subtitle_text"), Variant("Linea uno\nLinea \"dos\""));
}

// Covers both ways out of an edit: a reload that discards it, and a save that cannot find its
// block, reports that, and keeps the edit.
TEST_F(ResultEditorTest, ReloadDropsUnsavedEditsAndAFailedSaveNamesTheMissingBlock) {
    ResultScreenEditor* ed = open_victory();
    ASSERT_NE(ed, nullptr);
    ed->spin("ButtonsOffsetSpin")->set_value(99);
    ed->_on_reload_pressed();
    EXPECT_EQ(ed->setting("buttons_offset_y"), Variant(int64_t(42)));
    EXPECT_EQ(ed->status_text(), "Valores recargados desde BattleVictory.scene.");

    // The root block renamed behind the editor's back: nothing is written, the name is given.
    std::string text = read(VICTORY);
    // 26 is the length of the replaced text from the bracket to the closing quote of the name.
    // Only the name changes, so the file still parses as a scene.
    text.replace(text.find("[node name=\"BattleVictory\""), 26, "[node name=\"OtraVictoria\"");
    write(VICTORY, text);
    ed->spin("ButtonsOffsetSpin")->set_value(50);
    ed->_on_save_reload_pressed();
    // Compared with the renamed text in full: the save must give up before it writes anything, not
    // after part of the file.
    EXPECT_EQ(read(VICTORY), text);
    EXPECT_NE(ed->status_text().find("BattleVictory"), std::string::npos) << ed->status_text();
    EXPECT_EQ(ed->status_text().rfind("No guarde nada", 0), 0u) << ed->status_text();
    EXPECT_EQ(ed->setting("buttons_offset_y"), Variant(int64_t(50)));  // not reloaded
}

}  // namespace
