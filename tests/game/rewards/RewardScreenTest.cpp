// The reward chooser on its real scene file, headless, over a copy of the data folder: the three
// claims and what reaches the save file, the layout at the edge scales, settings that fall back
// to their defaults, and the world backdrop (generated, blurred from a picture, cached).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/InputRouter.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/GameSetup.hpp"
#include "game/rewards/RewardCardView.hpp"
#include "game/rewards/RewardScreen.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ServiceTreeFixture.hpp"
#include "support/TestFiles.hpp"

namespace {

namespace fs = std::filesystem;
using eng::Dictionary;
using eng::Variant;
using eng::Vector2;
using game::RewardScreen;
using game::RunState;

// Drives the reward chooser through real frames and touches, from the scene file to the save log.
// A test first edits the copied data if it needs to, then calls make_tree, puts the run at a node,
// and calls open, which returns the live screen with its intro played out. Touches go through the
// input router, and restart rebuilds the game over the same user folder to show what was really
// saved. The screen and its cards belong to the tree, so pointers to them end when the tree or the
// scene is replaced.
class RewardScreenTest : public game::testing::ServiceTreeFixture {
protected:
    RewardScreenTest() {
        folder_prefix_ = "game-reward-screen";
        data_files_ = {"constants/GameData.consts", "constants/MapManager.consts", "constants/CombatManager.consts",
                       "scenes/RewardScreen.scene"};
    }

    // Builds the game at a given window size and starts a run marked as past its first reward and
    // the reward tutorial. The empty "scenes/Map" node gives the claim a scene to change to
    // without loading the real map.
    void make_tree(Vector2 viewport = {1536, 1024}) {
        use_folders();
        tree_ = std::make_unique<eng::SceneTree>();
        tree_->set_viewport_size(viewport);
        game::register_game(*tree_);
        tree_->scenes().add("scenes/Map", [] { return std::make_unique<eng::Node>("Map"); });
        rs_ = tree_->service<RunState>("RunState");
        rs_->new_run();
        rs_->is_first_reward = false;
        rs_->reward_tutorial_completed = true;
    }
    // The preview run (four battles won, node 5 current) with node 5 of `type`.
    void at_node_five(const std::string& type) { RewardScreen::seed_preview_run(*rs_, type); }
    // The first battle node current and not yet completed (reward battle number 1).
    void at_first_battle() {
        // Seeding comes first because the lines below replace parts of what it sets up. Clearing
        // the cache removes the four won battles, and node 0 is then entered as a combat node that
        // the claim can complete.
        RewardScreen::seed_preview_run(*rs_, "combat");
        rs_->node_cache = Dictionary{};
        rs_->current_node_id = 0;
        rs_->cache_node(0, "combat");
    }

    // Returns the screen found under "Root", or null if there is none. The checks are EXPECT, as
    // gtest's ASSERT macros need a function returning void; callers that go on to use the pointer
    // may assert on it themselves.
    RewardScreen* open(bool finish_intro = true) {
        std::unique_ptr<eng::Node> scene = tree_->scenes().instantiate(RewardScreen::SCENE_PATH);
        EXPECT_NE(scene, nullptr);
        // Taken before the scene is moved into the tree. Moving the unique_ptr hands over
        // ownership but leaves the nodes where they are, so root stays valid.
        auto* root = scene ? dynamic_cast<RewardScreen*>(scene->get_node("Root")) : nullptr;
        EXPECT_NE(root, nullptr);
        tree_->set_current_scene_now(std::move(scene), RewardScreen::SCENE_PATH);
        frames(2);
        // Waits at most 240 frames, 4 seconds at 60 frames a second, so an intro that never ends
        // fails the later checks and does not hang the run.
        if (finish_intro)
            for (int i = 0; i < 240 && root && !root->intro_finished(); ++i) frames(1);
        return root;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree_->process_frame(1.0 / 60.0);
    }
    // Sends a press and a release at the centre of the control. The position comes from the
    // current layout, so frames must have run since the control was placed or resized.
    void touch(eng::Control* c) {
        eng::InputEvent ev;
        ev.type = eng::InputType::Touch;
        ev.position = c->get_global_rect().center();
        ev.pressed = true;
        eng::route_input(*tree_, ev);
        ev.pressed = false;
        eng::route_input(*tree_, ev);
    }
    // Gives the first choice with this claim type, or -1 if none has it; check the result before
    // using it as an index.
    int index_of(RewardScreen* s, const std::string& claim_type) const {
        for (size_t i = 0; i < s->choices().size(); ++i)
            if (s->choices()[i].get_string("claim_type") == claim_type) return static_cast<int>(i);
        return -1;
    }
    // Triggers of the saves written since the fixture's run started.
    std::vector<std::string> save_triggers() const {
        std::vector<std::string> out;
        const std::string text = testfiles::read_text(rs_->get_save_log_path());
        // Collects the word after each "trigger=" up to the next space, 8 being the length of that
        // marker. If no space follows, end is npos and substr takes the rest of the text.
        for (size_t at = text.find("trigger="); at != std::string::npos; at = text.find("trigger=", at + 1)) {
            const size_t end = text.find(' ', at);
            out.push_back(text.substr(at + 8, end - at - 8));
        }
        return out;
    }
    // A second game started over the same user folder, as after a killed process.
    RunState* restart() {
        // The old tree goes first, so nothing of it remains when the second game starts. Screens,
        // cards and the earlier run pointer are gone after this; use the returned pointer.
        tree_.reset();
        // Drops cached data, so the second game reads its files again.
        clear_caches();
        use_folders();
        tree_ = std::make_unique<eng::SceneTree>();
        game::register_game(*tree_);
        rs_ = tree_->service<RunState>("RunState");
        // No new run is started here: what the caller sees afterwards was read back from the save.
        rs_->load_progress();
        return rs_;
    }
    // Replaces one setting line in the copied scene file. Call it before make_tree, so that the
    // screen is built from the changed file.
    void rewrite_scene_line(const std::string& key, const std::string& line) {
        const std::string path = data_dir_ + "/scenes/RewardScreen.scene";
        std::string text = testfiles::read_text(path);
        // The leading line break and the " = " make the match cover the whole key, so
        // "title_font_size" does not hit a longer name ending in it. The break itself is kept, as
        // the replacement starts one character later.
        const size_t at = text.find("\n" + key + " = ");
        ASSERT_NE(at, std::string::npos) << key;
        const size_t end = text.find('\n', at + 1);
        text.replace(at + 1, end - at - 1, line);
        testfiles::write_text(path, text);
        clear_caches();
    }

    RunState* rs_ = nullptr;
};

// ---------------------------------------------------------------- claims

TEST_F(RewardScreenTest, DiamondClaimIsSavedOnceWithTheNodeAndSurvivesARestart) {
    make_tree();
    at_first_battle();
    rs_->diamonds = 10;
    RewardScreen* s = open();
    ASSERT_EQ(s->choices()[0].get_int("amount"), 5);  // combat, battle 1
    EXPECT_EQ(s->selected_index(), 0);
    // Counted after opening, so that saves made earlier are left out and the claim must add
    // exactly one.
    const size_t saves_before = save_triggers().size();

    eng::Button* cont = s->continue_button();
    // Two touches and a direct call reach the claim before any frame runs, while the screen is
    // still there. Only the first may pay: 10 + 5 = 15, not 20 or 25.
    touch(cont);
    touch(cont);  // a second press claims nothing more
    s->_on_continue_pressed();
    EXPECT_EQ(rs_->diamonds, 15);
    EXPECT_TRUE(rs_->is_node_completed(0));
    const std::vector<std::string> triggers = save_triggers();
    ASSERT_EQ(triggers.size(), saves_before + 1);
    EXPECT_EQ(triggers.back(), RewardScreen::CLAIM_SAVE_TRIGGER);
    // The change to the map takes effect in a following frame; s must not be used after this.
    frames(2);
    EXPECT_EQ(tree_->get_current_scene_path(), "scenes/Map");

    // Diamonds and the completed node have to come back together, as both went into the single
    // save.
    RunState* again = restart();
    EXPECT_EQ(again->diamonds, 15);
    EXPECT_TRUE(again->is_node_completed(0));
}

TEST_F(RewardScreenTest, TreasureUpgradeClaimGrantsOneLevelAndCompletesTheNode) {
    make_tree();
    at_node_five("treasure");
    RewardScreen* s = open();
    EXPECT_EQ(s->context(), "treasure");
    const int up = index_of(s, "tower_upgrade");
    ASSERT_EQ(up, 2);
    // A copy, since the summary and key are still needed once the claim has been made.
    const Dictionary choice = s->choices()[static_cast<size_t>(up)].as_dict();
    const std::string key = RunState::get_tower_upgrade_key(choice.get_string("tower_id"), choice.get_string("upgrade_kind"));
    // Levels and diamonds are noted before the claim, so the checks hold for whatever upgrade was
    // drawn.
    const int level = rs_->get_tower_upgrade_level(key);
    const int diamonds = rs_->diamonds;

    touch(s->cards()[2]);
    EXPECT_EQ(s->selected_index(), 2);
    EXPECT_EQ(s->selection_hint()->get_text(), "Recompensa elegida: " + choice.get_string("summary"));
    touch(s->continue_button());
    EXPECT_EQ(rs_->get_tower_upgrade_level(key), level + 1);
    // An upgrade that can still rise pays no diamonds on top.
    EXPECT_EQ(rs_->diamonds, diamonds);
    EXPECT_TRUE(rs_->is_node_completed(5));

    RunState* again = restart();
    EXPECT_EQ(again->get_tower_upgrade_level(key), level + 1);
    EXPECT_TRUE(again->is_node_completed(5));
}

TEST_F(RewardScreenTest, UpgradeMaxedBeforeTheClaimGivesFiveDiamonds) {
    make_tree();
    at_node_five("combat");
    RewardScreen* s = open();
    const int up = index_of(s, "tower_upgrade");
    ASSERT_GE(up, 0);
    const Dictionary choice = s->choices()[static_cast<size_t>(up)].as_dict();
    const std::string key = RunState::get_tower_upgrade_key(choice.get_string("tower_id"), choice.get_string("upgrade_kind"));
    // The level is raised after opening, because an upgrade already at 15 would not have been
    // offered. The claim has to look at the level again: it stays at 15 and the choice's 5
    // fallback diamonds turn 10 into 15.
    rs_->tower_upgrade_levels.set(Variant(key), Variant(int64_t(15)));  // bought up meanwhile
    rs_->diamonds = 10;
    touch(s->cards()[static_cast<size_t>(up)]);
    touch(s->continue_button());
    EXPECT_EQ(rs_->get_tower_upgrade_level(key), 15);
    EXPECT_EQ(rs_->diamonds, 15);
}

TEST_F(RewardScreenTest, NoCurrentNodeStillClaimsAndReturnsToTheMap) {
    make_tree();
    // With no current node the screen takes the combat context, and there is no node for the claim
    // to complete. The gold bonus must still be added and saved.
    rs_->current_node_id = -1;
    const int bonus = rs_->get_next_battle_start_gold_bonus();
    RewardScreen* s = open();
    EXPECT_EQ(s->context(), "combat");
    touch(s->cards()[1]);
    touch(s->continue_button());
    // The bonus is added to what the run already held. The choices are read here, before the
    // frames that replace the screen.
    EXPECT_EQ(rs_->get_next_battle_start_gold_bonus(), bonus + s->choices()[1].get_int("amount"));
    EXPECT_EQ(save_triggers().back(), RewardScreen::CLAIM_SAVE_TRIGGER);
    frames(2);
    EXPECT_EQ(tree_->get_current_scene_path(), "scenes/Map");
}

TEST_F(RewardScreenTest, NothingIsClaimedDuringTheIntro) {
    make_tree();
    at_first_battle();
    rs_->diamonds = 10;
    // Runs only the two opening frames, which leaves the intro in progress.
    RewardScreen* s = open(false);
    ASSERT_FALSE(s->intro_finished());
    EXPECT_EQ(s->selection_hint()->get_text(), "Revelando recompensas...");
    EXPECT_TRUE(s->continue_button()->is_disabled());
    // Calls the handler directly, past the disabled button, so the refusal has to come from the
    // handler itself.
    s->_on_continue_pressed();
    EXPECT_EQ(rs_->diamonds, 10);
    EXPECT_FALSE(s->completed());
}

// ---------------------------------------------------------------- layout

TEST_F(RewardScreenTest, LayoutFiguresAtTheDesignAndEdgeScales) {
    struct Row {
        Vector2 window;
        double scale;
        int margin_x, margin_y;
        Vector2 panel, card, button;
        int pad_h, pad_top, pad_bottom, sep_main, sep_title, sep_cards;
        int eyebrow, title, status, hint, button_font, card_title;
    };
    // The scale is the smaller of width / 1536 and height / 1024, held between 0.7 and 1.3: 768 x
    // 512 gives 0.5 and becomes 0.7, while 2340 x 1080 takes its height, about 1.055. Figures are
    // rounded to the nearest whole number, so a margin of 83 becomes 58.1, then 58. The hint font
    // is the exception at 0.7: 16 gives 11.2, yet 12 is expected.
    const Row rows[] = {
        {{1536, 1024}, 1.0, 83, 48, {1078, 620}, {242, 290}, {260, 72}, 56, 42, 38, 24, 4, 28, 22, 56, 18, 16, 28, 20},
        {{768, 512}, 0.7, 58, 34, {755, 434}, {169, 203}, {182, 50}, 39, 29, 27, 17, 3, 20, 15, 39, 13, 12, 20, 14},
        {{3072, 2048}, 1.3, 108, 62, {1401, 806}, {315, 377}, {338, 94}, 73, 55, 49, 31, 5, 36, 29, 73, 23, 21, 36, 26},
        {{2340, 1080}, 1080.0 / 1024.0, 88, 51, {1137, 654}, {255, 306}, {274, 76}, 59, 44, 40, 25, 4, 30, 23, 59, 19, 17, 30, 21},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(int(r.window.x)) + "x" + std::to_string(int(r.window.y)));
        make_tree(r.window);
        at_node_five("combat");
        RewardScreen* s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_DOUBLE_EQ(s->ui_scale(), r.scale);
        auto* frame = s->get_node_as<eng::Control>("FrameMargin");
        auto* margin = s->get_node_as<eng::Control>("FrameMargin/CenterWrap/VictoryPanel/Margin");
        EXPECT_EQ(frame->get_theme_constant("margin_left", -1), r.margin_x);
        EXPECT_EQ(frame->get_theme_constant("margin_top", -1), r.margin_y);
        EXPECT_EQ(margin->get_theme_constant("margin_left", -1), r.pad_h);
        EXPECT_EQ(margin->get_theme_constant("margin_top", -1), r.pad_top);
        EXPECT_EQ(margin->get_theme_constant("margin_bottom", -1), r.pad_bottom);
        EXPECT_EQ(s->get_node_as<eng::Control>(RewardScreen::MAIN_LAYOUT_PATH)->get_theme_constant("separation", -1),
                  r.sep_main);
        EXPECT_EQ(s->title_stack()->get_theme_constant("separation", -1), r.sep_title);
        EXPECT_EQ(s->rewards_container()->get_theme_constant("separation", -1), r.sep_cards);
        const Vector2 panel_min = s->victory_panel()->get_custom_minimum_size();
        // The panel figures are lower bounds, as its minimum size may come out larger than the
        // scaled value.
        EXPECT_GE(panel_min.x, r.panel.x);
        EXPECT_GE(panel_min.y, r.panel.y);
        EXPECT_EQ(s->continue_button()->get_custom_minimum_size(), r.button);
        EXPECT_EQ(s->eyebrow_label()->get_label_settings()->font_size, r.eyebrow);
        EXPECT_EQ(s->title_label()->get_label_settings()->font_size, r.title);
        EXPECT_EQ(s->status_label()->get_label_settings()->font_size, r.status);
        EXPECT_EQ(s->selection_hint()->get_label_settings()->font_size, r.hint);
        EXPECT_EQ(s->continue_button()->get_theme_font_size("font_size", -1), r.button_font);
        ASSERT_EQ(s->cards().size(), 3u);
        for (game::RewardCardView* c : s->cards()) {
            EXPECT_EQ(c->get_custom_minimum_size(), r.card);
            EXPECT_EQ(c->title_label()->get_label_settings()->font_size, r.card_title);
            // Every text of the card inside it, above the selection hint.
            const eng::Rect2 box = c->get_global_rect();
            const eng::Rect2 footer = c->footer_label()->get_global_rect();
            // Half a pixel of slack absorbs fractions left by the layout.
            EXPECT_LE(footer.position.y + footer.size.y, box.position.y + box.size.y + 0.5);
            EXPECT_LE(box.position.y + box.size.y, s->selection_hint()->get_global_rect().position.y + 0.5);
        }
        // The panel glow's padding is not scaled.
        EXPECT_EQ(s->panel_glow()->get_position(), Vector2(-170, -120));
        // The size grows by twice the offsets, 2 x 170 and 2 x 120, which keeps the glow centred
        // on the panel.
        EXPECT_EQ(s->panel_glow()->get_size(), s->victory_panel()->get_size() + Vector2(340, 240));
        // Ends this row's screen before the next row builds a tree with another window size.
        tree_.reset();
    }
}

TEST_F(RewardScreenTest, ResizeRestylesWithoutChangingTheCardsOrTheSelection) {
    make_tree();
    at_node_five("combat");
    RewardScreen* s = open();
    touch(s->cards()[1]);
    // A copy of the card pointers: comparing it after the resize shows that the same card objects
    // were restyled, not rebuilt.
    const std::vector<game::RewardCardView*> cards = s->cards();
    const std::string first_title = s->choices()[0].get_string("title");
    // Copied by value, since the resize gives the sparks new places.
    const Vector2 spark = s->sparks().at(0).base;
    tree_->set_viewport_size(Vector2(1024, 768));
    // The new size reaches the layout only as frames run.
    frames(2);
    EXPECT_DOUBLE_EQ(s->ui_scale(), 0.7);  // 1024 / 1536, held at the lowest scale
    EXPECT_EQ(s->cards(), cards);
    EXPECT_EQ(s->selected_index(), 1);
    EXPECT_EQ(s->choices()[0].get_string("title"), first_title);
    EXPECT_EQ(s->cards()[0]->get_custom_minimum_size(), Vector2(169, 203));
    EXPECT_DOUBLE_EQ(s->cards()[0]->layout_scale(), 0.7);
    EXPECT_NE(s->sparks().at(0).base, spark);  // scattered anew
}

// ---------------------------------------------------------------- settings

TEST_F(RewardScreenTest, BadSettingsFallBackToDefaultsWithOneLogLine) {
    // Six kinds of trouble go in before the tree exists: four values out of range, one of the
    // wrong type and one key taken out. Each setting has to fall back by itself without spoiling
    // the others or the cards.
    rewrite_scene_line("title_font_size", "title_font_size = 5000");
    rewrite_scene_line("map_backdrop_blur_divisor", "map_backdrop_blur_divisor = 1");
    rewrite_scene_line("spark_alpha_max", "spark_alpha_max = -0.5");
    rewrite_scene_line("gold_glow_color", "gold_glow_color = Color(4, 0, 0, 1)");
    rewrite_scene_line("spark_count", "spark_count = \"many\"");
    rewrite_scene_line("hint_font_size", "# hint_font_size removed");
    // Starts before the tree is built, so that messages from loading the scene are captured too.
    eng::LogCapture log;
    make_tree();
    at_node_five("combat");
    RewardScreen* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->title_font_size, 56);
    EXPECT_EQ(s->map_backdrop_blur_divisor, 6);
    EXPECT_DOUBLE_EQ(s->spark_alpha_max, 0.16);
    EXPECT_EQ(s->gold_glow_color, eng::Color::from_hex("F5D27A"));
    EXPECT_EQ(s->spark_count, 64);
    EXPECT_EQ(s->hint_font_size, 16);
    // The default has to reach the sparks themselves, not just the setting.
    EXPECT_EQ(s->sparks().size(), 64u);
    EXPECT_EQ(s->title_label()->get_label_settings()->font_size, 56);
    EXPECT_EQ(s->cards().size(), 3u);

    tree_->set_viewport_size(Vector2(1024, 768));  // a refresh checks again, quietly
    frames(2);
    int range_lines = 0, missing_lines = 0, type_lines = 0;
    for (const std::string& l : log.lines()) {
        // One shared line must name the four settings that are out of range, and the refresh after
        // the resize must not write it again.
        if (l.find("fuera de rango") != std::string::npos) {
            ++range_lines;
            for (const char* n : {"title_font_size", "map_backdrop_blur_divisor", "spark_alpha_max", "gold_glow_color"})
                EXPECT_NE(l.find(n), std::string::npos) << n << " in " << l;
        }
        if (l.find("no define") != std::string::npos && l.find("hint_font_size") != std::string::npos) ++missing_lines;
        // A wrong type is reported by name but not as a range error. At least one such line is
        // asked for, not an exact count.
        if (l.find("spark_count") != std::string::npos && l.find("fuera de rango") == std::string::npos) ++type_lines;
    }
    EXPECT_EQ(range_lines, 1);
    EXPECT_EQ(missing_lines, 1);
    EXPECT_GE(type_lines, 1);
}

TEST_F(RewardScreenTest, UnreadableSceneFileGivesTheBuiltInScreen) {
    // The first tag is never closed and names an unknown type, so no usable root can come from
    // this file.
    testfiles::write_text(data_dir_ + "/scenes/RewardScreen.scene", "[node name=\"Broken\" type=\"Nothing\"\nxx\n");
    clear_caches();
    eng::LogCapture log;
    make_tree();
    at_node_five("treasure");
    // open still has to find a "Root" of the right class, which now comes from the built-in
    // screen.
    RewardScreen* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->cards().size(), 3u);
    // The title shows that the fallback screen still follows the run, here at a treasure node.
    EXPECT_EQ(s->title_label()->get_text(), RewardScreen::_tracked_text("BOTIN ENCONTRADO", 1));
    EXPECT_TRUE(log.contains("no tiene un Root valido"));
}

// ---------------------------------------------------------------- backdrop

TEST_F(RewardScreenTest, MissingWorldPictureGivesTheGeneratedBackdrop) {
    make_tree();
    at_node_five("combat");
    RewardScreen* s = open();
    // The fixture copies constants and the scene file but no pictures, so the world's backdrop is
    // not found and one is generated.
    EXPECT_TRUE(s->backdrop_is_generated());
    ASSERT_TRUE(s->biome_backdrop()->is_visible());
    ASSERT_NE(s->biome_backdrop()->get_texture(), nullptr);
    EXPECT_EQ(s->backdrop()->get_color(), s->backdrop_combat_color);
    // Cached: a layout refresh shows the same picture.
    const eng::TextureRef first = s->biome_backdrop()->get_texture();
    tree_->set_viewport_size(Vector2(2340, 1080));
    frames(2);
    EXPECT_EQ(s->biome_backdrop()->get_texture(), first);
}

TEST_F(RewardScreenTest, WorldPictureIsBlurredAndCachedByPathAndDivisor) {
    // A hard edge, black to white at x = 128, as the treasure backdrop (the world's map picture).
    eng::Image img(256, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) img.set_pixel(x, y, x < 128 ? eng::Color(0, 0, 0, 1) : eng::Color(1, 1, 1, 1));
    // The picture has to be in place before the screen opens. Its folder is created first, since
    // the copied data holds no such assets.
    const fs::path pic = fs::path(data_dir_) / "assets/mapa/mapa stage 1.png";
    fs::create_directories(pic.parent_path());
    ASSERT_EQ(img.save_png(pic.string()), eng::Error::OK);

    make_tree();
    at_node_five("treasure");
    RewardScreen* s = open();
    EXPECT_FALSE(s->backdrop_is_generated());
    EXPECT_EQ(s->backdrop()->get_color(), s->backdrop_treasure_color);
    const eng::TextureRef blurred = s->biome_backdrop()->get_texture();
    ASSERT_NE(blurred, nullptr);
    const eng::Image& px = blurred->image();
    // The blurred picture keeps the size of its source; the small version is only a step in
    // between.
    ASSERT_EQ(px.width(), 256);
    ASSERT_EQ(px.height(), 128);
    // Shrunk to 64 x 64 and back: the edge spreads over several grey pixels.
    int greys = 0;
    // Looks at 32 columns around the edge at x = 128. With 64 columns for 256, each small pixel
    // stands for 4 source pixels, so scaling back up must leave at least 3 clearly grey ones; an
    // unblurred edge would leave none.
    for (int x = 112; x < 144; ++x) {
        const double r = px.get_pixel(x, 60).r;
        if (r > 0.1 && r < 0.9) ++greys;
    }
    EXPECT_GE(greys, 3);
    // Far from the edge, black and white must survive nearly unchanged.
    EXPECT_LT(px.get_pixel(20, 60).r, 0.05);
    EXPECT_GT(px.get_pixel(236, 60).r, 0.95);

    tree_->set_viewport_size(Vector2(1024, 768));
    frames(2);
    EXPECT_EQ(s->biome_backdrop()->get_texture(), blurred);  // same path and divisor
    // The path stays the same, so only the divisor in the cache key can bring a new texture. The
    // backdrop is applied by hand because setting the field does nothing by itself.
    s->map_backdrop_blur_divisor = 3;
    s->_apply_world_backdrop();
    EXPECT_NE(s->biome_backdrop()->get_texture(), blurred);
}


// ---------------------------------------------------------------- stage

TEST_F(RewardScreenTest, StageColoursFollowTheKindOfTheWorldsElement) {
    const std::string consts = data_dir_ + "/constants/GameData.consts";
    // Read once and kept, because each case overwrites the file on disk and the next one starts
    // again from this text.
    const std::string original = testfiles::read_text(consts);
    const std::string shipped = "\"element_bias\": \"fire\"";
    // The replacement in the loop relies on this text being found; with npos, std::string::replace
    // would throw.
    ASSERT_NE(original.find(shipped), std::string::npos);
    // World 1's theme colour (C84A24) reads as "gold" by the accent rule.
    const std::pair<const char*, const char*> cases[] = {
        {"fire", "fire"},    {"ice", "water"},   {"water", "water"}, {"wind", "nature"}, {"nature", "nature"},
        {"earth", "gold"},   {"light", "gold"},
        {"dark", "gold"},     // no stage of its own, unlike its mages' cards ("fire"): by the theme colour
        {"rime", "nature"},   // an element the code learns from one kind row
        {"poison", "gold"},   // no row: by the theme colour
    };
    for (const auto& [bias, key] : cases) {
        SCOPED_TRACE(bias);
        std::string text = original;
        // Changes the first match only and leaves other worlds' elements as they are.
        text.replace(text.find(shipped), shipped.size(), std::string("\"element_bias\": \"") + bias + "\"");
        testfiles::write_text(consts, text);
        // Without this, the next tree could still get the element of the case before.
        clear_caches();
        make_tree();
        // Each tree has its own GameData, so the kind is added again in every pass, and before
        // open, since the screen picks its stage colours from it. Only "rime" gets a row; "poison"
        // stays unknown and goes by the theme colour.
        tree_->service<game::GameData>("GameData")->define_element_kind(
            {.id = "rime", .world_theme = game::ElementTheme::Id::NATURE});
        at_node_five("combat");
        // The palette key is settled by the opening frames, so the intro need not be played for
        // each case.
        RewardScreen* s = open(false);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->stage_palette_key(), key);
    }
}

}  // namespace
