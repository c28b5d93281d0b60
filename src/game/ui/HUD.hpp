// HUD: the battle's heads-up display, the child "HUD" of every battle scene and an overlay layer
// of its own (it stays still while the battlefield shakes). Three counters, the one message line,
// the seven top controls (start, pause, speed 1x/2x/3x, restart, back) and the grimoire of six
// mage cards, laid over two pictures by the BattleHudLayout resource. It drives the battle
// controller on the player's behalf and reports each control action through tutorial_action.
//
// Code is split by responsibility:
//   HUD.cpp          skeleton, set-up, counters, placement of every element
//   HUDControls.cpp  start, pause, speed, restart, back: rules and messages
//   HUDCards.cpp     mage cards, selection, overlay looks, hover and press tracking
//   HUDArt.cpp       placeholder pictures and the drawn glows, sheens, sparks and motes
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/Signal.hpp"
#include "game/entities/CombatHooks.hpp"
#include "game/combat/BattleHudLayout.hpp"

namespace eng {
class Button;
class Canvas;
class Control;
class Label;
struct LabelSettings;
class StyleBoxFlat;
class TextureRect;
}  // namespace eng

namespace game {

class CombatManager;
class RunState;
class GameData;

class HUD : public eng::CanvasLayer, public HudMessageTarget {
public:
    static constexpr int HUD_LAYER = 10;

    static const std::vector<double>& SPEEDS();
    static const std::vector<std::string>& GRIMOIRE_BASE_CARD_IDS();
    static const std::vector<std::string>& TOP_BUTTON_IDS();

    // Placement, in pixels unless stated.
    static constexpr eng::Vector2 HUD_REFERENCE_VIEWPORT_SIZE{1536, 1024};
    static constexpr double HUD_TOP_SIDE_SAFE_MARGIN = 50;
    static constexpr double HUD_TOP_MARGIN = 10;  // close to the top edge, so route entries below stay clear
    static constexpr double HUD_TOP_HORIZONTAL_OFFSET = 70;
    static constexpr double HUD_MESSAGE_SIDE_SAFE_MARGIN = 36;
    static constexpr double GRIMOIRE_SIDE_SAFE_MARGIN = 28;
    static constexpr double GRIMOIRE_BOTTOM_MARGIN = 14;
    static constexpr double GRIMOIRE_MAX_HEIGHT_RATIO = 0.22;
    // The HUD keeps its reference size on fields of the design height and up, and shrinks with
    // a lower field (never below half), so on a short screen it covers no more of the field than
    // on the design screen.
    static constexpr double HUD_MIN_SCALE = 0.5;
    static constexpr int COUNTER_FONT_SIZE = 18;  // at the reference size
    static constexpr int MESSAGE_FONT_SIZE = 15;
    // The message line stands where its text, up to this many lines, keeps this far (px at the
    // design height) from every route, so a wave hint never covers the road where enemies come in.
    static constexpr int MESSAGE_MAX_LINES = 5;
    static constexpr double MESSAGE_ROUTE_CLEARANCE = 30;
    // Free pixels kept between the top bar and the screen's sides on narrow screens.
    static constexpr double HUD_SCREEN_EDGE_MARGIN = 8;
    static constexpr eng::Rect2 GRIMOIRE_REFERENCE_ART_RECT{108, 760, 529, 105};
    static eng::Rect2 GRIMOIRE_REFERENCE_CARD_RECT(const std::string& tower_id);
    static constexpr const char* TOP_BAR_ART_PATH = "assets/interface/top_bar_small.png";
    static constexpr const char* GRIMOIRE_ART_PATH = "assets/interface/combat_grimorio_nuevo.png";
    static constexpr const char* DEFAULT_INTRO_LOCK_MESSAGE = "Analizando debilidades enemigas...";

    HUD();
    ~HUD() override;
    const char* class_name() const override { return "HUD"; }

    // The layout in use; loaded once from BattleHudLayout::RESOURCE_PATH when first needed.
    std::shared_ptr<BattleHudLayout> battle_hud_layout;

    // (action id, payload): "tower_selected" {tower_id}, "start_wave" {}, "pause_toggled"
    // {is_paused}, "speed_changed" {speed, index}.
    eng::Signal<const std::string&, const eng::Dictionary&> tutorial_action;

    void setup(CombatManager* combat);
    void set_message(const std::string& text) override;
    // The top bar's objective line (empty in a battle; the developer scenes say what they test).
    void set_objective_text(const std::string& text);
    std::string get_message() const;
    void set_intro_locked(bool locked, const std::string& message = "");
    bool is_intro_locked() const { return _intro_locked; }
    std::string get_selected_tower() const { return _selected_tower; }
    int get_speed_index() const { return _speed_index; }

    // Screen rectangles by HUD target id; (0, 0, 0, 0) for unknown ids and missing elements.
    eng::Rect2 get_battle_hud_target_global_rect(const std::string& target_id) const;
    eng::Rect2 get_grimoire_card_global_rect(const std::string& tower_id) const;
    eng::Rect2 get_grimoire_art_global_rect() const;
    std::vector<std::string> get_battle_hud_target_ids() const;
    void refresh_layout();

    // Control rules (the buttons' presses land here; tests and tools call them directly).
    void _on_start_pressed();
    void _on_pause_pressed();
    void _on_speed_slot_pressed(int index);
    void _on_speed_btn_pressed();
    void _on_restart_pressed();
    void _on_back_pressed();
    void _on_shop_button_pressed(const std::string& tower_id);

    // Nodes by role, for the battle scene, tools and tests.
    eng::Control* ui_layer() const { return _ui_layer; }
    eng::Control* fx_layer() const { return _fx_layer; }
    eng::Label* gold_label() const { return _gold_label; }
    eng::Label* lives_label() const { return _lives_label; }
    eng::Label* wave_label() const { return _wave_label; }
    eng::Label* message_label() const { return _message_label; }
    eng::Button* start_button() const { return _start_btn; }
    eng::Button* pause_button() const { return _pause_btn; }
    eng::Button* restart_button() const { return _restart_btn; }
    eng::Button* back_button() const { return _quit_btn; }
    eng::Button* speed_button(int index) const;
    eng::Button* shop_button(const std::string& tower_id) const;
    eng::TextureRect* top_bar_art() const { return _top_bar_art; }
    eng::TextureRect* grimoire_art() const { return _grimoire_art; }
    double get_effect_clock() const { return _fx_time; }

    // Placement rules on explicit rectangles (B battlefield, V screen, F fitted top bar).
    static eng::Rect2 reference_rect_to_screen_rect(const eng::Rect2& r, const eng::Rect2& b);
    static eng::Rect2 top_bar_screen_rect(const eng::Rect2& t, const eng::Rect2& b, const eng::Rect2& v);
    static eng::Rect2 top_bar_child_screen_rect(const eng::Rect2& t, const eng::Rect2& c, const eng::Rect2& f);
    static eng::Rect2 message_screen_rect(const eng::Rect2& t, const eng::Rect2& m, const eng::Rect2& f,
                                          const eng::Rect2& b);
    // The widest part of the message line m that no route (screen points) comes within
    // `clearance` of, over the band of `band_height` below its top; m itself when no part is free.
    static eng::Rect2 message_clear_of_routes(const eng::Rect2& m, double band_height,
                                              const std::vector<std::vector<eng::Vector2>>& routes, double clearance);
    // The grimoire's centre lies over the point of the battlefield that the centre of its layout
    // rectangle marks (so the layout moves the cards off a layout's roads); it sits on the
    // screen's bottom edge and keeps its side margins.
    static eng::Rect2 grimoire_screen_rect(const eng::Rect2& g, const eng::Rect2& v, const eng::Rect2& b);
    // The HUD's scale on a battlefield b: its height over the design height, clamped to
    // [HUD_MIN_SCALE, 1].
    static double hud_scale(const eng::Rect2& b);
    static eng::Rect2 card_in_frame(const eng::Rect2& g, const eng::Rect2& k, const eng::Rect2& frame);

    void _process(double delta) override;
    void _notification_resized() override;

private:
    friend class HudArt;
    struct LookHold {
        double until = 0.0;       // unscaled seconds of the HUD's own clock
        double glow_until = 0.0;
        double glow_value = 0.0;
    };

    // HUD.cpp
    void build_skeleton();
    void ensure_layout_loaded();
    eng::Rect2 layout_rect(const std::string& id) const;
    eng::Rect2 battle_rect() const;       // B
    eng::Rect2 hud_battle_rect() const;   // B within the screen
    eng::Rect2 screen_rect() const;       // V
    void layout_for_viewport();
    void place_control(eng::Control* c, const eng::Rect2& r);
    void place_from_layout(eng::Control* c, const std::string& id, const eng::Rect2& fitted);
    void move_to_ui_layer(eng::Control* c);
    void update_counters();
    void place_message();
    std::vector<std::vector<eng::Vector2>> routes_on_screen() const;
    void write_lives(int value);
    void _on_wave_started(int wave_index, int total);
    void _on_wave_cleared(int wave_index);
    void _on_combat_won();
    void _on_combat_lost();
    RunState* run_state() const;
    GameData* game_data() const;

    // HUDControls.cpp
    void build_speed_slots();
    void style_top_controls();
    void connect_top_controls();
    void mark_speed_slot(int index);  // -1 lights no slot
    void sync_speed_slots();
    void track_top_control(eng::Button* b, const std::string& id);
    void set_top_look(const std::string& id, bool active);
    void emit_action(const std::string& id, const eng::Dictionary& payload);
    void settle_ended_battle();

    // HUDCards.cpp
    void build_shop_buttons();
    void clear_shop_buttons();
    void style_card(eng::Button* b, const eng::Color& accent);
    void set_card_look(const std::string& tower_id, bool active);
    // No card chosen, every card released (the battle has ended).
    void clear_selected_tower();
    eng::Color card_accent(const std::string& tower_id) const;
    static std::shared_ptr<eng::StyleBoxFlat> make_overlay_style(const eng::Color& fill, const eng::Color& border,
                                                                 double radius, double shadow_opacity);

    // HUDArt.cpp
    void build_art();
    void draw_effects(eng::Canvas& c);
    void draw_slot_captions(eng::Canvas& c);

    CombatManager* _combat_ptr() const;
    eng::NodeRef<CombatManager> _combat;
    int _speed_index = 0;
    int _lit_speed_slot = 0;  // slot shown pressed; -1 while the speed matches no slot
    std::string _selected_tower;
    bool _intro_locked = false;
    std::string _intro_lock_message = DEFAULT_INTRO_LOCK_MESSAGE;
    bool _set_up = false;
    std::shared_ptr<eng::LabelSettings> _counter_style, _message_style;
    double _real_time = 0.0;  // unscaled seconds
    double _fx_time = 0.0;    // scaled seconds: stands still while the battle is paused

    eng::Control* _fx_layer = nullptr;
    eng::Control* _ui_layer = nullptr;
    eng::Control* _top_bar = nullptr;
    eng::Control* _controls_bar = nullptr;
    eng::Label* _gold_label = nullptr;
    eng::Label* _lives_label = nullptr;
    eng::Label* _wave_label = nullptr;
    eng::Label* _enemy_count_label = nullptr;
    eng::Label* _obj_label = nullptr;
    eng::Button* _start_btn = nullptr;
    eng::Button* _pause_btn = nullptr;
    eng::Button* _speed_btn = nullptr;
    eng::Button* _restart_btn = nullptr;
    eng::Button* _quit_btn = nullptr;
    eng::Label* _message_label = nullptr;
    eng::Label* _mage_bar_label = nullptr;
    eng::Control* _tower_shop = nullptr;
    eng::TextureRect* _top_bar_art = nullptr;
    eng::TextureRect* _grimoire_art = nullptr;
    eng::Control* _effects = nullptr;
    eng::Control* _slot_captions = nullptr;  // above _effects in FXLayer
    std::vector<eng::Button*> _speed_buttons;
    std::map<std::string, eng::Button*> _shop_buttons;
    std::map<std::string, eng::Button*> _top_buttons;  // by HUD target id
    std::map<std::string, LookHold> _holds;            // by card tower id or top control id
    std::string _hovered_shop_button, _hovered_top_button, _pressed_top_button;
};

}  // namespace game
