// PostBattleScreen: the screen after a battle that does not end the stage, root of the scenes
// "scenes/BattleVictory" and "scenes/GameOver" (defeat mode). It reads the run state when it
// starts, shows the world, a summary, lives, gold and (in victory) the diamonds won, and offers
// two buttons whose flow (complete the node, new run, target scene) the scene sets. Layout values
// are design pixels of the 1536x1024 canvas scaled by one clamped factor (0.72 .. 1.24).
// Code: PostBattleScreen.cpp (settings, content, buttons), PostBattleScreenLayout.cpp (tree
// reshaping and the layout pass), PostBattleScreenLook.cpp (theme, pictures, drawing, motion),
// PostBattleScreenSkeleton.cpp (the built-in layout for empty or damaged scene files).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/scene/Node.hpp"
#include "engine/ui/Control.hpp"
#include "game/services/ScenePaths.hpp"

namespace eng {
class Button;
class Texture;
class Canvas;
class ClassRegistry;
class Label;
class PanelContainer;
class TextureRect;
class Tween;
}  // namespace eng

namespace game {

class RunState;

class PostBattleScreen : public eng::Control {
public:
    static constexpr const char* VICTORY_SCENE_PATH = ScenePaths::BATTLE_VICTORY;
    static constexpr const char* DEFEAT_SCENE_PATH = ScenePaths::GAME_OVER;

    static constexpr const char* FRAME_TEXTURE_PATH = "res://assets/ui/victory/victory_frame_final.png";
    static constexpr const char* VICTORY_SHIELD_PATH = "res://assets/ui/victory/victory_shield.png";
    static constexpr const char* DEFEAT_SHIELD_PATH = "res://assets/ui/victory/defeat_shield.png";
    static constexpr const char* UI_GEMS_PATH = "res://assets/ui/victory/gems.webp";
    static constexpr const char* HEART_ICON_PATH = "res://assets/ui/victory/heart_icon_clean.png";
    static constexpr eng::Vector2 GEMS_CELL_SIZE{144, 192};

    static constexpr eng::Vector2 FRAME_TEXTURE_SIZE{1536, 1024};
    static constexpr eng::Vector2 FRAME_SAFE_AREA_POS_RATIO{0.104, 0.154};
    static constexpr eng::Vector2 FRAME_SAFE_AREA_SIZE_RATIO{0.791, 0.668};
    static constexpr double UI_SCALE_MIN = 0.72;
    static constexpr double UI_SCALE_MAX = 1.24;

    static constexpr eng::Vector2 DEFAULT_FRAME_VIEWPORT_MARGIN{120, 120};
    static constexpr eng::Vector2 DEFAULT_FRAME_OFFSET{0, 0};
    static constexpr eng::Vector2 DEFAULT_PANEL_OFFSET{-50, 0};
    static constexpr eng::Vector2 DEFAULT_PANEL_MIN_SIZE{1100, 500};
    static constexpr eng::Vector2 DEFAULT_CONTENT_BLOCK_SIZE{1000, 500};
    static constexpr eng::Vector2 DEFAULT_CONTENT_OFFSET{-50, 0};
    static constexpr eng::Vector2 DEFAULT_CENTER_SHIELD_SIZE{400, 400};
    static constexpr double DEFAULT_TOP_CENTER_SHIELD_Y = 8.0;
    static constexpr int DEFAULT_BUTTON_ROW_X_OFFSET = 35;
    static constexpr int DEFAULT_REWARDS_ROW_X_OFFSET = 31;
    static constexpr eng::Vector2 DEFAULT_DIAMOND_CARD_OFFSET{210, 0};
    static constexpr eng::Vector2 DEFAULT_DIAMOND_CARD_SIZE{180, 62};
    static constexpr double DEFAULT_BODY_TEXT_SCALE_MULTIPLIER = 1.2;
    static constexpr double DEFAULT_REWARD_BUTTON_SCALE_MULTIPLIER = 1.2;
    static constexpr eng::Vector2 DEFAULT_REWARD_BUTTON_SIZE{210, 54};

    PostBattleScreen();
    explicit PostBattleScreen(std::string name);
    ~PostBattleScreen() override;
    const char* class_name() const override { return "PostBattleScreen"; }

    // Registers the class and its exported settings with their defaults.
    static void register_class(eng::ClassRegistry& reg);
    // The built-in copy of a result scene (VICTORY_SCENE_PATH or DEFEAT_SCENE_PATH) as scene
    // text, and a screen built from it, for when the scene file is empty or damaged.
    static std::string builtin_scene_text(const std::string& scene_path);
    static std::unique_ptr<PostBattleScreen> make_builtin(const std::string& scene_path);

    // ---- exported text and flow settings ----
    std::string result_mode = "victory";  // "victory" or "defeat"
    std::string title_text = "Victoria";
    std::string subtitle_text;
    std::string world_text_override;
    std::string summary_text_override;
    std::string reward_title_text = "Resultado de la run";
    std::string icon_text = "*";
    std::string primary_button_text = "Continuar";
    std::string secondary_button_text = "Volver al menu";
    std::string primary_scene_path = ScenePaths::MAIN;
    std::string secondary_scene_path = ScenePaths::MAIN;
    bool reset_run_on_primary = true;
    bool reset_run_on_secondary = true;
    bool complete_node_on_primary = false;
    bool complete_node_on_secondary = false;

    // ---- exported layout and style settings (design pixels) ----
    eng::Vector2 frame_viewport_margin = DEFAULT_FRAME_VIEWPORT_MARGIN;
    eng::Vector2 frame_offset = DEFAULT_FRAME_OFFSET;
    eng::Vector2 frame_size_adjust{0, 0};
    double frame_alpha = 0.95;
    eng::Vector2 panel_offset = DEFAULT_PANEL_OFFSET;
    eng::Vector2 panel_min_size = DEFAULT_PANEL_MIN_SIZE;
    eng::Vector2 content_block_size = DEFAULT_CONTENT_BLOCK_SIZE;
    eng::Vector2 content_offset = DEFAULT_CONTENT_OFFSET;
    eng::Vector2 center_shield_size = DEFAULT_CENTER_SHIELD_SIZE;
    double center_shield_y = DEFAULT_TOP_CENTER_SHIELD_Y;
    int subtitle_font_size = 18;
    double body_text_scale_multiplier = DEFAULT_BODY_TEXT_SCALE_MULTIPLIER;
    double reward_button_scale_multiplier = DEFAULT_REWARD_BUTTON_SCALE_MULTIPLIER;
    int content_separation = 4;
    int header_text_separation = 2;
    int reward_title_offset_y = 0;
    int rewards_offset_y = 0;
    int buttons_offset_y = 0;
    int button_row_x_offset = DEFAULT_BUTTON_ROW_X_OFFSET;
    int rewards_row_x_offset = DEFAULT_REWARDS_ROW_X_OFFSET;
    eng::Vector2 diamond_card_offset = DEFAULT_DIAMOND_CARD_OFFSET;
    eng::Vector2 diamond_card_size = DEFAULT_DIAMOND_CARD_SIZE;

    bool is_defeat() const { return result_mode == "defeat"; }
    // The clamped screen scale of the current size.
    double ui_scale() const;
    eng::Color accent() const;
    eng::Color soft_accent() const;
    double time() const { return _t; }

    // ---- content and flow ----
    void _apply_result_mode_defaults();
    void _fill_content();
    std::string _build_default_subtitle(const std::string& world_name) const;
    std::string _build_summary(const std::string& world_name) const;
    void _on_primary_pressed();
    void _on_secondary_pressed();

    // ---- layout ----
    // Adds, from the built-in layout, every node of the scene's tree that the scene lacks.
    void _ensure_skeleton();
    void _ensure_frame_art();
    void _ensure_content_root();
    void _ensure_row_wrappers();
    void _ensure_diamond_card();
    void _update_frame_art_position();
    void _update_content_root_layout();
    void _update_center_shield_position();
    void _update_reward_title_position();
    void _update_buttons_row_position();
    void _update_rewards_row_position();
    void _update_diamond_card_position();

    // ---- look and motion ----
    void _ensure_battlefield_background();
    void _seed_sparks();
    void _apply_theme();
    void _setup_main_seal_art();
    void _setup_seal_gems(const std::shared_ptr<eng::Texture>& sheet);
    void _apply_reused_art();
    void _play_intro();
    // Runs the opening animation to its end at once (the layout editors' previews, rebuilt on
    // every drag motion, would otherwise show a panel that is always fading in).
    void settle_intro();
    void _draw_screen(eng::Canvas& c) const;
    // Painted stand-ins for the frame and shield pictures when the packaged art is missing.
    void paint_placeholder_frame(eng::Canvas& c, eng::Vector2 size) const;
    void paint_placeholder_shield(eng::Canvas& c, eng::Vector2 size) const;
    void paint_placeholder_battlefield(eng::Canvas& c, eng::Vector2 size) const;

    struct Spark {
        eng::Vector2 base;
        double radius = 2, alpha = 0.1, speed = 1, drift = 1;
    };
    struct Floating {
        eng::NodeRef<eng::Control> node;
        eng::Vector2 base;
        double amplitude = 0, speed = 0;
    };
    const std::vector<Spark>& sparks() const { return _sparks; }
    // The shield's base placement of the last layout pass (before it bobs).
    eng::Vector2 shield_base_position() const { return _shield_base; }

protected:
    void _ready() override;
    void _process(double delta) override;
    void _exit_tree() override;
    void _resized() override;

private:
    RunState* _run_state() const;
    void _run_button(bool complete, bool reset, const std::string& scene);
    eng::Control* _ctl(const char* path) const;

    std::vector<Spark> _sparks;
    std::vector<Floating> _floating;
    eng::Vector2 _shield_base;
    double _t = 0.0;
    double _shield_space_height = -1;  // design height of the scene's ShieldSpace, if any
    bool _started = false;
    bool _intro_panel_alpha_held = false;  // the intro owns the panel's opacity while it fades in
    bool _has_frame_texture = false;
    std::shared_ptr<eng::Tween> _intro;
};

}  // namespace game
