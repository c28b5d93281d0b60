// BattleEnemyRouteEditor: the live editor of battle 2's single route and of the enemies' looks
// ("scenes/BattleEnemyRouteEditor"). Endless preview waves of one chosen enemy type walk the
// route while the developer reshapes it and moves and scales each type's sprite and shadow (and
// the fire enemy's flame overlay) on the walking enemies. A save writes the looks into their
// ENEMY_TYPES entries of GameData.consts and the route into WAYPOINT_PX of
// CombatManager.consts; both files are always tried.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/debug/routes/RouteEditorScene.hpp"
#include "game/debug/text/GameDataEntryRules.hpp"

namespace eng {
class SpinBox;
}

namespace game {

class BattleEnemyRouteEditor : public RouteEditorScene {
public:
    static constexpr const char* SCENE_PATH = "scenes/BattleEnemyRouteEditor";
    static constexpr int PREVIEW_WAVE_COUNT = 12;
    static constexpr int PREVIEW_ENEMY_COUNT = 10;
    static constexpr double PREVIEW_HP = 26.0;
    static constexpr double PREVIEW_SPEED = 70.0;
    static constexpr double PREVIEW_SPAWN_INTERVAL = 0.9;
    static constexpr const char* FIRE_ID = "fire";  // the editor opens on the ifrit
    static constexpr const char* START_MESSAGE =
        "Editor activo: elegi enemigo a la derecha, arrastra la ruta y ajusta anclaje/sombra/tamano.";
    static constexpr const char* HELP_TEXT =
        "Click izquierdo arrastra nodo. Ctrl + click inserta. Click derecho borra. Flechas: anclaje. "
        "Shift+Flechas: sombra. +/- tamano. [ ] ancho sombra. ; ' alto sombra. Ifrit permite editar la llamarada "
        "con X/Y y tamano.";

    BattleEnemyRouteEditor();
    const char* class_name() const override { return "BattleEnemyRouteEditor"; }
    static std::unique_ptr<eng::Node> make() { return std::make_unique<BattleEnemyRouteEditor>(); }

    void _process(double delta) override;

    // The six look values stored for a type (the defaults for a type never loaded).
    EnemyLookValues look_of(const std::string& enemy_id) const;
    // Ids whose look was changed since the scene opened.
    const std::set<std::string>& edited_ids() const { return _edited; }
    // The four flame-overlay fields: X, Y, W, H.
    eng::SpinBox* fire_field(int index) const { return index >= 0 && index < 4 ? _fire_fields[index] : nullptr; }
    // A flame-overlay field changed by the developer (ignored unless the fire enemy is selected).
    void on_fire_field_changed();
    // Applies each walking enemy its own type's stored look.
    void apply_looks_to_enemies();
    // "Guardar Cambios": the looks into GameData, then the route into CombatManager.
    bool save_changes();

    // "(x, y)" as the status summary shows a 2D value.
    static std::string vector_text(const eng::Vector2& v);

protected:
    std::string _panel_title() const override { return "Editor de Ruta"; }
    std::vector<std::string> _route_constants() const override { return {"WAYPOINT_PX"}; }
    void _build_panel_body(eng::VBoxContainer& box) override;
    std::string _help_text() const override { return HELP_TEXT; }
    std::string _status_summary() const override;
    std::string _edit_status(EditKind kind, int index) const override;
    std::string _preview_hint() const override { return "Preview de " + _selected_enemy_id + " en ruta editable."; }
    std::string _restart_status() const override;
    std::string _restart_hud_message() const override;
    std::string _start_hud_message() const override { return START_MESSAGE; }
    std::string _point_label_text(int index, int count) const override;
    void _draw_routes(eng::Canvas& c) const override;
    int _edited_route() const override { return 0; }
    void _after_routes_applied(bool update_existing) override;
    bool _on_key(const eng::InputEvent& ev) override;
    void _on_enemy_selected() override;
    void _after_ready() override;

private:
    void load_looks();
    void refresh_fire_fields();
    // Its kind wears the fire overlay, whose offset and scale the four fire fields set.
    bool selected_has_fire_overlay() const;
    bool save_looks(std::string& error);
    bool save_route(std::string& error);

    std::map<std::string, EnemyLookValues> _looks;
    std::set<std::string> _edited;
    eng::SpinBox* _fire_fields[4] = {nullptr, nullptr, nullptr, nullptr};
};

}  // namespace game
