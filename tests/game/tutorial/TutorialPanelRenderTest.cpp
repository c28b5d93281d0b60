// The tutorial panel drawn headless over a mock battle screen: a dialogue step and an action
// step with its spotlight, saved under TEST_ARTIFACTS_DIR; a few pixels are checked so a panel
// that stops drawing (or a spotlight that dims its own circle) fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/RenderDevice.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/TextureRect.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "game/tutorial/TutorialTestSupport.hpp"
#include "game/ui/DarkMagePortrait.hpp"

namespace game::testing {
namespace {

using eng::Color;
using eng::Rect2;
using eng::Vector2;

// A battlefield and a HUD bar behind the panel, so the shot shows the panel in its setting.
void build_backdrop(eng::Node* screen, eng::Button* hide) {
    // The fixture's own button covers x 40 to 240 and y 60 to 140, which would overlap the mock
    // bar at y 16 to 102, so it is hidden for the picture.
    hide->set_visible(false);
    auto* field = screen->add_child(std::make_unique<eng::Control>("Field"));
    field->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    // The field covers the whole screen, so it is set to ignore the pointer and stay out of input
    // routing.
    field->set_mouse_filter(eng::MouseFilter::Ignore);
    field->draw_callback = [](eng::Canvas& c) {
        for (int i = 0; i < 32; ++i) {
            // Dividing by 31 takes t from 0 on the first band to exactly 1 on the last, so both
            // end colours of the gradient appear.
            double t = i / 31.0;
            // Bands start 32 pixels apart, and 32 of them fill the 1024-pixel height. Each is 33
            // tall, so it overlaps the next by one pixel and leaves no seam.
            c.draw_rect(Rect2(0, i * 32, 1536, 33), Color::from_hex("2E4A2A").lerp(Color::from_hex("18301C"), t));
        }
        std::vector<Vector2> road = {{0, 620}, {360, 600}, {620, 420}, {980, 430}, {1200, 640}, {1536, 660}};
        // The wide dark stroke has to come first. The 54-pixel stroke over it leaves an edge of
        // (70 - 54) / 2 = 8 pixels on each side of the road.
        c.draw_polyline(road, Color::from_hex("8A7350"), 70);
        c.draw_polyline(road, Color::from_hex("A48A62"), 54);
        for (int i = 0; i < 9; ++i) {
            // Even cells sit at y 300 and odd ones at y 700, stepping right from x 250 to x 1210.
            Rect2 cell(250 + i * 120, i % 2 ? 700 : 300, 60, 60);
            c.draw_rect(cell, Color::from_hex("3E5F39"));
            c.draw_rect(cell, Color::from_hex("9CC48A").with_alpha(0.7), false, 3);
        }
    };
    auto bar_style = eng::StyleBoxFlat::make(Color::from_hex("1B1530").with_alpha(0.92));
    bar_style->set_corner_radius_all(16);
    bar_style->set_border_width_all(2);
    bar_style->set_border_color(Color::from_hex("C9A45C"));
    auto* bar = screen->add_child(std::make_unique<eng::Panel>("TopBar"));
    bar->add_theme_stylebox_override("panel", bar_style);
    bar->set_rect(Rect2(24, 16, 1488, 86));
    auto* gold = bar->add_child(std::make_unique<eng::Label>("Gold", "Oro 120    Vidas 20    Oleada 1/6"));
    gold->add_theme_font_size_override("font_size", 30);
    gold->add_theme_color_override("font_color", Color::from_hex("F6E7C1"));
    gold->set_rect(Rect2(28, 22, 800, 44));
    auto* start = screen->add_child(std::make_unique<eng::Button>("Start", "Iniciar"));
    auto start_style = eng::StyleBoxFlat::make(Color::from_hex("2F8F4E"));
    start_style->set_corner_radius_all(14);
    start->add_theme_stylebox_override("normal", start_style);
    start->add_theme_font_size_override("font_size", 28);
    // A child of the screen, not of the bar, so this rectangle is in screen coordinates. Its
    // centre is (1300 + 95, 26 + 33) = (1395, 59), where the spotlight test puts its anchor; move
    // the two together.
    start->set_rect(Rect2(1300, 26, 190, 66));
}

class TutorialPanelRenderTest : public TutorialTreeTest {
protected:
    // Draws the tree as it stands, without running a frame, so a test must step time to the moment
    // it wants first. The size matches the coordinates used by the backdrop and the pixel checks.
    // The renderer holds a pointer to the device and, being declared after it, is destroyed before
    // it.
    eng::Image draw() {
        auto dev = eng::RenderDevice::create_offscreen(1536, 1024);
        dev->set_linear_filter(true);
        eng::Renderer renderer(dev.get());
        renderer.draw(*tree);
        return dev->read_pixels();
    }
    // A failed write is recorded but does not end the test, so the pixel checks after it still
    // run.
    void save(const eng::Image& img, const std::string& name) {
        std::filesystem::create_directories(TEST_ARTIFACTS_DIR);
        EXPECT_EQ(img.save_png(std::string(TEST_ARTIFACTS_DIR) + "/" + name), eng::Error::OK);
    }
};

TEST_F(TutorialPanelRenderTest, DialogueStepShowsSpeakerPortraitTypedLineAndButton) {
    build_backdrop(screen, screen_button);
    add_panel();
    // A second step follows, so the sequence is not on its last step when the picture is taken.
    eng::Array steps = eng::varr(TutorialStep::dialogue({"Bienvenido, aprendiz. Cada nodo del mapa es un paso de tu "
                                                         "camino: toca el que brilla para avanzar."})
                                     .to_dictionary(),
                                 TutorialStep::dialogue({"Despues"}).to_dictionary());
    panel->start_tutorial_sequence("Mago Oscuro", DarkMagePortrait::texture(), steps);
    finish_entrance();
    seconds(0.6);  // part of the line typed
    eng::Image img = draw();
    save(img, "tutorial_dialogue_step.png");

    // The sample point lies halfway across the box and 12 pixels above its bottom edge.
    Rect2 box = panel->get_box_screen_rect();
    // The box is drawn in its dark violet fill.
    Color fill = img.get_pixel(int(box.center().x), int(box.end().y - 12));
    EXPECT_LT(fill.r, 0.2);
    // The field and road colours all have more green than blue, so this fails if the backdrop
    // shows where the box should be.
    EXPECT_GT(fill.b, fill.g);
    EXPECT_TRUE(panel->get_portrait_rect()->get_texture() != nullptr);
    EXPECT_EQ(panel->get_next_button()->get_text(), "Siguiente");
}

TEST_F(TutorialPanelRenderTest, ActionStepDimsAllButTheSpotlightCircle) {
    build_backdrop(screen, screen_button);
    add_panel();
    panel->set_layout_preset("combat_compact");
    panel->set_portrait_scale(2.0);
    panel->set_blocking_enabled(false);
    auto* anchor = screen->add_child(std::make_unique<eng::Node2D>("Anchor"));
    anchor->position = {1395, 59};
    // Stands in for the game screen that would point the spotlight at a HUD control. It must be
    // connected before the sequence starts, or the first step's signal could be missed. The target
    // id is only tested for presence: whatever it names, the spotlight goes to the anchor. Empty
    // dictionaries are passed over.
    panel->tutorial_step_changed.connect([this, anchor](const eng::Dictionary& d) {
        if (!d.empty() && d.has("hud_target_id")) panel->move_spotlight(anchor, d.get("spotlight_radius").as_float(120));
    });
    TutorialStep act = TutorialStep::action("battle_start_wave",
                                            {"Primero, este control desata la oleada.",
                                             "Presiona Iniciar cuando el foco llegue alli."},
                                            "Presiona Iniciar");
    act.extra.set("hud_target_id", "start");
    act.extra.set("spotlight_radius", 120.0);
    // The dictionary is made after the extras are set, so that the handler above finds them in the
    // signal.
    eng::Array steps = eng::varr(act.to_dictionary());
    panel->start_tutorial_sequence("Mago Oscuro", DarkMagePortrait::texture(), steps);
    finish_entrance();
    // Three taps with no frame between them take the two-line step to its waiting state. The
    // ASSERT confirms this before the picture is taken.
    tap_box();
    tap_box();
    tap_box();
    ASSERT_TRUE(panel->is_waiting_for_action("battle_start_wave"));
    seconds(0.5);
    eng::Image img = draw();
    save(img, "tutorial_action_spotlight.png");

    EXPECT_EQ(panel->get_spotlight_center(), Vector2(1395, 59));
    // Inside the circle the start button keeps its green; far outside the field is dimmed.
    Color inside = img.get_pixel(1330, 59);
    // The sample is 65 pixels left of the centre, within the radius of 120, and 30 pixels inside
    // the button. The button's green of 8F is about 0.56, so the limit of 0.45 leaves some room.
    EXPECT_GT(inside.g, 0.45);
    Color outside = img.get_pixel(60, 900);
    // Row 900 lies in band 28, whose own green is about 0.20. The limit of 0.12 therefore cannot
    // be met by the field alone; it has to be darkened.
    EXPECT_LT(outside.g, 0.12);
    EXPECT_EQ(panel->get_next_button()->get_text(), "Presiona Iniciar");
}

TEST(DarkMagePortraitTest, PlaceholderIsAHoodedFigureOnTransparency) {
    eng::Image img = DarkMagePortrait::make_placeholder();
    ASSERT_EQ(img.width(), DarkMagePortrait::PLACEHOLDER_WIDTH);
    EXPECT_LT(img.get_pixel(2, 2).a, 0.05);                 // corners clear
    EXPECT_GT(img.get_pixel(100, 215).a, 0.95);  // cloak
    EXPECT_LT(img.get_pixel(128, 286).a, 0.1);   // faded out at the bottom
    Color face = img.get_pixel(128, 160);
    // The sum of three channels, so under 0.3 means an average below 0.1. The eye check below
    // wants an average above 0.8.
    EXPECT_LT(face.r + face.g + face.b, 0.3);               // dark hood opening
    Color eye = img.get_pixel(110, 132);
    EXPECT_GT(eye.r + eye.g + eye.b, 2.4);                  // glowing eyes
    std::filesystem::create_directories(TEST_ARTIFACTS_DIR);
    EXPECT_EQ(img.save_png(std::string(TEST_ARTIFACTS_DIR) + "/dark_mage_portrait.png"), eng::Error::OK);
}

}  // namespace
}  // namespace game::testing
