// The stage victory screen on the real game tree: the boss and plain branches, where each button
// leads and what it leaves in the run, the intro and its per-frame tints, the decoration's
// geometry, and screenshots of both branches at three window sizes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ConfigFile.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RichTextLabel.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/scenes/VictoryScreen.hpp"
#include "game/services/GameData.hpp"
#include "game/vfx/VictoryParticles.hpp"
#include "game/runflow/RunFlowRig.hpp"

namespace {

using eng::Vector2;
using game::VictoryParticles;
using game::VictoryScreen;

// Runs the victory screen in the real scene tree: seed a run, open the screen, read its nodes by
// path, press a button, then look at the run state and the scene that follows. The branch depends
// on the run's current node: seeding to a boss node gives the boss branch, while preview_seed
// leaves no current node and gives the plain one. Run values have to be set before the screen is
// opened, because the labels are checked right after. The decoration is also tested on its own, as
// functions of index, time and box size.
const std::string STATS = "Center/Column/StatsPanel/Margin/Column/Stats/";
const std::string BUTTONS = "Center/Column/Buttons/";

// The helpers search the current scene at the moment of the call, so after a press that changes
// scene they look into the new one, and these paths no longer apply.
struct VictoryTest : runflow::RunFlowRig {
    VictoryScreen* open_victory() { return open_scene<VictoryScreen>(VictoryScreen::SCENE_PATH); }
    std::string text(const std::string& path) {
        auto* l = tree->get_current_scene()->get_node_as<eng::Label>(path);
        // The missing path becomes part of the text, so the failure message names it.
        return l ? l->get_text() : "<missing " + path + ">";
    }
    // "Gold" becomes the path "Center/Column/StatsPanel/Margin/Column/Stats/Gold/Value".
    std::string stat(const char* name) { return text(STATS + name + "/Value"); }
    // A node counts as shown only if its ancestors are visible too. A missing node counts as not
    // shown.
    bool shown(const std::string& path) {
        auto* c = tree->get_current_scene()->get_node_as<eng::CanvasItem>(path);
        return c && c->is_visible_in_tree();
    }
    // Reads the save back from storage and not from memory, so it proves that a save was written
    // and which event caused it.
    std::string saved_trigger() {
        eng::ConfigFile f;
        if (f.load(rs().get_save_storage_path()) != eng::Error::OK) return "<no save>";
        return f.get_value("meta", "trigger").as_string();
    }
    // The run the developer preview seeds: no current node, stars on three nodes.
    void preview_seed() {
        tutorial_done();
        // Also clears the current node, which is what makes the screen take the plain branch.
        rs().new_run();
        rs().world = 1;
        rs().nodes_done = 6;
        rs().total_kills = 84;
        rs().gold = 245;
        rs().lives = 12;
        // Stars are kept per node id: 3 + 2 + 3 gives the total of 8 that the plain test expects.
        rs().node_stars = eng::Dictionary();
        rs().node_stars.set(eng::Variant(0), eng::Variant(3));
        rs().node_stars.set(eng::Variant(1), eng::Variant(2));
        rs().node_stars.set(eng::Variant(2), eng::Variant(3));
    }
};

TEST_F(VictoryTest, BossVictoryUnlocksStageTwoOnEntryAndGoesThereWithAFreshMap) {
    seed_to_node("boss");
    rs().gold = 321;
    rs().total_kills = 57;
    rs().lives = 3;
    // The stage must be locked at this point, otherwise the check after opening would not show
    // that entering the screen unlocked it.
    ASSERT_FALSE(rs().is_stage_unlocked(2));
    VictoryScreen* v = open_victory();
    ASSERT_TRUE(v->is_boss_victory());
    // Unlocked before any press, with the notice waiting for the map.
    EXPECT_TRUE(rs().is_stage_unlocked(2));
    EXPECT_FALSE(rs().pending_stage_unlock_notice.empty());

    EXPECT_EQ(text("Center/Column/Title"), "ZONA LIBERADA");
    auto* sub = v->get_node_as<eng::RichTextLabel>("Center/Column/Subtitle");
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->is_visible_in_tree());
    // Compares the text left after markup is parsed, so formatting tags in the label do not
    // matter.
    EXPECT_EQ(sub->get_parsed_text(), VictoryScreen::BOSS_EPILOGUE_MESSAGE);
    EXPECT_EQ(text("Center/Column/MainIcon/IconFallback"), "II");
    EXPECT_EQ(stat("Gold"), "321");
    EXPECT_EQ(stat("Kills"), "57");
    EXPECT_EQ(stat("Time"), "--:--");
    EXPECT_EQ(stat("Stars"), std::to_string(rs().get_total_stars()));
    EXPECT_EQ(button(BUTTONS + "NextLevel")->get_text(), "Ir a Stage 2");
    EXPECT_EQ(button(BUTTONS + "BackToMap")->get_text(), "Volver al mapa");
    EXPECT_FALSE(shown(BUTTONS + "Retry"));

    // Copied before the press because the map screen empties the field once it has shown the
    // notice.
    const std::string notice = rs().pending_stage_unlock_notice;
    press(BUTTONS + "NextLevel");
    EXPECT_EQ(scene_path(), "scenes/Map");
    EXPECT_EQ(rs().world, 2);
    EXPECT_EQ(rs().lives, rs().max_lives);
    // Advancing leaves no current node and sets the counters back, so the 57 kills seeded above
    // become 0.
    EXPECT_EQ(rs().current_node_id, -1);
    EXPECT_EQ(rs().nodes_done, 0);
    EXPECT_EQ(rs().total_kills, 0);
    EXPECT_EQ(rs().gold, 321);  // gold carries over into the next stage
    // The advance is saved at once under its own trigger name.
    EXPECT_EQ(saved_trigger(), "advance_stage_2");

    // The map screen builds the stage-2 map in world 2's colour and shows the notice.
    frames(2);
    ASSERT_NE(map(), nullptr);
    ASSERT_NE(rs().map_nodes(), nullptr);
    EXPECT_FALSE(rs().map_nodes()->empty());
    auto* gd = tree->service<game::GameData>("GameData");
    // The expected colour comes from the world table, so the test keeps holding if the data is
    // recoloured.
    EXPECT_EQ(map()->get_world_color(), gd->get_world_data(2).get("theme_color").as_color());
    EXPECT_TRUE(rs().pending_stage_unlock_notice.empty());
    ASSERT_NE(screen()->get_status_label(), nullptr);
    EXPECT_EQ(screen()->get_status_label()->get_text(), notice);
    shot_to("map_after_stage_2.png");
}

TEST_F(VictoryTest, BossVictoryBackToMapKeepsTheWorldAndTheUnlock) {
    const int boss = seed_to_node("boss");
    open_victory();
    press(BUTTONS + "BackToMap");
    EXPECT_EQ(scene_path(), "scenes/Map");
    EXPECT_EQ(rs().world, 1);
    // Going back is not an advance: the run stays on the boss node in world 1, and only the unlock
    // made on entry remains.
    EXPECT_EQ(rs().current_node_id, boss);
    EXPECT_TRUE(rs().is_stage_unlocked(2));
}

TEST_F(VictoryTest, BossVictoryInTheLastStageOffersNoFurtherStage) {
    seed_to_node("boss");
    // Set after seeding, because seeding starts a new run and that puts the world back to 1. The
    // node is still a boss node, so the boss branch is shown, now with no stage after it.
    rs().world = 2;
    open_victory();
    EXPECT_EQ(text("Center/Column/Title"), "ZONA LIBERADA");
    EXPECT_FALSE(shown(BUTTONS + "NextLevel"));
    EXPECT_FALSE(shown(BUTTONS + "Retry"));
    EXPECT_TRUE(shown(BUTTONS + "BackToMap"));
}

TEST_F(VictoryTest, PlainVictoryShowsThePreviewRunAndEveryButtonStartsANewRun) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (const Case& c : {Case{"NextLevel", "scenes/Main"}, Case{"Retry", "scenes/Main"},
                          Case{"BackToMap", "scenes/Map"}}) {
        SCOPED_TRACE(c.button);
        // Each button wipes the run, so every case needs its own seed.
        preview_seed();
        VictoryScreen* v = open_victory();
        ASSERT_FALSE(v->is_boss_victory());
        // Unlocking belongs to the boss branch; a plain victory must leave stage 2 locked.
        EXPECT_FALSE(rs().is_stage_unlocked(2));
        EXPECT_EQ(text("Center/Column/Title"), "VICTORIA");
        EXPECT_FALSE(shown("Center/Column/Subtitle"));
        EXPECT_EQ(text("Center/Column/MainIcon/IconFallback"), "T");
        EXPECT_EQ(stat("Stars"), "8");
        EXPECT_EQ(stat("Gold"), "245");
        EXPECT_EQ(stat("Time"), "--:--");
        EXPECT_EQ(stat("Kills"), "84");
        EXPECT_TRUE(shown(BUTTONS + "Retry"));
        // Pressed on the first frames, while the intro still runs.
        press(BUTTONS + c.button);
        EXPECT_EQ(scene_path(), c.scene);
        // These values prove that a new run began: the seed had 84 kills, 6 nodes, 12 lives and
        // stars on three nodes.
        EXPECT_EQ(rs().total_kills, 0);
        EXPECT_EQ(rs().nodes_done, 0);
        EXPECT_EQ(rs().lives, rs().max_lives);
        EXPECT_TRUE(rs().node_stars.empty());
    }
}

TEST_F(VictoryTest, ASecondPressDoesNotAdvanceTwice) {
    seed_to_node("boss");
    open_victory();
    eng::Button* next = button(BUTTONS + "NextLevel");
    // The signal is emitted without running a frame in between, so the scene change has not been
    // applied yet and the button pointer is still good for the second emit.
    next->pressed.emit();
    rs().world = 1;  // anything the second press would redo shows here
    next->pressed.emit();
    // The first press moved the run to world 2 and the line above put it back to 1. A second
    // advance would make it 2 again.
    EXPECT_EQ(rs().world, 1);
}

TEST_F(VictoryTest, IntroFadesInThenThePanelsBreatheGently) {
    preview_seed();
    VictoryScreen* v = open_victory();
    auto* title = v->get_node_as<eng::Control>("Center/Column/Title");
    auto* icon = v->get_node_as<eng::Control>("Center/Column/MainIcon");
    auto* stats = v->get_node_as<eng::Control>("Center/Column/StatsPanel");
    // The buttons are faded through this separate node, so its alpha is the one to watch.
    auto* fade = v->get_node_as<eng::Control>("Center/Column/ButtonsFade");
    auto* buttons = v->get_node_as<eng::Control>("Center/Column/Buttons");
    // One frame has passed since opening, so the intro is just beginning: nearly transparent and
    // smaller than full size.
    EXPECT_LT(title->get_modulate().a, 0.2);
    EXPECT_LT(title->get_scale().x, 0.9);
    EXPECT_LT(fade->get_modulate().a, 0.2);
    EXPECT_DOUBLE_EQ(buttons->get_modulate().a, 1.0);  // the row itself never fades
    seconds(0.3);
    EXPECT_GT(title->get_scale().x, 1.0);  // the overshoot before settling
    // About 0.8 seconds in total, by which time the intro must have ended exactly at full alpha
    // and normal scale.
    seconds(0.5);
    EXPECT_DOUBLE_EQ(title->get_modulate().a, 1.0);
    EXPECT_NEAR(title->get_scale().x, 1.0, 1e-9);
    EXPECT_NEAR(icon->get_scale().x, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(fade->get_modulate().a, 1.0);
    // The minima start at the top and the maxima at the bottom of the alpha range, so the first
    // sample replaces them.
    double icon_min = 1, icon_max = 0, stats_min = 1, stats_max = 0;
    for (int i = 0; i < 300; ++i) {
        frames(1);
        // Uses the screen's own clock, so the expected curve holds whatever the length of a frame.
        const double t = v->get_elapsed();
        // The icon's alpha moves between 0.95 and 1.0: a sine of -1 gives 0.95 + 0.05 * 0, a sine
        // of 1 gives 0.95 + 0.05 * 1.
        EXPECT_NEAR(icon->get_modulate().a, 0.95 + 0.05 * (0.5 + 0.5 * std::sin(1.5 * t)), 1e-9);
        // The panel's alpha moves between 0.92 and 1.0, on a slower wave than the icon's.
        EXPECT_NEAR(stats->get_modulate().a, 0.96 + 0.04 * std::sin(0.9 * t), 1e-9);
        icon_min = std::min(icon_min, icon->get_modulate().a);
        icon_max = std::max(icon_max, icon->get_modulate().a);
        stats_min = std::min(stats_min, stats->get_modulate().a);
        stats_max = std::max(stats_max, stats->get_modulate().a);
    }
    // A clock that stood still would satisfy the two formulas above, so the alpha must also be
    // seen to move. The full swings are 0.05 for the icon and 0.08 for the panel, and the limits
    // ask for a good part of each.
    EXPECT_GT(icon_max - icon_min, 0.03);
    EXPECT_GT(stats_max - stats_min, 0.05);
}

TEST_F(VictoryTest, ThemeColourDrivesTheAccentAndTheDecoration) {
    preview_seed();
    VictoryScreen* v = open_victory();
    auto* gd = tree->service<game::GameData>("GameData");
    const eng::Color theme = gd->get_world_data(1).get("theme_color").as_color();
    EXPECT_EQ(v->get_accent(), theme);
    const eng::Color soft = VictoryScreen::soft_accent_of(theme);
    // The soft accent goes 28 percent of the way to white in each channel; a channel of 0.5
    // becomes 0.5 + 0.5 * 0.28 = 0.64.
    EXPECT_NEAR(soft.r, theme.r + (1 - theme.r) * 0.28, 1e-9);
    EXPECT_NEAR(soft.b, theme.b + (1 - theme.b) * 0.28, 1e-9);
    auto* particles = v->get_node_as<VictoryParticles>("Particles");
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->get_accent(), theme);
    // The second colour lies 45 percent of the way from the theme to a fixed blue. Its green is
    // 200/255, about 0.784, so a theme green of 0.2 would give about 0.463.
    const eng::Color sec = theme.lerp(eng::Color::from_hex("5BC8F5"), 0.45);
    EXPECT_NEAR(particles->get_secondary().g, sec.g, 1e-9);
    // Over the painted stand-in of the map picture, since the packaged one is absent.
    auto* bg = v->get_node_as<eng::TextureRect>("Background");
    ASSERT_NE(bg, nullptr);
    EXPECT_NE(bg->get_texture(), nullptr);
}

TEST(VictoryParticlesTest, MotesStayInTheirBandAndOrbsRideFlattenedEllipses) {
    const Vector2 size(1536, 1024);
    // The late times check that motes which have wrapped many times are still inside the band.
    for (double t : {0.0, 1.7, 33.3, 600.0}) {
        for (int i = 0; i < VictoryParticles::MOTE_COUNT; ++i) {
            const auto m = VictoryParticles::mote(i, t, size);
            // For a width of 1536 the band runs from 122.88 to 1413.12. The small tolerance here
            // and below absorbs rounding at the edges.
            ASSERT_GE(m.pos.x, 0.08 * size.x - 1e-9);
            ASSERT_LT(m.pos.x, 0.92 * size.x + 1e-9);
            // The upper limit is -0.12 of the height, about -123 here, so a mote may leave through
            // the top of the window before it wraps. The lower limit is 901.12.
            ASSERT_GE(m.pos.y, 0.3 * size.y - 0.42 * size.y - 1e-9);
            ASSERT_LE(m.pos.y, 0.88 * size.y + 1e-9);
            ASSERT_GE(m.radius, 1.2);
            ASSERT_LT(m.radius, 2.8);
            // Colour and trail follow from the index alone, so a mote keeps both for its whole
            // life; mote 0 has both marks.
            ASSERT_EQ(m.secondary, i % 3 == 0);
            ASSERT_EQ(m.trail, i % 5 == 0);
        }
        for (int i = 0; i < VictoryParticles::RING_COUNT; ++i) {
            const auto r = VictoryParticles::ring(i, t, size);
            // The rings share one centre, half the width across and 0.34 of the height down.
            const Vector2 d = r.orb - Vector2(768, 0.34 * 1024);
            // On the ellipse of half-axes r and 0.46 r.
            EXPECT_NEAR(std::pow(d.x / r.radius, 2) + std::pow(d.y / (0.46 * r.radius), 2), 1.0, 1e-9);
            // The radius grows by 22 per ring and may sway by up to 4, so ring 1 stays between 92
            // and 100.
            EXPECT_NEAR(r.radius, 74 + 22 * i, 4.0 + 1e-9);
            EXPECT_EQ(r.orb_radius, 6 + i);
            EXPECT_EQ(r.secondary, i == 1);
        }
    }
    // Motes rise: a moment later a mote is higher unless it wrapped to the bottom of its band.
    const auto a = VictoryParticles::mote(7, 2.0, size), b = VictoryParticles::mote(7, 2.1, size);
    // The y axis points down, so a smaller y is higher on the screen.
    EXPECT_LT(b.pos.y, a.pos.y);
    // A zero-sized box draws nothing odd (no division by zero).
    const auto z = VictoryParticles::mote(3, 5.0, Vector2());
    EXPECT_TRUE(std::isfinite(z.pos.x) && std::isfinite(z.pos.y));
}

TEST_F(VictoryTest, Screenshots) {
    struct Size {
        int w, h;
    };
    for (const Size s : {Size{1536, 1024}, Size{2400, 1080}, Size{1024, 768}}) {
        const std::string tag = std::to_string(s.w) + "x" + std::to_string(s.h);
        start_app(s.w, s.h);
        seed_to_node("boss");
        rs().gold = 412;
        rs().total_kills = 133;
        VictoryScreen* v = open_victory();
        // Lets the intro finish first; while the title is still scaling, its rectangle would not
        // be the final one.
        seconds(1.0);
        // Everything inside the window.
        for (const char* p : {"Center/Column/Title", "Center/Column/StatsPanel", "Center/Column/Buttons"}) {
            const eng::Rect2 r = v->get_node_as<eng::Control>(p)->get_global_rect();
            EXPECT_GE(r.position.y, 0) << tag << " " << p;
            EXPECT_LE(r.position.y + r.size.y, s.h) << tag << " " << p;
            EXPECT_GE(r.position.x, 0) << tag << " " << p;
            EXPECT_LE(r.position.x + r.size.x, s.w) << tag << " " << p;
        }
        shot_to("victory_boss_" + tag + ".png");
        // Starts a new run in the same app, which drops the boss node, so the second picture shows
        // the plain branch.
        preview_seed();
        open_victory();
        seconds(1.0);
        shot_to("victory_plain_" + tag + ".png");
    }
}

}  // namespace
