// The boss bar layout overlay (F3) in the boss arena debug scene, on a copy of data/: the key,
// live edits, the save of only the edited controls and font sizes under the right parents, the
// arena reading them back, and the failures that write nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/SceneFile.hpp"
#include "engine/ui/Control.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/ProgressBar.hpp"
#include "engine/ui/SpinBox.hpp"
#include "game/debug/BossArenaDebug.hpp"
#include "game/debug/hud/BossLayoutDebugger.hpp"
#include "game/hud_editors/EditorFixture.hpp"
#include "game/scenes/BossArena.hpp"

namespace {

using eng::Key;
using eng::Rect2;
using eng::Vector2;
using game::BossLayoutDebugger;
using hud_editors_test::new_lines;

const char* BOSS = "scenes/BossArena.scene";

// open_arena() starts the game and returns the overlay that lives inside the debug arena. The
// tests edit through its spin boxes, save, and then compare the scene text or open the game's own
// arena on the saved file.
class BossLayoutDebuggerTest : public hud_editors_test::EditorFixture {
protected:
    BossLayoutDebugger* open_arena(Vector2 viewport = {1536, 1024}) {
        start(viewport);
        auto* arena = open<game::BossArenaDebug>(game::BossArenaDebug::SCENE_PATH, 3);
        EXPECT_NE(arena, nullptr);
        // The expectation above doesn't stop the function, so a failed open has to return null
        // here instead of being dereferenced.
        return arena ? arena->get_node_as<BossLayoutDebugger>("BossLayoutDebugger") : nullptr;
    }
    // The text of the node block whose header line is `header`, up to the next header.
    static std::string block(const std::string& text, const std::string& header) {
        // Callers pass a header only up to the name's closing quote. That leaves out the
        // attributes after it, and the quote keeps a longer name with the same beginning from
        // matching.
        const size_t at = text.find(header);
        if (at == std::string::npos) return {};
        // A line starting with "[" begins the next block. The newline before it is not part of the
        // result, and the last block runs to the end of the text.
        const size_t end = text.find("\n[", at);
        return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
};

TEST_F(BossLayoutDebuggerTest, F3TogglesOnceAPressAndNothingElseGetsIt) {
    BossLayoutDebugger* dbg = open_arena();
    ASSERT_NE(dbg, nullptr);
    EXPECT_EQ(dbg->layer, 151);
    EXPECT_FALSE(dbg->is_panel_visible());
    EXPECT_TRUE(key(Key::F3));
    EXPECT_TRUE(dbg->is_panel_visible());
    EXPECT_EQ(dbg->status_text(), "Editor listo. F3 muestra u oculta este panel.");
    // The repeat is neither handled nor toggles the panel; otherwise holding F3 would make it
    // flicker.
    EXPECT_FALSE(key(Key::F3, false, false, true));  // a held key's repeat
    EXPECT_TRUE(dbg->is_panel_visible());
    EXPECT_TRUE(key(Key::F3));
    EXPECT_FALSE(dbg->is_panel_visible());
}

TEST_F(BossLayoutDebuggerTest, EditedControlsAndFontAreSavedUnderTheirParentsAndTheArenaReadsThemBack) {
    const std::string before = read(BOSS);
    BossLayoutDebugger* dbg = open_arena();
    ASSERT_NE(dbg, nullptr);
    key(Key::F3);
    dbg->on_target_selected(2);  // the health bar
    // Stops the test if another control is selected, because XSpin edits whichever target is
    // current.
    ASSERT_EQ(dbg->selected_target(), "boss_health_bar");
    EXPECT_EQ(dbg->control_rect("boss_health_bar"), Rect2(24, 56, 512, 34));
    // Moving x keeps the size, so the right edge follows: 12.5 + 512 = 524.5. The bottom stays at
    // 56 + 34 = 90.
    dbg->spin("XSpin")->set_value(12.5);
    EXPECT_DOUBLE_EQ(dbg->find_control("boss_health_bar")->get_position().x, 12.5);  // at once
    EXPECT_EQ(dbg->status_text(), "Cambio aplicado en vivo.");
    // The fraction is dropped, not rounded: 40.7 becomes 40. This spin box sets the name label's
    // font although the health bar is the selected target.
    dbg->spin("NameFontSpin")->set_value(40.7);
    EXPECT_EQ(dbg->find_control("boss_name_label")->get_theme_font_size("font_size", -1), 40);
    dbg->save();
    EXPECT_EQ(dbg->status_text(), "Layout del boss guardado en BossArena.scene.");

    const std::string after = read(BOSS);
    // Only x was edited, yet the save writes all four offsets of the bar. The font line comes
    // first because new_lines() keeps the order of the saved file, where the name label's block
    // precedes the bar's.
    EXPECT_EQ(new_lines(before, after),
              (std::vector<std::string>{"theme_override_font_sizes/font_size = 40", "offset_left = 12.5",
                                        "offset_top = 56", "offset_right = 524.5", "offset_bottom = 90"}));
    const std::string bar = block(after, "[node name=\"BossHealthBar\"");
    EXPECT_NE(bar.find("offset_left = 12.5\n"), std::string::npos);
    EXPECT_NE(bar.find("offset_right = 524.5\n"), std::string::npos);
    EXPECT_NE(block(after, "[node name=\"BossNameLabel\"").find("theme_override_font_sizes/font_size = 40"),
              std::string::npos);
    // Untouched controls keep their block byte for byte.
    for (const char* h : {"[node name=\"BossBarPanel\"", "[node name=\"BossHealthValue\""})
        EXPECT_EQ(block(after, h), block(before, h)) << h;

    // Opens the game's arena rather than the debug scene, so these values come from the saved file
    // and not from the controls edited live.
    auto* arena = open<game::BossArena>("scenes/BossArena", 3);
    ASSERT_NE(arena, nullptr);
    EXPECT_DOUBLE_EQ(arena->boss_health_bar()->get_position().x, 12.5);
    EXPECT_DOUBLE_EQ(arena->boss_health_bar()->get_size().x, 512);
    EXPECT_EQ(arena->boss_name_label()->get_theme_font_size("font_size", -1), 40);
    // The value label's font was not edited, so it keeps its size beside the changed name font.
    EXPECT_EQ(arena->boss_health_value()->get_theme_font_size("font_size", -1), 18);
}

TEST_F(BossLayoutDebuggerTest, ThePanelIsEditedInTheScenesDesignPixelsOnAnyWindow) {
    BossLayoutDebugger* dbg = open_arena({2340, 1080});
    ASSERT_NE(dbg, nullptr);
    key(Key::F3);
    // The rectangle is in design pixels, so the 2340 x 1080 window doesn't show in it.
    EXPECT_EQ(dbg->control_rect("boss_bar_panel"), Rect2(112, 892, 560, 108));
    // No target was chosen before this, so the edit goes to the bar panel, the initial selection.
    dbg->spin("XSpin")->set_value(200);
    dbg->save();
    const std::string panel = block(read(BOSS), "[node name=\"BossBarPanel\"");
    EXPECT_NE(panel.find("offset_left = 200\n"), std::string::npos) << panel;
    // The width of 560 is kept: 200 + 560 = 760.
    EXPECT_NE(panel.find("offset_right = 760\n"), std::string::npos) << panel;
    EXPECT_NE(panel.find("offset_top = 892\n"), std::string::npos) << panel;
    auto* arena = open<game::BossArena>("scenes/BossArena", 3);
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->boss_bar_design_rect(), Rect2(200, 892, 560, 108));
}

TEST_F(BossLayoutDebuggerTest, NothingEditedOrABlockMissingWritesNothing) {
    const std::string before = read(BOSS);
    BossLayoutDebugger* dbg = open_arena();
    ASSERT_NE(dbg, nullptr);
    // Saving without an edit must not even reformat the scene, so the whole text is compared.
    dbg->save();
    EXPECT_EQ(read(BOSS), before);
    EXPECT_EQ(dbg->status_text(), "Sin cambios: BossArena.scene queda igual.");

    // The value label's block renamed behind the overlay's back: the save names it.
    std::string text = before;
    // 28 is the length of the replaced header start, both quotes included. The running scene still
    // has the node; only the file loses the name.
    text.replace(text.find("[node name=\"BossHealthValue\""), 28, "[node name=\"BossHealthText\"");
    write(BOSS, text);
    dbg->on_target_selected(3);
    dbg->spin("YSpin")->set_value(60);
    dbg->spin("ValueFontSpin")->set_value(22);
    dbg->save();
    // A single block that can't be found stops the whole save, so the file never ends up with part
    // of the edits.
    EXPECT_EQ(read(BOSS), text);
    EXPECT_NE(dbg->status_text().find("BossHUDLayer/BossHUDRoot/BossBarPanel/BossHealthValue"), std::string::npos)
        << dbg->status_text();

    // Reload shows the live values again and leaves the controls where they are.
    dbg->reload();
    EXPECT_EQ(dbg->status_text(), "Valores recargados.");
    // 60 was never written to the file, so the reload takes its values from the live controls and
    // not from disk.
    EXPECT_DOUBLE_EQ(dbg->spin("YSpin")->get_value(), 60);
}

}  // namespace
