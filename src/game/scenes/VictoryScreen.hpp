// VictoryScreen: the screen after a won boss battle (scene "scenes/Victory"). On a boss node it
// announces the freed zone, unlocks stage 2 at once and offers to go there or back to the map;
// on any other node it is a plain "VICTORIA" whose buttons start a new run. Four stats over the
// world's map picture, in the world's theme colour, with VictoryParticles behind the column.
// Opened by a scene change; it keeps nothing itself.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/Control.hpp"
#include "game/services/ScenePaths.hpp"

namespace eng {
class Button;
class Label;
class PanelContainer;
class RichTextLabel;
class TextureRect;
class ColorRect;
}  // namespace eng

namespace game {

class RunState;
class VictoryParticles;

class VictoryScreen : public eng::Control {
public:
    static constexpr const char* SCENE_PATH = ScenePaths::VICTORY;
    static constexpr const char* TIME_PLACEHOLDER = "--:--";
    static constexpr const char* BOSS_EPILOGUE_MESSAGE =
        "Ahora hemos liberado esta zona de amenazas, pero no es la unica. El mundo sigue corrompido.\n"
        "Continuemos con la siguiente etapa.";
    // The last stage: its boss victory has nowhere further to go.
    static constexpr int LAST_STAGE = 2;

    VictoryScreen();
    ~VictoryScreen() override;
    const char* class_name() const override { return "VictoryScreen"; }

    bool is_boss_victory() const { return _boss_victory; }
    double get_elapsed() const { return _elapsed; }
    // The accent (world theme colour) and its soft variant, as worked out on entering.
    eng::Color get_accent() const { return _accent; }
    eng::Color get_soft_accent() const { return _soft_accent; }

    static eng::Color soft_accent_of(const eng::Color& accent);

protected:
    void _enter_tree() override;
    void _process(double delta) override;

private:
    void _build();
    void _setup_background();
    void _apply_styles();
    void _apply_texts();
    void _start_intro();
    void _connect_buttons();
    void _layout();

    void _on_next_level();
    void _on_retry();
    void _on_back_to_map();
    void _leave(const char* scene);
    RunState* _run_state() const;

    bool _built = false;
    bool _boss_victory = false;
    bool _leaving = false;  // a button already chose where to go this visit
    double _elapsed = 0.0;  // seconds of the game clock since entering
    bool _icon_fade_done = false;
    bool _stats_fade_done = false;
    eng::Color _accent;
    eng::Color _soft_accent;

    eng::TextureRect* _background = nullptr;
    eng::ColorRect* _vignette = nullptr;
    VictoryParticles* _particles = nullptr;
    eng::Control* _column = nullptr;
    eng::Label* _title = nullptr;
    eng::RichTextLabel* _subtitle = nullptr;
    eng::PanelContainer* _main_icon = nullptr;
    eng::Label* _icon_fallback = nullptr;
    eng::PanelContainer* _stats_panel = nullptr;
    eng::Control* _buttons_fade = nullptr;
    eng::Button* _next_level = nullptr;
    eng::Button* _retry = nullptr;
    eng::Button* _back_to_map = nullptr;
    std::shared_ptr<eng::Tween> _intro;
};

}  // namespace game
