// The panel at window sizes around the 1536x1024 design size: drawn as designed from there up,
// the whole preset scaled below it, every line of the real tutorials inside its box above the
// button, the layout redone when the window changes size, and a moved box placed off the
// guidance and off the owner's top bar.
#include <cmath>

#include "TutorialTestSupport.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RichTextLabel.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/scenes/MapScreen.hpp"
#include "game/ui/FirstBattleTutorial.hpp"

namespace game::testing {
namespace {

using eng::Rect2;
using eng::Vector2;

struct WindowCase {
    Vector2 size;
    double scale;  // the layout's expected factor
};

// Design size and larger, then the play-tested smaller windows (landscape and portrait).
const WindowCase kWindows[] = {
    {{1536, 1024}, 1.0},         {{1920, 1080}, 1.0},       {{2400, 1080}, 1.0},       {{1280, 720}, 720.0 / 1024},
    {{1024, 768}, 1024.0 / 1536}, {{800, 600}, 800.0 / 1536}, {{720, 1280}, 720.0 / 1536},
};

std::string label(const WindowCase& c, const std::string& preset) {
    return preset + " at " + std::to_string(int(c.size.x)) + "x" + std::to_string(int(c.size.y));
}

class TutorialLayoutTest : public TutorialTreeTest {
protected:
    // A fresh panel with `preset` at `size`, started on `steps` and past its entrance.
    void open(Vector2 size, const std::string& preset, const eng::Array& steps) {
        if (panel_ref.valid()) panel->queue_free();
        frames(1);
        tree->set_viewport_size(size);
        add_panel();
        panel->set_layout_preset(preset);
        panel->start_tutorial_sequence("Mago Oscuro", nullptr, steps);
        finish_entrance();
    }
    eng::Node2D* anchor_at(const Vector2& p) {
        auto a = std::make_unique<eng::Node2D>("Anchor");
        a->position = p;
        return screen->add_child(std::move(a));
    }
    Rect2 footprint() const {
        return panel->get_box_screen_rect().merge(panel->get_portrait_rect()->get_screen_rect());
    }

    // Every line of `steps`, wrapped as the label shows it, lies inside the box above the
    // button; the button lies in the box and the box in the window.
    void expect_every_line_fits(const eng::Array& steps, const std::string& where) {
        SCOPED_TRACE(where);
        const Vector2 win = tree->get_viewport_size();
        const Rect2 box = panel->get_box_screen_rect();
        const Rect2 text = panel->get_message_label()->get_screen_rect();
        const Rect2 button = panel->get_next_button()->get_screen_rect();
        EXPECT_GE(box.position.x, 0.0);
        EXPECT_GE(box.position.y, 0.0);
        EXPECT_LE(box.end().x, win.x + 0.5);
        EXPECT_LE(box.end().y, win.y + 0.5);
        EXPECT_EQ(box.merge(button), box) << "button " << button.position.y << ".." << button.end().y;
        EXPECT_LE(text.end().y, button.position.y + 0.5);
        EXPECT_GE(text.position.x, box.position.x);
        EXPECT_LE(text.end().x, box.end().x + 0.5);
        eng::RichTextLabel* msg = panel->get_message_label();
        const std::string shown = msg->get_text();
        for (const eng::Variant& s : steps)
            for (const std::string& line : TutorialStep::from_dictionary(s.as_dict()).shown_lines()) {
                msg->set_text(line);
                EXPECT_LE(msg->get_content_height(), text.size.y + 0.5) << line;
            }
        msg->set_text(shown);
    }
};

TEST_F(TutorialLayoutTest, DrawnAsDesignedFromTheDesignSizeUpAndScaledWithTheWindowBelowIt) {
    const eng::Array map_steps = MapScreen::first_play_steps();
    const eng::Array battle_steps = FirstBattleTutorial::_build_first_battle_tutorial_steps();
    for (const WindowCase& c : kWindows) {
        open(c.size, "default", map_steps);
        const double k = c.scale;
        SCOPED_TRACE(label(c, "default"));
        EXPECT_NEAR(panel->get_ui_scale(), k, 1e-9);
        const Rect2 box = panel->get_box_screen_rect();
        EXPECT_DOUBLE_EQ(box.position.x, std::round(48 * k));
        EXPECT_DOUBLE_EQ(box.end().x, c.size.x - std::round(48 * k));
        EXPECT_DOUBLE_EQ(box.end().y, c.size.y - std::round(34 * k));
        EXPECT_EQ(panel->get_name_label()->get_theme_font_size("font_size", 0), int(std::floor(48 * k + 1e-9)));
        EXPECT_EQ(panel->get_message_label()->get_theme_font_size("font_size", 0), int(std::floor(48 * k + 1e-9)));
        EXPECT_EQ(panel->get_next_button()->get_theme_font_size("font_size", 0), int(std::floor(30 * k + 1e-9)));
        EXPECT_EQ(panel->get_next_button()->get_custom_minimum_size(),
                  Vector2(std::round(260 * k), std::round(72 * k)));
        EXPECT_EQ(panel->get_portrait_rect()->get_size(), Vector2(std::round(262 * k) - std::round(32 * k),
                                                                  std::round(190 * k) - std::round(-74 * k)));
        expect_every_line_fits(map_steps, label(c, "default"));

        open(c.size, "combat_compact", battle_steps);
        EXPECT_DOUBLE_EQ(panel->get_box_screen_rect().position.x, std::round(132 * k));
        EXPECT_EQ(panel->get_message_label()->get_theme_font_size("font_size", 0), int(std::floor(30 * k + 1e-9)));
        expect_every_line_fits(battle_steps, label(c, "combat_compact"));
    }
}

// A line longer than the preset's text height gets room at the design size too: the box grows
// upwards (its bottom edge stays) instead of letting the line run under the button.
TEST_F(TutorialLayoutTest, TheLongestLineOfTheSequenceGetsRoomAboveTheButton) {
    const std::string word = "palabra ";
    std::string long_line;
    for (int i = 0; i < 40; ++i) long_line += word;
    eng::Array steps;
    steps.emplace_back(TutorialStep::dialogue({"corta", long_line}).to_dictionary());
    open({1536, 1024}, "default", steps);
    const Rect2 box = panel->get_box_screen_rect();
    EXPECT_DOUBLE_EQ(box.end().y, 1024 - 34);
    expect_every_line_fits(steps, "long line");
    // One height for the whole tutorial: the box does not change between the lines.
    tap_box();
    tap_box();
    EXPECT_EQ(panel->get_line_index(), 1);
    EXPECT_EQ(panel->get_box_screen_rect(), box);
}

// The window changes size mid-tutorial: the box is laid out at the new scale and put at its new
// rest position at once; back at the first size it is exactly where it was.
TEST_F(TutorialLayoutTest, AResizeMidTutorialLaysTheBoxOutAgain) {
    const eng::Array map_steps = MapScreen::first_play_steps();
    open({1536, 1024}, "default", map_steps);
    const Rect2 design_box = panel->get_box_screen_rect();
    const Vector2 design_rest = panel->get_box_rest_position();

    tree->set_viewport_size({1280, 720});
    const double k = 720.0 / 1024;
    EXPECT_NEAR(panel->get_ui_scale(), k, 1e-9);
    EXPECT_EQ(panel->get_dialogue_box()->get_position(), panel->get_box_rest_position());
    EXPECT_DOUBLE_EQ(panel->get_box_screen_rect().end().y, 720 - std::round(34 * k));
    EXPECT_EQ(panel->get_name_label()->get_theme_font_size("font_size", 0), 33);
    expect_every_line_fits(map_steps, "after the resize");
    frames(30);  // nothing glides back to the old place
    EXPECT_EQ(panel->get_dialogue_box()->get_position(), panel->get_box_rest_position());

    // Moved off a spotlit point, then resized: straight to the new placement, no glide from the
    // old one.
    const Rect2 rest_box = panel->get_box_screen_rect();
    panel->move_spotlight(anchor_at(rest_box.position + Vector2(500, 40)), 120);
    seconds(0.5);
    ASSERT_LT(panel->get_box_shift(), 0.0);
    tree->set_viewport_size({1536, 1024});
    EXPECT_EQ(panel->get_box_rest_position(), design_rest);
    EXPECT_EQ(panel->get_dialogue_box()->get_position(), design_rest + Vector2(0, panel->get_box_shift()));
    panel->clear_spotlight();
    seconds(0.5);
    EXPECT_EQ(panel->get_box_screen_rect(), design_box);
    EXPECT_EQ(panel->get_name_label()->get_theme_font_size("font_size", 0), 48);
}

// The map's base under the box at rest, the map's top bar given as keep-clear regions: at every
// size the moved box leaves both the spotlit base and the bar free (the top edge, which covers
// the bar, is not needed down to 800x600). A press on the base passes in any case.
TEST_F(TutorialLayoutTest, AMovedBoxLeavesTheSpotlitBaseAndTheOwnersTopBarFree) {
    struct Case {
        Vector2 size, base;
    };
    const Case cases[] = {
        {{1536, 1024}, {560, 683}}, {{1280, 720}, {467, 480}}, {{1024, 768}, {373, 512}}, {{800, 600}, {291, 400}}};
    eng::Array steps;
    steps.emplace_back(TutorialStep::dialogue({"uno"}).to_dictionary());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.size.x)) + "x" + std::to_string(int(c.size.y)));
        open(c.size, "default", steps);
        const std::vector<Rect2> bar{Rect2(0, 14, 348, 46), Rect2(c.size.x - 440, 15, 232, 45),
                                     Rect2(c.size.x - 196, 15, 188, 45)};
        panel->set_keep_clear_regions(bar);
        const Rect2 spot(c.base - Vector2(60, 60), {120, 120});
        ASSERT_TRUE(footprint().intersects(spot));
        panel->move_spotlight(anchor_at(c.base), 120);
        seconds(0.5);
        EXPECT_FALSE(footprint().intersects(spot));
        for (const Rect2& r : bar) EXPECT_FALSE(footprint().intersects(r));
        EXPECT_GE(footprint().position.y, 0.0);
        EXPECT_LE(footprint().end().y, c.size.y);

        // With no bar to mind, the box takes the mirror place in the other half, as before.
        panel->set_keep_clear_regions({});
        seconds(0.5);
        EXPECT_FALSE(footprint().intersects(spot));
        const double rest_end = panel->get_box_rest_position().y + panel->get_box_screen_rect().size.y;
        EXPECT_NEAR(footprint().position.y, c.size.y - rest_end, 0.5);
    }
}

// Where every place covers some of the bar, the guidance still wins: the box leaves the spotlit
// point and covers as little of the bar as it can.
TEST_F(TutorialLayoutTest, TheGuidanceWinsOverTheKeepClearRegions) {
    eng::Array steps;
    steps.emplace_back(TutorialStep::dialogue({"uno"}).to_dictionary());
    open({1280, 720}, "default", steps);
    const Rect2 rest = footprint();
    const Vector2 target(640, rest.position.y + 120);
    // A "bar" that fills the upper half: no place is free of it.
    panel->set_keep_clear_regions({Rect2(0, 0, 1280, 360)});
    panel->move_spotlight(anchor_at(target), 120);
    seconds(0.5);
    EXPECT_FALSE(footprint().intersects(Rect2(target - Vector2(60, 60), {120, 120})));
    EXPECT_LT(panel->get_box_shift(), 0.0);
}

}  // namespace
}  // namespace game::testing
