// Records of the world, relic, shop, store and ad tables: defaults of a bare entry, the authored
// values, the dictionary lookups served from them, and misspelt keys reported once at load.
#include <gtest/gtest.h>

#include "ServiceTreeFixture.hpp"
#include "engine/core/Log.hpp"

namespace game {
namespace {

using eng::Dictionary;

// Checks the typed records that GameData builds from its tables, and how they relate to the
// dictionary lookups. Static from functions turn one table entry into a record, so defaults can be
// tested without any file. The fixture leaves starting the services to each test, because the last
// one edits the constants file before it constructs GameData. Edits go to the fixture's temporary
// copy, and a reload then carries them into records already handed out. The same file is rewritten
// for every misspelt key, with the log captured around each load.
class TableRecords : public testing::ServiceTreeFixture {
protected:
    // Replaces the first occurrence only, so the pattern must be specific enough to hit the
    // intended entry.
    void replace_in_file(const std::string& from, const std::string& to) {
        std::string text = testing::read_text(constants_path());
        size_t at = text.find(from);
        // A fatal check leaves just this helper, with the file unwritten; the calling test carries
        // on with the old text. It also needs the helper to return void.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        testing::write_text(constants_path(), text);
    }
};

TEST(TableRecordDefaults, ABareEntryReadsAsItsDefaults) {
    // The world's number comes from the argument, not from the entry, so even an empty entry has
    // an id.
    const WorldData w = WorldData::from(7, {});
    EXPECT_EQ(w.id, 7);
    EXPECT_EQ(w.battle_layout, "world1_classic");
    // These flags tell an absent key from one that was given, which the value alone couldn't show.
    EXPECT_FALSE(w.has_theme_color);
    EXPECT_FALSE(w.has_enemy_pool);
    EXPECT_FALSE(w.has_enemy_unlocks);
    EXPECT_TRUE(w.name.empty() && w.battle_texture.empty() && w.boss_enemy_type.empty());
    EXPECT_TRUE(w.tower_unlocks.empty() && w.element_bonus.empty());
    // A pairing without a bonus is neutral, so damage can be multiplied by the result without
    // checking first.
    EXPECT_DOUBLE_EQ(w.element_bonus_for("ice_vs_fire"), 1.0);

    // Schedule entries without a battle number apply from the first battle; values of the
    // wrong type read as their defaults.
    const WorldData s = WorldData::from(
        3, Dictionary{{"battle_layout_unlocks", eng::varr(Dictionary{{"layout", "dual"}})},
                      {"enemy_unlocks", eng::varr(Dictionary{{"enemy", "fire"}}, "not a record")},
                      {"tower_unlocks", eng::varr(Dictionary{{"towers", eng::varr("glacier", 4)}})},
                      {"element_bonus", Dictionary{{"ice_vs_fire", 2}, {"light_vs_earth", "big"}}},
                      {"battle_layout", ""}});
    ASSERT_EQ(s.battle_layout_unlocks.size(), 1u);
    EXPECT_EQ(s.battle_layout_unlocks[0].battle, 1);
    // The plain string in the list isn't a record and is dropped, leaving one entry out of two;
    // that entry has no battle number and starts at 1.
    ASSERT_EQ(s.enemy_unlocks.size(), 1u);
    EXPECT_EQ(s.enemy_unlocks[0].battle, 1);
    ASSERT_EQ(s.tower_unlocks.size(), 1u);
    // Filtering works inside a list as well: the number 4 is skipped and the valid tower beside it
    // is kept.
    EXPECT_EQ(s.tower_unlocks[0].towers, (std::vector<std::string>{"glacier"}));
    // A whole number is accepted as a factor, whereas the text "big" falls back to 1.0 without
    // disturbing its neighbour.
    EXPECT_DOUBLE_EQ(s.element_bonus_for("ice_vs_fire"), 2.0);
    EXPECT_DOUBLE_EQ(s.element_bonus_for("light_vs_earth"), 1.0);
    EXPECT_EQ(s.battle_layout, "world1_classic");

    const RelicDef r = RelicDef::from("lucky", {});
    EXPECT_EQ(r.id, "lucky");
    EXPECT_TRUE(r.name.empty() && r.rarity.empty() && r.apply_key.empty());
    // Fields without a value are left out of the dictionary, so a bare relic gives back its id and
    // nothing else.
    EXPECT_EQ(r.to_dict(), (Dictionary{{"id", "lucky"}}));

    const ShopCharacterDef c = ShopCharacterDef::from(Dictionary{{"id", "hechicero"}});
    EXPECT_FALSE(c.active);
    // With no tower of its own, the character's lookup key falls back to its id.
    EXPECT_FALSE(c.has_tower_id);
    EXPECT_EQ(c.lookup_id(), "hechicero");  // an announced mage is found by its own id
    EXPECT_TRUE(c.upgrades.empty());
    EXPECT_EQ(c.find_upgrade("damage"), nullptr);

    const ShopUpgradeDef u = ShopUpgradeDef::from({});
    EXPECT_EQ(u.base_cost, 0);
    EXPECT_TRUE(u.kind.empty());
    // An upgrade without a kind changes no stats, the same result the dictionary version gives for
    // an empty record.
    EXPECT_EQ(GameData::get_upgrade_multipliers(u), UpgradeMultipliers{});

    const IapProductDef p = IapProductDef::from(Dictionary{{"diamonds", "many"}});
    // Text where a number belongs counts as zero diamonds rather than as an error.
    EXPECT_EQ(p.diamonds, 0);
    EXPECT_TRUE(p.id.empty() && p.fallback_price.empty());

    const RewardedAdConfig a = RewardedAdConfig::from({});
    EXPECT_EQ(a.diamonds, 0);
    EXPECT_TRUE(a.unit_id_for(true).empty() && a.unit_id_for(false).empty());
}

TEST_F(TableRecords, RecordsHoldTheAuthoredTables) {
    start_services();
    const GameData& gd = *game_data_;
    const WorldData& w2 = gd.get_world_def(2);
    EXPECT_EQ(w2.name, "Tierras Heladas");
    EXPECT_EQ(w2.theme_color, eng::Color::from_hex("4B8FD8"));
    EXPECT_EQ(w2.element_bias, "ice");
    EXPECT_DOUBLE_EQ(w2.element_bonus_for("light_vs_earth"), 1.15);
    ASSERT_EQ(w2.battle_layout_unlocks.size(), 2u);
    EXPECT_EQ(w2.battle_layout_unlocks[1].battle, 4);
    EXPECT_EQ(w2.battle_layout_unlocks[1].layout, "world1_dual_route");
    // The typed lookup follows the same rule as the dictionary one: an unknown world is world 1's
    // record itself.
    EXPECT_EQ(&gd.get_world_def(9), &gd.get_world_def(1));
    // The dictionary lookup returns the entry kept inside the typed record. Both views share one
    // lifetime, and replacing the record would affect holders of either.
    EXPECT_EQ(&gd.get_world_data(2), &w2.entry);

    ASSERT_EQ(gd.get_relic_defs().size(), 10u);
    EXPECT_EQ(gd.get_relic_defs().back().id, "void_eye");
    // Find functions return a pointer into the table, null when nothing matches, so the result is
    // checked before it is followed.
    ASSERT_NE(gd.find_relic_def("gold_mine"), nullptr);
    EXPECT_EQ(gd.find_relic_def("gold_mine")->apply_key, "gold_per_kill:3");
    EXPECT_EQ(gd.find_relic_def("gold_mine")->rarity, "rare");
    EXPECT_EQ(gd.find_relic_def("golden_goose"), nullptr);

    ASSERT_EQ(gd.get_shop_characters().size(), 18u);
    int active = 0;
    for (const ShopCharacterDef& c : gd.get_shop_characters()) active += c.active ? 1 : 0;
    EXPECT_EQ(active, 6);
    // The search goes by tower id, "lancer", and reaches the character whose own id is "lancero".
    const ShopCharacterDef* lancer = gd.find_shop_character_for_tower("lancer");
    ASSERT_NE(lancer, nullptr);
    EXPECT_EQ(lancer->id, "lancero");
    EXPECT_EQ(lancer->accent, eng::Color::from_hex("B2824D"));
    ASSERT_NE(gd.find_shop_upgrade("lancer", "double_hit"), nullptr);
    EXPECT_EQ(gd.find_shop_upgrade("lancer", "double_hit")->tag, "DBL");
    EXPECT_EQ(gd.find_shop_upgrade("glacier", "range")->base_cost, 6);
    // Null here corresponds to the empty dictionary that the other form of this lookup returns.
    EXPECT_EQ(gd.find_shop_upgrade("glacier", "burn"), nullptr);
    EXPECT_EQ(gd.find_shop_character_for_tower("ninja")->name, "Prox.");

    ASSERT_EQ(gd.get_iap_products().size(), 3u);
    EXPECT_EQ(gd.find_iap_product("diamonds_pack_large")->diamonds, 600);
    EXPECT_EQ(gd.find_iap_product("diamonds_pack_medium")->fallback_price, "USD 1.99");
    EXPECT_EQ(gd.find_iap_product("diamonds_pack_huge"), nullptr);

    const RewardedAdConfig& ad = gd.get_rewarded_ad();
    EXPECT_EQ(ad.diamonds, 12);
    EXPECT_FALSE(ad.ios_unit_id.empty());
    // The flag selects the platform's unit id; two equal results would mean that both branches
    // read the same field.
    EXPECT_NE(ad.unit_id_for(true), ad.unit_id_for(false));
}

// A world record handed out stays valid and current across a reload of the constants file.
TEST_F(TableRecords, WorldRecordsSurviveAReload) {
    start_services();
    // The reference is taken before the reload on purpose, since the test is about what an earlier
    // holder sees afterwards.
    const WorldData& w1 = game_data_->get_world_def(1);
    // The quotes are part of the pattern, so the whole string value is matched and not a longer
    // text containing it.
    replace_in_file("\"Tierra del Fuego\"", "\"Tierra del Fuego Eterno\"");
    ASSERT_EQ(game_data_->reload_constants(), eng::Error::OK);
    EXPECT_EQ(w1.name, "Tierra del Fuego Eterno");
    // The same address and the new name together mean the reload refills the existing record in
    // place. Rebuilding the container elsewhere would leave w1 dangling.
    EXPECT_EQ(&game_data_->get_world_def(1), &w1);
}

TEST_F(TableRecords, AMisspeltKeyOfEachTableIsReportedOnceAtLoad) {
    struct Case {
        const char* from;
        const char* to;
        const char* where;
        const char* key;
    };
    // Each case plants one unknown key and names the place the log line must give. Most add it
    // beside the correct key, while "base_cots" takes the place of "base_cost". An upgrade is
    // reported under its character, as 'mago_oscuro/rate', and the ad table by its name alone.
    // Tabs and line breaks in the patterns must match the file exactly.
    const Case cases[] = {
        {"\t\t\"boss_hint\": \"El jefe", "\t\t\"boss_hnit\": 1,\n\t\t\"boss_hint\": \"El jefe", "WORLDS '1'",
         "boss_hnit"},
        {"\"apply_key\": \"gold_per_kill:3\"", "\"apply_key\": \"gold_per_kill:3\", \"rarty\": \"rare\"",
         "RELICS 'gold_mine'", "rarty"},
        {"\t\t\"glyph\": \"OS\",", "\t\t\"glyph\": \"OS\",\n\t\t\"acent\": 1,", "SHOP_CHARACTER_DEFS 'mago_oscuro'",
         "acent"},
        {"\"tag\": \"CAD\", \"base_cost\": 7,", "\"tag\": \"CAD\", \"base_cots\": 7,",
         "SHOP_CHARACTER_DEFS 'mago_oscuro/rate'", "base_cots"},
        {"\"diamonds\": 600,", "\"diamonds\": 600, \"diamons\": 600,", "IAP_PRODUCT_DEFS 'diamonds_pack_large'",
         "diamons"},
        {"\t\"diamonds\": 12,", "\t\"diamonds\": 12,\n\t\"ios_unit\": \"x\",", "REWARDED_AD_CONFIG", "ios_unit"},
    };
    const std::string original = testing::read_text(constants_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Restoring the original text first keeps one misspelling in the file at a time; otherwise
        // earlier ones would add lines and break the count.
        testing::write_text(constants_path(), original);
        replace_in_file(c.from, c.to);
        // The capture has to exist before GameData, because the report is made while the object is
        // being constructed.
        eng::LogCapture log;
        GameData data;
        // Exactly one line also shows that the rest of the file raises no reports. The check is
        // fatal because front() below needs a line to read.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(c.where)) << log.lines().front();
        EXPECT_TRUE(log.contains(c.key)) << log.lines().front();
        ASSERT_EQ(data.reload_constants(), eng::Error::OK);
        // Reloading the unchanged file adds nothing: the count is still 1, so a key already
        // reported isn't reported again.
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

}  // namespace
}  // namespace game
