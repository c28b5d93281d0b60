// GridDrawer: the battlefield backdrop, the node "Grid" of every battle scene. Each frame it
// paints, from its sibling CombatManager's current state, the dark ground, a soft shadow around
// the battle rectangle, the battle picture, the glowing enemy routes, forty drifting light motes
// and, when switched on, a marker on every build cell. It keeps no battle state (only its clock)
// and takes no input. The placeholder ground is painted once into a picture and reused.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "game/entities/BattleLayoutData.hpp"

namespace game {

class CombatManager;

class GridDrawer : public eng::Node2D {
public:
    static constexpr double BUILD_CELL_RADIUS = 34.0;  // pixels, ring of the "rect" marker
    static constexpr int MOTE_COUNT = 40;
    static constexpr int Z_INDEX = 1;
    // The generated base of a build cell: picture size, where its top face's centre lies (share
    // of the height) and its width as a share of the cell's tap box.
    static constexpr int BASE_IMAGE_WIDTH = 128;
    static constexpr int BASE_IMAGE_HEIGHT = 80;
    static constexpr double BASE_TOP_CENTRE_Y = 0.36;
    static constexpr double BASE_WIDTH_OF_CELL = 0.92;

    GridDrawer();
    explicit GridDrawer(std::string name);
    const char* class_name() const override { return "GridDrawer"; }

    // ---- exported settings ----
    eng::TextureRef battle_texture;  // drawn when the controller has no picture
    bool show_build_cells = false;
    bool show_build_cell_labels = false;
    std::string build_cell_visual_style = "rect";  // "circle", anything else is "rect"

    // Seconds of the game clock since the node entered the tree.
    double get_time() const { return _time; }

    void _enter_tree() override;
    void _process(double delta) override;
    void _draw(eng::Canvas& c) override;
    // The node repaints every frame anyway; kept for the layout editors.
    void request_repaint() { queue_redraw(); }

    // One light mote as a pure function of its index and the clock.
    struct Mote {
        eng::Vector2 position;
        eng::Vector2 streak;  // d: points left, length L
        eng::Color color;     // tint, alpha = the tint alpha a
        double speed = 0.0;   // px per second
        double core_radius = 0.0, halo_radius = 0.0, glow_radius = 0.0;
    };
    static Mote mote_at(int index, double t, const eng::Rect2& battle_rect);

    // Stand-in for a painted battle picture when neither source has one: earthy ground with worn
    // dirt along the routes, a soft vignette and a stone base on every build cell, as the painted
    // pictures have. `area` (R by default) is the ground to cover, R or more: on a screen wider
    // than the field the same ground continues beside it. Public so the editors' previews match
    // the battle.
    static void draw_placeholder_ground(eng::Canvas& c, const eng::Rect2& rect, const CombatManager& combat);
    static void draw_placeholder_ground(eng::Canvas& c, const eng::Rect2& rect, const CombatManager& combat,
                                        const eng::Rect2& area);
    // The same ground and worn route dirt without the cell bases, for routes in screen pixels
    // (the geometry editors' backdrop when no painted picture is packaged).
    static void draw_generated_field(eng::Canvas& c, const eng::Rect2& rect, const eng::Rect2& area,
                                     const std::vector<WorldRoute>& routes);
    // Where the base of a cell with this tap box and stand point is drawn.
    static eng::Rect2 base_rect(const eng::Rect2& hitbox, const eng::Vector2& stand);
    // The battle rect grown to cover the screen as well.
    static eng::Rect2 ground_area(const eng::Rect2& rect, const eng::Rect2& screen);

private:
    CombatManager* find_combat() const;
    void draw_route_glow(eng::Canvas& c, const CombatManager& combat) const;
    void draw_motes(eng::Canvas& c, const eng::Rect2& rect) const;
    void draw_cell_markers(eng::Canvas& c, const CombatManager& combat) const;
    // The placeholder ground painted once into a picture of the screen pixels it covers, since
    // neither it nor the routes change during a battle; null when it cannot be made (then it is
    // painted directly).
    const eng::Texture* cached_ground(const eng::Canvas& c, const eng::Rect2& rect, const eng::Rect2& area,
                                      const CombatManager& combat);
    static void draw_ground_tiles(eng::Canvas& c, const eng::Rect2& rect, const eng::Rect2& area);
    // Beside a packaged picture: the generated ground, darkened towards the screen's edges.
    static void draw_spare_ground(eng::Canvas& c, const eng::Rect2& rect, const eng::Rect2& area);
    static void draw_bases(eng::Canvas& c, const CombatManager& combat);
    // Whether every target pixel `layer` reaches is inside `cover` too, both under the canvas transform.
    static bool covers(const eng::Canvas& c, const eng::Rect2& cover, const eng::Rect2& layer);
    // Every texel of it opaque (remembered for the last texture asked about).
    bool is_opaque(const eng::TextureRef& tex);

    double _time = 0.0;
    eng::TextureRef _ground;
    eng::Rect2 _ground_rect;
    eng::Rect2 _ground_area;
    std::vector<eng::Rect2> _ground_bases;
    double _ground_scale = 0.0;
    std::vector<std::vector<eng::Vector2>> _ground_routes;
    std::weak_ptr<eng::Texture> _opaque_tex;
    uint64_t _opaque_version = 0;
    bool _opaque = false;
};

}  // namespace game
