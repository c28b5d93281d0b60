// BattleDualRouteEditor: the live editor of the two routes of battle 4's dual-route field
// ("scenes/BattleDualRouteEditor"). Endless preview waves of one chosen enemy walk the active
// route; the developer reshapes either route on the running battlefield and saves both into
// STAGE4_ROUTE_A_WAYPOINT_PX and STAGE4_ROUTE_B_WAYPOINT_PX of CombatManager.consts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/debug/routes/RouteEditorScene.hpp"

namespace game {

class BattleDualRouteEditor : public RouteEditorScene {
public:
    static constexpr const char* SCENE_PATH = "scenes/BattleDualRouteEditor";
    static constexpr const char* START_MESSAGE =
        "Editor doble activo: elegi Ruta A o Ruta B, ajusta nodos y previsualiza enemigos por cada entrada.";
    static constexpr const char* HELP_TEXT =
        "Click izquierdo arrastra nodo. Ctrl + click inserta. Click derecho borra. El preview usa la ruta activa; en "
        "combate real, la salida es aleatoria por entrada.";

    BattleDualRouteEditor();
    const char* class_name() const override { return "BattleDualRouteEditor"; }

    static std::unique_ptr<eng::Node> make() { return std::make_unique<BattleDualRouteEditor>(); }

    // "Ruta A", "Ruta B", then "Ruta %d" with the index plus one.
    static std::string route_name(int index);
    // "A" for route 0, "B" for every other.
    static std::string short_name(int index);

    void set_active_route(int index);
    // "Guardar Rutas": both route blocks rewritten, or nothing when either is missing.
    bool save_changes();
    eng::OptionButton* route_dropdown() const { return _route_dropdown; }

protected:
    std::string _panel_title() const override { return "Editor Ruta Doble"; }
    std::vector<std::string> _route_constants() const override;
    void _build_panel_body(eng::VBoxContainer& box) override;
    std::string _help_text() const override { return HELP_TEXT; }
    std::string _status_summary() const override;
    std::string _edit_status(EditKind kind, int index) const override;
    std::string _preview_hint() const override;
    std::string _restart_status() const override;
    std::string _restart_hud_message() const override;
    std::string _start_hud_message() const override { return START_MESSAGE; }
    std::string _point_label_text(int index, int count) const override;
    void _draw_routes(eng::Canvas& c) const override;
    bool _forces_spawn_route() const override { return true; }

private:
    eng::OptionButton* _route_dropdown = nullptr;
};

}  // namespace game
