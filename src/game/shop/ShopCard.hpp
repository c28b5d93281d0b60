// ShopCard: one playable mage in the upgrade shop. A header with the mage's name and glyph, a
// portrait, five header stars for how far the mage is upgraded and one row per upgrade (short
// name, value at the current level, level, five level stars in three tiers, price and a +
// button). The card never buys: its + asks the shop screen (upgrade_requested), which pays
// through RunState and then refreshes the card and has it play its purchase effect. Owned by the
// shop screen's grid. Every refresh reads levels and diamonds from RunState and costs from
// GameData again; only the widgets are kept.
// Code: ShopCard.cpp (data, refresh, rows, rules), ShopCardLook.cpp (skeleton, styles, geometry,
// pictures),
// ShopCardMotion.cpp (animations and the purchase burst).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "engine/scene/Signal.hpp"
#include "engine/ui/Control.hpp"
#include "game/services/ScenePaths.hpp"

namespace eng {
class Button;
class ColorRect;
class HBoxContainer;
class Label;
class Panel;
class TextureRect;
class Tween;
class VBoxContainer;
}  // namespace eng

namespace game {

class RunState;
class GameData;
class ShopGlyphLabel;

class ShopCard : public eng::Control {
public:
    static constexpr const char* SCENE_PATH = ScenePaths::SHOP_CARD;
    static constexpr const char* STAR_FILLED = "\u2605";
    static constexpr const char* STAR_EMPTY = "\u2606";
    static constexpr int STAR_VISUAL_COUNT = 5;
    static constexpr int STAT_ROW_WIDTH = 216;
    static constexpr int STAT_ROW_HEIGHT = 28;
    static constexpr eng::Vector2 CARD_BASE_SIZE{290, 395};
    static constexpr double MIN_VISUAL_SCALE = 0.6;
    static constexpr int DEFAULT_MAX_LEVEL = 5;
    static constexpr int DEFAULT_BASE_COST = 4;
    // Seconds a refusal stays on the card before it fades.
    static constexpr double NOTICE_SECONDS = 1.6;
    // The + idle shimmer: a pause drawn per cycle, then a rest after the fall (seconds).
    static constexpr double IDLE_PAUSE_MIN = 0.28, IDLE_PAUSE_MAX = 0.65, IDLE_REST = 1.4;
    static const std::array<eng::Color, 3>& STAR_TIER_COLORS();
    static eng::Color unlit_row_star_color() { return {0.16, 0.15, 0.18, 0.9}; }
    static eng::Color unlit_header_star_color() { return {0.12, 0.11, 0.14, 0.9}; }

    ShopCard();
    ~ShopCard() override;
    const char* class_name() const override { return "ShopCard"; }

    // ---- operations of the shop screen ----
    // Keeps a deep copy; takes tower_id and visual_scale from it (the scale unclamped).
    void setup(const eng::Dictionary& data);
    // At least MIN_VISUAL_SCALE; a scale about equal to the current one changes nothing.
    void set_visual_scale(double value);
    void refresh();
    void mark_recent_upgrade(const std::string& kind) { _recent_kind = kind; }
    void play_upgrade_effect(const std::string& kind = "");
    // Screen rectangle of the + of that kind's row (the first row without one); empty without rows.
    eng::Rect2 get_upgrade_button_global_rect(const std::string& kind = "") const;
    // A purchase that could not be made: says why on the card for a moment.
    void show_refusal(const std::string& kind, const std::string& text);

    std::string tower_id;
    double visual_scale = 1.0;

    eng::Signal<ShopCard*, const std::string&> upgrade_requested;
    eng::Signal<ShopCard*, const std::string&> upgrade_confirmed;

    // ---- rules (pure) ----
    static std::string card_type_for(const std::string& character_id, const std::string& tower_id);
    static std::string glyph_for_type(const std::string& type);
    static eng::Color default_color_for_type(const std::string& type);
    // Whether the type's generated portrait is the dark mage's own picture.
    static bool dark_mage_portrait_for_type(const std::string& type);
    // Tier 0..2 of row star `index` at `level`; -1 unlit.
    static int star_tier(int level, int index);
    static int header_lit_stars(int total_levels, int upgrade_count, int max_level);
    static std::string short_name(const std::string& kind, const std::string& label);
    static std::string value_text(const std::string& kind, const std::string& tower_id, const eng::Dictionary& stats,
                                  int level);
    static std::string tag_for(const eng::Dictionary& upgrade_def);
    static eng::Color stat_color(const std::string& tag, const eng::Color& base);
    static eng::Color lighten(const eng::Color& c, double amount);
    // max(minimum, round(n x scale)), halves away from zero.
    static int scaled(double n, double scale, int minimum = 0);
    static std::string refusal_text(int level, int top, int cost, int diamonds);
    // `size`, or the largest smaller size (at least 60 % of it) at which `text` fits `width` px.
    static int fit_font_size(const std::string& text, int size, double width);

    // ---- one upgrade's row ----
    struct Row {
        std::string kind;
        eng::Control* root = nullptr;
        eng::Label* name = nullptr;
        eng::Label* value = nullptr;
        eng::Label* level = nullptr;
        eng::Control* stars_box = nullptr;
        std::array<ShopGlyphLabel*, STAR_VISUAL_COUNT> stars{};
        eng::TextureRect* diamond = nullptr;
        eng::Label* price = nullptr;
        eng::Panel* glow = nullptr;   // behind the +, 10 px beyond it
        eng::Button* plus = nullptr;
        eng::Panel* core = nullptr;   // inside the +
        ShopGlyphLabel* spark = nullptr;  // the + button's flying spark
        bool idle_started = false;
        std::shared_ptr<eng::Tween> button_tween;  // hover, press
        std::shared_ptr<eng::Tween> idle_tween;
        std::shared_ptr<eng::Tween> star_tween;
        // Layer opacities that the animations drive.
        double glow_alpha = 0.09, core_alpha = 0.09;
        eng::Color tint{1, 1, 1, 1};
    };
    const Row* row(const std::string& kind) const;
    const std::vector<std::unique_ptr<Row>>& rows() const { return _rows; }
    ShopGlyphLabel* header_star(int i) const { return i >= 0 && i < STAR_VISUAL_COUNT ? _header_stars[i] : nullptr; }
    bool header_star_pulsing(int i) const { return i >= 0 && i < STAR_VISUAL_COUNT && _star_pulsed[i]; }
    const std::string& card_type() const { return _card_type; }
    eng::Color base_color() const { return _base_color; }
    bool has_data() const { return _has_data; }
    const eng::Dictionary& data() const { return _data; }
    eng::Label* notice_label() const { return _notice; }
    bool notice_shown() const;
    bool purchase_effect_running() const;
    int particle_bursts() const { return _bursts; }

    void _enter_tree() override;
    void _resized() override;

private:
    RunState* _run_state() const;
    GameData* _game_data() const;
    bool _mobile() const;

    // ShopCard.cpp
    void _ensure_skeleton();
    Row& _ensure_row(const eng::Dictionary& def);
    void _update_row(Row& row, const eng::Dictionary& def);
    void _update_header_stars();
    void _on_plus_pressed(Row* row);
    void _on_plus_gui_input(Row* row, const eng::InputEvent& ev);
    int _level_of(const std::string& kind) const;

    // ShopCardLook.cpp
    void _apply_card_look();
    void _apply_row_look(Row& row);
    void _apply_text_look(eng::Label* l, int size, const eng::Color& color, int outline, const eng::Color& outline_color,
                          int outline_min = 1);
    void _apply_plus_style(Row& row);

    // ShopCardMotion.cpp
    void _reset_plus(Row& row);
    void _apply_plus_layers(Row& row);
    void _hover_enter(Row& row);
    void _hover_leave(Row& row);
    void _play_press(Row& row);
    void _start_idle(Row& row);
    void _idle_cycle(Row& row);
    void _pulse_header_star(int i);
    void _pop_row_star(const std::string& kind, int level);
    void _play_row_effect(Row& row);

    eng::Dictionary _data;
    bool _has_data = false;
    std::string _card_type = "dark";
    eng::Color _base_color{0.55, 0.3, 0.92, 1.0};
    std::string _recent_kind;

    // Skeleton (children of this card).
    eng::ColorRect* _shadow = nullptr;
    eng::TextureRect* _outer_aura = nullptr;
    eng::Panel* _frame = nullptr;
    eng::Panel* _frame_overlay = nullptr;
    eng::TextureRect* _card_background = nullptr;
    eng::TextureRect* _center_glow = nullptr;
    eng::TextureRect* _inner_vignette = nullptr;
    eng::TextureRect* _outer_shade = nullptr;
    eng::ColorRect* _glow = nullptr;
    eng::Panel* _header = nullptr;
    eng::Panel* _header_icon = nullptr;
    ShopGlyphLabel* _header_glyph = nullptr;
    eng::Label* _title = nullptr;
    eng::Panel* _portrait_frame = nullptr;
    eng::TextureRect* _portrait = nullptr;
    eng::TextureRect* _portrait_color_glow = nullptr;
    eng::ColorRect* _portrait_shade = nullptr;
    eng::Panel* _portrait_overlay = nullptr;
    eng::HBoxContainer* _stars = nullptr;
    eng::Panel* _stats_panel = nullptr;
    eng::VBoxContainer* _stat_rows = nullptr;
    eng::Label* _cost_label = nullptr;
    eng::Panel* _notice_panel = nullptr;
    eng::Label* _notice = nullptr;

    std::array<ShopGlyphLabel*, STAR_VISUAL_COUNT> _header_stars{};
    std::array<bool, STAR_VISUAL_COUNT> _star_pulsed{};
    std::array<std::shared_ptr<eng::Tween>, STAR_VISUAL_COUNT> _star_pulse_tweens;
    std::vector<std::unique_ptr<Row>> _rows;
    std::shared_ptr<eng::Tween> _effect_tween;
    std::shared_ptr<eng::Tween> _notice_tween;
    int _bursts = 0;
    uint32_t _idle_seed = 0x9E3779B9u;
};

}  // namespace game
