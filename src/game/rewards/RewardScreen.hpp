// RewardScreen: the reward chooser (scene "scenes/RewardScreen", on its node Root). It offers
// three reward cards after a first win of a battle (combat context) or at a treasure node
// (treasure context), lets the player pick one, grants it through RunState, completes the
// current node in the same save and returns to the map. A two-step tutorial runs over it the
// first time. Every look value is one of the 58 exported settings of Root, read at entry and at
// each layout refresh; values out of range fall back to their defaults with one log line.
// Code: RewardScreen.cpp (entry, cards, intro, selection, claim), RewardScreenTutorial.cpp,
// RewardScreenLook.cpp (layout, styles, backdrop, sparks, drawing), RewardScreenSettings.cpp
// (registration, checks, the scene's factory and built-in copy).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/core/Variant.hpp"
#include "engine/render/Image.hpp"
#include "engine/ui/Control.hpp"
#include "game/rewards/RewardThemeBuilder.hpp"
#include "game/services/ScenePaths.hpp"

namespace eng {
class Button;
class Canvas;
class ClassRegistry;
class ColorRect;
class Label;
class Node2D;
class Panel;
class SceneRegistry;
class TextureRect;
class Tween;
}  // namespace eng

namespace game {

class RewardCardView;
class RunState;
class TutorialPanel;

struct StageColors {
    eng::Color base, light, dark;
};

class RewardScreen : public eng::Control {
public:
    static constexpr const char* SCENE_PATH = ScenePaths::REWARD_SCREEN;
    static constexpr const char* REWARD_TUTORIAL_ACTION_SELECT = "reward_select_card";
    static constexpr const char* CLAIM_SAVE_TRIGGER = "reward_claim";
    static constexpr const char* MAIN_LAYOUT_PATH = "FrameMargin/CenterWrap/VictoryPanel/Margin/MainLayout";
    static constexpr double UI_SCALE_MIN = 0.7, UI_SCALE_MAX = 1.3;
    static constexpr int SETTING_COUNT = 58;

    RewardScreen();
    ~RewardScreen() override;
    const char* class_name() const override { return "RewardScreen"; }

    static void register_class(eng::ClassRegistry& reg);
    // "scenes/RewardScreen" from its file, or from the built-in copy when the file is missing
    // or has no usable Root.
    static void register_scene(eng::SceneRegistry& scenes);
    static std::string builtin_scene_text();
    // The settings' names in the order the editor and the scene file keep them.
    static const std::vector<std::string>& setting_names();
    static StageColors stage_palette(const std::string& key);
    // A fixed run for previews and developer launches: a six-node map whose first four battles
    // are won and whose node 5 ("combat" or "treasure") is current. Started with
    // --reward-context=combat|treasure when the run has no map yet.
    static void seed_preview_run(RunState& run, const std::string& node_type);
    static std::string _tracked_text(const std::string& text, int spaces);

    // ---- exported settings (defaults) ----
    std::string combat_eyebrow_text = "VICTORIA";
    std::string combat_title_text = "RECOMPENSAS OBTENIDAS";
    std::string combat_status_text = "NODO COMPLETADO";
    std::string treasure_eyebrow_text = "TESORO";
    std::string treasure_title_text = "BOTIN ENCONTRADO";
    std::string treasure_status_text = "RECOMPENSAS DISPONIBLES";
    std::string continue_button_text = "CONTINUAR";
    eng::Vector2 frame_margin_size{83, 48};
    eng::Vector2 panel_min_size{1078, 620};
    int panel_padding_horizontal = 56;
    int panel_padding_top = 42;
    int panel_padding_bottom = 38;
    int layout_separation = 24;
    int title_stack_separation = 4;
    int rewards_separation = 28;
    eng::Vector2 reward_card_size{242, 290};
    eng::Vector2 continue_button_min_size{260, 72};
    int eyebrow_font_size = 22;
    int title_font_size = 56;
    int status_font_size = 18;
    int hint_font_size = 16;
    int continue_button_font_size = 28;
    int eyebrow_tracking_spaces = 0;
    int title_tracking_spaces = 1;
    int status_tracking_spaces = 0;
    int spark_count = 64;
    double spark_alpha_min = 0.04;
    double spark_alpha_max = 0.16;
    double intro_title_delay = 0.08;
    double intro_card_stagger = 0.1;
    double intro_button_delay = 0.16;
    double continue_button_pulse_strength = 0.018;
    double continue_button_pulse_speed = 2.2;
    double map_backdrop_alpha = 0.26;
    double map_backdrop_scale = 1.08;
    int map_backdrop_blur_divisor = 6;
    double map_backdrop_zoom_strength = 0.03;
    double map_backdrop_zoom_speed = 0.6;
    double panel_glow_alpha = 0.26;
    double panel_gradient_alpha = 0.54;
    eng::Vector2 panel_glow_padding{170, 120};
    double panel_glow_pulse_strength = 0.05;
    double panel_glow_pulse_speed = 1.3;
    double card_top_highlight_alpha = 0.12;
    int card_top_highlight_height = 28;
    double card_glow_strength = 1.45;
    double card_glow_pulse_speed = 2.0;
    double card_glow_pulse_amount = 0.15;
    double card_glow_overlay_alpha = 0.42;
    double card_inner_shadow_alpha = 0.4;
    int card_inner_shadow_size = 4;
    eng::Color backdrop_combat_color{0, 0, 0, 0.78};
    eng::Color backdrop_treasure_color{0.01, 0.03, 0.08, 0.8};
    eng::Color ambient_combat_color = eng::Color::from_hex("3AC5B1");
    eng::Color ambient_treasure_color = eng::Color::from_hex("4C7CFF");
    eng::Color gold_glow_color = eng::Color::from_hex("F5D27A");
    eng::Color panel_glow_color = eng::Color::from_hex("1B5F61");
    eng::Color panel_gradient_tint = eng::Color::from_hex("8EA4BF");

    // ---- state (tests and the editor's preview) ----
    const std::string& context() const { return _context; }
    const eng::Array& choices() const { return _choices; }
    const std::vector<RewardCardView*>& cards() const { return _cards; }
    int selected_index() const { return _selected; }
    bool intro_finished() const { return _intro_finished; }
    bool completed() const { return _completed; }
    const std::string& stage_palette_key() const { return _stage_key; }
    double clock() const { return _t; }
    double ui_scale() const { return _scale; }
    eng::RandomNumberGenerator& rng() { return _rng; }
    TutorialPanel* tutorial_panel() const;
    const std::string& awaited_tutorial_action() const { return _awaited_action; }
    bool backdrop_is_generated() const { return _backdrop_generated; }
    // Names that the last check put back to their defaults.
    const std::vector<std::string>& reset_settings() const { return _reset_settings; }
    struct Spark {
        eng::Vector2 base;
        double radius = 2, alpha = 0.1, speed = 1, drift = 1;
        eng::Color color;
    };
    const std::vector<Spark>& sparks() const { return _sparks; }

    // ---- operations ----
    void _sanitize_settings();
    void _apply_title_text();
    void _build_cards();
    eng::Dictionary _card_visuals() const;
    static eng::TextureRef _load_texture_safe(const std::string& path);
    void _prepare_intro_state();
    void _play_intro();
    void _reveal_card(int index);
    void _play_button_ready();
    void _finish_intro();
    void _on_reward_card_chosen(RewardCardView* card);
    void _select_card(int index, bool flash = true);
    void _update_selection_hint();
    void _on_continue_pressed();
    void _claim_diamond_reward(const eng::Dictionary& choice);
    void _claim_next_battle_gold_reward(const eng::Dictionary& choice);
    void _claim_tower_upgrade_reward(const eng::Dictionary& choice);
    void _done();
    void _start_first_reward_tutorial();
    static eng::Array _build_first_reward_tutorial_steps();
    void _on_reward_tutorial_step_changed(const eng::Dictionary& step);
    void _on_reward_tutorial_finished();
    void _complete_reward_tutorial_action(const std::string& action_id);
    eng::Node2D* _ensure_reward_tutorial_anchor();
    std::vector<eng::Rect2> _get_reward_card_regions() const;
    void _move_reward_tutorial_spotlight_to_cards(const std::vector<eng::Rect2>& regions);

    // Look (RewardScreenLook.cpp).
    std::string _get_stage_element() const;
    StageColors _stage_colors() const { return stage_palette(_stage_key); }
    eng::Color _ambient_color() const;
    void _refresh_layout_state();
    void _apply_label_settings();
    void _apply_panel_and_button_styles();
    void _refresh_continue_glow();
    void _update_pivots();
    void _apply_world_backdrop();
    std::string _world_texture_path() const;
    eng::TextureRef _build_blurred_texture(const std::string& path);
    void _seed_sparks();
    void _animate_backdrop();
    void _animate_panel_glow();
    void _animate_continue_button();
    void _draw_screen(eng::Canvas& c) const;
    // The stand-in for a missing world picture: a painted dusk landscape in the stage colours.
    eng::Image _make_generated_world_picture(int w, int h) const;

    // Nodes (null until the screen is ready).
    eng::TextureRect* biome_backdrop() const { return _biome; }
    eng::ColorRect* backdrop() const { return _backdrop; }
    eng::Panel* victory_panel() const { return _panel; }
    eng::TextureRect* panel_glow() const { return _panel_glow; }
    eng::Control* title_stack() const { return _title_stack; }
    eng::Label* eyebrow_label() const { return _eyebrow; }
    eng::Label* title_label() const { return _title; }
    eng::Label* status_label() const { return _status; }
    eng::Label* selection_hint() const { return _hint; }
    eng::Control* rewards_container() const { return _rewards; }
    eng::Button* continue_button() const { return _button; }
    eng::TextureRect* continue_glow() const { return _button_glow; }

protected:
    void _ready() override;
    void _process(double delta) override;
    void _exit_tree() override;
    void _resized() override;

private:
    void _ensure_tree();
    RunState* _run_state() const;
    template <class F>
    void _with_audio(F f) const;
    eng::Control* _ctl(const char* path) const;

    RewardThemeBuilder _styles;
    std::string _context = "combat";
    std::string _stage_key = "fire";
    eng::Array _choices;
    std::vector<RewardCardView*> _cards;
    int _selected = -1;
    bool _intro_finished = false, _completed = false, _started = false;
    bool _backdrop_generated = false;
    double _t = 0.0, _scale = 1.0;
    eng::RandomNumberGenerator _rng;
    std::vector<Spark> _sparks;
    std::map<std::string, eng::TextureRef> _blur_cache;
    std::vector<std::string> _reset_settings;
    bool _reported_reset = false;
    std::shared_ptr<eng::Tween> _intro;
    bool _glow_tween_running = false;
    uint64_t _panel_id = 0, _anchor_id = 0;
    std::string _awaited_action;
    bool _paused_by_tutorial = false;

    eng::TextureRect* _biome = nullptr;
    eng::ColorRect* _backdrop = nullptr;
    eng::Control* _frame = nullptr;
    eng::Panel* _panel = nullptr;
    eng::TextureRect* _panel_glow = nullptr;
    eng::TextureRect* _panel_gradient = nullptr;
    eng::Control* _margin = nullptr;
    eng::Control* _main = nullptr;
    eng::Control* _title_stack = nullptr;
    eng::Label *_eyebrow = nullptr, *_title = nullptr, *_status = nullptr, *_hint = nullptr;
    eng::Control* _rewards = nullptr;
    eng::Control* _continue_wrap = nullptr;
    eng::TextureRect* _button_glow = nullptr;
    eng::Button* _button = nullptr;
};

}  // namespace game
