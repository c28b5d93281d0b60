// The placeholder looks of the battlefield actors, drawn offscreen: the enemy's disc in its
// type's colour, the drawn gem of a drop without its picture, and a damage number.
#include <gtest/gtest.h>

#include "EnemyTestSupport.hpp"
#include "game/entities/DiamondDrop.hpp"
#include "game/vfx/Explosion.hpp"
#include "support/OffscreenView.hpp"

namespace game::testing {
namespace {

class ActorDrawTest : public BattlefieldFixture {
protected:
    void SetUp() override {
        BattlefieldFixture::SetUp();
        ASSERT_TRUE(view.open(240, 160));
    }
    eng::Image draw() { return view.draw(*tree_); }
    static void expect_colour(const eng::Color& got, const eng::Color& want, const char* what) {
        EXPECT_NEAR(got.r, want.r, 0.02) << what;
        EXPECT_NEAR(got.g, want.g, 0.02) << what;
        EXPECT_NEAR(got.b, want.b, 0.02) << what;
    }
    testfiles::OffscreenView view;
};

TEST_F(ActorDrawTest, PlaceholdersDrawInTheirColours) {
    Enemy* ifrit = spawn("fire", 100, 0, {{50, 60}, {200, 60}});
    auto* drop = scene_->add_child(std::make_unique<DiamondDrop>());
    drop->position = {150, 60};
    drop->setup(1, INVALID_CELL);
    eng::Image img = draw();
    // The Ifrit's generated figure in its fiery table colour stands over its route point.
    auto count = [&](const eng::Image& im, auto pred) {
        int n = 0;
        for (int y = 0; y < 70; ++y)
            for (int x = 20; x < 80; ++x)
                if (pred(im.get_pixel(x, y))) ++n;
        return n;
    };
    auto fiery = [](const eng::Color& c) { return c.r > 0.6 && c.g < 0.5 && c.b < 0.3; };
    auto icy = [](const eng::Color& c) { return c.b > 0.5 && c.g > 0.5; };
    EXPECT_GT(count(img, fiery), 100) << "enemy body";
    // The lower part of the gem, under no highlight: 6FD9FF.
    expect_colour(img.get_pixel(150, 72), eng::Color::from_hex("6FD9FF"), "drawn gem");

    // Frozen and exposed: the body turns icy, and all the marks draw without trouble.
    ifrit->apply_frozen(2);
    ifrit->apply_exposed(2, 1.2);
    ifrit->apply_burn(3, 2);
    ifrit->take_damage(4);
    scene_->add_child(std::make_unique<Explosion>())->position = {200, 120};
    frame();
    img = draw();
    EXPECT_GT(count(img, icy), 100);  // icy and flashing instead of the fire colour
    EXPECT_GT(view.renderer->last_item_count(), 4u);
}

}  // namespace
}  // namespace game::testing
