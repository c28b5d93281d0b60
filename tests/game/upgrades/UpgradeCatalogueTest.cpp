// The upgrade catalogue files and the random-draw shop picker.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"
#include "engine/core/RandomNumberGenerator.hpp"
#include "game/upgrades/ShopManager.hpp"
#include "game/upgrades/UpgradeDatabase.hpp"
#include "support/TestFiles.hpp"

namespace {

using game::ShopManager;
using game::UpgradeDatabase;
using game::UpgradeDefinition;

// One catalogue entry as a test describes it. With the third field left out, stat_type is not
// blank and the entry counts as a stat upgrade; tests that need a blank one pass it explicitly.
struct Def {
    std::string id, rarity, stat_type = "damage_pct";
};

// Writes a whole definition with every key present, so that it loads without a log line. The
// strings are pasted in unescaped: a tab in stat_type reaches the file as a raw tab, and a quote
// in any field would break the file.
std::string def_text(const Def& d) {
    return "[upgrade]\nid = \"" + d.id + "\"\ndisplay_name = \"N " + d.id + "\"\ndescription = \"D\"\nrarity = \"" +
           d.rarity + "\"\nstat_type = \"" + d.stat_type + "\"\nvalue = 1.0\n";
}

// A temporary data folder whose catalogue slots hold the given definitions (slots beyond them
// are missing files).
class CatalogueTest : public ::testing::Test {
protected:
    // Slot paths are resolved through OS, so this redirection must come before any slot is
    // written.
    void SetUp() override {
        root_ = testfiles::make_temp_folder("catalogue");
        ASSERT_FALSE(root_.empty());
        eng::OS::init_for_tests(root_ + "/user", root_ + "/data");
    }
    void TearDown() override {
        // Points OS away from the temporary folder before it is deleted, so later tests do not
        // resolve paths into it.
        eng::OS::init_for_tests("", "");
        std::filesystem::remove_all(root_);
    }
    // An index past the end of the path list throws instead of naming a wrong file.
    std::string slot_path(size_t i) const {
        return eng::OS::globalize_path(UpgradeDatabase::DEFAULT_UPGRADE_PATHS().at(i));
    }
    void write_slot(size_t i, const std::string& text) { testfiles::write_text(slot_path(i), text); }
    void write_catalogue(const std::vector<Def>& defs) {
        // The catalogue has ten slots. A failed ASSERT leaves only this helper, not the test that
        // called it. The position in the list is also the load order.
        ASSERT_LE(defs.size(), 10u);
        for (size_t i = 0; i < defs.size(); ++i) write_slot(i, def_text(defs[i]));
    }
    // A fresh manager set up before its first roll. The weights are a list of pairs and not a
    // sorted map because their order decides which numbers fall to which rarity. The fixed default
    // seed makes every run repeat.
    std::unique_ptr<ShopManager> manager(std::vector<std::pair<std::string, int>> weights, uint64_t seed = 7) {
        auto m = std::make_unique<ShopManager>();
        m->rarity_weights = std::move(weights);
        m->set_random_seed(seed);
        return m;
    }
    std::string root_;
};

// Copies the ids in list order, so a comparison also checks the order of an offer.
std::vector<std::string> ids_of(const UpgradeDatabase::DefinitionList& list) {
    std::vector<std::string> ids;
    for (const auto& d : list) ids.push_back(d->id);
    return ids;
}

TEST(UpgradeCatalogue, ShippedDefinitionsFillEveryPoolAndDrawThreeDistinct) {
    // Reads the definitions in the source tree instead of a temporary folder. This test has no
    // fixture, so it resets the folders itself at the end.
    eng::OS::init_for_tests("", std::string(GAME_SOURCE_DIR) + "/data");
    UpgradeDatabase db;
    auto all = db.get_all_upgrades();
    // Must stop here on a different count, since the loop below uses the same index for the path
    // list.
    ASSERT_EQ(all.size(), 10u);
    std::set<std::string> ids;
    std::map<std::string, int> per_rarity;
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& d = *all[i];
        // Loaded in path order: each file is named after its id.
        EXPECT_NE(UpgradeDatabase::DEFAULT_UPGRADE_PATHS()[i].find(d.id + ".cfg"), std::string::npos) << d.id;
        EXPECT_FALSE(d.display_name.empty()) << d.id;
        EXPECT_FALSE(d.description.empty()) << d.id;
        EXPECT_TRUE(d.is_stat_upgrade()) << d.id;
        EXPECT_GT(d.value, 0.0) << d.id;
        ids.insert(d.id);
        ++per_rarity[d.rarity];
    }
    // A set drops duplicates, so ten entries mean ten different ids.
    EXPECT_EQ(ids.size(), 10u);
    // Comparing whole maps also fails on a misspelt or extra rarity, which would add a key of its
    // own.
    EXPECT_EQ(per_rarity, (std::map<std::string, int>{{"common", 3}, {"rare", 3}, {"epic", 2}, {"legendary", 2}}));
    EXPECT_EQ(ids_of(db.get_upgrades_by_rarity("epic")),
              (std::vector<std::string>{"epic_chain_mastery", "epic_global_haste"}));

    ShopManager m;
    m.set_random_seed(1);
    // Fifty draws from one generator, so that a repeated id or a short offer has many chances to
    // show.
    for (int draw = 0; draw < 50; ++draw) {
        auto offer = m.generate_shop(3);
        const auto ids = ids_of(offer);
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 3u);
    }
    // The catalogue is the manager's own child, made once.
    ASSERT_NE(m.get_node("UpgradeDatabase"), nullptr);
    EXPECT_EQ(m.get_database(), m.get_node("UpgradeDatabase"));
    EXPECT_EQ(m.get_child_count(), 1u);
    eng::OS::init_for_tests("", "");
}

TEST(UpgradeCatalogue, StatUpgradeIgnoresSurroundingWhiteSpace) {
    // A string of nothing but spaces, tabs or line breaks counts as no stat, while spaces around a
    // real name do no harm.
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {"   ", false}, {"\t\n ", false}, {"damage_pct", true}, {"  range ", true}};
    for (const auto& [stat, want] : cases) {
        UpgradeDefinition d;
        d.stat_type = stat;
        EXPECT_EQ(d.is_stat_upgrade(), want) << '"' << stat << '"';
    }
}

TEST_F(CatalogueTest, DamagedFilesAreSkippedOrDefaultedWithOneLineEachAndTheListLoadsOnce) {
    write_slot(0, def_text({"first", "rare"}));
    write_slot(1, "[upgrade\nid = ");                        // not a config file
    write_slot(2, "[reward]\nid = \"other\"\n");             // something other than an upgrade
    write_slot(3, "[upgrade]\nid = 12\nrarity = \"epic\"\nvalue = \"big\"\n");  // mistyped keys
    // The doubled backslash puts a backslash and an n in the file, not a line break. The loader
    // has to turn them into one, which the description check below confirms.
    write_slot(4, "[upgrade]\nid = \"lines\"\ndescription = \"a\\nb\"\nvalue = 3\n");
    // Slots 5-9 are missing.
    eng::LogCapture log;
    // The log capture is already running here, so it sees each line that loading writes.
    UpgradeDatabase db;
    // Slot 0 is whole and logs nothing. The damaged slots 1 to 4 and the missing slots 5 to 9 give
    // 4 + 5 = 9 lines.
    auto all = db.get_all_upgrades();
    // One line for each file that is not whole, naming it and what was left out or defaulted.
    ASSERT_EQ(log.lines().size(), 9u);
    // Finds a slot's line by the path in it, and gives an empty string when no line names that
    // slot.
    auto line_of = [&](size_t slot) {
        for (const std::string& l : log.lines())
            if (l.find(UpgradeDatabase::DEFAULT_UPGRADE_PATHS()[slot]) != std::string::npos) return l;
        return std::string();
    };
    EXPECT_EQ(line_of(0), "");  // whole
    EXPECT_NE(line_of(1).find("se omite la mejora"), std::string::npos) << line_of(1);
    EXPECT_NE(line_of(2).find("[upgrade]"), std::string::npos) << line_of(2);
    // The id is a number and the value a string, so both are listed beside the three absent keys.
    // The rarity has the right type and is not listed.
    EXPECT_NE(line_of(3).find("id, display_name, description, stat_type, value ausentes o de tipo incorrecto"),
              std::string::npos)
        << line_of(3);
    EXPECT_NE(line_of(4).find(": display_name, rarity, stat_type ausentes"), std::string::npos) << line_of(4);
    for (size_t slot = 5; slot < 10; ++slot) EXPECT_NE(line_of(slot).find("No se pudo leer"), std::string::npos);
    // Slots 1 and 2 are dropped whole, while wrong or absent keys alone do not drop a file. So the
    // list holds slots 0, 3 and 4, and all[1] is slot 3.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->id, "first");
    EXPECT_EQ(all[0]->rarity, "rare");
    EXPECT_EQ(all[1]->id, "");  // a mistyped key keeps its default
    EXPECT_EQ(all[1]->rarity, "epic");
    EXPECT_EQ(all[1]->value, 0.0);
    EXPECT_EQ(all[2]->rarity, "common");
    EXPECT_EQ(all[2]->description, "a\nb");
    EXPECT_EQ(all[2]->value, 3.0);

    // Loaded once: later file changes are not seen, and every call hands out the same objects.
    write_slot(5, def_text({"late", "common"}));
    auto again = db.get_all_upgrades();
    ASSERT_EQ(again.size(), 3u);
    // The entries are pointers, so equality here means the very same object and not just equal
    // contents.
    EXPECT_EQ(again[0], all[0]);
    EXPECT_EQ(db.get_upgrades_by_rarity("rare"), UpgradeDatabase::DefinitionList{all[0]});

    // With nothing loaded every draw is empty.
    std::filesystem::remove_all(root_ + "/data");
    auto m = manager({{"common", 55}, {"rare", 25}, {"epic", 15}, {"legendary", 5}});
    EXPECT_TRUE(m->generate_shop(3).empty());
    // The limit is five attempts for each upgrade asked for, and 5 x 3 = 15 are all spent when no
    // pool holds anything.
    EXPECT_EQ(m->last_attempts(), 15);
    // A load that finds no file still counts as done.
    EXPECT_TRUE(m->get_database()->is_loaded());
}

TEST_F(CatalogueTest, RollFollowsTheWeightsInMapOrder) {
    write_catalogue({{"a", "common"}});
    // The default weights map draws 0-54, 55-79, 80-94 and 95-99 onto the four rarities: replay
    // the manager's own draws with a twin generator.
    {
        auto m = manager({{"common", 55}, {"rare", 25}, {"epic", 15}, {"legendary", 5}}, 99);
        m->get_database();  // set-up done, generator untouched
        // Seeded like the manager, so it yields the same numbers as long as each roll takes
        // exactly one draw from 0 to 99. An extra draw in either would put the two out of step.
        eng::RandomNumberGenerator twin(99);
        for (int i = 0; i < 500; ++i) {
            const int64_t n = twin.randi_range(0, 99);
            // The limits are running sums of the weights: 55, then 55 + 25 = 80, then 80 + 15 =
            // 95. A draw of 55 is therefore already "rare".
            const char* want = n < 55 ? "common" : n < 80 ? "rare" : n < 95 ? "epic" : "legendary";
            ASSERT_EQ(m->roll_rarity(), want) << n;
        }
    }
    struct Case {
        std::vector<std::pair<std::string, int>> weights;
        // The expected share of each rarity. One that is absent here must never be rolled.
        std::map<std::string, double> share;
    };
    const Case cases[] = {
        {{{"common", 55}, {"rare", 25}, {"epic", 15}, {"legendary", 5}},
         {{"common", 0.55}, {"rare", 0.25}, {"epic", 0.15}, {"legendary", 0.05}}},
        {{{"common", 0}, {"rare", 0}, {"epic", 3}, {"legendary", 0}}, {{"epic", 1.0}}},
        // A negative weight counts as nothing.
        {{{"common", 10}, {"rare", -40}, {"epic", 30}, {"legendary", 0}}, {{"common", 0.25}, {"epic", 0.75}}},
    };
    // With 20000 draws the standard deviation of a share is at most about 0.0035, so the tolerance
    // of 0.015 is more than four times that. In the case with a negative weight the total is 10 +
    // 30 = 40, which gives "common" 10 / 40 = 0.25.
    const int draws = 20000;
    for (const Case& c : cases) {
        for (uint64_t seed : {3u, 11u}) {
            auto m = manager(c.weights, seed);
            std::map<std::string, int> seen;
            for (int i = 0; i < draws; ++i) ++seen[m->roll_rarity()];
            for (const auto& [rarity, n] : seen) EXPECT_TRUE(c.share.count(rarity)) << rarity;
            for (const auto& [rarity, share] : c.share)
                EXPECT_NEAR(static_cast<double>(seen[rarity]) / draws, share, 0.015) << rarity << " seed " << seed;
        }
    }
}

TEST_F(CatalogueTest, NoWeightGivesCommonWithoutDrawing) {
    // The only upgrade is a rare one, so a "common" result cannot come from what the catalogue
    // holds.
    write_catalogue({{"a", "rare"}});
    const std::vector<std::vector<std::pair<std::string, int>>> cases = {
        {{"common", 0}, {"rare", 0}, {"epic", 0}, {"legendary", 0}},
        {{"common", -5}, {"rare", -1}, {"epic", 0}, {"legendary", -100}},
        {},
    };
    for (const auto& weights : cases) {
        auto m = manager(weights);
        m->get_database();
        // Taken after the database is set up, so that any change in the state can only come from
        // the rolls.
        const uint64_t state = m->random().get_state();
        for (int i = 0; i < 20; ++i) EXPECT_EQ(m->roll_rarity(), "common");
        // An unchanged state shows that a total of zero is handled before the generator is used.
        EXPECT_EQ(m->random().get_state(), state);
        // No common pool: the fallback still finds the rare one.
        EXPECT_EQ(ids_of(m->generate_shop(1)), std::vector<std::string>{"a"});
    }
}

TEST_F(CatalogueTest, TheTotalWeightIsCachedUntilInvalidated) {
    write_catalogue({{"a", "common"}, {"b", "epic"}});
    auto m = manager({{"common", 55}, {"rare", 25}, {"epic", 15}, {"legendary", 5}});
    // This roll makes the manager add up its weights and keep the total of 100. Without it there
    // would be no old total to test.
    m->roll_rarity();
    // The old total of 100 stays in force: only a draw of 0 lands on "epic"; the walk runs off the
    // end for every other draw, which gives "common".
    m->rarity_weights = {{"epic", 1}};
    std::map<std::string, int> seen;
    for (int i = 0; i < 400; ++i) ++seen[m->roll_rarity()];
    // About one draw in 100 is a 0, so some 4 of the 400 rolls should be "epic" and the limit of
    // 370 is loose.
    EXPECT_GT(seen["common"], 370);
    m->invalidate_cache();
    // The new total is 1, so each draw is 0 and falls within the weight of "epic".
    for (int i = 0; i < 50; ++i) EXPECT_EQ(m->roll_rarity(), "epic");
}

TEST_F(CatalogueTest, LegendaryPoolHoldsOnlyStatUpgradesAndEmptyRaritiesFallBackInOrder) {
    struct Case {
        const char* what;
        std::vector<Def> catalogue;
        std::vector<std::pair<std::string, int>> weights;
        // The number of sets is also the expected size of the offer, so an empty list means that
        // nothing may be offered. In the first case every roll is "epic", whose pool is empty: the
        // first pick falls back to "r", and the second passes the used-up rare pool and takes "c".
        std::vector<std::set<std::string>> picks;  // the ids allowed at each place of a draw of 2
    };
    const std::vector<std::pair<std::string, int>> only_epic = {{"epic", 1}};
    const std::vector<std::pair<std::string, int>> only_legendary = {{"legendary", 1}};
    const Case cases[] = {
        {"no epic: rare, then common", {{"c", "common"}, {"r", "rare"}, {"l", "legendary"}}, only_epic,
         {{"r"}, {"c"}}},
        {"no epic or rare: common, then legendary", {{"l", "legendary"}, {"c", "common"}}, only_epic,
         {{"c"}, {"l"}}},
        {"only legendary left", {{"l", "legendary"}}, only_epic, {{"l"}}},
        {"two rares, both through the fallback", {{"r1", "rare"}, {"r2", "rare"}, {"c", "common"}}, only_epic,
         {{"r1", "r2"}, {"r1", "r2"}}},
        {"blank legendary never offered", {{"l", "legendary", "  "}, {"m", "legendary", ""}}, only_legendary, {}},
        {"blank legendary skipped by the fallback too", {{"l", "legendary", " "}, {"e", "epic"}}, only_legendary,
         {{"e"}}},
        {"blank legendary beside a stat one", {{"l", "legendary", "\t"}, {"g", "legendary"}}, only_legendary,
         {{"g"}}},
        {"empty catalogue", {}, only_epic, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the slots of the case before. The first case fills three and the second only two,
        // so the old third file would otherwise be loaded as well.
        std::filesystem::remove_all(root_ + "/data");
        write_catalogue(c.catalogue);
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            auto m = manager(c.weights, seed);
            const auto ids = ids_of(m->generate_shop(2));
            // Stops before the loop below can index past the end of picks.
            ASSERT_EQ(ids.size(), c.picks.size()) << "seed " << seed;
            for (size_t i = 0; i < ids.size(); ++i) EXPECT_TRUE(c.picks[i].count(ids[i])) << ids[i];
            if (ids.size() == 2) {
                EXPECT_NE(ids[0], ids[1]);
            }
        }
    }
}

TEST_F(CatalogueTest, AnExhaustedRarityDoesNotFallBack) {
    // The common pool is not empty, only used up: later common rolls spend their attempts.
    write_catalogue({{"a", "common"}, {"b", "rare"}});
    auto m = manager({{"common", 1}});
    // The first attempt takes "a", and the other nine roll "common" again and find nothing new.
    // That uses the limit of 5 x 2 = 10, and "b" is not offered although it is still free.
    EXPECT_EQ(ids_of(m->generate_shop(2)), std::vector<std::string>{"a"});
    EXPECT_EQ(m->last_attempts(), 10);
}

TEST_F(CatalogueTest, DrawsNeverRepeatAnIdAndStopAfterFiveAttemptsPerUpgrade) {
    // Six definitions but only three different ids. The id "x" stands in three rarities, and the
    // empty id counts as an id like the others.
    write_catalogue({{"x", "common"}, {"x", "rare"}, {"", "common"}, {"", "epic"}, {"y", "legendary"},
                     {"x", "legendary"}});
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        auto m = manager({{"common", 55}, {"rare", 25}, {"epic", 15}, {"legendary", 5}}, seed);
        auto offer = m->generate_shop(6);
        const auto ids = ids_of(offer);
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "seed " << seed;
        EXPECT_LE(ids.size(), 3u);  // "x", "" and "y"
        // Six upgrades can never be found among three ids, so the draw does not stop early and
        // spends 5 x 6 = 30 attempts.
        EXPECT_EQ(m->last_attempts(), 30) << "seed " << seed;
    }
    // A count of zero or less gives an empty offer, makes no attempt and leaves the generator
    // untouched, so later draws are not shifted.
    for (int count : {0, -1, -50}) {
        auto m = manager({{"common", 1}});
        m->get_database();
        const uint64_t state = m->random().get_state();
        EXPECT_TRUE(m->generate_shop(count).empty());
        EXPECT_EQ(m->last_attempts(), 0);
        EXPECT_EQ(m->random().get_state(), state) << count;
    }
    // Asking for exactly what is there stops as soon as it is all found.
    auto m = manager({{"common", 1}});
    auto offer = m->generate_shop(2);  // commons "x" and ""
    EXPECT_EQ(offer.size(), 2u);
    // The limit for two upgrades is 10 attempts, so a smaller number shows that the draw ended
    // once both were found.
    EXPECT_LT(m->last_attempts(), 10);
}

TEST_F(CatalogueTest, TheSameSeedGivesTheSameOffer) {
    write_catalogue({{"a", "common"}, {"b", "common"}, {"c", "rare"}, {"d", "rare"}, {"e", "epic"},
                     {"f", "legendary"}});
    const std::vector<std::pair<std::string, int>> w = {{"common", 55}, {"rare", 25}, {"epic", 15}, {"legendary", 5}};
    // Collects the different offers over all seeds. Without the check on its size, a picker that
    // ignored its seed would pass as well.
    std::set<std::vector<std::string>> distinct;
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        const auto first = ids_of(manager(w, seed)->generate_shop(3));
        // A second new manager with the same seed must give the same ids in the same order.
        EXPECT_EQ(ids_of(manager(w, seed)->generate_shop(3)), first);
        distinct.insert(first);
    }
    EXPECT_GT(distinct.size(), 1u);
}

}  // namespace
