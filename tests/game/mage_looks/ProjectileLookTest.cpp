// Projectile looks: the style table, drawn textures, pictures that keep their size in flight, the
// impact bursts, and screenshots of every style in flight and on impact.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <utility>

#include "../mages/MageTestSupport.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Sprite2D.hpp"
#include "game/entities/ImpactBurst.hpp"

namespace game::testing {
namespace {

const std::vector<std::string> STYLES = {"flamethrower", "glacier", "cannon", "void_t", "prism", "archer",
                                         "water_mage",   "tide",    "gale",   "lancer", "freeze"};

// What the drawing reads from a style each frame is read once: the same values the style's own
// readers give, whatever the reader's default, for numbers the style holds in any form.
TEST(ProjectileStyleLook, ReadsWhatTheStyleReadersGive) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const eng::Dictionary styles[] = {
        {},
        {{"arrow", true}, {"trail", eng::Color(0.2, 0.4, 0.6, 1)}, {"size", 16}},
        {{"meteor", true}, {"ember", eng::Color(1, 0, 0, 0.5)}, {"trail_length", 30.5}, {"trail_mid", 0.0}},
        {{"fireball", 1}, {"frost", false}, {"trail_tip", nan}, {"trail_width", inf}, {"trail_alpha", "much"}},
        {{"ray", true}, {"has_texture", true}, {"hide_trail", true}, {"size", "big"}, {"color", eng::Color(0, 1, 0, 1)}},
        {{"frost", true}, {"trail_alpha", 0.25}, {"trail_length", -inf}, {"trail_width", int64_t(-3)}},
    };
    const eng::Color white(1, 1, 1, 1);
    for (const eng::Dictionary& st : styles) {
        SCOPED_TRACE(eng::Variant(st).to_display());
        const Bullet::StyleLook l = Bullet::StyleLook::from(st);
        EXPECT_EQ(l.arrow, st.get_bool("arrow"));
        EXPECT_EQ(l.meteor, st.get_bool("meteor"));
        EXPECT_EQ(l.fireball, st.get_bool("fireball"));
        EXPECT_EQ(l.frost, st.get_bool("frost"));
        EXPECT_EQ(l.ray, st.get_bool("ray"));
        EXPECT_EQ(l.has_texture, st.get_bool("has_texture"));
        EXPECT_EQ(l.hide_trail, st.get_bool("hide_trail"));
        EXPECT_EQ(l.trail, st.get_color("trail", white));
        EXPECT_EQ(l.ember, st.get_color("ember", st.get_color("trail", white)));
        EXPECT_EQ(l.color, st.get_color("color", white));
        EXPECT_EQ(l.trail_alpha, st.get_float("trail_alpha", 1.0));
        const std::pair<const char*, std::optional<double>> numbers[] = {
            {"size", l.size}, {"trail_length", l.trail_length}, {"trail_mid", l.trail_mid},
            {"trail_tip", l.trail_tip}, {"trail_width", l.trail_width}};
        for (const auto& [key, kept] : numbers)
            for (double def : {18.0, 0.0, -2.5, 6.0})
                EXPECT_EQ(kept.value_or(def), st.get_float(key, def)) << key << " with default " << def;
    }
}

class ProjectileLookTest : public MageFixture {
protected:
    eng::Vector2 far_target_pos{5000, 100};
    Bullet* fly(const std::string& id, eng::Vector2 at, const std::string& effect = "") {
        Enemy* e = enemy_at(far_target_pos, 1e6);
        return launch(id, at, e, 1.0, 300.0, 4.0, 0.0, effect);
    }
    std::vector<ImpactBurst*> bursts() const {
        std::vector<ImpactBurst*> out;
        for (auto& c : bullets->get_children())
            if (auto* b = dynamic_cast<ImpactBurst*>(c.get()); b && !b->is_queued_for_deletion()) out.push_back(b);
        return out;
    }
};

TEST_F(ProjectileLookTest, StyleTableByMage) {
    struct Case { const char* id; unsigned colour; int size; const char* kind; };
    const Case cases[] = {
        {"flamethrower", 0xDA4C1C, 24, "fireball"}, {"glacier", 0x67CBF8, 22, "frost"}, {"cannon", 0x5E1FE8, 30, "meteor"},
        {"void_t", 0x5E1FE8, 30, "meteor"},         {"prism", 0xF7DB72, 26, "ray"},     {"water_mage", 0x1A7FC1, 18, ""},
        {"tide", 0x2E9AD1, 18, ""},                 {"gale", 0x74D3B5, 16, ""},         {"lancer", 0xC8C0A0, 16, ""},
    };
    for (const Case& c : cases) {
        Bullet* b = fly(c.id, {100, 100});
        const eng::Dictionary s = b->_get_projectile_style();
        const eng::Color col = s.get("color", eng::Color()).as_color();
        EXPECT_NEAR(col.r, ((c.colour >> 16) & 255) / 255.0, 1e-6) << c.id;
        EXPECT_NEAR(col.b, (c.colour & 255) / 255.0, 1e-6) << c.id;
        EXPECT_EQ(s.get("size", 0).as_int(), c.size) << c.id;
        for (const char* k : {"meteor", "fireball", "frost", "ray", "arrow"})
            EXPECT_EQ(s.get(k, false).as_bool(), std::string(k) == c.kind) << c.id << " " << k;
        // No picture packaged: the drawn texture of the style's size, at scale ~1.
        ASSERT_TRUE(b->look_sprite && b->look_sprite->texture) << c.id;
        EXPECT_EQ(b->look_sprite->texture->width(), c.size) << c.id;
    }
    EXPECT_TRUE(fly("archer", {100, 100})->_get_projectile_style().get("arrow", false).as_bool());
}

TEST_F(ProjectileLookTest, DrawnTextures) {
    eng::Dictionary plain;
    const eng::Color body(0.2, 0.4, 0.8, 1), core(1, 1, 1, 1);
    eng::Image img = Bullet::_build_projectile_texture(20, body, core, plain);
    EXPECT_EQ(img.get_pixel(10, 10), core);       // within 0.22 size of the centre
    EXPECT_EQ(img.get_pixel(0, 0).a, 0.0);        // corners stay clear
    const eng::Color rim = img.get_pixel(10, 3);  // 7 px out: body colour fading
    EXPECT_NEAR(rim.b, 0.8, 0.01);
    EXPECT_GT(rim.a, 0.0);
    EXPECT_LT(rim.a, 1.0);
    // Every kind paints something and leaves its corners clear.
    for (const char* kind : {"meteor", "fireball", "frost", "ray"}) {
        eng::Dictionary st;
        st.set(kind, true);
        eng::Image k = Bullet::_build_projectile_texture(30, body, core, st);
        EXPECT_GT(k.get_used_rect(0.3).size.x, 10) << kind;
        EXPECT_EQ(k.get_pixel(29, 0).a, 0.0) << kind;
    }
}

TEST_F(ProjectileLookTest, PicturedProjectileKeepsItsScaleInFlight) {
    // A fireball picture in the data folder: the projectile shows it at 0.52 and hides its trail.
    std::filesystem::create_directories(data_dir_ + "/assets/projectiles");
    eng::Image pic(64, 32, eng::Color(1, 0.5, 0.1, 1));
    ASSERT_EQ(pic.save_png(data_dir_ + "/assets/projectiles/fire_mage_fireball.png"), eng::Error::OK);
    Bullet* b = fly("flamethrower", {100, 100});
    ASSERT_TRUE(b->look_sprite->texture);
    EXPECT_EQ(b->look_sprite->texture->width(), 64);
    EXPECT_NEAR(b->look_sprite->scale.x, 0.52, 1e-9);
    EXPECT_TRUE(b->_get_projectile_style().get("hide_trail", false).as_bool());
    for (int i = 0; i < 30; ++i) {
        frame();
        // The pulse stays within 12 % of the picture's own scale, never near 1.
        EXPECT_NEAR(b->look_sprite->scale.x, 0.52, 0.52 * 0.125) << i;
        EXPECT_NEAR(b->look_sprite->scale.y, 0.52, 0.52 * 0.125) << i;
    }
}

TEST_F(ProjectileLookTest, VoidAndArcherBurstsAtImpactFreeThemselves) {
    struct Case { const char* id; double life; size_t parts; };
    for (Case c : {Case{"void_t", 0.22, 11}, Case{"archer", 0.2, 10}}) {
        Enemy* e = enemy_at({300, 300}, 1e6);
        Bullet* b = launch(c.id, {290, 300}, e, 1.0);
        b->_hit(e);
        auto found = bursts();
        ASSERT_EQ(found.size(), 1u) << c.id;
        EXPECT_EQ(found[0]->parts.size(), c.parts) << c.id;
        EXPECT_EQ(found[0]->get_global_position(), eng::Vector2(290, 300)) << c.id;
        EXPECT_EQ(found[0]->rotation, 0.0);
        step(c.life - 0.05);
        EXPECT_EQ(bursts().size(), 1u) << c.id;
        step(0.1);
        EXPECT_TRUE(bursts().empty()) << c.id;
        e->queue_free();
        frame();
    }
    // Other mages spawn no burst of their own.
    Enemy* e = enemy_at({300, 300}, 1e6);
    launch("gale", {290, 300}, e, 1.0)->_hit(e);
    EXPECT_TRUE(bursts().empty());
}

TEST_F(ProjectileLookTest, SoftDiscFallsOffFromTheCentre) {
    eng::TextureRef d = ImpactBurst::soft_disc(32);
    EXPECT_EQ(d, ImpactBurst::soft_disc(32));  // shared
    const eng::Image& img = d->image();
    EXPECT_GT(img.get_pixel(16, 16).a, 0.9);
    EXPECT_LT(img.get_pixel(16, 4).a, img.get_pixel(16, 10).a);
    EXPECT_EQ(img.get_pixel(0, 0).a, 0.0);
}

TEST_F(ProjectileLookTest, ScreenshotsInFlightAndOnImpact) {
    const int W = 120 * int(STYLES.size()) + 20;
    auto dev = eng::RenderDevice::create_offscreen(W, 220);
    ASSERT_TRUE(dev);
    eng::Renderer renderer(dev.get());
    renderer.clear_color = eng::Color(0.16, 0.2, 0.16, 1.0);
    std::vector<Bullet*> flying;
    for (size_t i = 0; i < STYLES.size(); ++i) {
        const std::string effect = STYLES[i] == "flamethrower" ? "burn" : STYLES[i] == "glacier" ? "chill" : "";
        Bullet* b = fly(STYLES[i], {80.0 + 120.0 * i, 60.0}, effect);
        flying.push_back(b);
    }
    // Impacts on the lower row; the targets stand off screen but for the dark mage's, whose
    // explosion goes off on its target.
    for (size_t i = 0; i < STYLES.size(); ++i) {
        const eng::Vector2 at(70.0 + 120.0 * i, 160.0);
        Enemy* e = enemy_at(STYLES[i] == "cannon" ? at : eng::Vector2(at.x, 900.0), 1e6);
        Bullet* b = launch(STYLES[i], at, e, 1.0);
        b->_hit(e);
    }
    step(0.05);
    // Hold the flying ones in place for the picture (the flight moved them to the right).
    for (size_t i = 0; i < flying.size(); ++i) flying[i]->position = {80.0 + 120.0 * i, 60.0};
    renderer.draw(*tree_);
    eng::Image img = dev->read_pixels();
    std::filesystem::create_directories(TEST_ARTIFACTS_DIR);
    img.save_png(std::string(TEST_ARTIFACTS_DIR) + "/projectiles_flight_and_impact.png");
    img.resized(img.width() * 2, img.height() * 2).save_png(std::string(TEST_ARTIFACTS_DIR) + "/projectiles_flight_and_impact_x2.png");
    // Every projectile in flight lights its spot.
    for (size_t i = 0; i < STYLES.size(); ++i) {
        const eng::Color c = img.get_pixel(int(80 + 120 * i), 60);
        EXPECT_GT(c.r + c.g + c.b, 0.9) << STYLES[i];
    }
}

}  // namespace
}  // namespace game::testing
