// ShopScreen: the upgrade shop, root of the scene "scenes/ShopScreen" (root node "Shop"). A top
// bar with the title and the diamond counter, a scrolling grid of ShopCard (one per playable
// mage), a back button to the map and, once installed, the premium popup's button. Purchases are
// paid and recorded by RunState and saved at once; leaving saves nothing and never completes the
// shop node. The first visit runs a three-step tutorial by the dark mage over the screen.
// Opened by a scene change from the map's shop node and from the defeat screen.
// Code: ShopScreen.cpp (opening, cards, purchase, counter, leaving), ShopScreenLayout.cpp (the
// looks of the fixed parts and the layout pass), ShopScreenTutorial.cpp (the first-shop tutorial);
// what it shares with the older shop screen is ShopScreenBase's.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "engine/scene/Node.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/shop/ShopLayout.hpp"
#include "game/shop/ShopPremiumPopup.hpp"
#include "game/shop/ShopScreenBase.hpp"

namespace eng {
class ClassRegistry;
class Node2D;
class SceneRegistry;
}  // namespace eng

namespace game {

class TutorialPanel;

class ShopScreen : public ShopScreenBase {
public:
    static constexpr const char* SCENE_PATH = ScenePaths::SHOP_SCREEN;
    static constexpr const char* TUTORIAL_FOCUS_TOWER = "flamethrower";
    static constexpr const char* ANCHOR_NAME = "ShopTutorialAnchor";
    static constexpr int MOBILE_CARD_BUILD_BATCH_SIZE = 2;
    static constexpr double SAVE_NOTICE_SECONDS = 3.0;

    ShopScreen();
    ~ShopScreen() override;
    const char* class_name() const override { return "ShopScreen"; }

    static void register_class(eng::ClassRegistry& reg);
    static void register_scenes(eng::SceneRegistry& scenes);
    // The premium popup for every shop opened from now on (null: none, no button).
    using PremiumPopupFactory = std::function<std::unique_ptr<ShopPremiumPopup>()>;
    static void set_premium_popup_factory(PremiumPopupFactory factory);

    // ---- exported layout values (canvas units; see ShopLayout, whose settings hold the defaults) ----
    static constexpr ShopLayoutSettings LAYOUT_DEFAULTS{};
    eng::Rect2 top_bar_rect = LAYOUT_DEFAULTS.top_bar_rect;
    eng::Rect2 top_bar_frame_rect = LAYOUT_DEFAULTS.top_bar_frame_rect;
    eng::Rect2 title_rect = LAYOUT_DEFAULTS.title_rect;
    eng::Rect2 diamonds_panel_rect = LAYOUT_DEFAULTS.diamonds_panel_rect;
    eng::Rect2 cards_area_rect = LAYOUT_DEFAULTS.cards_area_rect;
    eng::Rect2 back_button_rect = LAYOUT_DEFAULTS.back_button_rect;
    eng::Vector2 cards_grid_position{0, 0};
    double cards_grid_scale = LAYOUT_DEFAULTS.cards_grid_scale;
    int cards_grid_columns = LAYOUT_DEFAULTS.cards_grid_columns;              // 1 .. 6
    int cards_grid_h_separation = LAYOUT_DEFAULTS.cards_grid_h_separation;    // 0 .. 80
    int cards_grid_v_separation = LAYOUT_DEFAULTS.cards_grid_v_separation;    // 0 .. 80
    ShopLayoutSettings layout_settings() const;

    // ---- the layout pass (also called by the layout editor after each edited value) ----
    void _apply_manual_layout();
    const ShopLayoutResult& last_layout() const { return _layout; }
    double resolved_grid_scale() const { return _grid_scale; }
    int resolved_grid_columns() const { return _grid_columns; }

    // ---- cards ----
    void _begin_card_build();
    int card_build_revision() const { return _revision; }
    bool is_building_cards() const { return _building; }

    // ---- purchase and counter ----
    void _on_upgrade_requested(ShopCard* card, const std::string& kind);
    void _update_counter(bool refresh_cards = true, ShopCard* skip = nullptr, bool relayout = false);
    // The line under the cards that reports a failed save (empty when none is shown).
    std::string save_notice() const;

    // ---- leaving ----
    void _on_back_pressed() override;

    // ---- premium popup hook ----
    void _on_store_button_pressed();
    ShopPremiumPopup* premium_popup() const { return _popup.get(); }
    eng::Button* store_button() const { return _store_button; }

    // ---- first-shop tutorial ----
    void _start_first_shop_tutorial(bool retried = false);
    static eng::Array build_tutorial_steps();
    void _on_tutorial_step_changed(const eng::Dictionary& step);
    void _on_tutorial_upgrade_confirmed(ShopCard* card, const std::string& kind);
    void _on_tutorial_finished();
    TutorialPanel* tutorial_panel() const;
    bool is_tutorial_running() const { return tutorial_panel() != nullptr; }
    eng::Node2D* tutorial_anchor() const;

    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _notification_resized() override;

private:
    // ShopScreenLayout.cpp
    void _ensure_own_nodes();
    void _apply_fixed_looks();
    void _grid_layout(double scale, int columns);
    void _on_viewport_resized();
    // On a phone the back button's feedback moves only its opacity.
    double _back_feedback_scale(double scale) const override;
    void _show_save_notice(bool ok, const std::string& message);

    // ShopScreen.cpp
    void _build_cards(int revision, size_t start);

    // Above the scene's nodes.
    eng::Button* _store_button = nullptr;
    eng::Label* _save_notice = nullptr;

    bool _opened = false;
    int _revision = 0;
    bool _building = false;
    // A phone's build waiting for the next frame: its revision and the next id's position.
    int _resume_revision = -1;
    size_t _resume_index = 0;
    bool _resume_armed = false;
    ShopLayoutResult _layout;
    double _grid_scale = 1.0;
    int _grid_columns = 3;
    eng::Vector2 _last_viewport;
    std::unique_ptr<ShopPremiumPopup> _popup;
    eng::NodeRef<TutorialPanel> _tutorial;
    eng::NodeRef<eng::Node2D> _anchor;
    std::shared_ptr<eng::Tween> _notice_tween;
};

}  // namespace game
