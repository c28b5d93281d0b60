// The mage ground-anchor editor: the offered mages and the frozen preview, dragging the red
// point, the typed fields, and Save into the mage's TOWERS entry of GameData.consts (key lines
// replaced in place or inserted under "sprite_offset", every other byte kept).
#include <cstdio>
#include <map>
#include <sstream>

#include "MageToolsFixture.hpp"
#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/SpinBox.hpp"
#include "game/debug/mage/MageToolForm.hpp"
#include "game/debug/mage/TowerAnchorEditor.hpp"

namespace mage_tools_test {

using game::TowerAnchorEditor;
using eng::Vector2;

// Relative to the fixture's data folder: read, write and data_path all take it, so the tests edit
// the temporary tables.
constexpr const char* CONSTS = "constants/GameData.consts";

// The text of one TOWERS entry, from its header line to its closing "\t}," line.
struct EntrySpan {
    // Half-open range of offsets, both npos until found. An entry whose closing line is absent
    // keeps a valid begin and an npos end, which is why tests check end before cutting text.
    size_t begin = std::string::npos, end = std::string::npos;
};
// The search starts at "const TOWERS", so an entry with the same id in an earlier table is passed
// over. The closing needle has exactly one tab before the brace, so a nested block closed at
// deeper indentation doesn't end the span. Adding 4 steps over the newline, tab, brace and comma,
// which leaves end just after the comma and before the next newline.
EntrySpan entry_span(const std::string& text, const std::string& id) {
    EntrySpan s;
    s.begin = text.find("\t\"" + id + "\": {\n", text.find("const TOWERS"));
    if (s.begin == std::string::npos) return s;
    s.end = text.find("\n\t},", s.begin);
    if (s.end != std::string::npos) s.end += 4;
    return s;
}
// getline drops the newlines and still returns a last line that has none, so a span ending at its
// "}," yields that closing line as its last element.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class TowerAnchorEditorTest : public MageToolsFixture {
protected:
    // start() rebuilds the tree and rereads the tables, so files a test prepares must be written
    // before this call, and node pointers from an earlier start are dead after it. A failed open
    // is only recorded here; callers stop on null themselves.
    TowerAnchorEditor* open_editor() {
        start();
        auto* ed = open<TowerAnchorEditor>(TowerAnchorEditor::SCENE_PATH);
        EXPECT_NE(ed, nullptr);
        return ed;
    }
    // An id that isn't offered records a failure and gives -1, and the test runs on with that
    // index.
    int index_of(TowerAnchorEditor& ed, const std::string& id) {
        for (size_t i = 0; i < ed.mage_ids().size(); ++i)
            if (ed.mage_ids()[i] == id) return int(i);
        ADD_FAILURE() << id << " not offered";
        return -1;
    }
    // Worked out afresh from the current origin and anchor at each call, so it follows a drag. The
    // bias has no part in it.
    Vector2 red_point(TowerAnchorEditor& ed) { return ed.origin() + ed.anchor(); }
};

TEST_F(TowerAnchorEditorTest, OffersEveryMageWithArtButFreezeAndShowsItFrozen) {
    TowerAnchorEditor* ed = open_editor();
    ASSERT_NE(ed, nullptr);
    const std::vector<std::string> ids = {"cannon", "glacier", "lancer", "archer", "flamethrower", "prism"};
    EXPECT_EQ(ed->mage_ids(), ids);
    const char* names[] = {"Mago Oscuro", "Mago Glacial", "Lancero", "Arquero", "Mago de Fuego", "Mago de Luz"};
    // An ASSERT, because the loop below reads six items by index.
    ASSERT_EQ(ed->tower_select()->get_item_count(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ed->tower_select()->get_item_text(i), names[i]);
    EXPECT_EQ(ed->selected(), "cannon");
    EXPECT_EQ(ed->status_text(), "Editando Mago Oscuro.");
    auto* info = dynamic_cast<eng::Label*>(ed->find_child("InfoLabel", true));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->get_text(), TowerAnchorEditor::INFO_TEXT);
    // Halfway across the width left beside 360 px and 68 % down: (588, 696.32) for a 1536 x 1024
    // view.
    EXPECT_EQ(ed->origin(), Vector2((1536 - 360) * 0.5, 1024 * 0.68));

    // The fields hold the table's values (defaults for missing keys: lancer has no anchor x).
    ed->select_index(index_of(*ed, "lancer"));
    EXPECT_EQ(ed->anchor(), Vector2(0.0, tower("lancer").get("ground_anchor_y", 18.0).as_float()));
    EXPECT_EQ(ed->spin("BiasXSpin")->get_value(), tower("lancer").get("anchor_x_bias", 0.0).as_float());
    EXPECT_EQ(ed->status_text(), "Editando Lancero.");

    game::Tower* mage = ed->preview();
    ASSERT_NE(mage, nullptr);
    EXPECT_EQ(mage->get_parent()->get_name(), "PreviewRoot");
    EXPECT_EQ(mage->tower_id, "lancer");
    EXPECT_EQ(mage->position, ed->origin());
    EXPECT_FALSE(mage->is_processing());
    EXPECT_FALSE(mage->fire_timer.running);
    ASSERT_NE(mage->anim_sprite, nullptr);
    EXPECT_FALSE(mage->anim_sprite->is_playing());
    // Frame and position are noted first and compared after 90 frames, so an animation or idle
    // motion that still ran would show up even though is_playing() is false.
    const int frame = mage->anim_sprite->get_frame();
    const Vector2 at = mage->anim_sprite->position;
    frames(90);
    EXPECT_EQ(mage->anim_sprite->get_frame(), frame);
    EXPECT_EQ(mage->anim_sprite->position, at);
    EXPECT_EQ(ed->find_child("PreviewRoot")->get_child_count(), 1);  // the old preview is gone
}

TEST_F(TowerAnchorEditorTest, DraggingSetsWholePixelsAndEndsOnAnyRelease) {
    TowerAnchorEditor* ed = open_editor();
    ASSERT_NE(ed, nullptr);
    game::Tower* mage = ed->preview();
    ASSERT_NE(mage, nullptr);
    const Vector2 sprite_before = mage->anim_sprite->position;
    const Vector2 anchor_before = ed->anchor();

    // Too far from the red point: no drag.
    mouse(eng::MouseButton::Left, true, red_point(*ed) + Vector2(17, 0));
    EXPECT_FALSE(ed->dragging());
    mouse(eng::MouseButton::Left, false, red_point(*ed) + Vector2(17, 0));

    // The offset (10, -12) is about 15.6 px from the red point and takes hold, while the 17 px
    // press above did not: the two presses bracket the grab distance.
    mouse(eng::MouseButton::Left, true, red_point(*ed) + Vector2(10, -12));
    EXPECT_TRUE(ed->dragging());
    // The anchor follows the pointer's distance from the origin and ignores where the point was
    // grabbed. (10.5, -3.5) becomes (11, -4); rounding halves upward would give -3 for y.
    motion(ed->origin() + Vector2(10.5, -3.5), true);
    EXPECT_EQ(ed->anchor(), Vector2(11, -4));  // halves away from zero
    EXPECT_EQ(ed->spin("AnchorXSpin")->get_value(), 11.0);
    EXPECT_EQ(ed->spin("AnchorYSpin")->get_value(), -4.0);
    EXPECT_NE(ed->export_text().find("\"ground_anchor_x\": 11.0,\n\"ground_anchor_y\": -4.0,"), std::string::npos);
    // The sprite moved with the anchor, by the mage's own rule.
    const Vector2 moved = mage->anim_sprite->position - sprite_before, wanted = Vector2(11, -4) - anchor_before;
    // Only the differences are compared, so the mage's own sprite offset and bias cancel out and
    // the test holds for whatever anchor the table starts with.
    EXPECT_NEAR(moved.x, wanted.x, 1e-9);
    EXPECT_NEAR(moved.y, wanted.y, 1e-9);

    // A release over the side panel still ends the drag.
    mouse(eng::MouseButton::Left, false, Vector2(1450, 300));
    EXPECT_FALSE(ed->dragging());
    // The left button is reported as held here, so it is the ended drag, not the button state,
    // that keeps the anchor still.
    motion(ed->origin() + Vector2(40, 40), true);
    EXPECT_EQ(ed->anchor(), Vector2(11, -4));

    // A release never seen: motion with the button up ends the drag and moves nothing.
    mouse(eng::MouseButton::Left, true, red_point(*ed));
    EXPECT_TRUE(ed->dragging());
    motion(ed->origin() + Vector2(30, 30), false);
    EXPECT_FALSE(ed->dragging());
    EXPECT_EQ(ed->anchor(), Vector2(11, -4));

    // A typed bias moves the sprite but not the red point.
    const Vector2 sprite_mid = mage->anim_sprite->position;
    // The new value is relative to the current bias, so the expected shift is 2.5 px whatever the
    // table holds.
    ed->spin("BiasYSpin")->set_value(ed->bias().y + 2.5);
    EXPECT_EQ(ed->anchor(), Vector2(11, -4));
    EXPECT_NEAR(mage->anim_sprite->position.y - sprite_mid.y, 2.5, 1e-9);
}

TEST_F(TowerAnchorEditorTest, SaveRewritesTheFourLinesOfThatEntryOnly) {
    // Read before the editor opens, as the reference for the byte comparisons after the save.
    const std::string original = read(CONSTS);
    TowerAnchorEditor* ed = open_editor();
    ASSERT_NE(ed, nullptr);
    const eng::Dictionary in_memory = tower("archer");
    ed->select_index(index_of(*ed, "archer"));
    ed->spin("AnchorXSpin")->set_value(3.5);
    ed->spin("AnchorYSpin")->set_value(-7);
    ed->spin("BiasXSpin")->set_value(1.5);
    ed->spin("BiasYSpin")->set_value(0);
    ed->save();
    EXPECT_EQ(ed->status_text(), "Ancla guardada para Arquero.");

    const std::string saved = read(CONSTS);
    const EntrySpan before = entry_span(original, "archer"), after = entry_span(saved, "archer");
    ASSERT_NE(after.end, std::string::npos);
    // The text before and after the entry must match byte for byte. Each tail is cut at its own
    // file's end offset, because new numbers may be longer or shorter than the old ones and shift
    // everything behind them.
    EXPECT_EQ(saved.substr(0, after.begin), original.substr(0, before.begin));
    EXPECT_EQ(saved.substr(after.end), original.substr(before.end));
    // Each key line stays where it stood; only its text changes.
    const auto old_lines = lines_of(original.substr(before.begin, before.end - before.begin));
    const auto new_lines = lines_of(saved.substr(after.begin, after.end - after.begin));
    ASSERT_EQ(old_lines.size(), new_lines.size());
    const std::map<std::string, std::string> expected = {{"ground_anchor_x", "\t\t\"ground_anchor_x\": 3.5,"},
                                                         {"ground_anchor_y", "\t\t\"ground_anchor_y\": -7.0,"},
                                                         {"anchor_x_bias", "\t\t\"anchor_x_bias\": 1.5,"},
                                                         {"anchor_y_bias", "\t\t\"anchor_y_bias\": 0.0,"}};
    // Lines are matched by key in the old text and compared at the same index in the new one,
    // which proves that no line moved. The count of 4 makes sure each replacement was really
    // checked; without it, an entry lacking the keys would pass unnoticed.
    int changed = 0;
    for (size_t i = 0; i < old_lines.size(); ++i) {
        bool key_line = false;
        for (const auto& [key, line] : expected)
            if (old_lines[i].find("\"" + key + "\":") != std::string::npos) {
                EXPECT_EQ(new_lines[i], line);
                key_line = true;
                ++changed;
            }
        if (!key_line) EXPECT_EQ(new_lines[i], old_lines[i]);
    }
    EXPECT_EQ(changed, 4);

    // Saving again gives the same file; the table in memory was never touched.
    ed->save();
    // The second save finds its own output and must rewrite it identically. Since saving touches
    // only the file, reload() then brings back the anchor from the table in memory, not the 3.5
    // just written.
    EXPECT_EQ(read(CONSTS), saved);
    EXPECT_EQ(tower("archer"), in_memory);
    ed->reload();
    EXPECT_EQ(ed->status_text(), "Valores recargados desde GameData.");
    EXPECT_EQ(ed->anchor().x, in_memory.get("ground_anchor_x", 0.0).as_float());

    // The next start reads the saved values.
    start();
    // start() also clears the constants cache, so these numbers come from the file on disk. It has
    // replaced the tree as well, so the editor pointer must not be used from here on.
    EXPECT_EQ(tower("archer").get("ground_anchor_x", 0.0).as_float(), 3.5);
    EXPECT_EQ(tower("archer").get("ground_anchor_y", 0.0).as_float(), -7.0);
}

TEST_F(TowerAnchorEditorTest, MissingKeysGoUnderTheSpriteOffsetLineInReverseOrder) {
    // The lancer's entry without any anchor key.
    std::string text = read(CONSTS);
    EntrySpan e = entry_span(text, "lancer");
    ASSERT_NE(e.end, std::string::npos);
    // Any line mentioning "anchor" is dropped, which covers all four keys. The loop ends each kept
    // line with a newline, so the last one is taken off again; otherwise a blank line would follow
    // the closing "},".
    std::string entry = text.substr(e.begin, e.end - e.begin), stripped;
    for (const std::string& l : lines_of(entry))
        if (l.find("anchor") == std::string::npos) stripped += l + "\n";
    stripped.pop_back();
    text.replace(e.begin, e.end - e.begin, stripped);
    write(CONSTS, text);

    TowerAnchorEditor* ed = open_editor();
    ASSERT_NE(ed, nullptr);
    ed->select_index(index_of(*ed, "lancer"));
    EXPECT_EQ(ed->anchor(), Vector2(0, 18));  // the defaults
    ed->save();
    ed->save();  // twice: the second one replaces, it adds nothing
    const std::string saved = read(CONSTS);
    const EntrySpan s = entry_span(saved, "lancer");
    // The expected order is what results when each key goes directly under "sprite_offset" in
    // turn: ground_anchor_x goes in first and is pushed down by the other three, ending up fourth.
    const auto lines = lines_of(saved.substr(s.begin, s.end - s.begin));
    size_t at = 0;
    while (at < lines.size() && lines[at].find("\"sprite_offset\":") == std::string::npos) ++at;
    // Covers both a missing "sprite_offset" line, where at equals the line count, and an entry too
    // short for the four reads below.
    ASSERT_LT(at + 4, lines.size());
    EXPECT_EQ(lines[at + 1], "\t\t\"anchor_y_bias\": 0.0,");
    EXPECT_EQ(lines[at + 2], "\t\t\"anchor_x_bias\": 0.0,");
    EXPECT_EQ(lines[at + 3], "\t\t\"ground_anchor_y\": 18.0,");
    EXPECT_EQ(lines[at + 4], "\t\t\"ground_anchor_x\": 0.0,");
    EXPECT_EQ(lines.size(), lines_of(stripped).size() + 4);
    EXPECT_EQ(saved.substr(0, s.begin), text.substr(0, e.begin));
    // e.end was measured before the anchor lines were cut out, so the tail of the edited text is
    // found from e.begin plus the stripped length.
    EXPECT_EQ(saved.substr(s.end), text.substr(e.begin + stripped.size()));
}

TEST_F(TowerAnchorEditorTest, FailedSavesSayWhyAndWriteNothing) {
    TowerAnchorEditor* ed = open_editor();
    ASSERT_NE(ed, nullptr);
    ed->select_index(index_of(*ed, "archer"));
    const std::string original = read(CONSTS);

    // The entry is gone from the file (the table in memory still has it).
    std::string renamed = original;
    // The 12 characters replaced are exactly the searched text, from the tab to the opening brace.
    // The longer name leaves the entry well formed but no longer findable by its id.
    renamed.replace(renamed.find("\t\"archer\": {"), 12, "\t\"arquero\": {");
    write(CONSTS, renamed);
    ed->save();
    EXPECT_EQ(ed->status_text(), "No pude encontrar el bloque del mago en GameData.");
    EXPECT_EQ(read(CONSTS), renamed);

    // No file at all.
    std::filesystem::remove(data_path(CONSTS));
    // The save must report the missing file and must not create one in its place.
    ed->save();
    EXPECT_EQ(ed->status_text(), "No pude abrir GameData.");
    EXPECT_FALSE(std::filesystem::exists(data_path(CONSTS)));
}

TEST_F(TowerAnchorEditorTest, TuningFileValuesAreShownSavedAndStillWin) {
    // Written before the editor opens, because GameData reads the tuning file at program start.
    write("resources/debug/tower_tuning_overrides.cfg", "[glacier]\nground_anchor_y = 9.0\n");
    TowerAnchorEditor* ed = open_editor();
    ASSERT_NE(ed, nullptr);
    ed->select_index(index_of(*ed, "glacier"));
    EXPECT_EQ(ed->anchor().y, 9.0);
    ed->save();
    const std::string saved = read(CONSTS);
    const EntrySpan s = entry_span(saved, "glacier");
    EXPECT_NE(saved.substr(s.begin, s.end - s.begin).find("\t\t\"ground_anchor_y\": 9.0,"), std::string::npos);
    // rfind with position 0 can match only at the start, so this is a prefix test: the status goes
    // on to name the tuning file. For prism below, the whole text must match.
    EXPECT_EQ(ed->status_text().rfind("Ancla guardada para Mago Glacial.", 0), 0u);
    EXPECT_NE(ed->status_text().find("tower_tuning_overrides"), std::string::npos) << ed->status_text();

    // Without an anchor in the tuning file the status says only that it saved.
    ed->select_index(index_of(*ed, "prism"));
    ed->save();
    EXPECT_EQ(ed->status_text(), "Ancla guardada para Mago de Luz.");
}

TEST_F(TowerAnchorEditorTest, ValuesAreWrittenWithTheirFieldsPrecision) {
    struct Case {
        double step;
        int decimals;
    };
    // At least one decimal is written even for whole steps (1 gives 1), and finer steps add as
    // many as they need (0.25 gives 2, 0.001 gives 3).
    for (const Case& c : {Case{1, 1}, Case{0.5, 1}, Case{0.25, 2}, Case{0.001, 3}, Case{0.1, 1}})
        EXPECT_EQ(game::MageToolForm::written_decimals(c.step), c.decimals) << c.step;
    // In doubles 0.1 + 0.2 is 0.30000000000000004; the exact comparison demands the very double
    // that 0.3 denotes, so no stray digits reach a file.
    EXPECT_EQ(game::MageToolForm::round_to_step(0.1 + 0.2, 0.01), 0.3);

    TowerAnchorEditor* ed = open_editor();
    ASSERT_NE(ed, nullptr);
    // The step decides how many decimals are saved, so it is set before the value: 2.25 needs the
    // two decimals of a 0.25 step. The entry checked is the cannon's, the mage selected on
    // opening.
    ed->spin("AnchorXSpin")->set_step(0.25);
    ed->spin("AnchorXSpin")->set_value(2.25);
    ed->save();
    const std::string saved = read(CONSTS);
    const EntrySpan s = entry_span(saved, "cannon");
    const std::string entry = saved.substr(s.begin, s.end - s.begin);
    EXPECT_NE(entry.find("\t\t\"ground_anchor_x\": 2.25,"), std::string::npos) << entry;
    // The bias fields keep their own step: one decimal.
    char bias_line[64];
    // Built from the current bias, so the check is about the format and doesn't depend on the
    // number in the table.
    std::snprintf(bias_line, sizeof bias_line, "\t\t\"anchor_y_bias\": %.1f,\n", ed->bias().y);
    EXPECT_NE(entry.find(bias_line), std::string::npos) << entry;
}

TEST_F(TowerAnchorEditorTest, WithoutTheMageSceneTheFieldsStillSave) {
    start();
    auto made = std::make_unique<TowerAnchorEditor>();
    // The template has to be cleared before the editor enters the tree, so this test can't use
    // open_editor(). The raw pointer is taken before the move, after which the tree owns the
    // editor.
    made->tower_template = nullptr;
    TowerAnchorEditor* ed = made.get();
    tree_->set_current_scene_now(std::move(made), TowerAnchorEditor::SCENE_PATH);
    frames(1);
    EXPECT_EQ(ed->preview(), nullptr);
    EXPECT_EQ(ed->status_text(), "Editando Mago Oscuro.");
    mouse(eng::MouseButton::Left, true, red_point(*ed));
    EXPECT_TRUE(ed->dragging());
    motion(ed->origin() + Vector2(5, 6), true);
    // Released at the origin, yet the saved y is still 6.0: a release ends the drag without taking
    // its own position as the anchor.
    mouse(eng::MouseButton::Left, false, ed->origin());
    ed->save();
    const std::string saved = read(CONSTS);
    const EntrySpan s = entry_span(saved, "cannon");
    EXPECT_NE(saved.substr(s.begin, s.end - s.begin).find("\t\t\"ground_anchor_y\": 6.0,"), std::string::npos);
}

}  // namespace mage_tools_test

namespace mage_tools_test {

TEST_F(TowerAnchorEditorTest, AResizeMovesThePanelButNeitherTheOriginNorTheMage) {
    TowerAnchorEditor* ed = open_editor();
    ASSERT_NE(ed, nullptr);
    const Vector2 origin = ed->origin();
    tree_->set_viewport_size({2340, 1080});
    frames(1);
    auto* panel = dynamic_cast<eng::Control*>(ed->find_child("Panel", true));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->get_position(), Vector2(2340 - TowerAnchorEditor::PANEL_WIDTH, 0));
    EXPECT_EQ(panel->get_size().y, 1080 - TowerAnchorEditor::STATUS_HEIGHT);
    EXPECT_EQ(ed->origin(), origin);
    // Origin and mage must stay together, since the red point is drawn from the origin and would
    // otherwise drift off the mage.
    EXPECT_EQ(ed->preview()->position, origin);
    // Choosing a mage again fixes the origin for the new size.
    ed->select_index(1);
    // For 2340 x 1080 this is (990, 734.4), where the origin kept through the resize was (588,
    // 696.32).
    EXPECT_EQ(ed->origin(), Vector2((2340 - 360) * 0.5, 1080 * 0.68));
}

}  // namespace mage_tools_test
