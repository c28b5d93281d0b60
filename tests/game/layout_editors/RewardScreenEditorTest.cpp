// The reward screen editor: its form against the screen's 58 settings, the component rows and
// the number rule, saves into the exact Root block that the next reward screen reads, an unchanged
// save, the guards while the settings could not be read, and previews that keep to the editors'
// own user folder and start no tutorial.
#include <gtest/gtest.h>

#include <cmath>

#include "LayoutEditorFixture.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/SpinBox.hpp"
#include "game/debug/layout/LayoutPreviewSandbox.hpp"
#include "game/debug/layout/RewardEditorRows.hpp"
#include "game/debug/layout/RewardScreenEditor.hpp"
#include "game/rewards/RewardScreen.hpp"
#include "game/services/DisplayProfile.hpp"

namespace layout_test {
namespace {

using game::RewardEditorRow;
using game::RewardEditorRows;
using game::RewardScreen;
using game::RewardScreenEditor;
using eng::Color;
using eng::Dictionary;
using eng::Variant;
using eng::Vector2;

// Tests the reward screen editor in three ways: plain checks of the row table and its number
// rules, form edits saved to a scene file that is compared as text, and preview builds whose
// effect on the run state is measured. The file tests work on the fixture's copy of the scene and
// split it at this header, so a change outside the Root block shows apart from one inside it. An
// altered scene file is written before start() so that the editor opens on it. A second start()
// stands for a new program reading what was saved.
const char* const ROOT_HEADER = "[node name=\"Root\" type=\"Control\" parent=\".\"]";

class RewardEditorTest : public LayoutEditorFixture {
protected:
    RewardScreenEditor* open_editor() {
        auto* e = open_as<RewardScreenEditor>(RewardScreenEditor::SCENE_PATH);
        frames(2);
        return e;
    }
    static RewardEditorRow row(const std::string& key) {
        for (const RewardEditorRow& r : RewardEditorRows::all_rows())
            if (r.key() == key) return r;
        ADD_FAILURE() << "no row " << key;
        return {};
    }
    // The text outside the Root block, and the block itself.
    static std::pair<std::string, std::string> split_root(const std::string& text) {
        // Both finds must succeed: the header has to be in the text and another block has to
        // follow it, otherwise substr throws. The cut falls on the newline just before the next
        // "[". With a blank line between blocks, the Root part therefore keeps the newline of its
        // last property line, and searches for a whole line ending in a newline still match there.
        const size_t at = text.find(ROOT_HEADER);
        const size_t end = text.find("\n[", at);
        return {text.substr(0, at) + text.substr(end), text.substr(at, end - at)};
    }
    // The 58 values a fresh Root holds when built from the data folder's scene file.
    static Dictionary root_values() {
        // Reloaded before get() so that the values come from the file as it is on disk now. The
        // unchanged save test calls this before and after a save, and an earlier parse would hide
        // what the save did.
        eng::SceneFile::reload(RewardScreen::SCENE_PATH);
        std::unique_ptr<eng::Node> inst = eng::SceneFile::get(RewardScreen::SCENE_PATH)->instantiate();
        Dictionary out;
        eng::Node* root = inst ? inst->get_node("Root") : nullptr;
        if (!root) return out;
        // The values are copied out by name while the instance is alive; root belongs to inst and
        // goes away with it on return.
        for (const std::string& n : RewardEditorRows::property_order())
            out.set(Variant(n), eng::ClassRegistry::global().get_property(*root, n));
        return out;
    }
};

TEST(RewardEditorRowsTest, FormCoversTheScreensSettingsInItsOrder) {
    EXPECT_EQ(RewardEditorRows::sections().size(), 7u);
    // There are more rows than settings because a 2D setting takes one row for each coordinate,
    // and property_order() folds those back into one name.
    EXPECT_EQ(RewardEditorRows::all_rows().size(), 63u);
    // The editor's order is the screen's own: a setting added to one shows as a difference.
    EXPECT_EQ(RewardEditorRows::property_order(), RewardScreen::setting_names());
    // A row without a property is skipped; a property met again keeps its first place.
    std::vector<RewardEditorRows::Section> s{{"A", {{"b"}, {""}, {"a"}}}, {"B", {{"b", "", "y"}, {"c"}}}};
    // The walk meets b, an empty name, a, then b again for its y row, and last c, which leaves b,
    // a, c.
    EXPECT_EQ(RewardEditorRows::property_order(s), (std::vector<std::string>{"b", "a", "c"}));
}

TEST(RewardEditorRowsTest, NumericRowsReadAndStoreByTheirKind) {
    // The last flag decides the rounding: the spark_count and panel_min_size rows store whole
    // numbers, while map_backdrop_scale keeps its fraction.
    const RewardEditorRow whole{"spark_count", "", "", RewardEditorRow::Kind::Number, 0, 64, 1, true};
    const RewardEditorRow real{"map_backdrop_scale", "", "", RewardEditorRow::Kind::Number, 1, 1.4, 0.01, false};
    const RewardEditorRow cx{"panel_min_size", "", "x", RewardEditorRow::Kind::Number, 640, 1600, 1, true};
    const RewardEditorRow cy{"panel_min_size", "", "y", RewardEditorRow::Kind::Number, 360, 1200, 1, true};
    struct Case {
        const char* what;
        const RewardEditorRow& row;
        Dictionary start;
        double typed;
        Variant stored;
    };
    // Storing rounds but does not clamp: -2.5 lies below the row's lower bound of 0 and still
    // becomes -3. For a component row the new coordinate is merged into the vector already there,
    // so 900.4 typed over (1078, 620) gives (900, 620). With no usable vector the other coordinate
    // is 0.
    const Case cases[] = {
        {"whole rounds up at .6", whole, {}, 12.6, Variant(int64_t(13))},
        {"whole rounds halves away from zero", whole, {}, -2.5, Variant(int64_t(-3))},
        {"real stays real", real, {}, 1.0, Variant(1.0)},
        {"component keeps the other coordinate", cx, {{"panel_min_size", Variant(Vector2(1078, 620))}}, 900.4,
         Variant(Vector2(900, 620))},
        {"component of a missing value starts at (0, 0)", cy, {}, 481.5, Variant(Vector2(0, 482))},
        {"component over a value that is not 2D", cx, {{"panel_min_size", Variant("x")}}, 700, Variant(Vector2(700, 0))},
    };
    for (const Case& c : cases) {
        Dictionary d = c.start;
        RewardEditorRows::store_numeric(c.row, c.typed, d);
        const Variant* v = d.find(Variant(c.row.property));
        ASSERT_NE(v, nullptr) << c.what;
        // The type is compared on its own so that a float 13 cannot pass for the integer 13,
        // whatever the equality below makes of mixed numbers.
        EXPECT_EQ(v->type(), c.stored.type()) << c.what;
        EXPECT_EQ(*v, c.stored) << c.what;
    }
    const Dictionary d{{"panel_min_size", Variant(Vector2(1078, 620))}, {"spark_count", Variant(int64_t(64))},
                       {"map_backdrop_scale", Variant("1.08")}};
    // Reading is the reverse of storing: the y row takes 620 out of (1078, 620). A string is not
    // parsed even when it looks like a number, so "1.08" reads as 0, as does a missing value.
    EXPECT_EQ(RewardEditorRows::numeric_value(cy, d), 620);
    EXPECT_EQ(RewardEditorRows::numeric_value(whole, d), 64);
    EXPECT_EQ(RewardEditorRows::numeric_value(real, d), 0);  // not a number
    EXPECT_EQ(RewardEditorRows::numeric_value(cx, Dictionary{}), 0);
}

TEST(RewardEditorRowsTest, ExportTextFollowsTheNumberRule) {
    // Numbers keep at most three decimals and lose trailing zeros: 2.9996 rounds to 3.000 and is
    // written as 3, while 0.018 needs all three. Quotes and line breaks inside a text are escaped,
    // so each value takes a single line.
    const struct {
        Variant value;
        const char* text;
    } cases[] = {
        {Variant(1.0), "1"},
        {Variant(0.018), "0.018"},
        {Variant(1.08), "1.08"},
        {Variant(2.9996), "3"},
        {Variant(int64_t(56)), "56"},
        {Variant(Vector2(83.0, 48.0)), "Vector2(83, 48)"},
        {Variant(Color(0.227, 0.773, 0.694, 1.0)), "Color(0.227, 0.773, 0.694, 1)"},
        {Variant("Dijo \"hola\"\nadios"), "\"Dijo \\\"hola\\\"\\nadios\""},
    };
    for (const auto& c : cases) EXPECT_EQ(RewardEditorRows::value_text(c.value), c.text);
    const Dictionary d{{"a", Variant(int64_t(1))}, {"b", Variant(0.5)}};
    // Lines are joined by a newline with none after the last, and they follow the order of the
    // names passed in.
    EXPECT_EQ(RewardEditorRows::export_text(d, {"a", "b"}), "a = 1\nb = 0.5");
}

TEST_F(RewardEditorTest, ColourAndFontSizeSavedIntoRootOnlyAndUsedByTheNextScreen) {
    start();
    auto* e = open_editor();
    ASSERT_TRUE(e->settings_complete());
    EXPECT_EQ(e->status_text(), "Editor de RewardScreen listo.");
    const std::string before = read("scenes/RewardScreen.scene");

    dynamic_cast<eng::SpinBox*>(e->field("title_font_size:"))->set_value(70);
    EXPECT_EQ(e->status_text(), "Preview actualizado.");
    // No frame is run between the edit and this check, so the preview has to be rebuilt inside the
    // spin box's change. The screen is asked for again through preview_screen() because a rebuild
    // replaces it.
    EXPECT_EQ(e->preview_screen()->title_font_size, 70);  // the rebuilt preview uses it
    e->set_color_setting("gold_glow_color", Color(0.5, 0.25, 1, 1));
    e->save_values();
    EXPECT_EQ(e->status_text(), "Cambios guardados en RewardScreen.");

    const std::string after = read("scenes/RewardScreen.scene");
    EXPECT_EQ(split_root(after).first, split_root(before).first);  // every other block byte for byte
    const std::string root = split_root(after).second;
    // The leading newline ties the match to the start of a line, and the trailing one keeps 70
    // from matching a longer number such as 700.
    EXPECT_NE(root.find("\ntitle_font_size = 70\n"), std::string::npos);
    EXPECT_NE(root.find("\ngold_glow_color = Color(0.5, 0.25, 1, 1)\n"), std::string::npos);
    // The save must land in the fixture's copy only. This also shows that the copy started out
    // identical to the source data.
    EXPECT_EQ(checkout("scenes/RewardScreen.scene"), before);

    // A new program's reward screen reads both.
    start();
    RewardScreen::seed_preview_run(*run_state_, "combat");
    // Cleared after the seeding, so the flag is false when the screen opens whatever the seeding
    // did to it.
    run_state_->is_first_reward = false;
    auto* scene = open(RewardScreen::SCENE_PATH);
    auto* screen = dynamic_cast<RewardScreen*>(scene->get_node("Root"));
    ASSERT_NE(screen, nullptr);
    frames(2);
    EXPECT_EQ(screen->title_font_size, 70);
    EXPECT_EQ(screen->gold_glow_color, Color(0.5, 0.25, 1, 1));
    // The label's size depends on the viewport's scale, so the expected number goes through the
    // same scaling call instead of being a plain 70.
    EXPECT_EQ(screen->title_label()->get_label_settings()->font_size,
              game::DisplayProfile::scale_int(70, screen->ui_scale(), 24));
}

TEST_F(RewardEditorTest, UnchangedSaveKeepsEveryValueTheGameReads) {
    start();
    // Read through a fresh instance rather than the editor's form, so the final comparison is
    // between what the game itself loads before and after the save.
    const Dictionary values = root_values();
    const std::string before = read("scenes/RewardScreen.scene");
    auto* e = open_editor();
    e->save_and_reload();
    EXPECT_EQ(e->status_text(), "Cambios guardados y preview recargado.");
    const std::string after = read("scenes/RewardScreen.scene");
    EXPECT_EQ(split_root(after).first, split_root(before).first);
    // The 58 lines are rewritten in place: no line added, none lost.
    const std::string rb = split_root(before).second, ra = split_root(after).second;
    EXPECT_EQ(std::count(ra.begin(), ra.end(), '\n'), std::count(rb.begin(), rb.end(), '\n'));
    EXPECT_NE(ra.find("frame_margin_size = Vector2(83, 48)\n"), std::string::npos);
    EXPECT_EQ(root_values(), values);
}

TEST_F(RewardEditorTest, MissingPropertyLineGoesUnderTheScriptLine) {
    std::string text = read("scenes/RewardScreen.scene");
    const std::string line = "title_font_size = 56\n";
    // The line must be present with exactly this value, since erase throws when find returns npos.
    // 56 is also the screen's default, which is why the save below puts the same line back.
    text.erase(text.find(line), line.size());
    write("scenes/RewardScreen.scene", text);
    start();
    auto* e = open_editor();
    EXPECT_TRUE(e->settings_complete());  // the screen's default stands in for the missing line
    e->save_values();
    EXPECT_EQ(e->status_text(), "Cambios guardados en RewardScreen.");
    EXPECT_NE(read("scenes/RewardScreen.scene").find("script = \"RewardScreen\"\ntitle_font_size = 56\n"),
              std::string::npos);
}

TEST_F(RewardEditorTest, TextsWithQuotesAndLineBreaksStayOnTheirLine) {
    start();
    auto* e = open_editor();
    e->set_text_setting("combat_title_text", "GRAN \"BOTIN\"\nHOY");
    e->save_and_reload();
    EXPECT_EQ(e->status_text(), "Cambios guardados y preview recargado.");
    // In the file the line break has become a backslash followed by an n; a raw break would split
    // the property over two lines.
    EXPECT_NE(read("scenes/RewardScreen.scene").find("\ncombat_title_text = \"GRAN \\\"BOTIN\\\"\\nHOY\"\n"),
              std::string::npos);
    // Read back as typed, into the form and the rebuilt preview.
    EXPECT_EQ(e->settings().get("combat_title_text"), Variant("GRAN \"BOTIN\"\nHOY"));
    EXPECT_EQ(e->preview_screen()->combat_title_text, "GRAN \"BOTIN\"\nHOY");
}

// While the values could not be read, Copy and Save are disabled, and a save writes nothing.
TEST_F(RewardEditorTest, UnreadSettingsDisableCopyAndSave) {
    struct Case {
        const char* what;
        std::string text;  // the scene file; empty: removed
        const char* status;
    };
    const char* unread = "No pude leer los valores de RewardScreen; Copy y Save quedan desactivados.";
    const std::string good = read("scenes/RewardScreen.scene");
    std::string no_script = good;
    // 24 is the length of the script line with its newline. Without that line Root is built as a
    // plain control, which has none of the reward settings.
    no_script.erase(no_script.find("script = \"RewardScreen\"\n"), 24);
    const Case cases[] = {
        {"no file", "", unread},
        {"Root is a plain control", no_script, unread},
        {"no Root", "[node name=\"RewardScreen\" type=\"Control\"]\n", "No pude instanciar RewardScreen."},
    };
    // Each case sets up the whole file itself and starts a fresh program, so the file removed by
    // the first case does not affect the later ones.
    for (const Case& c : cases) {
        if (c.text.empty()) std::filesystem::remove(data_file("scenes/RewardScreen.scene"));
        else write("scenes/RewardScreen.scene", c.text);
        start();
        auto* e = open_editor();
        EXPECT_FALSE(e->settings_complete()) << c.what;
        EXPECT_TRUE(e->save_button()->is_disabled()) << c.what;
        EXPECT_TRUE(e->copy_button()->is_disabled()) << c.what;
        EXPECT_TRUE(e->save_reload_button()->is_disabled()) << c.what;
        // Reload has to stay enabled, because it is the way back once the file is mended, as the
        // end of this test does.
        EXPECT_FALSE(e->reload_button()->is_disabled()) << c.what;
        const std::string status = e->status_text();
        EXPECT_EQ(status, c.status) << c.what;
        // Called directly, past the disabled buttons, to show that the methods themselves refuse.
        // The status must keep the load error rather than report a save or a copy.
        e->save_values();
        e->copy_values();
        EXPECT_EQ(e->status_text(), status) << c.what;
        if (c.text.empty()) EXPECT_FALSE(std::filesystem::exists(data_file("scenes/RewardScreen.scene"))) << c.what;
        else EXPECT_EQ(read("scenes/RewardScreen.scene"), c.text) << c.what;
    }
    // Mended on disk, Reload reads it and saving works again.
    write("scenes/RewardScreen.scene", good);
    // The editor of the last case is still the current scene, so this checks that an editor opened
    // on a broken file recovers in place.
    auto* e = dynamic_cast<RewardScreenEditor*>(tree_->get_current_scene());
    e->reload_values();
    EXPECT_EQ(e->status_text(), "Valores recargados.");
    EXPECT_FALSE(e->save_button()->is_disabled());
}

TEST_F(RewardEditorTest, RootHeaderThatIsNotExactFailsTheSave) {
    std::string text = read("scenes/RewardScreen.scene");
    // The header with an added groups attribute still parses, so the settings load as usual. The
    // save searches for the exact header text, though, and must stop without touching the file.
    text.replace(text.find(ROOT_HEADER), std::string(ROOT_HEADER).size(),
                 "[node name=\"Root\" type=\"Control\" parent=\".\" groups=[\"reward\"]]");
    write("scenes/RewardScreen.scene", text);
    start();
    auto* e = open_editor();
    ASSERT_TRUE(e->settings_complete());
    e->save_and_reload();
    EXPECT_EQ(e->status_text(), "No encontre Root en RewardScreen.");
    EXPECT_EQ(read("scenes/RewardScreen.scene"), text);
}

TEST_F(RewardEditorTest, PreviewRunsStayInTheEditorsFolderAndStartNoTutorial) {
    const std::string player_save = user_dir_ + "/saves/current_run.cfg";
    testfiles::write_text(player_save, "player's own run\n");
    start();
    // The flag is set so that the first reward tutorial would be due, and the numbers below are
    // chosen to differ from what the preview run uses.
    run_state_->is_first_reward = true;
    run_state_->diamonds = 100;
    run_state_->gold = 777;
    run_state_->total_kills = 3;
    // Taken after the values above and before the editor opens; it is the state that leaving the
    // editor has to bring back.
    const Dictionary record = run_state_->_build_save_payload();
    auto* e = open_editor();
    EXPECT_EQ(run_state_->diamonds, 128);  // one preview build
    e->set_preview_mode(1);
    frames(2);
    // Each preview build adds 28 diamonds, so 100 becomes 128 and then 156. Diamonds carry over
    // from build to build, while gold is replaced by the preview run's 180.
    EXPECT_EQ(run_state_->diamonds, 156);
    EXPECT_EQ(e->preview_screen()->context(), "treasure");
    EXPECT_EQ(run_state_->get_current_node()->get_string("type"), "treasure");
    EXPECT_EQ(run_state_->current_node_id, 5);
    EXPECT_EQ(run_state_->gold, 180);
    EXPECT_EQ(e->preview_screen()->tutorial_panel(), nullptr);
    EXPECT_FALSE(tree_->is_paused());
    EXPECT_EQ(testfiles::read_text(player_save), "player's own run\n");
    EXPECT_TRUE(std::filesystem::exists(user_dir_ + "/" + game::LayoutPreviewSandbox::USER_SUBFOLDER +
                                        "/saves/current_run.cfg"));

    // The preview ignores the pointer: Continue claims nothing.
    const int diamonds = run_state_->diamonds;
    // The long wait comes before the tap so that a button that only answers after an opening
    // animation would be ready by now.
    frames(120);
    tap(e->preview_screen()->continue_button());
    frames(30);
    EXPECT_FALSE(e->preview_screen()->completed());
    EXPECT_EQ(run_state_->diamonds, diamonds);
    EXPECT_EQ(tree_->get_current_scene(), e);

    // Leaving gives back the flag, the user folder and the run that was in memory, so nothing of
    // the seeded preview run can reach the player's save later.
    open_node(std::make_unique<eng::Node>("Elsewhere"), "scenes/Elsewhere");
    EXPECT_TRUE(run_state_->is_first_reward);
    // The user folder is held by a static of the engine, not by the scene, so a redirect left
    // behind would send later saves to the editors' folder.
    EXPECT_EQ(eng::OS::get_user_data_dir(), user_dir_);
    EXPECT_EQ(run_state_->gold, 777);
    EXPECT_EQ(run_state_->diamonds, 100);
    EXPECT_TRUE(run_state_->map_data.empty());
    // Comparing the whole payload also covers saved fields that are not checked by name above,
    // total_kills among them.
    EXPECT_EQ(run_state_->_build_save_payload(), record);
}

}  // namespace
}  // namespace layout_test
