/*
 * Sends synthetic mouse, touch, text and key events through route_input and checks which receiver
 * reacts. A press is offered to the _input hooks first, then to the control picked under the
 * pointer, and what no control consumes goes on to the _unhandled_input hooks. Receivers record
 * what they saw in counters or string logs, and the return value of route_input tells whether
 * something consumed the event. Later tests use the same route for the widgets themselves:
 * buttons, sliders, scrolling, areas, text boxes and popups. Tests that depend on time, such as
 * tooltips and flings, advance it with process_frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestUtil.hpp"
#include "engine/ui/Area2D.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ButtonGroup.hpp"
#include "engine/ui/GuiState.hpp"
#include "engine/ui/HSlider.hpp"
#include "engine/ui/LineEdit.hpp"
#include "engine/ui/MenuButton.hpp"
#include "engine/ui/TextEdit.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/PopupMenu.hpp"
#include "engine/ui/ScrollContainer.hpp"

using namespace eng;
using uitest::click;
using uitest::mouse_button;
using uitest::mouse_motion;
using uitest::touch;

namespace {

// Records which hooks saw presses; optionally consumes them.
class Hook : public Node {
public:
    // The log is borrowed and must outlive the node. Both kinds of hook are switched on here; a
    // test that wants just the unhandled one turns the other off again.
    Hook(std::string name, std::vector<std::string>* log, bool consume_input, bool consume_unhandled = false)
        : Node(std::move(name)), log_(log), consume_input_(consume_input), consume_unhandled_(consume_unhandled) {
        set_process_input(true);
        set_process_unhandled_input(true);
    }
    bool _input(const InputEvent& e) override {
        // Releases and motion are neither logged nor consumed, so a click leaves at most one entry
        // per hook.
        if (!e.is_press()) return false;
        log_->push_back(get_name() + ":input");
        return consume_input_;
    }
    bool _unhandled_input(const InputEvent& e) override {
        if (!e.is_press()) return false;
        log_->push_back(get_name() + ":unhandled");
        return consume_unhandled_;
    }

private:
    std::vector<std::string>* log_;
    bool consume_input_, consume_unhandled_;
};

class Routing : public ::testing::Test {
protected:
    SceneTree tree;
    Node* scene = nullptr;
    Button* button = nullptr;
    int presses = 0;

    void SetUp() override {
        tree.set_viewport_size({800, 600});
        scene = tree.get_root()->add_child(std::make_unique<Node>("Scene"));
        button = scene->add_child(std::make_unique<Button>("Button", "Ok"));
        // Covers x 100 to 300 and y 100 to 180, so the point (150, 150) used by many tests lies
        // inside.
        button->set_rect(Rect2(100, 100, 200, 80));
        button->pressed.connect([this] { ++presses; });
    }
    template <class T>
    T* add(std::unique_ptr<T> n) {
        // The scene takes ownership and the returned pointer is borrowed. Nodes added later are
        // siblings after the button, so they lie above it when they overlap.
        return scene->add_child(std::move(n));
    }
};

}  // namespace

TEST_F(Routing, InputHooksRunLastInTreeOrderFirstAndCanConsume) {
    std::vector<std::string> log;
    add(std::make_unique<Hook>("Early", &log, false));
    // Added after Early, so its hook is asked first. It consumes the press, which is why Early
    // logs nothing and the button is not held.
    auto* overlay = add(std::make_unique<Hook>("Overlay", &log, true));
    EXPECT_TRUE(route_input(tree, mouse_button(150, 150, true)));
    route_input(tree, mouse_button(150, 150, false));
    EXPECT_EQ(log, (std::vector<std::string>{"Overlay:input"}));
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(button->is_held());

    // Without the consuming overlay, both hooks see it in reverse order, then the button takes it.
    overlay->queue_free();
    // queue_free only marks the node; flush carries out the removal without running a frame.
    tree.flush();
    log.clear();
    click(tree, 150, 150);
    // Early has no ":unhandled" entry because the button consumed the press before that stage.
    EXPECT_EQ(log, (std::vector<std::string>{"Early:input"}));
    EXPECT_EQ(presses, 1);
}

TEST_F(Routing, MouseFilterOfACoverDecidesWhatIsBelowSeesThePress) {
    struct Case {
        MouseFilter filter;
        bool button_pressed;
        bool cover_saw;
        bool unhandled_saw;
    };
    const Case cases[] = {
        {MouseFilter::Ignore, true, false, false},  // invisible to picking
        {MouseFilter::Stop, false, true, false},    // consumed by the cover
        {MouseFilter::Pass, false, true, true},     // seen, not taken: goes on to the unhandled hooks
    };
    for (const Case& c : cases) {
        presses = 0;
        std::vector<std::string> log;
        auto* hook = add(std::make_unique<Hook>("Late", &log, false));
        // With the input hook off, an entry in the log can only mean that the press reached the
        // unhandled stage.
        hook->set_process_input(false);
        auto* cover = add(std::make_unique<Control>("Cover"));
        cover->set_rect(Rect2(0, 0, 800, 600));
        cover->mouse_filter = c.filter;
        bool saw = false;
        cover->gui_input.connect([&](const InputEvent& e) { saw = saw || e.is_press(); });
        click(tree, 150, 150);
        EXPECT_EQ(presses > 0, c.button_pressed) << int(c.filter);
        EXPECT_EQ(saw, c.cover_saw) << int(c.filter);
        EXPECT_EQ(!log.empty(), c.unhandled_saw) << int(c.filter);
        cover->queue_free();
        hook->queue_free();
        // The hook and the cover refer to log and saw, which end with this iteration, so both
        // nodes have to be gone before the next one.
        tree.flush();
    }
}

TEST_F(Routing, GuiInputHandlerCanAcceptForAPassControl) {
    auto* marker = add(std::make_unique<Control>("Marker"));
    marker->set_rect(Rect2(100, 100, 50, 50));
    // The marker lies on top of the button. Passing a press does not hand it to the sibling below,
    // but to the parent and then to the unhandled hooks.
    marker->mouse_filter = MouseFilter::Pass;
    std::vector<std::string> log;
    add(std::make_unique<Hook>("Late", &log, false))->set_process_input(false);
    bool accept = false;
    marker->gui_input.connect([&](const InputEvent& e) {
        if (accept && e.is_press()) marker->accept_event();
    });
    EXPECT_FALSE(route_input(tree, mouse_button(120, 120, true)));  // passed on to the hooks
    EXPECT_EQ(log.size(), 1u);
    accept = true;
    // accept_event, called from inside the handler, makes the same press count as consumed, so the
    // hook's log stays at one entry.
    EXPECT_TRUE(route_input(tree, mouse_button(120, 120, true)));
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Routing, PassChildLetsItsParentSeeThePress) {
    auto* panel = add(std::make_unique<Control>("Panel"));
    panel->set_rect(Rect2(400, 300, 200, 200));
    auto* child = panel->add_child(std::make_unique<Control>("Child"));
    // The rect is relative to the panel, so on screen the child starts at (410, 310).
    child->set_rect(Rect2(10, 10, 50, 50));
    child->mouse_filter = MouseFilter::Pass;
    std::vector<std::string> seen;
    child->gui_input.connect([&](const InputEvent& e) {
        if (e.is_press()) seen.push_back("child@" + std::to_string(int(e.position.x)));
    });
    panel->gui_input.connect([&](const InputEvent& e) {
        if (e.is_press()) seen.push_back("panel@" + std::to_string(int(e.position.x)));
    });
    // The x of 420 becomes 420 - 410 = 10 for the child and 420 - 400 = 20 for the panel. The
    // panel keeps its default filter and consumes the press, hence the true result.
    EXPECT_TRUE(route_input(tree, mouse_button(420, 320, true)));
    // Local coordinates for each.
    EXPECT_EQ(seen, (std::vector<std::string>{"child@10", "panel@20"}));
}

TEST_F(Routing, TopmostLayerAndZWinOverTreeOrder) {
    auto layer = std::make_unique<CanvasLayer>("Overlay");
    // The layer number is compared before tree order, so High wins although Later is added after
    // it.
    layer->layer = 5;
    auto* l = scene->add_child(std::move(layer));
    auto* high = l->add_child(std::make_unique<Button>("High"));
    high->set_rect(Rect2(100, 100, 50, 50));
    // Added later on the default layer, but under the layer above.
    auto* later = add(std::make_unique<Button>("Later"));
    later->set_rect(Rect2(100, 100, 50, 50));
    int high_n = 0, later_n = 0;
    high->pressed.connect([&] { ++high_n; });
    later->pressed.connect([&] { ++later_n; });
    click(tree, 120, 120);
    EXPECT_EQ(high_n, 1);
    EXPECT_EQ(later_n, 0);
    // Hiding the layer takes High out of picking. That leaves Later and the fixture's button, and
    // the lower z index now outweighs Later's place in the tree.
    l->set_visible(false);
    later->set_z_index(-1);  // below the first button now
    click(tree, 120, 120);
    EXPECT_EQ(later_n, 0);
    EXPECT_EQ(presses, 1);
}

TEST_F(Routing, CameraAndLayerOffsetMoveWhereAControlIsHit) {
    auto* cam = add(std::make_unique<Camera2D>("Cam"));
    cam->position = {50, 0};
    cam->make_current();
    // The battlefield button now shows 50 px further left.
    click(tree, 260, 150);
    EXPECT_EQ(presses, 0);
    // With the camera at x 50, screen x 60 is world x 110, inside the button. The miss above was
    // at world x 310, just past its right edge at 300.
    click(tree, 60, 110);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(button->get_screen_rect(), Rect2(50, 100, 200, 80));
    // A layer is not moved by the camera, only by its own offset.
    auto layer = std::make_unique<CanvasLayer>("Hud");
    layer->offset = {0, 300};
    auto* hud = add(std::move(layer));
    auto* b2 = hud->add_child(std::make_unique<Button>("B2"));
    b2->set_rect(Rect2(500, 0, 100, 50));
    int b2_n = 0;
    b2->pressed.connect([&] { ++b2_n; });
    // The offset puts the button at y 300 to 350 on screen. Its x range stays 500 to 600 although
    // the camera is still shifted by 50.
    click(tree, 550, 320);
    EXPECT_EQ(b2_n, 1);
    EXPECT_EQ(b2->get_screen_rect(), Rect2(500, 300, 100, 50));
}

TEST_F(Routing, TouchAndItsSynthesisedMouseEventAreOnePress) {
    InputEvent synth_down = mouse_button(150, 150, true), synth_up = mouse_button(150, 150, false);
    // Marks the mouse events as made from a touch, which is what allows them to be paired with a
    // real one.
    synth_down.from_touch = synth_up.from_touch = true;
    // Touch first, then the mouse twin.
    route_input(tree, touch(150, 150, true));
    route_input(tree, synth_down);
    route_input(tree, touch(150, 150, false));
    route_input(tree, synth_up);
    EXPECT_EQ(presses, 1);
    // The other order.
    route_input(tree, synth_down);
    // One pixel away from its mouse twin, so the pairing must tolerate a small difference in
    // position.
    route_input(tree, touch(151, 150, true));
    route_input(tree, synth_up);
    route_input(tree, touch(151, 150, false));
    EXPECT_EQ(presses, 2);
    // A lone touch and a real mouse click both count.
    route_input(tree, touch(150, 150, true));
    route_input(tree, touch(150, 150, false));
    click(tree, 150, 150);
    EXPECT_EQ(presses, 4);
    // A synthesised press long after an unpaired touch is a press of its own.
    for (int i = 0; i < 5; ++i) tree.process_frame(1.0 / 60);
    route_input(tree, synth_down);
    route_input(tree, synth_up);
    EXPECT_EQ(presses, 5);
}

TEST_F(Routing, PausedNodesGetNothing) {
    std::vector<std::string> log;
    add(std::make_unique<Hook>("Paused", &log, false));
    auto* always = add(std::make_unique<Hook>("Always", &log, false));
    // Always keeps this hook active while the tree is paused; the other nodes stay with the
    // default mode.
    always->set_process_mode(ProcessMode::Always);
    auto* area = add(std::make_unique<Area2D>("Area"));
    area->position = {500, 400};
    area->add_circle_shape(30);
    int area_events = 0;
    area->input_event.connect([&](const InputEvent&) { ++area_events; });

    tree.set_paused(true);
    click(tree, 150, 150);
    click(tree, 500, 400);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(area_events, 0);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    for (auto& s : log) EXPECT_EQ(s.rfind("Always", 0), 0u) << s;
    // Without this check the loop above would also pass on an empty log.
    EXPECT_FALSE(log.empty());

    tree.set_paused(false);
    click(tree, 150, 150);
    EXPECT_EQ(presses, 1);
}

TEST_F(Routing, ReleaseGoesToThePressedControlAndOnlyInsideFires) {
    auto* other = add(std::make_unique<Button>("Other"));
    other->set_rect(Rect2(400, 100, 100, 80));
    int other_n = 0;
    other->pressed.connect([&] { ++other_n; });
    // The press ties the pointer to this button until the release, so the later events go to it
    // even when they happen over Other.
    route_input(tree, mouse_button(150, 150, true));
    EXPECT_TRUE(button->is_held());
    route_input(tree, mouse_motion(450, 150, true));
    EXPECT_FALSE(button->is_held());  // pointer left it
    // The release is over Other, which was not pressed, so neither button fires.
    route_input(tree, mouse_button(450, 150, false));
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(other_n, 0);
    // Back inside before letting go fires.
    route_input(tree, mouse_button(150, 150, true));
    route_input(tree, mouse_motion(450, 150, true));
    // Returning restores the held state, because the button still owns the press while the pointer
    // is away.
    route_input(tree, mouse_motion(160, 150, true));
    route_input(tree, mouse_button(160, 150, false));
    EXPECT_EQ(presses, 1);
}

TEST_F(Routing, ControlsUnderAHiddenItemAreNotPicked) {
    // Hidden through a plain node in between, as the renderer draws it.
    auto* hidden = add(std::make_unique<Control>("Hidden"));
    hidden->hide();
    // A plain Node has no visibility of its own, so the search for a hidden ancestor has to
    // continue past it up to the Control.
    auto* plain = hidden->add_child(std::make_unique<Node>("Plain"));
    auto* over = plain->add_child(std::make_unique<Button>("Over"));
    over->set_rect(Rect2(100, 100, 200, 80));
    int over_n = 0;
    over->pressed.connect([&] { ++over_n; });
    click(tree, 150, 150);
    EXPECT_EQ(over_n, 0);
    EXPECT_EQ(presses, 1);
    // Showing the ancestor is enough to make the covering button pickable again.
    hidden->show();
    click(tree, 150, 150);
    EXPECT_EQ(over_n, 1);
}

TEST_F(Routing, HandlersMayDestroyTheirControlAtOnce) {
    // A press handler that takes the button out of the tree and drops it on the spot.
    button->pressed.connect([this] { scene->remove_child(button); });
    button->toggled.connect([](bool) {});
    click(tree, 150, 150);
    EXPECT_EQ(presses, 1);
    // Looked up by name because the button pointer now dangles.
    EXPECT_EQ(scene->find_child("Button"), nullptr);
    auto* t = add(std::make_unique<Button>("Toggle"));
    t->set_toggle_mode(true);
    t->set_rect(Rect2(0, 0, 50, 50));
    // The same for toggled, which is emitted during the handling of a press, with more of the
    // button's own work possibly still to come.
    t->toggled.connect([this, t](bool) { scene->remove_child(t); });
    click(tree, 10, 10);
    EXPECT_EQ(scene->find_child("Toggle"), nullptr);
    click(tree, 10, 10);  // nothing left there
}

TEST_F(Routing, DisabledButtonSwallowsWithoutFiring) {
    button->set_disabled(true);
    std::vector<std::string> log;
    add(std::make_unique<Hook>("Late", &log, false))->set_process_input(false);
    click(tree, 150, 150);
    EXPECT_EQ(presses, 0);
    // An empty log shows that the disabled button consumed the press, since otherwise it would
    // have gone on to the unhandled hook.
    EXPECT_TRUE(log.empty());
}

TEST_F(Routing, HoverSignalsAndTooltipAfterDelay) {
    button->set_tooltip_text("Velocidad 2x");
    int entered = 0, exited = 0;
    button->mouse_entered.connect([&] { ++entered; });
    button->mouse_exited.connect([&] { ++exited; });
    route_input(tree, mouse_motion(150, 150));
    // Moving within the same control must not emit mouse_entered again.
    route_input(tree, mouse_motion(160, 150));
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(button->is_hovered());
    GuiState& gui = GuiState::of(&tree);
    tree.process_frame(0.3);
    EXPECT_FALSE(gui.is_tooltip_visible());
    // The tooltip is absent after 0.3 s and present after 0.6 s, so the delay lies between the
    // two.
    tree.process_frame(0.3);
    EXPECT_TRUE(gui.is_tooltip_visible());
    EXPECT_EQ(gui.tooltip_shown_text(), "Velocidad 2x");
    // Leaving the button hides the tooltip at once, without a frame in between.
    route_input(tree, mouse_motion(700, 500));
    EXPECT_EQ(exited, 1);
    EXPECT_FALSE(gui.is_tooltip_visible());
    // A tooltip whose control is freed (its screen changed) goes with it.
    route_input(tree, mouse_motion(150, 150));
    tree.process_frame(0.6);
    // A fatal check, because the last expectation would prove nothing if the tooltip had not come
    // back.
    ASSERT_TRUE(gui.is_tooltip_visible());
    button->queue_free();
    tree.process_frame(0.016);
    tree.process_frame(0.016);
    EXPECT_FALSE(gui.is_tooltip_visible());
}

TEST(Buttons, ToggleAndGroups) {
    SceneTree tree;
    auto group = ButtonGroup::create();
    std::vector<Button*> bs;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        auto* b = tree.get_root()->add_child(std::make_unique<Button>("B" + std::to_string(i)));
        b->set_rect(Rect2(i * 100.0, 0, 90, 40));
        // Joining a group is enough to make the button toggle; set_toggle_mode is not called here.
        b->set_button_group(group);
        // i is captured by value so that each button reports its own number, while log is shared
        // by reference.
        b->toggled.connect([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
        b->pressed.connect([&log, i] { log.push_back(std::to_string(i) + "!"); });
        bs.push_back(b);
    }
    click(tree, 10, 10);
    click(tree, 110, 10);
    // The old one lets go before the new one reports.
    EXPECT_EQ(log, (std::vector<std::string>{"0+", "0!", "0-", "1+", "1!"}));
    EXPECT_EQ(group->get_pressed_button(), bs[1]);
    // Pressing the pressed one keeps it pressed and still reports the press.
    log.clear();
    click(tree, 110, 10);
    EXPECT_TRUE(bs[1]->is_pressed());
    // The press reports toggled(true) again although the state did not change, so handlers must
    // cope with a repeated "on".
    EXPECT_EQ(log, (std::vector<std::string>{"1+", "1!"}));
    // With allow_unpress it lets go.
    group->allow_unpress = true;
    click(tree, 110, 10);
    EXPECT_EQ(group->get_pressed_button(), nullptr);

    // A toggle button without a group; set_pressed_no_signal is silent.
    auto* solo = tree.get_root()->add_child(std::make_unique<Button>("Solo"));
    solo->set_toggle_mode(true);
    solo->set_rect(Rect2(0, 100, 90, 40));
    int toggles = 0;
    solo->toggled.connect([&](bool) { ++toggles; });
    click(tree, 10, 110);
    click(tree, 10, 110);
    EXPECT_EQ(toggles, 2);
    EXPECT_FALSE(solo->is_pressed());
    solo->set_pressed_no_signal(true);
    EXPECT_TRUE(solo->is_pressed());
    EXPECT_EQ(toggles, 2);
    // Unlike the silent setter, set_pressed emits toggled when it changes the state, which brings
    // the count to 3.
    solo->set_pressed(false);
    EXPECT_EQ(toggles, 3);
}

TEST(Slider, ValueChangesSignalOnlyWhenTheyShould) {
    SceneTree tree;
    auto* s = tree.get_root()->add_child(std::make_unique<HSlider>("Volume"));
    s->set_min(0);
    s->set_max(100);
    s->set_step(1);
    s->set_rect(Rect2(0, 0, 218, 20));  // 200 px of travel with the 9 px grabber
    std::vector<double> got;
    s->value_changed.connect([&](double v) { got.push_back(v); });
    // The value snaps to the step of 1, so 78.4 is stored as 78, and setting 78 again is then no
    // change.
    s->set_value_no_signal(78.4);
    EXPECT_EQ(s->get_value(), 78);
    EXPECT_TRUE(got.empty());
    s->set_value(78);  // unchanged
    EXPECT_TRUE(got.empty());
    // Clamped to the maximum before it is reported, so listeners get 100 and not 150.
    s->set_value(150);
    EXPECT_EQ(got, std::vector<double>{100});
    got.clear();
    // Click at 25 %, drag to 50 %, release.
    route_input(tree, mouse_button(9 + 50, 10, true));
    route_input(tree, mouse_motion(9 + 100, 10, true));
    route_input(tree, mouse_button(9 + 100, 10, false));
    EXPECT_EQ(got, (std::vector<double>{25, 50}));
    s->set_value(std::nan(""));
    EXPECT_EQ(s->get_value(), 0);  // a NaN from a broken setting falls to the minimum
}

TEST(Scroll, TapOnAChildPressesItDragScrollsInstead) {
    SceneTree tree;
    auto* sc = tree.get_root()->add_child(std::make_unique<ScrollContainer>("S"));
    sc->set_rect(Rect2(0, 0, 300, 200));
    auto* list = sc->add_child(std::make_unique<VBoxContainer>("List"));
    std::vector<int> pressed;
    for (int i = 0; i < 10; ++i) {
        auto* b = list->add_child(std::make_unique<Button>("Item" + std::to_string(i)));
        // Ten rows of at least 56 px need 560 px or more in a view of 200 px, so there is plenty
        // to scroll.
        b->set_custom_minimum_size({0, 56});
        b->pressed.connect([&pressed, i] { pressed.push_back(i); });
    }
    // Requests the layout of the list; the rows need their positions before touches can be aimed
    // at them.
    sc->queue_sort();
    // Item 3 reaches below the view; its hidden part takes no taps.
    route_input(tree, touch(100, 215, true));
    route_input(tree, touch(100, 215, false));
    EXPECT_TRUE(pressed.empty());
    // A tap with a little jitter (under the dead zone) presses the item.
    route_input(tree, touch(100, 30, true));
    route_input(tree, uitest::touch_drag(103, 33));
    route_input(tree, touch(103, 33, false));
    EXPECT_EQ(pressed, std::vector<int>{0});
    // A drag scrolls and the item under the finger does not fire.
    route_input(tree, touch(100, 150, true));
    // This first move of 30 px crosses the dead zone and turns the touch into a drag, which also
    // cancels the press on the item. Scrolling counts from here, so the next move from 120 to 60
    // gives 60.
    route_input(tree, uitest::touch_drag(100, 120));
    route_input(tree, uitest::touch_drag(100, 60));
    route_input(tree, touch(100, 60, false));
    EXPECT_EQ(pressed, std::vector<int>{0});
    EXPECT_NEAR(sc->get_v_scroll(), 60, 1e-9);  // 90 px moved less the 30 px before the drag began
    // The wheel scrolls even over a button.
    route_input(tree, mouse_button(100, 100, true, MouseButton::WheelDown));
    EXPECT_NEAR(sc->get_v_scroll(), 60 + sc->wheel_step, 1e-9);
    EXPECT_EQ(pressed, std::vector<int>{0});
}

TEST(Scroll, AQuickDragKeepsScrollingAndAPressStopsIt) {
    SceneTree tree;
    auto* sc = tree.get_root()->add_child(std::make_unique<ScrollContainer>("S"));
    sc->set_rect(Rect2(0, 0, 300, 200));
    auto* list = sc->add_child(std::make_unique<VBoxContainer>("List"));
    // Forty rows of 50 px make at least 2000 px, which leaves a fling room to run.
    for (int i = 0; i < 40; ++i) list->add_child(uitest::box(("R" + std::to_string(i)).c_str(), 10, 50));
    sc->queue_sort();
    const double dt = 1.0 / 60;
    route_input(tree, touch(100, 190, true));
    for (double y : {170.0, 150.0, 130.0, 110.0}) {
        // One frame before each 20 px move makes the finger travel at 20 * 60 = 1200 px/s.
        tree.process_frame(dt);
        route_input(tree, uitest::touch_drag(100, y));
    }
    route_input(tree, touch(100, 110, false));
    double at_release = sc->get_v_scroll();
    ASSERT_TRUE(sc->is_flinging());
    // At an unchanged 1200 px/s this frame would add 120 px. The check asks for more than 50 and
    // so leaves room for the slowdown.
    tree.process_frame(0.1);
    double later = sc->get_v_scroll();
    EXPECT_GT(later, at_release + 50);  // about 1200 px/s, slowing
    // The limit of 120 frames, or 2 s, keeps the test from hanging if the fling does not end.
    for (int i = 0; i < 120 && sc->is_flinging(); ++i) tree.process_frame(dt);
    EXPECT_FALSE(sc->is_flinging());
    EXPECT_LE(sc->get_v_scroll(), sc->get_max_scroll().y);
    // A new touch stops a fling at once.
    sc->set_v_scroll(0);
    route_input(tree, touch(100, 190, true));
    for (double y : {160.0, 130.0}) {
        tree.process_frame(dt);
        route_input(tree, uitest::touch_drag(100, y));
    }
    route_input(tree, touch(100, 130, false));
    ASSERT_TRUE(sc->is_flinging());
    // Pressing without a release or a move is enough to stop the fling.
    route_input(tree, touch(100, 100, true));
    EXPECT_FALSE(sc->is_flinging());
}

TEST(Areas, PickedAfterUnhandledHooksTopmostFirst) {
    SceneTree tree;
    Node* root = tree.get_root();
    std::vector<std::string> log;
    auto* low = root->add_child(std::make_unique<Area2D>("Low"));
    low->position = {200, 200};
    low->add_rect_shape({100, 100});
    auto* high = root->add_child(std::make_unique<Area2D>("High"));
    high->position = {210, 200};
    high->add_circle_shape(20);
    // A higher z index puts the circle in front of the rectangle, which also contains the point
    // (210, 200).
    high->set_z_index(3);
    low->input_event.connect([&](const InputEvent& e) {
        if (e.is_press()) log.push_back("low");
    });
    high->input_event.connect([&](const InputEvent& e) {
        if (e.is_press()) {
            log.push_back("high");
            // Accepting ends the search, so low does not get the press although it lies under the
            // same point.
            high->accept_input();
        }
    });
    int entered = 0, exited = 0;
    high->mouse_entered.connect([&] { ++entered; });
    high->mouse_exited.connect([&] { ++exited; });
    route_input(tree, mouse_motion(210, 200));
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(route_input(tree, touch(210, 200, true)));
    EXPECT_EQ(log, std::vector<std::string>{"high"});
    log.clear();
    // This point is 50 px from the circle's centre and its radius is 20, so high is left, while
    // low still contains the point.
    route_input(tree, mouse_motion(170, 170));
    EXPECT_EQ(exited, 1);
    route_input(tree, mouse_button(170, 170, true));
    EXPECT_EQ(log, std::vector<std::string>{"low"});
    // Not pickable, or under a stopping control: nothing.
    log.clear();
    low->set_pickable(false);
    route_input(tree, mouse_button(170, 170, true));
    // Pickable again, so that the second press can be stopped by nothing but the cover.
    low->set_pickable(true);
    auto* cover = root->add_child(std::make_unique<Control>("Cover"));
    cover->set_rect(Rect2(0, 0, 400, 400));
    route_input(tree, mouse_button(170, 170, true));
    EXPECT_TRUE(log.empty());
}

TEST(Text, LineEditTypingAndSubmit) {
    SceneTree tree;
    auto* le = tree.get_root()->add_child(std::make_unique<LineEdit>("Seed"));
    le->set_rect(Rect2(0, 0, 200, 30));
    std::vector<std::string> changes, submitted;
    le->text_changed.connect([&](const std::string& t) { changes.push_back(t); });
    le->text_submitted.connect([&](const std::string& t) { submitted.push_back(t); });
    InputEvent text;
    text.type = InputType::Text;
    text.text = "añ";
    // The same event is sent again after the click, so focus is the one thing that differs between
    // the two.
    route_input(tree, text);  // not focused yet: ignored
    EXPECT_EQ(le->get_text(), "");
    click(tree, 10, 10);
    EXPECT_TRUE(le->has_focus());
    route_input(tree, text);
    text.text = "o1";
    route_input(tree, text);
    InputEvent key;
    key.type = InputType::Key;
    key.pressed = true;
    key.key = Key::Backspace;
    route_input(tree, key);
    // Moves the caret from behind the o to between ñ and o, so the next Backspace removes ñ.
    // Moving the caret alone adds no entry to changes.
    key.key = Key::Left;
    route_input(tree, key);
    key.key = Key::Backspace;  // removes the two-byte ñ whole
    route_input(tree, key);
    EXPECT_EQ(le->get_text(), "ao");
    key.key = Key::Enter;
    // Enter submits the current text without altering it, so changes keeps its four entries.
    route_input(tree, key);
    EXPECT_EQ(changes, (std::vector<std::string>{"añ", "año1", "año", "ao"}));
    EXPECT_EQ(submitted, std::vector<std::string>{"ao"});
    // A press elsewhere takes the focus away.
    click(tree, 500, 500);
    EXPECT_FALSE(le->has_focus());
}

TEST(Text, TextEditLinesCaretAndReadOnly) {
    SceneTree tree;
    auto* box = tree.get_root()->add_child(std::make_unique<TextEdit>("ExportBox"));
    box->set_rect(Rect2(0, 0, 300, 80));
    std::string block;
    for (int i = 0; i < 30; ++i) block += "{ id: " + std::to_string(i) + " },\n";
    box->set_text(block);
    EXPECT_EQ(box->get_line_count(), 31);
    EXPECT_EQ(box->get_line(2), "{ id: 2 },");
    EXPECT_GT(box->get_max_v_scroll(), 0);
    route_input(tree, mouse_button(50, 40, true, MouseButton::WheelDown));
    EXPECT_GT(box->get_v_scroll(), 0);
    // Many more wheel steps than needed, to show that the offset stops at the maximum.
    for (int i = 0; i < 50; ++i) route_input(tree, mouse_button(50, 40, true, MouseButton::WheelDown));
    EXPECT_EQ(box->get_v_scroll(), box->get_max_v_scroll());

    // Editing: type two lines, move up, delete.
    box->set_text("");
    int changes = 0;
    box->text_changed.connect([&] { ++changes; });
    click(tree, 10, 10);
    InputEvent t;
    t.type = InputType::Text;
    t.text = "ab";
    route_input(tree, t);
    InputEvent k;
    k.type = InputType::Key;
    k.pressed = true;
    k.key = Key::Enter;
    route_input(tree, k);
    t.text = "cde";
    route_input(tree, t);
    EXPECT_EQ(box->get_text(), "ab\ncde");
    EXPECT_EQ(box->get_caret_line(), 1);
    k.key = Key::Up;
    // The caret stood at column 3 behind "cde", and the line above has two characters.
    route_input(tree, k);
    EXPECT_EQ(box->get_caret_line(), 0);
    EXPECT_EQ(box->get_caret_column(), 2);  // clamped to the shorter line
    k.key = Key::Backspace;
    route_input(tree, k);
    EXPECT_EQ(box->get_text(), "a\ncde");
    // The two texts, the Enter and the Backspace count as changes; moving up does not.
    EXPECT_EQ(changes, 4);

    // Read-only: typing is ignored, the box still scrolls and takes focus.
    box->editable = false;
    // t still holds "cde", so accepted input would be visible in the text.
    route_input(tree, t);
    EXPECT_EQ(box->get_text(), "a\ncde");
}

TEST(Popups, MenuButtonOpensItsListAndReportsTheItem) {
    SceneTree tree;
    auto* mb = tree.get_root()->add_child(std::make_unique<MenuButton>("CellMenuButton", "Celdas"));
    mb->set_rect(Rect2(10, 10, 120, 32));
    mb->get_popup()->add_item("Agregar", 7);
    mb->get_popup()->add_item("Quitar", 9);
    std::vector<int> ids;
    mb->get_popup()->id_pressed.connect([&](int id) { ids.push_back(id); });
    click(tree, 50, 20);
    // Fatal, because the rows cannot be clicked if the popup did not open.
    ASSERT_TRUE(mb->get_popup()->is_open());
    Rect2 g = mb->get_popup()->get_global_rect();
    // The rows begin 6 px below the popup's top, so 1.5 row heights further down is the middle of
    // the second row, whose id is 9.
    click(tree, g.position.x + 20, g.position.y + 6 + mb->get_popup()->item_height() * 1.5);
    EXPECT_EQ(ids, std::vector<int>{9});
    // A menu button keeps its own caption after a choice, whereas an option button shows the
    // chosen item.
    EXPECT_EQ(mb->get_text(), "Celdas");
    EXPECT_FALSE(mb->get_popup()->is_open());
}

TEST(Popups, OptionButtonSelectsAndOutsidePressOnlyCloses) {
    SceneTree tree;
    tree.set_viewport_size({800, 600});
    auto* ob = tree.get_root()->add_child(std::make_unique<OptionButton>("Speed"));
    ob->add_item("Lenta", 10);
    ob->add_item("Normal", 20);
    ob->add_item("Rapida", 30);
    ob->set_rect(Rect2(100, 100, 160, 36));
    auto* behind = tree.get_root()->add_child(std::make_unique<Button>("Behind"));
    behind->set_rect(Rect2(500, 400, 100, 40));
    int behind_n = 0;
    behind->pressed.connect([&] { ++behind_n; });
    std::vector<int> selected;
    ob->item_selected.connect([&](int i) { selected.push_back(i); });
    // The first item counts as selected without a click.
    EXPECT_EQ(ob->get_selected_id(), 10);
    // Metadata is attached by index, here to the third item, and is read back later through the
    // selection.
    ob->set_item_metadata(2, Variant("golem"));
    EXPECT_EQ(ob->get_item_index(30), 2);

    click(tree, 150, 118);
    PopupMenu* menu = ob->get_popup();
    ASSERT_TRUE(menu->is_open());
    // Third item, in the popup's own rows.
    Rect2 g = menu->get_global_rect();
    double row = menu->item_height();
    double y = g.position.y + 6 + row * 2.5;
    click(tree, g.position.x + 20, y);
    EXPECT_FALSE(menu->is_open());
    // item_selected passes the index 2, not the item's id 30.
    EXPECT_EQ(selected, std::vector<int>{2});
    EXPECT_EQ(ob->get_text(), "Rapida");
    EXPECT_EQ(ob->get_selected_id(), 30);
    EXPECT_EQ(ob->get_selected_metadata().as_string(), "golem");

    click(tree, 150, 118);
    ASSERT_TRUE(menu->is_open());
    // The popup consumes the press that closes it. The same click has to be repeated before the
    // button behind receives it.
    click(tree, 550, 420);  // outside: closes, the button behind stays untouched
    EXPECT_FALSE(menu->is_open());
    EXPECT_EQ(behind_n, 0);
    click(tree, 550, 420);
    EXPECT_EQ(behind_n, 1);
}
