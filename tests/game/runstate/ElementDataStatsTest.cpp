// Effective tower stats and the HUD card summary.
#include "RunStateTestSupport.hpp"

using rstest::RunStateFixture;

// Checks the tower stats a player really gets, which are the row of the TOWERS table times the
// run's upgrade factors. One test reads them as card text, the other as a dictionary. Upgrades go
// in through the run state and the results come out of the element service.
TEST_F(RunStateFixture, BattleSummaryShowsTheEffectiveStatsUnderTheDescription) {
    const std::string cannon_summary = data->TOWERS().get("cannon").get("summary").as_string();
    ASSERT_FALSE(cannon_summary.empty());
    EXPECT_EQ(elements->get_tower_battle_summary("cannon"), cannon_summary + "\nDano 3.2 | Vel 1.32 | Alc 3.6");
    const std::string freeze = elements->get_tower_battle_summary("freeze");
    // A tower without attack values still gets the full stats line, filled with zeros.
    EXPECT_NE(freeze.find("\nDano 0.0 | Vel 0.00 | Alc 0.0"), std::string::npos) << freeze;
    const std::string fire = elements->get_tower_battle_summary("flamethrower");
    EXPECT_NE(fire.find("| Vel 0.79 |"), std::string::npos) << fire;
    // An unknown id comes back as its own text.
    EXPECT_EQ(elements->get_tower_battle_summary("no_such_tower"), "no_such_tower");

    rs->apply_upgrade("cannon", 1.5, 2.0, 1.25);
    // 3.2 * 1.5 = 4.8, 1.32 * 2.0 = 2.64 and 3.6 * 1.25 = 4.5.
    EXPECT_EQ(elements->get_tower_battle_summary("cannon"), cannon_summary + "\nDano 4.8 | Vel 2.64 | Alc 4.5");
    data->TOWERS()["cannon"].dict_mut().set("summary", "");
    // With no description the line break goes too.
    EXPECT_EQ(elements->get_tower_battle_summary("cannon"), "Dano 4.8 | Vel 2.64 | Alc 4.5");
}

TEST_F(RunStateFixture, EffectiveStatsMultiplyFiveValuesOfACopy) {
    // The factors are damage, rate, range, projectile speed and status power, in that order.
    rs->apply_upgrade("cannon", 1.2, 1.0, 1.0, 1.2, 1.0);
    rs->apply_upgrade("glacier", 1.0, 1.1, 1.3, 1.0, 1.5);
    eng::Dictionary cannon = elements->get_tower_data("cannon");
    EXPECT_NEAR(cannon.get("dmg").as_float(), 3.84, 1e-9);
    EXPECT_NEAR(cannon.get("bullet_speed").as_float(), 408.0, 1e-9);
    // The table keeps 3.2 while the copy has 3.2 * 1.2 = 3.84.
    EXPECT_DOUBLE_EQ(data->TOWERS().get("cannon").get("dmg").as_float(), 3.2);
    const eng::Dictionary& table = data->TOWERS().get_dict("cannon");
    // These fields have no factor and must pass through unchanged.
    for (const char* k : {"cost", "aoe", "status_duration", "name", "color", "sprite_scale"})
        EXPECT_EQ(cannon.get(k), table.get(k)) << k;

    eng::Dictionary glacier = elements->get_tower_data("glacier");
    EXPECT_NEAR(glacier.get("rate").as_float(), 1.12 * 1.1, 1e-9);
    EXPECT_NEAR(glacier.get("range").as_float(), 4.2 * 1.3, 1e-9);
    EXPECT_NEAR(glacier.get("status_power").as_float(), 0.48 * 1.5, 1e-9);
    EXPECT_NEAR(glacier.get("dmg").as_float(), 2.6, 1e-9);

    // Changing the copy leaves the table alone.
    cannon.set("dmg", 99.0);
    EXPECT_NEAR(elements->get_tower_data("cannon").get("dmg").as_float(), 3.84, 1e-9);
    EXPECT_TRUE(elements->get_tower_data("no_such_tower").empty());
}
