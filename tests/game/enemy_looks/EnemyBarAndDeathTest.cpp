// The HP bar's colour steps and placement, the status intensities and tints, the look reset when
// death begins, and the death burst, which stands in the enemy container (and so keeps the wave
// from counting as cleared) until its explosion has played.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "game/entities/EnemyTestSupport.hpp"
#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/render/CPUParticles2D.hpp"
#include "game/entities/EnemyHpBar.hpp"
#include "engine/ui/Label.hpp"

namespace game::testing {
namespace {

constexpr int BURST_FRAMES = 10;  // 0.5 s at 20 frames a second

class EnemyBarAndDeathTest : public BattlefieldFixture {
protected:
    void write_explosion() {
        std::string dir = data_dir_ + "/assets/efectos/explosion_frames";
        std::filesystem::create_directories(dir);
        for (int i = 0; i < BURST_FRAMES; ++i)
            ASSERT_EQ(eng::Image(8, 8, eng::Color(1, 0.6, 0.2, 1)).save_png(dir + "/frame_" + std::to_string(i) + ".png"),
                      eng::Error::OK);
    }
    int live_children() const {
        int n = 0;
        for (auto& c : enemies->get_children())
            if (!c->is_queued_for_deletion()) ++n;
        return n;
    }
};

TEST_F(EnemyBarAndDeathTest, FillColourStepsAtAQuarterAndAHalf) {
    struct Case {
        double ratio;
        const char* hex;
    };
    const Case cases[] = {{1.0, "58D08A"}, {0.5, "D8A84B"}, {0.5001, "F2D24F"}, {0.25, "FF8A63"},
                          {0.2501, "F2D24F"}, {0.0, "D65A45"}, {-3.0, "D65A45"}, {7.0, "58D08A"}};
    for (const Case& c : cases) {
        eng::Color got = EnemyHpBar::fill_for_ratio(c.ratio), want = eng::Color::from_hex(c.hex);
        EXPECT_NEAR(got.r, want.r, 0.01) << c.ratio;
        EXPECT_NEAR(got.g, want.g, 0.01) << c.ratio;
        EXPECT_NEAR(got.b, want.b, 0.01) << c.ratio;
    }
    EXPECT_NEAR(EnemyHpBar::fill_for_ratio(std::nan("")).r, eng::Color::from_hex("D65A45").r, 0.01);

    // Danger: the shine turns pink and the glow gains its danger share; a hit adds 0.08 x flash.
    EnemyHpBar bar;
    bar.update_look(0.2, 0.0, 0.0, 0.0);
    EXPECT_NEAR(bar.shine_color.g, 0.76, 1e-9);
    double low = bar.glow_color.a;
    bar.update_look(0.9, 0.0, 0.0, 0.0);
    EXPECT_NEAR(bar.shine_color.g, 0.98, 1e-9);
    EXPECT_GT(low, bar.glow_color.a + 0.14);
    double calm = bar.shine_opacity;
    bar.update_look(0.9, 0.0, 0.0, 1.0);
    EXPECT_NEAR(bar.shine_opacity - calm, 0.08, 1e-9);
}

TEST_F(EnemyBarAndDeathTest, BarFollowsHitPointsOverTheFigure) {
    Enemy* e = spawn("red_orc", 100, 40, {{100, 200}, {400, 200}});
    step(0.1);
    EnemyHpBar* bar = e->get_hp_bar();
    ASSERT_TRUE(bar);
    e->take_damage(e->max_hp * 0.6);
    frame();
    EXPECT_NEAR(bar->value / bar->max_value, e->get_hp_ratio(), 1e-9);
    EXPECT_EQ(bar->get_z_index(), 20);
    // Centred on the sprite within the bias, over the figure's head.
    double centre = bar->position.x + EnemyHpBar::WIDTH / 2;
    EXPECT_NEAR(centre, e->get_sprite()->position.x, 7.0);
    EXPECT_LT(bar->position.y + EnemyHpBar::HEIGHT, -30.0);
    EXPECT_GT(bar->position.y, -120.0);
    auto* label = dynamic_cast<eng::Label*>(e->find_child("NameLabel"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->get_text(), "Orco Rojo");
    EXPECT_FALSE(label->is_visible());
}

// The bar stands over the painted figure by the picture's opaque bounds, kept between frames:
// a new picture at a freed picture's address, and new pixels in the same picture, are measured
// anew rather than served the bounds kept before.
TEST(EnemyPaintedBoundsTest, EachPictureAndEachChangeOfItsPixelsIsMeasured) {
    auto picture = [](int x, int y, int w, int h) {
        eng::Image img(32, 32, eng::Color(0, 0, 0, 0));
        img.fill_rect(x, y, w, h, eng::Color(1, 1, 1, 1));
        return img;
    };
    const eng::Image high = picture(4, 2, 10, 6), low = picture(8, 20, 12, 10);
    eng::TextureRef first = eng::Texture::from_image(high);
    const eng::Texture* freed = first.get();
    EXPECT_EQ(Enemy::_painted_bounds(*first), eng::Rect2(4, 2, 10, 6));
    first.reset();
    // The allocator mostly hands the freed block to the next texture: look for one there.
    std::vector<eng::TextureRef> made;
    for (int i = 0; i < 64 && (made.empty() || made.back().get() != freed); ++i)
        made.push_back(eng::Texture::from_image(low));
    for (const eng::TextureRef& t : made) EXPECT_EQ(Enemy::_painted_bounds(*t), eng::Rect2(8, 20, 12, 10));
    made.back()->update(high);
    EXPECT_EQ(Enemy::_painted_bounds(*made.back()), eng::Rect2(4, 2, 10, 6)) << "new pixels";
}

TEST_F(EnemyBarAndDeathTest, IntensitiesAndTints) {
    Enemy* e = spawn("fire", 100, 40, {{100, 200}, {400, 200}});
    EXPECT_DOUBLE_EQ(e->_get_burn_intensity(), 0.0);
    e->apply_burn(6.0, 0.5);
    EXPECT_DOUBLE_EQ(e->_get_burn_intensity(), 1.0);
    e->burn["dps"] = 0.1;
    e->burn["duration"] = 0.1;
    EXPECT_DOUBLE_EQ(e->_get_burn_intensity(), 0.35);
    e->apply_chill(0.5, 3.0);
    EXPECT_NEAR(e->_get_chill_intensity(), 0.5, 1e-9);
    frame();
    // Burn and chill together: the chill's colour wins.
    eng::Color m = e->get_sprite()->get_modulate();
    EXPECT_GT(m.b, m.r + 0.05);
    ASSERT_TRUE(e->get_burn_flames());
    EXPECT_TRUE(e->get_burn_flames()->is_emitting());
    e->apply_frozen(2.0);
    EXPECT_DOUBLE_EQ(e->_get_chill_intensity(), 1.0);

    // A developer switch-on without a burn lasts until it is switched off (the fire-enemy tuner
    // keeps the flames on a walker that never burns); off, the frame update hides them again.
    Enemy* g = spawn("earth", 100, 40, {{100, 300}, {400, 300}});
    g->set_fire_wrap_particles_enabled(true);
    EXPECT_TRUE(g->get_burn_flames()->is_emitting());
    frame();
    EXPECT_TRUE(g->get_burn_flames()->is_emitting());
    EXPECT_TRUE(g->get_burn_flames()->is_visible());
    g->set_fire_wrap_particles_enabled(false);
    frame();
    EXPECT_FALSE(g->get_burn_flames()->is_emitting());
    EXPECT_FALSE(g->get_burn_flames()->is_visible());
    // Off while burning: the burn keeps them.
    e->set_fire_wrap_particles_enabled(false);
    frame();
    EXPECT_TRUE(e->get_burn_flames()->is_visible());
}

// The fire spirit's overlay floats and pulses with the frames the tree has run, not with the
// wall clock: placed again after a pause in real time it stands where it stood, and it moves on
// as frames run.
TEST_F(EnemyBarAndDeathTest, FireOverlayFloatsWithTheTreesFramesNotTheWallClock) {
    Enemy* e = spawn("fire", 100, 0, {{100, 200}, {400, 200}});
    step(0.2);
    auto* glow = dynamic_cast<eng::Node2D*>(e->find_child("FireGlow"));
    auto* main = dynamic_cast<eng::Node2D*>(e->find_child("FireMain"));
    ASSERT_TRUE(glow && main);
    const eng::Vector2 glow_scale = glow->get_scale(), main_at = main->position;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    e->clear_debug_visual_overrides();  // places the overlay again at once
    EXPECT_EQ(glow->get_scale(), glow_scale);
    EXPECT_EQ(main->position, main_at);
    step(0.1);
    EXPECT_NE(glow->get_scale(), glow_scale);
}

TEST_F(EnemyBarAndDeathTest, BurnTicksDoNotKeepTheFigureWhite) {
    Enemy* e = spawn("red_orc", 1000, 0, {{200, 200}, {500, 200}});
    auto* white = dynamic_cast<eng::AnimatedSprite2D*>(e->get_sprite()->find_child("HitFlash"));
    ASSERT_TRUE(white);
    e->apply_burn(4.0, 3.0);
    step(0.5);
    // The ticks go through the damage rule every frame, so ring and swell stay on ...
    EXPECT_GT(e->_hit_flash, 0.9);
    // ... but the white copy stays off and the burn's orange tint shows.
    EXPECT_FALSE(white->is_visible());
    const eng::Color own = e->get_sprite()->get_self_modulate();
    EXPECT_GT(own.r, own.b + 0.2);

    // A real hit on the burning enemy whitens it for about 0.2 s.
    e->take_damage(5.0);
    frame();
    EXPECT_TRUE(white->is_visible());
    EXPECT_GT(white->get_self_modulate().a, 0.6);
    step(0.25);
    ASSERT_TRUE(e->has_burn());
    EXPECT_FALSE(white->is_visible());
}

TEST_F(EnemyBarAndDeathTest, DeathResetsTheLookAndTheBurstHoldsTheWave) {
    write_explosion();
    Enemy* e = spawn("fire", 10, 40, {{100, 200}, {400, 200}});
    e->apply_burn(3, 5);
    step(0.2);
    ASSERT_TRUE(e->get_burn_flames()->is_emitting());
    eng::NodeRef<Enemy> ref(e);
    bool died = false;
    e->died.connect([&](Enemy*) { died = true; });
    const eng::Vector2 death_at = e->position;
    e->take_damage(1000);
    // Death begins: statuses gone, flames off, sprite back at rest.
    EXPECT_FALSE(e->has_burn());
    EXPECT_FALSE(e->get_burn_flames()->is_emitting());
    EXPECT_DOUBLE_EQ(e->get_sprite()->get_rotation(), 0.0);
    EXPECT_EQ(e->get_sprite()->position, e->_base_sprite_offset);

    // The hold (0.05 s), then the burst replaces the enemy in the container.
    double t = 0.0;
    while (!died && t < 1.0) {
        frame();
        t += FRAME;
    }
    ASSERT_TRUE(died);
    frame();
    EXPECT_FALSE(ref.valid());
    eng::Node* burst = enemies->find_child("EnemyDeathFx");
    ASSERT_TRUE(burst);
    EXPECT_EQ(live_children(), 1);  // the wave is not cleared yet
    EXPECT_EQ(dynamic_cast<eng::Node2D*>(burst)->position, death_at + eng::Vector2(0, -35));

    // It lives for its frame count / 20 s, then the container is empty.
    step(BURST_FRAMES / 20.0 - 0.1);
    EXPECT_EQ(live_children(), 1);
    step(0.2);
    EXPECT_EQ(live_children(), 0);
}

TEST_F(EnemyBarAndDeathTest, LeakingEnemyKeepsItsBarAndLeavesNoBurst) {
    write_explosion();
    Enemy* e = spawn("earth", 10, 2000, {{100, 200}, {110, 200}});
    step(0.1);
    EXPECT_TRUE(e->get_hp_bar()->is_visible());
    step(0.4);
    EXPECT_EQ(live_children(), 0);
    EXPECT_EQ(enemies->find_child("EnemyDeathFx"), nullptr);
}

// A hidden name label is not moved every frame; shown, it stands over the bar after the next
// frame update.
TEST_F(EnemyBarAndDeathTest, NameLabelIsPlacedOverTheBarOnceShown) {
    Enemy* e = spawn("red_orc", 100, 120, {{100, 200}, {700, 200}});
    step(0.1);
    auto* label = dynamic_cast<eng::Label*>(e->find_child("NameLabel"));
    ASSERT_TRUE(label);
    ASSERT_FALSE(label->is_visible());
    step(1.0);
    label->show();
    frame();
    const EnemyHpBar* bar = e->get_hp_bar();
    EXPECT_NEAR(label->get_position().x, e->get_sprite()->position.x - 42.0, 1.0);
    EXPECT_NEAR(label->get_position().y, bar->position.y - 16.0, 1.5);
}

}  // namespace
}  // namespace game::testing
