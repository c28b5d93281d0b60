// The loading screen on its scene file: the timed switch to the map, the layout per axis, the
// preview that freezes everything, and the tip.
#include <gtest/gtest.h>

#include <algorithm>

#include "MenuFixture.hpp"
#include "game/ui/ScreenFit.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/vfx/LoadingScreenFx.hpp"

using namespace menutest;
using eng::Rect2;
using eng::Vector2;

// Drives the real loading scene through the menu fixture's tree by counted frames and checks what
// the player sees at each point. Elapsed time becomes a ratio of the 1.35 s load time, and that
// ratio sets the fill width, the shimmer position and the effects' progress until the scene
// changes to the map. Preview mode cuts this chain by holding the clock and showing a fixed ratio.
// The layout test builds a new tree for each viewport, because the expected positions depend on
// the window size.
class LoadingScreenTest : public MenuFixture {
protected:
    // A scene of another type makes the cast give null. The check is non-fatal because gtest's
    // fatal assertions work only in functions returning void, so the test goes on with the null
    // result.
    game::LoadingScreen* open_loading() {
        auto* l = dynamic_cast<game::LoadingScreen*>(open(game::LoadingScreen::SCENE_PATH));
        EXPECT_NE(l, nullptr);
        return l;
    }
};

// Pins the switch to one exact frame: after 80 frames the ratio is 1.3333 / 1.35 = 80/81, just
// short of full, and the next frame reaches 1.35 s.
TEST_F(LoadingScreenTest, SwitchesToTheMapOnTheFirstFrameAtOrAfterTheLoadTime) {
    game::LoadingScreen* l = open_loading();
    frames(80);  // 1.3333 s
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/LoadingScreen");
    // The screen's values are read before frame 81, since the switch then replaces the scene that
    // l belongs to.
    EXPECT_NEAR(l->get_ratio(), 80.0 / 81.0, 1e-9);
    EXPECT_NEAR(l->fx()->get_progress_ratio(), 80.0 / 81.0, 1e-9);
    frames(1);  // 81 / 60 = 1.35 s
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/Map");
}

TEST_F(LoadingScreenTest, AFrameThatJumpsPastTheEndClampsAndSwitchesAtOnce) {
    game::LoadingScreen* l = open_loading();
    frames(1);
    l = loading();
    ASSERT_NE(l, nullptr);
    // One 5 s step carries the clock far past 1.35 s, as a long stall would; the map must be
    // current when this same call returns, with no further frame.
    tree->process_frame(5.0);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/Map");
}

TEST_F(LoadingScreenTest, ProgressShowsOnlyThroughTheShimmerAndTheEffects) {
    game::LoadingScreen* l = open_loading();
    // The casts give both controls one pointer type, which the braced list needs to deduce its
    // element type.
    for (eng::Control* c : {static_cast<eng::Control*>(l->progress_text()), static_cast<eng::Control*>(l->tip_panel())})
        EXPECT_FALSE(c->is_visible());
    EXPECT_EQ(l->progress_text()->get_text(), "0%");
    frames(40);
    double ratio = l->get_ratio();
    double mask_w = l->fill_mask()->get_size().x;
    EXPECT_NEAR(l->bar_fill()->get_size().x, mask_w * ratio, 1e-6);
    // The fill keeps its true width but is fully transparent, so the width check above covers
    // geometry that the player never sees directly.
    EXPECT_DOUBLE_EQ(l->bar_fill()->get_color().a, 0.0);
    double sw = l->shimmer()->get_size().x;
    // The shimmer trails the fill's end by 35% of its own width, starting from 20% of the wrap.
    // With a mask 405 wide, 40 frames give a fill of 200, so a shimmer 100 wide sits 165 past that
    // start. The max holds it at the start while the fill is still shorter than the 35%.
    double want_x = 0.2 * l->progress_wrap()->get_size().x + std::max(0.0, mask_w * ratio - 0.35 * sw);
    EXPECT_NEAR(l->shimmer()->get_position().x, want_x, 1e-6);
    EXPECT_EQ(l->progress_text()->get_text(), "0%") << "the percentage text is never updated in play";
    const auto& tips = game::LoadingScreen::tips();
    // Play may show whichever tip it likes, so only membership in the list is checked.
    EXPECT_NE(std::find(tips.begin(), tips.end(), l->tip_label()->get_text()), tips.end());
}

TEST_F(LoadingScreenTest, LayoutStretchesEachAxisAndPlacesTheTextInPosterCoordinates) {
    struct Case {
        Vector2 viewport, panel;
    };
    // The last case has a panel larger than its window: the poster stops shrinking at 320x240. The
    // others stretch to the window exactly, with different x and y scales.
    const Case cases[] = {{{1536, 1024}, {1536, 1024}}, {{2048, 768}, {2048, 768}}, {{2400, 1080}, {2400, 1080}},
                          {{3200, 1080}, {3200, 1080}}, {{200, 100}, {320, 240}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewport.x << "x" << c.viewport.y);
        make_tree(c.viewport);
        game::LoadingScreen* l = open_loading();
        // Rectangles are authored on a 1536x1024 poster and scaled per axis: at 2048x768, sx is
        // 1.333 and sy 0.75, so a left edge of 368 lands at 490.67 and a top of 760 at 570.
        double sx = c.panel.x / 1536, sy = c.panel.y / 1024;
        EXPECT_EQ(l->poster_wrap()->get_size(), c.panel);
        EXPECT_EQ(l->poster()->get_size(), c.panel);
        Rect2 pr = l->progress_rect;
        Rect2 got = l->progress_wrap()->get_rect();
        EXPECT_NEAR(got.position.x, pr.position.x * sx, 1e-6);
        EXPECT_NEAR(got.position.y, pr.position.y * sy, 1e-6);
        EXPECT_NEAR(got.size.x, pr.size.x * sx, 1e-6);
        EXPECT_NEAR(got.size.y, pr.size.y * sy, 1e-6);
        Rect2 text = l->progress_text()->get_global_rect();
        EXPECT_NEAR(text.position.x, l->progress_text_rect.position.x * sx, 1e-6);
        EXPECT_NEAR(text.position.y, l->progress_text_rect.position.y * sy, 1e-6);
        // Stretched with the poster, the bar and its text never leave a window of any shape.
        if (c.viewport == c.panel) {
            // Containment is tested only where panel and window match; at 200x100 the 320x240
            // panel cannot fit.
            const Rect2 window(Vector2(), c.viewport);
            for (const eng::Control* part : {static_cast<const eng::Control*>(l->progress_wrap()),
                                             static_cast<const eng::Control*>(l->progress_text())})
                EXPECT_TRUE(game::ScreenFit::lies_inside(part->get_global_rect(), window));
        }
        // The shadow uses one uniform scale, the smaller axis, held to 0.62 to 2.4. At 2048x768 it
        // is 0.75, giving offsets 13.5 and 16.5; at the 320x240 panel it is 0.62, where 11.16 and
        // 13.64 are raised to the minimums 12 and 14.
        double fit = std::clamp(std::min(sx, sy), 0.62, 2.4);
        EXPECT_NEAR(l->shadow()->get_offset(eng::Side::Left), std::max(12.0, 18 * fit), 1e-9);
        EXPECT_NEAR(l->shadow()->get_offset(eng::Side::Top), std::max(14.0, 22 * fit), 1e-9);
    }
}

TEST_F(LoadingScreenTest, PreviewIsFrozenAt76PercentPlaysNoMusicAndNeverOpensTheMap) {
    auto node = tree->scenes().instantiate(game::LoadingScreen::SCENE_PATH);
    auto* l = dynamic_cast<game::LoadingScreen*>(node.get());
    ASSERT_NE(l, nullptr);
    // Preview is set before the node becomes the current scene, so that entering the tree already
    // finds it on and starts no music. The raw pointer stays valid after the move, which only
    // hands over ownership.
    l->set_debug_preview_mode(true);
    tree->set_current_scene_now(std::move(node), game::LoadingScreen::SCENE_PATH);
    EXPECT_EQ(audio->get_current_music_key(), "");
    // 240 frames are 4 s, well past the load time, so a clock that still ran would have opened the
    // map.
    frames(240);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/LoadingScreen");
    EXPECT_DOUBLE_EQ(l->get_elapsed(), 0.0);
    EXPECT_TRUE(l->progress_text()->is_visible());
    EXPECT_TRUE(l->tip_panel()->is_visible());
    EXPECT_EQ(l->progress_text()->get_text(), "76%");
    EXPECT_EQ(l->tip_label()->get_text(), game::LoadingScreen::tips()[0]);
    EXPECT_NEAR(l->bar_fill()->get_size().x, l->fill_mask()->get_size().x * 0.76, 1e-6);
    EXPECT_TRUE(l->fx()->is_debug_preview_mode());
    EXPECT_DOUBLE_EQ(l->fx()->clock(), 0.0);
    EXPECT_DOUBLE_EQ(l->fx()->get_progress_ratio(), 0.76);
    EXPECT_DOUBLE_EQ(l->shimmer()->get_modulate().a, 0.28);

    // Back to play: parts hidden, fill and text reset, the clock goes on from where it stood.
    l->set_debug_preview_mode(false);
    EXPECT_FALSE(l->progress_text()->is_visible());
    EXPECT_EQ(l->progress_text()->get_text(), "0%");
    EXPECT_DOUBLE_EQ(l->bar_fill()->get_size().x, 0.0);
    EXPECT_FALSE(l->fx()->is_debug_preview_mode());
    // The clock stood at zero throughout the preview, so the full 81 frames are needed from here.
    frames(81);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/Map");
}

TEST_F(LoadingScreenTest, TheSceneFileHoldsTheRectanglesAndTheEditorsPaths) {
    // Reads the stored properties without building the scene, so the values come from the file
    // itself and not from layout code.
    auto root = eng::SceneFile::read_root_properties(game::LoadingScreen::SCENE_PATH);
    EXPECT_EQ(root.get(eng::Variant("progress_rect")).as_rect2(), Rect2(368, 760, 798, 130));
    EXPECT_EQ(root.get(eng::Variant("progress_text_rect")).as_rect2(), Rect2(721, 900, 92, 18));
    EXPECT_EQ(root.get(eng::Variant("tip_rect")).as_rect2(), Rect2(-320, -120, 220, 40));
    game::LoadingScreen* l = open_loading();
    EXPECT_EQ(l->get_name(), "LoadingScreen");
    for (const char* path : {"CenterWrap/PosterWrap/Overlay/ProgressWrap", "CenterWrap/PosterWrap/Overlay/ProgressWrap/ProgressText",
                             "CenterWrap/PosterWrap/Overlay/TipPanel", "CenterWrap/PosterWrap/Overlay/TipPanel/TipLabel",
                             "CenterWrap/PosterWrap/Overlay/ProgressWrap/FillMask/BarFill/MidSheen",
                             "CenterWrap/PosterWrap/Overlay/FxOverlay"})
        EXPECT_NE(l->get_node(path), nullptr) << path;
    // The path must lead to the effects type, not merely to some node of that name.
    EXPECT_NE(dynamic_cast<game::LoadingScreenFx*>(l->get_node("CenterWrap/PosterWrap/Overlay/FxOverlay")), nullptr);
}

TEST_F(LoadingScreenTest, AFullRunOfTheStartScreensFromMenuToMap) {
    game::Main* m = open_menu();
    frames(1);
    click(center_of(m->play_button()));
    frames(1);
    ASSERT_EQ(tree->get_current_scene_path(), "scenes/LoadingScreen");
    frames(81);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/Map");
}
