/*
 * Edits the root properties of a result screen scene against a live preview. The scene's values
 * are loaded into _settings, with a copy in _loaded as the baseline; form edits and drags change
 * _settings, and each change builds a new preview instance from it. Saving writes only the
 * properties whose written text differs from the baseline. The form and the drag work in opposite
 * directions: a form edit is pulled into the settings, while a drag changes the settings and then
 * pushes them to the form. _ready therefore loads the settings before it syncs the form and builds
 * the first preview.
 */
#include "game/debug/hud/ResultScreenEditor.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/SystemClipboard.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LineEdit.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/PopupMenu.hpp"
#include "engine/ui/SpinBox.hpp"
#include "engine/ui/TextEdit.hpp"
#include "game/debug/hud/EditorPanelKit.hpp"
#include "game/debug/text/DataFileWriter.hpp"
#include "game/debug/text/SceneVariantRules.hpp"
#include "game/services/RunState.hpp"
#include "game/services/TreeService.hpp"
#include "game/ui/ControlLook.hpp"
#include "game/ui/PostBattleScreen.hpp"

namespace game {

using eng::Rect2;
using eng::Variant;
using eng::Vector2;

namespace {

// A block of the preview that can be picked and dragged. `path` starts at the preview screen's
// root, and `resizable` decides whether the block has a corner handle.
struct TargetDef {
    const char* id;
    const char* path;
    bool resizable;
};

// The ids must match those in TARGETS() and the branches of apply_drag_rule. An id without an
// entry here has an empty rectangle and cannot be hit.
const TargetDef TARGET_DEFS[] = {
    {"shield", "VictoryShield", true},
    {"frame", "FrameArt", true},
    {"panel", "CenterWrap/Panel", true},
    {"content", "CenterWrap/ContentRoot", true},
    {"reward_title", "CenterWrap/ContentRoot/Margin/VBox/RewardTitleWrap/RewardTitle", false},
    {"rewards", "CenterWrap/ContentRoot/Margin/VBox/RewardsRowWrap/Rewards", false},
    {"diamonds", "CenterWrap/ContentRoot/DiamondRewardFloating", true},
    {"buttons", "CenterWrap/ContentRoot/Margin/VBox/ButtonsRowWrap/Buttons", false},
};

const TargetDef* target_def(const std::string& id) {
    for (const TargetDef& t : TARGET_DEFS)
        if (id == t.id) return &t;
    return nullptr;
}

// Limits each axis by itself: (100, 400) with a minimum of (160, 160) gives (160, 400).
Vector2 at_least(Vector2 v, Vector2 min) { return Vector2(std::max(v.x, min.x), std::max(v.y, min.y)); }

}  // namespace

// The order matters twice: an index in the target list is an index into this vector, and where
// blocks overlap the earlier id wins the hit test.
const std::vector<std::string>& ResultScreenEditor::TARGETS() {
    static const std::vector<std::string> ids = {"shield",  "frame",   "panel",    "content",
                                                 "reward_title", "rewards", "diamonds", "buttons"};
    return ids;
}

ResultScreenEditor::ResultScreenEditor(std::string name, ResultEditorConfig config)
    : eng::Control(std::move(name)), _config(std::move(config)) {
    // These point into the static table of ResultEditorProperties, so they stay valid for the
    // editor's whole life.
    _rows = ResultEditorProperties::for_editor(_config.defeat);
    fill_parent_ignoring_pointer(this);
    set_process_input(true);
    set_process(true);
    // A developer tool keeps working while the game is paused.
    set_process_mode(eng::ProcessMode::Always);
    build_ui();
}


// Paired with the leave in _exit_tree, so removing the editor and adding it again enters the
// sandbox anew.
void ResultScreenEditor::_enter_tree() {
    _sandbox.enter(*this);
}

void ResultScreenEditor::_exit_tree() { _sandbox.leave(); }

// Used in messages: a path ending in "/A.scene" gives "A.scene", and one without a slash is
// returned whole.
std::string ResultScreenEditor::scene_file_name() const {
    const std::string path = eng::SceneFile::resolve_path(_config.scene_path);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ResultScreenEditor::_ready() {
    // One side without length is enough to take the parent's area instead.
    if (get_size().x <= 0 || get_size().y <= 0) set_size(get_parent_area_size());
    _scene = eng::SceneFile::get(_config.scene_path);
    // Runs before the first preview is built, so that preview already meets the sample run.
    _seed_preview_run_state();
    for (const std::string& t : TARGETS()) _target_select->add_item(t);
    _load_settings_from_scene();
    connect_form();
    // _place_ui_panel measures the viewport rather than this control, so it has to follow the
    // tree's size signal as well as _resized.
    if (get_tree()) get_tree()->size_changed.connect(this, [this] { _place_ui_panel(); });
    _place_ui_panel();
    _sync_controls();
    _refresh_preview(false);
    _info->set_text(EditorPanelKit::lines_text(_config.info_lines));
}

void ResultScreenEditor::_process(double) {
    // The preview lays some blocks out at the end of its frame; the frame follows each frame.
    if (_highlight) _highlight->queue_redraw();
}

// Starts a new run in the RunState service and fills it with sample figures; gold and lives come
// from the editor's configuration. Without the service nothing is seeded.
void ResultScreenEditor::_seed_preview_run_state() {
    RunState* rs = tree_service<RunState>(*this, "RunState");
    if (!rs) return;
    // The fields are set after this call, so the sample values win over whatever a new run begins
    // with.
    rs->new_run();
    rs->world = 1;
    rs->nodes_done = 3;
    rs->total_kills = 24;
    rs->gold = _config.seeded_gold;
    rs->max_lives = 20;
    rs->lives = _config.seeded_lives;
    // Three entries, keyed 0 to 2, in step with nodes_done = 3.
    eng::Dictionary stars;
    stars.set(Variant(0), Variant(3));
    stars.set(Variant(1), Variant(2));
    stars.set(Variant(2), Variant(3));
    rs->node_stars = stars;
    rs->relics = eng::Array();
    rs->current_node_id = 0;
}

eng::Dictionary ResultScreenEditor::_read_scene_root_properties() const {
    if (!_scene || !_scene->root()) return {};
    return _scene->root_properties();
}

// A scene that cannot be loaded is logged but does not stop the editor: the stored properties are
// then empty and every row takes the screen's default.
void ResultScreenEditor::_load_settings_from_scene() {
    const bool loaded = _scene && _scene->root();
    if (!loaded) eng::log_error(std::string(get_name()) + ": no pude cargar " + scene_file_name() + ".");
    const eng::Dictionary stored = _read_scene_root_properties();
    // Starts from nothing, so no value of an earlier load survives a reload.
    _settings = RootPropertySettings();
    for (const ResultProperty* p : _rows) {
        const Variant fallback = ResultEditorProperties::screen_default(*p);
        const Variant* v = stored.find(Variant(p->name));
        _settings.set(p->name, v ? ResultEditorProperties::convert(*p, *v, fallback) : fallback);
    }
    // The baseline is taken after conversion, so converting alone never counts as an edit: a
    // stored 12.9 in a Whole row is 12 on both sides.
    _loaded = _settings.values;
}

// An unknown name gives an empty Variant, not an error.
Variant ResultScreenEditor::setting(const std::string& name) const {
    const Variant* v = _settings.find(name);
    return v ? *v : Variant();
}

std::vector<std::string> ResultScreenEditor::changed_properties() const {
    std::vector<std::string> out;
    for (const ResultProperty* p : _rows) {
        const Variant* was = _loaded.find(Variant(p->name));
        // Compared as written: a value the file would read back the same is no change.
        const std::string now = ResultEditorProperties::value_text(*p, setting(p->name));
        // An opacity going from 0.5 to 0.501 is written as 0.50 both times and is not listed. A
        // property with no baseline value is.
        if (!was || ResultEditorProperties::value_text(*p, *was) != now) out.push_back(p->name);
    }
    return out;
}

// Looks only at this editor's rows, so the victory editor gets null for a defeat_only name.
const ResultProperty* ResultScreenEditor::row(const std::string& name) const {
    for (const ResultProperty* p : _rows)
        if (p->name == name) return p;
    return nullptr;
}

// The settings are pulled first, since both the export text and the preview are made from them.
void ResultScreenEditor::_on_controls_changed() {
    _pull_settings_from_controls();
    _export_box->set_text(_build_export_text());
    _refresh_preview();
}

PostBattleScreen* ResultScreenEditor::preview() const { return dynamic_cast<PostBattleScreen*>(_preview.get()); }

// The preview's own scale is used when there is one. Otherwise the tighter axis decides: 1920 x
// 1080 gives 1.25 and about 1.05, so about 1.05, held within the screen's limits.
double ResultScreenEditor::preview_scale() const {
    if (PostBattleScreen* p = preview()) return p->ui_scale();
    const Vector2 s = get_size();
    return std::clamp(std::min(s.x / 1536.0, s.y / 1024.0), PostBattleScreen::UI_SCALE_MIN, PostBattleScreen::UI_SCALE_MAX);
}

// Replaces the preview with a new instance carrying the current settings. The first load and a
// reload pass false for `settle`, which leaves the screen's intro unsettled.
void ResultScreenEditor::_refresh_preview(bool settle) {
    if (eng::Control* old = _preview.get()) {
        // queue_free deletes later, so the old screen is hidden now to keep it from showing
        // together with the new one.
        old->hide();
        old->queue_free();
    }
    // Cleared before the early returns, so a failed rebuild does not leave the old screen as the
    // preview.
    _preview = eng::NodeRef<eng::Control>();
    if (!_scene || !_scene->root()) return;
    std::unique_ptr<eng::Node> node = _scene->instantiate(_settings.values);
    auto* screen = dynamic_cast<PostBattleScreen*>(node.get());
    // A scene whose root is not a PostBattleScreen is dropped here, and `node` frees the instance.
    if (!screen) return;
    screen->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    // Ownership moves to _preview_root; `screen` still points at the same node and stays usable
    // below.
    _preview_root->add_child_node(std::move(node));
    // First among its siblings, so it is drawn behind them.
    _preview_root->move_child(screen, 0);
    ScreenRectEditorUtils::make_preview_passthrough(screen);
    if (settle) screen->settle_intro();
    _preview = eng::NodeRef<eng::Control>(screen);
    // Overwrites the status line, so a caller with a message of its own has to set it after the
    // refresh.
    set_status("Preview actualizado.");
    _highlight->queue_redraw();
}

void ResultScreenEditor::_on_target_selected(int index) {
    const auto& targets = TARGETS();
    // An index outside the list, such as -1 for no choice, keeps the current selection.
    if (index < 0 || index >= static_cast<int>(targets.size())) return;
    _selected = targets[static_cast<size_t>(index)];
    _highlight->queue_redraw();
}

// The block's rectangle relative to this editor. It is empty when there is no preview, the id is
// unknown, or the block is missing or about to be deleted.
Rect2 ResultScreenEditor::_target_rect(const std::string& target) const {
    PostBattleScreen* screen = preview();
    const TargetDef* def = target_def(target);
    if (!screen || !def) return Rect2();
    auto* block = screen->get_node_as<eng::Control>(def->path);
    if (!block || block->is_queued_for_deletion()) return Rect2();
    Rect2 r = block->get_global_rect();
    r.position = r.position - get_global_position();
    return r;
}

// Returns the first hit in TARGETS() order, or an empty string.
std::string ResultScreenEditor::_find_target_at(const Vector2& at) const {
    for (const std::string& t : TARGETS()) {
        const Rect2 r = _target_rect(t);
        // Skipped only when both sides are empty: a block that is flat in one direction can still
        // be caught through the margin around it.
        if (r.size.x <= 0 && r.size.y <= 0) continue;
        if (r.grow(HIT_MARGIN).has_point(at)) return t;
    }
    return {};
}

bool ResultScreenEditor::on_selected_handle(const Vector2& at) const {
    const TargetDef* def = target_def(_selected);
    const Rect2 r = _target_rect(_selected);
    if (!def || !def->resizable || !(r.size.x > 0) || !(r.size.y > 0)) return false;
    // The handle is a HANDLE_SIZE square inside the bottom right corner, ending exactly at the
    // block's end point.
    return Rect2(r.end() - Vector2(HANDLE_SIZE, HANDLE_SIZE), Vector2(HANDLE_SIZE, HANDLE_SIZE)).has_point(at);
}

void ResultScreenEditor::_begin_drag(const Vector2& at) {
    // The selected block's handle wins over the hit order, so a block inside the frame can be
    // resized once chosen in the list.
    if (!on_selected_handle(at)) {
        const std::string hit = _find_target_at(at);
        // A press that hits no block keeps the selection, and the drag then moves that block.
        if (!hit.empty()) _selected = hit;
    }
    _sync_controls();
    // Tested again because the selection may just have changed: pressing the corner of a newly
    // picked block starts resizing it at once.
    _drag_mode = on_selected_handle(at) ? DragMode::Resize : DragMode::Move;
    _drag_start = at;
    // The state every step of this drag is calculated from.
    _drag_settings = _settings;
    _highlight->queue_redraw();
}

void ResultScreenEditor::_continue_drag(const Vector2& at) {
    if (_drag_mode == DragMode::None) return;
    // Window pixels into the screen's design pixels, so the block follows the pointer at any
    // window size.
    const double s = preview_scale() > 0 ? preview_scale() : 1.0;
    // At a scale of 0.5, moving the pointer 30 window pixels moves the block 60 design pixels.
    const Vector2 d = (at - _drag_start) * (1.0 / s);
    const Vector2 move(std::round(d.x), std::round(d.y));
    // Goes back to the state at the press, because `move` is the whole distance since then. Steps
    // of 5 and then 8 pixels thus end at 8, not 13, and pulling back from a minimum size leaves no
    // offset.
    _settings = _drag_settings;
    apply_drag_rule(_selected, move, _drag_mode == DragMode::Resize);
    _sync_controls();
    _refresh_preview();
}

void ResultScreenEditor::_end_drag() { _drag_mode = DragMode::None; }

// Turns a drag distance in design pixels into property changes. Blocks without a handle ignore
// `resize`, and an unknown target changes nothing.
void ResultScreenEditor::apply_drag_rule(const std::string& t, const Vector2& m, bool resize) {
    auto point = [this](const char* name) { return setting(name).as_vector2(); };
    auto whole = [this](const char* name) { return setting(name).as_int(); };
    auto set_point = [this](const char* name, Vector2 v) { _settings.set(name, Variant(v)); };
    auto add_whole = [&](const char* name, double by) {
        _settings.set(name, Variant(whole(name) + static_cast<int64_t>(by)));
    };
    if (t == "shield") {
        // The shield moves only up and down, as its position has just a y property; its size stops
        // at 160 on each axis.
        if (resize) set_point("center_shield_size", at_least(point("center_shield_size") + m, {160, 160}));
        else _settings.set("center_shield_y", Variant(setting("center_shield_y").as_float() + m.y));
    } else if (t == "frame") {
        // Unlike the other resizable blocks, the frame has no lower limit here.
        if (resize) set_point("frame_size_adjust", point("frame_size_adjust") + m);
        else set_point("frame_offset", point("frame_offset") + m);
    } else if (t == "panel") {
        // A panel 800 wide dragged 500 to the left stops at 600 instead of reaching 300.
        if (resize) set_point("panel_min_size", at_least(point("panel_min_size") + m, {600, 300}));
        else set_point("panel_offset", point("panel_offset") + m);
    } else if (t == "content") {
        if (resize) set_point("content_block_size", at_least(point("content_block_size") + m, {300, 180}));
        else set_point("content_offset", point("content_offset") + m);
    } else if (t == "reward_title") {
        // Only the vertical part counts; sideways movement is dropped.
        add_whole("reward_title_offset_y", m.y);
    } else if (t == "rewards") {
        add_whole("rewards_row_x_offset", m.x);
        add_whole("rewards_offset_y", m.y);
    } else if (t == "diamonds") {
        if (resize) set_point("diamond_card_size", at_least(point("diamond_card_size") + m, {60, 40}));
        else set_point("diamond_card_offset", point("diamond_card_offset") + m);
    } else if (t == "buttons") {
        add_whole("button_row_x_offset", m.x);
        add_whole("buttons_offset_y", m.y);
    }
}

// Returns true only for the press that starts a drag. Releases and movements return false even
// when they were used here.
bool ResultScreenEditor::_input(const eng::InputEvent& ev) {
    if (!ev.is_pointer()) return false;
    const bool button = (ev.type == eng::InputType::MouseButton && ev.button == eng::MouseButton::Left) ||
                        ev.type == eng::InputType::Touch;
    if (button && !ev.pressed) {
        // Any release ends the drag, over the side panel too.
        _end_drag();
        return false;
    }
    if (button) {
        // Presses over the side panel belong to the form, even where a preview block lies beneath
        // it.
        if (_side_panel_rect().has_point(ev.position)) return false;
        // The open target list can reach beyond the panel, so a press is left to it wherever it
        // lands.
        if (eng::PopupMenu* popup = _target_select->get_popup(); popup && popup->is_visible()) return false;
        _begin_drag(ev.position);
        return true;
    }
    if (_drag_mode == DragMode::None) return false;
    if (ev.type == eng::InputType::MouseMotion) {
        // A release that never reached us (outside the window): the button is up, the drag is over.
        if ((ev.button_mask & 1u) == 0) {
            _end_drag();
            return false;
        }
        _continue_drag(ev.position);
    } else if (ev.type == eng::InputType::TouchDrag) {
        _continue_drag(ev.position);
    }
    return false;
}

void ResultScreenEditor::_resized() {
    _place_ui_panel();
    if (_highlight) _highlight->queue_redraw();
}

// Puts the side panel at the right edge, above the bottom bar, which spans the full width. Does
// nothing until the panel exists.
void ResultScreenEditor::_place_ui_panel() {
    if (!_panel) return;
    const Vector2 size = get_tree() ? get_tree()->get_viewport_size() : get_size();
    // Anchored to the top left corner first, so the position and size that follow are plain pixels
    // from there.
    _panel->set_anchors_preset(eng::LayoutPreset::TopLeft);
    _panel->set_position({size.x - PANEL_WIDTH, 0});
    // In a window lower than the bottom bar the height stops at 0 instead of turning negative.
    _panel->set_size({PANEL_WIDTH, std::max(0.0, size.y - BOTTOM_MARGIN)});
    _bottom_bar->set_anchors_preset(eng::LayoutPreset::TopLeft);
    _bottom_bar->set_position({0, size.y - BOTTOM_MARGIN});
    _bottom_bar->set_size({size.x, BOTTOM_MARGIN});
}

Rect2 ResultScreenEditor::_side_panel_rect() const { return _panel ? _panel->get_rect() : Rect2(); }

// Lists every row, changed or not, as "name = value" lines in table order, with no line break at
// the end.
std::string ResultScreenEditor::_build_export_text() const {
    std::string out;
    for (const ResultProperty* p : _rows) {
        if (!out.empty()) out += "\n";
        out += p->name + " = " + ResultEditorProperties::value_text(*p, setting(p->name));
    }
    return out;
}

void ResultScreenEditor::_on_copy_pressed() {
    const std::string text = _build_export_text();
    eng::SystemClipboard::set_text(text);
    _export_box->set_text(text);
    set_status("Parametros copiados al portapapeles.");
}

// Writes the changed properties into the scene file and reports the outcome in the status line. A
// failed write returns before the baseline moves, so the same edits are still pending for the next
// attempt.
void ResultScreenEditor::_on_save_pressed() {
    const std::vector<std::string> changed = changed_properties();
    if (changed.empty()) {
        // Nothing to write: the file keeps every byte.
        set_status("Sin cambios: " + scene_file_name() + " queda igual.");
        return;
    }
    PropertyLines lines;
    for (const std::string& name : changed)
        lines.emplace_back(name, ResultEditorProperties::value_text(*row(name), setting(name)));
    const std::string root = _config.root_name;
    const DataFileWriter::Result r = DataFileWriter::rewrite(
        eng::SceneFile::resolve_path(_config.scene_path),
        [&](std::string& text, TextEditReport& report) { SceneVariantRules::save_result_screen(text, root, lines, report); });
    switch (r.status) {
        case DataFileWriter::Status::Saved: break;
        case DataFileWriter::Status::NotFound:
            set_status("No guarde nada: " + r.report.message(_config.root_name));
            return;
        default: set_status(r.file_failure(scene_file_name()) + "."); return;
    }
    // Only after a successful write: from here on a second save finds nothing to do.
    _loaded = _settings.values;
    // The next result screen of this run reads the saved file.
    eng::SceneFile::reload(_config.scene_path);
    set_status("Cambios guardados en " + scene_file_name() + ".");
}

// Discards unsaved edits. The scene file is read again before the new _scene is fetched, and the
// settings, the form and the preview are then rebuilt from it in that order.
void ResultScreenEditor::_on_reload_pressed() {
    eng::SceneFile::reload(_config.scene_path);
    _scene = eng::SceneFile::get(_config.scene_path);
    _load_settings_from_scene();
    _sync_controls();
    _refresh_preview(false);
    set_status("Valores recargados desde " + scene_file_name() + ".");
}

// Learns the result of the save from the start of its status text, so the openings "Cambios
// guardados" and "Sin cambios" must stay the same in _on_save_pressed. After a failure neither
// matches: nothing is reloaded, and the edits and the error message remain.
void ResultScreenEditor::_on_save_reload_pressed() {
    _on_save_pressed();
    const std::string s = status_text();
    if (s.rfind("Cambios guardados", 0) == 0) {
        _on_reload_pressed();
        set_status("Cambios guardados y preview recargado.");
    } else if (s.rfind("Sin cambios", 0) == 0) {
        _on_reload_pressed();
        set_status("Sin cambios que guardar; preview recargado.");
    }
}

// Empty while the label does not exist yet.
std::string ResultScreenEditor::status_text() const { return _status ? _status->get_text() : std::string(); }
std::string ResultScreenEditor::info_text() const { return _info ? _info->get_text() : std::string(); }

// This lookup and the three below return null for a name that is not kept.
eng::SpinBox* ResultScreenEditor::spin(const std::string& name) const { return EditorPanelKit::find(_spins, name); }
eng::LineEdit* ResultScreenEditor::line_edit(const std::string& name) const { return EditorPanelKit::find(_lines, name); }
eng::TextEdit* ResultScreenEditor::text_edit(const std::string& name) const { return EditorPanelKit::find(_texts, name); }
eng::Button* ResultScreenEditor::button(const std::string& name) const { return EditorPanelKit::find(_buttons, name); }

}  // namespace game
