// The real battle screen under load: the crowded battle drawn by the software renderer gives the
// same picture on one drawing thread and on eight, with still items drawn from what they
// recorded or every item afresh, and with its draws grouped by sheet page in
// few batches or one texture and blend a batch, and a seeded battle ends the same way
// whatever the drawing threads, with the outcome recorded once (the simulation's own speed-ups
// must not change it).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/OS.hpp"
#include "engine/render/RasterWorkers.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/GameSetup.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/debug/BattleCrowd.hpp"
#include "game/scenes/BattleScenes.hpp"
#include "game/scenes/CombatScene.hpp"
#include "game/services/RunState.hpp"
#include "support/OffscreenView.hpp"
#include "support/TestFiles.hpp"

namespace {

class CrowdedBattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testfiles::make_temp_folder("crowded-battle");
        ASSERT_FALSE(root_.empty());
        data_dir_ = root_ + "/data";
        testfiles::copy_game_data(data_dir_, {"constants/GameData.consts", "constants/CombatManager.consts",
                                              "constants/MapManager.consts", "resources/ui/battle_hud_layout.cfg"});
        eng::ConstantsFile::clear_cache();
    }
    void TearDown() override {
        tree_.reset();
        eng::SoftwareRasterizer::set_thread_limit(0);
        eng::ConstantsFile::clear_cache();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // The battle screen as --battle-test=N opens it, tutorials done, on a fresh user folder.
    void open_battle(eng::Vector2 size, int battle = 11) {
        tree_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_ + "/user", ec);
        std::filesystem::create_directories(root_ + "/user");
        eng::OS::init_for_tests(root_ + "/user", data_dir_, {"--battle-test=" + std::to_string(battle)});
        game::register_classes();
        tree_ = std::make_unique<eng::SceneTree>();
        tree_->set_viewport_size(size);
        game::add_services(*tree_);
        rs_ = tree_->service<game::RunState>("RunState");
        rs_->is_first_battle = false;
        rs_->battle_tutorial_completed = true;
        game::register_battle_scenes(tree_->scenes());
        tree_->set_current_scene_now(tree_->scenes().instantiate("scenes/CombatScene"), "scenes/CombatScene");
        scene_ = dynamic_cast<game::CombatScene*>(tree_->get_current_scene());
        ASSERT_NE(scene_, nullptr);
        scene_->combat->rng().set_seed(11);
        scene_->rng().set_seed(5);
        tree_->flush();
    }

    struct Outcome {
        int kills = 0, leaks = 0, gold = 0, lives = 0;
        bool won = false;
        long frames = 0;
    };

    // The sixth battle with three mages, started at speed 3 and run to its end (or 20000 frames),
    // every fourth frame drawn at a small size with the given drawing threads.
    Outcome seeded_battle(int threads) {
        open_battle({384, 256}, 6);
        Outcome o;
        if (!scene_) return o;
        testfiles::OffscreenView view;
        EXPECT_TRUE(view.open(192, 128));
        game::CombatManager* cm = scene_->combat;
        rs_->lives = rs_->max_lives = 99;
        game::BattleCrowd::place_mages(*cm, *rs_, 3);
        game::BattleCrowd::KillWatch watch;
        rs_->gold = 500;
        cm->life_leaked.connect([&o](int) { ++o.leaks; });
        cm->start_combat();
        cm->set_speed(3.0);
        eng::SoftwareRasterizer::set_thread_limit(threads);
        while (!cm->is_done && !cm->is_over && o.frames < 20000) {
            watch.update(*cm);
            tree_->process_frame(1.0 / 60.0);
            if (o.frames % 4 == 0) view.draw(*tree_);
            ++o.frames;
        }
        eng::SoftwareRasterizer::set_thread_limit(0);
        o.kills = watch.kills;
        o.gold = rs_->gold;
        o.lives = rs_->lives;
        o.won = cm->is_done;
        return o;
    }

    std::string root_, data_dir_;
    std::unique_ptr<eng::SceneTree> tree_;
    game::RunState* rs_ = nullptr;
    game::CombatScene* scene_ = nullptr;
};

TEST_F(CrowdedBattleTest, CrowdedFrameIsTheSameOnOneAndOnEightDrawingThreads) {
    if (eng::RasterWorkers::instance().size() == 0) GTEST_SKIP() << "one processor: nothing to draw in parallel";
    open_battle({1536, 1024});
    ASSERT_NE(scene_, nullptr);
    EXPECT_EQ(game::BattleCrowd::place_mages(*scene_->combat, *rs_, 36), 36);
    EXPECT_EQ(game::BattleCrowd::hold_enemies(*scene_->combat, 110), 110);
    testfiles::OffscreenView view;
    ASSERT_TRUE(view.open(1536, 1024));
    for (int i = 0; i < 45; ++i) {  // shots in flight, hit numbers floating
        tree_->process_frame(1.0 / 60.0);
        view.draw(*tree_);
    }
    eng::SoftwareRasterizer::set_thread_limit(1);
    const eng::Image one = view.draw(*tree_);
    EXPECT_GT(view.renderer->last_replayed_count(), 100u) << "the still pictures were drawn from what they recorded";
    eng::SoftwareRasterizer::set_thread_limit(8);
    const eng::Image eight = view.draw(*tree_);
    EXPECT_TRUE(one.data() == eight.data());
    // Every item drawn afresh: the same picture, on one thread and on eight.
    view.renderer->set_replay(false);
    for (int threads : {1, 8}) {
        eng::SoftwareRasterizer::set_thread_limit(threads);
        EXPECT_TRUE(view.draw(*tree_).data() == one.data()) << "nothing replayed, " << threads << " threads";
        EXPECT_EQ(view.renderer->last_replayed_count(), 0u);
    }
    view.renderer->set_replay(true);
    testfiles::save_png_artifact(eight, "crowded_battle_8_threads.png");
    // A crowd was drawn: many pixels differ from the frame without it.
    open_battle({1536, 1024});
    for (int i = 0; i < 45; ++i) tree_->process_frame(1.0 / 60.0);
    const eng::Image empty = view.draw(*tree_);
    size_t differ = 0;
    for (size_t i = 0; i < empty.data().size(); i += 4) differ += empty.data()[i] != one.data()[i];
    EXPECT_GT(differ, size_t(1536 * 1024 / 20));
}

TEST_F(CrowdedBattleTest, CrowdedFrameTakesFewBatchesWithThePictureOfOneTextureABatch) {
    open_battle({1536, 1024});
    ASSERT_NE(scene_, nullptr);
    game::BattleCrowd::place_mages(*scene_->combat, *rs_, 36);
    game::BattleCrowd::hold_enemies(*scene_->combat, 110);
    testfiles::OffscreenView view;
    ASSERT_TRUE(view.open(1536, 1024));
    for (int i = 0; i < 45; ++i) {
        tree_->process_frame(1.0 / 60.0);
        view.draw(*tree_);
    }
    view.dev->reset_stats();
    const eng::Image grouped = view.draw(*tree_);
    const uint64_t grouped_batches = view.dev->draw_calls();
    view.dev->set_grouping(false);
    view.dev->reset_stats();
    const eng::Image apart = view.draw(*tree_);
    const uint64_t apart_batches = view.dev->draw_calls();
    EXPECT_TRUE(grouped.data() == apart.data());
    EXPECT_LE(grouped_batches, 150u);
    EXPECT_GT(apart_batches, 4 * grouped_batches);  // the crowd really was drawn in many pictures
}

TEST_F(CrowdedBattleTest, SeededBattleEndsTheSameWhateverTheDrawingThreads) {
    // Recorded once from this battle; faster targeting or hit searches must not move it.
    const Outcome recorded{41, 26, 1508, 73, true, 6537};
    for (int threads : {1, 8}) {
        const Outcome o = seeded_battle(threads);
        EXPECT_EQ(o.won, recorded.won) << threads << " drawing threads";
        EXPECT_EQ(o.kills, recorded.kills) << threads << " drawing threads";
        EXPECT_EQ(o.leaks, recorded.leaks) << threads << " drawing threads";
        EXPECT_EQ(o.gold, recorded.gold) << threads << " drawing threads";
        EXPECT_EQ(o.lives, recorded.lives) << threads << " drawing threads";
        EXPECT_EQ(o.frames, recorded.frames) << threads << " drawing threads";
    }
}

}  // namespace
