/*
 * Turns the normal combat scene into a live route editor, with hooks for the parts that a
 * particular editor decides. Routes are stored in design coordinates and converted to screen
 * coordinates for picking, labels and the combat controller. A mouse edit changes the stored
 * route, then _after_route_edit hands all routes to the controller and refreshes the labels, so
 * the running battle follows. Input arrives through a child node that keeps working while the tree
 * is paused. The battle uses generated waves and is reset and started again whenever it ends or
 * another enemy is chosen.
 */
#include "game/debug/routes/RouteEditorScene.hpp"

#include <algorithm>

#include "engine/core/ConstantsFile.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/debug/DebugPanelLook.hpp"
#include "game/debug/routes/RouteGeometry.hpp"
#include "game/debug/text/GeometryBlocks.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/TreeService.hpp"
#include "game/ui/HUD.hpp"

namespace game {

using eng::Color;
using eng::Vector2;

namespace {

// Hands the editor its input while the battle is paused too (the scene's root pauses with the
// tree; this node never does).
class EditorInputNode : public eng::Node {
public:
    // The editor pointer is borrowed: the editor adds this node as its own child and owns it, not
    // the reverse.
    explicit EditorInputNode(RouteEditorScene* editor) : eng::Node("EditorInput"), editor_(editor) {
        set_process_mode(eng::ProcessMode::Always);
        set_process_input(true);
        set_process_unhandled_input(true);
    }
    bool _input(const eng::InputEvent& ev) override { return editor_->editor_input(ev); }
    bool _unhandled_input(const eng::InputEvent& ev) override { return editor_->editor_unhandled_input(ev); }

private:
    RouteEditorScene* editor_;
};

const Color kLabelFirst = Color::from_hex("6BF08A");
const Color kLabelLast = Color::from_hex("FF6B6B");
const Color kLabelMiddle = Color::from_hex("FFF3B0");

// Bit 0 of the mask is the left button; motion events use this to notice a release that was never
// delivered.
bool left_held(const eng::InputEvent& ev) { return (ev.button_mask & 1u) != 0; }

}  // namespace

// The selected enemy is read from _config and not from the parameter, which has been moved from by
// then. Members are initialised in declaration order, so _config has to be declared before
// _selected_enemy_id.
RouteEditorScene::RouteEditorScene(std::string name, Config config)
    : CombatScene(std::move(name)), _config(std::move(config)), _selected_enemy_id(_config.start_enemy) {
    // Above the battlefield picture (Grid draws at 1), under the walking enemies.
    _overlay = add_child(std::make_unique<eng::Node2D>("RouteOverlay"));
    _overlay->set_z_index(2);
    _overlay->draw_callback = [this](eng::Canvas& c) { _draw_routes(c); };
    add_child(std::make_unique<EditorInputNode>(this));
}

RouteEditorScene::~RouteEditorScene() = default;

// ---------------------------------------------------------------- hooks

BattleDebugArgs RouteEditorScene::_collect_debug_args() {
    BattleDebugArgs args;
    args.battle_test = _config.battle;
    // The preview starts without a click and at normal speed.
    args.auto_start = true;
    args.speed = 1.0;
    return args;
}

void RouteEditorScene::_apply_debug_combat_override(const BattleDebugArgs& args) {
    // The base class goes first, since the routes and layout read below belong to the controller.
    CombatScene::_apply_debug_combat_override(args);
    if (!combat) return;
    const std::vector<WorldRoute> screen = combat->get_path_routes();
    _routes.clear();
    _route_read.clear();
    // The layout's own design points when they are the routes on screen, so a save without an
    // edit writes the file's numbers back unchanged.
    const auto& design = combat->current_layout_data.routes_px;
    // Empty design routes are not counted, because the copy below drops them too. Three entries of
    // which one is empty count as two and match two routes on screen.
    size_t design_count = 0;
    if (design)
        for (const auto& r : *design) design_count += r.empty() ? 0 : 1;
    if (design && design_count == screen.size()) {
        for (const auto& r : *design)
            if (!r.empty()) _routes.push_back(r);
    } else {
        // When the counts differ, the design list does not describe what is shown, so the points
        // on screen are converted back to design coordinates.
        for (const WorldRoute& r : screen) {
            Points d;
            for (const Vector2& p : r) d.push_back(to_design(p));
            _routes.push_back(std::move(d));
        }
    }
    // A max_routes of 0 means no limit. The cut comes before the read flags are built, so both
    // lists keep the same length.
    if (_config.max_routes > 0 && _routes.size() > _config.max_routes) _routes.resize(_config.max_routes);
    // A route counts as read only when the file declares it and every route before it: the
    // controller skips a missing route (and the dual field falls back on the classic one), so
    // its list would otherwise put another route's points under this name.
    {
        const eng::ConstantsFile& consts = eng::ConstantsFile::get(CombatManager::CONSTANTS_PATH);
        const std::vector<std::string> names = _route_constants();
        // Once false, this stays false for the rest of the loop. If the first and third constants
        // exist but the second does not, the flags are true, false, false.
        bool all_before = true;
        for (size_t i = 0; i < _routes.size(); ++i) {
            const eng::Variant* v = i < names.size() ? consts.find(names[i]) : nullptr;
            all_before = all_before && v && v->is_array() && !v->as_array().empty();
            _route_read.push_back(all_before);
        }
    }
    // Guarantees at least one route, which the clamp below relies on: with an empty list its upper
    // bound would be -1, under the lower bound 0. The fallback is flagged as not read, since it
    // does not come from the file.
    if (_routes.empty()) {
        Points fallback;
        for (const Vector2& p : FALLBACK_ROUTE) fallback.push_back(to_design(p));
        _routes.push_back(std::move(fallback));
        _route_read.assign(1, false);
    }
    // Copied after the cut and the fallback, so every route has a default at the same index for
    // reset_active_route.
    _default_routes = _routes;
    _active_route_index = std::clamp(_active_route_index, 0, int(_routes.size()) - 1);
    load_preview_battle();
    // Gold is only ever raised to the minimum; a larger amount is kept.
    if (RunState* rs = get_tree()->service<RunState>("RunState")) rs->gold = std::max(rs->gold, _config.min_gold);
}

void RouteEditorScene::_ready() {
    CombatScene::_ready();
    // The panel is built after the base scene is ready, and laid out last, once the _after_ready
    // hook has had its turn. layout_panel returns early without a panel.
    build_panel();
    hide_mage_cards();
    _after_ready();
    if (hud) hud->set_message(_start_hud_message());
    if (eng::SceneTree* tree = get_tree()) tree->size_changed.connect(this, [this] { on_window_resized(); });
    layout_panel();
}

void RouteEditorScene::hide_mage_cards() {
    eng::Node* ui = hud ? hud->get_node("UILayer") : nullptr;
    if (!ui) return;
    // The card grid and its title, and this HUD's own card buttons and the grimoire picture
    // they sit on: nothing here places mages.
    for (const auto& child : ui->get_children()) {
        const std::string& n = child->get_name();
        // The rfind call with position 0 is a prefix test: it matches names that begin with Card_
        // and does not search further into the name.
        if (n == "TowerShop" || n == "MageBarLabel" || n == "GrimoireArt" || n.rfind("Card_", 0) == 0)
            if (auto* item = dynamic_cast<eng::CanvasItem*>(child.get())) item->hide();
    }
}

// Winning and losing are treated alike, so the preview loops without a result screen from this
// handler.
void RouteEditorScene::_on_combat_won() { restart_preview(); }
void RouteEditorScene::_on_combat_lost() { restart_preview(); }

// Replaces the inherited handler with one that ignores everything. Mouse edits come through
// EditorInputNode instead, so a click on the field is not also taken as a combat action by this
// node.
bool RouteEditorScene::_unhandled_input(const eng::InputEvent&) { return false; }

// ---------------------------------------------------------------- coordinates

Vector2 RouteEditorScene::to_screen(const Vector2& design) const {
    // Without a controller there is no battle rect to map to, so both conversions return the point
    // unchanged.
    return combat ? combat->design_to_screen(design) : design;
}

Vector2 RouteEditorScene::to_design(const Vector2& screen) const {
    if (!combat) return screen;
    return GeometryBlocks::to_design(screen, combat->get_battle_rect(), combat->get_design_size());
}

std::vector<WorldRoute> RouteEditorScene::screen_routes() const {
    // Routes and points keep their order and count, so an index found in the screen copy is valid
    // in _routes as well. The functions that edit points depend on this.
    std::vector<WorldRoute> out;
    out.reserve(_routes.size());
    for (const Points& r : _routes) {
        WorldRoute s;
        s.reserve(r.size());
        for (const Vector2& p : r) s.push_back(to_screen(p));
        out.push_back(std::move(s));
    }
    return out;
}

// ---------------------------------------------------------------- panel

void RouteEditorScene::build_panel() {
    // A second call does nothing, so the layers and widgets are created once.
    if (_panel) return;
    _layer = add_child(std::make_unique<eng::CanvasLayer>("EditorLayer"));
    _layer->layer = PANEL_LAYER;
    // Keeps the panel's controls working while the battle is paused.
    _layer->set_process_mode(eng::ProcessMode::Always);
    _label_layer = add_child(std::make_unique<eng::CanvasLayer>("PointLabels"));
    _label_layer->layer = LABEL_LAYER;

    _panel = _layer->add_child(std::make_unique<eng::PanelContainer>("Panel"));
    DebugPanelLook::style_panel(*_panel);
    _panel->set_clip_contents(true);
    auto* scroll = _panel->add_child(std::make_unique<eng::ScrollContainer>("Scroll"));
    auto* box = scroll->add_child(std::make_unique<eng::VBoxContainer>("VBox"));
    // Kept so that layout_panel can ask how much height the finished content needs.
    _panel_box = box;
    box->add_theme_constant_override("separation", 6);
    box->set_h_size_flags(eng::SizeFlags::FILL | eng::SizeFlags::EXPAND);

    auto* head = box->add_child(std::make_unique<eng::HBoxContainer>("Head"));
    auto* title = head->add_child(std::make_unique<eng::Label>("Title", _panel_title()));
    DebugPanelLook::style_title(*title);
    title->set_h_size_flags(eng::SizeFlags::FILL | eng::SizeFlags::EXPAND);
    _handle = head->add_child(std::make_unique<eng::Button>("DragHandle", DRAG_HANDLE_TEXT));
    DebugPanelLook::style_button(*_handle);
    _handle->set_custom_minimum_size({36, 30});
    _handle->set_focus_mode(eng::FocusMode::None);
    _handle->set_tooltip_text(DRAG_HANDLE_TOOLTIP);

    // The hook fills the space between the title row and the help text. It runs before the status
    // label exists; a status set in there is stored by set_status and shown by the call at the
    // end.
    _build_panel_body(*box);

    auto* help = box->add_child(std::make_unique<eng::Label>("Help", _help_text()));
    help->set_label_settings(eng::LabelSettings::make(13, Color::from_hex("9FB0C8")));
    help->set_autowrap_mode(eng::AutowrapMode::Word);
    help->set_custom_minimum_size({PANEL_WIDTH - 44, 0});
    _status = box->add_child(std::make_unique<eng::Label>("Status", ""));
    DebugPanelLook::style_status(*_status, PANEL_WIDTH - 44);
    _status->set_label_settings(eng::LabelSettings::make(14, Color::from_hex("C9D3E3")));
    set_status(_status_message);
}

eng::Button* RouteEditorScene::add_panel_button(eng::VBoxContainer& box, const std::string& text) {
    // The text also serves as the node's name.
    auto* b = box.add_child(std::make_unique<eng::Button>(text, text));
    DebugPanelLook::style_button(*b);
    b->add_theme_font_size_override("font_size", 16);
    b->set_custom_minimum_size({PANEL_WIDTH - 44, 32});
    return b;
}

eng::Label* RouteEditorScene::add_panel_label(eng::VBoxContainer& box, const std::string& text) {
    auto* l = box.add_child(std::make_unique<eng::Label>(text, text));
    l->set_label_settings(eng::LabelSettings::make(15, Color::from_hex("E8EEF7")));
    return l;
}

eng::OptionButton* RouteEditorScene::add_enemy_dropdown(eng::VBoxContainer& box) {
    _enemy_dropdown = box.add_child(std::make_unique<eng::OptionButton>("EnemyOption"));
    DebugPanelLook::style_button(*_enemy_dropdown);
    _enemy_dropdown->add_theme_font_size_override("font_size", 15);
    _enemy_dropdown->set_custom_minimum_size({PANEL_WIDTH - 44, 32});
    int select = 0;
    const std::vector<std::string> ids = enemy_ids();
    for (size_t i = 0; i < ids.size(); ++i) {
        _enemy_dropdown->add_item(enemy_display_name(ids[i]) + " (" + ids[i] + ")");
        // The visible text mixes name and id, so the plain id is kept as metadata, and the
        // selection handler reads that.
        _enemy_dropdown->set_item_metadata(int(i), eng::Variant(ids[i]));
        if (ids[i] == _selected_enemy_id) select = int(i);
    }
    // The initial choice is made before the handler is connected, so building the list cannot
    // restart the preview.
    if (!ids.empty()) _enemy_dropdown->select(select);
    _enemy_dropdown->item_selected.connect(this, [this](int index) {
        select_enemy(_enemy_dropdown->get_item_metadata(index).as_string());
    });
    return _enemy_dropdown;
}

void RouteEditorScene::layout_panel() {
    if (!_panel || !get_tree()) return;
    const Vector2 window = get_tree()->get_viewport_size();
    // At least the given height, taller when the controls need it, never past the window.
    const double content = _panel_box ? _panel_box->get_minimum_size().y + 40.0 : 0.0;
    // With a configured height of 600 and content of 700, a window 900 high gives min(700, 780) =
    // 700. A window 700 high caps it at 580, and the outer max keeps the height from going
    // negative in a tiny window.
    const Vector2 size(PANEL_WIDTH, std::max(0.0, std::min(std::max(_config.panel_max_height, content), window.y - 120.0)));
    _panel->set_size(size);
    // The default place near the right edge is used only the first time. Later layouts start from
    // the stored position, so a dragged panel stays where it is unless the clamp has to move it.
    const Vector2 wanted = _panel_position_set ? _panel_position : Vector2(window.x - 320.0, 92.0);
    _panel_position = RouteGeometry::clamp_panel(wanted, size, window);
    _panel_position_set = true;
    _panel->set_position(_panel_position);
    // Labels are placed in screen coordinates, so they are renewed along with the layout.
    refresh_labels();
}

bool RouteEditorScene::in_panel(const Vector2& at) const {
    return _panel && _panel->is_visible() && _panel->get_global_rect().has_point(at);
}

void RouteEditorScene::set_status(const std::string& text) {
    // The message is stored even without a label, so build_panel can show it later. The summary is
    // added only to the label text and is not stored.
    _status_message = text;
    if (_status) _status->set_text(text + "\n" + _status_summary());
}

std::string RouteEditorScene::status_text() const { return _status ? _status->get_text() : _status_message; }

eng::Button* RouteEditorScene::find_button(const std::string& text) const {
    if (!_panel) return nullptr;
    // Walks the panel's tree with an explicit stack and returns the first button whose text
    // matches exactly. Several buttons with one text cannot be told apart this way.
    std::vector<eng::Node*> stack{_panel};
    while (!stack.empty()) {
        eng::Node* n = stack.back();
        stack.pop_back();
        if (auto* b = dynamic_cast<eng::Button*>(n); b && b->get_text() == text) return b;
        for (const auto& c : n->get_children()) stack.push_back(c.get());
    }
    return nullptr;
}

// ---------------------------------------------------------------- enemies

std::vector<std::string> RouteEditorScene::enemy_ids() const {
    std::vector<std::string> ids;
    GameData* gd = tree_service<GameData>(*this, "GameData");
    if (!gd) return ids;
    for (const auto& [key, value] : gd->ENEMY_TYPES())
        if (key.is_string()) ids.push_back(key.as_string());
    // Sorting gives the dropdown a fixed order that does not depend on how the table stores its
    // entries.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::string RouteEditorScene::enemy_display_name(const std::string& id) const {
    GameData* gd = tree_service<GameData>(*this, "GameData");
    // Stays null when the service is absent or the id has no dictionary entry. In those cases, and
    // when the name is missing, not a string or empty, the id itself is shown.
    const eng::Dictionary* entry = nullptr;
    if (gd) {
        const eng::Variant* v = gd->ENEMY_TYPES().find(eng::Variant(id));
        if (v && v->is_dict()) entry = &v->as_dict();
    }
    if (!entry) return id;
    const eng::Variant* name = entry->find(eng::Variant("name"));
    return name && name->is_string() && !name->as_string().empty() ? name->as_string() : id;
}

void RouteEditorScene::select_enemy(const std::string& enemy_id) {
    if (enemy_id.empty()) return;
    // The id is stored before the hook and the restart, because load_preview_battle builds the
    // waves from it.
    _selected_enemy_id = enemy_id;
    _on_enemy_selected();
    restart_preview();
}

// ---------------------------------------------------------------- routes to the controller

void RouteEditorScene::apply_routes_to_combat(bool update_existing) {
    if (!combat) return;
    // The routes go in before the forced spawn index, which refers to a position in that list. The
    // follow-up hook runs last, when the controller has both.
    combat->set_debug_path_routes(screen_routes(), update_existing);
    if (_forces_spawn_route()) combat->set_debug_forced_spawn_route(_active_route_index);
    _after_routes_applied(update_existing);
}

// Uses combat without a check, so callers must make sure that it exists, as
// _apply_debug_combat_override and restart_preview do.
void RouteEditorScene::load_preview_battle() {
    apply_routes_to_combat(false);
    GameData* gd = get_tree()->service<GameData>("GameData");
    // Without the data service the enemy id doubles as the family name.
    combat->rounds = PreviewWaves::build(_config.waves, _selected_enemy_id,
                                         gd ? gd->get_enemy_family(_selected_enemy_id) : _selected_enemy_id,
                                         _preview_hint());
    if (RunState* rs = get_tree()->service<RunState>("RunState")) rs->lives = rs->max_lives = 999;
}

void RouteEditorScene::restart_preview() {
    if (!combat) return;
    // Enemies, bullets and collectibles of the old run are removed first. queue_free puts off the
    // deletion, so the child lists can be walked while their nodes are being released.
    for (eng::Node2D* c : {combat->enemy_container, combat->bullet_container, combat->collectible_container})
        if (c)
            for (const auto& child : c->get_children()) child->queue_free();
    // The index before wave 0, which together with the idle state, cleared timers and empty queue
    // describes a battle that has not begun.
    combat->current_wave = -1;
    combat->wave_state = "idle";
    combat->wave_timer = combat->spawn_timer = 0.0;
    combat->spawn_queue.clear();
    combat->is_started = combat->is_paused = combat->is_done = combat->is_over = false;
    // Routes and waves are loaded after the state is cleared and before start_combat, so the new
    // run begins with the current edits and enemy.
    load_preview_battle();
    combat->start_combat();
    combat->set_speed(1.0);
    hide_mage_cards();
    set_status(_restart_status());
    if (hud) hud->set_message(_restart_hud_message());
}

void RouteEditorScene::reset_active_route() {
    const int r = _edited_route();
    // Both lists are checked, since the edited route comes from a hook and may be negative or out
    // of range.
    if (r < 0 || size_t(r) >= _routes.size() || size_t(r) >= _default_routes.size()) return;
    _routes[size_t(r)] = _default_routes[size_t(r)];
    // The default route may have fewer points, so an old selection or drag index could point past
    // its end.
    clear_selection();
    _after_route_edit();
    set_status(_edit_status(EditKind::Reset, -1));
}

void RouteEditorScene::clear_selection() {
    _selected_index = -1;
    _drag_index = -1;
}

// ---------------------------------------------------------------- point editing

bool RouteEditorScene::editor_input(const eng::InputEvent& ev) {
    const bool left_button = ev.type == eng::InputType::MouseButton && ev.button == eng::MouseButton::Left;
    // A panel drag comes before everything else, so its motion cannot also move a route point.
    // Events other than motion and the left release fall through to the checks below.
    if (_panel_dragging) {
        if (ev.type == eng::InputType::MouseMotion) {
            // The button was let go without a release event reaching this node, so the drag ends
            // here and the panel is not moved.
            if (!left_held(ev)) {
                _panel_dragging = false;
                return true;
            }
            _panel_position = RouteGeometry::clamp_panel(ev.position - _panel_drag_offset, _panel->get_size(),
                                                         get_tree()->get_viewport_size());
            _panel->set_position(_panel_position);
            return true;
        }
        if (left_button && !ev.pressed) {
            _panel_dragging = false;
            return true;
        }
    }
    // The press is caught here, ahead of the button widget, and only starts the drag.
    if (left_button && ev.pressed && _handle && _handle->is_visible() && _handle->get_global_rect().has_point(ev.position)) {
        _panel_dragging = true;
        // Keeps the grabbed spot under the pointer. With the panel at (900, 92) and a press at
        // (910, 100) the offset is (10, 8); moving to (700, 200) puts the panel at (690, 192)
        // before clamping.
        _panel_drag_offset = ev.position - _panel->get_position();
        return true;
    }
    // Any release of the left button ends a point drag, wherever it happens.
    if (left_button && !ev.pressed) _drag_index = -1;
    if (ev.type == eng::InputType::MouseMotion && _drag_index >= 0) {
        // As with the panel, motion without the left button means that the release was missed.
        if (!left_held(ev)) {
            _drag_index = -1;
            return false;
        }
        drag_to(ev.position);
        return true;
    }
    // Only the first press of a held key is passed on; the hook's result decides whether the event
    // is consumed.
    if (ev.type == eng::InputType::Key && ev.pressed && !ev.echo) return _on_key(ev);
    return false;
}

bool RouteEditorScene::editor_unhandled_input(const eng::InputEvent& ev) {
    if (ev.type != eng::InputType::MouseButton) return false;
    // Clicks on the panel are not edits, even when they fall between its controls and over a route
    // point behind it.
    if (in_panel(ev.position)) return false;
    if (!ev.pressed) return false;
    if (ev.button == eng::MouseButton::Left) {
        if (ev.ctrl)
            insert_point(ev.position);
        else
            pick_point(ev.position);
        return true;
    }
    if (ev.button == eng::MouseButton::Right) {
        remove_point(ev.position);
        return true;
    }
    return false;
}

void RouteEditorScene::pick_point(const Vector2& at) {
    const int r = _edited_route();
    if (r < 0 || size_t(r) >= _routes.size()) return;
    // Picking is done on the screen copy, so PICK_RADIUS is a distance in screen pixels whatever
    // the scale of the battlefield.
    const int picked = RouteGeometry::pick_point(screen_routes()[size_t(r)], at, PICK_RADIUS, true);
    // A miss gives a negative index and so clears the selection, while the status text is left
    // alone.
    _selected_index = picked;
    _drag_index = picked;
    if (picked >= 0) set_status(_edit_status(EditKind::Selected, picked));
}

void RouteEditorScene::insert_point(const Vector2& at) {
    const int r = _edited_route();
    if (r < 0 || size_t(r) >= _routes.size()) return;
    const int seg = RouteGeometry::insert_segment(screen_routes()[size_t(r)], at, INSERT_DISTANCE);
    if (seg < 0) return;
    Points& route = _routes[size_t(r)];
    // The point goes behind the start of the hit segment: a hit on segment 0 gives index 1, so the
    // first point keeps its place.
    const int index = seg + 1;
    route.insert(route.begin() + index, to_design(at));
    // The new point is selected and already being dragged, so the press that made it can also
    // place it.
    _selected_index = _drag_index = index;
    _after_route_edit();
    set_status(_edit_status(EditKind::Inserted, index));
}

void RouteEditorScene::remove_point(const Vector2& at) {
    const int r = _edited_route();
    if (r < 0 || size_t(r) >= _routes.size()) return;
    Points& route = _routes[size_t(r)];
    const int picked = RouteGeometry::pick_point(screen_routes()[size_t(r)], at, PICK_RADIUS, true);
    // Rejects a miss, the first point and the last one. With four points only 1 and 2 can go, so
    // an edit by mouse never takes away the ends.
    if (picked <= 0 || picked >= int(route.size()) - 1) return;
    route.erase(route.begin() + picked);
    // Later points have moved down by one, and a kept index would name the wrong one.
    clear_selection();
    _after_route_edit();
    set_status(_edit_status(EditKind::Removed, picked));
}

void RouteEditorScene::drag_to(const Vector2& at) {
    const int r = _edited_route();
    // The edited route or its length can change during a drag; ending the drag here avoids writing
    // outside the list.
    if (r < 0 || size_t(r) >= _routes.size() || _drag_index >= int(_routes[size_t(r)].size())) {
        _drag_index = -1;
        return;
    }
    // Clamping happens in screen coordinates, before the conversion, so a dragged point stays
    // inside the battle rect even when the pointer leaves it.
    const Vector2 clamped = combat ? RouteGeometry::clamp_into(at, combat->get_battle_rect()) : at;
    _routes[size_t(r)][size_t(_drag_index)] = to_design(clamped);
    _selected_index = _drag_index;
    _after_route_edit();
}

// ---------------------------------------------------------------- labels and drawing

// Every edit of a point or route: the walking enemies follow it and the labels show it.
void RouteEditorScene::_after_route_edit() {
    apply_routes_to_combat(true);
    refresh_labels();
}

void RouteEditorScene::refresh_labels() {
    if (!_label_layer) return;
    const int r = _edited_route();
    const std::vector<WorldRoute> screen = screen_routes();
    // With no valid edited route the count is 0, which removes every label and skips the last
    // loop, so r is used as an index only when it is valid.
    const size_t count = r >= 0 && size_t(r) < screen.size() ? screen[size_t(r)].size() : 0;
    while (_labels.size() > count) {
        _labels.back()->queue_free();
        _labels.pop_back();
    }
    while (_labels.size() < count) {
        // Names follow the list position: with two labels present the next one is Point2.
        auto* l = _label_layer->add_child(std::make_unique<eng::Label>("Point" + std::to_string(_labels.size())));
        l->set_mouse_filter(eng::MouseFilter::Ignore);
        _labels.push_back(l);
    }
    for (size_t i = 0; i < count; ++i) {
        eng::Label* l = _labels[i];
        l->set_text(_point_label_text(int(i), int(count)));
        // The first test wins, so a route with a single point shows the colour of a start and not
        // of an end.
        const Color c = i == 0 ? kLabelFirst : (i + 1 == count ? kLabelLast : kLabelMiddle);
        l->set_label_settings(eng::LabelSettings::make(16, c, 3, Color(0, 0, 0, 0.85)));
        l->set_position(screen[size_t(r)][i] + Vector2(14, -28));
    }
}

std::vector<eng::Label*> RouteEditorScene::point_labels() const { return _labels; }

void RouteEditorScene::on_window_resized() {
    // The controller rebuilt its routes from the file; the edits go back on the new rect.
    apply_routes_to_combat(true);
    // Also moves the panel back into the smaller or larger window and places the labels at their
    // new screen positions.
    layout_panel();
}

void RouteEditorScene::draw_route_line(eng::Canvas& c, const Points& screen, const Color& color, double width) const {
    // A single point or an empty route has no line to draw.
    if (screen.size() < 2) return;
    c.draw_polyline(RouteGeometry::smoothed(screen), color, width);
}

void RouteEditorScene::draw_handles(eng::Canvas& c, const Points& screen) const {
    for (size_t i = 0; i < screen.size(); ++i) {
        // The halo is drawn first, 5 pixels wider than the handle, so it shows as a ring around
        // the selected point once the handle covers its middle.
        if (int(i) == _selected_index) c.draw_circle(screen[i], HANDLE_RADIUS + 5.0, Color(1, 1, 1, 0.22));
        const Color fill = i == 0 ? Color::from_hex("3DDC6B") : (i + 1 == screen.size() ? Color::from_hex("F04A4A")
                                                                                          : Color::from_hex("F5D547"));
        c.draw_circle(screen[i], HANDLE_RADIUS, fill);
        c.draw_circle(screen[i], 8.0, Color(0.07, 0.08, 0.1, 0.92));
    }
}

bool RouteEditorScene::battle_rect_usable() {
    // Without a controller the default rect is tested in place of the real one.
    const eng::Rect2 rect = combat ? combat->get_battle_rect() : eng::Rect2();
    if (rect.size.x > 0 && rect.size.y > 0) return true;
    // Names the reason for the caller to show. Converting between screen and design points needs a
    // rect with a real width and height.
    _last_save_error = "El campo de batalla no tiene tamano; no guardo puntos de pantalla como de diseno";
    return false;
}

}  // namespace game
