// Elements, enemy types, weakness hits, matchup notices, wave hints and enemy unlocks.
#include <gtest/gtest.h>

#include "ServiceTreeFixture.hpp"

namespace game {
namespace {

using El = GameData::Element;

// Checks the enemy lookups of GameData against the authored tables, along with the ElementData
// calls that must agree with them. Two measures of weakness are kept apart: a flat hit bonus
// decided by the weakness elements, and graded factors per element that order the weakness lists
// behind the matchup notices and hints. Notices feed wave hints, which add a tip and an optional
// prefix. The unlock and pool tests follow the fallbacks from a world's own record to shared data
// and finally to a single type.
class EnemyLookups : public testing::ServiceTreeFixture {
protected:
    void SetUp() override {
        ServiceTreeFixture::SetUp();
        start_services();
    }
    // Dereferences game_data_, so it is usable only once start_services() has run in SetUp().
    // Being const, it keeps the tests from changing the tables by accident; the one test that adds
    // worlds goes around it.
    const GameData& gd() const { return *game_data_; }
};

// Passed as the list of available mages, this limits which ones a notice may name. It has neither
// the freeze seal nor a mage for the dark element.
const StringList kWorld1Late = {"cannon", "flamethrower", "glacier", "prism", "archer", "lancer"};

TEST_F(EnemyLookups, ElementIdsMapToMembersAndBack) {
    // Earth and water are entries of the element table but have no enum member, so they become
    // NONE just like the unknown "plasma". Converting an id to a member and back therefore loses
    // them.
    struct Case {
        const char* id;
        El member;
    } cases[] = {{"", El::NONE},   {"fire", El::FUEGO}, {"ice", El::HIELO},  {"wind", El::VIENTO},
                 {"light", El::LUZ}, {"dark", El::OSCURIDAD}, {"earth", El::NONE}, {"water", El::NONE},
                 {"plasma", El::NONE}};
    for (const Case& c : cases) EXPECT_EQ(GameData::get_element_enum(c.id), c.member) << c.id;
    EXPECT_EQ(GameData::get_element_id_from_enum(El::HIELO), "ice");
    EXPECT_EQ(GameData::get_element_id_from_enum(El::NONE), "");
    // A value outside the enumerators is answered like NONE.
    EXPECT_EQ(GameData::get_element_id_from_enum(static_cast<El>(42)), "");
}

TEST_F(EnemyLookups, ElementTableInOrderWithNamesAndColours) {
    const char* ids[] = {"earth", "fire", "water", "wind", "ice", "light", "dark"};
    const char* names[] = {"Tierra", "Fuego", "Agua", "Viento", "Hielo", "Luz", "Oscuridad"};
    const char* hex[] = {"3B6D11", "D85A30", "185FA5", "0F6E56", "5BC8F5", "BA7517", "534AB7"};
    // This must stop the test on a mismatch, since the loop below indexes arrays of seven with i.
    ASSERT_EQ(gd().ELEMENTS().size(), 7u);
    size_t i = 0;
    // The loop relies on the table keeping its authored order, which is also what settles equal
    // weaknesses.
    for (const auto& [k, v] : gd().ELEMENTS()) {
        EXPECT_EQ(k.as_string(), ids[i]);
        EXPECT_EQ(v.get("name").as_string(), names[i]);
        EXPECT_EQ(v.get("color").as_color(), eng::Color::from_hex(hex[i])) << ids[i];
        ++i;
    }
}

TEST_F(EnemyLookups, WeaknessHitsFollowWeaknessElementsOnly) {
    // The bonus is 1.5 or nothing and does not grow with the graded factor: ice against fire is
    // 1.5 here and 2.45 in the advisory table. Water maps to NONE and so gets no bonus, and
    // neither does an attack on an unknown type.
    struct Case {
        const char* type;
        El attack;
        double crit;
    } cases[] = {
        {"fire", El::HIELO, 1.5},    {"red_orc", El::HIELO, 1.5}, {"fire", El::FUEGO, 1.0},
        {"earth", El::OSCURIDAD, 1.5}, {"earth", El::LUZ, 1.0},   {"dorazuv", El::LUZ, 1.5},
        {"centauro", El::VIENTO, 1.5}, {"earth", GameData::get_element_enum("water"), 1.0},
        {"fire", El::NONE, 1.0},     {"unknown", El::HIELO, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(gd().get_enemy_elemental_crit_multiplier(c.type, c.attack), c.crit)
            << c.type << " " << static_cast<int>(c.attack);
        // The yes-or-no answer has to match the multiplier, with exactly 1.0 counting as not weak.
        EXPECT_EQ(gd().is_enemy_weak_to_element(c.type, c.attack), c.crit > 1.0);
    }
}

TEST_F(EnemyLookups, AdvisoryFactorPrefersWeakThenResThenOne) {
    // Against earth, fire finds a weakness of 1.75, ice finds only a resistance of 0.55, and water
    // finds neither and gets 1.0. An unknown type also gives 1.0.
    struct Case {
        const char* element;
        const char* type;
        double factor;
    } cases[] = {{"fire", "earth", 1.75},  {"ice", "earth", 0.55},  {"water", "earth", 1.0},
                 {"", "earth", 1.0},       {"ice", "fire", 2.45},   {"fire", "fire", 0.3},
                 {"ice", "unknown", 1.0},  {"light", "centauro", 2.05}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(gd().get_damage_multiplier(c.element, c.type), c.factor) << c.element << "/" << c.type;
        // ElementData has to give the same factor, so a change to one lookup must hold for the
        // other.
        EXPECT_DOUBLE_EQ(element_data_->get_damage_multiplier(c.element, c.type), c.factor);
    }
}

TEST_F(EnemyLookups, NamesFamiliesAndTipsWithDefaults) {
    EXPECT_EQ(gd().get_enemy_family("red_orc"), "fire");
    EXPECT_EQ(gd().get_enemy_family("dorazuv"), "fire");
    EXPECT_EQ(gd().get_enemy_family("centauro"), "earth");
    EXPECT_EQ(gd().get_enemy_family("earth"), "earth");
    // "slime" has no entry, so family and name both come back as the id.
    EXPECT_EQ(gd().get_enemy_family("slime"), "slime");
    EXPECT_EQ(gd().get_enemy_name("red_orc"), "Orco Rojo");
    EXPECT_EQ(gd().get_enemy_name("slime"), "slime");
    EXPECT_EQ(gd().get_enemy_tip("fire"), "Consume fuego y sombra sin frenarse. El hielo es su contra mas clara.");
    EXPECT_EQ(gd().get_enemy_tip("slime"), "");
    EXPECT_TRUE(gd().ENEMY_TYPES().get("dorazuv").get("is_boss").as_bool());
    EXPECT_FALSE(gd().ENEMY_TYPES().get("earth").get("is_boss").as_bool());
    EXPECT_DOUBLE_EQ(gd().ENEMY_TYPES().get("fire").get("frame_anim_speed").as_float(), 121.5);
}

TEST_F(EnemyLookups, WeaknessOrderHighestFirstTiesInTableOrder) {
    EXPECT_EQ(gd().get_enemy_weakness_elements("red_orc"), (StringList{"dark", "ice"}));
    // Earth's dark weakness of 1.95 goes ahead of fire at 1.75.
    EXPECT_EQ(gd().get_enemy_weakness_elements("earth"), (StringList{"dark", "fire", "wind"}));
    EXPECT_EQ(gd().get_enemy_weakness_elements("centauro"), (StringList{"light", "fire", "wind"}));
    EXPECT_TRUE(gd().get_enemy_weakness_elements("slime").empty());
    EXPECT_EQ(gd().get_enemy_weakness_names("red_orc"), (StringList{"Oscuridad", "Hielo"}));
}

TEST_F(EnemyLookups, MatchupNoticeOverEveryMage) {
    // Resistances tie at 0.55 and keep inspection order; the freeze seal stands for ice before
    // the glacier mage; the third weakness falls outside the limit of two.
    EXPECT_EQ(gd().get_enemy_matchup_notice("earth"),
              "Fuerte ante: Sello Glacial, Mago de Luz | Debil ante: Mago del Vacio, Mago de Fuego");
    // The empty list again means every mage, and a limit of three lets the wind mage in. The
    // strong side is unchanged.
    EXPECT_EQ(gd().get_enemy_matchup_notice("earth", {}, 3),
              "Fuerte ante: Sello Glacial, Mago de Luz | Debil ante: Mago del Vacio, Mago de Fuego, Mago de Vendaval");
    EXPECT_EQ(gd().get_enemy_matchup_notice("slime"), "");
}

TEST_F(EnemyLookups, MatchupNoticeForTheSixMagesOfLateWorldOneBattles) {
    struct Case {
        const char* type;
        const char* notice;
    } cases[] = {
        {"earth", "Fuerte ante: Mago Glacial, Mago de Luz | Debil ante: Mago de Fuego"},
        {"fire", "Fuerte ante: Mago de Fuego, Mago de Luz | Debil ante: Mago Glacial"},
        {"red_orc", "Fuerte ante: Mago de Fuego, Mago de Luz | Debil ante: Mago Glacial"},
        {"dorazuv", "Fuerte ante: Mago de Fuego | Debil ante: Mago Glacial, Mago de Luz"},
        {"centauro", "Fuerte ante: Mago Glacial | Debil ante: Mago de Luz, Mago de Fuego"},
    };
    // Elements without a listed mage drop out. Earth is weakest to dark, then fire, then wind, but
    // of these only fire has a mage among the six, so one name remains. With the seal absent, Mago
    // Glacial now stands for ice.
    for (const Case& c : cases) EXPECT_EQ(gd().get_enemy_matchup_notice(c.type, kWorld1Late), c.notice) << c.type;
    // Mages without an element and unknown ids add nothing.
    EXPECT_EQ(gd().get_enemy_matchup_notice("earth", {"cannon", "lancer", "nope"}), "");
}

TEST_F(EnemyLookups, WaveHintJoinsPrefixTipAndNotice) {
    const std::string earth_tip = gd().get_enemy_tip("earth");
    // The cannon has no element, so there is no notice, and the tip must come back without a
    // trailing space.
    EXPECT_EQ(gd().get_enemy_hint_for_towers("earth", {"cannon"}), earth_tip);
    EXPECT_EQ(gd().get_enemy_hint_for_towers("fire", {"cannon", "flamethrower", "glacier"}),
              gd().get_enemy_tip("fire") + " Fuerte ante: Mago de Fuego | Debil ante: Mago Glacial");
    // The prefix is trimmed before it is compared with the tip; when the two are equal the text
    // appears once.
    EXPECT_EQ(gd().get_enemy_hint_for_towers("earth", {"cannon"}, "  " + earth_tip + " "), earth_tip);
    // A different prefix is trimmed as well and joined to the tip by one space.
    EXPECT_EQ(gd().get_enemy_hint_for_towers("earth", {"cannon"}, " Oleada final. "), "Oleada final. " + earth_tip);
    // With neither tip nor notice the prefix stands alone.
    EXPECT_EQ(gd().get_enemy_hint_for_towers("slime", {}, "Jefe"), "Jefe");
}

TEST_F(EnemyLookups, UnlockedEnemyTypesByBattle) {
    // Unlocks add up over the battles and stay at the full list past the last step, so battle 12
    // equals battle 4. Order matters: world 2 puts fire before red_orc. The boss dorazuv does not
    // appear in these lists, although the world intel below includes it.
    struct Case {
        int world, battle;
        StringList types;
    } cases[] = {
        {1, 0, {"earth"}},
        {1, 1, {"earth"}},
        {1, 2, {"earth", "red_orc"}},
        {1, 3, {"earth", "red_orc", "fire"}},
        {1, 4, {"earth", "red_orc", "fire", "centauro"}},
        {1, 12, {"earth", "red_orc", "fire", "centauro"}},
        {2, 0, {"earth"}},
        {2, 1, {"earth", "fire", "red_orc"}},
        {2, 2, {"earth", "fire", "red_orc", "centauro"}},
        {2, 9, {"earth", "fire", "red_orc", "centauro"}},
        {7, 2, {"earth", "red_orc"}},  // unknown worlds answer as world 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(gd().get_unlocked_enemy_types(c.world, c.battle), c.types) << c.world << "/" << c.battle;
}

TEST_F(EnemyLookups, WorldIntelAndFamilyPools) {
    EXPECT_EQ(gd().get_world_enemy_intel(1), (StringList{"earth", "red_orc", "fire", "centauro", "dorazuv"}));
    EXPECT_EQ(gd().get_world_enemy_intel(2), (StringList{"earth", "fire", "red_orc", "centauro", "dorazuv"}));
    EXPECT_EQ(gd().get_enemy_pool_for_family("earth"), (StringList{"earth", "centauro"}));
    // The second argument narrows the pool: with 1 only fire is left, although the shared table
    // holds two variants for that family.
    EXPECT_EQ(gd().get_enemy_pool_for_family("fire", 1), (StringList{"fire"}));
    EXPECT_EQ(gd().get_enemy_pool_for_family("water"), (StringList{"water"}));
    // A world's own variants replace the shared ones family by family. Fire becomes red_orc alone,
    // the empty list for ice ends as the family id itself, and earth, which the record does not
    // mention, keeps the shared pool.
    eng::Dictionary world{{"enemy_variants", eng::Dictionary{{"fire", eng::varr("red_orc")}, {"ice", eng::Array{}}}}};
    EXPECT_EQ(gd().get_enemy_pool_for_family("fire", 99, world), (StringList{"red_orc"}));
    EXPECT_EQ(gd().get_enemy_pool_for_family("ice", 99, world), (StringList{"ice"}));
    EXPECT_EQ(gd().get_enemy_pool_for_family("earth", 99, world), (StringList{"earth", "centauro"}));
}

TEST_F(EnemyLookups, UnlocksOfAWorldRecordWithoutSchedules) {
    // A world record with no enemy unlocks falls back to its pool, then to the golem.
    GameData& data = *game_data_;
    // The worlds are added to the loaded table in memory, so the constants file is left alone.
    auto& worlds = const_cast<eng::Dictionary&>(data.WORLDS());
    worlds.set(5, eng::Dictionary{{"enemy_pool", eng::varr("fire", "centauro")}});
    // This world has a schedule, but its only step starts at battle 3 and names no types. Battle 1
    // finds nothing there and no pool either, which leads to the golem.
    worlds.set(6, eng::Dictionary{{"enemy_unlocks", eng::varr(eng::Dictionary{{"battle", 3}})}});
    EXPECT_EQ(data.get_unlocked_enemy_types(5, 1), (StringList{"fire", "centauro"}));
    EXPECT_EQ(data.get_unlocked_enemy_types(6, 1), (StringList{"earth"}));
}

TEST_F(EnemyLookups, EffectiveHintNamesTheFirstStrongestWeakness) {
    EXPECT_EQ(element_data_->get_effective_hint("red_orc"), "Orco Rojo (debil: Oscuridad)");
    EXPECT_EQ(element_data_->get_effective_hint("earth"), "Golem (debil: Oscuridad)");
    EXPECT_EQ(element_data_->get_effective_hint("fire"), "Ifrit (debil: Hielo)");
    // A type without weaknesses gets its bare name, with no empty parentheses after it.
    EXPECT_EQ(element_data_->get_effective_hint("slime"), "slime");
}

}  // namespace
}  // namespace game
