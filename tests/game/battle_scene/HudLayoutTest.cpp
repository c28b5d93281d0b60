// The HUD's placement rules on explicit rectangles and in the real scene at the window sizes the
// game ships for, its messages and its intro lock.
#include <gtest/gtest.h>

#include <fstream>

#include "BattleSceneFixture.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/TextureRect.hpp"
#include "support/OffscreenView.hpp"

using battle_test::BattleSceneFixture;
using eng::Rect2;
using game::HUD;

namespace {

void expect_rect(const Rect2& got, const Rect2& want, const char* what) {
    EXPECT_NEAR(got.position.x, want.position.x, 1e-6) << what;
    EXPECT_NEAR(got.position.y, want.position.y, 1e-6) << what;
    EXPECT_NEAR(got.size.x, want.size.x, 1e-6) << what;
    EXPECT_NEAR(got.size.y, want.size.y, 1e-6) << what;
}

}  // namespace

TEST(HudPlacementRules, DefaultsOnTheDesignScreen) {
    const game::BattleHudLayout l;
    const Rect2 b(0, 0, 1536, 1024);
    const Rect2 f = HUD::top_bar_screen_rect(l.top_bar_art_rect, b, b);
    expect_rect(f, Rect2(376, 10, 923, 63), "top bar");
    expect_rect(HUD::top_bar_child_screen_rect(l.top_bar_art_rect, l.start_rect, f), Rect2(349 + 69, 32 - 8, 83, 26),
                "start");
    expect_rect(HUD::top_bar_child_screen_rect(l.top_bar_art_rect, l.gold_rect, f), Rect2(718 + 69, 33 - 8, 59, 10),
                "gold (floored)");
    expect_rect(HUD::message_screen_rect(l.top_bar_art_rect, l.message_rect, f, b), Rect2(36, 81, 1464, 24),
                "message");
    // The grimoire stands where its layout rectangle says across, on the screen's bottom edge.
    const Rect2 g = HUD::grimoire_screen_rect(l.grimoire_art_rect, b, b);
    expect_rect(g, Rect2(108, 905, 529, 105), "grimoire");
    expect_rect(HUD::card_in_frame(l.grimoire_art_rect, l.card_prism_rect, g), Rect2(373, 773 + 145, 71, 69),
                "prism card");
}

TEST(HudPlacementRules, NarrowFieldShrinksTopBarAndGrimoireKeepsBounds) {
    const game::BattleHudLayout l;
    const Rect2 v(0, 0, 900, 600);
    const Rect2 f = HUD::top_bar_screen_rect(l.top_bar_art_rect, v, v);
    EXPECT_LE(f.size.x, 800);
    EXPECT_GE(f.position.x, 0);
    EXPECT_LE(f.position.x + f.size.x, 900);
    // Never below 320/923 of its size on a very narrow field of the design height.
    const Rect2 tiny = HUD::top_bar_screen_rect(l.top_bar_art_rect, Rect2(0, 0, 200, 1024), Rect2(0, 0, 2000, 1024));
    EXPECT_NEAR(tiny.size.x, 320, 1.0);
    // On a very low screen: at most 22 % of its height, at half size at least, 14 half-size px
    // above its bottom.
    const Rect2 low(0, 0, 1536, 300);
    const Rect2 g = HUD::grimoire_screen_rect(l.grimoire_art_rect, low, low);
    EXPECT_LE(g.size.y, 300 * 0.22 + 1e-9);
    EXPECT_DOUBLE_EQ(g.size.x, 264);
    EXPECT_DOUBLE_EQ(g.position.y, std::floor(300 - 7 - 52.5));
    // The message never closer than 8 px below the bar.
    const Rect2 m = HUD::message_screen_rect(l.top_bar_art_rect, Rect2(24, 70, 1488, 24), f, v);
    EXPECT_GE(m.position.y, f.position.y + f.size.y + 8 - 1);
    // Empty rectangles give nothing.
    EXPECT_FALSE(HUD::top_bar_screen_rect(Rect2(), v, v).has_area());
    EXPECT_FALSE(HUD::grimoire_screen_rect(Rect2(), v, v).has_area());
    EXPECT_FALSE(HUD::card_in_frame(l.grimoire_art_rect, Rect2(), g).has_area());
}

// The HUD keeps its reference size on a field of the design height or more and shrinks with a
// lower one, so a short screen loses no more of the field to it than the design screen does.
TEST(HudPlacementRules, HudShrinksWithAFieldBelowTheDesignHeight) {
    const game::BattleHudLayout l;
    struct Case {
        Rect2 b;
        double k;
    };
    const Case cases[] = {
        {Rect2(0, 0, 1536, 1024), 1.0}, {Rect2(390, 0, 1620, 1080), 1.0}, {Rect2(0, 0, 1280, 720), 720.0 / 1024},
        {Rect2(-64, 0, 1151, 768), 0.75}, {Rect2(0, 0, 600, 400), 0.5},  // never below half
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(HUD::hud_scale(c.b), c.k) << c.b.size.y;
        const Rect2 f = HUD::top_bar_screen_rect(l.top_bar_art_rect, c.b, c.b);
        EXPECT_NEAR(f.size.y, 63 * c.k, 1.0) << c.b.size.y;
        EXPECT_NEAR(f.position.y, c.b.position.y + 10 * c.k, 1.0) << c.b.size.y;
    }
}

// The grimoire's centre lies over the point of the field that its layout rectangle's centre
// marks (so moving it in the layout moves it on screen), and never closer than 28 (scaled) px to
// either side of the screen; a screen too narrow for both centres it.
TEST(HudPlacementRules, GrimoireFollowsItsLayoutPlaceAndKeepsItsSideMargins) {
    const Rect2 reference(108, 760, 529, 105), right(880, 760, 529, 105);
    struct Case {
        Rect2 g, v, b;
        double x, width;
    };
    const Rect2 design(0, 0, 1536, 1024);
    const Case cases[] = {
        {reference, design, design, 108, 529},
        {right, design, design, 880, 529},
        {right, Rect2(0, 0, 2400, 1080), Rect2(390, 0, 1620, 1080), 1332, 529},  // 390 + 1144.5 x 1.0547 - 264.5
        {right, Rect2(0, 0, 1024, 768), Rect2(-64, 0, 1151, 768), 595, 396},     // three quarters
        {Rect2(0, 760, 529, 105), design, design, 28, 529},                     // would start at 0
        {Rect2(1400, 760, 529, 105), design, design, 979, 529},                 // and past the right side
        {reference, Rect2(0, 0, 340, 600), Rect2(0, 0, 340, 600), 15, 309},     // too narrow: centred
    };
    for (const Case& c : cases) {
        const Rect2 r = HUD::grimoire_screen_rect(c.g, c.v, c.b);
        const std::string at = std::to_string(int(c.g.position.x)) + " on " + std::to_string(int(c.v.size.x)) + "x" +
                               std::to_string(int(c.v.size.y));
        EXPECT_DOUBLE_EQ(r.position.x, c.x) << at;
        EXPECT_DOUBLE_EQ(r.size.x, c.width) << at;
        EXPECT_NEAR(r.position.y + r.size.y, c.v.size.y - 14 * HUD::hud_scale(c.b), 2.0) << at;  // floored
    }
}

class HudScreens : public BattleSceneFixture, public ::testing::WithParamInterface<eng::Vector2> {};

// The shipped layout keeps every HUD element on screen at the window sizes the game is played at.
TEST_P(HudScreens, EveryHudElementIsOnScreen) {
    const eng::Vector2 size = GetParam();
    start({}, size);
    frames(2);
    const Rect2 screen(0, 0, size.x, size.y);
    for (const std::string& id : hud_->get_battle_hud_target_ids()) {
        if (id == "battle_area") continue;
        const Rect2 r = hud_->get_battle_hud_target_global_rect(id);
        ASSERT_TRUE(r.has_area()) << id;
        EXPECT_GE(r.position.x, 0) << id;
        EXPECT_GE(r.position.y, 0) << id;
        EXPECT_LE(r.position.x + r.size.x, size.x) << id;
        EXPECT_LE(r.position.y + r.size.y, size.y) << id;
    }
    // Counters are centred on small rectangles: their text must fit on screen too.
    for (eng::Label* l : {hud_->gold_label(), hud_->lives_label(), hud_->wave_label()}) {
        const Rect2 r = l->get_global_rect();
        EXPECT_GE(r.center().y - 12, 0);
    }
    // The grimoire and the top bar do not overlap.
    EXPECT_FALSE(hud_->get_battle_hud_target_global_rect("top_bar_art")
                     .intersects(hud_->get_battle_hud_target_global_rect("grimoire_art")));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, HudScreens,
                         ::testing::Values(eng::Vector2(1536, 1024), eng::Vector2(1920, 1080), eng::Vector2(2400, 1080),
                                           eng::Vector2(1280, 720), eng::Vector2(1024, 768), eng::Vector2(800, 600)));

struct FieldCase {
    eng::Vector2 size;
    int battle;
};

class HudClearOfTheField : public BattleSceneFixture, public ::testing::WithParamInterface<FieldCase> {};

// Battles 1 (one route) and 4 (two routes) on every screen shape from 4:3 to 20:9: no build cell
// lies under the top bar or the grimoire, no route passes under the top bar, and every route keeps
// clear of the grimoire by more than half an enemy's width.
TEST_P(HudClearOfTheField, RoutesAndBuildCellsStayClearOfTheHud) {
    const FieldCase c = GetParam();
    start({"--battle-test=" + std::to_string(c.battle)}, c.size);
    frames(2);
    const Rect2 bar = hud_->get_battle_hud_target_global_rect("top_bar_art");
    const Rect2 grimoire = hud_->get_battle_hud_target_global_rect("grimoire_art");
    ASSERT_TRUE(bar.has_area());
    ASSERT_TRUE(grimoire.has_area());
    const double field_scale = combat_->get_battle_rect().size.y / 1024.0;
    const Rect2 keep_off = grimoire.grow(32 * field_scale);
    ASSERT_FALSE(combat_->build_tiles.empty());
    for (const auto& [cell, tile] : combat_->build_tiles) {
        EXPECT_FALSE(tile->hitbox.intersects(bar)) << "cell " << cell.x << "," << cell.y;
        EXPECT_FALSE(tile->hitbox.intersects(grimoire)) << "cell " << cell.x << "," << cell.y;
    }
    const auto routes = combat_->get_path_routes();
    ASSERT_EQ(routes.size(), c.battle >= 4 ? 2u : 1u);
    for (size_t r = 0; r < routes.size(); ++r)
        for (size_t i = 0; i + 1 < routes[r].size(); ++i) {
            const eng::Vector2 a = routes[r][i], b = routes[r][i + 1];
            const int steps = std::max(1, int(a.distance_to(b) / 4));
            for (int k = 0; k <= steps; ++k) {
                const eng::Vector2 p = a + (b - a) * (double(k) / steps);
                ASSERT_FALSE(bar.has_point(p)) << "route " << r << " under the top bar at " << p.x << "," << p.y;
                ASSERT_FALSE(keep_off.has_point(p)) << "route " << r << " under the cards at " << p.x << "," << p.y;
            }
        }

    // The wave hint line, as its lines are drawn, keeps off the road where the enemies come in:
    // the first wave's own message, and one as long as a wave of three kinds with its hint.
    combat_->start_combat();
    for (int i = 0; i < 600 && hud_->get_message().rfind("Oleada 1/", 0) != 0; ++i) frames(1);
    const std::string wave_message = hud_->get_message();
    ASSERT_EQ(wave_message.rfind("Oleada 1/", 0), 0u) << wave_message;
    const std::string long_message =
        wave_message + " Llegan tres familias a la vez.";
    const double road_half_width = 20 * field_scale;
    for (const std::string& text : {wave_message, long_message}) {
        hud_->set_message(text);
        frames(1);
        eng::Label* label = hud_->message_label();
        const Rect2 box = label->get_global_rect();
        EXPECT_GE(box.position.x, 0);
        EXPECT_LE(box.position.x + box.size.x, c.size.x);
        EXPECT_GE(box.position.y, bar.position.y + bar.size.y);
        const eng::TextStyle style = label->text_style();
        const double line_height = eng::Canvas::line_height(style);
        const std::vector<std::string> lines = label->get_lines();
        ASSERT_LE(lines.size(), size_t(HUD::MESSAGE_MAX_LINES)) << text;
        for (size_t i = 0; i < lines.size(); ++i) {
            const double w = eng::Canvas::measure_text(lines[i], style).x;
            const Rect2 drawn = Rect2(box.position.x + std::floor((box.size.x - w) / 2), box.position.y + i * line_height,
                                      w, line_height)
                                    .grow(road_half_width + style.outline_size);
            EXPECT_FALSE(drawn.intersects(grimoire)) << "line " << i;
            for (size_t r = 0; r < routes.size(); ++r)
                for (size_t j = 0; j + 1 < routes[r].size(); ++j) {
                    const eng::Vector2 a = routes[r][j], b = routes[r][j + 1];
                    const int steps = std::max(1, int(a.distance_to(b) / 4));
                    for (int k = 0; k <= steps; ++k) {
                        const eng::Vector2 p = a + (b - a) * (double(k) / steps);
                        ASSERT_FALSE(drawn.has_point(p)) << "line " << i << " \"" << lines[i] << "\" over route " << r
                                                         << " at " << p.x << "," << p.y;
                    }
                }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    PhoneShapes, HudClearOfTheField,
    ::testing::Values(FieldCase{{2340, 1080}, 1}, FieldCase{{2340, 1080}, 4}, FieldCase{{2400, 1080}, 1},
                      FieldCase{{2400, 1080}, 4}, FieldCase{{1920, 1080}, 1}, FieldCase{{1920, 1080}, 4},
                      FieldCase{{1280, 720}, 1}, FieldCase{{1280, 720}, 4}, FieldCase{{1024, 768}, 1},
                      FieldCase{{1024, 768}, 4}, FieldCase{{1536, 1024}, 1}, FieldCase{{1536, 1024}, 4},
                      FieldCase{{800, 600}, 4}),
    [](const ::testing::TestParamInfo<FieldCase>& info) {
        return std::to_string(int(info.param.size.x)) + "x" + std::to_string(int(info.param.size.y)) + "_battle" +
               std::to_string(info.param.battle);
    });

// The slot of the current speed glows all the time; its caption must still read as clearly as the
// captions of the unlit slots: dark ink around bright glyphs, not a wash of the glow's colour.
class HudSlotCaptions : public BattleSceneFixture, public ::testing::WithParamInterface<eng::Vector2> {
protected:
    struct Ink {
        double darkest = 1, brightest = 0;
        double contrast() const { return brightest - darkest; }
    };
    static Ink ink_in(const eng::Image& img, const Rect2& slot) {
        // The middle of the slot, where the caption is, clear of the frame and its rounded ends.
        const Rect2 inner(slot.position.x + slot.size.x * 0.25, slot.position.y + slot.size.y * 0.25,
                          slot.size.x * 0.5, slot.size.y * 0.5);
        Ink ink;
        for (int y = int(inner.position.y); y < int(inner.position.y + inner.size.y); ++y)
            for (int x = int(inner.position.x); x < int(inner.position.x + inner.size.x); ++x) {
                const eng::Color c = img.get_pixel(x, y);
                const double lum = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
                ink.darkest = std::min(ink.darkest, lum);
                ink.brightest = std::max(ink.brightest, lum);
            }
        return ink;
    }
};

TEST_P(HudSlotCaptions, LitSlotCaptionReadsOverItsGlow) {
    const eng::Vector2 size = GetParam();
    testfiles::OffscreenView view;
    ASSERT_TRUE(view.open(int(size.x), int(size.y)));
    start({}, size);
    seconds(4.0);  // past the intel panel, glows running
    for (int lit = 0; lit < 3; ++lit) {
        hud_->_on_speed_slot_pressed(lit);
        frames(20);  // past the press's look hold
        const eng::Image img = view.draw(*tree_);
        static const char* ids[3] = {"speed_1x", "speed_2x", "speed_3x"};
        const Ink on = ink_in(img, hud_->get_battle_hud_target_global_rect(ids[lit]));
        const Ink off = ink_in(img, hud_->get_battle_hud_target_global_rect(ids[(lit + 1) % 3]));
        EXPECT_LT(on.darkest, 0.2) << "lit slot " << lit << ": the caption's dark ring is washed out";
        EXPECT_GT(on.brightest, 0.8) << "lit slot " << lit;
        EXPECT_GE(on.contrast(), off.contrast() * 0.9) << "lit slot " << lit;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, HudSlotCaptions,
                         ::testing::Values(eng::Vector2(1536, 1024), eng::Vector2(1280, 720), eng::Vector2(800, 600)),
                         [](const ::testing::TestParamInfo<eng::Vector2>& info) {
                             return std::to_string(int(info.param.x)) + "x" + std::to_string(int(info.param.y));
                         });

TEST_F(BattleSceneFixture, ResizeLaysTheHudOutAgain) {
    start();
    const Rect2 before = hud_->get_battle_hud_target_global_rect("grimoire_art");
    tree_->set_viewport_size({1024, 768});
    const Rect2 after = hud_->get_battle_hud_target_global_rect("grimoire_art");
    EXPECT_FALSE(before == after);
    EXPECT_NEAR(after.position.y + after.size.y, 768 - 14 * 0.75, 2.0);  // both floored
}

TEST_F(BattleSceneFixture, LayoutAssignedAfterSetupTakesEffectOnRefresh) {
    start();
    auto layout = hud_->battle_hud_layout->duplicate();
    const Rect2 start_before = hud_->get_battle_hud_target_global_rect("start");
    layout->top_bar_art_rect.position.x += 20;  // moves the children the other way
    hud_->battle_hud_layout = layout;
    hud_->refresh_layout();
    const Rect2 start_after = hud_->get_battle_hud_target_global_rect("start");
    EXPECT_DOUBLE_EQ(start_after.position.x, start_before.position.x - 20);
    EXPECT_TRUE(hud_->get_battle_hud_target_global_rect("nothing") == Rect2());
}

TEST_F(BattleSceneFixture, WaveMessagesNameTheEnemies) {
    start();
    ASSERT_GE(combat_->rounds.size(), 2u);
    auto& w1 = combat_->rounds[1].dict_mut();
    w1.set("enemy_types", eng::Array{"golem", "golem", "zz_one", "zz_two", "zz_three"});
    w1.set("hint", "");
    combat_->wave_started.emit(1, 3);
    EXPECT_EQ(message(), "Oleada 2/3: " + tree_->service<game::GameData>("GameData")->get_enemy_name("golem") +
                             " | zz_one | zz_two +1");
    w1.erase("enemy_types");
    w1.erase("elements");
    combat_->wave_started.emit(1, 3);
    EXPECT_EQ(message(), "Oleada 2/3: Sin datos");
    combat_->wave_cleared.emit(1);
    EXPECT_EQ(message(), "Oleada superada. Reacomoda tus magos.");
}

TEST_F(BattleSceneFixture, IntroLockHoldsStartAndPause) {
    start();
    hud_->set_intro_locked(true, "  Espera.  ");
    EXPECT_TRUE(hud_->start_button()->is_disabled());
    EXPECT_TRUE(hud_->pause_button()->is_disabled());
    hud_->_on_start_pressed();
    EXPECT_EQ(message(), "Espera.");
    EXPECT_FALSE(combat_->is_started);
    click(hud_->speed_button(1));  // speed works under the lock
    EXPECT_EQ(message(), "Velocidad 2x.");
    hud_->set_intro_locked(false);
    EXPECT_FALSE(hud_->start_button()->is_disabled());
    EXPECT_TRUE(hud_->pause_button()->is_disabled());  // not started yet
    hud_->set_intro_locked(true);
    hud_->_on_start_pressed();
    EXPECT_EQ(message(), "Espera.");  // the text stays for later locks
}

TEST_F(BattleSceneFixture, SetupMessageAndCountersFollowTheRun) {
    start();
    EXPECT_EQ(message().find(": "), message().find(':'));
    EXPECT_EQ(message().rfind("Tierra", 0), 0u) << message();
    run_state_->add_gold(7);
    EXPECT_EQ(hud_->gold_label()->get_text(), std::to_string(run_state_->gold));
    run_state_->lose_lives(1);
    EXPECT_EQ(hud_->lives_label()->get_text(), std::to_string(run_state_->lives) + "/20");
}

// Without its layout file the HUD takes the built-in rectangles, says so once, and every
// control keeps its place and its size; a damaged file is named the same way.
TEST_F(BattleSceneFixture, MissingOrDamagedLayoutFileGivesTheDefaultHud) {
    const std::string file = data_dir_ + "/resources/ui/battle_hud_layout.cfg";
    for (const char* damage : {"", "[battle_hud_layout\nbroken"}) {
        std::filesystem::remove(file);
        if (*damage) {
            std::ofstream(file) << damage;
        }
        eng::LogCapture log;
        start();
        ASSERT_NE(hud_->battle_hud_layout, nullptr) << damage;
        const game::BattleHudLayout defaults;
        for (const std::string& id : defaults.get_ids())
            EXPECT_EQ(hud_->battle_hud_layout->get_rect(id), defaults.get_rect(id)) << id;
        for (const char* id : {"start", "pause", "restart", "back", "card_cannon", "top_bar_art", "grimoire_art"})
            EXPECT_TRUE(hud_->get_battle_hud_target_global_rect(id).has_area()) << id << " " << damage;
        int naming = 0;
        for (const std::string& line : log.lines())
            if (line.find("[BattleHudLayout]") != std::string::npos &&
                line.find("battle_hud_layout.cfg") != std::string::npos)
                ++naming;
        // The HUD's own line; a damaged file is reported by the controller's read too.
        EXPECT_EQ(naming, *damage ? 2 : 1) << damage;
        tree_.reset();
    }
}
