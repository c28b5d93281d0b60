// PathRouteEditor: developer screen for the classic battlefield's enemy route and path tiles.
// Draws the route as an orange line of numbered waypoints and each path tile as a light-blue
// square with its id, drags either, and writes WAYPOINT_PX and PATH_CELL_CENTERS_PX back into
// CombatManager.consts. It neither adds nor removes marks. Opens as scenes/PathRouteEditor.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "game/debug/grids/GeometryEditorFrame.hpp"
#include "game/debug/text/GeometryBlocks.hpp"

namespace game {

class PathRouteEditor : public GeometryEditorFrame {
public:
    static constexpr const char* SCENE_PATH = "scenes/PathRouteEditor";
    static constexpr const char* ROUTE_CONST = "WAYPOINT_PX";
    static constexpr const char* CELLS_CONST = "PATH_CELL_CENTERS_PX";
    static constexpr double PATH_CELL_RADIUS = 18.0;
    static constexpr double CELL_SLACK = 6.0;
    static constexpr const char* READY_MESSAGE = GeometryEditorFrame::CONSTANTS_READY_MESSAGE;

    using CellKey = std::pair<long long, long long>;
    static constexpr CellKey NO_CELL_KEY{-999, -999};
    enum class Kind { Waypoint, Tile };
    enum class DragMode { None, Waypoint, Tile };  // also the kinds of the editor's handles

    PathRouteEditor();
    const char* class_name() const override { return "PathRouteEditor"; }
    static std::unique_ptr<eng::Node> make();

    const PointList& waypoints() const { return _waypoints; }
    const PathCells& path_cells() const { return _cells; }
    Kind selected_type() const { return _selected_type; }
    int selected_waypoint() const { return _selected_waypoint; }
    CellKey selected_cell_key() const { return _selected_cell; }
    int hovered_waypoint() const { return _hovered_waypoint; }
    CellKey hovered_cell_key() const { return _hovered_cell; }

    std::string build_export_text() const override;

protected:
    void build_controls(eng::VBoxContainer&) override {}
    void load_constants(const eng::ConstantsFile& constants) override;
    std::vector<std::string> unread_constants() const override;
    void apply_save_rules(std::string& text, TextEditReport& report) const override;
    std::vector<Handle> handles() const override;
    void select_handle(const Handle& h) override;
    bool move_handle(const Handle& h, const eng::Vector2& design_target) override;
    void hover(const eng::Vector2& at) override;
    void update_panel_texts() override;
    void draw_marks(eng::Canvas& c) override;
    void draw_legend(eng::Canvas& c, const eng::Vector2& start) override;

private:
    int cell_index(const CellKey& key) const;

    PointList _waypoints;
    PathCells _cells;
    bool _waypoints_read = false;
    bool _cells_read = false;
    Kind _selected_type = Kind::Waypoint;
    int _selected_waypoint = 0;
    CellKey _selected_cell{0, 0};
    int _hovered_waypoint = -1;
    CellKey _hovered_cell = NO_CELL_KEY;
};

}  // namespace game
