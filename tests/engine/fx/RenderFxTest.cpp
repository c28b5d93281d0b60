// Headless drawing of the effect nodes into an offscreen target, checked at a few pixels.
// The pictures are saved under the test artifacts folder for a look by eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/RenderDevice.hpp"
#include "engine/render/CPUParticles2D.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/CardGlow.hpp"
#include "engine/render/FireOverlay.hpp"
#include "engine/render/FxTextures.hpp"
#include "engine/render/PointLight2D.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SpotlightOverlay.hpp"
#include "engine/render/Sprite2D.hpp"
#include "engine/scene/SceneTree.hpp"

using namespace eng;

namespace {

class FxRender : public ::testing::Test {
protected:
    void SetUp() override {
        dev = RenderDevice::create_offscreen(256, 256);
        ASSERT_TRUE(dev);
        canvas = std::make_unique<Canvas>(dev.get());
        canvas->clear(Color(0, 0, 0, 1));
    }
    // What the renderer does for one item: its global transform, modulate and blend mode.
    void draw(CanvasItem& item) {
        canvas->set_transform(item.get_global_transform());
        canvas->set_modulate(item.get_global_modulate());
        canvas->set_blend_mode(item.get_blend_mode());
        item._draw(*canvas);
        canvas->set_blend_mode(BlendMode::Mix);
        canvas->set_modulate(Color(1, 1, 1, 1));
    }
    Image pixels() { return dev->read_pixels(); }
    static void save(const Image& img, const std::string& name) {
        std::filesystem::create_directories(TEST_ARTIFACTS_DIR);
        img.save_png(std::string(TEST_ARTIFACTS_DIR) + "/" + name);
    }
    static double lum(const Image& img, int x, int y) {
        Color c = img.get_pixel(x, y);
        return (c.r + c.g + c.b) / 3.0;
    }
    static int lit_count(const Image& img, const Rect2& area, double above = 0.06) {
        int n = 0;
        for (int y = int(area.top()); y < area.bottom(); ++y)
            for (int x = int(area.left()); x < area.right(); ++x) n += lum(img, x, y) > above ? 1 : 0;
        return n;
    }
    SceneTree tree;
    std::unique_ptr<RenderDevice> dev;
    std::unique_ptr<Canvas> canvas;
};

TextureRef two_colour_texture() {
    Image img(4, 2, Color(1, 0, 0, 1));
    img.fill_rect(2, 0, 2, 2, Color(0, 0, 1, 1));
    return Texture::from_image(img, "test_two_colour");
}

}  // namespace

TEST_F(FxRender, ParticlesLightAndSpotlightTogether) {
    // Through the tree and the renderer: the spotlight on an overlay layer above the field.
    Node* root = tree.get_root();

    auto* burst = root->add_child(std::make_unique<CPUParticles2D>("Burst"));
    burst->position = Vector2(64, 64);
    burst->amount = 60;
    burst->lifetime = 1.0;
    burst->one_shot = true;
    burst->explosiveness = 1.0;
    burst->emission_shape = CPUParticles2D::EmissionShape::Sphere;
    burst->emission_sphere_radius = 20;
    burst->gravity = Vector2();
    burst->spread = 180;
    burst->initial_velocity_min = 10;
    burst->initial_velocity_max = 30;
    burst->scale_amount_min = 1.0;
    burst->scale_amount_max = 1.5;
    burst->color = Color(1.0, 0.6, 0.2, 1.0);
    burst->set_blend_mode(BlendMode::Add);
    burst->set_seed(42);
    tree.process_frame(0.2);

    auto* light = root->add_child(std::make_unique<PointLight2D>("Light"));
    light->position = Vector2(192, 64);
    light->color = Color(1.0, 0.56, 0.24, 1.0);
    light->energy = 2.0;
    light->default_texture_size = 96;

    auto* overlay = root->add_child(std::make_unique<CanvasLayer>("Overlay"));
    overlay->layer = 5;
    auto* spot = overlay->add_child(std::make_unique<SpotlightOverlay>("Spot"));
    spot->center = Vector2(128, 176);
    spot->radius = 40;
    spot->softness = 16;
    spot->dim_color = Color(0, 0, 0, 0.7);

    Renderer renderer(dev.get());
    renderer.clear_color = Color(0.3, 0.3, 0.3, 1);
    renderer.draw(tree);
    EXPECT_EQ(renderer.last_item_count(), 3u);
    Image img = pixels();
    save(img, "fx_particles_light_spotlight.png");

    // Inside the spotlight the backdrop is untouched; the corners are dimmed by 70 %.
    double centre = lum(img, 128, 176);
    EXPECT_NEAR(centre, 0.3, 0.01);
    for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}}) {
        EXPECT_NEAR(lum(img, x, y), 0.09, 0.015) << x << "," << y;
        EXPECT_GT(centre, lum(img, x, y) + 0.15);
    }
    // The soft edge ramps between the two.
    double edge = lum(img, 128 + 48, 176);
    EXPECT_GT(edge, 0.1);
    EXPECT_LT(edge, 0.29);
    // The light adds around its centre and fades out before its texture's edge.
    EXPECT_GT(img.get_pixel(192, 64).r, 0.25);
    EXPECT_GT(lum(img, 192, 64), lum(img, 192 + 30, 64) + 0.03);
    EXPECT_NEAR(lum(img, 192 + 47, 64), 0.09, 0.02);
    // The burst lights pixels around its emitter, and none far from it.
    EXPECT_GT(lit_count(img, Rect2(24, 24, 80, 80), 0.12), 300);
    EXPECT_EQ(lit_count(img, Rect2(0, 120, 60, 60), 0.12), 0);
}

TEST_F(FxRender, LightEnergyAddsUpAndAdditiveParticlesBatchIntoOneCall) {
    PointLight2D one("One"), two("Two");
    one.position = Vector2(64, 128);
    two.position = Vector2(192, 128);
    one.color = two.color = Color(0.3, 0.3, 0.3, 1);
    one.energy = 1.0;
    two.energy = 2.0;
    one.default_texture_size = two.default_texture_size = 100;
    draw(one);
    draw(two);
    Image img = pixels();
    EXPECT_NEAR(lum(img, 192, 128), 2 * lum(img, 64, 128), 0.02);
    EXPECT_GT(lum(img, 64, 128), 0.25);
    // The generated texture is cached: both lights share it.
    EXPECT_EQ(one.get_effective_texture(), two.get_effective_texture());

    CPUParticles2D p("P");
    p.amount = 300;
    p.lifetime = 2;
    p.one_shot = true;
    p.explosiveness = 1;
    p.position = Vector2(128, 128);
    p.emission_shape = CPUParticles2D::EmissionShape::Box;
    p.emission_rect_extents = Vector2(100, 100);
    p.advance(0.01);
    dev->flush();
    dev->reset_stats();
    draw(p);
    dev->flush();
    EXPECT_EQ(dev->draw_calls(), 1u);
}

TEST_F(FxRender, SpriteFlipsRegionsAndSheetCells) {
    Sprite2D s("S");
    s.texture = two_colour_texture();
    s.centered = false;
    s.position = Vector2(10, 10);
    s.scale = Vector2(8, 8);  // 32 x 16 on screen
    draw(s);
    s.flip_h = true;
    s.position = Vector2(10, 40);
    draw(s);
    // A sheet of four one-colour cells; cell 2 is green.
    Image sheet(8, 2, Color(1, 0, 0, 1));
    sheet.fill_rect(2, 0, 2, 2, Color(1, 1, 0, 1));
    sheet.fill_rect(4, 0, 2, 2, Color(0, 1, 0, 1));
    sheet.fill_rect(6, 0, 2, 2, Color(0, 0, 1, 1));
    Sprite2D cells("Cells");
    cells.texture = Texture::from_image(sheet, "test_sheet");
    cells.hframes = 4;
    cells.set_frame(2);
    cells.position = Vector2(128, 128);  // centred: covers 120..136 at scale 8
    cells.scale = Vector2(8, 8);
    draw(cells);
    Image img = pixels();
    save(img, "fx_sprites.png");

    EXPECT_GT(img.get_pixel(14, 18).r, 0.9);  // left red, right blue
    EXPECT_GT(img.get_pixel(38, 18).b, 0.9);
    EXPECT_GT(img.get_pixel(14, 48).b, 0.9);  // mirrored
    EXPECT_GT(img.get_pixel(38, 48).r, 0.9);
    Color c = img.get_pixel(128, 128);
    EXPECT_GT(c.g, 0.9);
    EXPECT_LT(c.r, 0.1);
    EXPECT_EQ(cells.get_rect(), Rect2(-1, -1, 2, 2));
    EXPECT_LT(lum(img, 128 + 12, 128), 0.01);  // nothing of the neighbouring cells
}

TEST_F(FxRender, CardGlowSurroundsTheRectAndBreathes) {
    CardGlow glow("Glow");
    glow.use_tree_clock = false;
    glow.rect = Rect2(78, 58, 100, 140);
    glow.glow_color = Color(1.0, 0.8, 0.3, 1.0);
    glow.glow_size = 20;
    glow.overlay_alpha = 0.9;
    glow.pulse_amount = 0.5;
    glow.time = (PI / 2) / glow.pulse_speed;  // pulse at its widest
    draw(glow);
    Image wide = pixels();
    save(wide, "fx_card_glow.png");
    // Bright just outside the rect, dark inside it and far outside.
    EXPECT_GT(lum(wide, 128, 56), 0.3);
    EXPECT_GT(lum(wide, 180, 128), 0.3);
    EXPECT_LT(lum(wide, 128, 128), 0.01);
    EXPECT_LT(lum(wide, 5, 5), 0.01);
    int wide_lit = lit_count(wide, Rect2(0, 0, 256, 256), 0.02);

    canvas->clear(Color(0, 0, 0, 1));
    glow.time = (3 * PI / 2) / glow.pulse_speed;  // narrowest
    draw(glow);
    int narrow_lit = lit_count(pixels(), Rect2(0, 0, 256, 256), 0.02);
    EXPECT_GT(wide_lit, narrow_lit + 500);
    EXPECT_GT(glow.current_spread() * 2.5, 0.0);
}

TEST_F(FxRender, FireOverlayRipplesWithinItsFlame) {
    FireOverlay fire("Fire");
    fire.position = Vector2(128, 140);
    draw(fire);
    Image a = pixels();
    save(a, "fx_fire.png");
    // Flame pixels are warm (red over blue) and stay within the flame's box.
    EXPECT_GT(lit_count(a, Rect2(88, 60, 80, 140)), 1500);
    EXPECT_EQ(lit_count(a, Rect2(0, 0, 60, 256)), 0);
    EXPECT_EQ(lit_count(a, Rect2(196, 0, 60, 256)), 0);
    Color core = a.get_pixel(128, 160);
    EXPECT_GT(core.r, core.b);
    // The ripple moves over time: a later frame differs.
    fire._process(0.4);
    canvas->clear(Color(0, 0, 0, 1));
    draw(fire);
    Image b = pixels();
    int changed = 0;
    for (int y = 60; y < 200; ++y)
        for (int x = 88; x < 168; ++x) changed += std::fabs(lum(a, x, y) - lum(b, x, y)) > 0.03 ? 1 : 0;
    EXPECT_GT(changed, 100);
    // The ripple is the two-wave sideways shift.
    EXPECT_NEAR(FireOverlay::ripple_offset(0.5, 0.0, 2.0, 0.02), std::sin(5.0) * 0.02 + std::sin(12.5) * 0.01, 1e-12);
}

// The gradient is computed on one quadrant and mirrored: every pixel must still be the one its
// own distance gives, for even and odd sizes.
TEST(FxTextures, MirroredRadialGradientMatchesEveryPixelsOwnDistance) {
    struct Case {
        int size;
        double power;
    };
    for (const Case& c : {Case{1, 2.0}, Case{2, 2.0}, Case{7, 1.3}, Case{64, 2.0}, Case{65, 0.7}}) {
        SCOPED_TRACE(c.size);
        Image img = FxTextures::make_radial_gradient(c.size, c.power);
        ASSERT_EQ(img.width(), c.size);
        const double mid = c.size * 0.5, r = std::max(0.5, c.size * 0.5 - 1.0);
        int wrong = 0;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x) {
                const double dx = x + 0.5 - mid, dy = y + 0.5 - mid, d = std::sqrt(dx * dx + dy * dy);
                const double a = d < r ? std::pow(1.0 - d / r, c.power) : 0.0;
                const size_t i = (static_cast<size_t>(y) * c.size + x) * 4;
                wrong += img.data()[i + 3] != static_cast<uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255.0));
                wrong += img.data()[i] != 255;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(FxTextures, GeneratedShapesAreSoftAndSymmetric) {
    Image dot = FxTextures::make_soft_dot(16);
    EXPECT_GT(dot.get_pixel(7, 7).a, 0.8);
    EXPECT_EQ(dot.get_pixel(0, 0).a, 0.0);
    EXPECT_NEAR(dot.get_pixel(3, 8).a, dot.get_pixel(12, 8).a, 1e-9);
    Image rad = FxTextures::make_radial_gradient(64, 2.0);
    EXPECT_GT(rad.get_pixel(32, 32).a, rad.get_pixel(40, 32).a);
    EXPECT_EQ(rad.get_pixel(63, 32).a, 0.0);
    Image flame = FxTextures::make_flame(64, 96);
    EXPECT_EQ(flame.get_pixel(0, 60).a, 0.0);      // outside the flame's sides
    EXPECT_GT(flame.get_pixel(32, 70).a, 0.5);     // body
    EXPECT_LT(flame.get_pixel(32, 1).a, flame.get_pixel(32, 70).a);  // thin tip
    // Cached by key: the same handle twice.
    EXPECT_EQ(FxTextures::soft_dot(16), FxTextures::soft_dot(16));
    EXPECT_NE(FxTextures::soft_dot(16), FxTextures::soft_dot(18));
}

// Dots and flames asked for every frame are kept outside the cache too: whatever empties the
// cache, the next ask gets the cache's own texture, never the one kept from before.
TEST(FxTextures, KeptTexturesFollowTheCache) {
    struct Emptying {
        const char* how;
        void (*apply)();
    };
    const Emptying ways[] = {
        {"clear", [] { TextureCache::clear(); }},
        {"erase of the dot", [] { TextureCache::erase("fx_soft_dot_16"); }},
        {"erase of the flame", [] { TextureCache::erase("fx_flame_64x96"); }},
        {"erase of another key", [] { TextureCache::erase("something_else"); }},
    };
    for (const Emptying& w : ways) {
        SCOPED_TRACE(w.how);
        const TextureRef dot = FxTextures::soft_dot(16), flame = FxTextures::flame(64, 96);
        w.apply();
        const TextureRef dot2 = FxTextures::soft_dot(16), flame2 = FxTextures::flame(64, 96);
        EXPECT_EQ(dot2, TextureCache::generated("fx_soft_dot_16", [] { return Image(1, 1); }));
        EXPECT_EQ(flame2, TextureCache::generated("fx_flame_64x96", [] { return Image(1, 1); }));
        EXPECT_EQ(dot2->width(), 16);
        EXPECT_EQ(flame2->height(), 96);
        // Sizes stay apart in the kept slots.
        EXPECT_NE(FxTextures::flame(64, 96), FxTextures::flame(96, 64));
        EXPECT_EQ(FxTextures::soft_dot(18)->width(), 18);
    }
}
