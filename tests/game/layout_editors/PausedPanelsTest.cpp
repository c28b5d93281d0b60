// The editors' panels keep working while the tree is paused (a preview may pause it); the preview
// itself stops with the tree.
#include <gtest/gtest.h>

#include "LayoutEditorFixture.hpp"
#include "engine/core/SystemClipboard.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "game/debug/layout/RewardScreenEditor.hpp"
#include "game/debug/layout/ShopLayoutDebugger.hpp"
#include "game/debug/layout/StartScreenLayoutEditor.hpp"
#include "game/rewards/RewardScreen.hpp"
#include "game/scenes/Main.hpp"

namespace layout_test {
namespace {

// Opens three layout editors one after another in the same tree, pauses it under each, and taps
// panel buttons through input routing. The results are read from the status text, the clipboard
// and a menu clock that must stand still.
class PausedPanelsTest : public LayoutEditorFixture {};

TEST_F(PausedPanelsTest, ButtonsAnswerWhileThePreviewIsPaused) {
    start();
    auto* start_ed = open_as<game::StartScreenLayoutEditor>(game::StartScreenLayoutEditor::SCENE_PATH);
    frames(2);
    auto* menu = dynamic_cast<game::Main*>(start_ed->preview());
    ASSERT_NE(menu, nullptr);
    tree_->set_paused(true);
    const double clock = menu->get_menu_clock();
    frames(5);
    EXPECT_EQ(menu->get_menu_clock(), clock);  // the preview stops with the tree
    tap(start_ed->copy_button());
    EXPECT_EQ(start_ed->status_text(), "Parametros copiados.");
    EXPECT_EQ(eng::SystemClipboard::get_text(), start_ed->export_text());
    // The pause is set on the tree rather than on a scene, so it is lifted here to let the next
    // editor run its opening frames unpaused.
    tree_->set_paused(false);

    auto* reward_ed = open_as<game::RewardScreenEditor>(game::RewardScreenEditor::SCENE_PATH);
    frames(2);
    reward_ed->frame().scroll->ensure_control_visible(reward_ed->copy_button());  // the buttons end the long form
    // tap() aims at the centre of the button's screen rectangle, so the scroll gets a frame to
    // settle before the tree is paused.
    frames(1);
    tree_->set_paused(true);
    tap(reward_ed->copy_button());
    EXPECT_EQ(reward_ed->status_text(), "Parametros copiados.");
    // rfind with position 0 can match only at the very start, so this checks that the copied text
    // begins with this line.
    EXPECT_EQ(eng::SystemClipboard::get_text().rfind("combat_eyebrow_text = \"VICTORIA\"\n", 0), 0u);
    tap(reward_ed->reload_button());
    EXPECT_EQ(reward_ed->status_text(), "Valores recargados.");
    tree_->set_paused(false);

    auto* shop_ed = open_as<game::ShopLayoutDebugger>(game::ShopLayoutDebugger::SCENE_PATH);
    frames(2);
    tree_->set_paused(true);
    tap(shop_ed->reload_button());
    EXPECT_EQ(shop_ed->status_text(), "Preview recargado.");
    tap(shop_ed->save_button());
    EXPECT_EQ(shop_ed->status_text(), "Guardado.");
}

}  // namespace
}  // namespace layout_test
