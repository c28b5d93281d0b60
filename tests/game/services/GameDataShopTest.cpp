// Relics, upgrade shop, diamond packs and rewarded video; lookups hand out copies.
#include <gtest/gtest.h>

#include "ServiceTreeFixture.hpp"

namespace game {
namespace {

// Checks the shop, store, ad and relic tables that GameData serves, against values written out in
// the tests. Price and multiplier tests call static functions and need no scene tree; the others
// run on a fixture that starts the services over a temporary copy of the constants file. From
// there a lookup goes from a tower, upgrade kind or product id to a dictionary or array, with an
// empty result for an unknown id. The last test writes into the results and then looks the same
// entries up again, so it depends on each lookup building a fresh copy.
class ShopLookups : public testing::ServiceTreeFixture {
protected:
    void SetUp() override {
        // The base step comes first because it creates the folders and points the engine at them;
        // GameData reads its constants from there when the services start.
        ServiceTreeFixture::SetUp();
        start_services();
    }
    // The scene tree owns the service, so this reference is good until TearDown resets the tree.
    // Being const, it restricts the tests to the const lookups.
    const GameData& gd() const { return *game_data_; }
};

TEST(ShopPrices, UpgradeCostPerLevelForEveryBaseCost) {
    // Each row is its base cost times the same factors. The factor doubles from 1 to 16 over
    // levels 0 to 4, grows by 8 per level up to 56 at level 9, then by 16 up to 136 at level 14.
    // For base 5 at level 7 that is 16 + 3 * 8 = 40, so 200; for base 4 at level 12 it is 56 + 3 *
    // 16 = 104, so 416.
    const std::vector<std::pair<int, std::vector<int>>> rows = {
        {4, {4, 8, 16, 32, 64, 96, 128, 160, 192, 224, 288, 352, 416, 480, 544}},
        {5, {5, 10, 20, 40, 80, 120, 160, 200, 240, 280, 360, 440, 520, 600, 680}},
        {6, {6, 12, 24, 48, 96, 144, 192, 240, 288, 336, 432, 528, 624, 720, 816}},
        {7, {7, 14, 28, 56, 112, 168, 224, 280, 336, 392, 504, 616, 728, 840, 952}},
    };
    for (const auto& [base, prices] : rows)
        for (int level = 0; level < 15; ++level)
            EXPECT_EQ(GameData::get_shop_upgrade_cost(base, level), prices[level]) << base << " at " << level;
    // The level passed in is the one already reached, so 14 is the last with a step of its own.
    // Higher levels repeat that price, 4 * 136 = 544.
    EXPECT_EQ(GameData::get_shop_upgrade_cost(4, 15), 544);
    EXPECT_EQ(GameData::get_shop_upgrade_cost(4, 99), 544);
    // A negative level is priced as level 0, which costs the base itself.
    EXPECT_EQ(GameData::get_shop_upgrade_cost(4, -3), 4);
    // Fifteen levels match the fifteen prices per row, indexed 0 to 14; changing the limit means
    // changing the rows and the loop bound above.
    EXPECT_EQ(GameData::SHOP_MAX_UPGRADE_LEVEL, 15);
    EXPECT_DOUBLE_EQ(GameData::SHOP_STAR_UPGRADE_MULT, 1.2);
}

// A kind raises exactly one of the five factors, or none. Burn and slow share the fifth, while
// multishot and double_hit leave the multipliers at their defaults. Matching is case sensitive, so
// "Damage" counts as unknown.
TEST(ShopPrices, OneFactorPerStatKind) {
    const double s = GameData::SHOP_STAR_UPGRADE_MULT;
    struct Case {
        const char* kind;
        UpgradeMultipliers m;
    } cases[] = {
        {"damage", {s, 1, 1, 1, 1}},  {"rate", {1, s, 1, 1, 1}},    {"range", {1, 1, s, 1, 1}},
        {"speed", {1, 1, 1, s, 1}},   {"burn", {1, 1, 1, 1, s}},    {"slow", {1, 1, 1, 1, s}},
        {"multishot", {}},            {"double_hit", {}},           {"", {}},
        {"Damage", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameData::get_shop_upgrade_multipliers(eng::Dictionary{{"kind", c.kind}}), c.m) << c.kind;
    // An upgrade record with no kind at all gets the defaults too, rather than failing.
    EXPECT_EQ(GameData::get_shop_upgrade_multipliers({}), UpgradeMultipliers{});
    // The dictionary form names the factors, so this ties the first position to dmg_mul and the
    // fifth to status_mul.
    eng::Dictionary d = UpgradeMultipliers{s, 1, 1, 1, 1}.to_dict();
    EXPECT_DOUBLE_EQ(d.get("dmg_mul").as_float(), 1.2);
    EXPECT_DOUBLE_EQ(d.get("status_mul").as_float(), 1.0);
}

TEST_F(ShopLookups, ShopMagesAndTheirFourUpgrades) {
    struct Case {
        const char* tower;
        const char* id;
        const char* accent;
        const char* fourth_kind;
        const char* fourth_label;
    } cases[] = {
        {"cannon", "mago_oscuro", "6557C4", "rate", "Cadencia"},
        {"flamethrower", "mago_fuego", "D85A30", "burn", "Quemadura"},
        {"glacier", "mago_hielo", "5BC8F5", "slow", "Ralentizacion"},
        {"prism", "mago_luz", "D5A947", "multishot", "Disparos multiples"},
        {"archer", "arquero", "68A14C", "multishot", "Flechas multiples"},
        {"lancer", "lancero", "B2824D", "double_hit", "Doble golpe"},
    };
    // The tower id is the lookup key and differs from the character's own id: "cannon" finds
    // "mago_oscuro".
    for (const Case& c : cases) {
        eng::Dictionary def = gd().get_shop_character_def_for_tower(c.tower);
        EXPECT_EQ(def.get("id").as_string(), c.id);
        EXPECT_TRUE(def.get("active").as_bool());
        EXPECT_EQ(def.get("accent").as_color(), eng::Color::from_hex(c.accent));
        eng::Array ups = gd().get_shop_upgrade_defs_for_tower(c.tower);
        // A fatal check, because the loop below indexes four entries.
        ASSERT_EQ(ups.size(), 4u) << c.tower;
        // The order of the upgrades is part of what is tested: the first three kinds are common to
        // all six towers and the fourth varies. Costs go by position, so the fourth costs 7
        // whatever its kind.
        const char* kinds[] = {"damage", "speed", "range", c.fourth_kind};
        const int costs[] = {4, 5, 6, 7};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(ups[i].get("kind").as_string(), kinds[i]);
            EXPECT_EQ(ups[i].get("base_cost").as_int(), costs[i]);
        }
        EXPECT_EQ(ups[3].get("label").as_string(), c.fourth_label);
    }
    EXPECT_EQ(gd().get_shop_upgrade_def("glacier", "slow").get("label").as_string(), "Ralentizacion");
    EXPECT_EQ(gd().get_shop_upgrade_def("glacier", "slow").get("tag").as_string(), "RAL");
    // An upgrade is found by tower and kind together. Burn exists, but on the flamethrower, so
    // asking the glacier for it gives an empty dictionary.
    EXPECT_TRUE(gd().get_shop_upgrade_def("glacier", "burn").empty());
    EXPECT_TRUE(gd().get_shop_upgrade_def("tide", "damage").empty());
    // No shop character stands for this tower, so the character, its upgrade list and a single
    // upgrade all come back empty.
    EXPECT_TRUE(gd().get_shop_character_def_for_tower("tide").empty());
    EXPECT_TRUE(gd().get_shop_upgrade_defs_for_tower("tide").empty());
}

TEST_F(ShopLookups, AnnouncedMagesFollowTheActiveSix) {
    eng::Array all = gd().get_shop_character_defs();
    ASSERT_EQ(all.size(), 18u);
    int active = 0;
    // Counting the flags shows that 12 of the 18 entries are inactive; the positions checked next
    // fix where the announced ones begin and end.
    for (const eng::Variant& d : all) active += d.get("active").as_bool() ? 1 : 0;
    EXPECT_EQ(active, 6);
    EXPECT_EQ(all[6].get("id").as_string(), "hechicero");
    EXPECT_EQ(all[17].get("id").as_string(), "elementalista");
    eng::Dictionary ninja = gd().get_shop_character_def_for_tower("ninja");
    EXPECT_EQ(ninja.get("name").as_string(), "Prox.");
    // Both fallbacks are true, so a missing flag would fail here; the entry has to store false
    // itself.
    EXPECT_FALSE(ninja.get("active", true).as_bool(true));
    // Unlike "tide", this tower does have a character entry, so the empty list means the entry
    // offers no upgrades.
    EXPECT_TRUE(gd().get_shop_upgrade_defs_for_tower("ninja").empty());
}

TEST_F(ShopLookups, DiamondPacksAndRewardedVideo) {
    // The list is compared as a whole, which makes the order of the packs count, not just their
    // ids.
    EXPECT_EQ(gd().get_iap_product_ids(),
              (StringList{"diamonds_pack_small", "diamonds_pack_medium", "diamonds_pack_large"}));
    struct Case {
        const char* id;
        int diamonds;
        const char* label;
        const char* price;
    } cases[] = {{"diamonds_pack_small", 80, "Bolsa pequena", "USD 0.99"},
                 {"diamonds_pack_medium", 220, "Bolsa mediana", "USD 1.99"},
                 {"diamonds_pack_large", 600, "Bolsa grande", "USD 4.99"}};
    for (const Case& c : cases) {
        EXPECT_EQ(gd().get_iap_product_diamond_amount(c.id), c.diamonds);
        eng::Dictionary def = gd().get_iap_product_def(c.id);
        EXPECT_EQ(def.get("label").as_string(), c.label);
        EXPECT_EQ(def.get("fallback_price").as_string(), c.price);
    }
    // An unknown product is worth zero diamonds and has an empty record, so a caller can tell it
    // from a real pack by either lookup.
    EXPECT_EQ(gd().get_iap_product_diamond_amount("diamonds_pack_huge"), 0);
    EXPECT_TRUE(gd().get_iap_product_def("diamonds_pack_huge").empty());
    EXPECT_EQ(gd().get_iap_product_defs().size(), 3u);

    eng::Dictionary ad = gd().get_rewarded_ad_config();
    EXPECT_EQ(ad.get("diamonds").as_int(), 12);
    EXPECT_EQ(ad.get("label").as_string(), "Video recompensado");
    EXPECT_EQ(ad.get("android_unit_id").as_string(), "ca-app-pub-3940256099942544/5224354917");
    EXPECT_EQ(ad.get("ios_unit_id").as_string(), "ca-app-pub-3940256099942544/1712485313");
}

TEST_F(ShopLookups, RelicTableInOrder) {
    const char* ids[] = {"gold_bag", "iron_will", "fire_gem", "ice_shard", "storm_eye",
                         "gold_mine", "twin_shot", "berserker", "phoenix", "void_eye"};
    // Fatal on a mismatch, since the loop below steps through an array of ten names with no bound
    // of its own.
    ASSERT_EQ(gd().RELICS().size(), 10u);
    size_t i = 0;
    // Iteration has to follow the authored order; inserting or moving a relic in the table changes
    // this sequence.
    for (const auto& [k, v] : gd().RELICS()) EXPECT_EQ(k.as_string(), ids[i++]);
    const eng::Variant& bag = gd().RELICS().get("gold_bag", {});
    EXPECT_EQ(bag.get("name").as_string(), "Bolsa de Oro");
    EXPECT_EQ(bag.get("icon").as_string(), "\U0001F4B0");
    EXPECT_EQ(bag.get("rarity").as_string(), "common");
    EXPECT_EQ(gd().RELICS().get("phoenix", {}).get("desc").as_string(), "Una vez: recuperas 5 vidas al morir.");
    // Two effects are joined by a bar in one string, and the lookup hands the text back unsplit.
    EXPECT_EQ(gd().RELICS().get("storm_eye", {}).get("apply_key").as_string(),
              "tower_dmg:gale:1.25|tower_rate:gale:1.15");
}

TEST_F(ShopLookups, ChangingWhatALookupReturnedLeavesTheTables) {
    eng::Dictionary def = gd().get_shop_character_def_for_tower("cannon");
    def.set("name", "x");
    // This writes two levels down, into an upgrade inside the character. A copy of the outer
    // dictionary alone would still share that upgrade with the table, and the change would show up
    // below.
    def["upgrades"].array_mut()[0].dict_mut().set("base_cost", 999);
    eng::Array ups = gd().get_shop_upgrade_defs_for_tower("cannon");
    // Entry 0 is the damage upgrade, so this, the nested write above and the single upgrade below
    // all aim at the same base cost.
    ups[0].dict_mut().set("base_cost", 999);
    eng::Dictionary up = gd().get_shop_upgrade_def("cannon", "damage");
    up.set("base_cost", 999);
    eng::Array all = gd().get_shop_character_defs();
    all[0].dict_mut().set("id", "x");
    eng::Array packs = gd().get_iap_product_defs();
    packs[0].dict_mut().set("diamonds", 1);
    eng::Dictionary pack = gd().get_iap_product_def("diamonds_pack_small");
    pack.set("diamonds", 1);
    eng::Dictionary ad = gd().get_rewarded_ad_config();
    ad.set("diamonds", 999);

    EXPECT_EQ(gd().get_shop_character_def_for_tower("cannon").get("name").as_string(), "Oscuro");
    // One fresh lookup answers for three writes: had any of them reached the table, this would
    // read 999 instead of 4.
    EXPECT_EQ(gd().get_shop_upgrade_def("cannon", "damage").get("base_cost").as_int(), 4);
    const eng::Array characters = gd().get_shop_character_defs();
    EXPECT_EQ(characters[0].get("id").as_string(), "mago_oscuro");
    // Covers both the pack list and the single pack record, as each had its amount set to 1.
    EXPECT_EQ(gd().get_iap_product_diamond_amount("diamonds_pack_small"), 80);
    EXPECT_EQ(gd().get_rewarded_ad_config().get("diamonds").as_int(), 12);
}

}  // namespace
}  // namespace game
