// The battle result screens on the real scene files, headless: settings from the scene and from
// the opener, the content, the button flows, the layout pass at several screen sizes, the theme
// of each mode and the motion, plus screenshots of both screens saved under TEST_ARTIFACTS_DIR.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/scene/ClassRegistry.hpp"
#include "engine/core/ConstantsFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/ui/InputRouter.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/GameSetup.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ServiceTreeFixture.hpp"
#include "game/ui/PostBattleScreen.hpp"
#include "support/TestFiles.hpp"

namespace {

using eng::Rect2;
using eng::Vector2;
using game::PostBattleScreen;

// Path prefix of the content column, with the trailing slash so a node name can be appended
// directly. It is valid for an opened screen, where Margin sits under ContentRoot; the offsets
// test checks that no Margin is left under CenterWrap/Panel.
const std::string COL = "CenterWrap/ContentRoot/Margin/VBox/";

// Fixture for the opened screens. A test calls make_tree() first, adjusts rs_ if it needs other
// run values, then calls open(); values written to rs_ after open() come too late for texts the
// screen has already filled in.
class ResultScreenTest : public game::testing::ServiceTreeFixture {
protected:
    ResultScreenTest() {
        folder_prefix_ = "game-results";
        // The tests that edit or damage a scene file work on the copies under data_dir_, so a
        // scene or constants file that a new test needs has to be listed here.
        data_files_ = {"constants/GameData.consts", "constants/CombatManager.consts", "constants/MapManager.consts",
                       "scenes/BattleVictory.scene", "scenes/GameOver.scene"};
    }

    // The game's tree with stand-ins for the screens the buttons open.
    void make_tree(Vector2 viewport = {1536, 1024}) {
        use_folders();
        // Tests that loop call make_tree() again, which destroys the former tree. A screen pointer
        // or rs_ value taken from that tree must not be used afterwards; rs_ is fetched anew
        // below.
        tree_ = std::make_unique<eng::SceneTree>();
        tree_->set_viewport_size(viewport);
        game::register_game(*tree_);
        for (const char* path : {"scenes/Map", "scenes/Main", "scenes/ShopScreen", "scenes/RewardScreen"})
            tree_->scenes().add(path, [path] { return std::make_unique<eng::Node>(std::string(path).substr(7)); });
        rs_ = tree_->service<game::RunState>("RunState");
        // The new run comes first because it resets counters such as total_kills; the values below
        // would be lost if it ran after them.
        rs_->new_run();
        rs_->world = 1;
        rs_->nodes_done = 3;
        rs_->total_kills = 24;
        rs_->relics = eng::Array();
        rs_->gold = 168;
        rs_->max_lives = 20;
        rs_->lives = 14;
        // Shown as "+7" on the floating diamond card after a victory. The defeat test keeps this
        // value and still expects the card to be hidden.
        rs_->last_battle_diamonds_gained = 7;
    }

    // Opens a result scene as the current scene, optionally with settings set before it starts.
    PostBattleScreen* open(const std::string& scene, const eng::Dictionary& overrides = {}) {
        std::unique_ptr<eng::Node> node = overrides.size() ? eng::SceneFile::instance(scene, overrides)
                                                           : tree_->scenes().instantiate(scene);
        // The raw pointer is taken before the node is moved into the tree, which owns it from then
        // on. A failed cast is only reported here, since a gtest ASSERT cannot be used in a
        // function that returns a value; callers therefore assert on the result themselves.
        auto* screen = dynamic_cast<PostBattleScreen*>(node.get());
        EXPECT_NE(screen, nullptr) << scene;
        // This replaces the current scene. A test that opens two screens copies what it wants to
        // compare from the first one before opening the second.
        tree_->set_current_scene_now(std::move(node), scene);
        // These two frames count toward the intro: a test that measures fades starts about 0.033 s
        // into it.
        frames(2);
        return screen;
    }
    void frames(int n) {
        // A fixed step of 1/60 s ties animation time to the frame count and not to the real clock,
        // so frames(30) is half a second on a slow machine too.
        for (int i = 0; i < n; ++i) tree_->process_frame(1.0 / 60.0);
    }
    // Sends a press and a release at the control's centre through the input router instead of
    // calling the handler, so the button also has to be reachable at that point. The release
    // copies the press, which keeps the button and position the same.
    void click(eng::Control* c) {
        eng::InputEvent down;
        down.type = eng::InputType::MouseButton;
        down.button = eng::MouseButton::Left;
        down.pressed = true;
        down.position = c->get_global_rect().center();
        eng::route_input(*tree_, down);
        eng::InputEvent up = down;
        up.pressed = false;
        eng::route_input(*tree_, up);
    }
    // Looks for a label first, then a button. A path that matches neither gives a text naming that
    // path, so the failed comparison tells which node is gone instead of crashing on a null
    // pointer.
    static std::string text_of(PostBattleScreen* s, const std::string& path) {
        if (auto* l = s->get_node_as<eng::Label>(path)) return l->get_text();
        if (auto* b = s->get_node_as<eng::Button>(path)) return b->get_text();
        return "<missing " + path + ">";
    }
    // Gives the rect relative to the parent, unlike the global rect used for clicks. A missing
    // control gives -1 in all four fields, a size that no expected rect in these tests has.
    static Rect2 rect(PostBattleScreen* s, const std::string& path) {
        auto* c = s->get_node_as<eng::Control>(path);
        return c ? c->get_rect() : Rect2(-1, -1, -1, -1);
    }
    std::string current_name() const {
        return tree_->get_current_scene() ? tree_->get_current_scene()->get_name() : "";
    }

    // Borrowed from the service held by tree_. It is null until make_tree() has run and is set
    // again by each call.
    game::RunState* rs_ = nullptr;
};

// The expected texts come from the numbers set in make_tree(): 3 nodes, 24 kills, no relics, lives
// 14 of 20, 168 gold, 7 diamonds, and world 1, whose name is Tierra del Fuego.
TEST_F(ResultScreenTest, VictoryContentFromRunState) {
    make_tree();
    PostBattleScreen* s = open("scenes/BattleVictory");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text_of(s, COL + "SummaryLabel"),
              "Cerraste la run con 3 nodos, 24 enemigos derrotados y 0 reliquias reunidas en Tierra del Fuego.");
    EXPECT_EQ(text_of(s, COL + "WorldLabel"), "Tierra del Fuego");
    EXPECT_EQ(text_of(s, COL + "Header/TextWrap/SubtitleLabel"),
              "Tierra del Fuego fue superada. La expedicion sobrevivio y la ruta quedo asegurada.");
    EXPECT_EQ(text_of(s, COL + "RewardsRowWrap/Rewards/LivesReward/CardMargin/VBox/Value"), "14/20");
    EXPECT_EQ(text_of(s, COL + "RewardsRowWrap/Rewards/GoldReward/CardMargin/VBox/Value"), "168");
    EXPECT_EQ(text_of(s, "CenterWrap/ContentRoot/DiamondRewardFloating/CardMargin/VBox/Value"), "+7");
    EXPECT_TRUE(s->get_node_as<eng::Control>("CenterWrap/ContentRoot/DiamondRewardFloating")->is_visible());
    EXPECT_EQ(text_of(s, COL + "RewardTitleWrap/RewardTitle"), "Resultado de la run");
    EXPECT_EQ(text_of(s, COL + "ButtonsRowWrap/Buttons/PrimaryButton"), "Continuar");
    EXPECT_EQ(text_of(s, COL + "ButtonsRowWrap/Buttons/SecondaryButton"), "Volver al menu");
    for (const char* hidden : {"Header/IconLabel", "Header/TextWrap/TitleLabel", "Stats", "RewardDetail"})
        EXPECT_FALSE(s->get_node_as<eng::CanvasItem>(COL + hidden)->is_visible()) << hidden;
    EXPECT_EQ(text_of(s, COL + "RewardDetail"), "");
    // The scene file's flow settings won over the class defaults.
    EXPECT_EQ(s->primary_scene_path, "scenes/RewardScreen");
    // The class default of this flag is true, and the default primary path is scenes/Main, as the
    // registry checks further down show. False here can therefore only have come from the scene
    // file.
    EXPECT_FALSE(s->reset_run_on_primary);
    EXPECT_TRUE(s->complete_node_on_secondary);
}

// The override changes the world label alone. The summary and subtitle are still built from the
// name of the run's own world, so the two names appear side by side on one screen.
TEST_F(ResultScreenTest, WorldOverrideKeepsWorldNameInDefaultTexts) {
    make_tree();
    eng::Dictionary o;
    o.set("world_text_override", eng::Variant("Frontera"));
    PostBattleScreen* s = open("scenes/BattleVictory", o);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text_of(s, COL + "WorldLabel"), "Frontera");
    EXPECT_NE(text_of(s, COL + "SummaryLabel").find("en Tierra del Fuego."), std::string::npos);
    EXPECT_NE(text_of(s, COL + "Header/TextWrap/SubtitleLabel").find("Tierra del Fuego fue"), std::string::npos);
}

TEST_F(ResultScreenTest, DefeatButtonsNeverStartANewRun) {
    struct Case {
        bool primary;
        const char* opens;
    };
    // Each button needs its own tree, because a click leaves the result screen for another scene.
    for (const Case c : {Case{true, "Map"}, Case{false, "ShopScreen"}}) {
        make_tree();
        // Set before open(), so the lives card reads "0/20".
        rs_->lives = 0;
        rs_->gold = 82;
        PostBattleScreen* s = open("scenes/GameOver");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(text_of(s, COL + "ButtonsRowWrap/Buttons/PrimaryButton"), "Volver al mapa");
        EXPECT_EQ(text_of(s, COL + "ButtonsRowWrap/Buttons/SecondaryButton"), "Tienda de mejoras");
        EXPECT_EQ(text_of(s, COL + "RewardsRowWrap/Rewards/LivesReward/CardMargin/VBox/Value"), "0/20");
        EXPECT_EQ(text_of(s, COL + "SummaryLabel"),
                  "Resististe 3 nodos y eliminaste 24 enemigos antes de caer en Tierra del Fuego.");
        EXPECT_FALSE(s->get_node_as<eng::Control>("CenterWrap/ContentRoot/DiamondRewardFloating")->is_visible());
        click(s->get_node_as<eng::Control>(COL + "ButtonsRowWrap/Buttons/" +
                                           (c.primary ? "PrimaryButton" : "SecondaryButton")));
        // The scene change takes effect while a frame is processed, so the name of the current
        // scene is read only after one more frame.
        frames(1);
        EXPECT_EQ(current_name(), c.opens);
        // Same run: a new run would reset gold, kills and the node count.
        EXPECT_EQ(rs_->gold, 82);
        EXPECT_EQ(rs_->total_kills, 24);
        EXPECT_EQ(rs_->nodes_done, 3);
    }
}

// Shows which settings a defeat screen takes from the opener and which it decides itself. A button
// text given by the opener is kept, the path equal to the victory default becomes the map, and
// both reset flags end up false although they were set to true.
TEST_F(ResultScreenTest, DefeatModeDefaultsKeepSceneTextsAndForceNoReset) {
    make_tree();
    eng::Dictionary o;
    o.set("primary_button_text", eng::Variant("Otra vez"));
    o.set("primary_scene_path", eng::Variant("scenes/Main"));  // equals the victory default: still the map
    o.set("reset_run_on_primary", eng::Variant(true));
    o.set("reset_run_on_secondary", eng::Variant(true));
    PostBattleScreen* s = open("scenes/GameOver", o);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text_of(s, COL + "ButtonsRowWrap/Buttons/PrimaryButton"), "Otra vez");
    EXPECT_EQ(text_of(s, COL + "ButtonsRowWrap/Buttons/SecondaryButton"), "Tienda de mejoras");
    EXPECT_EQ(s->primary_scene_path, "scenes/Map");
    EXPECT_FALSE(s->reset_run_on_primary);
    EXPECT_FALSE(s->reset_run_on_secondary);
}

TEST_F(ResultScreenTest, ContinuarCompletesTheNodeWithItsStarsAndOpensTheMap) {
    make_tree();
    rs_->enter_node(1, "combat");
    rs_->lives = 18;
    // The stars depend on this count, so it is set along with the lives: 18 of 20 left agrees with
    // two lost. It follows enter_node(), which begins the battle for node 1.
    rs_->current_node_lives_lost = 2;  // two lives lost: 2 stars
    PostBattleScreen* s = open("scenes/BattleVictory");
    ASSERT_NE(s, nullptr);
    // Makes sure the completed state checked after the click is the work of the click and not of
    // entering the node or opening the screen.
    ASSERT_FALSE(rs_->is_node_completed(1));
    // The press acts at once, even while the buttons still fade in.
    click(s->get_node_as<eng::Control>(COL + "ButtonsRowWrap/Buttons/PrimaryButton"));
    // Completion is checked without a frame in between: the press handler updates the run at once,
    // and only the move to the next scene waits for the frame below.
    EXPECT_TRUE(rs_->is_node_completed(1));
    EXPECT_EQ(rs_->get_node_stars(1), 2);
    EXPECT_EQ(rs_->total_kills, 24);  // no new run
    frames(1);
    EXPECT_EQ(current_name(), "RewardScreen");
}

// The difference from the test above is that node 1 is already completed when the battle is
// entered again, and that the diamond session is finished before the screen opens. The same button
// then leads to Map instead of RewardScreen.
TEST_F(ResultScreenTest, ContinuarAfterAReplayedBattleGoesStraightToTheMap) {
    make_tree();
    rs_->enter_node(1, "combat");
    rs_->complete_node(1);
    rs_->enter_node(1, "combat");  // the replay
    rs_->finish_current_battle_diamond_session();
    PostBattleScreen* s = open("scenes/BattleVictory");
    ASSERT_NE(s, nullptr);
    click(s->get_node_as<eng::Control>(COL + "ButtonsRowWrap/Buttons/PrimaryButton"));
    frames(1);
    EXPECT_EQ(current_name(), "Map");  // no second reward for the same battle
}

// Both secondary flags are on while no node is current, so the handler has to get past the
// completion step with an id of -1 and still start the new run. The kill count falling from 24 to
// 0 shows that it did.
TEST_F(ResultScreenTest, ClassDefaultsCompleteThenResetAndMissingNodeCompletesNothing) {
    make_tree();
    eng::Dictionary o;
    o.set("reset_run_on_secondary", eng::Variant(true));
    o.set("complete_node_on_secondary", eng::Variant(true));
    PostBattleScreen* s = open("scenes/BattleVictory", o);
    ASSERT_NE(s, nullptr);
    rs_->current_node_id = -1;
    // Calls the handler directly, without routing a click; what matters here is the run logic and
    // not whether the button can be reached.
    s->_on_secondary_pressed();
    frames(1);
    EXPECT_EQ(rs_->total_kills, 0);  // the new run happened
    EXPECT_EQ(current_name(), "Main");
    // The registry knows every setting with the class default.
    auto& reg = eng::ClassRegistry::global();
    // These defaults matter beyond the registry: a scene file that leaves a setting out falls back
    // to them, and they are what the victory and defeat scenes have to override to avoid a new
    // run.
    EXPECT_EQ(reg.get_property_default("PostBattleScreen", "primary_scene_path").as_string(), "scenes/Main");
    EXPECT_TRUE(reg.get_property_default("PostBattleScreen", "reset_run_on_primary").as_bool());
    EXPECT_EQ(reg.get_property_default("PostBattleScreen", "button_row_x_offset").as_int(), 35);
    EXPECT_EQ(reg.get_property_default("PostBattleScreen", "center_shield_size").as_vector2(), Vector2(400, 400));
}

TEST_F(ResultScreenTest, LayoutAtSeveralScreenSizes) {
    // The rects are x, y, width and height, and tol is the allowed difference in pixels for each
    // of the four numbers.
    struct Case {
        Vector2 screen;
        Rect2 frame, panel, content, shield;
        double tol;
    };
    // The first row is the design size and must match exactly, hence a tolerance of 0; the second
    // allows a pixel for rounding. At 1280 x 720 the content shrinks from 1000 x 500 to 720 x 360
    // and the shield from 400 to 288, both a factor of 0.72, although 720 / 1024 is only about
    // 0.703.
    const Case cases[] = {
        {{1536, 1024}, {180, 120, 1176, 784}, {252, 241, 1100, 524}, {252, 253, 1000, 500}, {588, 38, 400, 400}, 0},
        {{1280, 720}, {230, 86, 821, 547}, {279, 171, 792, 366}, {279, 174, 720, 360}, {516, 36, 288, 288}, 1},
    };
    for (const Case& c : cases) {
        make_tree(c.screen);
        PostBattleScreen* s = open("scenes/BattleVictory");
        ASSERT_NE(s, nullptr);
        auto near = [&](Rect2 got, Rect2 want, const char* what) {
            EXPECT_NEAR(got.position.x, want.position.x, c.tol) << what << " at " << c.screen.x;
            EXPECT_NEAR(got.position.y, want.position.y, c.tol) << what << " at " << c.screen.x;
            EXPECT_NEAR(got.size.x, want.size.x, c.tol) << what << " at " << c.screen.x;
            EXPECT_NEAR(got.size.y, want.size.y, c.tol) << what << " at " << c.screen.x;
        };
        near(rect(s, "FrameArt"), c.frame, "frame");
        near(rect(s, "CenterWrap/Panel"), c.panel, "panel");
        near(rect(s, "CenterWrap/ContentRoot"), c.content, "content");
        Rect2 shield = rect(s, "VictoryShield");
        // The bob moves the shield from frame to frame, so its momentary position cannot be
        // compared. The base position can: at 1280 x 720 it is (1280 - 288) / 2 + 20 = 516 across
        // and 8 * 0.72 rounded to 6, plus 30, = 36 down.
        shield.position = s->shield_base_position();  // before the bob
        near(shield, c.shield, "shield");
    }
}

// The longest caption ("Tienda de mejoras") used to fill its button edge to edge; every caption
// keeps clear of the border at the design size and at the compact one.
TEST_F(ResultScreenTest, ButtonCaptionsKeepClearOfTheBorder) {
    struct Case {
        const char* scene;
        Vector2 screen;
    };
    // The wide 2400 x 1080 case is there because the scale follows the smaller of the two screen
    // ratios, so extra width alone gives the buttons no extra room.
    const Case cases[] = {{"scenes/GameOver", {1536, 1024}}, {"scenes/GameOver", {1280, 720}},
                          {"scenes/BattleVictory", {1280, 720}}, {"scenes/GameOver", {2400, 1080}}};
    for (const Case& c : cases) {
        make_tree(c.screen);
        PostBattleScreen* s = open(c.scene);
        ASSERT_NE(s, nullptr);
        for (const char* name : {"PrimaryButton", "SecondaryButton"}) {
            auto* b = s->get_node_as<eng::Button>(COL + "ButtonsRowWrap/Buttons/" + name);
            ASSERT_NE(b, nullptr) << name;
            eng::TextStyle st;
            // The caption is measured at the button's own themed font size, which changes with the
            // layout scale; 16 is only the fallback when the theme gives none.
            st.size = b->get_theme_font_size("font_size", 16);
            const double text_w = eng::Canvas::measure_text(b->get_text(), st).x;
            // The room on both sides together, so the limit of 20 below means ten pixels at each
            // end of a centred caption.
            const double room = b->get_size().x - text_w;
            EXPECT_GE(room, 2 * 10.0) << b->get_text() << " in " << c.scene << " at " << c.screen.x << "x" << c.screen.y;
        }
    }
}

TEST_F(ResultScreenTest, ScaleBoundsAndResizeRerunsThePass) {
    make_tree({2400, 1080});
    PostBattleScreen* s = open("scenes/GameOver");
    ASSERT_NE(s, nullptr);
    // The height decides here: 2400 / 1536 is about 1.56 and 1080 / 1024 about 1.055, and the
    // smaller ratio is used. The shield then measures 400 * 1.055, rounded to 422.
    EXPECT_NEAR(s->ui_scale(), 1080.0 / 1024.0, 1e-9);
    EXPECT_NEAR(rect(s, "VictoryShield").size.x, std::round(400 * 1080.0 / 1024.0), 0.5);
    tree_->set_viewport_size({4000, 3000});
    frames(1);
    // The screen would allow about 2.6, so this is the upper bound of the scale. The content
    // becomes 1000 * 1.24 by 500 * 1.24, which is 1240 x 620.
    EXPECT_DOUBLE_EQ(s->ui_scale(), 1.24);
    EXPECT_EQ(rect(s, "CenterWrap/ContentRoot").size, Vector2(1240, 620));
    // The shield is 400 * 1.24 = 496 wide at this scale. The offsets of 20 and 30 pixels are added
    // unscaled, which gives (1772, 40).
    EXPECT_EQ(s->shield_base_position(), Vector2(std::round((4000 - 496) / 2.0 + 20), std::round(8 * 1.24 + 30)));
    frames(30);  // the shield bobs around its new placement
    EXPECT_NEAR(rect(s, "VictoryShield").position.x, s->shield_base_position().x, 0.01);
    // The bob is vertical only and stays within 5 pixels of the base position; the tiny extra term
    // absorbs floating-point error at the turning points.
    EXPECT_LE(std::abs(rect(s, "VictoryShield").position.y - s->shield_base_position().y), 5.0 + 1e-9);
}

TEST_F(ResultScreenTest, OffsetsPushBlocksAndClampSmallSizes) {
    make_tree();
    PostBattleScreen* plain = open("scenes/BattleVictory");
    ASSERT_NE(plain, nullptr);
    frames(1);
    // Both rects are stored by value now, because opening the second screen below replaces this
    // one.
    const Rect2 rewards0 = rect(plain, COL + "RewardsRowWrap");
    const Rect2 card0 = rect(plain, "CenterWrap/ContentRoot/DiamondRewardFloating");
    eng::Dictionary o;
    // The offset is set relative to the value the scene file gave the plain screen, so the test
    // expects a shift of exactly 40 whatever that value is.
    o.set("reward_title_offset_y", eng::Variant(plain->reward_title_offset_y + 40));
    // Subtracting 5000 would leave the frame with a negative size; the layout pass stops at 320 x
    // 240 instead. The 10 x 10 card below likewise has a floor of 60 x 40.
    o.set("frame_size_adjust", eng::Variant(Vector2(-5000, -5000)));
    o.set("diamond_card_size", eng::Variant(Vector2(10, 10)));
    PostBattleScreen* s = open("scenes/BattleVictory", o);
    ASSERT_NE(s, nullptr);
    frames(1);
    // The offset is realised as extra height in the wrapper with the title pushed down inside it.
    // That makes the rows below move too, which moving the title alone would not do.
    EXPECT_EQ(rect(s, COL + "RewardTitleWrap").size.y, rect(s, COL + "RewardTitleWrap/RewardTitle").size.y + s->reward_title_offset_y);
    EXPECT_EQ(rect(s, COL + "RewardTitleWrap/RewardTitle").position, Vector2(0, s->reward_title_offset_y));
    EXPECT_EQ(rect(s, COL + "RewardsRowWrap").position.y, rewards0.position.y + 40);
    // The diamond card hangs under ContentRoot and not in the column, so the column's flow does
    // not carry it along. The layout pass has to move it by the same 40 pixels to keep it level
    // with the rewards.
    EXPECT_EQ(rect(s, "CenterWrap/ContentRoot/DiamondRewardFloating").position.y, card0.position.y + 40);
    EXPECT_EQ(rect(s, "FrameArt").size, Vector2(320, 240));
    const Rect2 card = rect(s, "CenterWrap/ContentRoot/DiamondRewardFloating");
    EXPECT_GE(card.size.x, 60);
    EXPECT_GE(card.size.y, 40);
    // The reshaped tree is not doubled.
    EXPECT_EQ(s->get_node("CenterWrap/Panel/Margin"), nullptr);
    // ContentRoot comes after the panel among CenterWrap's children.
    EXPECT_EQ(s->get_node("CenterWrap")->get_node("ContentRoot")->get_index(), 1);
}

TEST_F(ResultScreenTest, ThemeFollowsModeAndSparksDifferPerStart) {
    make_tree();
    PostBattleScreen* v = open("scenes/BattleVictory");
    ASSERT_NE(v, nullptr);
    // Held by value, since the victory screen is replaced before the comparison.
    const auto sparks_v = v->sparks();
    // Reads the accent from the primary button's normal style. A button without that style gives a
    // default colour, so the comparison fails instead of dereferencing null.
    auto border = [](PostBattleScreen* s) {
        auto b = s->get_node_as<eng::Control>(COL + "ButtonsRowWrap/Buttons/PrimaryButton")->get_theme_stylebox("normal");
        return b ? b->border_color : eng::Color();
    };
    EXPECT_EQ(border(v).to_hex(), eng::Color::from_hex("E3B34A").to_hex());
    PostBattleScreen* d = open("scenes/GameOver");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(border(d).to_hex(), eng::Color::from_hex("D96454").to_hex());
    ASSERT_EQ(sparks_v.size(), 28u);
    ASSERT_EQ(d->sparks().size(), 28u);
    // Counts sparks that start at the same place on both screens. A few equal ones are accepted;
    // only 28 out of 28 would mean the layout is the same on every start.
    int same = 0;
    for (size_t i = 0; i < 28; ++i) same += sparks_v[i].base == d->sparks()[i].base;
    EXPECT_LT(same, 28);
    for (const auto& sp : d->sparks()) {
        // The ranges include the lower end and exclude the upper one: x from 90 up to 1450 and
        // radius from 1.8 up to 3.6.
        EXPECT_GE(sp.base.x, 90);
        EXPECT_LT(sp.base.x, 1450);
        EXPECT_GE(sp.radius, 1.8);
        EXPECT_LT(sp.radius, 3.6);
    }
}

TEST_F(ResultScreenTest, IntroFadesButtonsInAfterThePanel) {
    make_tree();
    PostBattleScreen* s = open("scenes/BattleVictory");
    ASSERT_NE(s, nullptr);
    auto* b = s->get_node_as<eng::Control>(COL + "ButtonsRowWrap/Buttons/PrimaryButton");
    auto* panel = s->get_node_as<eng::Control>("CenterWrap/Panel");
    // Only the two frames from open() have passed. The button must still be almost invisible,
    // while the panel, which starts first, may already have gained a little.
    EXPECT_LT(b->get_modulate().a, 0.05);
    EXPECT_LT(panel->get_modulate().a, 0.2);
    frames(30);  // 0.5 s: panel in, buttons starting
    EXPECT_GT(panel->get_modulate().a, 0.95);
    EXPECT_NEAR(panel->get_scale().x, 1.0, 1e-6);
    // Together with the earlier frames this makes 52, about 0.87 s, by which time the button fade
    // must be complete.
    frames(20);
    EXPECT_NEAR(b->get_modulate().a, 1.0, 1e-6);
}

TEST_F(ResultScreenTest, Screenshots) {
    for (const Vector2 size : {Vector2(1536, 1024), Vector2(2400, 1080)}) {
        for (const char* scene : {"scenes/BattleVictory", "scenes/GameOver"}) {
            make_tree(size);
            if (std::string(scene) == "scenes/GameOver") rs_->lives = 0;
            PostBattleScreen* s = open(scene);
            ASSERT_NE(s, nullptr);
            // A full second, so the picture shows the screen after the intro, with panel and
            // buttons opaque.
            frames(60);
            auto dev = eng::RenderDevice::create_offscreen(int(size.x), int(size.y));
            dev->set_linear_filter(true);
            // The renderer works on the device through a raw pointer. The device is declared first
            // and is therefore destroyed after it.
            eng::Renderer renderer(dev.get());
            renderer.draw(*tree_);
            eng::Image img = dev->read_pixels();
            std::filesystem::create_directories(TEST_ARTIFACTS_DIR);
            // Cutting "scenes/" off gives names such as results_BattleVictory_1536x1024.png, a
            // separate file for each pair of scene and size.
            const std::string name = std::string(TEST_ARTIFACTS_DIR) + "/results_" + std::string(scene).substr(7) + "_" +
                                     std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) + ".png";
            EXPECT_EQ(img.save_png(name), eng::Error::OK);
            // The shield's rim carries the mode's accent.
            const Rect2 sh = s->get_node_as<eng::Control>("VictoryShield")->get_global_rect();
            // The shield's rect is read after the drawing with no frame in between, so it includes
            // the same bob offset as the picture. For a 400-pixel shield the sample lies 200
            // pixels in and 46 down, and its alpha is what gets compared.
            EXPECT_GT(img.get_pixel(int(sh.position.x + sh.size.x * 0.5), int(sh.position.y + sh.size.y * 0.115)).a, 0.9);
        }
    }
}

}  // namespace

namespace {

// A layout editor's save: a line inserted after `complete_node_on_secondary` and a line replaced
// in the root block, written as whole numbers, two-decimal reals, quoted texts and vectors.
TEST_F(ResultScreenTest, EditedSceneLinesApplyOnTheNextLoad) {
    const std::string path = data_dir_ + "/scenes/GameOver.scene";
    std::string text;
    {
        std::ifstream in(path);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The anchor includes its line break, so the new text starts on a line of its own and still
    // belongs to the root block. The test needs this line and "buttons_offset_y = 42" to appear
    // literally in the scene file; the asserts stop it when either is changed there.
    const std::string anchor = "complete_node_on_secondary = false\n";
    const size_t at = text.find(anchor);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + anchor.size(),
                "center_shield_y = 60\nframe_alpha = 0.50\nsummary_text_override = \"Todo \\\"cayo\\\"\"\n"
                "panel_min_size = Vector2(1200, 560)\n");
    const size_t r = text.find("buttons_offset_y = 42");
    ASSERT_NE(r, std::string::npos);
    text.replace(r, std::string("buttons_offset_y = 42").size(), "buttons_offset_y = 12");
    {
        // The inner block closes the stream, which writes out the text before the scene is loaded
        // below.
        std::ofstream out(path, std::ios::trunc);
        out << text;
    }
    // Without this, a scene parsed by an earlier test could be reused and the edited file would
    // not be read.
    eng::SceneFile::clear_cache();
    make_tree();
    PostBattleScreen* s = open("scenes/GameOver");
    ASSERT_NE(s, nullptr);
    // The inserted shield setting of 60 at scale 1, plus the fixed 30 pixels.
    EXPECT_EQ(s->shield_base_position().y, 90);
    EXPECT_NEAR(s->get_node_as<eng::Control>("FrameArt")->get_modulate().a, 0.5, 1e-9);
    // The file holds the inner quotes with backslashes; the loaded text must have the quotes
    // alone.
    EXPECT_EQ(text_of(s, COL + "SummaryLabel"), "Todo \"cayo\"");
    EXPECT_EQ(rect(s, "CenterWrap/Panel").size.x, 1200);
    EXPECT_EQ(s->buttons_offset_y, 12);
    EXPECT_EQ(rect(s, COL + "ButtonsRowWrap/Buttons").position.y, 12);
    // A setting that was not touched still has its value, so the edit did not cut the rest of the
    // root block short.
    EXPECT_EQ(s->result_mode, "defeat");
}

}  // namespace

namespace {

// Without the shield pictures a packaged gems sheet dresses the seal; its cells are cut by mode.
TEST_F(ResultScreenTest, GemsSheetDressesTheSealWithoutShieldPicture) {
    std::filesystem::create_directories(data_dir_ + "/assets/ui/victory");
    // The sheet divides into cells of 144 x 192, nine across and five down. The red cell starts at
    // x = 432, the fourth column of the top row, and the blue around it has a red part of only
    // 0.2.
    eng::Image sheet(1296, 960, eng::Color(0.2, 0.4, 0.9, 1));
    sheet.fill_rect(432, 0, 144, 192, eng::Color(0.9, 0.1, 0.1, 1));  // victory SealGem cell
    ASSERT_EQ(sheet.save_png(data_dir_ + "/assets/ui/victory/gems.webp"), eng::Error::OK);
    // Textures looked up by earlier tests may be cached, so the cache is emptied after the sheet
    // is written and before a screen asks for it.
    eng::TextureCache::clear();
    make_tree();
    PostBattleScreen* s = open("scenes/BattleVictory");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get_node("VictoryShield"), nullptr);
    auto* wrap = s->get_node_as<eng::Control>(COL + "SealWrap");
    ASSERT_NE(wrap, nullptr);
    EXPECT_TRUE(wrap->is_visible());
    auto* gem = s->get_node_as<eng::TextureRect>(COL + "SealWrap/MainSeal/SealGem");
    ASSERT_NE(gem, nullptr);
    ASSERT_NE(gem->get_texture(), nullptr);
    // A red part above 0.8 can only come from the red cell, so this proves which cell was cut and
    // not merely that some texture was set.
    EXPECT_GT(gem->get_texture()->image().get_pixel(10, 10).r, 0.8);
    for (const char* name : {"SealGemLeft", "SealGemRight", "SealGemTop"})
        EXPECT_NE(s->get_node_as<eng::TextureRect>(COL + "SealWrap/" + name), nullptr) << name;
    // The sheet exists only in this test's data folder; later tests must not get it from the
    // cache.
    eng::TextureCache::clear();
}

}  // namespace

namespace {

// Gives an empty string when the file cannot be opened.
std::string read_all(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The built-in copy of each result scene is the shipped file, block for block and value for value.
TEST(ResultScreenBuiltIn, MatchesTheShippedSceneFiles) {
    for (const char* scene : {PostBattleScreen::VICTORY_SCENE_PATH, PostBattleScreen::DEFEAT_SCENE_PATH}) {
        eng::SceneFile shipped, builtin;
        ASSERT_EQ(shipped.load(std::string(GAME_SOURCE_DIR) + "/data/" + scene + ".scene"), eng::Error::OK);
        ASSERT_EQ(builtin.parse(PostBattleScreen::builtin_scene_text(scene), "built-in"), eng::Error::OK) << scene;
        // Both sides are parsed and written by the same encoder, so what is compared is the parsed
        // content and not the raw bytes.
        EXPECT_EQ(builtin.encode_to_text(), shipped.encode_to_text()) << scene;
    }
}

// An empty, garbled or cut scene file still gives the whole screen: its content, both buttons
// on screen with their texts, and the scene's own flow (a won battle goes on to the map with
// the node completed, never into a new run).
TEST_F(ResultScreenTest, DamagedSceneFilesStillGiveTheScreenAndItsButtons) {
    // Both originals are read before the loop starts, because the cases overwrite these files and
    // do not restore them.
    const std::string victory = read_all(data_dir_ + "/scenes/BattleVictory.scene");
    const std::string defeat = read_all(data_dir_ + "/scenes/GameOver.scene");
    // Cuts from the header up to the line break before the next node block, or to the end of the
    // text for the last block. The header must occur in the text: erase() throws when given the
    // position of a failed search.
    const auto without_block = [](std::string text, const std::string& header) {
        const size_t at = text.find(header);
        const size_t end = text.find("\n[node", at + 1);
        return text.erase(at, end == std::string::npos ? std::string::npos : end - at);
    };
    struct Case {
        const char* what;
        const char* scene;
        std::string text;
    };
    // The garbage text passes its length of 20 explicitly, because its two closing zero bytes
    // would otherwise end the string early. The last case removes both the primary button and the
    // Buttons container, which leaves the secondary button's block without its parent.
    const Case cases[] = {
        {"empty", "BattleVictory", ""},
        {"empty", "GameOver", ""},
        {"not a scene", "BattleVictory", std::string("\x01\x02garbage ] [ = =\n\0\0", 20)},
        {"cut in half", "BattleVictory", victory.substr(0, victory.size() / 2)},
        {"root of another type", "GameOver", "[node name=\"GameOver\" type=\"Control\"]\n"},
        {"a flow line damaged", "BattleVictory",
         [&] {
             // The damaged text has the same 28 characters, with only the value spoiled. Falling
             // back to the class default would be wrong here: it is true and would start a new
             // run, which the kill count below would show as 0.
             std::string t = victory;
             t.replace(t.find("reset_run_on_primary = false"), 28, "reset_run_on_primary = fal$e");
             return t;
         }()},
        {"without its buttons", "GameOver",
         without_block(without_block(defeat, "[node name=\"PrimaryButton\""), "[node name=\"Buttons\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + ": " + c.what);
        {
            // Binary mode writes the control and zero bytes unchanged, and the block closes the
            // file before it is loaded.
            std::ofstream out(data_dir_ + "/scenes/" + c.scene + ".scene", std::ios::trunc | std::ios::binary);
            out << c.text;
        }
        // Several cases use the same path, so a cached parse would hide the new damage.
        eng::SceneFile::clear_cache();
        make_tree();
        rs_->enter_node(1, "combat");
        rs_->lives = 14;
        const bool defeat_mode = std::string(c.scene) == "GameOver";
        // Has to exist before open(), because the damage is reported while the scene is being
        // loaded.
        eng::LogCapture log;
        PostBattleScreen* s = open(std::string("scenes/") + c.scene);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(log.lines().empty());  // the damage is reported
        EXPECT_EQ(s->is_defeat(), defeat_mode);
        EXPECT_EQ(s->get_name(), c.scene);
        EXPECT_EQ(text_of(s, COL + "RewardsRowWrap/Rewards/LivesReward/CardMargin/VBox/Value"), "14/20");
        auto* primary = s->get_node_as<eng::Button>(COL + "ButtonsRowWrap/Buttons/PrimaryButton");
        auto* secondary = s->get_node_as<eng::Button>(COL + "ButtonsRowWrap/Buttons/SecondaryButton");
        ASSERT_NE(primary, nullptr);
        ASSERT_NE(secondary, nullptr);
        EXPECT_EQ(primary->get_text(), defeat_mode ? "Volver al mapa" : "Continuar");
        EXPECT_EQ(secondary->get_text(), defeat_mode ? "Tienda de mejoras" : "Volver al menu");
        for (eng::Button* b : {primary, secondary}) {
            const Rect2 r = b->get_global_rect();
            EXPECT_GT(r.size.x, 40);
            EXPECT_GT(r.size.y, 20);
            // The limits are the default viewport of make_tree(). A button that exists but lies
            // outside it could not be pressed by the player.
            EXPECT_TRUE(r.position.x >= 0 && r.position.y >= 0 && r.right() <= 1536 && r.bottom() <= 1024);
        }
        frames(60);
        click(primary);
        // Only a won battle completes the node; a defeat must leave it open even when its scene
        // file was damaged.
        EXPECT_EQ(rs_->is_node_completed(1), !defeat_mode);
        EXPECT_EQ(rs_->total_kills, 24);  // the run goes on
        frames(1);
        EXPECT_EQ(current_name(), defeat_mode ? "Map" : "RewardScreen");
        // Ends this case's tree before the next case rewrites a scene file; s and the button
        // pointers are dead from here on.
        tree_.reset();
    }
}

}  // namespace
