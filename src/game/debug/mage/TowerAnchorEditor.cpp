/*
 * Shows one motionless mage beside a side panel and lets its ground anchor be typed or dragged,
 * and its anchor bias typed. `_anchor` and `_bias` are the state everything shares: the table, the
 * spin boxes and the pointer write them, and apply_values carries them to the preview and the
 * export text. Selecting a mage spawns the preview first, then reads the table, fills the fields
 * and applies the values, since applying needs a standing mage. Saving rewrites the mage's entry
 * in the constants file from the same values.
 */
#include "game/debug/mage/TowerAnchorEditor.hpp"

#include <cmath>

#include "engine/core/ConfigFile.hpp"
#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/SpinBox.hpp"
#include "engine/ui/TextEdit.hpp"
#include "game/debug/DebugPanelLook.hpp"
#include "game/debug/mage/MageToolForm.hpp"
#include "game/debug/text/DataFileWriter.hpp"
#include "game/debug/text/GameDataEntryRules.hpp"
#include "game/entities/Tower.hpp"
#include "game/services/ConstantsFiles.hpp"
#include "game/services/GameData.hpp"
#include "game/services/TreeService.hpp"

namespace game {

using eng::Color;
using eng::Dictionary;
using eng::Variant;
using eng::Vector2;

const Color TowerAnchorEditor::PREVIEW_BG{0.08, 0.11, 0.09, 1};
const Color TowerAnchorEditor::PREVIEW_CARD{0.14, 0.18, 0.15, 1};
const Color TowerAnchorEditor::GROUND_LINE_COLOR{0.96, 0.82, 0.35, 0.9};
const Color TowerAnchorEditor::ORIGIN_COLOR{0.4, 0.85, 1.0, 0.95};
// Shared by the filled point, its label and the ring over the mage, so they read as one mark.
const Color TowerAnchorEditor::ANCHOR_COLOR{1.0, 0.44, 0.32, 0.95};

namespace {
constexpr double PANEL_INNER_WIDTH = TowerAnchorEditor::PANEL_WIDTH - 2 * 16 - 8;
const char* const ANCHOR_KEYS[] = {"ground_anchor_x", "ground_anchor_y", "anchor_x_bias", "anchor_y_bias"};

// Accepts whole and fractional numbers alike, so an entry may hold 18 or 18.0. A missing key or a
// value of another type gives `def`.
double real(const Dictionary& d, const char* key, double def) {
    const Variant* v = d.find(Variant(key));
    if (!v) return def;
    if (v->is_float()) return v->as_float();
    if (v->is_int()) return double(v->as_int());
    return def;
}
}  // namespace

// Builds the nodes and the panel only. The mage list and the field signals wait for _ready.
// `tower_template` is first called when a mage is selected, so a replacement set before _ready
// already makes the first preview.
TowerAnchorEditor::TowerAnchorEditor() : eng::Control("TowerAnchorEditor") {
    tower_template = [] { return std::make_unique<Tower>(); };
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    set_mouse_filter(eng::MouseFilter::Stop);
    _preview_root = add_child(std::make_unique<eng::Node2D>("PreviewRoot"));
    // The art hides whatever lies under it, the red point too: a ring over the mage keeps the
    // point findable while the filled point stays beneath.
    _marker = add_child(std::make_unique<eng::Node2D>("AnchorMarker"));
    _marker->set_z_index(1000000);  // above the mage, whose depth sort sets z from its y
    _marker->draw_callback = [this](eng::Canvas& c) {
        // No ring until a mage has been selected, because `_anchor` means nothing before that.
        if (_selected.empty()) return;
        // The same point as the filled circle in _draw; the two must stay in step.
        c.draw_arc(_origin + _anchor, 10, 0, 2 * M_PI, 32, ANCHOR_COLOR, 2.0);
        c.draw_arc(_origin + _anchor, 3, 0, 2 * M_PI, 12, Color(1, 1, 1, 0.9), 1.5);
    };
    build_panel();
    set_process_input(true);
}

TowerAnchorEditor::~TowerAnchorEditor() = default;

// The result may be null, so the callers here, and MageToolForm::tower_name, check it before use.
GameData* TowerAnchorEditor::game_data() const {
    return tree_service<GameData>(*this, "GameData");
}

// Keeps the order of the tower table. The position in this list is also the item index in the
// drop-down, which select_index relies on.
std::vector<std::string> TowerAnchorEditor::offered_ids(const GameData& gd) {
    std::vector<std::string> ids;
    for (const auto& [key, entry] : gd.TOWERS()) {
        const std::string id = key.to_display();
        // The freeze seal goes as soon as it is cast: no standing figure to anchor.
        if (gd.get_mage_kind(id)->firing == MageKind::Firing::FREEZE_SEAL || !entry.is_dict()) continue;
        // Without a sprite key there is no art to set an anchor against.
        if (entry.as_dict().get("sprite_key", "").as_string().empty()) continue;
        ids.push_back(id);
    }
    return ids;
}

void TowerAnchorEditor::build_panel() {
    _ui = MageToolForm::add_ui_layer(*this);
    _panel = _ui->add_child(std::make_unique<eng::PanelContainer>("Panel"));
    eng::VBoxContainer* box = DebugPanelLook::fill_panel(*_panel, "ANCLA DE MAGOS", 8);
    box->set_custom_minimum_size({PANEL_INNER_WIDTH, 0});
    _select = MageToolForm::add_mage_select(*box, PANEL_INNER_WIDTH);

    auto anchors = MageToolForm::add_field_grid(*box, "AnchorGrid", "Ancla de suelo (px)",
                                                {{"AnchorXSpin", "Ancla X", -200, 200, ANCHOR_STEP},
                                                 {"AnchorYSpin", "Ancla Y", -200, 200, ANCHOR_STEP}},
                                                PANEL_INNER_WIDTH);
    auto biases = MageToolForm::add_field_grid(*box, "BiasGrid", "Bias del ancla (px)",
                                               {{"BiasXSpin", "Bias X", -100, 100, BIAS_STEP},
                                                {"BiasYSpin", "Bias Y", -100, 100, BIAS_STEP}},
                                               PANEL_INNER_WIDTH);
    // add_field_grid returns the boxes in the order they were listed, so index 0 is X and index 1
    // is Y in both grids.
    _anchor_x = anchors[0];
    _anchor_y = anchors[1];
    _bias_x = biases[0];
    _bias_y = biases[1];

    auto* row = box->add_child(std::make_unique<eng::HBoxContainer>("ButtonRow"));
    row->add_theme_constant_override("separation", 8);
    auto* save_button = row->add_child(std::make_unique<eng::Button>("SaveButton", "Save"));
    auto* reload_button = row->add_child(std::make_unique<eng::Button>("ReloadButton", "Reload"));
    for (eng::Button* b : {save_button, reload_button}) {
        DebugPanelLook::style_button(*b);
        // Two buttons and the 8 px separation between them fill the inner width exactly.
        b->set_custom_minimum_size({(PANEL_INNER_WIDTH - 8) / 2, 40});
    }
    save_button->pressed.connect(this, [this] { save(); });
    reload_button->pressed.connect(this, [this] { reload(); });

    _export = MageToolForm::add_export_box(*box, PANEL_INNER_WIDTH, 104);
    _info = box->add_child(std::make_unique<eng::Label>("InfoLabel", ""));
    DebugPanelLook::style_status(*_info, PANEL_INNER_WIDTH);

    _status = MageToolForm::add_status_strip(*_ui);
    // add_status_strip returns the label. place_panel needs the bar around it, as moving the label
    // alone would leave the dark strip behind.
    _bottom_bar = dynamic_cast<eng::Control*>(_status->get_parent());
}

// Fills `_ids` before the drop-down, so that both share one index, and connects the signals before
// the first mage is chosen.
void TowerAnchorEditor::_ready() {
    if (GameData* gd = game_data()) _ids = offered_ids(*gd);
    _select->clear();
    for (const std::string& id : _ids) _select->add_item(tower_name(id));
    _select->item_selected.connect(this, [this](int i) { select_index(i); });
    // An anchor is set as a whole point, so a change in either box reads both. The bias boxes work
    // the same way.
    _anchor_x->value_changed.connect(this, [this](double) { set_anchor({_anchor_x->get_value(), _anchor_y->get_value()}); });
    _anchor_y->value_changed.connect(this, [this](double) { set_anchor({_anchor_x->get_value(), _anchor_y->get_value()}); });
    _bias_x->value_changed.connect(this, [this](double) { set_bias({_bias_x->get_value(), _bias_y->get_value()}); });
    _bias_y->value_changed.connect(this, [this](double) { set_bias({_bias_x->get_value(), _bias_y->get_value()}); });
    place_panel();
    // With no mage on offer `_selected` stays empty, which keeps the ring hidden and the drag off.
    if (!_ids.empty()) select_index(0);
    _info->set_text(INFO_TEXT);
    queue_redraw();
}

void TowerAnchorEditor::_resized() {
    place_panel();
    queue_redraw();
}

void TowerAnchorEditor::place_panel() {
    MageToolForm::place_side_panel(*_panel, _bottom_bar, get_size(), PANEL_WIDTH, 0);
}

std::string TowerAnchorEditor::tower_name(const std::string& id) const { return MageToolForm::tower_name(game_data(), id); }

// The reference can outlast its node, so it is checked on each call and a freed mage reads as
// null.
Tower* TowerAnchorEditor::preview() const { return _preview.valid() ? _preview.get() : nullptr; }
std::string TowerAnchorEditor::status_text() const { return _status ? _status->get_text() : ""; }
std::string TowerAnchorEditor::export_text() const { return _export ? _export->get_text() : ""; }
void TowerAnchorEditor::set_status(const std::string& text) {
    if (_status) _status->set_text(text);
}

// Looks a field up by its node name, for example "AnchorXSpin"; an unknown name gives null.
eng::SpinBox* TowerAnchorEditor::spin(const std::string& name) const {
    for (eng::SpinBox* s : {_anchor_x, _anchor_y, _bias_x, _bias_y})
        if (s && s->get_name() == name) return s;
    return nullptr;
}

eng::Rect2 TowerAnchorEditor::preview_area() const {
    // A window hardly wider than the panel still gets an area 100 px wide, never a zero or
    // negative one.
    return eng::Rect2(0, 0, std::max(100.0, get_size().x - PANEL_WIDTH), get_size().y);
}

// Gathers what the export text and the save both write, so the two cannot differ. The decimals
// come from the step of the X field of each pair, or from the step constant while there is no
// field.
TowerAnchorValues TowerAnchorEditor::values() const {
    TowerAnchorValues v;
    v.ground_anchor_x = _anchor.x;
    v.ground_anchor_y = _anchor.y;
    v.anchor_x_bias = _bias.x;
    v.anchor_y_bias = _bias.y;
    v.anchor_decimals = MageToolForm::written_decimals(_anchor_x ? _anchor_x->get_step() : ANCHOR_STEP);
    v.bias_decimals = MageToolForm::written_decimals(_bias_x ? _bias_x->get_step() : BIAS_STEP);
    return v;
}

// ---------------------------------------------------------------- selecting

void TowerAnchorEditor::select_index(int index) {
    // An index outside the list changes nothing: the mage and the edited values stay as they were.
    if (index < 0 || index >= int(_ids.size())) return;
    _selected = _ids[size_t(index)];
    // Keeps the drop-down in step when the call did not come from it, as with the first selection
    // in _ready.
    _select->select(index);
    spawn_preview();
    take_values_from_table();
    write_fields();
    apply_values();
    // apply_values returns before it writes the export when there is no preview or no GameData, so
    // the text is set here as well and never shows the previous mage.
    _export->set_text(GameDataEntryRules::tower_anchor_export(values()));
    set_status("Editando " + tower_name(_selected) + ".");
    redraw();
}

void TowerAnchorEditor::spawn_preview() {
    if (Tower* old = preview()) {
        old->set_name("PreviewRemoved");  // freed at frame end; the new one takes the name
        old->queue_free();
    }
    // Cleared before the new mage is made: if the template yields nothing, preview() then gives
    // null rather than the mage about to be freed.
    _preview.reset();
    std::unique_ptr<Tower> made = tower_template ? tower_template() : nullptr;
    if (!made) return;
    Tower* mage = static_cast<Tower*>(_preview_root->add_child_node(std::move(made)));
    _preview = eng::NodeRef<Tower>(mage);
    // Centred in the part left of the panel and 68% of the way down, which leaves more room above
    // the feet than below: at a height of 1000 px the origin is at y 680.
    _origin = Vector2((get_size().x - PANEL_WIDTH) * 0.5, get_size().y * 0.68);
    mage->position = _origin;
    mage->setup(_selected, CellId(1, 1));
    // Comes last, so that anything setup starts is stopped too.
    freeze(*mage);
}

// Holds the mage on one frame so the anchor can be judged against a fixed figure. Its own
// processing, both timers and the animation are stopped separately; the sprite may be absent.
void TowerAnchorEditor::freeze(Tower& mage) const {
    mage.set_process(false);
    mage.fire_timer.stop();
    mage.freeze_timer.stop();
    if (mage.anim_sprite) {
        mage.anim_sprite->pause();
        mage.anim_sprite->set_process(false);
    }
}

// An unknown mage or a missing table is read as an empty entry and gets the defaults. An entry
// holding only ground_anchor_y = 26 gives the anchor (0, 26) and the bias (0, 0).
void TowerAnchorEditor::take_values_from_table() {
    GameData* gd = game_data();
    const Variant* entry = gd ? gd->TOWERS().find(_selected) : nullptr;
    const Dictionary d = entry && entry->is_dict() ? entry->as_dict() : Dictionary();
    _anchor = Vector2(real(d, "ground_anchor_x", 0.0), real(d, "ground_anchor_y", 18.0));
    _bias = Vector2(real(d, "anchor_x_bias", 0.0), real(d, "anchor_y_bias", 0.0));
}

// The silent setter matters. With the fields at (0, 18) and `_anchor` at (5, 30), a signal from
// the X box would call set_anchor with (5, 18), the Y box still being old, and the 30 would be
// lost.
void TowerAnchorEditor::write_fields() {
    _anchor_x->set_value_no_signal(_anchor.x);
    _anchor_y->set_value_no_signal(_anchor.y);
    _bias_x->set_value_no_signal(_bias.x);
    _bias_y->set_value_no_signal(_bias.y);
}

void TowerAnchorEditor::apply_values() {
    Tower* mage = preview();
    GameData* gd = game_data();
    // Without a mage or the table there is nothing to apply to, and the export text is left as it
    // is.
    if (!mage || !gd) return;
    // Starts from the mage's full entry, so the TowerDef built below differs from the table's only
    // in the four edited values.
    Dictionary d = gd->TOWERS().get_dict(_selected);
    d.set("ground_anchor_x", _anchor.x);
    d.set("ground_anchor_y", _anchor.y);
    d.set("anchor_x_bias", _bias.x);
    d.set("anchor_y_bias", _bias.y);
    mage->_apply_ground_anchor(TowerDef::from(_selected, d));
    mage->queue_redraw();
    _export->set_text(GameDataEntryRules::tower_anchor_export(values()));
}

// Leaves the fields alone, because in the connected handlers they already hold this value. The
// drag takes its value from the pointer and therefore calls write_fields itself.
void TowerAnchorEditor::set_anchor(const Vector2& anchor) {
    _anchor = anchor;
    apply_values();
    redraw();
}

void TowerAnchorEditor::set_bias(const Vector2& bias) {
    _bias = bias;
    apply_values();
    redraw();
}

// The filled point is drawn by the editor and the ring by the marker node. Both have to be
// redrawn, or they would drift apart when the anchor moves.
void TowerAnchorEditor::redraw() {
    queue_redraw();
    if (_marker) _marker->queue_redraw();
}

// Replaces unsaved edits with the table's values and keeps the standing preview. The order is that
// of select_index: read, fill the fields, apply, redraw.
void TowerAnchorEditor::reload() {
    if (_selected.empty()) return;
    take_values_from_table();
    write_fields();
    apply_values();
    redraw();
    set_status(std::string("Valores recargados desde ") + GAME_DATA_NAME + ".");
}

// ---------------------------------------------------------------- saving

bool TowerAnchorEditor::tuning_file_sets_anchor(const std::string& id) const {
    // The file has a section per mage id, and one of the four anchor keys in it is enough for a
    // yes. A file that is absent or cannot be loaded counts as setting nothing.
    const std::string path = GameData::get_tower_tuning_overrides_path();
    if (!eng::OS::file_exists(path)) return false;
    eng::ConfigFile cfg;
    if (cfg.load(path) != eng::Error::OK) return false;
    for (const char* key : ANCHOR_KEYS)
        if (cfg.has_section_key(id, key)) return true;
    return false;
}

void TowerAnchorEditor::save() {
    // The values and the id are taken once, so the text written and the message shown speak of the
    // same mage.
    const TowerAnchorValues v = values();
    const std::string id = _selected;
    // The callback edits the file's text in place through set_tower_anchor, and the status that
    // comes back picks the message.
    const DataFileWriter::Result r = DataFileWriter::rewrite(
        ConstantsFiles::GAME_DATA, [&](std::string& text, TextEditReport& report) {
            GameDataEntryRules::set_tower_anchor(text, id, v, report);
        });
    const std::string file = GAME_DATA_NAME;
    // Each failure returns with its own message, so the code after the switch runs only for Saved.
    switch (r.status) {
        case DataFileWriter::Status::Saved: break;
        case DataFileWriter::Status::NotFound:
            return set_status("No pude encontrar el bloque del mago en " + file + ".");
        case DataFileWriter::Status::CantWrite:
        case DataFileWriter::Status::OutsideDataFolder:
        case DataFileWriter::Status::CantOpen: return set_status(r.file_failure(file) + ".");
    }
    std::string text = "Ancla guardada para " + tower_name(id) + ".";
    // The constants file changed, not the tuning file: its values still win at the next start.
    if (tuning_file_sets_anchor(id))
        text += " Ojo: tower_tuning_overrides tambien fija el ancla de este mago y gana al iniciar.";
    set_status(text);
}

// ---------------------------------------------------------------- pointer

bool TowerAnchorEditor::_input(const eng::InputEvent& ev) {
    if (ev.type == eng::InputType::MouseButton && ev.button == eng::MouseButton::Left) {
        if (!ev.pressed) {
            // Any release of the button ends a drag, also over the side panel.
            _dragging = false;
            // The release is not consumed, so a control under the pointer can still receive it.
            return false;
        }
        // Presses over the panel's columns are left to its controls, even when the anchor point
        // lies close to the edge.
        if (_selected.empty() || ev.position.x >= get_size().x - PANEL_WIDTH) return false;
        // The drag starts only from a press near the point itself; a press elsewhere in the
        // preview is passed on.
        if (ev.position.distance_to(_origin + _anchor) <= DRAG_RADIUS) {
            _dragging = true;
            return true;
        }
        return false;
    }
    if (ev.type != eng::InputType::MouseMotion || !_dragging) return false;
    // A release we never saw (outside the window): motion with the button up ends the drag.
    if ((ev.button_mask & 1u) == 0) {
        _dragging = false;
        return false;
    }
    // The anchor goes to the pointer itself, with no grab offset kept. With the origin at (400,
    // 680) and the pointer at (412.6, 701.5), the difference (12.6, 21.5) is stored as (13, 22).
    const Vector2 a = ev.position - _origin;
    _anchor = Vector2(std::round(a.x), std::round(a.y));  // whole pixels, halves away from zero
    // Shows the dragged value in the boxes without their signals, so set_anchor is not called back
    // in the middle of the drag.
    write_fields();
    apply_values();
    redraw();
    return true;
}

// ---------------------------------------------------------------- drawing

void TowerAnchorEditor::_draw(eng::Canvas& c) {
    // Paints from back to front: background, card, ground line, origin cross, then the anchor on
    // top. The mage and the ring are child nodes and appear above all of this.
    const Vector2 size = get_size();
    c.draw_rect(eng::Rect2(0, 0, size.x, size.y), PREVIEW_BG);
    const eng::Rect2 area = preview_area();
    // Inset by 20 px on every side, so the size shrinks by 40: an 800 x 600 area holds a 760 x 560
    // card.
    const eng::Rect2 card(area.position + Vector2(20, 20), area.size - Vector2(40, 40));
    c.draw_rect(card, PREVIEW_CARD);
    c.draw_rect(card, Color(0.45, 0.58, 0.48, 0.45), false, 2.0);
    c.draw_line({area.position.x, _origin.y}, {area.position.x + area.size.x, _origin.y}, GROUND_LINE_COLOR, 2.0);
    c.draw_line(_origin - Vector2(20, 0), _origin + Vector2(20, 0), ORIGIN_COLOR, 2.0);
    c.draw_line(_origin - Vector2(0, 20), _origin + Vector2(0, 20), ORIGIN_COLOR, 2.0);
    c.draw_circle(_origin, 4, ORIGIN_COLOR);
    // The mark shows the anchor alone. The bias is not added here and is seen only in how the mage
    // itself is placed.
    const Vector2 point = _origin + _anchor;
    // A paler copy of the colour, so the line from origin to anchor stays weaker than the point it
    // leads to.
    Color faint = ANCHOR_COLOR;
    faint.a = 0.45;
    c.draw_line(_origin, point, faint, 2.0);
    c.draw_circle(point, 10, ANCHOR_COLOR);
    c.draw_circle(point, 4, Color(1, 1, 1, 1));
    eng::TextStyle origin_text;
    origin_text.size = 16;
    origin_text.color = ORIGIN_COLOR;
    // Copied so that both labels share one size and differ only in colour.
    eng::TextStyle anchor_text = origin_text;
    anchor_text.color = ANCHOR_COLOR;
    // Both positions are text baselines.
    c.draw_text_baseline(_origin + Vector2(12, -10), "Origen de colocacion", origin_text);
    // This label hangs on the anchor point and so follows it during a drag, while the other one
    // stays at the origin.
    c.draw_text_baseline(point + Vector2(14, 4), "Ancla editable", anchor_text);
}

}  // namespace game
