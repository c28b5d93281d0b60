// RunSummaryScreen: a plain end-of-run screen carried at the root of a scene: a title, a subtitle
// filled from the scene's template with the nodes done and the enemies killed, three values and
// a play-again button (the root's first direct child that is a button). The values are read once
// on entering. The template comes from data, so it is filled by TextTemplate, never by printf.
// A damaged scene file gives the built-in copy of the shipped one.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/CanvasItem.hpp"

namespace eng {
class Button;
class ClassRegistry;
}  // namespace eng

namespace game {

class RunSummaryScreen : public eng::Node2D {
public:
    static constexpr const char* SCENE_PATH = "scenes/RunSummaryScreen";

    std::string title_text;
    std::string subtitle_template;
    bool auto_new_run = true;

    RunSummaryScreen();
    const char* class_name() const override { return "RunSummaryScreen"; }
    static void register_class(eng::ClassRegistry& reg);
    // The screen of SCENE_PATH: from its file, or from the built-in copy of the shipped file when
    // the file is empty, damaged or lacks the play-again button.
    static std::unique_ptr<eng::Node> instance_scene();
    static std::string builtin_scene_text();

    eng::Button* _find_play_again_button() const;
    void _on_play_again_pressed();

protected:
    void _enter_tree() override;
    void _draw(eng::Canvas& c) override;

private:
    void _apply_look();
    bool _started = false;
};

}  // namespace game
