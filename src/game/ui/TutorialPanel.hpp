// TutorialPanel: the one guided-tutorial overlay every tutorial of the game uses. The owner screen
// adds it as its own child, connects its two signals and hands it a speaker, a portrait and a
// list of TutorialStep dictionaries. The panel types each line with a voice blip, pages on its
// button or a tap on the dialogue box, pauses the tree while the player reads, gives the game
// back during an action step until the owner reports the action, draws a gliding spotlight and
// can stop presses outside allowed screen rectangles. Its box moves into the other half of the
// window while the spotlit point or an allowed region lies under it, and follows the window's UI
// scale below the design size. It holds no tutorial content, stores nothing, and frees itself
// 0.2 s after its last step.
//
// Code is split by responsibility: TutorialPanel.cpp (steps, lines, typing, actions, finish),
// TutorialPanelView.cpp (the node tree, layout presets, spotlight, portrait pulse, input, blip).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioStream.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/core/Variant.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/Signal.hpp"
#include "game/services/ScenePaths.hpp"

namespace eng {
class AudioStreamPlayer;
class Button;
class ColorRect;
class Control;
class Label;
class Panel;
class RichTextLabel;
class SceneTree;
class SpotlightOverlay;
class TextureRect;
class Tween;
class VBoxContainer;
}  // namespace eng

namespace game {

// The geometry of the dialogue box and its contents. Offsets are pixels from the point that the
// edge's anchor fixes (right and down positive); the box's top and bottom anchors are fractions
// of the screen height.
struct TutorialLayoutPreset {
    double panel_anchor_top, panel_anchor_bottom;
    double panel_offset_left, panel_offset_top, panel_offset_right, panel_offset_bottom;
    double portrait_left, portrait_top, portrait_right, portrait_bottom;
    double decor_left, decor_top, decor_right, decor_bottom;
    double vbox_left, vbox_top, vbox_right, vbox_bottom;
    int name_font_size, message_font_size;
    double message_min_height;  // px
    double next_button_width, next_button_height;  // px, minimum size
    int next_button_font_size;
};

class TutorialPanel : public eng::CanvasLayer {
public:
    static constexpr double TYPEWRITER_INTERVAL = 0.02;  // seconds from one character to the next
    static constexpr double ENTRANCE_OFFSET_Y = 40.0;    // px below rest where the box starts
    static constexpr double ENTRANCE_DURATION = 0.3;     // s, back ease-out
    static constexpr double EXIT_DURATION = 0.2;         // s, sine ease-out, then freed
    static constexpr double SPOTLIGHT_GLIDE_DURATION = 0.35;  // s, sine ease-out
    static constexpr double DEFAULT_SPOTLIGHT_RADIUS = 100.0;  // px
    // s, sine in-out: the box moving off (or back onto) the spot the player is shown.
    static constexpr double BOX_PLACEMENT_DURATION = 0.25;
    // Design px the moved box keeps from a region it is placed beside.
    static constexpr double BOX_CLEARANCE = 8.0;
    // The layout follows the window's UI scale below the design size, down to this factor.
    static constexpr double UI_SCALE_MIN = 0.4;
    static constexpr double BLIP_PITCH_MIN = 0.9, BLIP_PITCH_MAX = 1.1;
    static constexpr double BLIP_VOLUME_DB = -15.0;
    static constexpr const char* VOICE_TICK_STREAM = "assets/audio/sfx/tutorial/blip_soft.wav";
    static constexpr const char* SCENE_PATH = ScenePaths::TUTORIAL_PANEL;
    static constexpr const char* DEFAULT_PRESET = "default";
    static constexpr const char* NEXT_TEXT = "Siguiente";
    static constexpr const char* FINISH_TEXT = "Finalizar";
    // Above every screen and HUD, below the boss videos (100).
    static constexpr int PANEL_LAYER = 90;

    // "default" and "combat_compact".
    static const std::map<std::string, TutorialLayoutPreset>& PANEL_LAYOUTS();

    TutorialPanel();
    ~TutorialPanel() override;
    const char* class_name() const override { return "TutorialPanel"; }

    // A panel from its registered scene (SCENE_PATH); null when the scene is not registered or
    // its root is no tutorial panel, so each owner chooses to build a plain one or to go without.
    static std::unique_ptr<TutorialPanel> instance_from_scene(eng::SceneTree& tree);

    // ---- operations the owner screens call ----
    // Begins the tutorial: entrance, then the steps in order. Entries that are not dictionaries
    // are skipped. Before the panel is in a tree, the start waits for it to enter. One panel
    // runs one tutorial; a second start is ignored.
    void start_tutorial_sequence(const std::string& speaker_name, eng::TextureRef portrait_tex,
                                 const eng::Array& steps);
    // The same with one dialogue step made of `lines`.
    void start_tutorial(const std::string& speaker_name, eng::TextureRef portrait_tex, const eng::Array& lines);
    // The owner reports that the player did `action_id`; ignored unless it is the awaited one.
    void complete_action_step(const std::string& action_id);
    // While an action is awaited, and `action_id` is "" or the awaited one.
    bool is_waiting_for_action(const std::string& action_id = "") const;
    // A name that PANEL_LAYOUTS lacks gives "default".
    void set_layout_preset(const std::string& preset_name);
    // Base scale of the portrait, at least 0.1.
    void set_portrait_scale(double scale_value);
    // Whether presses outside the box and the allowed regions are stopped (on at first).
    void set_blocking_enabled(bool enabled);
    // Shows the spotlight and glides it to the node's screen position (read once, camera
    // included) and to `radius` px. Nothing for a missing or freed node.
    void move_spotlight(eng::Node2D* to_node, double radius = DEFAULT_SPOTLIGHT_RADIUS);
    // Hides it and stops a glide; the centre and radius keep their last values.
    void clear_spotlight();
    // Screen-pixel rectangles; entries that are not Rect2 are skipped.
    void set_allowed_input_regions(const eng::Array& regions);
    void set_allowed_input_regions(const std::vector<eng::Rect2>& regions);
    void clear_allowed_input_regions();
    // Both of the above: what an owner does before it guides the step that begins.
    void clear_guidance();
    // Screen rectangles of the owner's own controls (a top bar) that the box, when it has to move
    // off the guidance, covers as little as it can. They do not take presses and stay until
    // replaced; the owner sets them again when the window changes size.
    void set_keep_clear_regions(const std::vector<eng::Rect2>& regions);
    const std::vector<eng::Rect2>& get_keep_clear_regions() const { return _keep_clear; }
    // A short swell and tint of the portrait.
    void play_portrait_power_pulse();

    // A deep copy of the step that begins; an empty dictionary after a completed action and at
    // the end. Owners clear and re-set their guidance on every emission.
    eng::Signal<const eng::Dictionary&> tutorial_step_changed;
    // The last step is done; the panel fades out and frees itself.
    eng::Signal<> tutorial_finished;

    // ---- state (owners' checks and tests) ----
    int get_step_index() const { return _step_index; }
    int get_line_index() const { return _line_index; }
    int get_step_count() const { return static_cast<int>(_steps.size()); }
    const eng::Dictionary& get_current_step() const { return _current_step; }
    const std::vector<std::string>& get_current_lines() const { return _current_lines; }
    bool is_typing() const { return _typing; }
    bool is_in_transition() const { return _transition; }
    bool is_started() const { return _started; }
    const std::string& get_awaited_action() const { return _awaited_action; }
    bool is_blocking_enabled() const { return _blocking; }
    const std::vector<eng::Rect2>& get_allowed_input_regions() const { return _allowed_regions; }
    const std::string& get_layout_preset_name() const { return _preset_name; }
    double get_portrait_base_scale() const { return _portrait_base_scale; }
    eng::Vector2 get_spotlight_center() const { return _spot_center; }
    double get_spotlight_radius() const { return _spot_radius; }
    bool is_spotlight_visible() const;
    eng::Node2D* get_spotlight_target() const;
    eng::Vector2 get_box_rest_position() const { return _box_rest; }
    // The factor the layout preset is drawn at: the window's UI scale below the design size,
    // 1 from it up.
    double get_ui_scale() const { return _ui_scale; }
    // Vertical px from the rest position that the box is placed at (or gliding to) so that it
    // keeps off the allowed regions and the spotlit point; 0 while nothing it covers is shown.
    double get_box_shift() const { return _box_shift; }
    // Whether this window point lies in an allowed region.
    bool is_in_allowed_region(const eng::Vector2& screen_point) const;
    // The dialogue box in window pixels.
    eng::Rect2 get_box_screen_rect() const;
    // Blips asked for so far (also when sound is off), and the last pitch factor drawn.
    int get_blip_count() const { return _blip_count; }
    double get_last_blip_pitch() const { return _last_blip_pitch; }
    eng::RandomNumberGenerator& rng() { return _rng; }

    // The scene's nodes.
    eng::Control* get_ui_root() const { return _ui_root; }
    eng::ColorRect* get_background_rect() const { return _background; }
    eng::SpotlightOverlay* get_spotlight_rect() const { return _spotlight; }
    eng::Panel* get_dialogue_box() const { return _box; }
    eng::TextureRect* get_portrait_rect() const { return _portrait; }
    eng::Control* get_decor_line() const { return _decor; }
    eng::Label* get_name_label() const { return _name_label; }
    eng::RichTextLabel* get_message_label() const { return _message_label; }
    eng::Button* get_next_button() const { return _next_button; }
    eng::AudioStreamPlayer* get_voice_player() const { return _voice_player; }

    // The blip used when no sound file ships: a short soft two-partial tone.
    static eng::AudioStreamRef make_blip_stream();

    void _ready() override;
    // Freed in the middle of a tutorial (its screen left while the player read): the pause
    // the panel set is lifted, so the next screen does not start frozen.
    void _exit_tree() override;
    void _process(double delta) override;
    void _notification_resized() override;
    bool _input(const eng::InputEvent& ev) override;

private:
    // TutorialPanel.cpp
    void _begin_sequence();
    void _on_entrance_done();
    void _advance_step();
    void _advance_line();
    void _typing_tick();
    void _reveal_line();
    void _begin_action_wait();
    void _finish();
    void _on_next();
    void _update_button_text();
    bool _step_awaits_action() const;
    bool _is_last_line_of_last_step() const;
    void _start_typewriter();
    void _stop_typewriter();
    void _set_tree_paused(bool paused);
    // TutorialPanelView.cpp
    void _build_nodes();
    void _apply_layout_preset();
    double _layout_scale() const;
    double _tallest_line_height();
    void _take_rest_position();
    void _apply_portrait_base();
    void _show_speaker(const std::string& name, const eng::TextureRef& portrait);
    void _set_spotlight(const eng::Vector2& center, double radius);
    void _update_box_placement();
    double _guidance_clear_shift() const;
    eng::Rect2 _box_footprint(double shift) const;
    void _play_blip();
    void _ensure_voice_player();
    bool _panel_visible() const;
    void _set_button_enabled(bool enabled);

    // The scene's nodes (children of this layer, alive as long as it is).
    eng::Control* _ui_root = nullptr;
    eng::ColorRect* _background = nullptr;
    eng::SpotlightOverlay* _spotlight = nullptr;
    eng::Panel* _box = nullptr;
    eng::TextureRect* _portrait = nullptr;
    eng::Control* _decor = nullptr;
    eng::VBoxContainer* _column = nullptr;
    eng::Label* _name_label = nullptr;
    eng::RichTextLabel* _message_label = nullptr;
    eng::Button* _next_button = nullptr;
    eng::AudioStreamPlayer* _voice_player = nullptr;

    // Sequence.
    std::string _speaker_name;
    eng::TextureRef _speaker_portrait;
    std::vector<eng::Dictionary> _steps;
    int _step_index = -1;
    eng::Dictionary _current_step;
    std::vector<std::string> _current_lines;
    int _line_index = -1;
    std::string _current_line;
    bool _typing = false;
    bool _transition = false;
    bool _started = false;
    bool _start_pending = false;
    bool _ready_done = false;
    std::string _awaited_action;
    bool _holds_pause = false;  // the tree is paused by this panel

    // Typewriter: seconds of the game clock until the next tick (runs while paused).
    bool _typewriter_running = false;
    double _typewriter_left = 0.0;

    // Layout.
    std::string _preset_name = DEFAULT_PRESET;
    double _portrait_base_scale = 1.0;
    eng::Vector2 _box_rest;
    double _ui_scale = 1.0;

    // Spotlight and input.
    uint64_t _target_node_id = 0;
    eng::Vector2 _spot_center{768, 512};
    double _spot_radius = DEFAULT_SPOTLIGHT_RADIUS;
    // Where the running (or last) glide ends, which is what the player is being shown.
    eng::Vector2 _spot_goal_center{768, 512};
    double _spot_goal_radius = DEFAULT_SPOTLIGHT_RADIUS;
    double _box_shift = 0.0;
    std::vector<eng::Rect2> _allowed_regions;
    std::vector<eng::Rect2> _keep_clear;
    bool _blocking = true;

    std::shared_ptr<eng::Tween> _motion_tween;  // entrance or exit
    std::shared_ptr<eng::Tween> _glide_tween;
    std::shared_ptr<eng::Tween> _pulse_tween;
    std::shared_ptr<eng::Tween> _place_tween;

    eng::RandomNumberGenerator _rng;
    int _blip_count = 0;
    double _last_blip_pitch = 1.0;
};

}  // namespace game
