// The tutorial panel's sequence on a plain tree: entrance, typing speed and blips, paging and
// button texts, action waits and the tree's pause, the finish and the panel freeing itself.
#include <gtest/gtest.h>

#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RichTextLabel.hpp"
#include "game/tutorial/TutorialTestSupport.hpp"

namespace game::testing {
namespace {

using Steps = std::vector<TutorialStep>;

// Drives a panel through whole sequences by game time and by taps on its box, and checks what the
// player sees, when the tree is paused and what the owner is told. Most tests add the panel, start
// it with a few steps, run out the entrance and only then tap or let time pass, since typing does
// not begin earlier. The fixture's records carry the owner's side: emitted holds the step
// dictionaries, order the sequence of signals, and finished the number of endings.
class TutorialPanelFlowTest : public TutorialTreeTest {};

TEST_F(TutorialPanelFlowTest, EntranceRisesAndFadesInThenPausesAndTypesFirstLine) {
    add_panel();
    eng::Vector2 rest = panel->get_box_rest_position();
    start({TutorialStep::dialogue({"Hola"})});
    EXPECT_TRUE(panel->is_in_transition());
    EXPECT_TRUE(panel->get_next_button()->is_disabled());
    EXPECT_DOUBLE_EQ(panel->get_ui_root()->get_modulate().a, 0.0);
    EXPECT_DOUBLE_EQ(panel->get_dialogue_box()->get_position().y, rest.y + TutorialPanel::ENTRANCE_OFFSET_Y);
    EXPECT_EQ(panel->get_name_label()->get_text(), "Mago Oscuro");

    frames(9);  // 0.15 s: half way, the tree still runs (the owner decides that before the start)
    EXPECT_FALSE(tree->is_paused());
    EXPECT_GT(panel->get_ui_root()->get_modulate().a, 0.3);
    EXPECT_LT(panel->get_dialogue_box()->get_position().y, rest.y + TutorialPanel::ENTRANCE_OFFSET_Y);
    EXPECT_TRUE(emitted.empty());

    // The end of the entrance does several things together: the tree pauses, the box lands on its
    // rest position, the button is enabled, and the first step is announced as typing begins.
    finish_entrance();
    EXPECT_TRUE(tree->is_paused());
    EXPECT_FALSE(panel->is_in_transition());
    EXPECT_EQ(panel->get_dialogue_box()->get_position(), rest);
    EXPECT_DOUBLE_EQ(panel->get_ui_root()->get_modulate().a, 1.0);
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].get_array("lines").size(), 1u);
    EXPECT_TRUE(panel->is_typing());
    EXPECT_FALSE(panel->get_next_button()->is_disabled());
}

// Typed characters after a time from the start of a line, at several clock factors.
TEST_F(TutorialPanelFlowTest, TypesOneCharacterEvery20msOfTheGameClockWithOneBlipEach) {
    struct Case {
        double time_scale;
        double seconds;
        int visible;  // -1: the whole line
    } cases[] = {
        {1.0, 0.0, 0}, {1.0, 0.5, 25}, {1.0, 1.0, 50}, {2.0, 0.5, 50}, {0.0, 1.0, 0}, {1.0, 1.5, -1},
    };
    // Sixty characters need 1.2 s at factor 1, so the case at 1.0 s is still typing with 50 shown,
    // and the one at 1.5 s has the whole line out. Factor 2 for 0.5 s is one second of game time,
    // again 50 characters.
    const std::string line(60, 'a');
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.time_scale << " at " << c.seconds);
        // gtest has already set the fixture up once for this test, so each case tears it down and
        // builds it again; otherwise the clock factor and the panel of the case before would carry
        // over.
        TearDown();
        SetUp();
        add_panel();
        start({TutorialStep::dialogue({line})});
        finish_entrance();
        // The entrance's last frame began the line; its first tick is one interval later.
        int blips0 = panel->get_blip_count();
        ASSERT_EQ(panel->get_message_label()->visible_characters, 0);
        // Set only after the entrance, which therefore runs at the normal rate in each case and
        // leaves typing as the only thing measured.
        tree->set_time_scale(c.time_scale);
        seconds(c.seconds);
        EXPECT_EQ(panel->get_message_label()->visible_characters, c.visible);
        // The label's -1 means no limit, so for the blip count it has to be turned back into the
        // line's 60 characters.
        int typed = c.visible < 0 ? 60 : c.visible;
        EXPECT_EQ(panel->get_blip_count() - blips0, typed);
        EXPECT_EQ(panel->is_typing(), c.visible >= 0);
    }
}

TEST_F(TutorialPanelFlowTest, FirstCharacterShows20msAfterTheLineBeginsAndBlipPitchVaries) {
    add_panel();
    start({TutorialStep::dialogue({"Hola"})});
    finish_entrance();
    tree->process_frame(0.019);
    EXPECT_EQ(panel->get_message_label()->visible_characters, 0);
    tree->process_frame(0.002);
    EXPECT_EQ(panel->get_message_label()->visible_characters, 1);
    // Both start outside the pitch range, on the wrong side, so the first blip replaces them. The
    // loop then types the last three letters of \"Hola\", one per 0.02 s step, at 0.041, 0.061 and
    // 0.081 s.
    double lo = 2, hi = 0;
    for (int i = 0; i < 3; ++i) {
        tree->process_frame(0.02);
        lo = std::min(lo, panel->get_last_blip_pitch());
        hi = std::max(hi, panel->get_last_blip_pitch());
    }
    EXPECT_FALSE(panel->is_typing());
    EXPECT_EQ(panel->get_blip_count(), 4);
    EXPECT_GE(lo, 0.9);
    EXPECT_LE(hi, 1.1);
    EXPECT_NE(lo, hi);
}

TEST_F(TutorialPanelFlowTest, EmptyLineTakesOneTickAndOneBlip) {
    add_panel();
    start({TutorialStep::dialogue({"", "b"})});
    finish_entrance();
    EXPECT_TRUE(panel->is_typing());
    // An empty line is not skipped: it counts as typing until its single tick, and afterwards the
    // panel stays on it until a tap pages on.
    tree->process_frame(0.021);
    EXPECT_FALSE(panel->is_typing());
    EXPECT_EQ(panel->get_blip_count(), 1);
    EXPECT_EQ(panel->get_line_index(), 0);
}

TEST_F(TutorialPanelFlowTest, TapWhileTypingShowsWholeLineWithoutMoreBlipsAndNextTapPages) {
    add_panel();
    start({TutorialStep::dialogue({"Una linea bastante larga", "Segunda"}), TutorialStep::dialogue({"Ultima"})});
    finish_entrance();
    seconds(0.1);
    int blips = panel->get_blip_count();
    EXPECT_TRUE(tap_box());
    EXPECT_FALSE(panel->is_typing());
    EXPECT_EQ(panel->get_message_label()->visible_characters, -1);
    // Long enough for some 25 more ticks, so a typing timer left running after the tap would show
    // up as extra blips.
    seconds(0.5);
    EXPECT_EQ(panel->get_blip_count(), blips);
    EXPECT_EQ(panel->get_next_button()->get_text(), "Siguiente");

    EXPECT_TRUE(tap_box());
    EXPECT_EQ(panel->get_line_index(), 1);
    EXPECT_EQ(panel->get_message_label()->get_text(), "Segunda");
    EXPECT_EQ(panel->get_next_button()->get_text(), "Siguiente");  // while typing
    // The first of these taps completes \"Segunda\" and the second leaves the step. Steps are
    // announced once each, not once per line, hence two emissions after three lines have been
    // begun.
    tap_box();
    tap_box();
    EXPECT_EQ(panel->get_step_index(), 1);
    EXPECT_EQ(emitted.size(), 2u);
    tap_box();  // shown at once
    EXPECT_EQ(panel->get_next_button()->get_text(), "Finalizar");
    tap_box();
    EXPECT_EQ(finished, 1);
}

TEST_F(TutorialPanelFlowTest, ActionStepWaitsWithTheGameRunningUntilItsActionIsReported) {
    add_panel();
    TutorialStep act = TutorialStep::action("do_it", {"Haz algo"}, "Hazlo ya");
    // A key the panel has no use for itself; owners hang their own data on a step this way and
    // read it back from the emitted dictionary.
    act.extra.set("owner_key", eng::varr("x", 2));
    start({act, TutorialStep::dialogue({"Bien"})});
    finish_entrance();
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].get("owner_key"), eng::Variant(eng::varr("x", 2)));  // handed back unchanged
    EXPECT_FALSE(panel->is_waiting_for_action());
    tap_box();  // shows the last line: the wait begins at once
    EXPECT_TRUE(panel->is_waiting_for_action());
    EXPECT_TRUE(panel->is_waiting_for_action("do_it"));
    EXPECT_FALSE(panel->is_waiting_for_action("other"));
    EXPECT_FALSE(tree->is_paused());
    EXPECT_TRUE(panel->get_next_button()->is_disabled());
    EXPECT_EQ(panel->get_next_button()->get_text(), "Hazlo ya");

    int before = counter->frames;
    frames(5);
    EXPECT_EQ(counter->frames, before + 5);  // the screen runs during the wait
    EXPECT_TRUE(tap_box());                  // swallowed, changes nothing
    EXPECT_TRUE(panel->is_waiting_for_action("do_it"));

    // Given a region here only so that the completion below can be seen to clear it.
    panel->set_allowed_input_regions(std::vector<eng::Rect2>{eng::Rect2(0, 0, 10, 10)});
    // An empty id must not pass as a match for whatever is awaited, although asking
    // is_waiting_for_action() without an id does mean any action.
    for (const char* wrong : {"", "other"}) {
        panel->complete_action_step(wrong);
        EXPECT_TRUE(panel->is_waiting_for_action("do_it")) << wrong;
    }
    panel->complete_action_step("do_it");
    EXPECT_TRUE(tree->is_paused());
    EXPECT_TRUE(panel->get_allowed_input_regions().empty());
    // Three emissions for two steps: the action step, an empty dictionary that tells the owner the
    // wait is over, then the dialogue step.
    ASSERT_EQ(emitted.size(), 3u);
    EXPECT_TRUE(emitted[1].empty());
    EXPECT_EQ(emitted[2].get_array("lines")[0].as_string(), "Bien");
    EXPECT_FALSE(panel->get_next_button()->is_disabled());

    before = counter->frames;
    frames(5);
    EXPECT_EQ(counter->frames, before);  // paused while the player reads
}

TEST_F(TutorialPanelFlowTest, WaitStartsWhenLastLineIsTypedOutAndUsesDefaultWaitText) {
    add_panel();
    start({TutorialStep::action("go", {"ab"})});
    finish_entrance();
    // Two characters are out after 0.04 s, so the wait begins here without a tap.
    seconds(0.05);
    EXPECT_TRUE(panel->is_waiting_for_action("go"));
    EXPECT_EQ(panel->get_next_button()->get_text(), "Completa la accion");
}

TEST_F(TutorialPanelFlowTest, CompletingTheLastStepsActionEmitsEmptyTwiceThenFinishes) {
    add_panel();
    start({TutorialStep::action("go", {})});
    finish_entrance();
    EXPECT_TRUE(panel->is_waiting_for_action("go"));  // no lines: the wait begins at once
    panel->complete_action_step("go");
    // The first empty dictionary closes the action and the second closes the sequence, so an owner
    // that clears its guidance on an empty step must cope with getting it twice.
    EXPECT_EQ(order, (std::vector<std::string>{"step", "{}", "{}", "finished"}));
    EXPECT_FALSE(tree->is_paused());
}

TEST_F(TutorialPanelFlowTest, EmptyStepListPausesUnpausesAndFinishesAfterTheEntrance) {
    add_panel();
    // A number, a string and an empty array are dropped rather than turned into steps, which
    // leaves a sequence of length zero.
    panel->start_tutorial_sequence("Mago Oscuro", nullptr, eng::varr(1, "no", eng::Array()));  // none is a step
    EXPECT_EQ(panel->get_step_count(), 0);
    finish_entrance();
    EXPECT_EQ(order, (std::vector<std::string>{"{}", "finished"}));
    EXPECT_FALSE(tree->is_paused());
    // The finish is reported while the panel is still fading out, not after it has gone.
    EXPECT_TRUE(panel->is_in_transition());
}

TEST_F(TutorialPanelFlowTest, StepWithoutLinesIsPassedOverAndActionWithoutLinesKeepsThePreviousLine) {
    add_panel();
    TutorialStep blank;  // neither lines nor message
    TutorialStep msg;
    msg.message = "Desde message";
    start({TutorialStep::dialogue({"Primera"}), blank, msg, TutorialStep::action("act", {})});
    finish_entrance();
    tap_box();
    tap_box();  // into the blank step, then at once into the message step
    EXPECT_EQ(panel->get_step_index(), 2);
    // The blank step is announced like the others even though the player never sees it, so owners
    // receive it too.
    EXPECT_EQ(emitted.size(), 3u);
    EXPECT_EQ(panel->get_message_label()->get_text(), "Desde message");
    // One tap completes the message line, the next enters the action step. With no line of its own
    // to type, that step waits at once and leaves the old text standing.
    tap_box();
    tap_box();
    EXPECT_EQ(panel->get_step_index(), 3);
    EXPECT_TRUE(panel->is_waiting_for_action("act"));
    EXPECT_EQ(panel->get_message_label()->get_text(), "Desde message");
}

// An action step that names no action would wait for ever; it pages on the panel's own button.
TEST_F(TutorialPanelFlowTest, ActionStepWithoutActionIdPagesOnTheButton) {
    add_panel();
    // Filled in by hand, since TutorialStep::action takes an action id and this step must have
    // none.
    TutorialStep broken;
    broken.type = "action";
    broken.lines = {"Sin accion"};
    start({broken, TutorialStep::dialogue({"Despues"})});
    finish_entrance();
    tap_box();
    EXPECT_FALSE(panel->is_waiting_for_action());
    EXPECT_FALSE(panel->get_next_button()->is_disabled());
    EXPECT_EQ(panel->get_next_button()->get_text(), "Siguiente");
    EXPECT_TRUE(tree->is_paused());
    tap_box();
    EXPECT_EQ(panel->get_step_index(), 1);
    EXPECT_EQ(panel->get_message_label()->get_text(), "Despues");
}

TEST_F(TutorialPanelFlowTest, StepSpeakerAndPortraitOverrideTheSequenceDefaultsForThatStepOnly) {
    add_panel();
    TutorialStep other = TutorialStep::dialogue({"a"});
    other.speaker_name = "Aprendiz";
    start({other, TutorialStep::dialogue({"b"})});
    finish_entrance();
    EXPECT_EQ(panel->get_name_label()->get_text(), "Aprendiz");
    tap_box();
    tap_box();
    EXPECT_EQ(panel->get_name_label()->get_text(), "Mago Oscuro");
}

TEST_F(TutorialPanelFlowTest, ActionsDuringEntranceOrExitAreIgnoredAndTheExitFreesThePanel) {
    add_panel();
    start({TutorialStep::dialogue({"x"})});
    // Neither call may leave a trace: the entrance still ends on step 0, and the line then needs
    // its usual two taps.
    panel->complete_action_step("x");
    tap_box();
    finish_entrance();
    EXPECT_EQ(panel->get_step_index(), 0);
    tap_box();
    tap_box();
    ASSERT_EQ(finished, 1);
    EXPECT_TRUE(panel->is_in_transition());
    EXPECT_EQ(panel->get_next_button()->get_text(), "Finalizar");
    EXPECT_TRUE(panel->get_next_button()->is_disabled());
    tap_box();  // swallowed during the fade
    EXPECT_EQ(finished, 1);
    // Six frames are 0.1 s, half of the fade. The eight that follow bring it to about 0.23 s, past
    // its 0.2 s end.
    frames(6);
    ASSERT_TRUE(panel_ref.valid());
    EXPECT_GT(panel->get_ui_root()->get_modulate().a, 0.0);
    EXPECT_LT(panel->get_ui_root()->get_modulate().a, 1.0);
    frames(8);  // 0.2 s in all
    // The panel has freed itself by now, so the raw pointer dangles and only the node reference
    // may be asked.
    EXPECT_FALSE(panel_ref.get());
}

TEST_F(TutorialPanelFlowTest, TimingsStandStillWhileTheClockFactorIsZeroButTapsStillPage) {
    add_panel();
    start({TutorialStep::dialogue({"abc", "def"})});
    finish_entrance();
    // Stopped after the entrance, so the line has begun but no tick ever comes. Paging depends on
    // input alone: one tap shows \"abc\" whole and the next moves to \"def\".
    tree->set_time_scale(0.0);
    seconds(1.0);
    EXPECT_EQ(panel->get_message_label()->visible_characters, 0);
    tap_box();
    tap_box();
    EXPECT_EQ(panel->get_line_index(), 1);
}

TEST_F(TutorialPanelFlowTest, StartBeforeEnteringTheTreeRunsOnEnterAndASecondStartIsIgnored) {
    auto p = std::make_unique<TutorialPanel>();
    // Called while the panel has no tree, so the request has to be kept until add_child brings it
    // in. The later call with other texts must not replace it, as the name and the line below
    // show.
    p->start_tutorial("Mago Oscuro", nullptr, eng::varr("uno"));
    panel = screen->add_child(std::move(p));
    // The panel is made here without add_panel, so the fixture's reference to it is set by hand.
    panel_ref = eng::NodeRef<TutorialPanel>(panel);
    panel->start_tutorial("Otro", nullptr, eng::varr("dos", "tres"));
    finish_entrance();
    EXPECT_EQ(panel->get_step_count(), 1);
    EXPECT_EQ(panel->get_current_lines(), std::vector<std::string>{"uno"});
    EXPECT_EQ(panel->get_name_label()->get_text(), "Mago Oscuro");
}

// Owners open the panel through its scene; a missing scene or one whose root is something else
// gives nothing, so each owner can fall back on a plain panel or do without.
TEST_F(TutorialPanelFlowTest, APanelFromItsSceneOnlyWhenTheSceneIsRegisteredAndIsAPanel) {
    EXPECT_EQ(TutorialPanel::instance_from_scene(*tree), nullptr);
    // Registers a root of the wrong type under the panel's own path; the registration after it
    // takes its place, and only then does the lookup give a panel.
    tree->scenes().add(TutorialPanel::SCENE_PATH, [] { return std::make_unique<eng::Control>("NotAPanel"); });
    EXPECT_EQ(TutorialPanel::instance_from_scene(*tree), nullptr);
    tree->scenes().add(TutorialPanel::SCENE_PATH, [] { return std::make_unique<TutorialPanel>(); });
    std::unique_ptr<TutorialPanel> made = TutorialPanel::instance_from_scene(*tree);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->class_name(), "TutorialPanel");
}

}  // namespace
}  // namespace game::testing
