/*
 * Shows the stage-1 map with a marker for each node and a panel about the selected one, and opens
 * that node's scene with a seeded run. _nodes is the working list: read_nodes fills it, and the
 * markers, lines, panel texts and layout editor draw on it. Choices from the map and the selector
 * meet in select_node, which refreshes the rest. Paths, battle numbers and the seeded run come
 * from the saved table instead, through Stage1DebugBootstrap. The controls are built on first
 * entering the tree; place_screen then sets the scale that markers and lines depend on.
 */
#include "game/debug/Stage1NodeDebugger.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/debug/DebugScreenLook.hpp"
#include "game/debug/Stage1DebugBootstrap.hpp"
#include "game/debug/Stage1NodeLayoutEditor.hpp"
#include "game/debug/Stage1NodeMarker.hpp"
#include "game/map/MapManager.hpp"
#include "game/map/MapStageArt.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/BattleDebugBootstrap.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/services/TreeService.hpp"

namespace game {

using eng::Array;
using eng::Dictionary;
using eng::Variant;
using eng::Vector2;

namespace {

constexpr int WORLD_ID = BattleDebugBootstrap::DEFAULT_WORLD_ID;

// Text made of spaces alone gives an empty string, since the second loop stops at a. The casts
// matter because isspace is undefined for negative char values.
std::string trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// The parent owns the label; the returned pointer is for access alone.
eng::Label* add_label(eng::Control* parent, const char* name) {
    auto* l = parent->add_child(std::make_unique<eng::Label>(name));
    DebugScreenLook::style_label(*l, true, 15);
    return l;
}

eng::Label* add_row(eng::Control* parent, const char* row_name, const char* caption, const char* value_name) {
    auto* row = parent->add_child(std::make_unique<eng::HBoxContainer>(row_name));
    row->add_theme_constant_override("separation", 10);
    auto* cap = row->add_child(std::make_unique<eng::Label>("Caption", caption));
    DebugScreenLook::style_gold_text(*cap, 15);
    // The common minimum width lines up the values of the rows, as long as no caption is wider.
    cap->set_custom_minimum_size({76, 0});
    eng::Label* value = add_label(row, value_name);
    value->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    return value;
}

}  // namespace

Stage1NodeDebugger::Stage1NodeDebugger() : eng::Control("Stage1NodeDebugger") {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
}

// Defined here, where Stage1NodeLayoutEditor is a complete type, which the unique_ptr in _editor
// needs in order to delete it.
Stage1NodeDebugger::~Stage1NodeDebugger() = default;

namespace {

// What the panel shows and opens for each node type.
struct NodeTypeEntry {
    const char* type;
    const char* label;
    const char* scene;
    const char* open_caption;
};

const NodeTypeEntry NODE_TYPES[] = {
    {"combat", "Batalla", ScenePaths::COMBAT_SCENE, "Abrir combate"},
    {"elite", "Elite", ScenePaths::COMBAT_SCENE, "Abrir elite"},
    {"boss", "Jefe", ScenePaths::COMBAT_SCENE, "Abrir jefe"},
    {"event", "Evento", ScenePaths::EVENT_SCREEN, "Abrir evento"},
    {"treasure", "Tesoro", ScenePaths::REWARD_SCREEN, "Abrir tesoro"},
    {"shop", "Tienda", ScenePaths::SHOP_SCREEN, "Abrir tienda"},
};

// Null for a type outside the table. The three lookups below each bring their own fallback: a
// title made from the type name, the map scene, and the combat caption.
const NodeTypeEntry* node_type_entry(const std::string& type) {
    for (const NodeTypeEntry& e : NODE_TYPES)
        if (type == e.type) return &e;
    return nullptr;
}

}  // namespace

std::string Stage1NodeDebugger::type_label(const std::string& type) {
    const NodeTypeEntry* e = node_type_entry(type);
    return e ? e->label : DebugScreenLook::spaced_title(type);
}

std::string Stage1NodeDebugger::target_scene(const std::string& type) {
    const NodeTypeEntry* e = node_type_entry(type);
    return e ? e->scene : ScenePaths::MAP;
}

std::string Stage1NodeDebugger::open_caption(const std::string& type) {
    const NodeTypeEntry* e = node_type_entry(type);
    return e ? e->open_caption : "Abrir combate";
}

// A label of blanks counts as missing: on a shop node it gives the type label Tienda.
std::string Stage1NodeDebugger::node_title(const Dictionary& node) {
    const std::string label = trimmed(node.get_string("label"));
    return label.empty() ? type_label(node.get_string("type")) : label;
}

// Searches the working list, so unsaved layout edits are visible. The pointer is not to be kept
// across read_nodes, which replaces the list.
const Dictionary* Stage1NodeDebugger::node(int id) const {
    for (const Variant& n : _nodes)
        if (n.is_dict() && n.as_dict().get_int("id", -1) == id) return &n.as_dict();
    return nullptr;
}

// Writes through this pointer change the working list alone: the marker follows at the next
// layout_markers, the panel at the next refresh_panel.
Dictionary* Stage1NodeDebugger::node_mut(int id) {
    for (Variant& n : _nodes)
        if (n.is_dict() && n.as_dict().get_int("id", -1) == id) return &n.dict_mut();
    return nullptr;
}

// The map keeps plain pointers to markers owned by the node layer; an unknown id gives null.
Stage1NodeMarker* Stage1NodeDebugger::marker(int id) const {
    auto it = _markers.find(id);
    return it == _markers.end() ? nullptr : it->second;
}

void Stage1NodeDebugger::_enter_tree() {
    // Entering the tree a second time must not add the controls and signal connections again.
    if (_built) return;
    // Comes first because the editor, the styling and the connections below all use the controls
    // it creates.
    build();
    _editor = std::make_unique<Stage1NodeLayoutEditor>(*this);
    _editor->add_controls();
    style();
    // The signal carries a row index, which need not equal the node id, so the id is looked up.
    _selector->item_selected.connect(this, [this](int index) { select_node(_selector->get_item_id(index)); });
    _open->pressed.connect(this, [this] { open_selected(); });
    _reset->pressed.connect(this, [this] { reset_debug_state(); });
    resized.connect(this, [this] { place_screen(); });

    // The map picture of world 1; the painted stage while the picture is not packaged.
    GameData* gd = get_tree()->service<GameData>("GameData");
    const Dictionary world = gd ? gd->get_world_data(WORLD_ID) : Dictionary{};
    const std::string path = world.get_string("map_texture");
    eng::TextureRef tex = path.empty() ? nullptr : eng::TextureCache::try_load(path);
    // Read before the picture is settled, because the painted stage is made from _nodes. There is
    // no earlier selection to keep.
    _read_at_start = read_nodes(false);
    if (!tex || tex->is_placeholder()) {
        const Variant c = world.get("theme_color");
        // An empty list leaves the texture null, as there is nothing to paint the stage from.
        tex = _nodes.empty() ? nullptr : MapStageArt::texture(_nodes, c.is_color() ? c.as_color() : eng::Color::from_hex("C84A24"));
    }
    _map_texture->set_texture(tex);
    // The editor is told whether the first read worked; after a failure the working list is still
    // empty.
    _editor->set_save_allowed(_read_at_start);
    place_screen();
    if (!node(_selected) && !_nodes.empty()) _selected = static_cast<int>(_nodes[0].as_dict().get_int("id", 0));
    // One call brings the selector, the editor's values, the panel and the marker looks into line
    // with the selection.
    if (!_nodes.empty()) select_node(_selected);
    set_process(true);
    set_process_input(true);
}

void Stage1NodeDebugger::build() {
    _built = true;
    _backdrop = DebugScreenLook::add_backdrop(*this, eng::Color::from_hex("070605"));
    _map_texture = add_child(std::make_unique<eng::TextureRect>("MapTexture"));
    _map_texture->set_stretch_mode(eng::StretchMode::Scale);
    _map_texture->set_expand_mode(eng::ExpandMode::IgnoreSize);  // the map rectangle decides, not the picture
    _map_texture->set_mouse_filter(eng::MouseFilter::Ignore);
    _tint = add_child(std::make_unique<eng::ColorRect>("Tint"));
    _tint->set_mouse_filter(eng::MouseFilter::Ignore);
    _node_layer = add_child(std::make_unique<eng::Control>("NodeLayer"));
    // The layer covers the map but ignores the pointer; presses are for the markers inside it.
    _node_layer->set_mouse_filter(eng::MouseFilter::Ignore);
    // Lines are drawn in the layer's own coordinates, as the markers are placed, so both are
    // map_pos_px times _map_scale with no offset.
    _node_layer->draw_callback = [this](eng::Canvas& c) { draw_connections(c); };

    eng::Control* ui = DebugScreenLook::add_ui_root(*this);
    _panel = ui->add_child(std::make_unique<eng::PanelContainer>("Panel"));
    auto* margin = _panel->add_child(std::make_unique<eng::MarginContainer>("Margin"));
    margin->set_margins(20, 16, 20, 16);
    // On short screens the column scrolls rather than running under the bottom bar.
    auto* scroll = margin->add_child(std::make_unique<eng::ScrollContainer>("Scroll"));
    _column = scroll->add_child(std::make_unique<eng::VBoxContainer>("VBox"));
    _column->add_theme_constant_override("separation", 7);
    _title = _column->add_child(std::make_unique<eng::Label>("Title"));
    _info = add_label(_column, "Info");
    _info->set_text(INFO_TEXT);
    auto* node_row = _column->add_child(std::make_unique<eng::HBoxContainer>("NodeRow"));
    node_row->add_theme_constant_override("separation", 10);
    _selector = node_row->add_child(std::make_unique<eng::OptionButton>("NodeSelector"));
    _selector->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    _type = add_row(_column, "TypeRow", "Tipo", "TypeValue");
    _scene = add_row(_column, "SceneRow", "Escena", "SceneValue");
    _context = add_row(_column, "ContextRow", "Contexto", "ContextValue");
    _path = add_label(_column, "PathValue");
    _enemies = add_label(_column, "EnemiesValue");
    _towers = add_label(_column, "TowersValue");
    _summary = add_label(_column, "SummaryValue");
    // This call sets _open and _reset, which style and _enter_tree use afterwards.
    DebugScreenLook::add_button_row(*_column, 10, "OpenButton", "Abrir combate", _open, _reset);

    _status = DebugScreenLook::add_status_bar(*ui);
    // Kept so that place_screen can position the whole bar and not just its text.
    _bottom_bar = static_cast<eng::Control*>(_status->get_parent());
}

void Stage1NodeDebugger::style() {
    DebugScreenLook::style_panel(*_panel);
    DebugScreenLook::style_title(*_title);
    _title->set_label_settings(eng::LabelSettings::make(26, eng::Color::from_hex("FFE2A1"), 5, eng::Color(0.12, 0.05, 0.02, 1)));
    DebugScreenLook::style_label(*_status, false, 16);
    DebugScreenLook::style_controls(*_selector, *_open, *_reset);
    // Comes after style_controls, so this font size and height have the last word. The casts give
    // the list one element type.
    for (eng::Button* b : {static_cast<eng::Button*>(_selector), _open, _reset}) {
        b->add_theme_font_size_override("font_size", 16);
        b->set_custom_minimum_size({0, 38});
    }
    _map_texture->set_self_modulate(eng::Color(1, 1, 1, 0.96));
    _tint->color = DebugScreenLook::world_tint(*this, WORLD_ID, 0.18);
}

// A failed read changes the status line and nothing else: list, selection, markers and selector
// stay as they were.
bool Stage1NodeDebugger::read_nodes(bool keep_selection) {
    const int remembered = _selected;
    Array fresh = Stage1DebugBootstrap::get_all_nodes();
    if (fresh.empty()) {
        set_status(LOAD_FAILED_STATUS);
        return false;
    }
    _nodes = std::move(fresh);
    // Asked after the new list is in place, so a remembered id that is gone from the table falls
    // back to the first node.
    if (!(keep_selection && node(remembered))) _selected = static_cast<int>(_nodes[0].as_dict().get_int("id", 0));
    rebuild_markers();
    // Refilling does not choose a row for _selected; that is left to a later select_node.
    _selector->clear();
    for (const Variant& n : _nodes) {
        const Dictionary& d = n.as_dict();
        const int id = static_cast<int>(d.get_int("id", -1));
        // Id 7 of type elite without a label appears as "07 - Elite".
        _selector->add_item(DebugScreenLook::format("%02d - %s", id, node_title(d).c_str()), id);
    }
    // Needs the markers just rebuilt, which have no place or size until this call.
    layout_markers();
    if (_editor) _editor->refresh_export();
    return true;
}

void Stage1NodeDebugger::rebuild_markers() {
    // At once, not at the end of the frame: the new markers take the same names.
    for (auto& [id, m] : _markers)
        if (m && m->get_parent()) m->get_parent()->remove_child(m);
    // Cleared right after the removal, so no pointer to a removed marker stays behind.
    _markers.clear();
    for (const Variant& n : _nodes) {
        const Dictionary& d = n.as_dict();
        const int id = static_cast<int>(d.get_int("id", -1));
        auto* m = _node_layer->add_child(std::make_unique<Stage1NodeMarker>(id, d.get_color("marker_color", eng::Color(1, 1, 1, 1))));
        _markers[id] = m;
        // The handlers capture the id and not a pointer into _nodes, so they remain valid when the
        // list is replaced.
        m->mouse_entered.connect(this, [this, id] {
            if (eng::OS::is_mobile()) return;  // no hover look where no pointer hovers
            _hovered = id;
            refresh_marker_states();
        });
        m->mouse_exited.connect(this, [this, id] {
            // When the pointer moves straight to a neighbour, that marker may already have set
            // _hovered; the test keeps this exit from wiping it.
            if (_hovered == id) _hovered = -1;
            refresh_marker_states();
        });
        m->button_down.connect(this, [this, id] { on_marker_down(id); });
        m->pressed.connect(this, [this, id] { on_marker_click(id); });
    }
}

void Stage1NodeDebugger::place_screen() {
    // Needs the built controls, and the tree for the viewport size that stands in while this
    // control has no width.
    if (!_built || !get_tree()) return;
    const Vector2 screen = get_size().x > 0 ? get_size() : get_tree()->get_viewport_size();
    const double W = screen.x, H = screen.y;
    const Vector2 free_pos(VIEW_MARGIN, VIEW_MARGIN);
    // The three margins lie left of the map, between map and panel, and right of the panel. The
    // lower bounds keep the scale positive on very small screens.
    const Vector2 free_size(std::max(320.0, W - PANEL_WIDTH - 3 * VIEW_MARGIN),
                            std::max(240.0, H - 2 * VIEW_MARGIN - BOTTOM_BAR_HEIGHT));
    // The smaller ratio shows the whole map undistorted. A free area of 800 by 600 and a design
    // size of 1000 by 500 would give 0.8 and 1.2, so 0.8.
    _map_scale = std::min(free_size.x / MapManager::MAP_DESIGN_SIZE.x, free_size.y / MapManager::MAP_DESIGN_SIZE.y);
    const Vector2 map_size(MapManager::MAP_DESIGN_SIZE.x * _map_scale, MapManager::MAP_DESIGN_SIZE.y * _map_scale);
    // Half of the leftover goes to each side: in that example the map is 800 by 400, with 100
    // above and below.
    _map_rect = eng::Rect2(free_pos + (free_size - map_size) * 0.5, map_size);
    // The controls get whole pixels, while _map_rect and _map_scale keep their exact values for
    // the markers and lines.
    const eng::Rect2 rounded(Vector2(std::round(_map_rect.position.x), std::round(_map_rect.position.y)),
                             Vector2(std::round(map_size.x), std::round(map_size.y)));
    for (eng::Control* c : {static_cast<eng::Control*>(_map_texture), static_cast<eng::Control*>(_tint), _node_layer}) c->set_rect(rounded);
    _panel->set_rect(eng::Rect2(Vector2(W - PANEL_WIDTH - VIEW_MARGIN, VIEW_MARGIN),
                                Vector2(PANEL_WIDTH, std::max(0.0, H - 2 * VIEW_MARGIN - BOTTOM_BAR_HEIGHT))));
    _bottom_bar->set_rect(eng::Rect2(Vector2(0, H - BOTTOM_BAR_HEIGHT), Vector2(W, BOTTOM_BAR_HEIGHT)));
    // Comes last because marker places and sizes follow from the new scale.
    layout_markers();
}

void Stage1NodeDebugger::layout_markers() {
    for (const Variant& n : _nodes) {
        const Dictionary& d = n.as_dict();
        const int id = static_cast<int>(d.get_int("id", -1));
        Stage1NodeMarker* m = marker(id);
        // A row whose marker does not exist is passed over.
        if (!m) continue;
        const double size_px = d.get_float("node_size_px", MapManager::DEFAULT_NODE_SIZE_PX);
        // The limits apply to the drawn size alone; the stored size stays as it is and is what the
        // tooltip shows. A size of 42 at scale 0.5 is 21 before clamping.
        const double side = std::clamp(size_px * _map_scale, NODE_BUTTON_SIZE_MIN, NODE_BUTTON_SIZE_MAX);
        const Vector2 centre = d.get_vector2("map_pos_px") * _map_scale;
        // The rectangle starts half a side before the centre, on a whole pixel: centre 100 and
        // side 21 give 89.5, rounded to 90.
        m->set_rect(eng::Rect2(Vector2(std::round(centre.x - side * 0.5), std::round(centre.y - side * 0.5)), Vector2(side, side)));
        // With the pivot in the middle, scaling works around the node's map point and not the
        // corner.
        m->set_pivot_offset(Vector2(side, side) * 0.5);
        m->set_marker_color(d.get_color("marker_color", eng::Color(1, 1, 1, 1)));
        const Vector2 pos = d.get_vector2("map_pos_px");
        m->set_tooltip_text(DebugScreenLook::format("Nodo %02d - %s\nPos: (%.0f, %.0f)\nTamano: %.0f px", id,
                                                    node_title(d).c_str(), pos.x, pos.y, size_px));
    }
    refresh_marker_states();
}

// Runs each frame from _process and after changes of state. One look is chosen by rank: a running
// press beats the selection, which beats hovering, so a selected marker does not change under the
// pointer.
void Stage1NodeDebugger::refresh_marker_states() {
    for (auto& [id, m] : _markers) {
        using S = Stage1NodeMarker::State;
        S s = S::Idle;
        if (id == _pressed && _pressed_timer > 0)
            s = S::Pressed;
        else if (id == _selected)
            s = S::Selected;
        else if (id == _hovered)
            s = S::Hovered;
        m->set_look(s, _effect_time);
    }
}

// The press selects the node before the drag starts, so the editor already shows its values. The
// drag starts from _last_press, the position that _input stored, since the signal carries none.
void Stage1NodeDebugger::on_marker_down(int id) {
    _pressed = id;
    _pressed_timer = NODE_PRESS_VISUAL_TIME;
    select_node(id);
    if (_editor) _editor->start_drag(id, _last_press);
}

void Stage1NodeDebugger::on_marker_click(int id) {
    _pressed = id;
    // Restarting the time here lets the pressed look last a little beyond the click.
    _pressed_timer = NODE_PRESS_VISUAL_TIME;
    // The press already selected it; selecting again would replace the drag's closing status.
    if (id != _selected) select_node(id);
    refresh_marker_states();
}

void Stage1NodeDebugger::select_node(int id) {
    // Unknown ids are ignored and the current selection stays.
    if (!node(id)) return;
    _selected = id;
    const int index = _selector->get_item_index(id);
    // A negative index means the selector has no row for this id; the selection on the map still
    // counts.
    if (index >= 0) _selector->select(index);
    if (_editor) _editor->show_node_values();
    refresh_panel();
    refresh_marker_states();
}

void Stage1NodeDebugger::refresh_panel() {
    // The node comes from the working list, but the battle number and path below come from the
    // saved file. A moved node therefore shows its new position at once, while its path follows
    // the last save.
    const Dictionary* n = node(_selected);
    if (!n) return;
    const int id = _selected;
    const std::string type = n->get_string("type");
    const bool battle = RunState::is_battle_node_type(type);
    // This call and the next one each read the constants file, so the panel is refreshed on
    // selection and not per frame.
    const int C = Stage1DebugBootstrap::get_context_battle_number(id);
    const std::vector<int> path = Stage1DebugBootstrap::get_context_path(id);
    GameData* gd = tree_service<GameData>(*this, "GameData");
    std::vector<std::string> enemies, mages;
    // Without the service both lists stay empty, and the texts below say that nothing is
    // configured.
    if (gd) {
        for (const std::string& e : gd->get_unlocked_enemy_types(WORLD_ID, C)) enemies.push_back(gd->get_enemy_name(e));
        for (const std::string& t : gd->get_unlocked_towers_for_battle(WORLD_ID, C)) mages.push_back(gd->get_tower_name(t));
    }
    _title->set_text(DebugScreenLook::format("Stage 1 - Nodo %02d", id));
    _info->set_text(INFO_TEXT);
    _type->set_text(type_label(type));
    const std::string scene = target_scene(type);
    // Shows the file name alone. For a path without a slash, rfind gives npos, and npos + 1 wraps
    // to 0, which keeps the whole text.
    _scene->set_text(scene.substr(scene.rfind('/') + 1));
    if (battle)
        _context->set_text(DebugScreenLook::format("Contexto de Batalla %d.", C));
    else if (type == "shop")
        _context->set_text(DebugScreenLook::format("Tienda con contexto de Batalla %d y diamantes debug.", C));
    else if (type == "event")
        _context->set_text("Evento ubicado tras la ruta minima de progreso.");
    else
        _context->set_text("Nodo de soporte dentro de Stage 1.");
    // The path 0, 3 before node 7 reads "00 -> 03 -> [07]"; with an empty path just the bracketed
    // node remains.
    std::string path_text;
    for (int p : path) path_text += DebugScreenLook::format("%02d", p) + " -> ";
    _path->set_text("Ruta debug: " + path_text + DebugScreenLook::format("[%02d]", id));

    // Enemies are listed for battle nodes alone, while the towers below are listed for each type
    // except events.
    std::string enemy_text = !battle            ? "No aplica para este nodo."
                             : enemies.empty() ? "Sin enemigos configurados."
                                               : DebugScreenLook::join(enemies);
    std::string mage_text;
    if (type == "event")
        mage_text = "No aplica para este nodo.";
    else if (type == "shop")
        mage_text = "La tienda mostrara: " + (mages.empty() ? std::string("sin torres") : DebugScreenLook::join(mages));
    else
        mage_text = mages.empty() ? "Sin torres configuradas." : DebugScreenLook::join(mages);
    _enemies->set_text(enemy_text);
    _towers->set_text(mage_text);

    const Vector2 pos = n->get_vector2("map_pos_px");
    const double size = n->get_float("node_size_px", MapManager::DEFAULT_NODE_SIZE_PX);
    std::string summary = DebugScreenLook::format("Nodo %02d - %s. ", id, node_title(*n).c_str());
    // The texts reuse the lists made above, so panel rows and summary agree. The number given for
    // a shop is the length of the path, shops on the way included.
    if (battle)
        summary += DebugScreenLook::format("Abrira el combate de Stage 1 correspondiente a la Batalla %d. ", C) +
                   "Enemigos: " + enemy_text + ". " + "Torres: " + mage_text + ". ";
    else if (type == "shop")
        summary += DebugScreenLook::format(
            "Abrira la tienda con una ruta minima previa de %d nodos y %d diamantes debug para probar compras. ",
            static_cast<int>(path.size()), Stage1DebugBootstrap::SHOP_DEBUG_DIAMONDS);
    else if (type == "event")
        summary += "Abrira EventScreen con la ruta minima ya marcada como completada para conservar contexto de stage. ";
    else
        summary += "Abrira la escena asociada a este nodo dentro de Stage 1. ";
    summary += DebugScreenLook::format("Layout actual: (%.0f, %.0f), tamano %.0f px.", pos.x, pos.y, size);
    _summary->set_text(summary);
    _open->set_text(open_caption(type));
    // This replaces the status line, so a caller with a message of its own has to set it after
    // selecting.
    set_status(DebugScreenLook::format("Nodo %02d listo. Pos (%.0f, %.0f). Tamano %.0f px.", id, pos.x, pos.y, size));
}

void Stage1NodeDebugger::open_selected() {
    const Dictionary* n = node(_selected);
    eng::SceneTree* tree = get_tree();
    if (!n || !tree) return;
    const std::string scene = target_scene(n->get_string("type"));
    RunState* rs = tree->service<RunState>("RunState");
    // Seeded from the table as saved: unsaved edits of the working list do not count.
    const Dictionary seeded = Stage1DebugBootstrap::seed_run_for_node(rs, _selected, WORLD_ID);
    // An empty record means there is no RunState, the id is not in the saved table, or the run has
    // no current node after entering. The scene is not changed then.
    if (seeded.empty()) return set_status(SEED_FAILED_STATUS);
    if (auto* audio = tree->service<AudioManager>("AudioManager")) audio->play_ui_click();
    // The run has to be seeded before this, so that the new scene starts from it.
    tree->change_scene(scene);
}

// Starts a new run but leaves the selection and the working list with its layout edits alone.
void Stage1NodeDebugger::reset_debug_state() {
    if (RunState* rs = tree_service<RunState>(*this, "RunState")) rs->new_run();
    set_status(RESET_STATUS);
}

void Stage1NodeDebugger::_process(double delta) {
    // The negated comparison also catches NaN, and isfinite catches infinity; either one would
    // stay in _effect_time for good.
    if (!(delta > 0.0) || !std::isfinite(delta)) return;
    // The pulse is an endless decorative loop: none on phones.
    if (!eng::OS::is_mobile()) _effect_time += delta;
    if (_pressed_timer > 0) {
        _pressed_timer = std::max(0.0, _pressed_timer - delta);
        // Cleared in the same frame in which the time runs out, so the refresh below already shows
        // the normal look.
        if (_pressed_timer <= 0) _pressed = -1;
    }
    refresh_marker_states();
}

bool Stage1NodeDebugger::_input(const eng::InputEvent& ev) {
    // Stored before the editor sees the event, and for presses anywhere, because a marker's
    // button_down needs the position later.
    if (ev.is_press()) _last_press = ev.position;
    return _editor && _editor->handle_pointer(ev);
}

void Stage1NodeDebugger::draw_connections(eng::Canvas& c) const {
    // Nothing to draw until place_screen has given the map a size.
    if (_map_rect.size.x <= 0 || _map_rect.size.y <= 0) return;
    const eng::Color highlight = eng::Color::from_hex("FFD07D");
    const eng::Color plain(1, 1, 1, 0.18);
    for (const Variant& v : _nodes) {
        const Dictionary& d = v.as_dict();
        const int id = static_cast<int>(d.get_int("id", -1));
        const Vector2 a = d.get_vector2("map_pos_px") * _map_scale;
        for (const Variant& to : d.get_array("connections")) {
            // An entry that is no number becomes -1, and a target without a node is skipped.
            const int other = static_cast<int>(to.as_int(-1));
            const Dictionary* o = node(other);
            if (!o) continue;
            // Lines at either end of the selected node are lit, so both its ways in and its ways
            // out stand out.
            const bool lit = id == _selected || other == _selected;
            c.draw_line(a, o->get_vector2("map_pos_px") * _map_scale, lit ? highlight : plain, lit ? 3.0 : 2.0);
        }
    }
}

std::string Stage1NodeDebugger::status_text() const { return _status ? _status->get_text() : std::string(); }

// Before build has made the label, the text is dropped, and status_text gives an empty string.
void Stage1NodeDebugger::set_status(const std::string& text) {
    if (_status) _status->set_text(text);
}

}  // namespace game
