// The ENEMY_TYPES look lines and the TOWERS anchor lines written into one entry of GameData.
#include <gtest/gtest.h>

#include "game/debug/text/GameDataEntryRules.hpp"

using game::EnemyLookValues;
using game::GameDataEntryRules;
using game::TextEditReport;
using game::TowerAnchorValues;

namespace {
// Sample table full of traps for a line-based edit: a "fire" entry in TOWERS before the real one,
// a closing brace inside the Golem name, a comment after a value and a line indented with three
// spaces. Both enemies lack some of the look keys, so one save has to replace lines and add
// others. The rules edit the string they are given, so the tests work on copies.
const std::string kEnemies =
    "const TOWERS: Dictionary = {\n"
    "\t\"fire\": {\n"
    "\t\t\"sprite_offset\": Vector2(9, 9),\n"
    "\t},\n"
    "}\n"
    "const ENEMY_TYPES: Dictionary = {\n"
    "\t\"earth\": {\n"
    "\t\t\"name\": \"Golem }\",\n"
    "\t\t\"sprite_scale\": Vector2(1, 1),\n"
    "\t\t\"sprite_offset\": Vector2(0.0, 0.0), # kept\n"
    "\t\t\"tip\": \"x\",\n"
    "\t},\n"
    "\t\"fire\": {\n"
    "\t\t\"name\": \"Ifrit\",\n"
    "   \"shadow_offset\": Vector2(1, 2),\n"
    "\t\t\"fire_overlay_scale\": Vector2(1.0, 1.0),\n"
    "\t},\n"
    "}\n";

// The six values all differ, so a value written under the wrong key shows up in the expected text.
EnemyLookValues look() {
    EnemyLookValues l;
    l.sprite_offset = {1.5, -2};
    l.sprite_scale = {1.25, 1.25};
    l.shadow_offset = {-1, -132};
    l.shadow_scale = {0.9, 0.5};
    l.fire_overlay_offset = {3, 4};
    l.fire_overlay_scale = {2, 2.5};
    return l;
}
}  // namespace

TEST(EnemyEntryRule, NonFireEnemyGetsFourLinesAndMissingOnesAboveTheClosingLine) {
    // The value is replaced with its indentation; a comment after it stays.
    std::string t = kEnemies;
    TextEditReport rep;
    // The earth entry already has sprite_scale and sprite_offset, which are replaced in place; the
    // two shadow lines are new and go in below tip. No fire overlay line may appear, since those
    // two keys are written for the fire enemy only. The brace in "Golem }" must not be taken for
    // the end of the entry.
    ASSERT_TRUE(GameDataEntryRules::set_enemy_look(t, "earth", look(), rep));
    EXPECT_EQ(t.substr(0, t.find("const ENEMY_TYPES")), kEnemies.substr(0, kEnemies.find("const ENEMY_TYPES")));
    EXPECT_NE(t.find("\t\"earth\": {\n"
                     "\t\t\"name\": \"Golem }\",\n"
                     "\t\t\"sprite_scale\": Vector2(1.250, 1.250),\n"
                     "\t\t\"sprite_offset\": Vector2(1.500, -2.000), # kept\n"
                     "\t\t\"tip\": \"x\",\n"
                     "\t\t\"shadow_scale\": Vector2(0.900, 0.500),\n"
                     "\t\t\"shadow_offset\": Vector2(-1.000, -132.000),\n"
                     "\t},\n"),
              std::string::npos)
        << t;
    // The search includes the Ifrit name because "fire" alone would first match the TOWERS entry.
    // From there to the end of the text nothing may change.
    EXPECT_NE(t.find(kEnemies.substr(kEnemies.find("\t\"fire\": {\n\t\t\"name\": \"Ifrit\""))), std::string::npos);
}

TEST(EnemyEntryRule, FireGetsSixLinesAndOddIndentationComesBackAtTwoTabs) {
    std::string t = kEnemies;
    TextEditReport rep;
    ASSERT_TRUE(GameDataEntryRules::set_enemy_look(t, "fire", look(), rep));
    // Existing keys keep their place, so shadow_offset stays above fire_overlay_scale. The missing
    // ones follow in a fixed order: overlay offset, shadow scale, sprite scale, sprite offset.
    EXPECT_NE(t.find("\t\"fire\": {\n"
                     "\t\t\"name\": \"Ifrit\",\n"
                     "\t\t\"shadow_offset\": Vector2(-1.000, -132.000),\n"
                     "\t\t\"fire_overlay_scale\": Vector2(2.000, 2.500),\n"
                     "\t\t\"fire_overlay_offset\": Vector2(3.000, 4.000),\n"
                     "\t\t\"shadow_scale\": Vector2(0.900, 0.500),\n"
                     "\t\t\"sprite_scale\": Vector2(1.250, 1.250),\n"
                     "\t\t\"sprite_offset\": Vector2(1.500, -2.000),\n"
                     "\t},\n}\n"),
              std::string::npos)
        << t;
    // The TOWERS entry of the same id is never touched.
    EXPECT_EQ(t.substr(0, t.find("const ENEMY_TYPES")), kEnemies.substr(0, kEnemies.find("const ENEMY_TYPES")));
}

TEST(EnemyEntryRule, NotFoundCases) {
    const struct {
        const char* name;
        std::string text;
        const char* id;
    } cases[] = {
        {"unknown id", kEnemies, "wind"},
        {"only in another table", "const TOWERS: Dictionary = {\n\t\"wind\": {\n\t},\n}\nconst ENEMY_TYPES: Dictionary = {\n}\n", "wind"},
        {"closing line missing before the next entry",
         "const ENEMY_TYPES: Dictionary = {\n\t\"a\": {\n\t\t\"x\": 1 },\n\t\"b\": {\n\t},\n}\n", "a"},
        {"no table", "const X = 1\n", "a"},
    };
    for (const auto& c : cases) {
        std::string t = c.text;
        TextEditReport rep;
        EXPECT_FALSE(GameDataEntryRules::set_enemy_look(t, c.id, look(), rep)) << c.name;
        EXPECT_EQ(t, c.text) << c.name;
        // A miss is reported once and under the name of the entry, even when the whole table is
        // absent.
        EXPECT_EQ(rep.missing(), std::vector<std::string>{"ENEMY_TYPES[\"" + std::string(c.id) + "\"]"}) << c.name;
    }
}

TEST(EnemyEntryRule, LaterHeaderOfTheSameIdWins) {
    std::string t =
        "const ENEMY_TYPES: Dictionary = {\n\t\"a\": {\n\t\t\"sprite_offset\": Vector2(0, 0),\n\t},\n"
        "\t\"a\": {\n\t\t\"sprite_offset\": Vector2(0, 0),\n\t},\n}\n";
    TextEditReport rep;
    ASSERT_TRUE(GameDataEntryRules::set_enemy_look(t, "a", look(), rep));
    // Among the values of look(), just the sprite offset starts with 1.500, so equal first and
    // last positions mean it was not written into both entries.
    EXPECT_EQ(t.find("Vector2(1.500"), t.rfind("Vector2(1.500"));
    // The first closing line belongs to the first "a", so a match behind it lies in the second
    // entry.
    EXPECT_GT(t.find("Vector2(1.500"), t.find("\t},\n"));
}

namespace {
// The archer id also appears in an earlier table with its own ground_anchor_x, and the tower's
// name holds an opening brace that must not count as nesting. The plain entry has no
// sprite_offset, which calls for the other insertion place.
const std::string kTowers =
    "const SHOP_CHARACTER_DEFS: Dictionary = {\n"
    "\t\"archer\": {\n\t\t\"ground_anchor_x\": 99.0,\n\t},\n"
    "}\n"
    "const TOWERS: Dictionary = {\n"
    "\t\"archer\": {\n"
    "\t\t\"name\": \"Arquero {\",\n"
    "\t\t\"sprite_offset\": Vector2(0, -8),\n"
    "\t\t\"anchor_y_bias\": 26.0,\n"
    "\t\t\"bullet_spawn_offset\": Vector2(16, -8),\n"
    "\t},\n"
    "\t\"plain\": {\n"
    "\t\t\"name\": \"x\",\n"
    "\t},\n"
    "}\n";
}  // namespace

TEST(TowerEntryRule, ReplacesKnownKeysAndAddsTheOthersUnderSpriteOffset) {
    std::string t = kTowers;
    TextEditReport rep;
    // The order is ground x, ground y, x bias, y bias. Of these the archer entry has only
    // anchor_y_bias, which changes from 26.0 to 4.0 on its own line.
    TowerAnchorValues v{2, 26, -1.5, 4};
    ASSERT_TRUE(GameDataEntryRules::set_tower_anchor(t, "archer", v, rep));
    EXPECT_EQ(t.substr(0, t.find("const TOWERS")), kTowers.substr(0, kTowers.find("const TOWERS")));
    // The three added lines stand in reverse order, ground_anchor_x last, as happens when one
    // after the other is inserted directly under sprite_offset.
    EXPECT_NE(t.find("\t\t\"sprite_offset\": Vector2(0, -8),\n"
                     "\t\t\"anchor_x_bias\": -1.5,\n"
                     "\t\t\"ground_anchor_y\": 26.0,\n"
                     "\t\t\"ground_anchor_x\": 2.0,\n"
                     "\t\t\"anchor_y_bias\": 4.0,\n"
                     "\t\t\"bullet_spawn_offset\""),
              std::string::npos)
        << t;
    // Saving again changes nothing: every line keeps two tabs and its place.
    std::string again = t;
    ASSERT_TRUE(GameDataEntryRules::set_tower_anchor(again, "archer", v, rep));
    EXPECT_EQ(again, t);
}

TEST(TowerEntryRule, WithoutSpriteOffsetAboveTheClosingBrace) {
    std::string t = kTowers;
    TextEditReport rep;
    // With no sprite_offset to follow, the lines go above the closing brace in their normal order.
    // Default values are written out as well, including 18.0 for ground_anchor_y.
    ASSERT_TRUE(GameDataEntryRules::set_tower_anchor(t, "plain", TowerAnchorValues{}, rep));
    EXPECT_NE(t.find("\t\"plain\": {\n\t\t\"name\": \"x\",\n\t\t\"ground_anchor_x\": 0.0,\n\t\t\"ground_anchor_y\": 18.0,\n"
                     "\t\t\"anchor_x_bias\": 0.0,\n\t\t\"anchor_y_bias\": 0.0,\n\t},\n}\n"),
              std::string::npos)
        << t;
    // The text ends before the entry closes, so there is no line to insert above. The call must
    // return false, report the miss and leave the string as it was.
    std::string unclosed = "const TOWERS: Dictionary = {\n\t\"a\": {\n\t\t\"name\": \"x\",\n";
    TextEditReport miss;
    std::string u = unclosed;
    EXPECT_FALSE(GameDataEntryRules::set_tower_anchor(u, "a", TowerAnchorValues{}, miss));
    EXPECT_EQ(u, unclosed);
    EXPECT_FALSE(miss.ok());
}

// The lines come in the same order as the fields, with whole numbers keeping their ".0". The last
// one ends in a comma without a line feed.
TEST(TowerEntryRule, ExportTextHasFourLinesAtOneDecimal) {
    EXPECT_EQ(GameDataEntryRules::tower_anchor_export(TowerAnchorValues{0, 26, 4, 26}),
              "\"ground_anchor_x\": 0.0,\n\"ground_anchor_y\": 26.0,\n\"anchor_x_bias\": 4.0,\n\"anchor_y_bias\": 26.0,");
}

TEST(EntryRules, NestedKeysOneLineEntriesAndMissingCommas) {
    // A nested dictionary that happens to carry the id is not the entry.
    std::string nested =
        "const ENEMY_TYPES: Dictionary = {\n\t\"earth\": {\n\t\t\"fire\": {\n\t\t\t\"a\": 1,\n\t\t},\n\t},\n"
        "\t\"fire\": {\n\t\t\"tip\": \"x\"\n\t},\n}\n";
    TextEditReport rep;
    // The first "fire" in the text sits inside earth, one level too deep to be an entry. In the
    // real entry tip is the last line and has no comma, so one must be added before more lines can
    // follow it.
    ASSERT_TRUE(GameDataEntryRules::set_enemy_look(nested, "fire", EnemyLookValues{}, rep));
    EXPECT_NE(nested.find("\t\t\t\"a\": 1,\n\t\t},\n\t},\n\t\"fire\": {\n\t\t\"tip\": \"x\",\n\t\t\"fire_overlay_scale\""),
              std::string::npos)
        << nested;

    std::string towers = "const TOWERS: Dictionary = {\n\t\"a\": {\n\t\t\"sprite_offset\": Vector2(0, 0) # art\n\t},\n"
                         "\t\"b\": { \"name\": \"x\" },\n}\n";
    // The comma has to go between the value and the comment. Put at the end of the line it would
    // be part of "# art", and the dictionary would lack its separator.
    ASSERT_TRUE(GameDataEntryRules::set_tower_anchor(towers, "a", TowerAnchorValues{}, rep));
    EXPECT_NE(towers.find("\"sprite_offset\": Vector2(0, 0), # art\n\t\t\"anchor_y_bias\": 0.0,\n"), std::string::npos) << towers;
    const std::string one_line = towers;
    TextEditReport miss;
    // Entry "b" opens and closes on one line, so it offers no closing line to insert above and is
    // refused unchanged. The comparison text is taken after the edit of "a", which must stay.
    EXPECT_FALSE(GameDataEntryRules::set_tower_anchor(towers, "b", TowerAnchorValues{}, miss));
    EXPECT_EQ(towers, one_line);
}

// What the two enemy look editors read back from a table entry: a value of the wrong type or a
// missing key never leaks a zero scale into the preview.
TEST(EnemyEntryRule, LookOfAnEntryKeepsDefaultsForMissingAndMistypedKeys) {
    // Two keys are valid, two have the wrong type (a text and an integer where a vector is
    // expected), and shadow_offset and fire_overlay_scale are absent.
    const eng::Dictionary entry{{"sprite_offset", eng::Vector2(4, -11)},
                                {"sprite_scale", eng::Variant("big")},
                                {"shadow_scale", eng::Vector2(1.3, 1.1)},
                                {"fire_overlay_offset", eng::Variant(int64_t(3))}};
    const EnemyLookValues l = GameDataEntryRules::enemy_look_of(entry);
    EXPECT_EQ(l.sprite_offset, eng::Vector2(4, -11));
    // A scale falls back to (1, 1) and an offset to (0, 0), whether the key is mistyped or
    // missing.
    EXPECT_EQ(l.sprite_scale, eng::Vector2(1, 1));
    EXPECT_EQ(l.shadow_offset, eng::Vector2(0, 0));
    EXPECT_EQ(l.shadow_scale, eng::Vector2(1.3, 1.1));
    EXPECT_EQ(l.fire_overlay_offset, eng::Vector2(0, 0));
    EXPECT_EQ(l.fire_overlay_scale, eng::Vector2(1, 1));
}
