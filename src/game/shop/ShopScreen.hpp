// ShopScreen: the upgrade shop, root of the scene "scenes/ShopScreen" (root node "Shop"). A top
// bar with the title and the diamond counter, a scrolling grid of ShopCard (one per playable
// mage), a back button to the map and, once installed, the premium popup's button. Purchases are
// paid and recorded by RunState and saved at once; leaving saves nothing and never completes the
// shop node. The first visit runs a three-step tutorial by the dark mage over the screen.
// Opened by a scene change from the map's shop node and from the defeat screen.
// Code: ShopScreen.cpp (opening, cards, purchase, counter, leaving), ShopScreenLayout.cpp (the
// looks of the fixed parts and the layout pass), ShopScreenTutorial.cpp (the first-shop tutorial).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "engine/scene/Node.hpp"
#include "engine/ui/Control.hpp"
#include "game/shop/ShopLayout.hpp"
#include "game/shop/ShopPremiumPopup.hpp"

namespace eng {
class Button;
class ClassRegistry;
class GridContainer;
class Label;
class MarginContainer;
class Node2D;
class Panel;
class ScrollContainer;
class TextureRect;
class Tween;
class SceneRegistry;
}  // namespace eng

namespace game {

class RunState;
class GameData;
class ShopCard;
class TutorialPanel;

class ShopScreen : public eng::Control {
public:
    static constexpr const char* SCENE_PATH = "scenes/ShopScreen";
    static constexpr const char* MAP_SCENE_PATH = "scenes/Map";
    static constexpr const char* ROOT_NAME = "Shop";
    static constexpr const char* SAVE_TRIGGER = "shop_upgrade_purchase";
    static constexpr const char* TUTORIAL_SPEAKER = "Mago Oscuro";
    static constexpr const char* TUTORIAL_FOCUS_TOWER = "flamethrower";
    static constexpr const char* ANCHOR_NAME = "ShopTutorialAnchor";
    static constexpr int MOBILE_CARD_BUILD_BATCH_SIZE = 2;
    static constexpr double LEAVE_DELAY = 0.12;  // s between the back press and the scene change
    static constexpr double SAVE_NOTICE_SECONDS = 3.0;
    static const std::vector<std::string>& SHOP_PROGRESSION_TOWER_IDS();

    ShopScreen();
    ~ShopScreen() override;
    const char* class_name() const override { return "ShopScreen"; }

    static void register_class(eng::ClassRegistry& reg);
    static void register_scenes(eng::SceneRegistry& scenes);
    // The premium popup for every shop opened from now on (null: none, no button).
    using PremiumPopupFactory = std::function<std::unique_ptr<ShopPremiumPopup>()>;
    static void set_premium_popup_factory(PremiumPopupFactory factory);

    // ---- exported layout values (canvas units; see ShopLayout) ----
    eng::Rect2 top_bar_rect{228, 11, 1545, 120};
    eng::Rect2 top_bar_frame_rect{-11, -20, 1065, 122};
    eng::Rect2 title_rect{-402, 37, 821, 71};
    eng::Rect2 diamonds_panel_rect{1481, 20, 180, 60};
    eng::Rect2 cards_area_rect{184, 103, 1456, 837};
    eng::Rect2 back_button_rect{854, 949, 250, 64};
    eng::Vector2 cards_grid_position{0, 0};
    double cards_grid_scale = 1.29;
    int cards_grid_columns = 3;               // 1 .. 6
    int cards_grid_h_separation = 10;         // 0 .. 80
    int cards_grid_v_separation = 10;         // 0 .. 80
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
    ShopCard* find_card(const std::string& tower_id) const;
    std::vector<ShopCard*> cards() const;
    static eng::Dictionary card_data(const GameData& gd, const std::string& tower_id, double scale);

    // ---- purchase and counter ----
    void _on_upgrade_requested(ShopCard* card, const std::string& kind);
    void _update_counter(bool refresh_cards = true, ShopCard* skip = nullptr, bool relayout = false);
    // The line under the cards that reports a failed save (empty when none is shown).
    std::string save_notice() const;

    // ---- leaving ----
    void _on_back_pressed();
    bool is_leaving() const { return _leaving; }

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

    // ---- the scene's nodes ----
    eng::TextureRect* background() const { return _background; }
    eng::Control* top_bar() const { return _top_bar; }
    eng::TextureRect* top_bar_frame() const { return _frame; }
    eng::Control* top_bar_content() const { return _content; }
    eng::Label* title() const { return _title; }
    eng::Panel* diamonds_panel() const { return _diamonds_panel; }
    eng::Label* diamonds_label() const { return _diamonds_label; }
    eng::MarginContainer* cards_area() const { return _cards_area; }
    eng::ScrollContainer* scroll() const { return _scroll; }
    eng::GridContainer* cards_grid() const { return _grid; }
    eng::Button* back_button() const { return _back_button; }

    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _notification_resized() override;

private:
    RunState* _run_state() const;
    GameData* _game_data() const;
    bool _mobile() const;
    bool _compact() const;

    // ShopScreenLayout.cpp
    void _ensure_skeleton();
    void _apply_fixed_looks();
    void _place(eng::Control* c, const eng::Rect2& r);
    void _grid_layout(double scale, int columns);
    void _on_viewport_resized();
    void _back_feedback(double scale, double alpha, double seconds);
    void _show_save_notice(bool ok, const std::string& message);

    // ShopScreen.cpp
    void _build_cards(int revision, size_t start);
    std::vector<std::string> _offered_ids() const;

    // Scene nodes.
    eng::TextureRect* _background = nullptr;
    eng::Control* _top_bar = nullptr;
    eng::TextureRect* _frame = nullptr;
    eng::Control* _content = nullptr;
    eng::Label* _title = nullptr;
    eng::Panel* _diamonds_panel = nullptr;
    eng::TextureRect* _diamond_icon = nullptr;
    eng::Label* _diamonds_label = nullptr;
    eng::MarginContainer* _cards_area = nullptr;
    eng::ScrollContainer* _scroll = nullptr;
    eng::GridContainer* _grid = nullptr;
    eng::Button* _back_button = nullptr;
    eng::Button* _store_button = nullptr;
    eng::Label* _save_notice = nullptr;

    bool _opened = false;
    bool _leaving = false;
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
    std::shared_ptr<eng::Tween> _back_tween;
    std::shared_ptr<eng::Tween> _notice_tween;
};

}  // namespace game
