// A plain tree for the tutorial panel: a pausable screen with a button under the panel, a
// temporary data and user folder, fixed 1/60 s frames and pointer helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/ui/InputRouter.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Control.hpp"
#include "engine/ui/UiTestUtil.hpp"
#include "game/ui/TutorialPanel.hpp"
#include "game/ui/TutorialStep.hpp"
#include "support/TestFiles.hpp"

namespace game::testing {

// Counts its frames, so tests see whether the tree's pause holds it.
class FrameCounter : public eng::Node {
public:
    using eng::Node::Node;
    int frames = 0;
    void _process(double) override { ++frames; }
};

inline eng::InputEvent mouse(double x, double y, bool pressed, eng::MouseButton b = eng::MouseButton::Left) {
    return uitest::mouse_button(x, y, pressed, b);
}

inline eng::InputEvent finger(double x, double y, bool pressed) { return uitest::touch(x, y, pressed); }

class TutorialTreeTest : public ::testing::Test {
protected:
    static constexpr double DT = 1.0 / 60.0;

    void SetUp() override {
        root_ = testfiles::make_temp_folder("game-tutorial");
        ASSERT_FALSE(root_.empty());
        std::filesystem::create_directories(root_ + "/data");
        std::filesystem::create_directories(root_ + "/user");
        eng::OS::init_for_tests(root_ + "/user", root_ + "/data");
        screen_presses = 0;
        emitted.clear();
        order.clear();
        finished = 0;
        panel = nullptr;
        panel_ref.reset();
        tree = std::make_unique<eng::SceneTree>();
        auto scr = std::make_unique<eng::Control>("Screen");
        scr->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
        scr->set_mouse_filter(eng::MouseFilter::Ignore);
        screen = scr.get();
        tree->set_current_scene_now(std::move(scr), "scenes/Test");
        // A button where no preset puts the dialogue box.
        auto b = std::make_unique<eng::Button>("ScreenButton", "Pulsar");
        b->set_rect(eng::Rect2(40, 60, 200, 80));
        screen_button = screen->add_child(std::move(b));
        screen_button->pressed.connect([this] { ++screen_presses; });
        counter = screen->add_child(std::make_unique<FrameCounter>("Counter"));
    }

    void TearDown() override {
        tree.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // A panel added to the screen with its signals recorded.
    TutorialPanel* add_panel() {
        auto p = std::make_unique<TutorialPanel>();
        p->rng().set_seed(77);
        panel = screen->add_child(std::move(p));
        panel_ref = eng::NodeRef<TutorialPanel>(panel);
        panel->tutorial_step_changed.connect([this](const eng::Dictionary& d) { emitted.push_back(d); });
        panel->tutorial_finished.connect([this] {
            ++finished;
            order.push_back("finished");
        });
        panel->tutorial_step_changed.connect(
            [this](const eng::Dictionary& d) { order.push_back(d.empty() ? "{}" : "step"); });
        return panel;
    }

    void start(const std::vector<TutorialStep>& steps) {
        eng::Array arr;
        for (const auto& s : steps) arr.emplace_back(s.to_dictionary());
        panel->start_tutorial_sequence("Mago Oscuro", nullptr, arr);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) tree->process_frame(DT);
    }
    void seconds(double s) {
        // Whole frames; the typewriter carries the remainder, so counts are exact.
        frames(static_cast<int>(std::lround(s / DT)));
    }
    // Up to the frame whose tweens end the 0.3 s entrance (the first line begins there).
    void finish_entrance() {
        for (int i = 0; i < 40 && panel && panel_ref.valid() && !entrance_over(); ++i) tree->process_frame(DT);
    }
    bool entrance_over() const { return !panel->is_in_transition() || finished > 0; }

    bool press(double x, double y) {
        bool handled = eng::route_input(*tree, mouse(x, y, true));
        eng::route_input(*tree, mouse(x, y, false));
        return handled;
    }
    bool tap_box() {
        eng::Rect2 r = panel->get_box_screen_rect();
        return press(r.position.x + 30, r.position.y + r.size.y * 0.5);
    }
    void tap_screen_button() { press(140, 100); }

    std::string root_;
    std::unique_ptr<eng::SceneTree> tree;
    eng::Control* screen = nullptr;
    eng::Button* screen_button = nullptr;
    FrameCounter* counter = nullptr;
    TutorialPanel* panel = nullptr;
    eng::NodeRef<TutorialPanel> panel_ref;
    int screen_presses = 0;
    std::vector<eng::Dictionary> emitted;
    std::vector<std::string> order;
    int finished = 0;
};

}  // namespace game::testing
