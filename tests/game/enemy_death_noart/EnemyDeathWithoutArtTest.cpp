// Without the packaged explosion frames a killed enemy still bursts, with the generated frames;
// once packaged frames exist a later death takes them. Its own binary: the packaged explosion set
// is cached for the program's whole life once built.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/AnimatedSprite2D.hpp"
#include "game/entities/EnemyTestSupport.hpp"
#include "game/vfx/DeathBurstArt.hpp"

namespace game::testing {
namespace {

class EnemyDeathWithoutArtTest : public BattlefieldFixture {};

TEST_F(EnemyDeathWithoutArtTest, GeneratedBurstThenPackagedFramesWinForALaterDeath) {
    Enemy* e = spawn("earth", 10, 40, {{100, 200}, {400, 200}});
    frame();
    e->take_damage(1e6);
    step(0.1);
    eng::Node* burst = enemies->find_child("EnemyDeathFx");
    ASSERT_NE(burst, nullptr) << "a kill shows a burst without the packaged frames";
    auto* boom = dynamic_cast<eng::AnimatedSprite2D*>(burst->find_child("Explosion"));
    ASSERT_NE(boom, nullptr);
    EXPECT_TRUE(boom->is_playing());
    eng::SpriteFramesRef generated = Enemy::_get_death_fx_frames();
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(generated, Enemy::_get_generated_death_fx_frames());
    EXPECT_EQ(generated->get_frame_count("enemy_death_explosion"), DeathBurstArt::FRAME_COUNT);
    step(0.2);
    EXPECT_NE(enemies->find_child("EnemyDeathFx"), nullptr) << "still bursting after 0.3 s";
    step(0.3);  // ten frames at 20 a second
    EXPECT_EQ(enemies->get_child_count(), 0u);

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
