// The older element data and run state modules on their own, without a scene tree: the damage
// factors and hints of their tables, the tower record with the run's multipliers, and how the
// older run differs from the live one (a new run clears the multipliers, completing a node opens
// its links at once and counts every call).
#include <gtest/gtest.h>

#include "game/services/older/ElementData.hpp"
#include "game/services/older/RunState.hpp"

namespace {

using eng::Dictionary;
using eng::Variant;
using game::older::ElementData;
using game::older::RunState;

// A pair with neither a weakness nor a resistance gives 1.0, and so do an empty element and the id
// "lancer", so a caller can multiply by the result without checking the ids first.
TEST(OlderElementData, DamageFactorsPreferWeaknessThenResistance) {
    const ElementData ed;
    struct Case {
        const char *element, *enemy;
        double factor;
    };
    for (const Case& c : {Case{"fire", "earth", 2.2}, Case{"water", "earth", 0.4}, Case{"light", "earth", 1.0},
                          Case{"", "earth", 1.0}, Case{"fire", "lancer", 1.0}, Case{"ice", "fire", 2.4},
                          Case{"dark", "light", 2.5}})
        EXPECT_DOUBLE_EQ(ed.get_damage_multiplier(c.element, c.enemy), c.factor) << c.element << " vs " << c.enemy;
}

// The hint joins the enemy's display name with that of the element it is weak to: "earth" gives
// Gólem and Fuego, in line with the 2.2 that fire scores against earth above. An id without an
// entry comes back as it was passed in. The strings are compared byte by byte, so the accents must
// be encoded alike here and in the table.
TEST(OlderElementData, HintNamesTheStrongestWeaknessWithAccents) {
    const ElementData ed;
    EXPECT_EQ(ed.get_effective_hint("water"), "Leviatán (débil: Viento)");
    EXPECT_EQ(ed.get_effective_hint("earth"), "Gólem (débil: Fuego)");
    EXPECT_EQ(ed.get_effective_hint("light"), "Serafín (débil: Oscuridad)");
    EXPECT_EQ(ed.get_effective_hint("dragon"), "dragon");
}

TEST(OlderElementData, TablesHoldTheEarlierDesign) {
    EXPECT_EQ(ElementData::ELEMENTS().size(), 7u);
    EXPECT_EQ(ElementData::ENEMY_TYPES().size(), 7u);
    EXPECT_EQ(ElementData::TOWER_TYPES().size(), 9u);
    EXPECT_FALSE(ElementData::TOWER_TYPES().has(Variant("lancer")));
    const Variant cannon = ElementData::TOWER_TYPES().get(Variant("cannon"));
    EXPECT_EQ(cannon.get("name", Variant("")).as_string(), "Cañón");
    const Variant freeze = ElementData::TOWER_TYPES().get(Variant("freeze"));
    // The icon is two code points, the snowflake and the variation selector that asks for its
    // emoji form; dropping the selector from the table would fail this line.
    EXPECT_EQ(freeze.get("icon", Variant("")).as_string(), "\u2744\uFE0F");
    EXPECT_DOUBLE_EQ(freeze.get("duration", Variant(0.0)).as_float(0), 3.0);
    EXPECT_FALSE(cannon.as_dict().has(Variant("duration")));
    EXPECT_EQ(ElementData::ENEMY_TYPES().get(Variant("wind")).get("spd_mul", Variant(0.0)).as_float(0), 1.7);
}

TEST(OlderElementData, TowerRecordCarriesOnlyDamageAndRateMultipliers) {
    RunState rs;
    // The record is built from the run's multipliers at the time of the call: the upgrade comes
    // after ed is constructed and still shows. Damage becomes 1.8 * 1.5 = 2.7 and rate 1.98 * 2.0
    // = 3.96, while range stays at 5.0.
    const ElementData ed(&rs);
    rs.apply_upgrade("gale", 1.5, 2.0);
    Dictionary gale = ed.get_tower_data("gale");
    EXPECT_DOUBLE_EQ(gale.get("dmg", Variant(0.0)).as_float(0), 1.8 * 1.5);
    EXPECT_DOUBLE_EQ(gale.get("rate", Variant(0.0)).as_float(0), 1.98 * 2.0);
    EXPECT_DOUBLE_EQ(gale.get("range", Variant(0.0)).as_float(0), 5.0);
    gale.set("dmg", Variant(999.0));  // a copy: the table keeps its value
    EXPECT_DOUBLE_EQ(ElementData::TOWER_TYPES().get(Variant("gale")).get("dmg", Variant(0.0)).as_float(0), 1.8);
    EXPECT_TRUE(ed.get_tower_data("archer").empty());
}

TEST(OlderRunState, GoldLivesAndSignals) {
    RunState rs;
    int gold_seen = -1, lives_seen = -1;
    rs.gold_changed.connect([&](int v) { gold_seen = v; });
    rs.lives_changed.connect([&](int v) { lives_seen = v; });
    // The sum is capped at 9999 before the signal goes out, so listeners see the gold really held
    // and not the 20000 asked for.
    rs.add_gold(20000);
    EXPECT_EQ(rs.gold, 9999);
    EXPECT_EQ(gold_seen, 9999);
    rs.add_gold(-20000);  // no lower clamp in this design
    EXPECT_EQ(rs.gold, 9999 - 20000);
    rs.gold = 30;
    // A refused purchase must leave the gold alone: the next call can spend exactly 30 only if
    // nothing was taken here.
    EXPECT_FALSE(rs.spend_gold(31));
    EXPECT_TRUE(rs.spend_gold(30));
    EXPECT_EQ(rs.gold, 0);
    // Lives, unlike gold, are held at both ends: a loss stops at 0, and adding 50 to that stops at
    // 20.
    rs.lose_lives(25);
    EXPECT_EQ(rs.lives, 0);
    rs.add_lives(50);
    EXPECT_EQ(rs.lives, 20);
    EXPECT_EQ(lives_seen, 20);
}

TEST(OlderRunState, RelicsApplyOnceAndANewRunClearsEverything) {
    RunState rs;
    int added = 0, started = 0;
    rs.relic_added.connect([&](Dictionary) { ++added; });
    rs.run_started.connect([&] { ++started; });
    rs.add_relic(Dictionary{{"id", "iron_will"}});
    // The repeated id is ignored altogether: it adds no lives and sends no second relic_added.
    // Applied twice, the relic would push max_lives past 23, which is three above the 20 a new run
    // sets.
    rs.add_relic(Dictionary{{"id", "iron_will"}});
    EXPECT_EQ(rs.max_lives, 23);
    EXPECT_EQ(rs.lives, 21);
    EXPECT_EQ(added, 1);
    rs.add_relic(Dictionary{{"id", "berserker"}});
    // This bonus reaches only some towers: cannon gets 1.2, while lancer and freeze stay at 1.0.
    EXPECT_DOUBLE_EQ(rs.get_tower_dmg_mul("cannon"), 1.2);
    EXPECT_DOUBLE_EQ(rs.get_tower_dmg_mul("lancer"), 1.0);
    EXPECT_DOUBLE_EQ(rs.get_tower_dmg_mul("freeze"), 1.0);
    rs.add_relic(Dictionary{{"id", "storm_eye"}});
    // Relic bonuses on the same tower multiply and do not add up: 1.2 * 1.25 = 1.5, where a sum
    // would give 1.45.
    EXPECT_DOUBLE_EQ(rs.get_tower_dmg_mul("gale"), 1.2 * 1.25);
    EXPECT_DOUBLE_EQ(rs.get_tower_rate_mul("gale"), 1.15);
    EXPECT_TRUE(rs.has_relic("storm_eye"));
    rs.new_run();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(added, 3);  // a new run announces only its start
    EXPECT_TRUE(rs.relics.empty());
    EXPECT_DOUBLE_EQ(rs.get_tower_dmg_mul("cannon"), 1.0);  // relic bonuses end with the run
    EXPECT_EQ(rs.max_lives, 20);
    EXPECT_EQ(rs.gold, 100);
    EXPECT_EQ(RunState::ALL_RELICS().size(), 10u);
}

TEST(OlderRunState, CompletingANodeOpensItsLinksAndCountsEveryCall) {
    RunState rs;
    // A small diamond: node 0 leads to 1 and 2, and both lead to 3. Completing 0 must open its
    // direct links only, so 3 stays locked.
    eng::Array nodes = {
        Dictionary{{"id", 0}, {"type", "combat"}, {"connections", eng::Array{1, 2}}, {"available", true}},
        Dictionary{{"id", 1}, {"type", "event"}, {"connections", eng::Array{3}}, {"locked", true}},
        Dictionary{{"id", 2}, {"type", "shop"}, {"connections", eng::Array{3}}, {"locked", true}},
        Dictionary{{"id", 3}, {"type", "boss"}, {"connections", eng::Array{}}, {"locked", true}},
    };
    rs.map_data.set("nodes", Variant(nodes));
    rs.cache_node(0, "combat");
    rs.current_node_id = 0;
    EXPECT_EQ(rs.get_current_node().get("type", Variant("")).as_string(), "combat");
    rs.complete_node(0);
    rs.complete_node(0);
    EXPECT_EQ(rs.nodes_done, 2);
    EXPECT_TRUE(rs.is_node_completed(0));
    // Read back from map_data, since completion is recorded there, and kept in a named Variant so
    // that the array reference below stays valid.
    const Variant nodes_after = rs.map_data.get("nodes", Variant());
    const eng::Array& after = nodes_after.as_array();
    // In these checks the fallback is the opposite of the expected value, so a missing key fails
    // the test instead of passing unnoticed.
    EXPECT_TRUE(after[0].get("visited", Variant(false)).as_bool());
    EXPECT_FALSE(after[0].get("available", Variant(true)).as_bool());
    for (int i : {1, 2}) {
        EXPECT_TRUE(after[size_t(i)].get("available", Variant(false)).as_bool()) << i;
        EXPECT_FALSE(after[size_t(i)].get("locked", Variant(true)).as_bool()) << i;
    }
    EXPECT_TRUE(after[3].get("locked", Variant(false)).as_bool());
    // Caching again overwrites the entry, completion included.
    rs.cache_node(0, "combat");
    EXPECT_FALSE(rs.is_node_completed(0));
    // No node has the id 9, so the lookup gives an empty dictionary and not the last node found.
    rs.current_node_id = 9;
    EXPECT_TRUE(rs.get_current_node().empty());
}

}  // namespace
