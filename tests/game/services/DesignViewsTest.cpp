// Typed views of tower and enemy entries: the table's values, and defaults for missing keys.
#include <gtest/gtest.h>

#include "ServiceTreeFixture.hpp"
#include "game/services/EnemyTypeDef.hpp"
#include "game/services/TowerDef.hpp"

namespace game {
namespace {

// Builds TowerDef and EnemyTypeDef records and compares them with the design tables and with their
// built-in defaults. A test that reads authored values calls start_services() first, which fills
// game_data_ and element_data_, and then passes a table entry to from(). The default cases hand
// from() a small or empty dictionary instead, so a changed default shows up without touching the
// constants file. The last test leaves from() aside for the records GameData keeps itself,
// including one made for an entry added after the load.
class DesignViews : public testing::ServiceTreeFixture {};

TEST_F(DesignViews, TowerDefReadsTheEntryAndDefaultsTheRest) {
    start_services();
    TowerDef flame = TowerDef::from("flamethrower", game_data_->TOWERS().get_dict("flamethrower"));
    EXPECT_EQ(flame.name, "Mago de Fuego");
    EXPECT_EQ(flame.cost, 80);
    EXPECT_DOUBLE_EQ(flame.rate, 0.792);
    EXPECT_DOUBLE_EQ(flame.bullet_speed, 400.0);
    EXPECT_EQ(flame.effect, "burn");
    EXPECT_EQ(flame.color, eng::Color::from_hex("D85A30"));
    EXPECT_EQ(flame.bullet_spawn_offset, eng::Vector2(24, -26));
    TowerDef prism = TowerDef::from("prism", game_data_->TOWERS().get_dict("prism"));
    EXPECT_EQ(prism.target_mode, 1);
    TowerDef seal = TowerDef::from("freeze", game_data_->TOWERS().get_dict("freeze"));
    EXPECT_TRUE(seal.on_path);
    EXPECT_DOUBLE_EQ(seal.freeze_duration, 3.0);

    // Text under a numeric key counts as no number, so the cost "cheap" reads as 0 instead of
    // failing. The missing name falls back to the id passed as the first argument.
    TowerDef bare = TowerDef::from("ballista", eng::Dictionary{{"cost", "cheap"}});
    EXPECT_EQ(bare.name, "ballista");
    EXPECT_EQ(bare.cost, 0);
    EXPECT_EQ(bare.target_mode, 0);
    EXPECT_EQ(bare.bullet_spawn_offset, eng::Vector2(20, 0));
    EXPECT_DOUBLE_EQ(bare.rate, 0.0);
}

// The defaults that the mage, its projectiles, its look and the placer each used to apply on
// their own, now in the one record.
TEST_F(DesignViews, TowerDefDefaultsAreTheReadersDefaults) {
    const TowerDef bare = TowerDef::from("x", {});
    EXPECT_DOUBLE_EQ(bare.bullet_speed, 300.0);
    EXPECT_DOUBLE_EQ(bare.bullet_radius, 4.0);
    EXPECT_DOUBLE_EQ(bare.ground_anchor_y, 18.0);
    EXPECT_EQ(bare.sprite_scale, eng::Vector2(1, 1));
    EXPECT_FALSE(bare.sprite_key.has_value());
    EXPECT_FALSE(bare.shadow_scale.has_value());
    EXPECT_FALSE(bare.color.has_value());
    // With no cost key the seal price is 40, while the case table below expects an authored 0 to
    // stay 0. The record must therefore tell an absent price from a price of zero.
    EXPECT_EQ(bare.seal_cost(), 40);

    struct Case {
        const char* what;
        eng::Dictionary entry;
        double freeze_range, freeze_time;
        int seal_cost, target_mode;
    };
    // Range is taken from freeze_aoe_range, then aoe, then 3.0; time from freeze_duration, then
    // status_duration, then 3.0. A key of the wrong kind is passed over like a missing one: "far"
    // is skipped and aoe gives 0.5. Target mode 3 is accepted, but 7 is out of range and becomes
    // 0.
    const Case cases[] = {
        {"own keys win", {{"freeze_aoe_range", 2.0}, {"aoe", 9.0}, {"freeze_duration", 1.5}, {"status_duration", 9.0}},
         2.0, 1.5, 40, 0},
        {"area and status keys stand in", {{"aoe", 1.25}, {"status_duration", 4}}, 1.25, 4.0, 40, 0},
        {"text is no number", {{"freeze_aoe_range", "far"}, {"aoe", 0.5}}, 0.5, 3.0, 40, 0},
        {"a price of 0 is a price", {{"cost", 0}, {"target_mode", 3}}, 3.0, 3.0, 0, 3},
        {"unknown target mode", {{"cost", 55}, {"target_mode", 7}}, 3.0, 3.0, 55, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TowerDef d = TowerDef::from("t", c.entry);
        EXPECT_DOUBLE_EQ(d.freeze_aoe_range, c.freeze_range);
        EXPECT_DOUBLE_EQ(d.freeze_duration, c.freeze_time);
        EXPECT_EQ(d.seal_cost(), c.seal_cost);
        EXPECT_EQ(d.target_mode, c.target_mode);
    }

    // A hand-written tuning value may give the colour as hex text; a single number scales both axes.
    const TowerDef tuned = TowerDef::from("t", {{"color", "D85A30"}, {"sprite_scale", 0.5}, {"sprite_key", ""}});
    EXPECT_EQ(tuned.color, eng::Color::from_hex("D85A30"));
    EXPECT_EQ(tuned.sprite_scale, eng::Vector2(0.5, 0.5));
    // Comparing with an optional checks that the key counts as present; the empty record above has
    // no value here at all.
    EXPECT_EQ(tuned.sprite_key, std::optional<std::string>(""));
    // Text that does not parse as a colour gives the same result as a missing key, so a reader's
    // own fallback still applies.
    EXPECT_FALSE(TowerDef::from("t", {{"color", "not a colour"}}).color.has_value());
}

// A key added to an entry in the constants file must also become known to its record, or the loops
// here fail and name the entry. The listed unknown keys keep the order of the entry, so "dammage"
// comes before "colour".
TEST_F(DesignViews, EveryAuthoredKeyIsKnownAndOthersAreListed) {
    start_services();
    for (const auto& [id, entry] : game_data_->TOWERS())
        EXPECT_TRUE(TowerDef::unknown_keys(entry.as_dict()).empty()) << id.as_string();
    for (const auto& [id, entry] : game_data_->ENEMY_TYPES())
        EXPECT_TRUE(EnemyTypeDef::unknown_keys(entry.as_dict()).empty()) << id.as_string();
    EXPECT_EQ(TowerDef::unknown_keys({{"dmg", 1.0}, {"dammage", 2.0}, {"rate", 1.0}, {"colour", "F00"}}),
              (std::vector<std::string>{"dammage", "colour"}));
}

TEST_F(DesignViews, EnemyTypeDefReadsTheEntryAndDefaultsTheRest) {
    start_services();
    EnemyTypeDef orc = EnemyTypeDef::from("red_orc", game_data_->ENEMY_TYPES().get_dict("red_orc"));
    EXPECT_EQ(orc.name, "Orco Rojo");
    EXPECT_EQ(orc.family, "fire");
    EXPECT_DOUBLE_EQ(orc.speed_mul, 1.92);
    // The order of the list is compared too: dark first, then ice.
    EXPECT_EQ(orc.weakness_elements,
              (std::vector<GameData::Element>{GameData::Element::OSCURIDAD, GameData::Element::HIELO}));
    EXPECT_TRUE(orc.is_weak_to(GameData::Element::HIELO));
    EXPECT_FALSE(orc.is_weak_to(GameData::Element::FUEGO));
    EXPECT_TRUE(EnemyTypeDef::from("dorazuv", game_data_->ENEMY_TYPES().get_dict("dorazuv")).is_boss);

    EnemyTypeDef bare = EnemyTypeDef::from("slime", {});
    EXPECT_EQ(bare.name, "slime");
    // An entry without a family forms its own family under its id, just as the name falls back to
    // the id.
    EXPECT_EQ(bare.family, "slime");
    EXPECT_DOUBLE_EQ(bare.hp_mul, 1.0);
    EXPECT_TRUE(bare.weakness_elements.empty());
    EXPECT_FALSE(bare.is_weak_to(GameData::Element::NONE));
    // Elements can be given by member number or by member name; a number outside the enum, such as
    // 9, becomes NONE.
    EXPECT_EQ(GameData::element_from_member(2), GameData::Element::HIELO);
    EXPECT_EQ(GameData::element_from_member(9), GameData::Element::NONE);
    EXPECT_EQ(GameData::element_from_member("LUZ"), GameData::Element::LUZ);
}

// GameData builds one record per enemy type at load; the look keys come with it.
TEST_F(DesignViews, EnemyRecordsAreBuiltOnceWithTheirLook) {
    start_services();
    const std::shared_ptr<const EnemyTypeDef> fire = game_data_->get_enemy_type_def("fire");
    // Comparing shared pointers compares addresses, so the second lookup has to return the same
    // object and not merely an equal copy.
    EXPECT_EQ(fire, game_data_->get_enemy_type_def("fire"));
    EXPECT_DOUBLE_EQ(fire->look.frame_anim_speed, 121.5);
    EXPECT_EQ(fire->look.frame_hop_profile.size(), 8u);
    EXPECT_EQ(fire->look.fire_overlay_scale, eng::Vector2(2.6, 3.1));
    EXPECT_TRUE(game_data_->get_enemy_type_def("red_orc")->look.has_directional_anims);
    EXPECT_EQ(game_data_->get_enemy_type_def("dorazuv")->look.sprite_tint, eng::Color::from_hex("FFB07A"));
    // The first pair is the strongest weakness, an element id with its factor. The pair comparison
    // is exact, with no tolerance on 1.95.
    EXPECT_EQ(game_data_->get_enemy_type_def("earth")->weak.front(), std::make_pair(std::string("dark"), 1.95));

    const EnemyLookDef bare = EnemyTypeDef::from("slime", {}).look;
    EXPECT_DOUBLE_EQ(bare.move_bob_amp, 1.8);
    EXPECT_DOUBLE_EQ(bare.hop_rate, 7.2);
    EXPECT_TRUE(bare.anchor_to_golem_path);
    EXPECT_TRUE(bare.rotate_with_path);
    // Unlike the fixed defaults around it, an absent lean amplitude stays empty, which lets the
    // reader see that nothing was authored.
    EXPECT_FALSE(bare.walk_lean_amp.has_value());
    EXPECT_EQ(bare.fire_overlay_offset, eng::Vector2(0, -8));
    // Element records: the readers' fallbacks stay theirs when an id has no entry.
    EXPECT_EQ(game_data_->get_element_def("ice").name, std::optional<std::string>("Hielo"));
    EXPECT_TRUE(game_data_->get_element_def("ice").color.has_value());
    EXPECT_FALSE(game_data_->get_element_def("plasma").name.has_value());
    EXPECT_EQ(game_data_->get_enemy_weakness_names("red_orc"), (StringList{"Oscuridad", "Hielo"}));
    EXPECT_EQ(element_data_->get_effective_hint("red_orc"), "Orco Rojo (debil: Oscuridad)");
    // A type added to the shared table after the load gets its record from that entry.
    game_data_->shared_enemy_types()->set("slime", eng::Variant(eng::Dictionary{{"hp_mul", 3.0}}));
    // The lookup finds the new entry without a reload: hp_mul is 3.0, where a record from an empty
    // entry has 1.0.
    EXPECT_DOUBLE_EQ(game_data_->get_enemy_type_def("slime")->hp_mul, 3.0);
}

}  // namespace
}  // namespace game
