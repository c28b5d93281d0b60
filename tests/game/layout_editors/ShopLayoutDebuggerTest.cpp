// The shop layout debugger: a moved cards area saved into ShopScreen.scene and placed there by the
// next shop, the root values and node blocks an unchanged save writes, the matching of child
// blocks by name and parent, the failures, and a preview that buys nothing.
#include <gtest/gtest.h>

#include "LayoutEditorFixture.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/SpinBox.hpp"
#include "game/debug/ScreenRectEditorUtils.hpp"
#include "game/debug/layout/ShopLayoutDebugger.hpp"
#include "game/debug/text/TextEditReport.hpp"
#include "game/shop/ShopCard.hpp"
#include "game/shop/ShopScreen.hpp"
#include "game/ui/TutorialPanel.hpp"

namespace layout_test {
namespace {

using game::ShopLayoutDebugger;
using game::ShopScreen;
using eng::Rect2;

// Drives the shop layout debugger against the fixture's copy of ShopScreen.scene. Edits in the
// spin boxes reach the preview shop at once and the file only through save_layout(). A save writes
// the root block's settings first and then the anchors, offsets and grid constants of the child
// blocks, which are found by name and parent path. The tests read the text back block by block,
// and where placement matters they call start() again and measure the real shop.
class ShopDebuggerTest : public LayoutEditorFixture {
protected:
    ShopLayoutDebugger* open_debugger() {
        auto* d = open_as<ShopLayoutDebugger>(ShopLayoutDebugger::SCENE_PATH);
        frames(3);
        return d;
    }
    // The rectangles of the six placed nodes, relative to their parents.
    static std::vector<Rect2> node_rects(const ShopScreen& s) {
        std::vector<Rect2> out;
        // A target whose node is missing or is not a Control is left out, so losing one shortens
        // the list and makes a comparison of two lists fail.
        for (const auto& t : ShopLayoutDebugger::TARGETS())
            if (auto* c = dynamic_cast<const eng::Control*>(s.get_node(t.path))) out.push_back(c->get_rect());
        return out;
    }
    std::string block_of(const std::string& text, const std::string& header) {
        // The header may be just its beginning, such as the name part alone. A header that is not
        // found gives an empty string, and the last block of a file runs to the end of the text.
        const size_t at = text.find(header);
        if (at == std::string::npos) return {};
        const size_t end = text.find("\n[", at + 1);
        return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
};

TEST_F(ShopDebuggerTest, MovedCardsAreaIsSavedAndPlacedThereByTheNextShop) {
    start();
    auto* d = open_debugger();
    ASSERT_NE(d->preview(), nullptr);
    EXPECT_EQ(d->status_text(), "Nuevo debugger listo. Guarda solo propiedades raiz estables.");
    d->target_select()->select(4);
    // The signal is emitted by hand after select(), as a user's pick would do, so the debugger's
    // handler runs even if select() alone only changes the shown item.
    d->target_select()->item_selected.emit(4);
    EXPECT_EQ(d->selected_target(), "cards_area_rect");
    EXPECT_EQ(d->rect_spin(0)->get_value(), 40);
    d->rect_spin(0)->set_value(120);
    d->rect_spin(1)->set_value(140);
    EXPECT_EQ(d->status_text(), "Cambio aplicado en preview.");
    // Only x and y were edited, so the size of 1456 by 837 has to come through both changes
    // untouched.
    EXPECT_EQ(d->preview()->cards_area_rect, Rect2(120, 140, 1456, 837));
    const Rect2 placed = d->preview()->cards_area()->get_rect();
    EXPECT_EQ(placed.position, eng::Vector2(120, 140));

    d->save_layout();
    EXPECT_EQ(d->status_text(), "Guardado.");
    const std::string text = read("scenes/ShopScreen.scene");
    EXPECT_NE(text.find("cards_area_rect = Rect2(120, 140, 1456, 837)\n"), std::string::npos);
    const std::string area = block_of(text, "[node name=\"CardsArea\" type=\"MarginContainer\" parent=\".\"]");
    EXPECT_NE(area.find("anchor_left = 0.0\n"), std::string::npos) << area;
    // The right and bottom offsets are edges rather than sizes: 120 + 1456 = 1576 and 140 + 837 =
    // 977.
    EXPECT_NE(area.find("offset_left = 120\noffset_top = 140\noffset_right = 1576\noffset_bottom = 977\n"),
              std::string::npos)
        << area;
    // The source data must not contain the new rectangle, which shows that the save went to the
    // fixture's copy.
    EXPECT_EQ(checkout("scenes/ShopScreen.scene").find("Rect2(120, 140"), std::string::npos);

    // A new program's shop places the area there.
    start();
    auto* shop = open_as<ShopScreen>(ShopScreen::SCENE_PATH);
    frames(2);
    EXPECT_EQ(shop->cards_area_rect, Rect2(120, 140, 1456, 837));
    // The rectangle measured in the preview before the save is compared with the one in the real
    // shop, so the debugger and the game have to agree on size as well as position.
    EXPECT_EQ(shop->cards_area()->get_rect(), placed);
}

TEST_F(ShopDebuggerTest, UnchangedSaveKeepsWhatTheShopReads) {
    start();
    auto* first = open_as<ShopScreen>(ShopScreen::SCENE_PATH);
    frames(2);
    // Copied out now because opening the debugger replaces the current scene, and this shop with
    // it.
    const std::vector<Rect2> before = node_rects(*first);
    const std::string text_before = read("scenes/ShopScreen.scene");

    auto* d = open_debugger();
    d->save_layout();
    ASSERT_EQ(d->status_text(), "Guardado.");
    const std::string text_after = read("scenes/ShopScreen.scene");
    // The eleven root lines are written as the file already holds them.
    const std::string root_header = "[node name=\"Shop\" type=\"ShopScreen\"]";
    EXPECT_EQ(block_of(text_after, root_header), block_of(text_before, root_header));
    // The grid block gets its real column count and separations.
    const std::string grid = block_of(text_after, "[node name=\"CardsGrid\"");
    // Searching for the three lines as one string also fixes their order and that nothing stands
    // between them.
    EXPECT_NE(grid.find("columns = 3\ntheme_override_constants/h_separation = 10\ntheme_override_constants/v_separation = 10"),
              std::string::npos)
        << grid;

    start();
    auto* again = open_as<ShopScreen>(ShopScreen::SCENE_PATH);
    frames(2);
    EXPECT_EQ(node_rects(*again), before);
    EXPECT_EQ(again->resolved_grid_columns(), 3);
}

TEST_F(ShopDebuggerTest, GridFieldsApplyAllFiveAtOnce) {
    start();
    auto* d = open_debugger();
    // Grid fields 3, 4 and 5 are the column count, the horizontal separation and the vertical
    // separation.
    d->grid_spin(3)->set_value(2);
    EXPECT_EQ(d->status_text(), "Grid aplicado en preview.");
    d->grid_spin(4)->set_value(24);
    ShopScreen* s = d->preview();
    EXPECT_EQ(s->cards_grid_columns, 2);
    EXPECT_EQ(s->cards_grid_h_separation, 24);
    // The scale was not edited, so applying the grid fields has to carry it through with its
    // loaded value.
    EXPECT_DOUBLE_EQ(s->cards_grid_scale, 1.29);
    d->save_layout();
    ASSERT_EQ(d->status_text(), "Guardado.");
    const std::string text = read("scenes/ShopScreen.scene");
    EXPECT_NE(text.find("cards_grid_columns = 2\ncards_grid_h_separation = 24\n"), std::string::npos);
    // The root block keeps the requested 2, while the grid's own block takes the count that the
    // live grid uses. The expected text is therefore built from the grid rather than from a fixed
    // number.
    EXPECT_NE(text.find("columns = " + std::to_string(s->cards_grid()->get_columns()) +
                        "\ntheme_override_constants/h_separation = 24\n"),
              std::string::npos);

    // Reload drops what was not saved and shows the file.
    d->grid_spin(5)->set_value(40);
    d->reload_preview();
    frames(1);
    EXPECT_EQ(d->status_text(), "Preview recargado.");
    // The vertical separation of 40 was never saved and falls back to 10, while the 24 saved
    // earlier stays. The preview is fetched again here because the reload builds a new shop.
    EXPECT_EQ(d->preview()->cards_grid_v_separation, 10);
    EXPECT_EQ(d->grid_spin(5)->get_value(), 10);
    EXPECT_EQ(d->grid_spin(4)->get_value(), 24);
}

// Child blocks are found by name and parent: a node of the same name under another parent, or a
// header without a parent, is never written.
TEST_F(ShopDebuggerTest, ChildBlocksMatchedByNameAndParent) {
    start();
    auto* d = open_debugger();
    // These blocks stand in front of the real ones, so a search by name alone would meet a wrong
    // Title first and write into it.
    const std::string others =
        "[node name=\"Shop\" type=\"ShopScreen\"]\n\n"
        "[node name=\"Title\" type=\"Label\" parent=\"Elsewhere/Content\"]\ntext = \"x\"\n\n"
        "[node name=\"Title\" type=\"Label\"]\n\n";
    struct Case {
        const char* what;
        std::string extra;  // blocks added to the fixture text
        std::vector<std::string> missing;
    };
    std::string all_blocks;
    for (const auto& t : ShopLayoutDebugger::TARGETS()) {
        const auto slash = t.path.rfind('/');
        // A path is split at its last slash: "TopBar/Content/Title" gives the name Title and the
        // parent "TopBar/Content". A path without a slash lies directly under the root, whose
        // parent text is ".".
        const std::string name = slash == std::string::npos ? t.path : t.path.substr(slash + 1);
        const std::string parent = slash == std::string::npos ? "." : t.path.substr(0, slash);
        all_blocks += "[node name=\"" + name + "\" type=\"Control\" parent=\"" + parent + "\"]\n\n";
    }
    const std::string grid = "[node name=\"CardsGrid\" type=\"GridContainer\" parent=\"CardsArea/Scroll\"]\n";
    // The second case cuts the text from the Title header up to the DiamondsPanel header, which
    // relies on DiamondsPanel coming right after Title in TARGETS().
    const Case cases[] = {
        {"every block present", all_blocks + grid, {}},
        {"only look-alikes of Title", all_blocks.substr(0, all_blocks.find("[node name=\"Title\"")) +
                                          all_blocks.substr(all_blocks.find("[node name=\"DiamondsPanel\"")) + grid,
         {"TopBar/Content/Title"}},
        {"grid under another parent", all_blocks + "[node name=\"CardsGrid\" type=\"GridContainer\" parent=\"CardsArea\"]\n",
         {"CardsArea/Scroll/CardsGrid"}},
    };
    for (const Case& c : cases) {
        std::string text = others + c.extra;
        game::TextEditReport report;
        // Works on the string alone and takes the rectangles from the live preview, so no file is
        // written in this test.
        ShopLayoutDebugger::write_node_layout(text, *d->preview(), report);
        EXPECT_EQ(report.missing(), c.missing) << c.what;
        // The look-alikes stay as they were.
        EXPECT_EQ(text.substr(0, others.size()), others) << c.what;
        const Rect2 title = dynamic_cast<eng::Control*>(d->preview()->get_node("TopBar/Content/Title"))->get_rect();
        const bool title_written =
            text.find("[node name=\"Title\" type=\"Control\" parent=\"TopBar/Content\"]\nanchor_left = 0.0\n") !=
            std::string::npos;
        // When only the grid is missing, the first missing entry names the grid and Title must
        // still be written, so one lost block does not hold Title back.
        EXPECT_EQ(title_written, c.missing.empty() || c.missing[0] != "TopBar/Content/Title") << c.what;
        if (title_written) {
            // The number goes through the editors' own formatter, so the check does not depend on
            // how a whole or fractional position is spelled.
            EXPECT_NE(text.find("offset_left = " + game::ScreenRectEditorUtils::format_number(title.position.x) + "\n"),
                      std::string::npos)
                << c.what;
        }
    }
}

TEST_F(ShopDebuggerTest, FailedSavesSayWhatWasWritten) {
    start();
    auto* d = open_debugger();
    // No grid block: the root is saved, the node layout is not and the status names the block.
    std::string text = read("scenes/ShopScreen.scene");
    const size_t grid = text.find("[node name=\"CardsGrid\"");
    const size_t grid_end = text.find("\n\n", grid);
    // The two extra characters are the blank line after the block, so its neighbours stay one
    // blank line apart.
    text.erase(grid, grid_end + 2 - grid);
    // The file is changed after the preview was built, so the preview still has a grid while the
    // text to be saved into has none.
    write("scenes/ShopScreen.scene", text);
    // No target was selected, so the rectangle fields still edit the one shown on opening, which
    // is the top bar.
    d->rect_spin(0)->set_value(250);  // the top bar's x
    d->save_layout();
    EXPECT_EQ(d->status_text(),
              "Guarde el root, pero fallo el layout de nodos. No encontre CardsArea/Scroll/CardsGrid en ShopScreen.");
    const std::string after = read("scenes/ShopScreen.scene");
    EXPECT_NE(after.find("top_bar_rect = Rect2(250, 11, 1545, 120)"), std::string::npos);
    // From the Background block to the end the file must be unchanged: with the grid block
    // missing, none of the child edits there are kept.
    EXPECT_EQ(after.substr(after.find("[node name=\"Background\"")), text.substr(text.find("[node name=\"Background\"")));

    // No root block: nothing at all is written.
    std::string no_root = after;
    // 17 is the length of the replaced text including both quotes. With the new name the root
    // block is no longer found, and the save gives up before it writes anything.
    no_root.replace(no_root.find("[node name=\"Shop\""), 17, "[node name=\"Shop2\"");
    write("scenes/ShopScreen.scene", no_root);
    d->save_layout();
    EXPECT_EQ(d->status_text(), "No pude guardar.");
    EXPECT_EQ(read("scenes/ShopScreen.scene"), no_root);

    // A scene that does not build a shop leaves no preview; edits and saves then do nothing.
    write("scenes/ShopScreen.scene", "[node name=\"Shop\" type=\"Control\"]\n");
    // The text is still a valid scene, but its root is a plain Control and not a ShopScreen, so
    // the reload drops the old preview and leaves a null pointer.
    d->reload_preview();
    frames(1);
    EXPECT_EQ(d->status_text(), "No pude cargar ShopScreen.");
    EXPECT_EQ(d->preview(), nullptr);
    d->save_layout();
    EXPECT_EQ(read("scenes/ShopScreen.scene"), "[node name=\"Shop\" type=\"Control\"]\n");
}

TEST_F(ShopDebuggerTest, PreviewBuysNothingAndStartsNoTutorial) {
    start();
    // Set before the debugger opens, so that the first shop tutorial would be due when the preview
    // is built.
    run_state_->is_first_shop = true;
    run_state_->diamonds = 500;
    const std::string player_save = user_dir_ + "/saves/current_run.cfg";
    testfiles::write_text(player_save, "player's own run\n");
    auto* d = open_debugger();
    frames(10);
    ShopScreen* shop = d->preview();
    ASSERT_FALSE(shop->cards().empty());
    EXPECT_EQ(shop->tutorial_panel(), nullptr);
    EXPECT_FALSE(tree_->is_paused());
    // The taps go through input routing at each button's real position on the screen, so they test
    // that the preview ignores the pointer and not just that no handler was called.
    for (const auto& row : shop->cards().front()->rows()) tap(row->plus);
    tap(shop->back_button());
    frames(10);
    EXPECT_EQ(run_state_->diamonds, 500);
    // Checked along with the diamonds, so an upgrade granted without payment would show as well.
    EXPECT_TRUE(run_state_->tower_upgrade_levels.empty());
    // The preview's back button was tapped too, and it must not have taken the tree to another
    // scene.
    EXPECT_EQ(tree_->get_current_scene(), d);
    EXPECT_EQ(testfiles::read_text(player_save), "player's own run\n");

    // Leaving the debugger gives the flag and the user folder back.
    open_node(std::make_unique<eng::Node>("Elsewhere"), "scenes/Elsewhere");
    // The flag was true before the debugger opened and has to be true again, otherwise the
    // player's first real shop would miss its tutorial.
    EXPECT_TRUE(run_state_->is_first_shop);
    EXPECT_EQ(eng::OS::get_user_data_dir(), user_dir_);
}

}  // namespace
}  // namespace layout_test
