// Headless pictures of the menu, its options and the loading screen, saved under the test
// artefacts folder; a few pixels check that the poster, the buttons and the overlay are drawn.
#include <gtest/gtest.h>

#include "MenuFixture.hpp"
#include "engine/ui/Panel.hpp"

using namespace menutest;

class StartScreenShotsTest : public MenuFixture {};

namespace {
double brightness(const eng::Color& c) { return (c.r + c.g + c.b) / 3.0; }
}  // namespace

TEST_F(StartScreenShotsTest, MenuOptionsAndLoadingScreen) {
    game::Main* m = open_menu();
    frames(40);
    eng::Image menu_img = screenshot("menu.png");
    eng::Vector2 play = center_of(m->play_button());
    // The play plate is warm and the poster is not a flat fill.
    eng::Color pc = menu_img.get_pixel(int(m->play_button()->get_screen_rect().position.x + 30), int(play.y + 20));
    EXPECT_GT(pc.r, pc.b);
    EXPECT_NE(menu_img.get_pixel(20, 20).to_hex(), menu_img.get_pixel(760, 500).to_hex());

    m->_open_options();
    frames(2);
    eng::Image options_img = screenshot("menu_options.png");
    eng::Vector2 panel = m->options_panel()->get_screen_rect().position + eng::Vector2(12, 60);
    EXPECT_LT(brightness(options_img.get_pixel(int(panel.x), int(panel.y))), 0.2);

    open(game::LoadingScreen::SCENE_PATH);
    frames(50);
    screenshot("loading.png");

    make_tree(eng::Vector2(900, 1400));
    open_menu();
    frames(10);
    screenshot("menu_portrait.png");
}
