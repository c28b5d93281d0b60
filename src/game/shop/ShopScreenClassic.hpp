// ShopScreenClassic: the earlier upgrade shop, root of "scenes/ShopScreenClassic". It works on the
// shop's scene skeleton, its cards and its purchase rules, but lays the screen out from fixed
// rectangles (the scene's own when it places them), centres the whole content block in the design
// frame, scales the card grid as one piece and draws an ambient effect of pulsing glows and
// drifting sparks under its controls. No premium popup and no first-shop tutorial; all cards are
// built in the opening frame. Nothing in the game opens it: a developer runs its scene.
// Code: ShopScreenClassic.cpp (opening, cards, purchase, counter, leaving, ambient effect),
// ShopScreenClassicLayout.cpp (looks of the fixed parts and the layout pass); what it shares with
// the upgrade shop is ShopScreenBase's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/shop/ShopScreenBase.hpp"

namespace eng {
class ClassRegistry;
class SceneRegistry;
}  // namespace eng

namespace game {

class ShopScreenClassic : public ShopScreenBase {
public:
    static constexpr const char* SCENE_PATH = "scenes/ShopScreenClassic";
    static constexpr const char* CARD_SCENE_WARNING = "No pude cargar ShopCard para la tienda.";
    static constexpr int SHOP_AMBIENT_SPARK_COUNT = 28;
    static constexpr eng::Vector2 SHOP_DESIGN_SIZE{1536, 1024};
    static constexpr eng::Vector2 SHOP_COMPACT_DESIGN_SIZE{1080, 1920};
    static constexpr eng::Rect2 SHOP_TOP_BAR_RECT{40, 20, 1456, 120};
    static constexpr eng::Rect2 SHOP_DIAMONDS_RECT{1200, 20, 180, 60};
    static constexpr eng::Rect2 SHOP_CARDS_RECT{40, 150, 1456, 700};
    static constexpr eng::Rect2 SHOP_BACK_BUTTON_RECT{643, 926, 250, 64};
    static constexpr eng::Rect2 SHOP_COMPACT_TOP_BAR_RECT{32, 32, 1016, 136};
    static constexpr eng::Rect2 SHOP_COMPACT_DIAMONDS_RECT{760, 31, 256, 74};
    static constexpr eng::Rect2 SHOP_COMPACT_CARDS_RECT{24, 208, 1032, 980};
    static constexpr eng::Rect2 SHOP_COMPACT_BACK_BUTTON_RECT{330, 1250, 420, 112};
    static constexpr int SHOP_GRID_ROWS = 2;
    static constexpr double SHOP_CARD_SCALE_BOOST = 2.0;
    static constexpr eng::Vector2 CARD_SIZE{290, 395};  // a card at visual scale 1

    // The card scene to instance; a developer may point it elsewhere before the screen opens.
    std::string card_scene_path = ScenePaths::SHOP_CARD;

    ShopScreenClassic();
    ~ShopScreenClassic() override;
    const char* class_name() const override { return "ShopScreenClassic"; }

    static void register_class(eng::ClassRegistry& reg);
    static void register_scenes(eng::SceneRegistry& scenes);

    struct Spark {
        eng::Vector2 base;  // the screen's own pixels
        double radius = 0, alpha = 0, speed = 0, drift = 0, phase = 0;
        eng::Color color;
    };
    const std::vector<Spark>& sparks() const { return _sparks; }
    double ambient_time() const { return _ambient_time; }
    // The spark as drawn at time t: its centre and opacity.
    static eng::Vector2 spark_position(const Spark& s, double t);
    static double spark_alpha(const Spark& s, double t);
    // The three glow circles for a cards area of `size` at `origin`, at time t (none for an empty area).
    struct Glow {
        eng::Vector2 centre;
        double radius;
        eng::Color color;
    };
    static std::vector<Glow> glows(eng::Vector2 origin, eng::Vector2 size, double t);

    // The four desktop rectangles in use (taken from the scene when it placed them).
    eng::Rect2 desktop_top_bar_rect() const { return _desk_top_bar; }
    eng::Rect2 desktop_diamonds_rect() const { return _desk_diamonds; }
    eng::Rect2 desktop_cards_rect() const { return _desk_cards; }
    eng::Rect2 desktop_back_button_rect() const { return _desk_back; }

    // ---- the layout pass ----
    void _apply_layout();
    double grid_scale() const { return _grid_scale; }
    eng::Vector2 grid_position() const { return _grid_position; }
    // Figures of the last pass, for tests and the developer's look.
    double ui_scale() const { return _ui_scale; }
    eng::Rect2 frame() const { return _frame_rect; }

    // ---- cards, purchase, counter, leaving ----
    void _build_cards();
    void _on_upgrade_requested(ShopCard* card, const std::string& kind);
    void _update_counter();
    void _on_back_pressed() override;

    void _enter_tree() override;
    void _ready() override;
    void _process(double delta) override;
    void _draw(eng::Canvas& canvas) override;
    void _resized() override;

private:
    // ShopScreenClassicLayout.cpp
    void _apply_fixed_looks();
    void _take_desktop_rects();
    void _grid_layout(double ui_scale, bool compact);
    void _place_grid();

    void _seed_sparks();

    bool _opened = false;
    bool _ready_done = false;
    eng::Rect2 _desk_top_bar = SHOP_TOP_BAR_RECT;
    eng::Rect2 _desk_diamonds = SHOP_DIAMONDS_RECT;
    eng::Rect2 _desk_cards = SHOP_CARDS_RECT;
    eng::Rect2 _desk_back = SHOP_BACK_BUTTON_RECT;
    double _grid_scale = 1.0;
    eng::Vector2 _grid_position;
    double _ui_scale = 1.0;
    eng::Rect2 _frame_rect;
    double _ambient_time = 0.0;
    std::vector<Spark> _sparks;
};

}  // namespace game
