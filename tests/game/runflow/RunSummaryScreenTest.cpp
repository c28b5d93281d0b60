// The run summary screen: the safe template filler over good and broken templates, the values
// read once on entering, the play-again button found among the root's direct children only, and
// the new run it starts or not; plus screenshots of the scene file's screen.
#include <gtest/gtest.h>

#include "engine/scene/SceneFile.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Label.hpp"
#include "game/scenes/RunSummaryScreen.hpp"
#include "game/ui/TextTemplate.hpp"
#include "game/runflow/RunFlowRig.hpp"

namespace {

using game::RunSummaryScreen;
using game::TextTemplate;

// Checks a filler that puts whole numbers into a text template, and then the end-of-run screen
// that uses it. The screen tests share one order: seed the run with known totals, create the
// scene, set its two options while it is still outside the tree, make it current and run a frame.
// Labels are then read by node path and the button is pressed like a player would. The remaining
// tests build a screen by hand, compare two scene texts without a tree, and save pictures.
TEST(TextTemplateTest, FillsWholeNumbersAndKeepsWhatItCannotFill) {
    struct Case {
        const char* tmpl;
        std::vector<int64_t> numbers;
        const char* expected;
    };
    // A placeholder takes the next number only when it can be filled. In "%s nodos, %d bajas" with
    // 3 and 41, the "%s" stays as written and uses up nothing, so "%d" gets 3 and 41 is left over.
    // The 20-digit width would not fit in 64 bits, and INT64_MIN has no positive counterpart in
    // int64_t, so neither may be handled by plain parsing or negating.
    const Case cases[] = {
        {"Completaste %d nodos y %d bajas.", {3, 41}, "Completaste 3 nodos y 41 bajas."},
        {"%i/%i", {7, -2}, "7/-2"},
        {"[%03d] [%-4d] [%+d] [%5d]", {7, 8, 9, -10}, "[007] [8   ] [+9] [  -10]"},
        {"Solo %d", {3, 41}, "Solo 3"},                       // an extra number is ignored
        {"%d y %d y %d", {3, 41}, "3 y 41 y %d"},             // a missing one stays as written
        {"%s nodos, %d bajas", {3, 41}, "%s nodos, 3 bajas"}, // not a whole-number placeholder
        {"%f %x %n %p %", {1, 2}, "%f %x %n %p %"},
        {"100%% listo: %d", {5}, "100% listo: 5"},
        {"", {3, 41}, ""},
        {"%99999999999999999999d", {1}, "                               1"},  // width held at 32
        {"%d", {INT64_MIN}, "-9223372036854775808"},
        {"sin huecos", {}, "sin huecos"},
        {"ñandú %d", {2}, "ñandú 2"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextTemplate::fill_whole_numbers(c.tmpl, c.numbers), c.expected) << c.tmpl;
}

// Adds a run with fixed totals to the rig, and a way to configure the screen before it enters the
// tree.
struct SummaryTest : runflow::RunFlowRig {
    // new_run comes first because it resets the counters set below. The totals 5, 77 and 2 all
    // differ, so a value shown under the wrong label is noticed.
    void seed() {
        tutorial_done();
        rs().new_run();
        rs().nodes_done = 5;
        rs().total_kills = 77;
        // The list is assigned directly instead of through add_relic, so no relic effect changes
        // the run; the screen needs just the count.
        rs().relics = eng::Array{eng::Variant(eng::Dictionary{{"id", "iron_will"}}),
                                 eng::Variant(eng::Dictionary{{"id", "fire_gem"}})};
    }
    // The caller owns the returned scene, and s merely points into it. Both options are set here
    // because the screen reads its values on entering the tree, so a later change of the template
    // would come too late.
    std::unique_ptr<eng::Node> fresh(const std::string& subtitle, bool auto_new_run = true) {
        auto made = tree->scenes().instantiate(RunSummaryScreen::SCENE_PATH);
        auto* s = dynamic_cast<RunSummaryScreen*>(made.get());
        EXPECT_NE(s, nullptr);
        if (s) {
            s->subtitle_template = subtitle;
            s->auto_new_run = auto_new_run;
        }
        return made;
    }
    std::string text(const char* path) {
        auto* l = tree->get_current_scene()->get_node_as<eng::Label>(path);
        // A missing label yields a text that matches no expected value, so the comparison fails
        // and the test goes on.
        return l ? l->get_text() : "<missing>";
    }
};

TEST_F(SummaryTest, ShowsTheRunOnceWithGoodAndBrokenTemplates) {
    struct Case {
        const char* tmpl;
        const char* shown;
    };
    // The numbers are offered in the order nodes, kills. With "%s nodos, %d enemigos, %d" the
    // first "%d" therefore shows 5 although the word after it is "enemigos", and the second shows
    // 77.
    for (const Case& c : {Case{"%d nodos, %d enemigos", "5 nodos, 77 enemigos"},
                          Case{"%s nodos, %d enemigos, %d", "%s nodos, 5 enemigos, 77"},
                          Case{"%d %d %d %d", "5 77 %d %d"}, Case{"", ""}}) {
        SCOPED_TRACE(c.tmpl);
        // Seeded again on each pass, since the previous one left total_kills at 500.
        seed();
        tree->set_current_scene_now(fresh(c.tmpl), RunSummaryScreen::SCENE_PATH);
        frames(1);
        EXPECT_EQ(text("SubLabel"), c.shown);
        EXPECT_EQ(text("TitleLabel"), "FIN DE LA RUN");
        EXPECT_EQ(text("Stats/NodesBox/NodesVal"), "5");
        EXPECT_EQ(text("Stats/KillsBox/KillsVal"), "77");
        EXPECT_EQ(text("Stats/RelicsBox/RelicsVal"), "2");
        rs().total_kills = 500;  // read once: later changes do not show
        frames(2);
        EXPECT_EQ(text("Stats/KillsBox/KillsVal"), "77");
    }
}

TEST_F(SummaryTest, PlayAgainStartsANewRunOnlyWhenAsked) {
    for (bool auto_new_run : {true, false}) {
        SCOPED_TRACE(auto_new_run);
        // The pass with auto_new_run on wipes the totals, so the next one needs them back.
        seed();
        tree->set_current_scene_now(fresh("%d %d", auto_new_run), RunSummaryScreen::SCENE_PATH);
        frames(1);
        press("PlayAgain");
        EXPECT_EQ(scene_path(), "scenes/Main");
        // Both settings lead to the same scene; the totals tell them apart. A new run brings 77
        // down to 0, while without one the finished run stays as it was.
        EXPECT_EQ(rs().total_kills, auto_new_run ? 0 : 77);
        EXPECT_EQ(rs().nodes_done, auto_new_run ? 0 : 5);
    }
}

TEST_F(SummaryTest, OnlyADirectChildButtonPlaysAgain) {
    seed();
    auto screen = std::make_unique<RunSummaryScreen>();
    auto* box = screen->add_child(std::make_unique<eng::VBoxContainer>("Box"));
    auto* nested = box->add_child(std::make_unique<eng::Button>("Nested", "Jugar"));
    // Taken before the move below; moving the unique_ptr hands over ownership but leaves the
    // object at the same address.
    RunSummaryScreen* s = screen.get();
    tree->set_current_scene_now(std::move(screen), RunSummaryScreen::SCENE_PATH);
    frames(1);
    EXPECT_EQ(s->_find_play_again_button(), nullptr);
    // Emitted directly, so the result does not depend on where the hand-built button lies. If the
    // screen had connected to it, the scene would change within the next frame.
    nested->pressed.emit();
    frames(1);
    EXPECT_EQ(scene_path(), RunSummaryScreen::SCENE_PATH);
    EXPECT_EQ(rs().total_kills, 77);
}

// The built-in copy that a damaged scene file falls back to is the shipped file, block for block.
TEST(RunSummaryBuiltIn, MatchesTheShippedSceneFile) {
    eng::SceneFile shipped, builtin;
    // Both reads must succeed before the comparison, or two files that failed to load could pass
    // as equal.
    ASSERT_EQ(shipped.load(std::string(GAME_SOURCE_DIR) + "/data/scenes/RunSummaryScreen.scene"), eng::Error::OK);
    ASSERT_EQ(builtin.parse(RunSummaryScreen::builtin_scene_text(), "built-in"), eng::Error::OK);
    // Both sides go through the same encoder, so parsed content is compared and not the raw bytes
    // of the two sources.
    EXPECT_EQ(builtin.encode_to_text(), shipped.encode_to_text());
}

TEST_F(SummaryTest, Screenshots) {
    struct Size {
        int w, h;
    };
    // One wide, one very wide and one 4:3 window. The pictures are not compared with anything; the
    // test just needs them to be saved without an error.
    for (const Size sz : {Size{1536, 1024}, Size{2400, 1080}, Size{1024, 768}}) {
        start_app(sz.w, sz.h);
        seed();
        open_scene<RunSummaryScreen>(RunSummaryScreen::SCENE_PATH);
        shot_to("summary_" + std::to_string(sz.w) + "x" + std::to_string(sz.h) + ".png");
    }
}

}  // namespace
