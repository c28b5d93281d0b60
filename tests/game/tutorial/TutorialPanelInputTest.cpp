// The tutorial panel's input rule, spotlight glide, layout presets and portrait pulse.
#include <gtest/gtest.h>

#include "engine/render/SpotlightOverlay.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GuiState.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RichTextLabel.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/tutorial/TutorialTestSupport.hpp"

namespace game::testing {
namespace {

// Drives a tutorial panel inside a live scene tree and checks which presses it swallows, how its
// spotlight glides, where its box sits and how its portrait pulses. The usual path is add_panel,
// then start with a list of steps, then finish_entrance, after which a step is either typing its
// lines or waiting for an action. Presses go in through tap and press helpers, through
// route_input, or straight to _input, and results are read from counters such as screen_presses
// and from the panel's getters. Time passes just when a test processes frames, so tweens and
// typing stay deterministic.
class TutorialPanelInputTest : public TutorialTreeTest {
protected:
    // A panel waiting for "act" with the tree running, so the screen could take presses.
    void start_waiting(bool blocking) {
        // The action step has no lines, so the panel goes straight to waiting once the entrance is
        // over. Blocking is set before the start, so it already holds during the entrance.
        add_panel();
        panel->set_blocking_enabled(blocking);
        start({TutorialStep::action("act", {})});
        finish_entrance();
        // A failed ASSERT here leaves this helper but not the calling test, which would run on.
        // The unpaused tree matters: with a paused one the screen's button would stay silent
        // whatever the panel did.
        ASSERT_TRUE(panel->is_waiting_for_action("act"));
        ASSERT_FALSE(tree->is_paused());
    }
};

// What reaches the screen's button (at 40..240 x 60..140) during an action wait.
TEST_F(TutorialPanelInputTest, BlockingAndAllowedRegionsDecideWhichPressesReachTheScreen) {
    // Regions are position plus size: (30, 50, 220, 100) covers x 30..250 and y 50..150, which
    // holds the whole button, while (600, 50, 100, 100) misses it.
    struct Case {
        const char* name;
        bool blocking;
        std::vector<eng::Rect2> regions;
        bool reaches;
    } cases[] = {
        {"blocking, no region", true, {}, false},
        {"blocking, region over the button", true, {eng::Rect2(30, 50, 220, 100)}, true},
        {"blocking, region elsewhere", true, {eng::Rect2(600, 50, 100, 100)}, false},
        {"no blocking", false, {}, true},
        {"no blocking, region elsewhere", false, {eng::Rect2(600, 50, 100, 100)}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp for the test and will run TearDown after it, so
        // tearing down first keeps the pairs balanced. The fresh fixture also brings
        // screen_presses back to zero; otherwise a later row expecting 1 would count earlier
        // presses.
        TearDown();
        SetUp();
        start_waiting(c.blocking);
        panel->set_allowed_input_regions(c.regions);
        tap_screen_button();
        EXPECT_EQ(screen_presses, c.reaches ? 1 : 0);
    }
}

// A press on the box inside an allowed region belongs to what lies under the box while an action
// is awaited (a box tap would do nothing then); while lines show, the box still pages.
TEST_F(TutorialPanelInputTest, AllowedRegionsUnderTheBoxReachTheScreenOnlyDuringTheWait) {
    struct Case {
        const char* name;
        bool waiting;
        bool blocking;
        bool region;
        bool on_next_button;
        bool reaches;
    } cases[] = {
        {"wait, region over the box", true, true, true, false, true},
        {"wait, region over the box, no blocking", true, false, true, false, true},
        {"wait, region over the next button", true, true, true, true, true},
        {"wait, no region", true, true, false, false, false},
        {"wait, no region, no blocking", true, false, false, false, false},
        {"typing, region over the box", false, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        add_panel();
        panel->set_blocking_enabled(c.blocking);
        // The two kinds of step put the panel in the two states compared: an action without lines
        // waits at once, a dialogue line is still being typed after the entrance.
        if (c.waiting)
            start({TutorialStep::action("act", {})});
        else
            start({TutorialStep::dialogue({"una linea larga"})});
        finish_entrance();
        ASSERT_EQ(panel->is_waiting_for_action("act"), c.waiting);
        // A screen control right under the dialogue box.
        const eng::Rect2 box = panel->get_box_screen_rect();
        // This button fills exactly the box's rectangle, so a press that gets through the panel
        // lands on it. Its handler captures a counter local to the loop body, so it must not be
        // pressed after its own iteration.
        auto under = std::make_unique<eng::Button>("UnderBox", "Debajo");
        under->set_rect(box);
        int under_presses = 0;
        screen->add_child(std::move(under))->pressed.connect([&under_presses] { ++under_presses; });
        // Over the whole window, like the battle area: no placement of the box clears it.
        if (c.region) panel->set_allowed_input_regions(std::vector<eng::Rect2>{eng::Rect2(0, 0, 1536, 1024)});
        // Either the centre of the next button or a spot 30 units in from the box's left edge at
        // half height. Both are read before the press, while the layout is still the one being
        // tested.
        const eng::Vector2 p = c.on_next_button ? panel->get_next_button()->get_screen_rect().center()
                                                : box.position + eng::Vector2(30, box.size.y * 0.5);
        // Sampled before the press, because the typing row is judged by this flag flipping.
        const bool typing = panel->is_typing();
        press(p.x, p.y);
        EXPECT_EQ(under_presses, c.reaches ? 1 : 0);
        if (!c.waiting) {
            EXPECT_NE(panel->is_typing(), typing);  // the tap paged (showed the line)
        }
        // Holds for the waiting rows too: a press that passes through to the screen does not by
        // itself complete the awaited action.
        EXPECT_EQ(panel->is_waiting_for_action("act"), c.waiting);
    }
}

TEST_F(TutorialPanelInputTest, OnlyPressesAreStoppedAndRegionListsSkipNonRectangles) {
    start_waiting(true);
    // _input returns true when the panel swallows the event. The point (140, 100) is the centre of
    // the screen's button, outside any allowed region here, so the kind of event alone decides:
    // right button, key and release pass, left press and touch press do not.
    EXPECT_FALSE(panel->_input(mouse(140, 100, true, eng::MouseButton::Right)));
    eng::InputEvent key;
    key.type = eng::InputType::Key;
    key.key = eng::Key::Space;
    key.pressed = true;
    EXPECT_FALSE(panel->_input(key));
    EXPECT_FALSE(panel->_input(mouse(140, 100, false)));
    EXPECT_TRUE(panel->_input(mouse(140, 100, true)));
    EXPECT_TRUE(panel->_input(finger(140, 100, true)));

    // The list arrives as loosely typed values. The string, the number and the vector are dropped
    // and the one rectangle stays, so the press at (140, 100) now passes; clearing the list brings
    // the blocking back.
    panel->set_allowed_input_regions(eng::varr(eng::Rect2(30, 50, 220, 100), "no", 3, eng::Vector2(1, 1)));
    ASSERT_EQ(panel->get_allowed_input_regions().size(), 1u);
    EXPECT_FALSE(panel->_input(mouse(140, 100, true)));
    panel->clear_allowed_input_regions();
    EXPECT_TRUE(panel->_input(mouse(140, 100, true)));
}

TEST_F(TutorialPanelInputTest, PressesOutsideTheBoxAreStoppedDuringEntranceAndExitFade) {
    add_panel();
    start({TutorialStep::dialogue({"a"})});
    tap_screen_button();  // entrance: the tree still runs, but blocking is on
    EXPECT_EQ(screen_presses, 0);
    finish_entrance();
    // The first tap reveals the line being typed, the second pages past the last line and ends the
    // sequence. The finished count is already 1 while the panel is still fading out.
    tap_box();
    tap_box();
    ASSERT_EQ(finished, 1);
    // With the tree running again, the press below can be stopped by the panel alone, not by the
    // pause.
    ASSERT_FALSE(tree->is_paused());
    tap_screen_button();  // exit fade
    EXPECT_EQ(screen_presses, 0);
    frames(20);
    // The panel removes itself after the fade, so from here on its raw pointer must not be used;
    // the weak panel_ref tells that it is gone.
    ASSERT_FALSE(panel_ref.get());
    tap_screen_button();
    // A total of 1 also proves that neither of the earlier taps was held back and delivered late.
    EXPECT_EQ(screen_presses, 1);
}

TEST_F(TutorialPanelInputTest, ABoxTapPagesOnceForTouchAndItsSynthesisedMouseTwin) {
    add_panel();
    start({TutorialStep::dialogue({"uno", "dos", "tres"})});
    finish_entrance();
    eng::Rect2 r = panel->get_box_screen_rect();
    eng::Vector2 p(r.position.x + 40, r.position.y + 40);
    ASSERT_TRUE(panel->is_typing());

    EXPECT_TRUE(eng::route_input(*tree, finger(p.x, p.y, true)));
    eng::InputEvent twin = mouse(p.x, p.y, true);
    twin.from_touch = true;
    eng::route_input(*tree, twin);
    eng::route_input(*tree, finger(p.x, p.y, false));
    eng::InputEvent twin_up = mouse(p.x, p.y, false);
    twin_up.from_touch = true;
    eng::route_input(*tree, twin_up);
    EXPECT_FALSE(panel->is_typing());  // one page: the line is shown, not skipped
    EXPECT_EQ(panel->get_line_index(), 0);
}

TEST_F(TutorialPanelInputTest, APressOnTheNextButtonPagesExactlyOnce) {
    add_panel();
    start({TutorialStep::dialogue({"uno", "dos"})});
    finish_entrance();
    tap_box();  // reveal
    eng::Rect2 b = panel->get_next_button()->get_screen_rect();
    // Without an area, or with its centre outside the box, the button could not show the case at
    // stake: one press that both the box and the button might answer.
    ASSERT_TRUE(b.has_area());
    ASSERT_TRUE(panel->get_box_screen_rect().has_point(b.center())) << b.position.x << "," << b.position.y << " " << b.size.x << "x" << b.size.y;
    press(b.center().x, b.center().y);
    // The two checks work together. A second page from the same press would reveal "dos" at once,
    // leaving the index at 1 but the typing flag false.
    EXPECT_EQ(panel->get_line_index(), 1);
    EXPECT_TRUE(panel->is_typing());
}

TEST_F(TutorialPanelInputTest, TreePauseHoldsTheScreenWhileThePanelKeepsRunning) {
    add_panel();
    start({TutorialStep::dialogue({"una linea"})});
    finish_entrance();
    EXPECT_EQ(panel->get_process_mode(), eng::ProcessMode::Always);
    // The counter is part of the tree and stands still while the dialogue holds the pause. The
    // label's visible characters show that the panel's own typing still got going.
    int before = counter->frames;
    seconds(0.1);
    EXPECT_EQ(counter->frames, before);
    EXPECT_GT(panel->get_message_label()->visible_characters, 0);
}

// ---------------------------------------------------------------- spotlight

class SpotlightTest : public TutorialTreeTest {
protected:
    // The screen owns the new node; the returned pointer is borrowed and good for as long as the
    // node stays in the tree.
    eng::Node2D* anchor_at(const eng::Vector2& p) {
        auto a = std::make_unique<eng::Node2D>("Anchor");
        a->position = p;
        return screen->add_child(std::move(a));
    }
};

TEST_F(SpotlightTest, GlidesFromTheScreenCentreWithSineEaseOutAndKeepsValuesAfterClear) {
    add_panel();
    EXPECT_FALSE(panel->is_spotlight_visible());
    // Half of the 1536x1024 window, the start of the first glide before any target was given.
    EXPECT_EQ(panel->get_spotlight_center(), eng::Vector2(768, 512));
    EXPECT_DOUBLE_EQ(panel->get_spotlight_radius(), 100.0);

    auto* a = anchor_at({168, 212});
    panel->move_spotlight(a, 200);
    EXPECT_TRUE(panel->is_spotlight_visible());
    EXPECT_EQ(panel->get_spotlight_target(), a);
    a->position = {0, 0};  // read once: later moves are not followed
    // Half of the 0.35 second glide, hence the 0.5 passed to ease. With sine ease-out k is about
    // 0.707, so x is near 768 - 600 * 0.707 = 344 and the radius near 171.
    tree->process_frame(0.175);
    double k = eng::ease(eng::Trans::Sine, eng::Ease::Out, 0.5);
    EXPECT_NEAR(panel->get_spotlight_center().x, 768 + (168 - 768) * k, 1e-6);
    EXPECT_NEAR(panel->get_spotlight_radius(), 100 + 100 * k, 1e-6);
    EXPECT_EQ(panel->get_spotlight_rect()->center, panel->get_spotlight_center());

    // A new glide starts from the values reached so far.
    eng::Vector2 mid = panel->get_spotlight_center();
    auto* b = anchor_at({1000, 800});
    panel->move_spotlight(b, 50);
    // A tiny step starts the new glide with almost no movement, so a jump back to the screen
    // centre would show up far outside the tolerance of 2.
    tree->process_frame(0.0001);
    EXPECT_NEAR(panel->get_spotlight_center().x, mid.x, 2.0);
    // Longer than the glide, so the end values must be hit exactly, not just approached.
    tree->process_frame(0.4);
    EXPECT_EQ(panel->get_spotlight_center(), eng::Vector2(1000, 800));
    EXPECT_DOUBLE_EQ(panel->get_spotlight_radius(), 50.0);

    panel->clear_spotlight();
    EXPECT_FALSE(panel->is_spotlight_visible());
    EXPECT_EQ(panel->get_spotlight_target(), nullptr);
    EXPECT_EQ(panel->get_spotlight_center(), eng::Vector2(1000, 800));
    panel->move_spotlight(a, 80);
    tree->process_frame(0.0001);
    EXPECT_NEAR(panel->get_spotlight_center().x, 1000, 2.0);  // from the last centre
}

TEST_F(SpotlightTest, GlideRunsWhilePausedAndTargetsThroughTheCameraView) {
    add_panel();
    auto cam = std::make_unique<eng::Camera2D>("Cam");
    // The view's offset is subtracted from the target's world position: (500, 400) - (100, 50) =
    // (400, 350) on the window, where the overlay is drawn.
    cam->offset = {100, 50};
    cam->make_current();
    screen->add_child(std::move(cam));
    auto* a = anchor_at({500, 400});
    tree->set_paused(true);
    panel->move_spotlight(a, 120);
    tree->process_frame(0.5);
    EXPECT_EQ(panel->get_spotlight_center(), eng::Vector2(400, 350));
    EXPECT_DOUBLE_EQ(panel->get_spotlight_radius(), 120.0);
}

TEST_F(SpotlightTest, MissingOrFreedTargetDoesNothing) {
    add_panel();
    panel->move_spotlight(nullptr, 10);
    auto* a = anchor_at({1, 1});
    // Deletion is deferred, and no frame runs before the next call, so the pointer is still valid
    // there; the panel has to notice that the node is queued for deletion.
    a->queue_free();
    panel->move_spotlight(a, 10);
    EXPECT_FALSE(panel->is_spotlight_visible());
    EXPECT_DOUBLE_EQ(panel->get_spotlight_radius(), 100.0);
}

// ---------------------------------------------------------------- layout and portrait

TEST_F(TutorialTreeTest, LayoutPresetsPlaceTheBoxAndUnknownNamesGiveDefault) {
    add_panel();
    eng::Rect2 def = panel->get_box_screen_rect();
    EXPECT_NEAR(def.position.x, 48, 1e-6);
    EXPECT_NEAR(def.end().x, 1536 - 48, 1e-6);
    // Its large fonts need more than the preset's height: the box grows upwards only.
    EXPECT_LE(def.position.y, 0.7 * 1024 - 8);
    EXPECT_NEAR(def.end().y, 1024 - 34, 1e-6);
    // end() is the corner opposite the position, so one unit is taken off each axis to test a
    // point inside the button.
    EXPECT_TRUE(def.has_point(panel->get_next_button()->get_screen_rect().end() - eng::Vector2(1, 1)));
    EXPECT_EQ(panel->get_next_button()->get_custom_minimum_size(), eng::Vector2(260, 72));

    panel->set_layout_preset("combat_compact");
    eng::Rect2 cc = panel->get_box_screen_rect();
    // In numbers: x runs from 132 to 1404 and y from 450.56 to 737.28. Unlike the default preset,
    // this one keeps its designed height here.
    EXPECT_NEAR(cc.position.x, 132, 1e-6);
    EXPECT_NEAR(cc.position.y, 0.44 * 1024, 1e-6);
    EXPECT_NEAR(cc.end().x, 1536 - 132, 1e-6);
    EXPECT_NEAR(cc.end().y, 0.72 * 1024, 1e-6);
    EXPECT_TRUE(cc.has_point(panel->get_next_button()->get_screen_rect().end() - eng::Vector2(1, 1)));
    EXPECT_EQ(panel->get_box_rest_position(), panel->get_dialogue_box()->get_position());
    EXPECT_EQ(panel->get_portrait_rect()->get_size(), eng::Vector2(158, 180));
    // Half of 158x180, so that scaling the portrait swells it around its centre.
    EXPECT_EQ(panel->get_portrait_rect()->get_pivot_offset(), eng::Vector2(79, 90));
    EXPECT_EQ(panel->get_name_label()->get_theme_font_size("font_size", 0), 36);

    panel->set_layout_preset("nope");
    EXPECT_EQ(panel->get_layout_preset_name(), "default");
    // Exact equality with the first rectangle shows that nothing of the compact preset is left
    // behind.
    EXPECT_EQ(panel->get_box_screen_rect(), def);
}

// The box moves into the other half of the window while what the player is shown lies under it,
// and back when that guidance is cleared; it stays where no placement would clear it.
TEST_F(SpotlightTest, BoxKeepsOffTheSpotlitPointAndTheAllowedRegions) {
    add_panel();
    start({TutorialStep::dialogue({"uno", "dos", "tres"})});
    finish_entrance();
    const eng::Vector2 rest = panel->get_box_rest_position();
    const eng::Rect2 at_rest = panel->get_box_screen_rect();
    // Box and portrait count together, since either would hide the point. The rectangles are read
    // at call time, so the same check serves before and after the move.
    auto covers = [this](const eng::Vector2& p) {
        return panel->get_box_screen_rect().has_point(p) ||
               panel->get_portrait_rect()->get_screen_rect().has_point(p);
    };
    // A point in the box's upper part, like the map's base under the grown default box.
    const eng::Vector2 target(560, at_rest.position.y + 60);
    ASSERT_TRUE(covers(target));

    panel->move_spotlight(anchor_at(target), 120);
    seconds(0.5);
    EXPECT_LT(panel->get_box_shift(), 0.0);
    EXPECT_FALSE(covers(target));
    // The square reaches 60 units each way, half the spotlight's radius, so the box must clear
    // more than the bare point but not the full circle.
    EXPECT_FALSE(panel->get_box_screen_rect().intersects(eng::Rect2(target - eng::Vector2(60, 60), {120, 120})));
    EXPECT_GE(panel->get_portrait_rect()->get_screen_rect().position.y, 0.0);  // still on screen
    // Taps follow the box where it is.
    const int line = panel->get_line_index();
    // The half second above also let "uno" finish typing; during typing this tap would just reveal
    // the line and the index would not move.
    tap_box();
    EXPECT_EQ(panel->get_line_index(), line + 1);

    // Owners clear and set their guidance anew on every step: no motion in between.
    const double shift = panel->get_box_shift();
    panel->clear_spotlight();
    panel->move_spotlight(anchor_at(target), 120);
    frames(1);
    EXPECT_DOUBLE_EQ(panel->get_box_shift(), shift);

    // An allowed region alone counts as well.
    panel->clear_spotlight();
    panel->set_allowed_input_regions(std::vector<eng::Rect2>{eng::Rect2(target - eng::Vector2(40, 40), {80, 80})});
    seconds(0.5);
    EXPECT_FALSE(covers(target));

    panel->clear_allowed_input_regions();
    seconds(0.5);
    // The shift is measured from the rest position, negative upwards, and must end at exactly
    // zero, or the box would drift over repeated moves.
    EXPECT_DOUBLE_EQ(panel->get_box_shift(), 0.0);
    EXPECT_EQ(panel->get_dialogue_box()->get_position(), rest);

    // Covered wherever the box goes (the whole battle area): it stays.
    panel->set_allowed_input_regions(std::vector<eng::Rect2>{eng::Rect2(0, 0, 1536, 1024)});
    seconds(0.5);
    EXPECT_EQ(panel->get_dialogue_box()->get_position(), rest);
    // Nothing under the box: it stays too.
    panel->set_allowed_input_regions(std::vector<eng::Rect2>{eng::Rect2(40, 60, 200, 80)});
    seconds(0.5);
    EXPECT_EQ(panel->get_dialogue_box()->get_position(), rest);
}

TEST_F(TutorialTreeTest, PresetAndPortraitScaleSetBeforeEnteringApplyOnEnter) {
    auto p = std::make_unique<TutorialPanel>();
    p->set_layout_preset("combat_compact");
    // Zero is raised to the minimum of 0.1. The panel is built by hand here so that the setters
    // run before add_child brings it into the tree.
    p->set_portrait_scale(0.0);
    EXPECT_DOUBLE_EQ(p->get_portrait_base_scale(), 0.1);
    p->set_portrait_scale(2.0);
    panel = screen->add_child(std::move(p));
    EXPECT_NEAR(panel->get_box_screen_rect().position.y, 0.44 * 1024, 1e-6);
    EXPECT_EQ(panel->get_portrait_rect()->get_scale(), eng::Vector2(2, 2));
}

TEST_F(TutorialTreeTest, PortraitPulseSwellsTintsAndSettlesBackWhilePaused) {
    add_panel();
    panel->set_portrait_scale(2.0);
    tree->set_paused(true);
    panel->play_portrait_power_pulse();
    double peak = 0;
    // Nine frames cover 0.15 seconds. The largest scale is kept because the pulse may peak between
    // samples, which is also why the check is loose: 2.05 to 2.55 still demands growth beyond the
    // base of 2. The tint is read at the sixth frame, 0.1 seconds in.
    for (int i = 0; i < 9; ++i) {
        tree->process_frame(1.0 / 60);
        peak = std::max(peak, panel->get_portrait_rect()->get_scale().x);
        if (i == 5) {
            EXPECT_GT(panel->get_portrait_rect()->get_self_modulate().r, 1.1);
        }
    }
    EXPECT_NEAR(peak, 2.3, 0.25);
    tree->process_frame(0.5);
    // The pulse returns to the scale set by the caller, not to 1, and the tint to plain white.
    EXPECT_EQ(panel->get_portrait_rect()->get_scale(), eng::Vector2(2, 2));
    EXPECT_EQ(panel->get_portrait_rect()->get_self_modulate(), eng::Color(1, 1, 1, 1));
}

TEST(TutorialStepTest, ReadsPanelKeysWithDefaultsAndKeepsOwnerKeys) {
    eng::Dictionary d;
    d.set("type", "action");
    d.set("lines", eng::varr("uno", 2, 1.5));
    d.set("action_id", "go");
    d.set("hud_target_id", "start");
    TutorialStep s = TutorialStep::from_dictionary(d);
    EXPECT_TRUE(s.is_action());
    EXPECT_EQ(s.lines, (std::vector<std::string>{"uno", "2", "1.5"}));
    EXPECT_EQ(s.wait_button_text, "Completa la accion");
    EXPECT_EQ(s.extra.get("hud_target_id").as_string(), "start");
    // The round trip is compared with the step's own dictionary rather than with d, because the
    // numbers in the lines have become strings by then.
    EXPECT_EQ(TutorialStep::from_dictionary(s.to_dictionary()).to_dictionary(), s.to_dictionary());

    // Values of the wrong type are passed over instead of converted: the number gives no action
    // step, the string gives no lines, and shown_lines falls back to the single message.
    eng::Dictionary bad;
    bad.set("type", 5);
    bad.set("lines", "no es lista");
    bad.set("message", "solo");
    TutorialStep b = TutorialStep::from_dictionary(bad);
    EXPECT_FALSE(b.is_action());
    EXPECT_EQ(b.shown_lines(), std::vector<std::string>{"solo"});
}

}  // namespace
}  // namespace game::testing
