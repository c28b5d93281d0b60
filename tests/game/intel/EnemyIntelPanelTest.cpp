// The enemy intel panel: which enemy types it lists and in what order, its wave counts and
// fallback sources, the cards' badges and chips, its width, and its real-time showing at any
// game speed and while the game is paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "IntelFixture.hpp"
#include "engine/ui/GridContainer.hpp"

namespace intel_test {
namespace {

using game::EnemyIntelPanel;
using game::EnemyWaveCounts;

class EnemyIntelPanelTest : public IntelFixture {};

TEST_F(EnemyIntelPanelTest, CountsWavesAndOrdersByCountThenName) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> rounds;
        std::vector<std::string> order;
        std::vector<int> counts;
    };
    const std::vector<Case> cases = {
        {"equal counts in natural order", {{"earth", "earth"}, {"earth", "fire"}, {"fire"}}, {"earth", "fire"}, {2, 2}},
        {"higher count first", {{"red_orc"}, {"earth"}, {"earth"}, {"earth"}}, {"earth", "red_orc"}, {3, 1}},
        {"unknown and empty ids skipped", {{"", "nobody", "fire"}, {"fire", "nobody"}}, {"fire"}, {2}},
    };
    for (const Case& c : cases) {
        EnemyIntelPanel* p = show_panel(waves(c.rounds));
        EXPECT_EQ(p->get_enemy_order(), c.order) << c.what;
        for (size_t k = 0; k < c.order.size() && k < c.counts.size(); ++k)
            EXPECT_EQ(p->get_enemy_wave_counts().at(c.order[k]), c.counts[k]) << c.what << " " << c.order[k];
        EXPECT_EQ(p->get_enemy_wave_counts().size(), c.order.size()) << c.what;
        // One card per type, in the same order, each with its wave badge.
        ASSERT_EQ(p->get_cards_grid()->get_child_count(), c.order.size()) << c.what;
        for (size_t k = 0; k < c.order.size(); ++k) {
            std::vector<std::string> t = texts_of(p->get_cards_grid()->get_children()[k].get());
            EXPECT_NE(std::find(t.begin(), t.end(), "Oleadas: " + std::to_string(c.counts[k])), t.end()) << c.what;
        }
        p->queue_free();
        tree_->process_frame(FRAME);
    }
}

TEST_F(EnemyIntelPanelTest, NaturalOrderIgnoresCaseAndReadsNumbers) {
    EXPECT_TRUE(EnemyIntelPanel::natural_less("orc2", "orc10"));
    EXPECT_FALSE(EnemyIntelPanel::natural_less("orc10", "orc2"));
    EXPECT_TRUE(EnemyIntelPanel::natural_less("Earth", "fire"));
    EXPECT_TRUE(EnemyIntelPanel::natural_less("earth", "Fire"));
    EXPECT_TRUE(EnemyIntelPanel::natural_less("a", "ab"));
    EXPECT_EQ(EnemyIntelPanel::build_enemy_order({{"b10", 1}, {"B2", 1}, {"a", 1}, {"z", 3}}),
              (std::vector<std::string>{"z", "a", "B2", "b10"}));
}

TEST_F(EnemyIntelPanelTest, ListsTheGeneratedBattlesTypesWithTheirWaveCounts) {
    for (int battle : {1, 12}) {
        generate("combat", battle, battle - 1);
        std::map<std::string, int> expected;
        for (const eng::Variant& round : cm_->rounds) {
            std::vector<std::string> seen;
            for (const eng::Variant& v : round.as_dict().get_array("enemy_types"))
                if (std::find(seen.begin(), seen.end(), v.as_string()) == seen.end()) seen.push_back(v.as_string());
            for (const std::string& id : seen) ++expected[id];
        }
        ASSERT_FALSE(expected.empty()) << battle;
        EnemyIntelPanel* p = show_panel(cm_->rounds, eng::Dictionary{{"type", "combat"}});
        EXPECT_EQ(p->get_enemy_wave_counts(), (EnemyWaveCounts(expected.begin(), expected.end()))) << battle;
        const auto& order = p->get_enemy_order();
        for (size_t k = 1; k < order.size(); ++k)
            EXPECT_GE(expected[order[k - 1]], expected[order[k]]) << "battle " << battle << " card " << k;
        p->queue_free();
        tree_->process_frame(FRAME);
    }
}

TEST_F(EnemyIntelPanelTest, FallsBackToTheNodeThenTheWorldsUnlocksAndBoss) {
    // The node record's lists, in key order, without repeats.
    EnemyIntelPanel* p = show_panel({}, eng::Dictionary{{"enemy_types", eng::Array{"fire"}},
                                                        {"enemy_pool", eng::Array{"earth", "fire", "nobody"}}});
    EXPECT_EQ(p->get_enemy_order(), (std::vector<std::string>{"earth", "fire"}));
    EXPECT_EQ(p->get_enemy_wave_counts().at("fire"), 1);
    p->queue_free();
    tree_->process_frame(FRAME);

    // A boss node without waves: the world's unlocked enemies and its boss, each once.
    set_battle(12, 11);
    p = show_panel({}, eng::Dictionary{{"type", "boss"}});
    const auto unlocked = game_data_->get_unlocked_enemy_types(1, run_state_->get_current_battle_number());
    ASSERT_FALSE(unlocked.empty());
    EXPECT_EQ(p->get_enemy_wave_counts().size(), unlocked.size() + 1);
    ASSERT_TRUE(p->get_enemy_wave_counts().count("dorazuv"));
    for (const auto& [id, n] : p->get_enemy_wave_counts()) EXPECT_EQ(n, 1) << id;
    bool boss_badge = false;
    for (const auto& card : p->get_cards_grid()->get_children()) {
        std::vector<std::string> t = texts_of(card.get());
        const bool has_boss = std::find(t.begin(), t.end(), "Boss") != t.end();
        if (card->get_name() == "Card_dorazuv") boss_badge = has_boss;
        else EXPECT_FALSE(has_boss) << card->get_name();
        EXPECT_NE(std::find(t.begin(), t.end(), "Oleadas: 1"), t.end());
    }
    EXPECT_TRUE(boss_badge);
}

TEST_F(EnemyIntelPanelTest, CardShowsNameInitialAndWeaknessChipsInOrder) {
    EnemyIntelPanel* p = show_panel(waves({{"earth"}}));
    ASSERT_EQ(p->get_cards_grid()->get_child_count(), 1u);
    EXPECT_EQ(p->get_cards_grid()->get_columns(), 1);
    std::vector<std::string> t = texts_of(p->get_cards_grid()->get_children()[0].get());
    // No pictures in the repository: the initial stands in; then name, badge, label, chips.
    EXPECT_EQ(t, (std::vector<std::string>{"G", "Golem", "Oleadas: 1", "Debil a", "Oscuridad", "Fuego", "Viento"}));
    EXPECT_EQ(texts_of(p->get_panel())[0], "Panel de Inteligencia");
    EXPECT_NE(p->get_subtitle_label()->get_text().find("Aprovecha sus debilidades antes de soltar la primera oleada."),
              std::string::npos);
    EXPECT_EQ(p->get_layer(), 40);
}

TEST_F(EnemyIntelPanelTest, PanelWidthFollowsColumnsAndScreen) {
    struct Case { double screen; int columns; double width; };
    for (const Case& c : std::vector<Case>{{1536, 1, 400}, {480, 1, 400}, {470, 1, 390}, {300, 1, 360},
                                           {1536, 2, 860}, {700, 2, 620}, {200, 2, 360}})
        EXPECT_DOUBLE_EQ(EnemyIntelPanel::panel_width_for(c.screen, c.columns), c.width)
            << c.screen << " px, " << c.columns << " columns";

    // No enemy at all: two columns, the two-column width; re-sized when the screen changes.
    resize({700, 1024});
    EnemyIntelPanel* p = show_panel({}, {}, 1);
    EXPECT_EQ(p->get_cards_grid()->get_columns(), p->get_enemy_order().size() == 1 ? 1 : 2);
    tree_->process_frame(FRAME);
    EXPECT_DOUBLE_EQ(p->get_panel()->get_custom_minimum_size().x,
                     EnemyIntelPanel::panel_width_for(700, p->get_cards_grid()->get_columns()));
    resize({1536, 1024});
    tree_->process_frame(FRAME);
    EXPECT_DOUBLE_EQ(p->get_panel()->get_custom_minimum_size().x,
                     EnemyIntelPanel::panel_width_for(1536, p->get_cards_grid()->get_columns()));
}

// Two columns of cards need about 1000 px, so on a narrow or low window the centred panel used to
// run off the screen (at 800x600 half of it was cut off). It is scaled down to keep the side
// margins and stays at full size wherever it fits.
TEST_F(EnemyIntelPanelTest, PanelScalesDownToFitNarrowAndLowScreens) {
    struct Case {
        eng::Vector2 screen;
        bool full_size;
    };
    const Case cases[] = {{{1536, 1024}, true}, {{1280, 720}, true}, {{1024, 768}, false},
                          {{800, 600}, false}, {{1536, 560}, false}};
    const eng::Array four = waves({{"earth", "fire"}, {"earth", "red_orc"}, {"centauro"}});
    for (const Case& c : cases) {
        resize(c.screen);
        EnemyIntelPanel* p = show_panel(four);
        ASSERT_EQ(p->get_cards_grid()->get_columns(), 2);
        tree_->process_frame(FRAME);
        const eng::Vector2 shown = p->get_panel()->get_size() * p->get_fit_scale();
        const std::string at = std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y));
        EXPECT_LE(shown.x, std::max(360.0, c.screen.x - 80) + 1.0) << at;
        EXPECT_LE(shown.y, c.screen.y - 32 + 1.0) << at;
        // Still centred on the screen.
        const eng::Vector2 centre = (p->get_panel()->get_position() + p->get_panel()->get_size() * 0.5) * p->get_fit_scale();
        EXPECT_NEAR(centre.x, c.screen.x / 2, 1.0) << at;
        EXPECT_NEAR(centre.y, c.screen.y / 2, 1.0) << at;
        if (c.full_size) EXPECT_DOUBLE_EQ(p->get_fit_scale(), 1.0) << at;
        else EXPECT_LT(p->get_fit_scale(), 1.0) << at;
        p->queue_free();
        tree_->process_frame(FRAME);
    }
}

TEST_F(EnemyIntelPanelTest, ShowsForThreeRealSecondsAtAnySpeedAndWhilePaused) {
    struct Case { const char* what; double time_scale; bool paused; };
    for (const Case& c : std::vector<Case>{{"speed 1", 1.0, false}, {"speed 3", 3.0, false},
                                           {"battle paused", 0.0, false}, {"game paused", 1.0, true}}) {
        finished_count = 0;
        tree_->set_time_scale(c.time_scale);
        tree_->set_paused(c.paused);
        EnemyIntelPanel* p = show_panel(waves({{"earth"}, {"fire"}}));
        eng::NodeRef<eng::Node> ref(p);
        // Fading in: transparent at first, fully shown after 0.18 s.
        tree_->process_frame(FRAME);
        EXPECT_LT(p->get_panel()->get_modulate().a, 0.5) << c.what;
        run_real(0.25);
        EXPECT_NEAR(p->get_panel()->get_modulate().a, 1.0, 1e-6) << c.what;
        EXPECT_NEAR(p->get_panel()->get_scale().x, 1.0, 1e-6) << c.what;
        // Holding until 2.68 s, then the fade-out.
        run_real(2.3);
        EXPECT_FALSE(p->is_dismiss_started()) << c.what;
        run_real(0.2);
        EXPECT_TRUE(p->is_dismiss_started()) << c.what;
        EXPECT_EQ(finished_count, 0) << c.what;
        const double left = seconds_until_finished();
        EXPECT_NEAR(FRAME + 0.25 + 2.3 + 0.2 + left, EnemyIntelPanel::DISPLAY_DURATION, 3 * FRAME) << c.what;
        EXPECT_EQ(finished_count, 1) << c.what;
        // Freed at the end of that frame, and never finishes twice.
        tree_->process_frame(FRAME);
        EXPECT_FALSE(ref.valid()) << c.what;
        run_real(1.0);
        EXPECT_EQ(finished_count, 1) << c.what;
    }
}

}  // namespace
}  // namespace intel_test
