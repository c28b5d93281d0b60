// The shop card's rules apart from its widgets: star tiers, header stars, value texts, tags,
// colours, prices and the refusal texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Variant.hpp"
#include "game/services/GameData.hpp"
#include "game/shop/ShopCard.hpp"

namespace {

using eng::Dictionary;
using eng::Variant;
using game::ShopCard;

// Writes one digit per star, left to right, so that a whole row compares as a short string.
// star_tier() gives -1 for an unlit star, and the + 1 keeps every digit non-negative.
std::string tiers(int level) {
    std::string s;
    for (int i = 0; i < ShopCard::STAR_VISUAL_COUNT; ++i) s += std::to_string(ShopCard::star_tier(level, i) + 1);
    return s;  // 0 unlit, 1 gold, 2 blue, 3 violet
}

TEST(ShopCardRules, RowStarsFillGoldThenBlueThenViolet) {
    struct Case {
        int level;
        const char* stars;
    };
    // Each run of five levels recolours the row from the left. Level 9 is five gold stars with the
    // first four turned blue, "22221"; level 11 starts violet on star 0. Levels below 0 count as
    // 0, and beyond 15 the row stays full.
    for (const Case& c : {Case{0, "00000"}, Case{-3, "00000"}, Case{1, "10000"}, Case{4, "11110"}, Case{5, "11111"},
                          Case{6, "21111"}, Case{9, "22221"}, Case{10, "22222"}, Case{11, "32222"}, Case{15, "33333"},
                          Case{20, "33333"}})
        EXPECT_EQ(tiers(c.level), c.stars) << "level " << c.level;
    // The newest star of a level is (L - 1) mod 5: level 5 lights star 4 in gold, level 6 star 0 in blue.
    EXPECT_EQ(ShopCard::star_tier(5, (5 - 1) % 5), 0);
    // The raw tier, without the + 1 of tiers(), so blue is 1 here.
    EXPECT_EQ(ShopCard::star_tier(6, (6 - 1) % 5), 1);
}

TEST(ShopCardRules, HeaderStarsLightEveryTwelveLevelsFromSix) {
    struct Case {
        int total, lit;
    };
    // Four upgrades of 15 levels make 60, shared by five stars: 12 levels each. The count is
    // rounded to the nearest star, so a star lights halfway: 5 / 12 gives 0, 6 / 12 gives 1, 53 /
    // 12 gives 4 and 54 / 12 gives 5.
    for (const Case& c : {Case{0, 0}, Case{5, 0}, Case{6, 1}, Case{17, 1}, Case{18, 2}, Case{30, 3}, Case{42, 4},
                          Case{53, 4}, Case{54, 5}, Case{60, 5}})
        EXPECT_EQ(ShopCard::header_lit_stars(c.total, 4, 15), c.lit) << c.total;
    // No upgrades at all counts as one level to reach, never a division by zero.
    EXPECT_EQ(ShopCard::header_lit_stars(0, 0, 15), 0);
}

TEST(ShopCardRules, ValueTextsFollowTheLevel) {
    const Dictionary fire{{"dmg", 5.8}, {"bullet_speed", 400.0}, {"range", 3.0}, {"rate", 1.1}, {"status_power", 0.42}};
    const Dictionary ice{{"status_power", 0.48}};
    struct Case {
        const char* kind;
        const char* tower;
        const Dictionary* stats;
        int level;
        const char* text;
    };
    // Stats grow by a fifth per level, compounded: range 3.0 at level 2 is 3.0 x 1.2 x 1.2 = 4.32,
    // shown as "4.3", where adding a fifth of the base twice would show "4.2". A double hit gains
    // 10 points a level up to 50%, and an unknown kind shows the bare level.
    const Case cases[] = {
        {"damage", "flamethrower", &fire, 0, "5.8"},  {"damage", "flamethrower", &fire, 1, "7.0"},
        {"speed", "flamethrower", &fire, 1, "480"},   {"range", "flamethrower", &fire, 2, "4.3"},
        {"rate", "flamethrower", &fire, 1, "1.32"},   {"burn", "flamethrower", &fire, 1, "0.50"},
        {"slow", "glacier", &ice, 0, "48%"},          {"slow", "glacier", &ice, 1, "58%"},
        {"double_hit", "lancer", &ice, 0, "0%"},      {"double_hit", "lancer", &ice, 3, "30%"},
        {"double_hit", "lancer", &ice, 9, "50%"},     {"mystery", "lancer", &ice, 7, "7"},
        {"damage", "nobody", &ice, 2, "0.0"},  // a missing stat counts 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShopCard::value_text(c.kind, c.tower, *c.stats, c.level), c.text) << c.kind << " L" << c.level;

    std::vector<std::string> archer, prism;
    for (int l = 0; l <= 8; ++l) {
        // The stats are empty because the number of shots comes from the tower and the level
        // alone. It rises at levels 1, 3 and 5, and stops at 4 for the archer and at 3 for the
        // prism.
        archer.push_back(ShopCard::value_text("multishot", "archer", {}, l));
        prism.push_back(ShopCard::value_text("multishot", "prism", {}, l));
    }
    EXPECT_EQ(archer, (std::vector<std::string>{"1", "2", "2", "3", "3", "4", "4", "4", "4"}));
    EXPECT_EQ(prism, (std::vector<std::string>{"1", "2", "2", "3", "3", "3", "3", "3", "3"}));
}

TEST(ShopCardRules, NamesTagsTypesAndColours) {
    EXPECT_EQ(ShopCard::short_name("speed", "Velocidad"), "Veloc.");
    // An id without a short form keeps its label; with no label either, a general word stands in,
    // so the row is never nameless.
    EXPECT_EQ(ShopCard::short_name("other", "Furia"), "Furia");
    EXPECT_EQ(ShopCard::short_name("other", ""), "Mejora");
    EXPECT_EQ(ShopCard::tag_for(Dictionary{{"label", "Velocidad"}}), "VEL");
    // An explicit tag is put in upper case, which is the form stat_color() is asked with below.
    EXPECT_EQ(ShopCard::tag_for(Dictionary{{"tag", "qmd"}}), "QMD");
    EXPECT_EQ(ShopCard::tag_for(Dictionary{}), "UP");

    EXPECT_EQ(ShopCard::card_type_for("mago_hielo", "cannon"), "ice");  // the character id wins
    // Without a character id the tower id decides; when neither is known the card falls back to
    // "dark".
    EXPECT_EQ(ShopCard::card_type_for("", "archer"), "archer");
    EXPECT_EQ(ShopCard::card_type_for("x", "y"), "dark");
    EXPECT_EQ(ShopCard::glyph_for_type("fire"), "\u2739");
    EXPECT_EQ(ShopCard::glyph_for_type("unknown"), "\u2726");
    EXPECT_EQ(ShopCard::default_color_for_type("unknown").to_hex(), eng::Color(0.55, 0.3, 0.92).to_hex());

    const eng::Color base(0.2, 0.4, 0.6, 0.5);
    // These tags have colours of their own, so the base plays no part in the result.
    EXPECT_EQ(ShopCard::stat_color("QMD", base).to_hex(), eng::Color(1.0, 0.58, 0.32).to_hex());
    EXPECT_EQ(ShopCard::stat_color("PRF", base).to_hex(), eng::Color(1.0, 0.66, 0.4).to_hex());
    // A tag without its own colour: the base a quarter of the way to white, opacity kept.
    const eng::Color l = ShopCard::stat_color("ZZZ", base);
    // Red goes from 0.2 to 0.2 + 0.8 / 4 = 0.4, and blue from 0.6 to 0.6 + 0.4 / 4 = 0.7.
    EXPECT_NEAR(l.r, 0.4, 1e-9);
    EXPECT_NEAR(l.b, 0.7, 1e-9);
    EXPECT_NEAR(l.a, 0.5, 1e-9);
    // Scaled sizes at the desktop's scale and the smallest grid scale.
    EXPECT_EQ(ShopCard::scaled(4, 1.5954, 1), 6);
    // Rounded to the nearest whole number, not cut off: 15.954 gives 16, while 2.46 in the last
    // case gives 2.
    EXPECT_EQ(ShopCard::scaled(10, 1.5954, 1), 16);
    EXPECT_EQ(ShopCard::scaled(18, 0.82), 15);
    EXPECT_EQ(ShopCard::scaled(3, 0.82, 1), 2);
}

TEST(ShopCardRules, PricesAndRefusals) {
    // Indexed by the level already reached, so entry 0 prices the first purchase and entry 14 the
    // fifteenth and last.
    const int mult[] = {1, 2, 4, 8, 16, 24, 32, 40, 48, 56, 72, 88, 104, 120, 136};
    int row_total = 0;
    for (int level = 0; level < 15; ++level) {
        EXPECT_EQ(game::GameData::get_shop_upgrade_cost(4, level), 4 * mult[level]) << level;
        row_total += game::GameData::get_shop_upgrade_cost(1, level);
    }
    // The price of a full row at base 1. It catches a change in the table's total even if the list
    // above is edited along with the game's own.
    EXPECT_EQ(row_total, 751);
    EXPECT_EQ(game::GameData::get_shop_upgrade_cost(4, 14), 544);
    EXPECT_EQ(game::GameData::get_shop_upgrade_cost(4, 99), 544);  // clamped to the last entry
    // The level limit is tested before the money: 9999 diamonds would cover the price, yet the
    // text speaks of the level.
    EXPECT_EQ(ShopCard::refusal_text(15, 15, 544, 9999), "Nivel maximo");
    // The shortfall is price minus purse, 16 - 5 = 11.
    EXPECT_EQ(ShopCard::refusal_text(2, 15, 16, 5), "Faltan 11 diamantes");
}

}  // namespace
