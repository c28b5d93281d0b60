// The renderer's walk of the tree: layers, z order, camera, visibility, modulate, clipping.
#include <gtest/gtest.h>

#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Sprite2D.hpp"
#include "engine/render/SpriteFrames.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Label.hpp"

#include <functional>

using namespace eng;

namespace {

// Draws a filled square of `size` at its origin.
class Box : public Node2D {
public:
    Box(const std::string& name, Color c, double size = 20) : Node2D(name), color(c), size(size) {}
    void _draw(Canvas& canvas) override { canvas.draw_rect(Rect2(0, 0, size, size), color); }
    Rect2 get_item_rect() const override { return Rect2(0, 0, size, size); }
    Color color;
    double size;
};

Box* add_box(Node* parent, const std::string& name, Color c, Vector2 pos, double size = 20) {
    auto b = std::make_unique<Box>(name, c, size);
    b->position = pos;
    return parent->add_child(std::move(b));
}

const Color RED(1, 0, 0, 1), GREEN(0, 1, 0, 1), BLUE(0, 0, 1, 1);

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        dev = RenderDevice::create_offscreen(100, 100);
        ASSERT_TRUE(dev);
        renderer = std::make_unique<Renderer>(dev.get());
        auto scene = std::make_unique<Node>("Scene");
        root = scene.get();
        tree.set_current_scene_now(std::move(scene), "scenes/Test");
    }
    Color at(int x, int y) {
        renderer->draw(tree);
        return dev->read_pixels().get_pixel(x, y);
    }
    SceneTree tree;
    Node* root = nullptr;
    std::unique_ptr<RenderDevice> dev;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace

TEST_F(RendererTest, TreeOrderThenZIndex) {
    add_box(root, "A", RED, {10, 10});
    Box* b = add_box(root, "B", GREEN, {10, 10});
    EXPECT_EQ(at(15, 15), GREEN);  // later sibling on top
    b->set_z_index(-1);
    EXPECT_EQ(at(15, 15), RED);
    // A child draws after its parent, and its z is relative to the parent's.
    Box* child = add_box(b, "Child", BLUE, {0, 0});
    b->set_z_index(0);
    EXPECT_EQ(at(15, 15), BLUE);
    b->set_z_index(-1);
    EXPECT_EQ(at(15, 15), RED);  // the child sits at z -1 too
    child->set_z_as_relative(false);
    EXPECT_EQ(at(15, 15), BLUE);  // absolute z 0, after A in tree order
}

TEST_F(RendererTest, CanvasLayersStackAboveAndBelowTheBattlefield) {
    auto hud = std::make_unique<CanvasLayer>("Hud");
    hud->layer = 1;
    CanvasLayer* hud_layer = root->add_child(std::move(hud));
    auto bg = std::make_unique<CanvasLayer>("Background");
    bg->layer = -1;
    CanvasLayer* bg_layer = root->add_child(std::move(bg));
    add_box(hud_layer, "HudBox", RED, {10, 10});    // first in the tree, drawn last
    add_box(root, "Field", GREEN, {10, 10});
    add_box(bg_layer, "BgBox", BLUE, {40, 40}, 30);
    EXPECT_EQ(at(15, 15), RED);
    EXPECT_EQ(at(65, 65), BLUE);
    hud_layer->set_visible(false);
    EXPECT_EQ(at(15, 15), GREEN);
    // A layer's offset moves its items.
    hud_layer->set_visible(true);
    hud_layer->offset = Vector2(50, 0);
    EXPECT_EQ(at(15, 15), GREEN);
    EXPECT_EQ(at(65, 15), RED);
}

TEST_F(RendererTest, CameraOffsetMovesTheFieldButNotOverlays) {
    auto hud = std::make_unique<CanvasLayer>("Hud");
    CanvasLayer* hud_layer = root->add_child(std::move(hud));
    add_box(root, "Field", GREEN, {10, 10});
    add_box(hud_layer, "HudBox", RED, {10, 60});
    auto cam = std::make_unique<Camera2D>("Camera");
    Camera2D* camera = root->add_child(std::move(cam));
    camera->make_current();
    camera->offset = Vector2(-30, 0);  // the view moves left: the field appears 30 px right
    renderer->draw(tree);
    Image img = dev->read_pixels();
    EXPECT_EQ(img.get_pixel(15, 15), Color(0, 0, 0, 1));
    EXPECT_EQ(img.get_pixel(45, 15), GREEN);
    EXPECT_EQ(img.get_pixel(15, 65), RED);
    EXPECT_EQ(img.get_pixel(45, 65), Color(0, 0, 0, 1));
}

TEST_F(RendererTest, InvisibleItemsHideTheirSubtreeAndModulateMultiplies) {
    Box* parent = add_box(root, "Parent", Color(1, 1, 1, 1), {0, 0});
    Box* child = add_box(parent, "Child", Color(1, 1, 1, 1), {50, 50});
    parent->set_modulate(Color(1, 0.5, 1, 1));
    child->set_modulate(Color(0.5, 1, 1, 1));
    Color c = at(55, 55);
    EXPECT_NEAR(c.r8(), 128, 2);
    EXPECT_NEAR(c.g8(), 128, 2);
    EXPECT_EQ(c.b8(), 255);
    parent->set_self_modulate(Color(0, 0, 1, 1));  // only the parent itself
    EXPECT_EQ(at(5, 5), Color(0, 0, 1, 1));
    EXPECT_NEAR(at(55, 55).g8(), 128, 2);
    parent->hide();
    EXPECT_EQ(at(55, 55), Color(0, 0, 0, 1));
    // Children are placed by their parent's transform.
    parent->show();
    parent->position = Vector2(10, 0);
    EXPECT_EQ(at(61, 55).b8(), 255);
    EXPECT_EQ(at(79, 55).b8(), 255);
    EXPECT_EQ(at(58, 55), Color(0, 0, 0, 1));
}

TEST_F(RendererTest, PlainNodeBreaksTheTransformChain) {
    Box* parent = add_box(root, "Parent", GREEN, {40, 40});
    Node* holder = parent->add_child(std::make_unique<Node>("Holder"));
    Box* inside = add_box(holder, "Inside", RED, {0, 0}, 10);
    EXPECT_EQ(at(5, 5), RED);
    renderer->draw(tree);
    EXPECT_EQ(inside->get_global_transform().origin, Vector2(0, 0));
}

TEST_F(RendererTest, ClipChildrenLimitsDescendants) {
    Box* panel = add_box(root, "Panel", Color(0, 0, 0, 1), {10, 10}, 30);
    add_box(panel, "Big", RED, {0, 0}, 80);
    panel->set_clip_children(true);
    EXPECT_EQ(at(20, 20), RED);
    EXPECT_EQ(at(60, 60), Color(0, 0, 0, 1));
    panel->set_clip_children(false);
    EXPECT_EQ(at(60, 60), RED);
}

TEST_F(RendererTest, AdditiveItemsAddToWhatIsBelow) {
    add_box(root, "Base", Color(0.5, 0, 0, 1), {0, 0}, 50);
    Box* light = add_box(root, "Light", Color(0.25, 0.5, 0, 1), {0, 0}, 50);
    light->set_blend_mode(BlendMode::Add);
    Color c = at(10, 10);
    EXPECT_NEAR(c.r8(), 191, 3);
    EXPECT_NEAR(c.g8(), 128, 3);
}

namespace {

// A sprite-like item whose look is a key: a picture and a tint, drawn as a quad and a frame.
class KeyedSprite : public Node2D {
public:
    KeyedSprite() : Node2D("Keyed") {}
    void _draw(Canvas& c) override {
        ++draws;
        if (picture) c.draw_texture_rect(*picture, Rect2(0, 0, 16, 16), tint);
        c.draw_rect(Rect2(-1, -1, 18, 18), tint, false, 1.0);
    }
    uint64_t draw_key() const override { return 1 + std::hash<const void*>()(picture.get()) * 31 + look; }
    TextureRef picture;
    Color tint{1, 1, 1, 1};  // changed only with `look`
    uint64_t look = 0;
    int draws = 0;
};

}  // namespace

// Items with a draw key are drawn from what they recorded while nothing they draw changes, and
// afresh as soon as anything does: each frame matches the same tree drawn by a renderer that
// has recorded nothing.
TEST_F(RendererTest, ItemsWithADrawKeyRedrawWhateverChanges) {
    auto* keyed = root->add_child(std::make_unique<KeyedSprite>());
    keyed->picture = Texture::from_image(Image(4, 4, Color(1, 0.5, 0, 1)));
    keyed->position = {10, 10};
    auto* label = root->add_child(std::make_unique<Label>("Count", "12"));
    label->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    label->set_horizontal_alignment(HAlign::Right);
    label->set_vertical_alignment(VAlign::Bottom);
    tree.set_viewport_size({100, 100});
    auto* art = root->add_child(std::make_unique<Node2D>("Art"));
    int art_colour = 0;
    art->draw_callback = [&art_colour](Canvas& c) {
        c.draw_rect(Rect2(60, 10, 20, 20), art_colour ? BLUE : GREEN);
    };
    art->draw_key_callback = [&art_colour] { return uint64_t(1 + art_colour); };
    auto fresh = [this] {
        auto d = RenderDevice::create_offscreen(dev->width(), dev->height());
        Renderer r(d.get());
        r.draw(tree);
        return d->read_pixels();
    };
    auto same_as_fresh = [&](const char* what) {
        renderer->draw(tree);
        EXPECT_TRUE(dev->read_pixels().data() == fresh().data()) << what;
    };
    same_as_fresh("first frame");
    const int draws = keyed->draws;
    same_as_fresh("unchanged");
    EXPECT_EQ(renderer->last_replayed_count(), 3u);
    EXPECT_EQ(keyed->draws, draws + 1);  // only the fresh renderer called it
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"moved", [&] { keyed->position = {30, 40}; }},
        {"parent tint", [&] { keyed->set_modulate(Color(0.5, 1, 1, 1)); }},
        {"look", [&] { keyed->tint = Color(0, 1, 0, 1), ++keyed->look; }},
        {"picture repainted", [&] { keyed->picture->update(Image(4, 4, Color(0, 0, 1, 1))); }},
        {"picture replaced", [&] { keyed->picture = Texture::from_image(Image(4, 4, Color(1, 1, 0, 1))); }},
        {"text", [&] { label->set_text("345"); }},
        {"window resized", [&] {
             tree.set_viewport_size({80, 60});
             dev->resize(80, 60);
         }},
        {"callback content", [&] { art_colour = 1; }},
        {"blend", [&] { art->set_blend_mode(BlendMode::Add); }},
        {"camera", [&] {
             auto cam = std::make_unique<Camera2D>("Cam");
             cam->offset = Vector2(5, 3);
             root->add_child(std::move(cam))->make_current();
         }},
    };
    for (const Change& c : changes) {
        c.apply();
        same_as_fresh(c.what);
        same_as_fresh(c.what);  // and recorded again
    }
    keyed->hide();
    same_as_fresh("hidden");
    keyed->show();
    same_as_fresh("shown again");
}

// Sprites stand still between frame changes and are drawn from what they recorded then; every
// way their picture can change draws them anew. Each step's frame matches the same tree drawn
// with replaying off, twice (the second from what the first recorded).
TEST_F(RendererTest, SpritesRecordedWhileStillDrawAnewOnEveryChange) {
    tree.set_viewport_size({100, 100});
    // Two cells of one sheet (orange, blue) and a second animation frame on a picture of its own.
    Image sheet(8, 4, Color(1, 0.5, 0, 1));
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) sheet.set_pixel(x, y, Color(0, 0, 1, 1));
    auto* holder = root->add_child(std::make_unique<Node2D>("Holder"));
    auto* other = root->add_child(std::make_unique<Node2D>("Other"));
    other->position = {50, 0};
    auto* still = holder->add_child(std::make_unique<Sprite2D>("Still"));
    still->texture = Texture::from_image(sheet);
    still->set_hframes(2);
    still->position = {20, 20};
    still->scale = {4, 4};
    auto frames = std::make_shared<SpriteFrames>();
    frames->add_frame("idle", still->texture);
    frames->add_frame("idle", Texture::from_image(Image(6, 6, Color(0, 1, 0.5, 1))));
    auto* anim = holder->add_child(std::make_unique<AnimatedSprite2D>("Anim"));
    anim->set_sprite_frames(frames);
    anim->set_animation("idle");
    anim->position = {30, 60};
    anim->scale = {3, 3};
    auto* cover = root->add_child(std::make_unique<Box>("Cover", Color(0.2, 0.2, 0.2, 1), 30));
    cover->position = {15, 15};
    cover->set_z_index(1);

    auto off_dev = RenderDevice::create_offscreen(100, 100);
    Renderer off(off_dev.get());
    off.set_replay(false);
    auto same_as_unreplayed = [&](const std::string& what) {
        for (int pass = 0; pass < 2; ++pass) {
            renderer->draw(tree);
            off.draw(tree);
            ASSERT_TRUE(dev->read_pixels().data() == off_dev->read_pixels().data()) << what << ", pass " << pass;
        }
    };
    same_as_unreplayed("first frames");
    EXPECT_EQ(renderer->last_replayed_count(), 2u) << "both sprites drawn from what they recorded";
    EXPECT_EQ(off.last_replayed_count(), 0u);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    auto tex = [](Color c) { return Texture::from_image(Image(8, 4, c)); };
    const Change changes[] = {
        {"moved", [&] { still->position = {24, 26}; }},
        {"turned", [&] { anim->rotation = 0.4; }},
        {"scaled", [&] { still->scale = {3, 5}; }},
        {"parent moved", [&] { holder->position = {-6, 4}; }},
        {"tinted", [&] { still->set_modulate(Color(1, 0.4, 0.4, 1)); }},
        {"own tint", [&] { anim->set_self_modulate(Color(0.3, 1, 1, 0.7)); }},
        {"parent tinted", [&] { holder->set_modulate(Color(0.8, 0.8, 1, 1)); }},
        {"sheet cell", [&] { still->set_frame(1); }},
        {"animation frame", [&] { anim->set_frame(1); }},
        {"offset", [&] { anim->offset = {2, -1}; }},
        {"not centred", [&] { still->centered = false; }},
        {"flipped", [&] { still->flip_h = true; }},
        {"region", [&] {
             still->set_region_enabled(true);
             still->set_region_rect(Rect2(2, 0, 6, 4));
         }},
        {"picture repainted", [&] { still->texture->update(sheet); }},
        {"picture replaced", [&] { still->texture = tex(Color(1, 1, 0, 1)); }},
        {"hidden", [&] { still->hide(); }},
        {"shown", [&] { still->show(); }},
        {"parent hidden", [&] { holder->hide(); }},
        {"parent shown", [&] { holder->show(); }},
        {"drawn over its cover", [&] { still->set_z_index(2); }},
        {"under its cover again", [&] { still->set_z_index(0); }},
        {"new parent", [&] { other->add_child(holder->remove_child(anim)); }},
        {"moved under a node drawn later", [&] { root->move_child(other, 0); }},
        {"additive", [&] { anim->set_blend_mode(BlendMode::Add); }},
    };
    for (const Change& c : changes) {
        c.apply();
        same_as_unreplayed(c.what);
    }
    // Not a bare sprite (a subclass or a callback may draw more): never replayed.
    anim->draw_callback = [](Canvas& c) { c.draw_rect(Rect2(0, 0, 3, 3), Color(1, 1, 1, 1)); };
    EXPECT_EQ(anim->draw_key(), 0u);
    same_as_unreplayed("with a callback");
}

// Draw keys: a key that differs in any one value it was made of is another key, whatever the
// value's kind; the same values give the same key.
TEST(DrawKeyHashTest, OneValueChangedIsAnotherKey) {
    struct Values {
        double x = 12.5, y = -3.0;
        const void* tex = reinterpret_cast<const void*>(0x1000);
        uint64_t serial = 7;
        bool flip = false;
        float f = 1.0f;
        uint64_t key() const {
            eng::DrawKeyHash k;
            k.add(x), k.add(y), k.add(tex), k.add(serial), k.add(flip), k.add(f);
            return k.key();
        }
    };
    const Values base;
    EXPECT_EQ(base.key(), Values().key());
    const std::function<void(Values&)> changes[] = {
        [](Values& v) { v.x = -12.5; },          [](Values& v) { v.x = 12.5 + 1e-12; },
        [](Values& v) { v.y = -0.0 - 3.0 + 1; }, [](Values& v) { v.y = -3.0 * (1 << 20); },
        [](Values& v) { v.tex = reinterpret_cast<const void*>(0x1000 + 64); },
        [](Values& v) { v.serial = 7ull << 40; }, [](Values& v) { v.serial = 8; },
        [](Values& v) { v.flip = true; },         [](Values& v) { v.f = 2.0f; },
    };
    std::vector<uint64_t> keys{base.key()};
    for (const auto& change : changes) {
        Values v;
        change(v);
        keys.push_back(v.key());
    }
    for (size_t i = 0; i < keys.size(); ++i)
        for (size_t j = i + 1; j < keys.size(); ++j) EXPECT_NE(keys[i], keys[j]) << i << " and " << j;
    // Zero and minus zero are drawn the same but are different values: kept apart as before.
    eng::DrawKeyHash a, b;
    a.add(0.0), b.add(-0.0);
    EXPECT_NE(a.key(), b.key());
}

// Where a renderer keeps what an item recorded can go stale in several ways; each must draw the
// item anew (or from its own recording), never from another item's or another renderer's, and
// an unchanged frame then replays every item. Every frame matches the same tree drawn with
// replaying off; once with one renderer, once with a second drawing the tree in turn.
TEST_F(RendererTest, RecordedItemsNeverDrawFromAnotherItemsOrRenderersRecording) {
    tree.set_viewport_size({100, 100});
    auto make = [this](Color c, Vector2 pos) {
        auto k = std::make_unique<KeyedSprite>();
        k->picture = Texture::from_image(Image(4, 4, c));
        k->position = pos;
        return root->add_child(std::move(k));
    };
    auto off_dev = RenderDevice::create_offscreen(100, 100);
    Renderer off(off_dev.get());
    off.set_replay(false);
    for (bool two : {false, true}) {
        SCOPED_TRACE(two ? "two renderers" : "one renderer");
        while (root->get_child_count() > 0) root->remove_child(root->get_child(0));
        renderer = std::make_unique<Renderer>(dev.get());
        KeyedSprite* a = make(RED, {10, 10});
        make(GREEN, {40, 10});
        // A second renderer drawing the same tree in turn (a tool preview beside the window).
        auto other_dev = RenderDevice::create_offscreen(100, 100);
        auto other = std::make_unique<Renderer>(other_dev.get());
        auto same_as_unreplayed = [&](const std::string& what) {
            for (int pass = 0; pass < 2; ++pass) {
                renderer->draw(tree);
                if (two) other->draw(tree);
                off.draw(tree);
                const Image want = off_dev->read_pixels();
                ASSERT_TRUE(dev->read_pixels().data() == want.data()) << what << ", pass " << pass;
                if (two) ASSERT_TRUE(other_dev->read_pixels().data() == want.data()) << what << ", other, pass " << pass;
            }
            // Drawn again unchanged, every item replays what it recorded itself.
            size_t keyed = 0;
            for (size_t i = 0; i < root->get_child_count(); ++i)
                if (auto* k = dynamic_cast<KeyedSprite*>(root->get_child(i)); k && k->is_visible()) ++keyed;
            EXPECT_EQ(renderer->last_replayed_count(), keyed) << what;
            if (two) EXPECT_EQ(other->last_replayed_count(), keyed) << what << ", other";
        };
        same_as_unreplayed("first frames");

        struct Change {
            const char* what;
            std::function<void()> apply;
        };
        const Change changes[] = {
            {"an item freed and another made in its place", [&] {
                 root->remove_child(a);
                 a = make(BLUE, {10, 10});
             }},
            {"hidden past the time its recording is kept, another made meanwhile", [&] {
                 a->hide();
                 for (int i = 0; i < 70; ++i) renderer->draw(tree);
                 make(Color(1, 0, 1, 1), {70, 40});
                 renderer->draw(tree);
                 a->show();
             }},
            {"many items made while others are forgotten", [&] {
                 for (int i = 0; i < 5; ++i) make(Color(0.1 * i, 0.5, 1, 1), {10.0 + 15 * i, 60});
             }},
            {"replaying turned off and on again", [&] {
                 renderer->set_replay(false);
                 renderer->draw(tree);
                 renderer->set_replay(true);
             }},
            {"the other renderer replaced", [&] {
                 other = std::make_unique<Renderer>(other_dev.get());
             }},
            {"the picture changed under one renderer only", [&] {
                 a->picture->update(Image(4, 4, Color(1, 1, 0, 1)));
                 renderer->draw(tree);
             }},
        };
        for (const Change& c : changes) {
            c.apply();
            same_as_unreplayed(c.what);
        }
    }
}

// Drawing order: layer number, then the layer's place in the tree, then z, then tree order;
// the same past the number of layers the renderer sorts by one word per item.
TEST_F(RendererTest, DrawOrderHoldsWithAnyNumberOfLayers) {
    tree.set_viewport_size({100, 100});
    for (int extra : {0, 2100}) {
        SCOPED_TRACE(extra);
        while (root->get_child_count() > 0) root->remove_child(root->get_child(0));
        // Empty layers (numbers counting down) only add to the layers to order.
        for (int i = 0; i < extra; ++i) {
            auto l = std::make_unique<CanvasLayer>("Extra" + std::to_string(i));
            l->layer = 5 - i % 11;
            root->add_child(std::move(l));
        }
        auto top = std::make_unique<CanvasLayer>("Top");
        top->layer = 7;
        CanvasLayer* top_layer = root->add_child(std::move(top));
        auto same = std::make_unique<CanvasLayer>("SameNumberLater");
        same->layer = 7;
        CanvasLayer* same_layer = root->add_child(std::move(same));
        auto under = std::make_unique<CanvasLayer>("Under");
        under->layer = -3;
        CanvasLayer* under_layer = root->add_child(std::move(under));
        add_box(same_layer, "Later", GREEN, {0, 0}, 30);        // same number, later: over Top
        add_box(top_layer, "TopBox", RED, {0, 0}, 30);
        add_box(under_layer, "UnderBox", BLUE, {50, 0}, 30);
        Box* field = add_box(root, "Field", RED, {50, 0}, 30);  // layer 0: over Under
        Box* high = add_box(root, "High", BLUE, {50, 50}, 30);
        high->set_z_index(3);
        add_box(root, "Low", GREEN, {50, 50}, 30);  // later in the tree, lower z
        Box* tie_a = add_box(root, "TieA", RED, {0, 50}, 30);
        Box* tie_b = add_box(root, "TieB", GREEN, {0, 50}, 30);
        tie_a->set_z_index(2), tie_b->set_z_index(2);
        renderer->draw(tree);
        const Image img = dev->read_pixels();
        EXPECT_EQ(img.get_pixel(10, 10), GREEN);
        EXPECT_EQ(img.get_pixel(60, 10), RED);
        EXPECT_EQ(img.get_pixel(60, 60), BLUE);
        EXPECT_EQ(img.get_pixel(10, 60), GREEN) << "equal z keeps tree order";
        field->set_z_index(-2000000);  // clamped, still above the layer under the field
        renderer->draw(tree);
        EXPECT_EQ(dev->read_pixels().get_pixel(60, 10), RED);
    }
}
