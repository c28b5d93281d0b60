// The main menu on the real scene file: play caption and the saved run, the options overlay
// and the volume settings, the reset, the cover layout and the preview mode.
#include <gtest/gtest.h>

#include "MenuFixture.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/HSlider.hpp"
#include "engine/ui/Panel.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/ui/ScreenFit.hpp"

using namespace menutest;
using eng::Rect2;
using eng::Vector2;

namespace {

void expect_rect(const Rect2& got, const Rect2& want, double tol = 0.51) {
    EXPECT_NEAR(got.position.x, want.position.x, tol);
    EXPECT_NEAR(got.position.y, want.position.y, tol);
    EXPECT_NEAR(got.size.x, want.size.x, tol);
    EXPECT_NEAR(got.size.y, want.size.y, tol);
}

void expect_rect(const Vector2& got, const Vector2& want, double tol = 0.51) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

// Wholly inside the window; on an axis where the control is longer than the window (the
// options panel of a 400x300 window at the lowest poster scale), centred on it instead.
void expect_on_screen(const Rect2& got, const Vector2& window) {
    const double lo[2] = {got.position.x, got.position.y}, len[2] = {got.size.x, got.size.y}, room[2] = {window.x, window.y};
    for (int a = 0; a < 2; ++a) {
        if (len[a] <= room[a]) {
            EXPECT_GE(lo[a], -0.5) << "axis " << a;
            EXPECT_LE(lo[a] + len[a], room[a] + 0.5) << "axis " << a;
        } else {
            EXPECT_NEAR(lo[a] + len[a] * 0.5, room[a] * 0.5, 0.5) << "axis " << a;
        }
    }
}

}  // namespace

class MainMenuTest : public MenuFixture {};

TEST_F(MainMenuTest, NothingSavedReadsJugarAndPlayStartsANewRunBeforeLoading) {
    int runs_started = 0;
    rs->run_started.connect([&] { ++runs_started; });
    game::Main* m = open_menu();
    ASSERT_NE(m->play_button(), nullptr);
    EXPECT_EQ(m->play_button()->get_text(), "Jugar");

    frames(2);
    click(center_of(m->play_button()));
    EXPECT_EQ(runs_started, 1);
    frames(1);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/LoadingScreen");
    EXPECT_NE(loading(), nullptr);
}

TEST_F(MainMenuTest, LoadableSaveIsRestoredOnEntryAndPlayKeepsIt) {
    rs->new_run();
    rs->add_diamonds(57);
    rs->current_node_id = 3;
    ASSERT_TRUE(rs->save_progress("manual"));
    make_tree();  // the program started again over the same user folder
    ASSERT_FALSE(rs->has_active_run());

    int runs_started = 0;
    game::Main* m = open_menu();
    rs->run_started.connect([&] { ++runs_started; });
    EXPECT_EQ(m->play_button()->get_text(), "Continuar");
    EXPECT_EQ(rs->diamonds, 57);
    EXPECT_EQ(rs->current_node_id, 3);

    m->_on_play_pressed();
    EXPECT_EQ(runs_started, 0);
    EXPECT_EQ(rs->diamonds, 57);
    frames(1);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/LoadingScreen");
}

TEST_F(MainMenuTest, RunInMemoryIsKeptWithoutReadingTheSaveAgain) {
    rs->add_diamonds(5);  // diamonds alone are progress in memory
    write_text(save_file(), "[run]\npayload = { \"diamonds\": 999 }\n");
    game::Main* m = open_menu();
    EXPECT_EQ(m->play_button()->get_text(), "Continuar");
    EXPECT_EQ(rs->diamonds, 5);
    EXPECT_FALSE(fs::exists(copy_file()));
}

// An unreadable save must neither promise "Continuar" nor be destroyed by the new run.
TEST_F(MainMenuTest, UnreadableSaveIsMovedAsideAndThePlayButtonReadsJugar) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"garbage", "this is not [a config\n\x01\x02 = = =\n"},
        {"payload not a record", "[run]\nsave_version = 1\npayload = [1, 2, 3]\n"},
        {"no payload", "[run]\nsave_version = 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(user_dir_ + "/saves");
        write_text(save_file(), c.text);
        make_tree();
        game::Main* m = open_menu();
        EXPECT_EQ(m->play_button()->get_text(), "Jugar");
        EXPECT_FALSE(fs::exists(save_file()));
        ASSERT_TRUE(fs::exists(copy_file()));
        EXPECT_EQ(read_text(copy_file()), c.text);

        m->_on_play_pressed();
        ASSERT_TRUE(rs->save_progress("manual"));
        EXPECT_EQ(read_text(copy_file()), c.text);  // the new run's save leaves the copy alone
    }
}

TEST_F(MainMenuTest, OptionsShowTheVolumeAndEverySliderStepWritesTheSettings) {
    game::Main* m = open_menu();
    frames(1);
    EXPECT_FALSE(m->options_panel()->is_visible());
    click(center_of(m->options_button()));
    ASSERT_TRUE(m->is_options_open());
    EXPECT_TRUE(m->options_panel()->is_visible());
    EXPECT_TRUE(m->options_scrim()->is_visible());
    EXPECT_EQ(m->options_title()->get_text(), "Opciones");
    EXPECT_EQ(m->volume_caption()->get_text(), "Volumen general");
    EXPECT_EQ(m->options_close_button()->get_text(), "Cerrar");
    EXPECT_EQ(m->volume_value_label()->get_text(), "78%");
    EXPECT_EQ(m->volume_slider()->get_value(), 78);
    EXPECT_FALSE(fs::exists(settings_file())) << "opening the overlay writes nothing";

    // A press on the slider's left end drags the volume to 0: muted, "0%", written at once.
    eng::HSlider* slider = m->volume_slider();
    Rect2 sr = slider->get_screen_rect();
    click(Vector2(sr.position.x + 1, sr.center().y));
    EXPECT_EQ(m->volume_value_label()->get_text(), "0%");
    EXPECT_DOUBLE_EQ(audio->get_master_volume_ratio(), 0.0);
    eng::ConfigFile f;
    ASSERT_EQ(f.load(settings_file()), eng::Error::OK);
    EXPECT_DOUBLE_EQ(f.get_value("audio", "master_volume").as_float(), 0.0);

    slider->set_value(100);
    EXPECT_EQ(m->volume_value_label()->get_text(), "100%");
    ASSERT_EQ(f.load(settings_file()), eng::Error::OK);
    EXPECT_DOUBLE_EQ(f.get_value("audio", "master_volume").as_float(), 1.0);

    // While open, the scrim takes presses meant for the menu buttons.
    int runs = 0;
    rs->run_started.connect([&] { ++runs; });
    click(center_of(m->play_button()));
    frames(1);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/Main");

    click(center_of(m->options_close_button()));
    EXPECT_FALSE(m->is_options_open());
    EXPECT_FALSE(m->options_panel()->is_visible());
    EXPECT_FALSE(m->options_scrim()->is_visible());
}

// The first frame does not show the options overlay, so a start does not build it; built at the
// first opening, it lies where the window of that moment puts it.
TEST_F(MainMenuTest, TheOptionsOverlayIsBuiltAtItsFirstOpeningForTheWindowOfThen) {
    make_tree({2304, 1024});
    game::Main* m = open_menu();
    frames(1);
    EXPECT_EQ(m->find_child("OptionsPanel", true), nullptr);
    EXPECT_EQ(m->find_child("OptionsScrim", true), nullptr);
    tree->set_viewport_size({1000, 1000});
    frames(1);
    click(center_of(m->options_button()));
    ASSERT_TRUE(m->is_options_open());
    ASSERT_NE(m->find_child("OptionsPanel", true), nullptr);
    EXPECT_TRUE(m->options_panel()->is_visible());
    const double s = 1000.0 / 1024.0;
    const Vector2 fs(std::round(1536 * s), std::round(1024 * s));
    const Vector2 fp(std::round((1000 - fs.x) * 0.5), std::round((1000 - fs.y) * 0.5));
    const Rect2& r = m->options_panel_rect;
    const Rect2 painted(fp.x + r.position.x * fs.x / 1536, fp.y + r.position.y * fs.y / 1024, r.size.x * fs.x / 1536,
                        r.size.y * fs.y / 1024);
    expect_rect(m->options_panel()->get_screen_rect(), painted, 1.5);
    EXPECT_EQ(m->volume_value_label()->get_text(), "78%");  // the default volume
}

TEST_F(MainMenuTest, CancelClosesTheOverlayOnlyWhileItIsOpen) {
    game::Main* m = open_menu();
    EXPECT_FALSE(key(eng::Key::Escape)) << "closed overlay: the cancel passes on";
    m->_open_options();
    EXPECT_TRUE(key(eng::Key::Escape));
    EXPECT_FALSE(m->is_options_open());
    m->_open_options();
    eng::InputEvent back;
    back.type = eng::InputType::AppBack;
    EXPECT_TRUE(send(back));
    EXPECT_FALSE(m->is_options_open());
}

TEST_F(MainMenuTest, ResetClearsProgressShowsTheMessageAndKeepsTheVolume) {
    rs->new_run();
    rs->add_diamonds(40);
    rs->mark_first_play_completed();
    ASSERT_TRUE(rs->save_progress("manual"));
    audio->set_master_volume_ratio(0.4);
    make_tree();
    game::Main* m = open_menu();
    ASSERT_EQ(m->play_button()->get_text(), "Continuar");
    EXPECT_FALSE(m->info_panel()->is_visible());
    EXPECT_EQ(m->reset_button()->get_text(), "Reiniciar juego");

    frames(1);
    click(center_of(m->reset_button()));  // asks first
    click(center_of(m->reset_button()));
    EXPECT_EQ(m->play_button()->get_text(), "Jugar");
    EXPECT_EQ(m->reset_button()->get_text(), "Reiniciar juego");
    EXPECT_TRUE(m->info_panel()->is_visible());
    EXPECT_EQ(m->info_label()->get_text(), "Progreso reiniciado. El tutorial volvera a aparecer al empezar.");
    // The scene places the message on the poster, where the player sees it (the class default
    // parks it off the poster), and the message fits its panel on one line.
    const Rect2 shown = m->info_panel()->get_screen_rect();
    EXPECT_EQ(Rect2(Vector2(), Vector2(1536, 1024)).intersection(shown), shown) << shown.position.x << "," << shown.position.y;
    EXPECT_FALSE(shown.intersects(m->reset_button()->get_screen_rect()));
    eng::TextStyle st;
    st.size = m->info_label()->get_theme_font_size("font_size", 16);
    EXPECT_LE(eng::Canvas::measure_text(m->info_label()->get_text(), st).x, m->info_label()->get_size().x);
    EXPECT_FALSE(fs::exists(save_file()));
    EXPECT_EQ(rs->diamonds, 0);
    EXPECT_TRUE(rs->is_first_play);
    EXPECT_DOUBLE_EQ(audio->get_master_volume_ratio(), 0.4);
}

TEST_F(MainMenuTest, ThePosterCoversTheWindowAndTheOverlayFollowsAResize) {
    struct Case {
        Vector2 viewport;
        double scale;
    };
    const Case cases[] = {{{1536, 1024}, 1.0}, {{2304, 1024}, 1.5}, {{1000, 1000}, 1000.0 / 1024.0},
                          {{4000, 3000}, 2.4}, {{400, 300}, 0.62}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewport.x << "x" << c.viewport.y);
        make_tree(c.viewport);
        game::Main* m = open_menu();
        double s = c.scale;
        Vector2 fs(std::round(1536 * s), std::round(1024 * s));
        Vector2 fp((c.viewport - fs) * 0.5);
        fp = Vector2(std::round(fp.x), std::round(fp.y));
        expect_rect(m->get_cover_frame(), Rect2(fp, fs), 1.0);
        auto scaled = [&](const Rect2& r) {
            return Rect2(fp.x + r.position.x * fs.x / 1536, fp.y + r.position.y * fs.y / 1024, r.size.x * fs.x / 1536,
                         r.size.y * fs.y / 1024);
        };
        expect_rect(m->play_button()->get_screen_rect().size, scaled(m->play_button_rect).size);
        // The overlay follows a resize while open, on its painted place unless the window cuts it.
        m->_open_options();
        tree->set_viewport_size(c.viewport * 1.0);
        Rect2 painted = scaled(m->options_panel_rect);
        Rect2 panel = m->options_panel()->get_screen_rect();
        if (game::ScreenFit::lies_inside(painted, Rect2(Vector2(), c.viewport))) {
            expect_rect(panel, painted, 1.5);
        } else {
            expect_on_screen(panel, c.viewport);
        }
        expect_rect(panel.size, painted.size, 1.5);
        double k = fs.x / 1536;
        Rect2 close = m->options_close_button()->get_rect();
        expect_rect(close, Rect2(m->options_close_rect.position * k, m->options_close_rect.size * k), 1.0);
    }
}

// On a window of another shape than 3:2 the poster is cut; a control that the cut would take
// off the screen (at 2400x1080 "Reiniciar juego" was wholly above the top edge and "Opciones"
// half below the bottom) moves inside, keeping its size, and every control the window shows
// whole stays on its painted place.
TEST_F(MainMenuTest, EveryControlLiesOnScreenAndOnItsPaintedPlaceWhereTheWindowShowsIt) {
    struct Case {
        Vector2 viewport;
        bool cuts_reset;  // the painted reset button is not wholly on the screen
    };
    const Case cases[] = {{{1536, 1024}, false}, {{2304, 1536}, false}, {{1200, 800}, false}, {{1024, 768}, false},
                          {{2400, 1080}, true},  {{1920, 1080}, true},  {{1280, 720}, true},  {{3200, 1080}, true},
                          {{2560, 1080}, true},  {{400, 300}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewport.x << "x" << c.viewport.y);
        make_tree(c.viewport);
        game::Main* m = open_menu();
        m->_open_options();
        const Rect2 window(Vector2(), c.viewport);
        const Rect2 frame = m->get_cover_frame();
        auto painted = [&](const Rect2& r) {
            Rect2 local = game::DisplayProfile::get_scaled_rect_in_frame(r, Rect2(Vector2(), frame.size), {1536, 1024});
            return Rect2(frame.position + local.position, local.size);
        };
        struct Shown {
            const char* name;
            eng::Control* control;
            Rect2 design;
        };
        const Shown shown[] = {{"play", m->play_button(), m->play_button_rect},
                               {"options", m->options_button(), m->options_button_rect},
                               {"reset", m->reset_button(), m->reset_button_rect},
                               {"info", m->info_panel(), m->info_panel_rect},
                               {"options panel", m->options_panel(), m->options_panel_rect}};
        EXPECT_EQ(game::ScreenFit::lies_inside(painted(m->reset_button_rect), window), !c.cuts_reset);
        const double small_gap = std::max(8.0, 16.0 * frame.size.x / 1536);
        for (const Shown& sh : shown) {
            SCOPED_TRACE(sh.name);
            const Rect2 got = sh.control->get_screen_rect();
            const Rect2 want = painted(sh.design);
            expect_on_screen(got, c.viewport);
            expect_rect(got.size, want.size, 1e-9);
            if (c.viewport == Vector2(1536, 1024)) {
                EXPECT_EQ(got, sh.design);
            }
            // (The info panel moves with the reset button; checked below.)
            if (!game::ScreenFit::lies_inside(want, window) || sh.control == m->info_panel()) continue;
            // Shown whole where painted: it stays, unless a cut control moved up against it and
            // it gave way just enough to keep the small gap.
            bool pushed = false;
            for (const Shown& other : shown) {
                if (&other == &sh || other.control == m->options_panel()) continue;
                const Rect2 o = other.control->get_screen_rect();
                pushed = pushed || (!game::ScreenFit::lies_inside(painted(other.design), window) &&
                                    std::abs(std::min(std::abs(o.top() - got.bottom()), std::abs(got.top() - o.bottom())) -
                                             small_gap) < 1e-6);
            }
            if (!pushed) expect_rect(got, want, 1e-6);
        }
        // No two menu controls meet, and the info panel keeps its painted place under the button.
        for (size_t i = 0; i < 4; ++i)
            for (size_t j = i + 1; j < 4; ++j)
                EXPECT_FALSE(shown[i].control->get_screen_rect().intersects(shown[j].control->get_screen_rect()))
                    << shown[i].name << " / " << shown[j].name;
        const Rect2 reset = m->reset_button()->get_screen_rect(), info = m->info_panel()->get_screen_rect();
        expect_rect(info.position - reset.position,
                    painted(m->info_panel_rect).position - painted(m->reset_button_rect).position, 1e-6);
        // The button flames and glows are drawn from the buttons' own rectangles in a layer that
        // shares their parent, so they follow a moved button.
        auto* fx = m->get_node_as<eng::Control>("CenterWrap/MenuPanel/Menu/MenuFx");
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->get_parent(), m->options_button()->get_parent());
        EXPECT_EQ(fx->get_rect().position, Vector2());
    }
}

// One press wipes nothing: it turns the button into a confirmation for a few seconds. A second
// press within that time resets; anything else cancels.
TEST_F(MainMenuTest, ResetAsksForASecondPressAndAnythingElseCancels) {
    struct Case {
        const char* name;
        std::function<void(game::Main*)> between;  // after the first press
        bool resets;
    };
    const Case cases[] = {
        {"second press at once", [](game::Main*) {}, true},
        {"second press just inside the wait",
         [this](game::Main*) { frames(int(game::Main::RESET_CONFIRM_SECONDS * 60) - 6); }, true},
        {"the wait runs out",
         [this](game::Main*) { frames(int(game::Main::RESET_CONFIRM_SECONDS * 60) + 2); }, false},
        {"a press elsewhere", [this](game::Main*) { click(eng::Vector2(20, 1000)); }, false},
        {"the options", [this](game::Main* m) {
             click(center_of(m->options_button()));
             m->_close_options();
         }, false},
        {"a key", [this](game::Main*) { key(eng::Key::Space); }, false},
        {"the back request",
         [this](game::Main*) {
             eng::InputEvent back;
             back.type = eng::InputType::AppBack;
             send(back);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_tree();
        rs->new_run();
        rs->add_diamonds(40);
        rs->mark_first_play_completed();
        ASSERT_TRUE(rs->save_progress("manual"));
        game::Main* m = open_menu();
        frames(1);

        click(center_of(m->reset_button()));
        EXPECT_TRUE(m->is_reset_armed());
        EXPECT_EQ(m->reset_button()->get_text(), "Toca otra vez para confirmar");
        EXPECT_EQ(rs->diamonds, 40);
        EXPECT_TRUE(fs::exists(save_file()));
        EXPECT_TRUE(rs->tutorial_completed);
        EXPECT_FALSE(m->info_panel()->is_visible());
        // The longer caption fits its button.
        eng::TextStyle st;
        st.size = m->reset_button()->get_theme_font_size("font_size", 16);
        EXPECT_LE(eng::Canvas::measure_text(m->reset_button()->get_text(), st).x, m->reset_button()->get_size().x);
        EXPECT_GE(st.size, 10);

        c.between(m);
        EXPECT_EQ(m->is_reset_armed(), c.resets);
        if (!c.resets) EXPECT_EQ(m->reset_button()->get_text(), "Reiniciar juego");
        click(center_of(m->reset_button()));
        EXPECT_EQ(rs->diamonds, c.resets ? 0 : 40);
        EXPECT_EQ(rs->tutorial_completed, !c.resets);
        EXPECT_EQ(fs::exists(save_file()), !c.resets);
        EXPECT_EQ(m->is_reset_armed(), !c.resets);  // a cancelled confirmation asks again
    }
}

TEST_F(MainMenuTest, ResetConfirmationLooks) {
    for (const eng::Vector2 vp : {eng::Vector2(1536, 1024), eng::Vector2(2340, 1080), eng::Vector2(1024, 768)}) {
        make_tree(vp);
        game::Main* m = open_menu();
        frames(1);
        click(center_of(m->reset_button()));
        frames(2);
        screenshot("main_reset_confirm_" + std::to_string(int(vp.x)) + "x" + std::to_string(int(vp.y)) + ".png");
        eng::TextStyle st;
        st.size = m->reset_button()->get_theme_font_size("font_size", 16);
        EXPECT_LE(eng::Canvas::measure_text(m->reset_button()->get_text(), st).x, m->reset_button()->get_size().x);
    }
}

TEST_F(MainMenuTest, TheMovedResetButtonTakesATapAndShowsItsMessageOnScreen) {
    for (const Vector2 viewport : {Vector2(2400, 1080), Vector2(1280, 720)}) {
        SCOPED_TRACE(testing::Message() << viewport.x << "x" << viewport.y);
        make_tree(viewport);
        rs->new_run();
        rs->add_diamonds(12);
        ASSERT_TRUE(rs->save_progress("manual"));
        game::Main* m = open_menu();
        ASSERT_EQ(m->play_button()->get_text(), "Continuar");
        frames(1);
        const Rect2 reset = m->reset_button()->get_screen_rect();
        ASSERT_GE(reset.top(), 0.0);
        click(reset.center());
        EXPECT_TRUE(m->is_reset_armed());
        click(reset.center());
        EXPECT_EQ(m->play_button()->get_text(), "Jugar");
        EXPECT_EQ(rs->diamonds, 0);
        EXPECT_FALSE(fs::exists(save_file()));
        ASSERT_TRUE(m->info_panel()->is_visible());
        const Rect2 info = m->info_panel()->get_screen_rect();
        EXPECT_TRUE(game::ScreenFit::lies_inside(info, Rect2(Vector2(), viewport)));
        EXPECT_FALSE(info.intersects(reset));
        EXPECT_GT(info.top(), reset.top());
    }
}

// Below the design size the panel's boxes shrink with the poster; their texts used to keep
// their full size, so at 1280x720 the hint wrapped onto the close button. Each text now fits its
// box on one line, and at the design size the sizes are the given ones.
TEST_F(MainMenuTest, OptionsTextsFitTheirBoxesAtEveryWindowSize) {
    const Vector2 viewports[] = {{1536, 1024}, {1280, 720}, {1024, 768}, {2400, 1080}, {400, 300}};
    for (const Vector2& v : viewports) {
        SCOPED_TRACE(testing::Message() << v.x << "x" << v.y);
        make_tree(v);
        game::Main* m = open_menu();
        m->_open_options();
        frames(1);
        for (eng::Label* l : {m->options_title(), m->volume_caption(), m->volume_value_label(), m->options_hint()}) {
            eng::TextStyle st;
            st.size = l->get_theme_font_size("font_size", 16);
            const Vector2 text = eng::Canvas::measure_text(l->get_text(), st);
            EXPECT_LE(text.x, l->get_size().x + 0.5) << l->get_text();
            EXPECT_LE(eng::Canvas::line_height(st), l->get_size().y + 2.0) << l->get_text();
        }
        if (v.x == 1536) {
            EXPECT_EQ(m->options_title()->get_theme_font_size("font_size", 0), 26);
            EXPECT_EQ(m->options_hint()->get_theme_font_size("font_size", 0), 17);
            EXPECT_EQ(m->volume_value_label()->get_theme_font_size("font_size", 0), 22);
        }
    }
}

TEST_F(MainMenuTest, ResizeRunsTheLayoutAgain) {
    game::Main* m = open_menu();
    tree->set_viewport_size(Vector2(3072, 2048));
    expect_rect(m->get_cover_frame(), Rect2(0, 0, 3072, 2048));
    expect_rect(m->play_button()->get_screen_rect(), Rect2(936, 1302, 1200, 216), 1.0);
}

TEST_F(MainMenuTest, HoverGrowsTheButtonAndIdleMotionResumesAfterTheExitTween) {
    game::Main* m = open_menu();
    frames(3);
    move_to(center_of(m->play_button()));
    EXPECT_EQ(m->get_hovered_button(), m->play_button());
    frames(12);  // 0.2 s > 0.14 s
    EXPECT_NEAR(m->play_button()->get_scale().x, 1.08, 1e-6);
    move_to(Vector2(5, 5));
    EXPECT_EQ(m->get_hovered_button(), nullptr);
    frames(6);  // 0.1 s into the 0.18 s exit: the tween, not the idle motion, drives the scale
    double mid = m->play_button()->get_scale().x;
    EXPECT_GT(mid, 1.031);
    frames(20);
    double t = m->get_menu_clock();
    EXPECT_NEAR(m->play_button()->get_scale().x, 1.0 + 0.03 * std::sin(2.1 * t), 1e-9);
}

TEST_F(MainMenuTest, PreviewModeShowsTheHiddenPartsAndWorksBeforeAndAfterEntry) {
    auto node = tree->scenes().instantiate(game::Main::SCENE_PATH);
    auto* m = dynamic_cast<game::Main*>(node.get());
    ASSERT_NE(m, nullptr);
    m->set_debug_preview_mode(true);
    tree->set_current_scene_now(std::move(node), game::Main::SCENE_PATH);
    EXPECT_TRUE(m->how_to_play_button()->is_visible());
    EXPECT_FALSE(m->how_to_play_button()->is_disabled());
    EXPECT_TRUE(m->info_panel()->is_visible());
    EXPECT_EQ(m->info_label()->get_text(), "Panel informativo de prueba.");

    // The editor's cycle: new rectangles, the flag again, then a layout.
    m->how_to_play_button_rect = Rect2(100, 200, 300, 60);
    m->set_debug_preview_mode(true);
    m->refresh_layout();
    expect_rect(m->how_to_play_button()->get_screen_rect(), Rect2(100, 200, 300, 60));

    m->set_debug_preview_mode(false);
    EXPECT_FALSE(m->how_to_play_button()->is_visible());
    EXPECT_TRUE(m->how_to_play_button()->is_disabled());
    EXPECT_FALSE(m->info_panel()->is_visible());
    EXPECT_EQ(m->info_label()->get_text(), "");
}

TEST_F(MainMenuTest, TheSceneFileSetsTheRectanglesByName) {
    auto root = eng::SceneFile::read_root_properties(game::Main::SCENE_PATH);
    for (const char* prop : {"play_button_rect", "options_button_rect", "reset_button_rect", "how_to_play_button_rect",
                             "info_panel_rect", "options_panel_rect", "options_title_rect", "options_volume_label_rect",
                             "options_slider_rect", "options_value_rect", "options_hint_rect", "options_close_rect"})
        EXPECT_TRUE(root.has(eng::Variant(prop))) << prop;

    // A rectangle line as the layout editor writes it reaches the screen before it enters.
    eng::SceneFile sf;
    std::string text = read_text(std::string(GAME_SOURCE_DIR) + "/data/scenes/Main.scene");
    std::string from = "play_button_rect = Rect2(468, 651, 600, 108)";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "play_button_rect = Rect2(10, 20.5, 300, 0.25)");
    ASSERT_EQ(sf.parse(text, "Main.scene"), eng::Error::OK);
    auto node = sf.instantiate({}, &eng::ClassRegistry::global());
    auto* m = dynamic_cast<game::Main*>(node.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->play_button_rect, Rect2(10, 20.5, 300, 0.25));
    EXPECT_EQ(eng::ClassRegistry::global().get_property(*m, "options_close_rect").as_rect2(), Rect2(228, 220, 216, 38));
    EXPECT_EQ(m->get_name(), "Control");
    for (const char* path : {"CenterWrap/MenuPanel/Menu/PlayButton", "CenterWrap/MenuPanel/Menu/OptionsButton",
                             "CenterWrap/MenuPanel/Menu/HowToPlayButton", "CenterWrap/MenuPanel/Menu/InfoPanel",
                             "CenterWrap/MenuPanel/Menu/InfoPanel/InfoLabel", "CenterWrap/MenuPanel/PosterShadow",
                             "CenterWrap/MenuPanel/Poster", "CenterWrap/MenuPanel/Menu/MenuFx"})
        EXPECT_NE(m->get_node(path), nullptr) << path;
}

TEST_F(MainMenuTest, MenuBuiltInCodeWithoutItsSceneFileStillWorks) {
    tree->set_current_scene_now(std::make_unique<game::Main>(), "scenes/Main");
    game::Main* m = menu();
    ASSERT_NE(m->play_button(), nullptr);
    EXPECT_EQ(m->play_button()->get_text(), "Jugar");
    EXPECT_NE(m->get_node("CenterWrap/MenuPanel/Menu/MenuFx"), nullptr);
    expect_rect(m->play_button()->get_screen_rect(), m->play_button_rect);
}
