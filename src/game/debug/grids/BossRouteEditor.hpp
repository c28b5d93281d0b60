// BossRouteEditor: developer screen for the boss arena's three enemy routes. Draws all three in
// their portal colours over the arena picture, edits the waypoints of the route chosen in the
// drop-down list, and writes the three route blocks back into BossArena.consts. It neither adds
// nor removes waypoints. Opens as scenes/BossRouteEditor.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/Math.hpp"
#include "game/debug/grids/GeometryEditorFrame.hpp"
#include "game/debug/text/GeometryBlocks.hpp"

namespace eng {
class OptionButton;
}

namespace game {

class BossRouteEditor : public GeometryEditorFrame {
public:
    static constexpr const char* SCENE_PATH = "scenes/BossRouteEditor";
    static constexpr const char* READY_MESSAGE = "Listo. Edita, guarda o copia las rutas del boss.";

    struct RouteDefinition {
        const char* id;
        const char* label;
        const char* constant;
        eng::Color color;
    };
    static const std::array<RouteDefinition, 3>& ROUTE_DEFINITIONS();

    BossRouteEditor();
    const char* class_name() const override { return "BossRouteEditor"; }
    static std::unique_ptr<eng::Node> make();

    const PointList& route(int index) const { return _routes[size_t(index)]; }
    int current_route() const { return _current; }
    std::string current_route_id() const { return ROUTE_DEFINITIONS()[size_t(_current)].id; }
    int selected_waypoint() const { return _selected; }
    int hovered_waypoint() const { return _hovered; }
    int drag_waypoint() const { return dragged().kind ? dragged().index : -1; }
    // Makes a route active: its waypoint 0 selected, hover and drag cleared.
    void select_route(int index);
    eng::OptionButton* route_select() const { return _select; }

    std::string build_export_text() const override;

protected:
    void build_top(eng::VBoxContainer& vbox) override;
    void build_controls(eng::VBoxContainer&) override {}
    void load_constants(const eng::ConstantsFile& constants) override;
    std::vector<std::string> unread_constants() const override;
    void apply_save_rules(std::string& text, TextEditReport& report) const override;
    std::vector<Handle> handles() const override;
    void select_handle(const Handle& h) override { _selected = h.index; }
    bool move_handle(const Handle& h, const eng::Vector2& design_target) override;
    void hover(const eng::Vector2& at) override { _hovered = handle_under(at).index; }
    void update_panel_texts() override;
    void draw_marks(eng::Canvas& c) override;
    void draw_legend(eng::Canvas& c, const eng::Vector2& start) override;

private:
    void draw_route(eng::Canvas& c, int index) const;

    std::array<PointList, 3> _routes;
    std::array<bool, 3> _read{false, false, false};
    int _current = 0;
    int _selected = 0;
    int _hovered = -1;
    eng::OptionButton* _select = nullptr;
};

}  // namespace game
