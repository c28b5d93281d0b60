// Where the intel cards find an enemy's picture in the data folder: the preferred single
// picture, the first PNG of the front-walk frame folder (plain name order, any letter case,
// skipping folders and files that do not load), the "_frames" folder, the single picture in
// png/webp/gif order, and the boss's last resort; the card shows the picture it found.
#include <gtest/gtest.h>

#include <filesystem>

#include "IntelFixture.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/TextureRect.hpp"

namespace intel_test {
namespace {

class EnemyPictureTest : public IntelFixture {
protected:
    void SetUp() override {
        IntelFixture::SetUp();
        eng::TextureCache::clear();
    }
    void TearDown() override {
        eng::TextureCache::clear();
        IntelFixture::TearDown();
    }
    // A picture whose width tells which file was loaded.
    void picture(const std::string& rel, int width) {
        const std::string path = data_dir_ + "/" + rel;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_EQ(eng::Image(width, 8, eng::Color(0.5, 0.2, 0.1, 1)).save_png(path), eng::Error::OK);
    }
    int width_of(const std::string& enemy) {
        game::EnemyIntelPanel* p = show_panel(waves({{enemy}}));
        eng::TextureRef tex = p->_load_enemy_preview_texture(enemy);
        p->queue_free();
        tree_->process_frame(FRAME);
        return tex ? tex->width() : 0;
    }
    const std::string dir = "assets/personajes/";
};

TEST_F(EnemyPictureTest, LookupOrderAndSkips) {
    // Nothing packaged: no picture, the card shows the initial.
    EXPECT_EQ(width_of("red_orc"), 0);

    // red_orc walks with directional frames: the first loadable PNG of its front-walk folder.
    combat_test::write_text(data_dir_ + "/" + dir + "red_orc_front_walk_frames/A_broken.png", "not a picture");
    picture(dir + "red_orc_front_walk_frames/b_frame.PNG", 21);
    picture(dir + "red_orc_front_walk_frames/c_frame.png", 22);
    std::filesystem::create_directories(data_dir_ + "/" + dir + "red_orc_front_walk_frames/a_folder.png");
    picture(dir + "red_orc_walk.png", 23);  // a single picture loses to the frames
    EXPECT_EQ(width_of("red_orc"), 21);

    // The golem: no frames folder, so the single picture, png before webp.
    picture(dir + "golem.gif", 31);
    EXPECT_EQ(width_of("earth"), 31);
    picture(dir + "golem.png", 32);
    eng::TextureCache::clear();
    EXPECT_EQ(width_of("earth"), 32);
    picture(dir + "golem_frames/f0.png", 33);  // a "_frames" folder wins over the single picture
    eng::TextureCache::clear();
    EXPECT_EQ(width_of("earth"), 33);

    // The boss: nothing of its own, then the last resort beside the data folder's root.
    EXPECT_EQ(width_of("dorazuv"), 0);
    picture("enemy/image_0.png", 41);
    EXPECT_EQ(width_of("dorazuv"), 41);
}

TEST_F(EnemyPictureTest, PreferredPictureComesFirstAndTheCardShowsIt) {
    // obsidian_brute prefers its single picture over a frames folder.
    const std::string id = [&] {
        for (const auto& [k, v] : game_data_->ENEMY_TYPES())
            if (v.get("sprite", eng::Variant()).as_string() == "obsidian_brute") return k.as_string();
        return std::string();
    }();
    ASSERT_FALSE(id.empty());
    picture(dir + "obsidian_brute_frames/f0.png", 51);
    picture(dir + "obsidian_brute.webp", 52);
    EXPECT_EQ(width_of(id), 52) << "the preferred single picture before any frames folder";
    eng::TextureCache::clear();
    picture(dir + "obsidian_brute.png", 53);
    EXPECT_EQ(width_of(id), 53);

    game::EnemyIntelPanel* p = show_panel(waves({{id}}));
    ASSERT_EQ(p->get_cards_grid()->get_child_count(), 1u);
    auto* pic = p->get_cards_grid()->get_children()[0]->get_node_as<eng::TextureRect>("Row/PreviewFrame/Preview");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->get_texture()->width(), 53);
}

}  // namespace
}  // namespace intel_test
