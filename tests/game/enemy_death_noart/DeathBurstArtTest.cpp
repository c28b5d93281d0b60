// The generated death burst reads as an explosion over the battlefield: a white-hot flash that
// swells into a warm fireball, grows frame by frame and burns out to nothing by its last frame.
#include <gtest/gtest.h>

#include <cmath>

#include "game/vfx/DeathBurstArt.hpp"

namespace game::testing {
namespace {

struct Look {
    double coverage = 0;  // summed alpha, in pixels
    double reach = 0;     // farthest clearly visible pixel from the middle, share of the half size
    eng::Color middle;
    double warm = 0;  // summed alpha of pixels redder than blue by a clear margin
};

Look look_of(const eng::Image& img) {
    Look l;
    const double half = img.width() / 2.0;
    l.middle = img.get_pixel(img.width() / 2, img.height() / 2);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const eng::Color c = img.get_pixel(x, y);
            l.coverage += c.a;
            if (c.a > 0.25) l.reach = std::max(l.reach, std::hypot(x + 0.5 - half, y + 0.5 - half) / half);
            if (c.r > c.b + 0.3) l.warm += c.a;
        }
    return l;
}

TEST(DeathBurstArtTest, FlashSwellsIntoAWarmFireballThatBurnsOut) {
    const int n = DeathBurstArt::FRAME_COUNT;
    std::vector<Look> looks;
    for (int i = 0; i < n; ++i) {
        const eng::Image img = DeathBurstArt::make_frame(i, 96);
        ASSERT_EQ(img.width(), 96);
        looks.push_back(look_of(img));
    }
    // A white-hot, opaque middle at the start.
    EXPECT_GT(looks[0].middle.a, 0.9);
    EXPECT_GT(looks[0].middle.b, 0.75);
    // It grows over the first half and stays inside its picture.
    for (int i = 1; i < n / 2; ++i) EXPECT_GT(looks[i].reach, looks[i - 1].reach) << "frame " << i;
    for (const Look& l : looks) EXPECT_LE(l.reach, 1.0);
    // Fire colours while it burns: most of the burst is orange to red, not grey.
    EXPECT_GT(looks[n / 3].warm, 0.6 * looks[n / 3].coverage);
    // Burnt out by the last frame: a small share of its fullest coverage, the middle clear.
    double peak = 0;
    for (const Look& l : looks) peak = std::max(peak, l.coverage);
    EXPECT_LT(looks[n - 1].coverage, 0.1 * peak);
    EXPECT_LT(looks[n - 1].middle.a, 0.05);
    // Out-of-range indexes hold to the ends rather than painting garbage.
    EXPECT_EQ(look_of(DeathBurstArt::make_frame(-3, 96)).coverage, looks[0].coverage);
    EXPECT_EQ(look_of(DeathBurstArt::make_frame(n + 5, 96)).coverage, looks[n - 1].coverage);
}

}  // namespace
}  // namespace game::testing
