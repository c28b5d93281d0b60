// The placeholder looks of mages and projectiles, drawn offscreen: the mage's disc in its table
// colour ringed in its element's colour, greyed while disabled, and the projectile's glow.
#include <gtest/gtest.h>

#include "MageTestSupport.hpp"
#include "engine/platform/RenderDevice.hpp"
#include "engine/render/Renderer.hpp"

namespace game::testing {
namespace {

class MageDrawTest : public MageFixture {
protected:
    void SetUp() override {
        MageFixture::SetUp();
        dev = eng::RenderDevice::create_offscreen(240, 160);
        ASSERT_TRUE(dev);
        renderer = std::make_unique<eng::Renderer>(dev.get());
    }
    eng::Image draw() {
        renderer->draw(*tree_);
        return dev->read_pixels();
    }
    std::unique_ptr<eng::RenderDevice> dev;
    std::unique_ptr<eng::Renderer> renderer;
};

TEST_F(MageDrawTest, PlaceholdersDrawInTheirColours) {
    Tower* glacier = mage_at("glacier", {60, 100});
    eng::Image img = draw();
    // Body centre is 22 px above the stand point; sample left of the letter.
    const eng::Color body = img.get_pixel(48, 78);
    EXPECT_NEAR(body.r, 0.357, 0.03);
    EXPECT_NEAR(body.g, 0.784, 0.03);
    EXPECT_NEAR(body.b, 0.961, 0.03);

    glacier->disable_for_duration(5.0);
    img = draw();
    const eng::Color grey = img.get_pixel(48, 78);
    EXPECT_NEAR(grey.r, grey.g, 0.02);
    EXPECT_NEAR(grey.g, grey.b, 0.02);

    Enemy* e = enemy_at({200, 40}, 100);
    launch("flamethrower", {160, 40}, e, 1.0, 300, 4.0);
    img = draw();
    const eng::Color glow = img.get_pixel(160, 40);
    EXPECT_GT(glow.r, 0.8);  // the white-hot core
    EXPECT_GT(renderer->last_item_count(), 2u);
}

}  // namespace
}  // namespace game::testing
