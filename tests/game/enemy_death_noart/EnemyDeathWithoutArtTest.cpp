// Without explosion frames a killed enemy leaves no burst at all, so the container empties as
// soon as the enemy is freed; a later death, once frames exist, tries again. Its own binary: the
// explosion set is cached for the program's whole life once built.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/entities/EnemyTestSupport.hpp"

namespace game::testing {
namespace {

class EnemyDeathWithoutArtTest : public BattlefieldFixture {};

TEST_F(EnemyDeathWithoutArtTest, NoFramesNoBurstThenALaterDeathTriesAgain) {
    Enemy* e = spawn("earth", 10, 40, {{100, 200}, {400, 200}});
    frame();
    e->take_damage(1e6);
    step(0.2);
    EXPECT_EQ(enemies->get_child_count(), 0u);
    EXPECT_EQ(Enemy::_get_death_fx_frames(), nullptr);

    std::string dir = data_dir_ + "/assets/efectos/explosion_frames";
    std::filesystem::create_directories(dir);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(eng::Image(4, 4, eng::Color(1, 0.5, 0, 1)).save_png(dir + "/frame_" + std::to_string(i) + ".png"),
                  eng::Error::OK);
    Enemy* f = spawn("fire", 10, 40, {{100, 200}, {400, 200}});
    frame();
    f->take_damage(1e6);
    step(0.1);
    EXPECT_NE(enemies->find_child("EnemyDeathFx"), nullptr);
    step(0.3);  // four frames at 20 a second
    EXPECT_EQ(enemies->find_child("EnemyDeathFx"), nullptr);
}

}  // namespace
}  // namespace game::testing
