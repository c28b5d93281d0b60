// ShopScreenBase: what the upgrade shop (ShopScreen) and the older shop screen (ShopScreenClassic)
// share, written once: the scene's node skeleton and the looks both give its fixed parts, the
// services, the mages on offer and the data each card gets, the card lookups, paying for a level,
// the back button's feedback and the way back to the map. Each screen lays itself out, builds its
// cards and follows up a purchase its own way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "engine/ui/Control.hpp"

namespace eng {
class Button;
class SceneRegistry;
class GridContainer;
class HBoxContainer;
class Label;
class MarginContainer;
class Panel;
class ScrollContainer;
class TextureRect;
class Tween;
}  // namespace eng

namespace game {

class GameData;
class RunState;
class ShopCard;

class ShopScreenBase : public eng::Control {
public:
    static constexpr const char* ROOT_NAME = "Shop";
    static constexpr const char* SAVE_TRIGGER = "shop_upgrade_purchase";
    static constexpr double LEAVE_DELAY = 0.12;  // s between the back press and the scene change
    // The mages offered, in grid order.
    static const std::vector<std::string>& SHOP_PROGRESSION_TOWER_IDS();

    ~ShopScreenBase() override;

    // What a card of `tower_id` is set up with (its visual scale `scale`).
    static eng::Dictionary card_data(const GameData& gd, const std::string& tower_id, double scale);
    // The grid's cards (none that is being freed), and the one of a mage.
    std::vector<ShopCard*> cards() const;
    ShopCard* find_card(const std::string& tower_id) const;

    // The back button's press.
    virtual void _on_back_pressed() = 0;
    bool is_leaving() const { return _leaving; }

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

protected:
    ShopScreenBase();

    // Registers the scene `path` of the shop screen `Screen`: the scene file's instance when its
    // root is one, else a `Screen` built from its class defaults (a missing or broken file still
    // opens a working shop), said on the error log as the file lacking `what` at its root.
    template <class Screen>
    static void _add_screen_scene(eng::SceneRegistry& scenes, const char* path, const char* what) {
        _add_screen_scene(
            scenes, path, what, [](const eng::Node* n) { return dynamic_cast<const Screen*>(n) != nullptr; },
            [] { return std::unique_ptr<eng::Node>(std::make_unique<Screen>()); });
    }
    using ScreenCheck = bool (*)(const eng::Node*);
    using ScreenMaker = std::unique_ptr<eng::Node> (*)();
    static void _add_screen_scene(eng::SceneRegistry& scenes, const char* path, const char* what, ScreenCheck is_screen,
                                  ScreenMaker make);

    RunState* _run_state() const;
    GameData* _game_data() const;
    bool _mobile() const;
    bool _compact() const;

    // The nodes both screens hold, found in the scene or made (a damaged scene file still gives a
    // working shop), and the back button's caption when the scene has none.
    void _ensure_skeleton();
    // The looks both give: the background and the bar's frame picture, the diamond counter and
    // the back button.
    void _apply_shared_looks();
    // `r` (screen pixels) as the control's place from its parent's top-left corner, rounded.
    static void _place_rect(eng::Control* c, const eng::Rect2& r);

    // SHOP_PROGRESSION_TOWER_IDS whose shop character is active; all six when none is.
    std::vector<std::string> _offered_ids() const;
    // A mage is offered when its shop character exists and is active (no `active`: active).
    static bool _offered(const eng::Dictionary& character_def);

    // Pays for the next level of `kind` on `card` through RunState. False when nothing was bought:
    // no card, mage or upgrade (silently), or a refusal at the top level or for want of
    // diamonds, which the card shows.
    bool _pay_for_upgrade(ShopCard* card, const std::string& kind);

    // The back button's press leaves; pointer enter, leave and press give their feedback (none
    // once leaving).
    void _connect_back_button();
    void _back_feedback(double scale, double alpha, double seconds);
    // The scale the feedback goes to for `scale`.
    virtual double _back_feedback_scale(double scale) const { return scale; }
    // Leaving for good: the back button off with its feedback and click, then after LEAVE_DELAY
    // the current node completed (when there is one) and the map.
    void _leave_to_map();

    eng::TextureRect* _background = nullptr;
    eng::Control* _top_bar = nullptr;
    eng::TextureRect* _frame = nullptr;
    eng::Control* _content = nullptr;
    eng::Label* _title = nullptr;
    eng::Panel* _diamonds_panel = nullptr;
    eng::MarginContainer* _counter_margin = nullptr;
    eng::HBoxContainer* _counter_row = nullptr;
    eng::TextureRect* _diamond_icon = nullptr;
    eng::Label* _diamonds_label = nullptr;
    eng::MarginContainer* _cards_area = nullptr;
    eng::ScrollContainer* _scroll = nullptr;
    eng::GridContainer* _grid = nullptr;
    eng::Button* _back_button = nullptr;

    bool _leaving = false;
    std::shared_ptr<eng::Tween> _back_tween;
};

}  // namespace game
