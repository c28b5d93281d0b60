// The drawn effect layers: the loading layer's clock, progress and preview; the counts and
// sizes that depend on the layer's shape and the pointer; and drawing without a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/RenderDevice.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/Button.hpp"
#include "game/vfx/LoadingScreenFx.hpp"
#include "game/vfx/MainMenuFx.hpp"
#include "game/vfx/PosterProps.hpp"

using eng::Rect2;
using eng::Vector2;

// The clock steps on every second _process call and adds twice that call's delta, so at an even
// frame rate it keeps real time with half the redraws: 0.1 and 0.1 give 0.0, then 0.2.
TEST(LoadingScreenFxTest, ClockMovesOnAlternateFramesByTwiceTheDelta) {
    game::LoadingScreenFx fx;
    fx._process(0.1);
    EXPECT_DOUBLE_EQ(fx.clock(), 0.0);
    EXPECT_EQ(fx.redraw_requests(), 0);
    fx._process(0.1);
    EXPECT_DOUBLE_EQ(fx.clock(), 0.2);
    EXPECT_EQ(fx.redraw_requests(), 1);
    fx.set_progress_ratio(0.5);
    EXPECT_EQ(fx.redraw_requests(), 2) << "a new ratio asks for its own redraw";
}

TEST(LoadingScreenFxTest, PreviewFreezesAtZeroWithTheLastRatio) {
    game::LoadingScreenFx fx;
    fx.set_size(Vector2(1536, 1024));
    // Six calls make three steps of 0.1, so the clock stands near 0.3 and the zero below can only
    // come from the switch to preview resetting it.
    for (int i = 0; i < 6; ++i) fx._process(0.05);
    fx.set_progress_ratio(0.3);
    fx.set_debug_preview_mode(true);
    EXPECT_DOUBLE_EQ(fx.clock(), 0.0);
    for (int i = 0; i < 6; ++i) fx._process(0.05);
    EXPECT_DOUBLE_EQ(fx.clock(), 0.0);
    EXPECT_DOUBLE_EQ(fx.get_progress_ratio(), 0.3);
    fx.set_debug_preview_mode(false);
    // Two calls in a row hold exactly one step, whichever half of the pair comes first, so 0.1
    // shows the clock going on from zero and not from the old 0.3.
    fx._process(0.05);
    fx._process(0.05);
    EXPECT_DOUBLE_EQ(fx.clock(), 0.1);
}

TEST(LoadingScreenFxTest, SparkRunsAlongItsBandAndRatiosAreClamped) {
    struct Case {
        Vector2 size;
        Rect2 band;
    };
    // Position and width scale with the layer, by other fractions for the tall one: 384 and 768
    // are 0.25 and 0.5 of 1536, but 114 and 372 are 0.19 and 0.62 of 600.
    const Case cases[] = {{{1536, 1024}, Rect2(384, 808.96, 768, 42)}, {{600, 1000}, Rect2(114, 828, 372, 42)}};
    for (const Case& c : cases) {
        game::LoadingScreenFx fx;
        fx.set_size(c.size);
        Rect2 b = game::LoadingScreenFx::spark_band(c.size);
        EXPECT_NEAR(b.position.x, c.band.position.x, 1e-9);
        EXPECT_NEAR(b.position.y, c.band.position.y, 1e-9);
        EXPECT_NEAR(b.size.x, c.band.size.x, 1e-9);
        // NAN has its own row because std::clamp would hand it back unchanged; here it must read
        // as 0. On the wide layer 7.0 becomes 1.0 and the spark stands at x = 384 + 768 = 1152.
        const std::pair<double, double> ratios[] = {{0.0, 0.0}, {1.0, 1.0}, {-2.0, 0.0}, {7.0, 1.0}, {NAN, 0.0}};
        for (auto [in, want] : ratios) {
            fx.set_progress_ratio(in);
            EXPECT_DOUBLE_EQ(fx.get_progress_ratio(), want);
            EXPECT_NEAR(fx.spark_point().x, b.position.x + b.size.x * want, 1e-9);
            EXPECT_NEAR(fx.spark_point().y, b.position.y + 21, 1e-9);
        }
    }
}

TEST(MainMenuFxTest, MotesFollowTheLayerShapeAndHoverRaisesTheCaptionFlames) {
    EXPECT_EQ(game::MainMenuFx::mote_count({1536, 1024}), 46);
    EXPECT_EQ(game::MainMenuFx::mote_count({1024, 1024}), 46);
    EXPECT_EQ(game::MainMenuFx::mote_count({700, 1200}), 28);
    // The two calls differ only in the last flag, so the subtraction leaves the hover share alone,
    // the same for each index tried.
    for (int i : {0, 7, 21})
        EXPECT_NEAR(game::MainMenuFx::word_flame_height(1.3, 0.0, i, true) -
                        game::MainMenuFx::word_flame_height(1.3, 0.0, i, false),
                    2.64, 1e-9);
}

// std::fmod would give -1 for the first case and NaN for the zero divisor.
TEST(PosterPropsTest, ModuloStaysInRangeForNegativeValues) {
    EXPECT_DOUBLE_EQ(game::PosterProps::fmod_pos(-1.0, 3.0), 2.0);
    EXPECT_DOUBLE_EQ(game::PosterProps::fmod_pos(7.5, 2.5), 0.0);
    EXPECT_DOUBLE_EQ(game::PosterProps::fmod_pos(1.0, 0.0), 0.0);
}

// Both layers draw something over a black target at several clocks, with and without buttons.
TEST(StartScreenFxDrawTest, LayersPaintLightOverTheTarget) {
    auto dev = eng::RenderDevice::create_offscreen(400, 300);
    eng::Canvas canvas(dev.get());
    auto menu = std::make_unique<eng::Control>("Menu");
    menu->set_size(Vector2(400, 300));
    auto* play = menu->add_child(std::make_unique<eng::Button>("PlayButton", "Jugar"));
    play->set_rect(Rect2(100, 180, 200, 50));
    auto* fx = menu->add_child(std::make_unique<game::MainMenuFx>());
    fx->set_size(Vector2(400, 300));
    game::LoadingScreenFx lfx;
    lfx.set_size(Vector2(400, 300));
    for (double t : {0.0, 0.7, 13.3}) {
        dev->clear(eng::Color(0, 0, 0, 1));
        fx->set_clock(t);
        fx->_draw(canvas);
        eng::Image img = dev->read_pixels();
        EXPECT_GT(img.get_pixel(int(0.21 * 400), int(0.257 * 300) - 10).r, 0.05) << "torch flame at t=" << t;
        // Cleared again so that the light read at the spark cannot be left over from the menu
        // layer.
        dev->clear(eng::Color(0, 0, 0, 1));
        lfx.set_progress_ratio(0.5);
        lfx._draw(canvas);
        Vector2 p = lfx.spark_point();
        EXPECT_GT(dev->read_pixels().get_pixel(int(p.x), int(p.y)).r, 0.2) << "spark at t=" << t;
    }
}
