/*
 * Adds enemy look editing to the shared route editor scene, next to a single editable route. Looks
 * are loaded from the enemy table into _looks, keyed by type; the flame fields and the keyboard
 * change entries there and note the type in _edited. Each frame the stored looks are pushed onto
 * the walking enemies, so the map and not the enemy holds the current values. Saving runs two
 * independent rewrites, one for the looks and one for the route, and combines their results into
 * one status line.
 */
#include "game/debug/routes/BattleEnemyRouteEditor.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/render/Canvas.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/SpinBox.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/debug/DebugPanelLook.hpp"
#include "game/debug/hud/EditorPanelKit.hpp"
#include "game/debug/routes/EnemyLookKeys.hpp"
#include "game/debug/text/DataFileWriter.hpp"
#include "game/debug/text/GeometryBlocks.hpp"
#include "game/entities/Enemy.hpp"
#include "game/services/ConstantsFiles.hpp"
#include "game/services/GameData.hpp"
#include "game/services/TreeService.hpp"

namespace game {

using eng::Color;
using eng::Vector2;

namespace {

// A free function, because the base class needs the finished configuration before any member of
// the editor exists. Settings not assigned here keep the defaults of Config.
RouteEditorScene::Config enemy_config() {
    RouteEditorScene::Config c;
    c.battle = 2;
    c.waves.wave_count = BattleEnemyRouteEditor::PREVIEW_WAVE_COUNT;
    c.waves.enemy_count = BattleEnemyRouteEditor::PREVIEW_ENEMY_COUNT;
    c.waves.hp = BattleEnemyRouteEditor::PREVIEW_HP;
    c.waves.speed = BattleEnemyRouteEditor::PREVIEW_SPEED;
    c.waves.spawn_interval = BattleEnemyRouteEditor::PREVIEW_SPAWN_INTERVAL;
    c.waves.min_spawn_interval = 0.45;
    c.start_enemy = BattleEnemyRouteEditor::FIRE_ID;
    c.min_gold = 250;
    c.panel_max_height = 470.0;
    // One route at most, matching the single WAYPOINT_PX block and the fixed route index 0 used
    // throughout this editor.
    c.max_routes = 1;
    return c;
}

// Up to three decimals, trailing zeros dropped ("0.11", "-11", "2.6").
std::string short_number(double v) {
    char buf[48];
    // Fixed precision always leaves a decimal point in an ordinary number, which is what makes
    // stripping zeros harmless: "100.000" becomes "100." and then "100", never "1". A value too
    // long for the buffer is cut off by snprintf, not written past its end.
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative value rounds to "-0.000" and is stripped to "-0"; it is shown as plain zero.
    return s == "-0" ? "0" : s;
}

// One row of the flame grid: the caption, which also forms the node names, and the range and step
// of its number field.
struct FieldDef {
    const char* label;
    double min, max, step;
};
// The order is a contract: refresh_fire_fields and on_fire_field_changed address the fields by
// index, with 0 and 1 as the offset and 2 and 3 as the scale. Moving a row here without changing
// both would swap values silently.
constexpr FieldDef kFireFields[4] = {
    {"Fuego X", -200, 200, 1},
    {"Fuego Y", -200, 200, 1},
    {"Tamano W", 0.2, 8.0, 0.05},
    {"Tamano H", 0.2, 8.0, 0.05},
};

}  // namespace

BattleEnemyRouteEditor::BattleEnemyRouteEditor() : RouteEditorScene("BattleEnemyRouteEditor", enemy_config()) {}

std::string BattleEnemyRouteEditor::vector_text(const Vector2& v) {
    return "(" + short_number(v.x) + ", " + short_number(v.y) + ")";
}

// ---------------------------------------------------------------- panel

void BattleEnemyRouteEditor::_build_panel_body(eng::VBoxContainer& box) {
    add_panel_label(box, "Enemigo");
    add_enemy_dropdown(box);
    add_panel_button(box, "Respawn")->pressed.connect(this, [this] { restart_preview(); });
    add_panel_button(box, "Ruta Original")->pressed.connect(this, [this] { reset_active_route(); });
    add_panel_button(box, "Guardar Cambios")->pressed.connect(this, [this] { save_changes(); });
    auto* section = add_panel_label(box, "Llamarada Ifrit");
    section->set_label_settings(eng::LabelSettings::make(17, Color::from_hex("FFB35C"), 2, Color(0, 0, 0, 0.8)));
    eng::GridContainer* grid = EditorPanelKit::add_grid(box, "FireGrid", 2, 10, 4);
    for (int i = 0; i < 4; ++i) {
        auto* label = grid->add_child(std::make_unique<eng::Label>(kFireFields[i].label, kFireFields[i].label));
        label->set_label_settings(eng::LabelSettings::make(15, Color::from_hex("E8EEF7")));
        label->set_custom_minimum_size({96, 28});
        auto* field = grid->add_child(std::make_unique<eng::SpinBox>(std::string("Field") + kFireFields[i].label));
        field->set_min(kFireFields[i].min);
        field->set_max(kFireFields[i].max);
        field->set_step(kFireFields[i].step);
        field->set_custom_minimum_size({110, 28});
        // Connected after the range and step are set, so adjusting those can't be taken for an
        // edit by the developer. Whichever field changes, the same handler reads all four.
        field->value_changed.connect(this, [this](double) { on_fire_field_changed(); });
        _fire_fields[i] = field;
    }
}

// Looks are loaded first because the status summary prints the selected type's values; refreshing
// the labels earlier would show defaults.
void BattleEnemyRouteEditor::_after_ready() {
    load_looks();
    refresh_labels();
}

void BattleEnemyRouteEditor::load_looks() {
    // Starts from an empty map, so reloading drops unsaved values. Without GameData it stays empty
    // and look_of returns defaults for each type.
    _looks.clear();
    GameData* gd = tree_service<GameData>(*this, "GameData");
    if (gd) {
        for (const auto& [key, value] : gd->ENEMY_TYPES()) {
            // Entries whose key is not text or whose value is not a dictionary have no look to
            // read and are passed over.
            if (!key.is_string() || !value.is_dict()) continue;
            _looks[key.as_string()] = GameDataEntryRules::enemy_look_of(value.as_dict());
        }
    }
    refresh_fire_fields();
    set_status("Editando " + _selected_enemy_id);
}

// Looks up with find, so asking about an unknown type doesn't add it to the map. The result is a
// copy: a caller that changes it must store it back, as _on_key does.
EnemyLookValues BattleEnemyRouteEditor::look_of(const std::string& id) const {
    auto it = _looks.find(id);
    return it == _looks.end() ? EnemyLookValues{} : it->second;
}

bool BattleEnemyRouteEditor::selected_has_fire_overlay() const {
    const GameData* gd = tree_service<GameData>(*this, "GameData");
    // The body kind decides, not the id, so a further type with a flame body would get working
    // fields too.
    return GameData::enemy_kind_of(gd, _selected_enemy_id)->body == EnemyKind::Body::FLAME;
}

void BattleEnemyRouteEditor::refresh_fire_fields() {
    const bool fire = selected_has_fire_overlay();
    const EnemyLookValues v = look_of(_selected_enemy_id);
    const double values[4] = {v.fire_overlay_offset.x, v.fire_overlay_offset.y, v.fire_overlay_scale.x,
                              v.fire_overlay_scale.y};
    for (int i = 0; i < 4; ++i) {
        if (!_fire_fields[i]) continue;
        // The silent setter matters. With a signal, filling the first field would run
        // on_fire_field_changed while the other three still held the previous enemy's numbers,
        // storing that mixture for the new selection and marking it as edited.
        _fire_fields[i]->set_value_no_signal(values[i]);
        // For a type without the overlay the values remain visible but dimmed and locked.
        _fire_fields[i]->editable = fire;
        _fire_fields[i]->set_modulate(fire ? Color(1, 1, 1, 1) : Color(1, 1, 1, 0.45));
    }
}

void BattleEnemyRouteEditor::on_fire_field_changed() {
    // Testing the first field is enough, since the panel builds all four in one loop.
    if (!selected_has_fire_overlay() || !_fire_fields[0]) return;
    // The reference points into the map, so the assignments below change the stored look directly;
    // a type that was never loaded gets a default entry here.
    EnemyLookValues& v = _looks[_selected_enemy_id];
    v.fire_overlay_offset = Vector2(_fire_fields[0]->get_value(), _fire_fields[1]->get_value());
    // Repeats the fields' lower limit of 0.2, so the stored scale can't reach zero or turn
    // negative even if a field delivers less.
    v.fire_overlay_scale =
        Vector2(std::max(0.2, _fire_fields[2]->get_value()), std::max(0.2, _fire_fields[3]->get_value()));
    // Ids are only ever added, so a type edited once is written again by each later save in this
    // session.
    _edited.insert(_selected_enemy_id);
    apply_looks_to_enemies();
    set_status("Editando " + _selected_enemy_id);
}

void BattleEnemyRouteEditor::_on_enemy_selected() { refresh_fire_fields(); }

// ---------------------------------------------------------------- looks on the walking enemies

void BattleEnemyRouteEditor::_process(double delta) {
    RouteEditorScene::_process(delta);
    // Repeated every frame, so an enemy that joined the container since the last one gets its
    // stored look without waiting for an edit.
    apply_looks_to_enemies();
}

void BattleEnemyRouteEditor::apply_looks_to_enemies() {
    if (!combat || !combat->enemy_container) return;
    for (const auto& child : combat->enemy_container->get_children()) {
        // The container may hold nodes that are not enemies; they are skipped, as are enemies
        // already queued for deletion.
        auto* e = dynamic_cast<Enemy*>(child.get());
        if (!e || e->is_queued_for_deletion()) continue;
        // Uses the walking enemy's own type, not the selected one, so enemies left over from an
        // earlier selection keep their proper look.
        const EnemyLookValues v = look_of(e->enemy_type);
        e->apply_debug_visual_overrides(v.sprite_offset, v.sprite_scale, v.shadow_offset, v.shadow_scale,
                                        v.fire_overlay_offset, v.fire_overlay_scale);
    }
}

void BattleEnemyRouteEditor::_after_routes_applied(bool update_existing) {
    // Skipping this when existing enemies are not to be updated only delays it, as the next
    // _process call applies the looks anyway.
    if (update_existing) apply_looks_to_enemies();
}

bool BattleEnemyRouteEditor::_on_key(const eng::InputEvent& ev) {
    EnemyLookValues v = look_of(_selected_enemy_id);
    // Works on a copy, so a key that is not a look key leaves the map and _edited untouched, and
    // the false result tells the caller that it was not used.
    if (!EnemyLookKeys::apply(v, ev.key, ev.shift, ev.ctrl)) return false;
    _looks[_selected_enemy_id] = v;
    _edited.insert(_selected_enemy_id);
    apply_looks_to_enemies();
    set_status("Editando " + _selected_enemy_id);
    return true;
}

// ---------------------------------------------------------------- texts and drawing

std::string BattleEnemyRouteEditor::_status_summary() const {
    const EnemyLookValues v = look_of(_selected_enemy_id);
    return "sprite_offset=" + vector_text(v.sprite_offset) + " | sprite_scale=" + vector_text(v.sprite_scale) +
           " | shadow_offset=" + vector_text(v.shadow_offset) + " | shadow_scale=" + vector_text(v.shadow_scale) +
           " | fire_offset=" + vector_text(v.fire_overlay_offset) + " | fire_scale=" + vector_text(v.fire_overlay_scale);
}

std::string BattleEnemyRouteEditor::_edit_status(EditKind kind, int index) const {
    switch (kind) {
        case EditKind::Selected: return "Nodo " + std::to_string(index) + " seleccionado";
        case EditKind::Inserted: return "Nodo " + std::to_string(index) + " insertado";
        case EditKind::Removed: return "Nodo " + std::to_string(index) + " eliminado";
        case EditKind::Reset: return "Ruta restaurada";
    }
    return {};
}

std::string BattleEnemyRouteEditor::_restart_status() const {
    return "Preview reiniciado con " + enemy_display_name(_selected_enemy_id);
}

std::string BattleEnemyRouteEditor::_restart_hud_message() const {
    return "Preview activo: " + enemy_display_name(_selected_enemy_id) + " recorriendo ruta editable.";
}

std::string BattleEnemyRouteEditor::_point_label_text(int index, int count) const {
    // Tested before the exit, so a lone point reads "IN". Four points read "IN", "1", "2", "OUT".
    if (index == 0) return "IN";
    if (index == count - 1) return "OUT";
    return std::to_string(index);
}

void BattleEnemyRouteEditor::_draw_routes(eng::Canvas& c) const {
    const std::vector<WorldRoute> screen = screen_routes();
    // Both drawing calls below read element 0, which doesn't exist when there is no route.
    if (screen.empty()) return;
    draw_route_line(c, screen[0], Color::from_hex("FF9A2E"), 4.0);
    draw_handles(c, screen[0]);
}

// ---------------------------------------------------------------- save

bool BattleEnemyRouteEditor::save_looks(std::string& error) {
    // Every type edited here is written, and the selected one, so edits to a type that is no
    // longer selected are not lost.
    std::set<std::string> ids = _edited;
    // Also guarantees that the set is never empty, so a save without edits still rewrites the
    // selected type with its current values.
    ids.insert(_selected_enemy_id);
    const DataFileWriter::Result r = DataFileWriter::rewrite(ConstantsFiles::GAME_DATA, [&](std::string& text, TextEditReport& rep) {
        // All types share one pass and one report, so the failure branch below can tell which of
        // them had no entry.
        for (const std::string& id : ids) GameDataEntryRules::set_enemy_look(text, id, look_of(id), rep);
    });
    switch (r.status) {
        case DataFileWriter::Status::Saved: return true;
        case DataFileWriter::Status::OutsideDataFolder:
        case DataFileWriter::Status::CantOpen:
        case DataFileWriter::Status::CantWrite: error = r.file_failure("GameData"); break;
        case DataFileWriter::Status::NotFound: {
            std::string names;
            for (const std::string& id : ids) {
                // Rebuilds the key form used to search the report: for "fire" it is
                // ENEMY_TYPES["fire"]. Matching ids are collected for the message, and if none
                // matches the selected type is named instead.
                const std::string entry = "ENEMY_TYPES[\"" + id + "\"]";
                const auto& m = r.report.missing();
                if (std::find(m.begin(), m.end(), entry) != m.end()) names += (names.empty() ? "" : ", ") + id;
            }
            error = "No encontre el bloque de " + (names.empty() ? _selected_enemy_id : names) + " en GameData";
            break;
        }
    }
    return false;
}

bool BattleEnemyRouteEditor::save_route(std::string& error) {
    if (!battle_rect_usable()) {
        // The text comes from the inherited error field, which save_changes empties first, so an
        // older reason can't appear here.
        error = _last_save_error;
        return false;
    }
    const PointList route = _routes.empty() ? PointList{} : _routes[0];
    const bool read = route_was_read(0);
    const DataFileWriter::Result r =
        DataFileWriter::rewrite(ConstantsFiles::COMBAT_MANAGER, [&](std::string& text, TextEditReport& rep) {
            // A route that did not come from the file must not replace the one in it: the report
            // is marked and the text left alone.
            if (!read) return rep.unread("WAYPOINT_PX");
            GeometryBlocks::save_route(text, "WAYPOINT_PX", route, rep);
        });
    switch (r.status) {
        case DataFileWriter::Status::Saved: return true;
        case DataFileWriter::Status::OutsideDataFolder:
        case DataFileWriter::Status::CantOpen:
        case DataFileWriter::Status::CantWrite: error = r.file_failure("CombatManager"); break;
        case DataFileWriter::Status::NotFound:
            // Separates a block that was not found, which is named, from other problems, which are
            // described by the report itself.
            error = r.report.missing().empty() ? r.report.message("CombatManager")
                                               : "No encontre WAYPOINT_PX en CombatManager";
            break;
    }
    return false;
}

bool BattleEnemyRouteEditor::save_changes() {
    _last_save_error.clear();
    std::string looks_error, route_error;
    // Both saves run as separate statements; joining them with && would skip the route whenever
    // the looks failed.
    const bool looks_ok = save_looks(looks_error);
    const bool route_ok = save_route(route_error);
    // Depends on the route alone, because the layout constants come from that file. A failed look
    // save doesn't hold back a route already written.
    if (route_ok) CombatManager::reload_layout_constants();
    // There is room for one reason, and the route's takes precedence. If both saves fail, the
    // looks error is not shown; if only the looks fail, theirs is.
    _last_save_error = !route_error.empty() ? route_error : looks_error;
    if (looks_ok && route_ok)
        set_status("Cambios guardados en GameData y CombatManager");
    else
        set_status("No se pudieron guardar todos los cambios" +
                   (_last_save_error.empty() ? "" : " | " + _last_save_error));
    return looks_ok && route_ok;
}

}  // namespace game
