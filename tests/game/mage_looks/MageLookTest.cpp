// Mage looks: frame folders and painted art, ground anchoring by opaque pixels, the back view and
// the facing choice, developer overrides, and screenshots of every mage in each pose.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "../mages/MageTestSupport.hpp"
#include "engine/render/AnimatedSprite2D.hpp"
#include "game/entities/TowerArt.hpp"
#include "support/OffscreenView.hpp"

namespace game::testing {
namespace {

const std::vector<std::string> ALL_MAGES = {"flamethrower", "cannon", "glacier", "prism", "archer", "lancer",
                                            "freeze",       "tide",   "water_mage", "gale", "void_t"};

class MageLookTest : public MageFixture {
protected:
    void SetUp() override {
        Tower::clear_runtime_frame_cache();
        MageFixture::SetUp();
    }
    void TearDown() override {
        Tower::clear_runtime_frame_cache();
        MageFixture::TearDown();
    }
    // A w x h frame, transparent but for an opaque block [x0, x1) x [y0, y1).
    static eng::Image block(int w, int h, int x0, int y0, int x1, int y1) {
        eng::Image img(w, h, eng::Color(0, 0, 0, 0));
        img.fill_rect(x0, y0, x1 - x0, y1 - y0, eng::Color(0.8, 0.3, 0.2, 1.0));
        return img;
    }
    void write_frames(const std::string& key, int n, const eng::Image& img, int width = 2) {
        const std::string dir = data_dir_ + "/assets/personajes/" + key + "_frames";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (int i = 1; i <= n; ++i) {
            std::string num = std::to_string(i);
            while (int(num.size()) < width) num = "0" + num;
            ASSERT_EQ(img.save_png(dir + "/frame_" + num + ".png"), eng::Error::OK);
        }
    }
    eng::Dictionary archer_def() { return element_data_->TOWER_TYPES().get_dict("archer"); }
};

TEST_F(MageLookTest, OpaqueBottomMeetsTheGroundAnchor) {
    // Opaque down to the bottom edge, then the same with a 10 px transparent margin below.
    write_frames("arquero", 12, block(40, 60, 10, 8, 30, 60));
    Tower* full = mage_at("archer", {100, 100});
    write_frames("arquero", 12, block(40, 60, 10, 8, 30, 50));
    Tower::clear_runtime_frame_cache("arquero");
    Tower* margin = mage_at("archer", {200, 100});

    const eng::Dictionary def = archer_def();
    const double sy = full->anim_sprite->scale.y;
    EXPECT_NEAR(sy, def.get("sprite_scale", eng::Vector2(1, 1)).as_vector2().y * 2.4, 1e-9);
    EXPECT_NEAR(margin->_grounded_sprite_offset.y - full->_grounded_sprite_offset.y, 10.0 * sy, 1e-6);
    // The opaque bottom centre lands on anchor + biases + base offset.
    const double anchor_y = def.get("ground_anchor_y", 18.0).as_float() + def.get("anchor_y_bias", 0.0).as_float();
    EXPECT_NEAR(margin->_grounded_sprite_offset.y + (50.0 - 30.0) * sy, anchor_y + margin->_base_sprite_offset.y, 1e-6);
    EXPECT_EQ(margin->anim_sprite->position, margin->_grounded_sprite_offset);

    // Twelve frames: attack plays 4..9 and back to 5, at 1.65 x the idle speed, once.
    const auto& set = *margin->anim_sprite->get_sprite_frames();
    EXPECT_EQ(set.get_frame_count("idle"), 12);
    EXPECT_EQ(set.get_frame_count("attack"), 10);
    EXPECT_NEAR(set.get_animation_speed("attack"), 11.0 * 1.65, 1e-9);
    EXPECT_FALSE(set.get_animation_loop("attack"));
    EXPECT_FALSE(set.has_animation("idle_back"));  // the archer has no back view
    EXPECT_TRUE(set.has_animation("arquero"));
    // Mages already placed keep their own set after a clear.
    EXPECT_NE(full->anim_sprite->get_sprite_frames(), margin->anim_sprite->get_sprite_frames());
}

TEST_F(MageLookTest, AttackRangeAndOpaqueBounds) {
    struct Case { int n, start, end; };
    for (Case c : {Case{1, 0, 0}, {3, 0, 2}, {4, 0, 3}, {5, 2, 4}, {12, 4, 9}, {20, 7, 15}}) {
        auto [s, e] = Tower::_get_attack_frame_range(c.n);
        EXPECT_EQ(s, c.start) << c.n;
        EXPECT_EQ(e, c.end) << c.n;
    }
    const eng::Rect2 b = Tower::_get_opaque_bounds(block(40, 60, 10, 8, 30, 50));
    EXPECT_EQ(b, eng::Rect2(10, 8, 20, 42));
    // A fully transparent picture gives the whole picture.
    EXPECT_EQ(Tower::_get_opaque_bounds(eng::Image(16, 8)), eng::Rect2(0, 0, 16, 8));
}

TEST_F(MageLookTest, PaintedArtIsSharedPerMageAndStandsOnTheGround) {
    Tower* a = mage_at("gale", {100, 100});
    Tower* b = mage_at("gale", {200, 100});
    EXPECT_EQ(a->anim_sprite->get_sprite_frames(), b->anim_sprite->get_sprite_frames());
    EXPECT_TRUE(Tower::runtime_frames_cached("tower_placeholder_gale"));
    const auto& set = *a->anim_sprite->get_sprite_frames();
    for (const char* anim : {"idle", "attack", "idle_back", "tower_placeholder_gale"}) EXPECT_TRUE(set.has_animation(anim)) << anim;
    // Painted art stands on the ground too: the opaque bottom sits on the anchor.
    const eng::SpriteFrame* f = set.get_frame("idle", 0);
    ASSERT_TRUE(f && f->texture);
    const eng::Rect2 ob = Tower::_get_opaque_bounds(f->texture->image());
    const double bottom = a->_grounded_sprite_offset.y + (ob.position.y + ob.size.y - f->size().y / 2) * a->anim_sprite->scale.y;
    const eng::Dictionary def = element_data_->TOWER_TYPES().get_dict("gale");
    EXPECT_NEAR(bottom, def.get("ground_anchor_y", 18.0).as_float() + def.get("anchor_y_bias", 0.0).as_float() +
                            a->_base_sprite_offset.y, 1e-6);
    // Clearing one key leaves the painted entries alone.
    Tower::clear_runtime_frame_cache("magodefuego");
    EXPECT_TRUE(Tower::runtime_frames_cached("tower_placeholder_gale"));
    Tower::clear_runtime_frame_cache();
    EXPECT_FALSE(Tower::runtime_frames_cached("tower_placeholder_gale"));
}

TEST_F(MageLookTest, BackViewAndFacing) {
    Tower* fire = mage_at("flamethrower", {300, 300});
    Tower* archer = mage_at("archer", {500, 300});
    // No target: the fire mage turns its back, unmirrored even when facing left.
    fire->facing_right = false;
    fire->_sync_tower_animation(false);
    EXPECT_EQ(fire->anim_sprite->get_animation(), "idle_back");
    EXPECT_EQ(fire->_animation_mode, "idle_static_idle_back");
    EXPECT_FALSE(fire->anim_sprite->flip_h);
    archer->_sync_tower_animation(false);
    EXPECT_EQ(archer->anim_sprite->get_animation(), "idle");
    EXPECT_EQ(archer->_animation_mode, "idle_static");

    struct Case { eng::Vector2 at, dir; bool back; };
    const Case cases[] = {
        {{200, 250}, {1, 0}, true},    // above the mage
        {{200, 308}, {1, 0}, true},    // 8 px below: still level
        {{200, 340}, {1, 0}, false},   // clearly below, walking sideways: front
        {{200, 340}, {0, 1}, true},    // below but walking down the screen
        {{200, 340}, {0.3, 0.15}, false},
    };
    for (const Case& c : cases) {
        Enemy* e = enemy_at(c.at);
        e->move_direction = c.dir;
        fire->focus_target = eng::NodeRef<Enemy>(e);
        fire->_update_target_pose(e);
        fire->_sync_tower_animation(true);
        EXPECT_EQ(fire->anim_sprite->get_animation(), c.back ? "idle_back" : "idle") << c.at.y << " " << c.dir.y;
        // Target on the left: mirrored, except for the back view.
        EXPECT_FALSE(fire->facing_right);
        EXPECT_EQ(fire->anim_sprite->flip_h, !c.back);
        EXPECT_EQ(fire->anim_sprite->speed_scale, 0.0);  // still pictures
        e->queue_free();
    }
    // A target on the right faces right.
    Enemy* right = enemy_at({700, 400});
    archer->focus_target = eng::NodeRef<Enemy>(right);
    archer->_update_target_pose(right);
    archer->_sync_tower_animation(true);
    EXPECT_TRUE(archer->facing_right);
    EXPECT_FALSE(archer->anim_sprite->flip_h);
}

TEST_F(MageLookTest, AttackPlaysOnceAndIsNotRestartedByAShot) {
    Tower* t = mage_at("glacier", {300, 300});
    t->_attack_anim_time = 0.34;
    t->_sync_tower_animation(true);
    EXPECT_EQ(t->anim_sprite->get_animation(), "attack");
    EXPECT_EQ(t->anim_sprite->speed_scale, 1.1);
    t->anim_sprite->advance(0.1);
    const int f = t->anim_sprite->get_frame();
    EXPECT_GT(f, 0);
    t->_attack_anim_time = 0.34;  // a second shot while it runs
    t->_sync_tower_animation(true);
    EXPECT_EQ(t->anim_sprite->get_frame(), f);
    t->_attack_anim_time = 0.0;
    t->_sync_tower_animation(false);
    EXPECT_NE(t->_animation_mode, "attack");
}

TEST_F(MageLookTest, DeveloperOverridesMoveScaleAndReanchor) {
    Tower* t = mage_at("void_t", {300, 300});
    const eng::Vector2 before = t->_grounded_sprite_offset;
    eng::Dictionary o;
    o.set("sprite_scale", eng::Vector2(0.5, 0.5));
    o.set("sprite_offset", eng::Vector2(0, -10));
    o.set("ground_anchor_y", 30.0);
    o.set("bullet_spawn_offset", eng::Vector2(10, -5));
    t->apply_debug_visual_overrides(o);
    EXPECT_EQ(t->_base_scale, eng::Vector2(1.2, 1.2));
    EXPECT_EQ(t->anim_sprite->scale, eng::Vector2(1.2, 1.2));
    EXPECT_EQ(t->_base_sprite_offset, eng::Vector2(0, -24));
    EXPECT_EQ(t->_base_bullet_spawn_offset, eng::Vector2(24, -12));
    EXPECT_NE(t->_grounded_sprite_offset, before);
    EXPECT_EQ(t->_get_draw_tower_data().get("ground_anchor_y", 0.0).as_float(), 30.0);
    // The table is not changed.
    EXPECT_NE(element_data_->TOWER_TYPES().get_dict("void_t").get("ground_anchor_y", 18.0).as_float(), 30.0);
    t->clear_debug_visual_overrides();
    EXPECT_NEAR(t->_grounded_sprite_offset.x, before.x, 1e-9);
    EXPECT_NEAR(t->_grounded_sprite_offset.y, before.y, 1e-9);
    EXPECT_TRUE(t->_debug_visual_overrides.empty());
}

// The mage keeps the record it draws from between frames: every way the tower table or the
// mage's overrides can change must be seen on the next frame, never the record read before.
TEST_F(MageLookTest, DrawnRecordFollowsEveryEditOfTheTable) {
    Tower* t = mage_at("archer", {300, 300});
    const double authored = archer_def().get("shadow_scale", 1.0).as_float();
    auto with_shadow = [&](double k) {
        eng::Dictionary d = archer_def();
        d.set("shadow_scale", k);
        return eng::Variant(d);
    };
    eng::Dictionary tuned;
    tuned.set("shadow_scale", 2.5);
    struct Case {
        const char* what;
        std::function<void()> edit;
        double seen;  // shadow_scale of the drawn record after the edit
    };
    const std::vector<Case> cases = {
        {"a tool writes GameData's table", [&] { game_data_->TOWERS().set("archer", with_shadow(1.7)); }, 1.7},
        {"a tool writes ElementData's handle", [&] { element_data_->TOWER_TYPES().set("archer", with_shadow(1.9)); }, 1.9},
        {"a tuning saved to the file", [&] { game_data_->save_tower_tuning_override("archer", tuned); }, 2.5},
        {"the tuning file read again without it",
         [&] {
             std::filesystem::remove(tuning_path());
             game_data_->reload_tower_tuning_overrides();
         },
         authored},
        {"the constants file read again", [&] {
             game_data_->TOWERS().set("archer", with_shadow(3.0));
             game_data_->reload_constants();
         }, authored},
        {"a developer visual override", [&] { t->apply_debug_visual_overrides(tuned); }, 2.5},
        {"the override cleared", [&] { t->clear_debug_visual_overrides(); }, authored},
    };
    for (const Case& c : cases) {
        frame();
        static_cast<void>(t->_get_draw_tower_def());  // read before the edit
        c.edit();
        frame();
        EXPECT_DOUBLE_EQ(t->_get_draw_tower_def().shadow_scale.value_or(1.0), c.seen) << c.what;
    }
    // Set up again as another mage: that mage's record.
    t->setup("cannon", CellId(1, 1));
    frame();
    EXPECT_EQ(t->_get_draw_tower_def().id, "cannon");

    // And the picture: a new colour in the table draws at once, the old one draws as before.
    testfiles::OffscreenView view;
    ASSERT_TRUE(view.open(600, 600));
    const eng::Image before = view.draw(*tree_);
    eng::Dictionary d = game_data_->TOWERS().get_dict("cannon");
    const eng::Variant old_colour = d.get("color");
    d.set("color", eng::Color(0.1, 1.0, 0.1, 1.0));
    game_data_->TOWERS().set("cannon", eng::Variant(d));
    EXPECT_FALSE(view.draw(*tree_).data() == before.data()) << "the glow took the new colour";
    d.set("color", old_colour);
    game_data_->TOWERS().set("cannon", eng::Variant(d));
    EXPECT_TRUE(view.draw(*tree_).data() == before.data());
}

TEST_F(MageLookTest, TintsByState) {
    Tower* t = mage_at("cannon", {300, 300});
    frame();
    EXPECT_EQ(t->anim_sprite->get_self_modulate(), eng::Color(1, 1, 1, 1));
    t->disable_for_duration(3.0);
    frame();
    const eng::Color g = t->anim_sprite->get_self_modulate();
    EXPECT_NEAR(g.r, 1.0 + (0.48 - 1.0) * 0.72, 1e-6);
    EXPECT_NEAR(g.b, 1.0 + (0.56 - 1.0) * 0.72, 1e-6);
}

// ---------------------------------------------------------------- screenshots

class MageShots : public MageLookTest {
protected:
    void SetUp() override {
        MageLookTest::SetUp();
        ASSERT_TRUE(view.open(int(ALL_MAGES.size()) * 110 + 20, 190));
        view.renderer->clear_color = eng::Color(0.36, 0.5, 0.28, 1.0);
    }
    eng::Image shot(const std::string& name) {
        eng::Image img = view.draw(*tree_);
        EXPECT_EQ(testfiles::save_png_artifact(img, name), eng::Error::OK);
        return img;
    }
    testfiles::OffscreenView view;
};

TEST_F(MageShots, EveryMageInIdleAttackAndBackView) {
    std::vector<Tower*> mages;
    for (size_t i = 0; i < ALL_MAGES.size(); ++i) mages.push_back(mage_at(ALL_MAGES[i], {70.0 + 110.0 * i, 125.0}));
    step(0.2);
    auto pose = [&](const std::string& anim, int frame) {
        for (Tower* t : mages) {
            t->anim_sprite->set_animation(anim);
            t->anim_sprite->set_frame(frame);
            t->anim_sprite->flip_h = false;
            t->anim_sprite->position = t->_grounded_sprite_offset;
        }
    };
    pose("idle", 0);
    eng::Image idle = shot("mages_idle.png");
    pose("attack", 2);
    for (Tower* t : mages) t->_cast_flash = 1.0;
    eng::Image attack = shot("mages_attack.png");
    for (Tower* t : mages) t->_cast_flash = 0.0;
    pose("idle_back", 0);
    eng::Image back = shot("mages_back.png");
    // Each mage shows opaque painted pixels above its stand point, and the poses differ.
    for (size_t i = 0; i < mages.size(); ++i) {
        const int x = int(70 + 110 * i);
        int diff = 0, painted = 0;
        for (int y = 20; y < 140; ++y)
            for (int dx = -40; dx <= 40; ++dx) {
                const eng::Color a = idle.get_pixel(x + dx, y), b = attack.get_pixel(x + dx, y);
                diff += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.2 ? 1 : 0;
                const eng::Color c = back.get_pixel(x + dx, y), d = idle.get_pixel(x + dx, y);
                painted += std::fabs(c.r - d.r) + std::fabs(c.g - d.g) > 0.2 ? 1 : 0;
            }
        EXPECT_GT(diff, 100) << ALL_MAGES[i];
        EXPECT_GT(painted, 100) << ALL_MAGES[i];
    }
}

TEST_F(MageShots, ArtSheetAtDesignSize) {
    // The raw painted frames, four times enlarged, for close inspection.
    const int cell = 72;
    eng::Image sheet(cell * 11, cell * 7, eng::Color(0.3, 0.42, 0.26, 1));
    for (size_t i = 0; i < ALL_MAGES.size(); ++i) {
        int row = 0;
        auto put = [&](const eng::Image& img) {
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) sheet.blend_pixel(int(i) * cell + x, row * cell + y, img.get_pixel(x, y));
            ++row;
        };
        for (int f : {0, 1}) put(TowerArt::paint(ALL_MAGES[i], eng::Color(0.5, 0.5, 0.8, 1), TowerArt::Pose::IDLE, f, cell));
        for (int f : {0, 1, 2, 3}) put(TowerArt::paint(ALL_MAGES[i], eng::Color(0.5, 0.5, 0.8, 1), TowerArt::Pose::ATTACK, f, cell));
        put(TowerArt::paint(ALL_MAGES[i], eng::Color(0.5, 0.5, 0.8, 1), TowerArt::Pose::BACK, 0, cell));
    }
    EXPECT_EQ(testfiles::save_png_artifact(sheet.resized(sheet.width() * 2, sheet.height() * 2), "mage_art_sheet.png"),
              eng::Error::OK);
}

}  // namespace
}  // namespace game::testing
