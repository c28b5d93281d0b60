// Where an enemy's animation set comes from: frame discovery in numeric order, and the fallback
// order sheet -> direction folders -> numbered folder -> single picture -> generated figure, with
// small fixture pictures written into the test's data folder. Sprite keys are unique per case
// because the animation cache lives as long as the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/entities/EnemyTestSupport.hpp"
#include "engine/render/AnimatedSprite2D.hpp"
#include "game/entities/EnemyArt.hpp"

namespace game::testing {
namespace {

class EnemyArtSourcesTest : public BattlefieldFixture {
protected:
    // A w x h picture at a path of the data folder.
    void png(const std::string& rel, int w, int h, eng::Color c = eng::Color(1, 0, 0, 1)) {
        std::filesystem::path p = std::filesystem::path(data_dir_) / rel;
        std::filesystem::create_directories(p.parent_path());
        ASSERT_EQ(eng::Image(w, h, c).save_png(p.string()), eng::Error::OK);
    }
    void add_type(const std::string& id, eng::Dictionary entry) {
        game_data_->shared_enemy_types()->set(id, eng::Variant(std::move(entry)));
    }
    Enemy* spawn_at(const std::string& type, std::vector<eng::Vector2> route = {{100, 100}, {300, 100}}) {
        return spawn(type, 100, 60, route);
    }
    static std::vector<int> widths(const eng::SpriteFrames& set, const std::string& anim) {
        std::vector<int> out;
        for (int i = 0; i < set.get_frame_count(anim); ++i) out.push_back(int(set.get_frame(anim, i)->size().x));
        return out;
    }
};

TEST_F(EnemyArtSourcesTest, FrameDiscoveryKeepsNumericOrder) {
    for (int i = 1; i <= 12; ++i) png("assets/personajes/disc_a/frame_" + std::to_string(i) + ".png", 2, 2);
    std::vector<std::string> a = Enemy::_get_runtime_frame_files("assets/personajes/disc_a");
    ASSERT_EQ(a.size(), 12u);
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(a[size_t(i - 1)], "frame_" + std::to_string(i) + ".png");

    // Mixed widths and gaps: frame_00..07 and frame_10 give nine in that order; frame_8 joins by
    // its number.
    for (int i = 0; i <= 7; ++i) png("assets/personajes/disc_b/frame_0" + std::to_string(i) + ".png", 2, 2);
    png("assets/personajes/disc_b/frame_10.png", 2, 2);
    png("assets/personajes/disc_b/frame_8.png", 2, 2);
    std::vector<std::string> b = Enemy::_get_runtime_frame_files("assets/personajes/disc_b");
    std::vector<std::string> want{"frame_00.png", "frame_01.png", "frame_02.png", "frame_03.png", "frame_04.png",
                                  "frame_05.png", "frame_06.png", "frame_07.png", "frame_8.png", "frame_10.png"};
    EXPECT_EQ(b, want);
    EXPECT_EQ(Enemy::_get_runtime_frame_files("assets/personajes/disc_b", 3).size(), 3u);

    // No numbered names: every .png in any letter case, by name; folders and other files skipped.
    png("assets/personajes/disc_c/b.png", 2, 2);
    png("assets/personajes/disc_c/a.PNG", 2, 2);
    png("assets/personajes/disc_c/sub/z.png", 2, 2);
    std::ofstream(data_dir_ + "/assets/personajes/disc_c/notes.txt") << "x";
    EXPECT_EQ(Enemy::_get_runtime_frame_files("assets/personajes/disc_c"), (std::vector<std::string>{"a.PNG", "b.png"}));
    EXPECT_TRUE(Enemy::_get_runtime_frame_files("assets/personajes/missing").empty());
}

TEST_F(EnemyArtSourcesTest, FallbackOrderPicksTheFirstSourceThatLoads) {
    // Sheet: 4 cells of 16 x 16 along row 0, no frames list.
    png("assets/personajes/src_sheet.png", 64, 16);
    add_type("t_sheet", {{"sprite", "src_sheet"}, {"sheet_anims", eng::Dictionary{{"walk", eng::Dictionary{{"speed", 10.0}}}}},
                         {"sheet_cols", 4}, {"sheet_rows", 1}});
    // Direction folders: two frames each for front and left.
    for (const char* d : {"front", "left"})
        for (int i = 0; i < 2; ++i) png(std::string("assets/personajes/src_dir_") + d + "/frame_0" + std::to_string(i) + ".png", 8 + i, 8);
    add_type("t_dir", {{"sprite", "src_dir"}, {"frame_anim_speed", 6.0},
                       {"directional_runtime_anims", eng::Dictionary{{"walk_front", "src_dir_front"}, {"walk_left", "src_dir_left"}}}});
    // Numbered folder frame_1..frame_12, each wider than the last; a broken sheet falls through to it.
    for (int i = 1; i <= 12; ++i) png("assets/personajes/src_num_frames/frame_" + std::to_string(i) + ".png", 10 + i, 4);
    png("assets/personajes/src_num.png", 40, 40);
    add_type("t_num", {{"sprite", "src_num"}, {"sheet_anims", eng::Dictionary{{"walk", eng::Dictionary{}}}}, {"sheet_cols", 0}});
    // Single picture (and prefer_texture picks it over a numbered folder).
    png("assets/personajes/src_single.png", 30, 20);
    add_type("t_single", {{"sprite", "src_single"}});
    add_type("t_prefer", {{"sprite", "src_num"}, {"prefer_texture", true}});
    // Nothing at all.
    add_type("t_none", {{"sprite", "src_none"}, {"color", eng::Color(0.2, 0.4, 0.9, 1)}});

    struct Case {
        const char* type;
        std::vector<std::string> anims;
    };
    const std::vector<Case> cases{
        {"t_sheet", {"walk"}},
        {"t_dir", {"walk_front", "idle_front", "walk_left", "idle_left", "walk", "idle"}},
        {"t_num", {"src_num"}},
        {"t_single", {"src_single"}},
        {"t_none", {"enemy_placeholder_t_none"}},
    };
    for (const Case& c : cases) {
        Enemy* e = spawn_at(c.type);
        ASSERT_TRUE(e->get_sprite() && e->get_sprite()->get_sprite_frames()) << c.type;
        EXPECT_EQ(e->get_sprite()->get_sprite_frames()->get_animation_names(), c.anims) << c.type;
    }
    eng::SpriteFramesRef sheet = Enemy::cached_frames("src_sheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(widths(*sheet, "walk"), (std::vector<int>{16, 16, 16, 16}));
    EXPECT_DOUBLE_EQ(sheet->get_animation_speed("walk"), 10.0);
    EXPECT_EQ(sheet->get_frame("walk", 3)->source_rect().position.x, 48.0);

    eng::SpriteFramesRef dir = Enemy::cached_frames("src_dir");
    EXPECT_EQ(widths(*dir, "walk"), (std::vector<int>{8, 9}));
    EXPECT_EQ(dir->get_frame_count("idle_left"), 1);
    EXPECT_DOUBLE_EQ(dir->get_animation_speed("idle_left"), 1.0);

    eng::SpriteFramesRef num = Enemy::cached_frames("src_num");
    std::vector<int> w12;
    for (int i = 1; i <= 12; ++i) w12.push_back(10 + i);
    EXPECT_EQ(widths(*num, "src_num"), w12);  // frame_2 before frame_10

    // prefer_texture shares the key src_num with t_num: the first-built set serves both.
    EXPECT_EQ(spawn_at("t_prefer")->get_sprite()->get_sprite_frames(), num);

    eng::SpriteFramesRef ph = Enemy::cached_frames("enemy_placeholder_t_none");
    ASSERT_TRUE(ph);
    EXPECT_EQ(ph->get_frame_count("enemy_placeholder_t_none"), EnemyArt::WALK_FRAMES);
    // The generated figure carries the type's colour.
    const eng::Image& pic = ph->get_frame_texture("enemy_placeholder_t_none", 0)->image();
    int blue = 0;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            eng::Color p = pic.get_pixel(x, y);
            if (p.a > 0.9 && p.b > 0.6 && p.r < 0.4) ++blue;
        }
    EXPECT_GT(blue, 50);
}

TEST_F(EnemyArtSourcesTest, StateChoosesDirectionalAnimationAndSpeed) {
    for (const char* d : {"front", "left", "right", "back"})
        for (int i = 0; i < 3; ++i) png(std::string("assets/personajes/st_") + d + "/frame_" + std::to_string(i) + ".png", 8, 8);
    add_type("t_state", {{"sprite", "st_walk"}, {"frame_anim_speed", 6.0},
                         {"directional_runtime_anims", eng::Dictionary{{"walk_front", "st_front"}, {"walk_right", "st_right"},
                                                                       {"walk_left", "st_left"}, {"walk_back", "st_back"}}}});
    Enemy* down = spawn("t_state", 100, 60, {{100, 100}, {100, 400}});
    Enemy* left = spawn("t_state", 100, 60, {{300, 100}, {0, 100}});
    step(0.3);
    EXPECT_EQ(down->get_sprite()->get_animation(), "walk_front");
    EXPECT_EQ(left->get_sprite()->get_animation(), "walk_left");
    EXPECT_FALSE(left->get_sprite()->flip_h);  // directional art is never mirrored
    EXPECT_DOUBLE_EQ(down->get_sprite()->speed_scale, 1.0);

    down->apply_chill(0.4, 5);
    frame();
    EXPECT_NEAR(down->get_sprite()->speed_scale, 0.4, 1e-9);
    left->apply_frozen(2);
    frame();
    EXPECT_EQ(left->get_sprite()->get_animation(), "idle_left");
    EXPECT_DOUBLE_EQ(left->get_sprite()->speed_scale, 0.0);
}

TEST_F(EnemyArtSourcesTest, FacesRightBrieflyThenMirrorsTowardsItsPath) {
    Enemy* e = spawn("fire", 100, 60, {{300, 100}, {0, 100}});
    step(0.1);
    EXPECT_TRUE(e->facing_right);
    EXPECT_FALSE(e->get_sprite()->flip_h);
    step(0.1);
    EXPECT_FALSE(e->facing_right);
    EXPECT_TRUE(e->get_sprite()->flip_h);
}

TEST_F(EnemyArtSourcesTest, DebugOverridesReplaceTheTypeValuesUntilCleared) {
    Enemy* e = spawn_at("fire");
    // fire: scale 0.11, offset (0, -11), anchored: (0, -10) more, all times 3.
    EXPECT_NEAR(e->_base_scale.x, 0.33, 1e-9);
    EXPECT_NEAR(e->_base_sprite_offset.y, -63.0, 1e-9);
    e->apply_debug_visual_overrides({4, 2}, {0.5, 0.5}, {0, 3}, {2, 2}, eng::Vector2(0, -20), eng::Vector2(1, 1));
    EXPECT_NEAR(e->_base_scale.x, 1.5, 1e-9);
    EXPECT_NEAR(e->_base_sprite_offset.x, 12.0, 1e-9);
    EXPECT_NEAR(e->_base_sprite_offset.y, -24.0, 1e-9);  // the ground offset still applies
    EXPECT_TRUE(e->_debug_fire_overlay_offset_override.has_value());
    e->apply_debug_visual_overrides({0, 0}, {1, 1}, {0, 0}, {1, 1});
    EXPECT_FALSE(e->_debug_fire_overlay_offset_override.has_value());
    e->clear_debug_visual_overrides();
    EXPECT_FALSE(e->_debug_sprite_scale_override.has_value());
    EXPECT_NEAR(e->_base_scale.x, 0.33, 1e-9);
    // The table is never written.
    EXPECT_NEAR(game_data_->ENEMY_TYPES().get_dict("fire").get_vector2("sprite_scale").x,
                0.11, 1e-9);
}

TEST_F(EnemyArtSourcesTest, LoopProfileBlendsBackIntoItsFirstEntry) {
    const std::vector<double> p{0.0, 1.0, 0.5, 0.25};
    EXPECT_DOUBLE_EQ(Enemy::_sample_loop_profile({}, 0.3), 0.0);
    EXPECT_DOUBLE_EQ(Enemy::_sample_loop_profile({0.7}, 0.3), 0.7);
    EXPECT_NEAR(Enemy::_sample_loop_profile(p, 0.125), 0.5, 1e-9);
    EXPECT_NEAR(Enemy::_sample_loop_profile(p, 0.875), 0.125, 1e-9);  // last blends into first
    EXPECT_NEAR(Enemy::_sample_loop_profile(p, 2.0), 0.25 * (1 - 0.9996) , 1e-3);
}

}  // namespace
}  // namespace game::testing
