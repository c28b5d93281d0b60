/*
 * Runs a developer battle on the real combat field beside a panel that tunes how one mage is
 * drawn. Choosing a mage reads its table entry into _form, copies the form into the spin boxes and
 * puts a preview on the field. A change in a spin box takes the way back: into the form, then into
 * the live tower table, the export text and the mages of that id in the container. The constructor
 * builds nodes and panel, _enter_tree seeds the run, and _ready starts the battle from that run,
 * connects the spin boxes and makes the first selection. Mages that enter later are caught through
 * the container's child_entered signal.
 */
#include "game/debug/mage/BattleTowerTuningDebug.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/SpinBox.hpp"
#include "engine/ui/TextEdit.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/combat/GridDrawer.hpp"
#include "game/debug/DebugPanelLook.hpp"
#include "game/debug/mage/MageToolForm.hpp"
#include "game/entities/BossDorazuv.hpp"
#include "game/entities/DiamondDrop.hpp"
#include "game/entities/Enemy.hpp"
#include "game/entities/Tower.hpp"
#include "game/services/BattleDebugBootstrap.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/TreeService.hpp"
#include "game/ui/HUD.hpp"

namespace game {

using eng::Dictionary;
using eng::Variant;
using eng::Vector2;

namespace {

// 54 less than the panel's own width. The select, button rows, field grids, info text and export
// box all take this value, so a change here resizes them together.
constexpr double PANEL_INNER_WIDTH = BattleTowerTuningDebug::PANEL_WIDTH - 2 * 16 - 8 - 14;

// The ten fields: node name, grid, caption, range and step. The steps set how many decimals a
// value keeps, in the tuning file too.
struct FieldSpec {
    // Must equal one of the names in the grids table of build_panel; a spec with another name gets
    // no spin box.
    const char* grid;
    MageToolForm::Field field;
};
// The order here is the order of the fields within their grid. A new field also needs a branch in
// form_slot, because set_field ignores names that have no slot.
const std::vector<FieldSpec>& field_specs() {
    static const std::vector<FieldSpec> specs = {
        {"ScaleGrid", {"ScaleSpin", "Escala", 0.05, 3.0, 0.001}},  // the table has 0.414
        {"SpriteGrid", {"SpriteXSpin", "Sprite X", -200, 200, 0.5}},
        {"SpriteGrid", {"SpriteYSpin", "Sprite Y", -200, 200, 0.5}},
        {"AnchorGrid", {"AnchorXSpin", "Ancla X", -200, 200, 0.5}},
        {"AnchorGrid", {"AnchorYSpin", "Ancla Y", -200, 200, 0.5}},
        {"BiasGrid", {"BiasXSpin", "Bias X", -100, 100, 0.5}},
        {"BiasGrid", {"BiasYSpin", "Bias Y", -100, 100, 0.5}},
        {"ShadowGrid", {"ShadowScaleSpin", "Escala", 0.0, 6.0, 0.01}},
        {"ShadowGrid", {"ShadowAlphaSpin", "Alfa", 0.0, 4.0, 0.01}},
        {"ShadowGrid", {"ShadowYSpin", "Y", -100, 100, 0.5}},
    };
    return specs;
}

// The one mapping from spin box name to form member, used both to fill the boxes and to take their
// values back. The pointer leads into the form passed in, so it is good only while that form
// lives; an unknown name gives null and callers skip it.
double* form_slot(TowerVisualForm& f, const std::string& name) {
    if (name == "ScaleSpin") return &f.scale;
    if (name == "SpriteXSpin") return &f.sprite_x;
    if (name == "SpriteYSpin") return &f.sprite_y;
    if (name == "AnchorXSpin") return &f.anchor_x;
    if (name == "AnchorYSpin") return &f.anchor_y;
    if (name == "BiasXSpin") return &f.bias_x;
    if (name == "BiasYSpin") return &f.bias_y;
    if (name == "ShadowScaleSpin") return &f.shadow_scale;
    if (name == "ShadowAlphaSpin") return &f.shadow_alpha;
    if (name == "ShadowYSpin") return &f.shadow_offset_y;
    return nullptr;
}

// ScaleSpin gives 0.001 and SpriteXSpin 0.5. The fallback of 0.01 is for names without a spec;
// set_field has already turned away names without a form slot before it asks.
double step_of(const std::string& name) {
    for (const FieldSpec& s : field_specs())
        if (name == s.field.name) return s.field.step;
    return 0.01;
}

// Replaces the first %s only and inserts the argument as plain text, so a percent sign in a mage's
// name has no effect. A pattern without %s comes back unchanged.
std::string fmt(const char* pattern, const std::string& arg) {
    std::string out = pattern;
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, arg);
    return out;
}

}  // namespace

// Candidates only: _ready keeps those whose table entry has a sprite_key. This order is also the
// order of the items in the select box.
const std::vector<std::string>& BattleTowerTuningDebug::TUNABLE_IDS() {
    static const std::vector<std::string> ids = {"cannon", "flamethrower", "glacier", "prism", "archer", "lancer"};
    return ids;
}

BattleTowerTuningDebug::BattleTowerTuningDebug() : eng::Node2D("BattleTowerTuningDebug") {
    // spawn_preview makes its mage with this factory, not with the combat manager's tower_scene.
    // An empty function or a null result leaves the field without a preview.
    tower_template = [] { return std::make_unique<Tower>(); };
    _grid = add_child(std::make_unique<GridDrawer>("Grid"));
    _combat = add_child(std::make_unique<CombatManager>());
    // The combat manager receives factories, not finished nodes. They are assigned here so that
    // they are in place when _ready calls setup_combat.
    _combat->enemy_scene = [] { return std::unique_ptr<eng::Node>(std::make_unique<Enemy>()); };
    _combat->boss_scene = [] { return std::unique_ptr<eng::Node>(std::make_unique<BossDorazuv>()); };
    _combat->diamond_drop_scene = [] { return std::unique_ptr<eng::Node>(std::make_unique<DiamondDrop>()); };
    _combat->tower_scene = [] { return std::unique_ptr<eng::Node>(std::make_unique<Tower>()); };
    _hud = add_child(std::make_unique<HUD>());
    build_panel();
    set_process_input(true);
}

BattleTowerTuningDebug::~BattleTowerTuningDebug() = default;

// Null when the service is not there; callers then work with empty records or skip the table.
GameData* BattleTowerTuningDebug::game_data() const {
    return tree_service<GameData>(*this, "GameData");
}

// Called from the constructor, so nothing here may need the scene tree; place_panel does the
// positioning later. The buttons are connected at once, the spin boxes only in connect_panel.
void BattleTowerTuningDebug::build_panel() {
    _ui = MageToolForm::add_ui_layer(*this);
    _panel = _ui->add_child(std::make_unique<eng::PanelContainer>("Panel"));
    eng::VBoxContainer* box = DebugPanelLook::fill_panel(*_panel, "TUNING DE MAGOS", 6, true);
    box->set_custom_minimum_size({PANEL_INNER_WIDTH, 0});
    _select = MageToolForm::add_mage_select(*box, PANEL_INNER_WIDTH);

    // Returns the buttons in the order given, which the connections below rely on: row1[0] is
    // SpawnButton and row1[1] is RemoveButton. The row owns the buttons; the vector only points at
    // them.
    auto button_row = [&](const char* row, std::initializer_list<std::pair<const char*, const char*>> buttons) {
        auto* r = box->add_child(std::make_unique<eng::HBoxContainer>(row));
        r->add_theme_constant_override("separation", 8);
        std::vector<eng::Button*> made;
        for (const auto& [name, caption] : buttons) {
            auto* b = r->add_child(std::make_unique<eng::Button>(name, caption));
            DebugPanelLook::style_button(*b);
            // Two such buttons and the separation of 8 add up to exactly PANEL_INNER_WIDTH; a
            // third button would make the row wider than the panel's content.
            b->set_custom_minimum_size({(PANEL_INNER_WIDTH - 8) / 2, 38});
            b->add_theme_font_size_override("font_size", 17);
            made.push_back(b);
        }
        return made;
    };
    auto row1 = button_row("ButtonRow", {{"SpawnButton", "Colocar preview"}, {"RemoveButton", "Quitar preview"}});
    auto row2 = button_row("ButtonRow2", {{"SaveButton", "Save"}, {"ReloadButton", "Reload"}});
    row1[0]->pressed.connect(this, [this] { spawn_preview(); });
    row1[1]->pressed.connect(this, [this] { remove_preview(); });
    row2[0]->pressed.connect(this, [this] { save(); });
    row2[1]->pressed.connect(this, [this] { reload(); });

    const std::pair<const char*, const char*> grids[] = {{"ScaleGrid", "Escala del sprite (uniforme)"},
                                                         {"SpriteGrid", "Offset del sprite"},
                                                         {"AnchorGrid", "Ancla de suelo"},
                                                         {"BiasGrid", "Bias del ancla"},
                                                         {"ShadowGrid", "Sombra"}};
    for (const auto& [grid, caption] : grids) {
        std::vector<MageToolForm::Field> fields;
        // The std::string below makes the comparison one of text; two const char pointers would
        // compare addresses.
        for (const FieldSpec& s : field_specs())
            if (std::string(s.grid) == grid) fields.push_back(s.field);
        auto spins = MageToolForm::add_field_grid(*box, grid, caption, fields, PANEL_INNER_WIDTH);
        // Pairs name and box by index, so it depends on add_field_grid returning one box per field
        // in the order passed.
        for (size_t i = 0; i < spins.size(); ++i) _spins.push_back({fields[i].name, spins[i]});
    }

    _info = box->add_child(std::make_unique<eng::Label>("InfoLabel", ""));
    DebugPanelLook::style_status(*_info, PANEL_INNER_WIDTH);
    _export = MageToolForm::add_export_box(*box, PANEL_INNER_WIDTH, 200);

    _status = MageToolForm::add_status_strip(*_ui);
    // place_panel positions the strip that holds the label, not the label itself, hence the
    // parent.
    _bottom_bar = dynamic_cast<eng::Control*>(_status->get_parent());
}

void BattleTowerTuningDebug::_enter_tree() {
    // A node can enter the tree more than once; without this guard a second entry would seed the
    // run again. The seeding belongs before _ready, which reads the run's current node.
    if (_started) return;
    _started = true;
    eng::SceneTree* tree = get_tree();
    // 1. Every mage reads its frame pictures from disk again, so redrawn art shows up.
    Tower::clear_runtime_frame_cache();
    // 2. A fresh run with every mage unlocked; no first-time tutorials in a developer scene.
    if (RunState* rs = tree->service<RunState>("RunState")) {
        BattleDebugBootstrap::seed_full_grimoire_debug(rs);
        BattleDebugBootstrap::skip_tutorials(rs);
    }
}

void BattleTowerTuningDebug::_ready() {
    eng::SceneTree* tree = get_tree();
    // The time scale belongs to the tree, so a value set before this scene opened would otherwise
    // carry over into the battle.
    tree->set_time_scale(1.0);
    // 3. The preview battle.
    Dictionary node_data;
    // Without a run or a current node, node_data stays empty and the battle is set up from an
    // empty dictionary.
    if (RunState* rs = tree->service<RunState>("RunState"))
        if (const Dictionary* node = rs->get_current_node()) node_data = *node;
    _combat->setup_combat(node_data);
    _grid->request_repaint();
    _hud->setup(_combat);
    _combat->combat_won.connect(this, [this] { on_combat_won(); });
    _combat->combat_lost.connect(this, [this] { on_combat_lost(); });

    // 4. The tunable mages: those with art.
    _tunable.clear();
    if (GameData* gd = game_data()) {
        for (const std::string& id : TUNABLE_IDS()) {
            const Variant* entry = gd->TOWERS().find(id);
            if (!entry || !entry->is_dict() || entry->as_dict().empty()) continue;
            if (entry->as_dict().get("sprite_key", "").as_string().empty()) continue;
            _tunable.push_back(id);
        }
    }
    // Items and _tunable must stay in step: select_tower_index uses the item's index directly, so
    // item 2 has to be _tunable[2].
    _select->clear();
    for (const std::string& id : _tunable) _select->add_item(tower_name(id));

    // 5. Controls, window size, mages entering the container.
    connect_panel();
    // Connected before the first selection below, so that the opening preview is noticed like any
    // later mage.
    if (_combat->tower_container)
        _combat->tower_container->child_entered.connect(this, [this] { on_mage_entered(); });
    // 6, 7.
    place_panel();
    _info->set_text(
        "Editor sobre el campo de batalla real.\n"
        "Selecciona un personaje, coloca el preview y ajusta posicion/sombra en vivo.\n"
        "Tambien puedes invocar magos desde el grimorio para verlos en juego.");
    // 8.
    auto opening = std::find(_tunable.begin(), _tunable.end(), OPENING_TOWER_ID);
    // If the opening mage did not pass the filter, the first tunable one takes its place; with an
    // empty list no selection is made.
    if (opening == _tunable.end()) opening = _tunable.begin();
    if (opening != _tunable.end()) select_tower_index(int(opening - _tunable.begin()));
    // 9.
    hud_message("Debug de personajes activo. Usa el grimorio o el preview para verlos dentro del campo.");
    // Comes last and so replaces the status that choose() has just written for the opening mage.
    set_status("Campo de batalla listo para tunear personajes.");
}

void BattleTowerTuningDebug::connect_panel() {
    _select->item_selected.connect(this, [this](int index) { select_tower_index(index); });
    for (auto& [name, spin] : _spins) {
        // The lambda outlives this loop, so it carries its own copy of the name.
        const std::string field = name;
        spin->value_changed.connect(this, [this, field](double v) { set_field(field, v); });
    }
}

void BattleTowerTuningDebug::_notification_resized() { place_panel(); }

void BattleTowerTuningDebug::place_panel() {
    // A resize can be notified while the node is outside the tree, where there is no viewport to
    // measure; _ready places the panel once it is inside.
    if (!get_tree()) return;
    const Vector2 size = get_tree()->get_viewport_size();
    // The strip under the panel only, so it hides as little of the grimoire as it can.
    MageToolForm::place_side_panel(*_panel, _bottom_bar, size, PANEL_WIDTH, size.x - std::min(size.x, PANEL_WIDTH));
}

std::string BattleTowerTuningDebug::tower_name(const std::string& id) const { return MageToolForm::tower_name(game_data(), id); }

eng::Rect2 BattleTowerTuningDebug::battle_rect() const { return _combat->get_battle_rect(); }

// The reference is tested on each call, so a preview freed elsewhere reads as null and not as a
// dangling pointer.
Tower* BattleTowerTuningDebug::preview() const { return _preview.valid() ? _preview.get() : nullptr; }

std::string BattleTowerTuningDebug::status_text() const { return _status ? _status->get_text() : ""; }
std::string BattleTowerTuningDebug::export_text() const { return _export ? _export->get_text() : ""; }

eng::SpinBox* BattleTowerTuningDebug::spin(const std::string& field_name) const {
    for (const auto& [name, s] : _spins)
        if (name == field_name) return s;
    return nullptr;
}

void BattleTowerTuningDebug::set_status(const std::string& text) {
    if (_status) _status->set_text(text);
}

void BattleTowerTuningDebug::hud_message(const std::string& text) {
    if (_hud) _hud->set_message(text);
}

// ---------------------------------------------------------------- choosing and the form

void BattleTowerTuningDebug::select_tower_index(int index) {
    // While the list is empty this turns away every index.
    if (index < 0 || index >= int(_tunable.size())) return;
    choose(_tunable[size_t(index)]);
}

// The form has to be read before the preview is spawned: spawn_preview ends in apply_tuning, which
// writes _form into the table under _selected. With the old form still in place, the former mage's
// values would land in the new mage's entry.
void BattleTowerTuningDebug::choose(const std::string& id) {
    _selected = id;
    read_form_from_table();
    sync_form();
    spawn_preview();
    // spawn_preview applies the tuning only if it gets as far as placing a mage; this call covers
    // its early returns, such as an empty tower_template.
    apply_tuning();
    set_status(fmt("Editando %s dentro del campo.", tower_name(id)));
}

void BattleTowerTuningDebug::read_form_from_table() {
    GameData* gd = game_data();
    // Kept beside the form because apply_tuning rebuilds the whole table entry from it on each
    // change, while the form holds only the tuned values.
    _base_data = gd ? gd->get_tower_base_data(_selected) : Dictionary();
    const Variant* entry = gd ? gd->TOWERS().find(_selected) : nullptr;
    _form = TowerTuningText::read_form(entry && entry->is_dict() ? entry->as_dict() : Dictionary());
}

void BattleTowerTuningDebug::sync_form() {
    for (size_t i = 0; i < _tunable.size(); ++i)
        if (_tunable[i] == _selected) _select->select(int(i));
    // Set without the signal, since value_changed leads to set_field, which would round the slot
    // and apply the tuning once for each box being filled.
    for (auto& [name, s] : _spins)
        if (double* slot = form_slot(_form, name)) s->set_value_no_signal(*slot);
    _export->set_text(TowerTuningText::export_text(_form));
}

// The box is not written back; only the form takes the rounded value. With a step of 0.001,
// 0.41372 in ScaleSpin is kept as 0.414.
void BattleTowerTuningDebug::set_field(const std::string& field_name, double value) {
    double* slot = form_slot(_form, field_name);
    if (!slot) return;
    // Kept at the field's own precision, so the file holds 1.23 and not 1.2300000000000002.
    *slot = MageToolForm::round_to_step(value, step_of(field_name));
    apply_tuning();
}

void BattleTowerTuningDebug::apply_to(Tower& mage, const Dictionary& record) const {
    mage.apply_debug_visual_overrides(record);
}

void BattleTowerTuningDebug::apply_tuning() {
    if (_selected.empty()) return;
    GameData* gd = game_data();
    const Dictionary record = current_override();
    if (gd) {
        // Starts from the base data, with the live entry standing in only when that is empty. The
        // record is merged last with overwriting on, so the tuned keys win.
        Dictionary merged = _base_data;
        if (merged.empty())
            if (const Variant* cur = gd->TOWERS().find(_selected); cur && cur->is_dict()) merged = cur->as_dict();
        merged.merge(record, true);
        // TOWER_TYPES of ElementData is this same table, so every later set-up takes the values.
        gd->TOWERS().set(Variant(_selected), Variant(merged));
    }
    // Mages queued for deletion are skipped because a removed preview stays in the container until
    // the end of the frame, next to its replacement.
    if (_combat->tower_container)
        for (const auto& child : _combat->tower_container->get_children())
            if (auto* mage = dynamic_cast<Tower*>(child.get()); mage && !mage->is_queued_for_deletion() &&
                                                               mage->tower_id == _selected)
                apply_to(*mage, record);
    _export->set_text(TowerTuningText::export_text(_form));
}

void BattleTowerTuningDebug::on_mage_entered() {
    if (!_combat->tower_container || _combat->tower_container->get_children().empty()) return;
    // The new child is the last one; it is set up after it entered, so look again at frame end.
    eng::NodeRef<Tower> ref(dynamic_cast<Tower*>(_combat->tower_container->get_children().back().get()));
    // Everything is checked again at frame end, since the mage may be gone or another one selected
    // by then. A child that is not a Tower gives an empty reference and stops here too. The
    // override is built from the form as it is at that moment, not as it was on entry.
    call_deferred([this, ref] {
        Tower* mage = ref.get();
        if (!mage || mage->is_queued_for_deletion() || _selected.empty() || mage->tower_id != _selected) return;
        apply_to(*mage, current_override());
    });
}

// ---------------------------------------------------------------- the preview

CellId BattleTowerTuningDebug::pick_preview_cell(const CellMap<Vector2>& stand_points, const Vector2& centre,
                                                 const std::function<bool(const CellId&)>& taken) {
    struct Item {
        CellId cell;
        double d;
    };
    std::vector<Item> items;
    for (const auto& [cell, p] : stand_points) items.push_back({cell, p.distance_to(centre)});
    // (-999, -999) stands for "no cell"; spawn_preview compares with the same value.
    if (items.empty()) return CellId(-999, -999);
    // Nearest first, but distances within 0.1 count as equal and go by y, then x. Cells at 50.0 (y
    // 4) and 50.05 (y 3) tie, so the second comes first; one at 80 follows both.
    auto before = [](const Item& a, const Item& b) {
        if (std::fabs(a.d - b.d) > 0.1) return a.d < b.d;
        if (a.cell.y != b.cell.y) return a.cell.y < b.cell.y;
        return a.cell.x < b.cell.x;
    };
    // Insertion sort: the tolerance makes "equal" not transitive, which std::sort must not see.
    for (size_t i = 1; i < items.size(); ++i)
        for (size_t j = i; j > 0 && before(items[j], items[j - 1]); --j) std::swap(items[j], items[j - 1]);
    // An empty taken function counts every cell as free.
    for (const Item& it : items)
        if (!taken || !taken(it.cell)) return it.cell;
    // With all cells taken the nearest one is used anyway, so the preview then shares its cell.
    return items.front().cell;
}

void BattleTowerTuningDebug::remove_preview() {
    if (Tower* p = preview()) {
        // Freed at the end of the frame: give up the name now so the next preview keeps it.
        p->set_name("DebugPreviewRemoved");
        p->queue_free();
    }
    // Reference and cell are cleared even when the mage had already gone by other means.
    _preview.reset();
    _preview_cell = CellId(-999, -999);
}

void BattleTowerTuningDebug::spawn_preview() {
    remove_preview();
    // The old preview has been removed by now, so each early return below leaves none on the
    // field.
    if (!tower_template || _selected.empty()) return;
    std::unique_ptr<Tower> made = tower_template();
    if (!made) return;
    const CellMap<Vector2> points = _combat->get_build_cell_centers();
    const eng::Rect2 rect = battle_rect();
    const Vector2 centre = rect.center();
    const CellId cell = pick_preview_cell(points, centre, [this](const CellId& c) { return _combat->grid.has(c); });
    made->set_name(PREVIEW_PREFIX + _selected);
    // Our nodes carry no metadata: a group marks the preview instead.
    made->add_to_group(PREVIEW_GROUP);
    // Returning here destroys the new mage, which made still owns.
    if (!_combat->tower_container) return;
    // The cast holds because the node handed over is the Tower made above; from here on the
    // container owns it.
    Tower* mage = static_cast<Tower*>(_combat->tower_container->add_child_node(std::move(made)));
    _preview = eng::NodeRef<Tower>(mage);
    // Without build cells the mage stands at the centre of the battle area and is set up with cell
    // (0, 0), while _preview_cell keeps the "no cell" value.
    if (cell == CellId(-999, -999)) {
        mage->set_global_position(centre);
        mage->setup(_selected, CellId(0, 0));
    } else {
        const Vector2* p = points.find(cell);
        mage->set_global_position(p ? *p : centre);
        mage->setup(_selected, cell);
    }
    _preview_cell = cell;
    // Follows setup because apply_tuning picks mages by tower_id, and setup is the call that
    // receives the id.
    apply_tuning();
    hud_message(fmt("Preview de %s colocado en el campo.", tower_name(_selected)));
}

// ---------------------------------------------------------------- save and reload

void BattleTowerTuningDebug::save() {
    if (_selected.empty()) return;
    GameData* gd = game_data();
    // Checked before writing, so a mage without a table entry never reaches the file.
    if (!gd || !gd->TOWERS().has(_selected)) {
        set_status("No pude guardar el override del personaje.");
        return;
    }
    const DataFileWriter::Result r = TowerTuningText::save_override_file(_selected, _form);
    // After a failed write the form and the table are left alone, and the edits stay active in
    // this session.
    if (!r.ok()) {
        const std::string detail = r.report.message("tower_tuning_overrides");
        set_status("No pude guardar el override del personaje." + (detail.empty() ? "" : " " + detail));
        return;
    }
    // As GameData does after its own write: the saved keys merged over the live entry.
    Dictionary entry = gd->TOWERS().get_dict(_selected);
    entry.merge(current_override(), true);
    gd->TOWERS().set(Variant(_selected), Variant(entry));
    // Reads the form back from the merged entry, so the boxes, the export text and the mages all
    // show what the table now holds. The three calls depend on this order.
    read_form_from_table();
    sync_form();
    apply_tuning();
    set_status(fmt("Guardado %s en overrides.", tower_name(_selected)));
}

void BattleTowerTuningDebug::reload() {
    GameData* gd = game_data();
    // Comes first because read_form_from_table takes its values from the tables GameData holds;
    // the form's present values are then replaced.
    if (gd) gd->reload_tower_tuning_overrides();
    if (!_selected.empty()) {
        read_form_from_table();
        sync_form();
        apply_tuning();
    }
    set_status("Valores recargados desde overrides.");
}

// ---------------------------------------------------------------- pointer and results

bool BattleTowerTuningDebug::_input(const eng::InputEvent& ev) {
    if (ev.type != eng::InputType::MouseButton || !ev.pressed || _selected.empty() || !get_tree()) return false;
    const Vector2 size = get_tree()->get_viewport_size();
    // A press exactly at size.x - PANEL_WIDTH already counts as the panel's, so clicks on its
    // controls do not place or remove mages behind it.
    if (ev.position.x >= size.x - PANEL_WIDTH) return false;  // the side panel's
    const Vector2 p = ev.position;
    if (ev.button == eng::MouseButton::Right) {
        const CellId cell = _combat->cell_from_position(p);
        if (_combat->grid.has(cell)) {
            _combat->remove_tower(cell);
            hud_message("Mago retirado. Recuperaste parte del oro.");
        }
        return false;
    }
    if (ev.button != eng::MouseButton::Left) return false;
    // Tried before placing, so a click that collects a diamond does not also summon a mage on the
    // cell beneath it.
    if (_combat->try_collect_diamond_at(p)) {
        hud_message("Recogiste un diamante.");
        return false;
    }
    // The mage chosen in the HUD, which is independent of the panel's _selected. If both are the
    // same, on_mage_entered gives the new mage the current form values.
    const std::string chosen = _hud->get_selected_tower();
    if (chosen.empty()) return false;
    if (!_combat->place_tower(chosen, _combat->cell_from_position(p))) {
        hud_message("No puedes invocar ese personaje en esa casilla.");
        return false;
    }
    hud_message(fmt("%s invocado en debug.", tower_name(chosen)));
    return false;  // never consumed: HUD buttons and cards still get the press
}

// Only messages: form, table and preview stay as they are, so tuning can go on after the battle
// has ended.
void BattleTowerTuningDebug::on_combat_won() {
    hud_message("Combate ganado en debug. Puedes seguir ajustando personajes o reiniciar la escena.");
    set_status("Victoria debug. Ajustes siguen activos en esta sesion.");
}

void BattleTowerTuningDebug::on_combat_lost() {
    hud_message("Combate perdido en debug. Ajusta personajes y vuelve a probar.");
    set_status("Derrota debug. Puedes recolocar y seguir tuneando.");
}

}  // namespace game
