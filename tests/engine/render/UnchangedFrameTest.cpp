// Frames that repeat the last one are not drawn again: the skipping renderer must give, frame
// after frame, exactly the pixels of a renderer that draws everything, and must draw whenever
// anything it shows changed (a move, a colour, a tween, a texture's pixels, the clear colour).
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/Canvas.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"

using namespace eng;

namespace {

class Box : public Node2D {
public:
    Box(Color c, TextureRef t = nullptr) : Node2D("Box"), color(c), tex(std::move(t)) {}
    void _draw(Canvas& canvas) override {
        if (tex) canvas.draw_texture_rect(*tex, Rect2(0, 0, 24, 24), color);
        else canvas.draw_rect(Rect2(0, 0, 20, 20), color);
        if (after_draw) after_draw();
    }
    Color color;
    TextureRef tex;
    std::function<void()> after_draw;  // runs inside the frame, after this item's draws
};

Image checker(Color a, Color b) {
    Image img(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) img.set_pixel(x, y, (x + y) % 2 ? a : b);
    return img;
}

class UnchangedFrameTest : public ::testing::Test {
public:
    void SetUp() override {
        skipping_dev = RenderDevice::create_offscreen(64, 48);
        plain_dev = RenderDevice::create_offscreen(64, 48);
        skipping = std::make_unique<Renderer>(skipping_dev.get());
        skipping->set_skip_unchanged(true);
        plain = std::make_unique<Renderer>(plain_dev.get());
        auto scene = std::make_unique<Node>("Scene");
        root = scene.get();
        tree.set_current_scene_now(std::move(scene), "scenes/Test");
        tex = Texture::from_image(checker(Color(1, 0, 0, 1), Color(0, 0, 1, 1)));
        a = root->add_child(std::make_unique<Box>(Color(0, 1, 0, 1)));
        a->position = Vector2(4, 4);
        b = root->add_child(std::make_unique<Box>(Color(1, 1, 1, 0.5), tex));
        b->position = Vector2(30, 10);
    }
    // One frame on both; true when the skipping renderer drew it. Pixels must match either way.
    bool frame(const char* what) {
        tree.process_frame(1.0 / 60.0);
        skipping->draw(tree);
        plain->draw(tree);
        const Image got = skipping_dev->read_pixels(), want = plain_dev->read_pixels();
        EXPECT_EQ(got.data(), want.data()) << what;
        return !skipping->last_draw_skipped();
    }
    SceneTree tree;
    Node* root = nullptr;
    Box *a = nullptr, *b = nullptr;
    TextureRef tex;
    std::unique_ptr<RenderDevice> skipping_dev, plain_dev;
    std::unique_ptr<Renderer> skipping, plain;
};

}  // namespace

TEST_F(UnchangedFrameTest, OnlyFramesThatDifferFromTheLastAreDrawn) {
    struct Step {
        const char* what;
        std::function<void(UnchangedFrameTest&)> change;
        bool drawn;
    };
    const Step steps[] = {
        {"first frame", [](auto&) {}, true},
        {"nothing changed", [](auto&) {}, false},
        {"still nothing", [](auto&) {}, false},
        {"a move", [](auto& t) { t.a->position = Vector2(6, 4); }, true},
        {"after the move", [](auto&) {}, false},
        {"a colour", [](auto& t) { t.a->set_modulate(Color(1, 1, 1, 0.5)); }, true},
        {"a hidden item", [](auto& t) { t.b->set_visible(false); }, true},
        {"shown again", [](auto& t) { t.b->set_visible(true); }, true},
        {"new texture pixels, same geometry",
         [](auto& t) { t.tex->update(checker(Color(0, 1, 1, 1), Color(1, 1, 0, 1))); }, true},
        {"after the new pixels", [](auto&) {}, false},
        {"the clear colour", [](auto& t) { t.skipping->clear_color = t.plain->clear_color = Color(0.2, 0, 0, 1); }, true},
        {"asked to draw", [](auto& t) { t.skipping->redraw_next(); }, true},
        {"after it", [](auto&) {}, false},
    };
    for (const Step& s : steps) {
        s.change(*this);
        EXPECT_EQ(frame(s.what), s.drawn) << s.what;
    }
}

TEST_F(UnchangedFrameTest, ARunningTweenDrawsEveryFrameUntilItEnds) {
    frame("first");
    auto tw = tree.create_tween(a);
    tw->tween_property(a, &Node2D::get_position, &Node2D::set_position, Vector2(20, 30), 0.1);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(frame("tweening")) << i;
    for (int i = 0; i < 4; ++i) frame("ending");
    EXPECT_FALSE(frame("ended"));
    EXPECT_EQ(a->position, Vector2(20, 30));
}

// A texture changed in the middle of a frame makes the device draw what it queued before the
// change, ahead of the frame's clear: the frame is then drawn again whole.
TEST_F(UnchangedFrameTest, ATextureChangedMidFrameStillGivesTheWholePicture) {
    frame("first");
    auto late = root->add_child(std::make_unique<Box>(Color(1, 1, 1, 1), tex));
    late->position = Vector2(8, 20);
    // b's quad is queued when its texture changes: the device draws the queue there and then.
    // The late box sees the new pixels and puts the old ones back, so both renderers (which
    // draw the same tree in turn) start every frame from the same texture.
    const Image before = tex->image(), changed = checker(Color(0, 1, 0, 1), Color(1, 0, 1, 1));
    b->after_draw = [&] { tex->update(changed); };
    late->after_draw = [&] { tex->update(before); };
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame("texture changing mid-frame")) << i;
}

// A target that lost its picture (a resized surface comes back cleared) is drawn again when asked.
TEST_F(UnchangedFrameTest, AResizedTargetIsDrawnAgainWhenAsked) {
    frame("first");
    EXPECT_FALSE(frame("same"));
    skipping_dev->resize(64, 48);
    plain_dev->resize(64, 48);
    skipping->redraw_next();
    EXPECT_TRUE(frame("after resize"));
    EXPECT_FALSE(frame("settled"));
}
