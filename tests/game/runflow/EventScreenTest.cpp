// The event screen on the real game tree: each option's effect with a seeded draw, the stars the
// run gives the event node, the one-choice rule, the options that cannot take effect, the upgrade
// draw among the run's unlocked mages, the return to the map, and screenshots.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/ui/Label.hpp"
#include "game/scenes/EventScreen.hpp"
#include "game/services/GameData.hpp"
#include "game/runflow/RunFlowRig.hpp"

namespace {

using game::EventScreen;

// The fixture puts a run on an event node, opens the event screen with a chosen event and random
// seed, and presses options by tapping their buttons. The tests then read the outcome from the run
// state: lives, gold, relics, mage multipliers, completed nodes and stars. These values index the
// event table and go to set_event_index, so their order must match the table's. Options are built
// when the screen enters the tree, so whatever decides their availability must be set before that.
enum Ev { SANTUARIO = 0, MERCADER = 1, ALTAR = 2, ESTRELLA = 3 };

struct EventTest : runflow::RunFlowRig {
    // The event node the run stands on, kept for the completion and star checks; -1 when the
    // screen is opened without one.
    int node = -1;

    // The run entered at its event node, then the screen opened on a chosen event and seed.
    EventScreen* open_event(int event_index, uint64_t seed = 1, bool with_node = true) {
        // The helper leaves the run at a node of this type and returns its id. Without a node, a
        // plain new run is started instead.
        node = with_node ? seed_to_node("event") : -1;
        if (!with_node) {
            tutorial_done();
            rs().new_run();
        }
        // The event and seed are set while the test still owns the screen. Moving it into the tree
        // hands over ownership and builds the options, so a later event index would come too late.
        // The raw pointer is good until the screen is replaced.
        auto made = tree->scenes().instantiate(EventScreen::SCENE_PATH);
        auto* screen = dynamic_cast<EventScreen*>(made.get());
        EXPECT_NE(screen, nullptr);
        screen->set_event_index(event_index);
        screen->rng().set_seed(seed);
        tree->set_current_scene_now(std::move(made), EventScreen::SCENE_PATH);
        frames(1);
        return screen;
    }
    // Null once another kind of scene is current, for instance after the switch to the map.
    EventScreen* ev() const { return dynamic_cast<EventScreen*>(tree->get_current_scene()); }
    // Taps the middle of the button, so layout and input routing are exercised as well. A fatal
    // failure here leaves this helper but not the calling test.
    void choose(size_t i) {
        ASSERT_NE(ev()->get_option_button(i), nullptr);
        tap(ev()->get_option_button(i)->get_global_rect().center());
    }
    // A seed whose first draw in [0, 1) falls below `below` (or not).
    static uint64_t seed_where_first_draw(bool under, double below) {
        // Tries seeds 1 to 999, each on a new generator. The seed found steers an option because
        // the screen's generator gets the same seed and so repeats the same first draw.
        for (uint64_t s = 1; s < 1000; ++s) {
            eng::RandomNumberGenerator r(s);
            if ((r.randf() < below) == under) return s;
        }
        // ADD_FAILURE marks the test failed but does not leave the function, so a value must still
        // be returned.
        ADD_FAILURE() << "no seed";
        return 1;
    }
    // The damage multiplier of every mage in the tower table, by id, taken before and after a
    // choice to see which ones moved.
    std::map<std::string, double> dmg_muls() {
        std::map<std::string, double> out;
        for (const auto& [id, def] : tree->service<game::GameData>("GameData")->TOWERS())
            out[id.as_string()] = rs().get_tower_dmg_mul(id.as_string());
        return out;
    }
};

TEST_F(EventTest, TextsAndCaptionsFollowTheEventTable) {
    for (int e = 0; e < 4; ++e) {
        EventScreen* s = open_event(e);
        const auto& def = EventScreen::EVENTS()[size_t(e)];
        EXPECT_EQ(s->get_node_as<eng::Label>("Icon")->get_text(), def.icon);
        EXPECT_EQ(s->get_node_as<eng::Label>("Title")->get_text(), def.title);
        EXPECT_EQ(s->get_node_as<eng::Label>("Desc")->get_text(), def.desc);
        ASSERT_EQ(s->get_option_count(), def.opts.size());
        // The 3 extra characters are the two brackets and the space. Only the start of the caption
        // is compared, because a disabled option also carries its reason in the caption.
        for (size_t i = 0; i < def.opts.size(); ++i)
            EXPECT_EQ(s->get_option_caption(i).substr(0, def.opts[i].tag.size() + def.opts[i].text.size() + 3),
                      "[" + def.opts[i].tag + "] " + def.opts[i].text);
    }
    // The loop compares the screen with the table; these literals pin two entries of the table
    // itself.
    EXPECT_EQ(EventScreen::EVENTS()[1].opts[0].tag, "Comprar (50 oro)");
    EXPECT_EQ(EventScreen::EVENTS()[3].opts[2].text, "Torreta aleatoria +30% dano, +20% vel.");
}

TEST_F(EventTest, EachOptionChangesTheRunAndEarnsItsStars) {
    struct Case {
        const char* name;
        int event;
        size_t option;
        bool draw_under;  // the first draw falls under the option's chance
        int lives_before, gold_before;
        int lives_after, gold_after, stars;
    };
    // Some rows sit at a limit: 9990 gold plus the gift stops at 9999, and 18 lives are healed no
    // further than 20. The stars follow the lives lost: none gives 3, two of ten gives 2, three of
    // ten gives 1.
    const Case cases[] = {
        {"Absorber", SANTUARIO, 0, true, 10, 100, 8, 130, 2},
        {"Ignorar", SANTUARIO, 2, true, 10, 100, 10, 100, 3},
        {"Rechazar", MERCADER, 2, true, 10, 100, 10, 100, 3},
        {"Robar fallido", MERCADER, 1, false, 10, 100, 7, 100, 1},
        {"Robar logrado", MERCADER, 1, true, 10, 100, 10, 100, 3},
        {"Comprar", MERCADER, 0, true, 10, 100, 10, 50, 3},
        {"Sacrificar", ALTAR, 0, true, 5, 100, 1, 100, 1},
        {"Pedir oro", ESTRELLA, 0, true, 10, 9990, 10, 9999, 3},
        {"Pedir salud", ESTRELLA, 1, true, 18, 100, 20, 100, 3},
        // Left at 0 lives the node earns 0 stars, which the run reads back as a done node's 3.
        {"Absorber a 2 vidas", SANTUARIO, 0, true, 2, 100, 0, 130, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This first opening puts the run on its event node and sets the node id; the screen under
        // test is the second one below.
        open_event(c.event, seed_where_first_draw(c.draw_under, 0.5));
        rs().lives = c.lives_before;
        rs().gold = c.gold_before;
        const auto before = dmg_muls();
        // Options were built on entry; reopen so availability sees the seeded lives and gold.
        auto made = tree->scenes().instantiate(EventScreen::SCENE_PATH);
        auto* s = dynamic_cast<EventScreen*>(made.get());
        s->set_event_index(c.event);
        // The new screen has a generator of its own, so it must be seeded again or the draw would
        // not be the chosen one.
        s->rng().set_seed(seed_where_first_draw(c.draw_under, 0.5));
        tree->set_current_scene_now(std::move(made), EventScreen::SCENE_PATH);
        frames(1);
        choose(c.option);
        EXPECT_EQ(rs().lives, c.lives_after);
        EXPECT_EQ(rs().gold, c.gold_after);
        EXPECT_TRUE(rs().is_node_completed(node));
        EXPECT_EQ(rs().get_node_stars(node), c.stars);
        const auto after = dmg_muls();
        int changed = 0;
        // Adds 1 for each mage whose multiplier differs at all. Exact comparison is right here,
        // since an untouched value stays identical.
        for (const auto& [id, v] : after) changed += v != before.at(id);
        // Buying and a successful theft each strengthen exactly one mage, whichever the draw
        // picks. The other rows apart from the sacrifice must change none.
        const bool one_buff = std::string(c.name) == "Comprar" || std::string(c.name) == "Robar logrado";
        if (std::string(c.name) == "Sacrificar") {
            // Fixes the number of mages, so the loop below cannot pass by running over an empty or
            // shortened map.
            EXPECT_EQ(after.size(), 11u);
            for (const auto& [id, v] : after) EXPECT_NEAR(v, before.at(id) * 1.15, 1e-9) << id;
        } else {
            EXPECT_EQ(changed, one_buff ? 1 : 0);
        }
    }
}

TEST_F(EventTest, OptionsThatCannotTakeEffectAreDisabledWithTheirReason) {
    struct Case {
        int event;
        size_t option;
        int lives, gold;
        const char* reason;
    };
    // Both rows sit just short of the condition: 49 gold is one too few, and exactly 4 lives is
    // not enough because the option asks for more than 4.
    for (const Case& c : {Case{MERCADER, 0, 10, 49, "Necesitas 50 oro."},
                          Case{ALTAR, 0, 4, 100, "Necesitas mas de 4 vidas."}}) {
        SCOPED_TRACE(c.reason);
        // open_event is not used because lives and gold have to change between entering the node
        // and building the screen.
        seed_to_node("event");
        const int id = rs().current_node_id;
        rs().lives = c.lives;
        rs().gold = c.gold;
        auto made = tree->scenes().instantiate(EventScreen::SCENE_PATH);
        auto* s = dynamic_cast<EventScreen*>(made.get());
        s->set_event_index(c.event);
        tree->set_current_scene_now(std::move(made), EventScreen::SCENE_PATH);
        frames(1);
        eng::Button* b = s->get_option_button(c.option);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->is_disabled());
        EXPECT_NE(s->get_option_caption(c.option).find(c.reason), std::string::npos);
        s->_on_option_pressed(c.option);  // even a press that gets through changes nothing
        // A refused press must not use up the visit's single choice, or the player could no longer
        // take another option.
        EXPECT_FALSE(s->has_chosen());
        EXPECT_FALSE(rs().is_node_completed(id));
        EXPECT_EQ(rs().lives, c.lives);
        EXPECT_EQ(rs().gold, c.gold);
        // The other options stay open.
        EXPECT_FALSE(s->get_option_button(c.option + 1)->is_disabled());
    }
}

TEST_F(EventTest, OneChoiceAVisitThenTheMapAfterTheDelay) {
    EventScreen* s = open_event(ESTRELLA);
    // Counted beforehand so the check below shows that the repeated presses complete the node
    // once, not three times.
    const int done_before = rs().nodes_done;
    choose(0);
    EXPECT_EQ(rs().gold, 160);
    // Called directly, past the buttons, so the screen's own one-choice rule has to stop them. A
    // second helping of gold would show as more than 160.
    s->_on_option_pressed(0);
    s->_on_option_pressed(1);
    EXPECT_EQ(rs().gold, 160);
    EXPECT_EQ(rs().lives, rs().max_lives);
    EXPECT_EQ(rs().nodes_done, done_before + 1);
    // The screen is still there after 0.2 seconds and gone after 0.45, so the delay lies between
    // the two and leaves time to read the result.
    seconds(0.2);
    EXPECT_EQ(scene_path(), EventScreen::SCENE_PATH);
    seconds(0.25);
    EXPECT_EQ(scene_path(), "scenes/Map");
}

TEST_F(EventTest, WithoutACurrentNodeNothingIsCompletedAndTheMapStillOpens) {
    // With no current node there is nothing to complete, yet the choice must still start the
    // return to the map.
    open_event(SANTUARIO, 1, false);
    const int done = rs().nodes_done;
    choose(2);
    seconds(0.5);
    EXPECT_EQ(rs().nodes_done, done);
    EXPECT_EQ(scene_path(), "scenes/Map");
}

TEST_F(EventTest, LeavingDuringTheWaitCancelsTheSwitch) {
    open_event(SANTUARIO);
    choose(2);
    // A stub takes over while the return to the map is still waiting. Half a second outlasts that
    // wait, so a switch that had survived its screen would have replaced the stub by then.
    tree->scenes().add("scenes/Elsewhere", [] { return std::make_unique<maptest::StubScreen>("Elsewhere"); });
    tree->change_scene("scenes/Elsewhere");
    seconds(0.5);
    EXPECT_EQ(scene_path(), "scenes/Elsewhere");
}

TEST_F(EventTest, PrayGrantsAnUnownedRelicThatTakesEffectAtOnce) {
    auto* gd = tree->service<game::GameData>("GameData");
    // Everything owned but iron will: a successful prayer can only give that one.
    open_event(SANTUARIO, seed_where_first_draw(true, 0.6));
    // Relics are pushed straight into the run's list. The id is written into a copy of the table's
    // entry, because an owned relic carries its id while the table keeps it as the key.
    for (const auto& [id, def] : gd->RELICS())
        if (id.as_string() != "iron_will") {
            eng::Variant r = def;
            r.dict_mut().set(eng::Variant("id"), id);
            rs().relics.push_back(r);
        }
    // Read after the relics are added, so the differences below come from the prayer alone.
    const int max_before = rs().max_lives, lives_before = rs().lives;
    choose(1);
    EXPECT_TRUE(rs().has_relic("iron_will"));
    // Iron will raises the maximum by 3 and gives one life, and both must show right after the
    // choice.
    EXPECT_EQ(rs().max_lives, max_before + 3);
    EXPECT_EQ(rs().lives, lives_before + 1);
    // Granting a relic must not write the id into the shared table: its entry still answers with
    // the empty fallback.
    EXPECT_EQ(gd->RELICS().get(eng::Variant("iron_will")).get("id", eng::Variant("")).as_string(), "");

    // With all ten owned, even a lucky prayer changes nothing, and a failed draw neither.
    for (bool lucky : {true, false}) {
        // A first draw under 0.6 is a granted prayer. With nothing left to give, both outcomes
        // must end alike, and the node is still completed.
        open_event(SANTUARIO, seed_where_first_draw(lucky, 0.6));
        for (const auto& [id, def] : gd->RELICS()) {
            eng::Variant r = def;
            r.dict_mut().set(eng::Variant("id"), id);
            rs().relics.push_back(r);
        }
        const size_t owned = rs().relics.size();
        const int max_lives = rs().max_lives;
        choose(1);
        EXPECT_EQ(rs().relics.size(), owned);
        EXPECT_EQ(rs().max_lives, max_lives);
        EXPECT_TRUE(rs().is_node_completed(node));
    }
}

TEST_F(EventTest, UpgradesLandOnMagesTheRunHasUnlocked) {
    struct Case {
        std::vector<std::string> unlocked;
        std::vector<std::string> expected;
    };
    // In the first row lancer and archer are unlocked but passed over, since glacier and prism are
    // among the preferred ids. The second row has no preferred id, so all of its unlocked mages
    // become candidates.
    const Case cases[] = {
        {{"lancer", "archer", "glacier", "prism"}, {"glacier", "prism"}},
        {{"lancer", "archer"}, {"lancer", "archer"}},  // none of the usual ids: any unlocked mage
    };
    for (const Case& c : cases) {
        EventScreen* s = open_event(ESTRELLA);
        eng::Array ids;
        for (const auto& id : c.unlocked) ids.push_back(eng::Variant(id));
        // Set after the screen has opened: the candidates are worked out from the run when asked
        // for, not stored on entry.
        rs().set_debug_unlocked_towers(ids);
        EXPECT_EQ(s->buff_candidates(), c.expected);
        std::map<std::string, int> hits;
        // Multipliers of 1.0 leave the mages' strength alone, so the call serves purely to show
        // whom it draws. The screen's seed is fixed, so the 40 draws repeat from run to run.
        for (int i = 0; i < 40; ++i) hits[s->_random_tower_buff(1.0, 1.0)]++;
        for (const auto& [id, n] : hits)
            EXPECT_NE(std::find(c.expected.begin(), c.expected.end(), id), c.expected.end()) << id;
        EXPECT_EQ(hits.size(), c.expected.size());  // each candidate can come up
    }
    // "Pedir poder" multiplies the drawn mage's damage by 1.3 and rate by 1.2.
    EventScreen* s = open_event(ESTRELLA, 7);
    // With one mage unlocked the draw has a single possible result, so the test knows whose
    // multipliers to read.
    rs().set_debug_unlocked_towers(eng::Array{eng::Variant("gale")});
    // The expected values are products of these, so the check does not depend on the mage starting
    // at 1.
    const double dmg = rs().get_tower_dmg_mul("gale"), rate = rs().get_tower_rate_mul("gale");
    choose(2);
    (void)s;
    EXPECT_NEAR(rs().get_tower_dmg_mul("gale"), dmg * 1.3, 1e-9);
    EXPECT_NEAR(rs().get_tower_rate_mul("gale"), rate * 1.2, 1e-9);
}

TEST_F(EventTest, LayoutFollowsTheWindowAndScreenshots) {
    struct Size {
        int w, h;
    };
    for (const Size sz : {Size{1536, 1024}, Size{2400, 1080}, Size{1024, 768}}) {
        start_app(sz.w, sz.h);
        EventScreen* s = open_event(MERCADER);
        // 20 gold is below the price of 50, so the buying option is shown disabled, with the
        // reason added to its caption. The screen is then opened again to pick this up.
        rs().gold = 20;
        auto made = tree->scenes().instantiate(EventScreen::SCENE_PATH);
        // The pointer must move to the new screen, since the one opened first is replaced just
        // below.
        s = dynamic_cast<EventScreen*>(made.get());
        s->set_event_index(MERCADER);
        tree->set_current_scene_now(std::move(made), EventScreen::SCENE_PATH);
        frames(2);
        const auto* panel = s->get_node_as<eng::Control>("Panel");
        // Positions are fractions of the window: at 1536x1024 the panel starts at x = 153.6 and is
        // 696.32 high. Half a pixel of tolerance allows for rounding.
        EXPECT_NEAR(panel->get_global_rect().position.x, 0.1 * sz.w, 0.5);
        EXPECT_NEAR(panel->get_global_rect().size.y, 0.68 * sz.h, 0.5);
        const auto* opts = s->get_node_as<eng::Control>("Options");
        EXPECT_NEAR(opts->get_global_rect().position.y, 0.43 * sz.h, 0.5);
        // The last option is the lowest, so if its bottom edge fits, the column stays inside even
        // the 768-high window.
        const eng::Rect2 last = s->get_option_button(s->get_option_count() - 1)->get_global_rect();
        EXPECT_LE(last.position.y + last.size.y, sz.h);
        shot_to("event_" + std::to_string(sz.w) + "x" + std::to_string(sz.h) + ".png");
    }
}

}  // namespace
