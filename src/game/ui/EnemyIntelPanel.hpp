// EnemyIntelPanel: the overlay that opens every battle ("scenes/ui/EnemyIntelPanel"). A centred
// panel lists one card per enemy type of the coming battle (picture or initial, name, how many
// waves bring it, a boss badge, the elements it is weak to), shows for 3 real seconds, then
// emits intro_finished and frees itself. The battle scene creates it and keeps the HUD locked
// until it ends. It runs while the game is paused and ignores the clock factor.
//
//   EnemyIntelPanel.cpp       configuration, counts and order, sizing, showing
//   EnemyIntelPanelCards.cpp  cards, badges, chips and enemy pictures
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/Signal.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/ui/EnemyIntelPanelView.hpp"

namespace eng {
class Control;
class ColorRect;
class Label;
class GridContainer;
class PanelContainer;
}  // namespace eng

namespace game {

class GameData;
class RunState;

// Enemy type id -> number of waves that bring it (1 for every fallback source).
using EnemyWaveCounts = std::map<std::string, int>;

class EnemyIntelPanel : public eng::CanvasLayer, public EnemyIntelPanelView {
public:
    static constexpr const char* SCENE_PATH = ScenePaths::ENEMY_INTEL_PANEL;
    static constexpr int LAYER = 40;
    static constexpr double DISPLAY_DURATION = 3.0;       // real seconds, fade-in to end of fade-out
    static constexpr double EXIT_FADE_DURATION = 0.32;    // real seconds
    static constexpr double INTRO_FADE_DURATION = 0.18;   // real seconds
    static constexpr eng::Vector2 CARD_MIN_SIZE{0, 138};
    static constexpr eng::Vector2 ENEMY_PREVIEW_FRAME_SIZE{208, 208};
    static constexpr eng::Vector2 ENEMY_PREVIEW_SIZE{176, 176};
    static constexpr double PANEL_MAX_WIDTH = 860;
    static constexpr double PANEL_SINGLE_COLUMN_WIDTH = 400;
    static constexpr double PANEL_TWO_COLUMN_WIDTH = 860;
    static constexpr double PANEL_MIN_WIDTH = 360;
    static constexpr double PANEL_MARGIN = 40;
    static constexpr double PANEL_V_MARGIN = 16;  // pixels kept free above and below the panel

    EnemyIntelPanel();
    ~EnemyIntelPanel() override;
    const char* class_name() const override { return "EnemyIntelPanel"; }

    // Called by the owner before the panel enters the tree: world (at least 1), a copy of the
    // map node and of the waves. The counts are resolved now when the services are reachable,
    // else as the panel enters the tree.
    void configure_for_battle(int world_id, const eng::Dictionary& node_data = {},
                              const eng::Array& battle_rounds = {}) override;

    // intro_finished (from the view): once, when the fade-out ends; the panel hides and frees
    // itself right after.

    void _enter_tree() override;
    void _process(double delta) override;

    // ---- what tests and the owner read ----
    const EnemyWaveCounts& get_enemy_wave_counts() const { return _enemy_ids; }
    const std::vector<std::string>& get_enemy_order() const { return _enemy_order; }
    int get_world_id() const { return _world_id; }
    bool is_dismiss_started() const { return _dismiss_started; }
    eng::Control* get_panel() const;
    eng::ColorRect* get_overlay() const { return overlay_; }
    eng::GridContainer* get_cards_grid() const { return cards_grid_; }
    eng::Label* get_subtitle_label() const { return subtitle_label_; }
    // Uniform scale of the centred panel, below 1 only when its cards need more room than the
    // screen leaves (a narrow or low window).
    double get_fit_scale() const { return fit_scale_; }
    // Real seconds since the panel entered the tree.
    double get_shown_time() const { return shown_time_; }

    // ---- pure rules ----
    // Ids sorted by count, high to low; equal counts in natural order, letter case ignored.
    static std::vector<std::string> build_enemy_order(const EnemyWaveCounts& counts);
    // Natural order: letter case ignored, digit runs compared as numbers.
    static bool natural_less(const std::string& a, const std::string& b);
    // max(360, min(860, screen width - 80, 400 or 860 by the number of columns)).
    static double panel_width_for(double screen_width, int columns);

    // ---- steps (exposed for tests) ----
    EnemyWaveCounts _resolve_battle_enemy_ids() const;
    std::vector<std::string> _extract_enemy_ids_from_round(const eng::Variant& round_data) const;
    std::vector<std::string> _extract_enemy_ids_from_node_data() const;
    int _resolve_battle_number() const;
    eng::TextureRef _load_enemy_preview_texture(const std::string& enemy_id) const;
    static eng::TextureRef _load_texture_fallback(const std::string& sprite_name);
    static eng::TextureRef _load_first_png_from_dir(const std::string& dir_path);

private:
    void build_skeleton();
    void _apply_panel_theme();
    void _refresh_copy();
    void _build_cards();
    std::unique_ptr<eng::Control> _build_enemy_card(const std::string& enemy_id, int wave_count) const;
    static std::unique_ptr<eng::Control> _build_badge(const std::string& text, const eng::Color& accent);
    std::unique_ptr<eng::Control> _build_weakness_chip(const std::string& element_id) const;
    void _layout_panel();
    void _play_intro_sequence();
    void _start_exit();
    void _finish_exit();
    bool is_known_enemy(const std::string& id) const;
    GameData* game_data() const;
    RunState* run_state() const;

    int _world_id = 1;
    eng::Dictionary _node_data;
    eng::Array _battle_rounds;
    EnemyWaveCounts _enemy_ids;
    std::vector<std::string> _enemy_order;
    bool _dismiss_started = false;
    bool configured_ = false;
    bool resolved_ = false;
    bool finished_ = false;
    double shown_time_ = 0.0;
    double last_screen_width_ = -1.0;
    double fit_scale_ = 1.0;
    void _fit_to_screen();

    eng::Control* ui_root_ = nullptr;
    eng::ColorRect* overlay_ = nullptr;
    eng::Control* center_wrap_ = nullptr;
    eng::PanelContainer* panel_ = nullptr;
    eng::Control* margin_ = nullptr;
    eng::Control* vbox_ = nullptr;
    eng::Label* title_label_ = nullptr;
    eng::Label* subtitle_label_ = nullptr;
    eng::GridContainer* cards_grid_ = nullptr;
};

}  // namespace game
