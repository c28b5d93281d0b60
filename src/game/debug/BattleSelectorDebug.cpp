/*
 * Builds a one-screen launcher for the battles of a single world and starts the one picked. The
 * first tree entry builds the controls, styles them, fills the list, connects the signals and
 * shows the selected battle, in that order, because each step uses the pointers set by the one
 * before. A new selection goes through get_selected_battle_number to show_battle, which asks
 * GameData and BattleDebugBootstrap again and rewrites the labels and the picture. Launching seeds
 * the RunState service for the selected battle and then changes to the combat scene.
 */
#include "game/debug/BattleSelectorDebug.hpp"

#include <cstdio>

#include "engine/render/Image.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/debug/DebugScreenLook.hpp"
#include "game/services/BattleDebugBootstrap.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/services/TreeService.hpp"
#include "game/services/WorldData.hpp"
#include "game/ui/ControlLook.hpp"

namespace game {

using eng::Variant;

namespace {

// The list details, the tint, the seeded run and the reset all use this one world, so what the
// panel describes is what gets launched.
constexpr int WORLD_ID = BattleDebugBootstrap::DEFAULT_WORLD_ID;
constexpr double PANEL_WIDTH = 600;
// Gap around the panel: with a width of 600 it covers x from 28 to 628.
constexpr double MARGIN = 28;
constexpr double BOTTOM_BAR_HEIGHT = 42;

// The table's "name" of the id, the id itself when the table has none.
std::string table_name(const eng::Dictionary& table, const std::string& id) {
    // A missing row, a row that is not a dictionary and an empty name all end at the id, so the
    // lists never show a blank entry for a known id.
    const Variant* row = table.find(Variant(id));
    if (row && row->is_dict()) {
        const std::string name = row->as_dict().get("name", Variant("")).as_string();
        if (!name.empty()) return name;
    }
    return id;
}

// Puts a caption and a value label side by side. The value label comes back through `value`,
// because show_battle rewrites its text for each battle; the row itself is the return value.
eng::HBoxContainer* add_row(eng::Control* parent, const char* name, const char* caption, eng::Label** value,
                            const char* value_name) {
    auto* row = parent->add_child(std::make_unique<eng::HBoxContainer>(name));
    row->add_theme_constant_override("separation", 12);
    auto* cap = row->add_child(std::make_unique<eng::Label>("Caption", caption));
    DebugScreenLook::style_caption(*cap);
    *value = row->add_child(std::make_unique<eng::Label>(value_name));
    DebugScreenLook::style_label(**value);
    (*value)->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    return row;
}

}  // namespace

BattleSelectorDebug::BattleSelectorDebug() : eng::Control("BattleSelectorDebug") {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
}

void BattleSelectorDebug::_enter_tree() {
    // A node can enter the tree more than once; a second pass would add the children again and
    // connect each signal twice.
    if (_built) return;
    build();
    style();
    fill_list();
    // Connected after fill_list, so filling the list cannot reach show_battle through this signal;
    // the explicit call at the end shows the first battle. The handler ignores the index it is
    // given and reads the battle number from the selector.
    _selector->item_selected.connect(this, [this](int) { show_battle(get_selected_battle_number()); });
    _fight->pressed.connect(this, [this] { fight(); });
    _reset->pressed.connect(this, [this] { reset_debug_state(); });
    show_battle(get_selected_battle_number());
}

void BattleSelectorDebug::build() {
    _built = true;
    // The layers are added from back to front: backdrop, picture, tint, the missing-picture text,
    // then the controls.
    DebugScreenLook::add_backdrop(*this, eng::Color::from_hex("0B0908"));
    _preview = add_child(std::make_unique<eng::TextureRect>("BattlePreview"));
    _preview->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _preview->set_stretch_mode(eng::StretchMode::KeepAspectCovered);
    _preview->set_expand_mode(eng::ExpandMode::IgnoreSize);
    // The picture spans the whole screen, so it must leave the pointer to the controls.
    _preview->set_mouse_filter(eng::MouseFilter::Ignore);
    _tint = add_child(std::make_unique<eng::ColorRect>("Tint"));
    fill_parent_ignoring_pointer(_tint);

    // Said out loud when the battlefield picture is not packaged, so the empty side reads as such.
    _no_picture = add_child(std::make_unique<eng::Label>("PreviewMissing", "Sin imagen del campo de batalla"));
    _no_picture->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    // Centres the text in the area the panel leaves free: it starts at x = 28 * 2 + 600 = 656 and
    // ends 42 above the bottom, where the status bar begins.
    _no_picture->set_offsets(MARGIN * 2 + PANEL_WIDTH, 0, 0, -BOTTOM_BAR_HEIGHT);
    _no_picture->set_horizontal_alignment(eng::HAlign::Center);
    _no_picture->set_vertical_alignment(eng::VAlign::Center);
    _no_picture->set_label_settings(eng::LabelSettings::make(22, eng::Color(1, 0.9, 0.75, 0.35), 2, eng::Color(0, 0, 0, 0.5)));
    _no_picture->set_mouse_filter(eng::MouseFilter::Ignore);

    eng::Control* ui = DebugScreenLook::add_ui_root(*this);
    _panel = ui->add_child(std::make_unique<eng::PanelContainer>("Panel"));
    _panel->set_anchor(eng::Side::Left, 0);
    _panel->set_anchor(eng::Side::Top, 0);
    _panel->set_anchor(eng::Side::Right, 0);
    _panel->set_anchor(eng::Side::Bottom, 1);
    // Fixed width, height following the screen: the top is 28 below the screen's top and the
    // bottom is 28 + 42 = 70 above its bottom, which leaves a gap over the status bar.
    _panel->set_offsets(MARGIN, MARGIN, MARGIN + PANEL_WIDTH, -MARGIN - BOTTOM_BAR_HEIGHT);
    auto* margin = _panel->add_child(std::make_unique<eng::MarginContainer>("Margin"));
    margin->set_margins(26, 22, 26, 22);
    auto* box = margin->add_child(std::make_unique<eng::VBoxContainer>("VBox"));
    box->add_theme_constant_override("separation", 12);
    _title = box->add_child(std::make_unique<eng::Label>("Title"));
    _info = box->add_child(std::make_unique<eng::Label>("Info", INFO_TEXT));
    auto* battle_row = box->add_child(std::make_unique<eng::HBoxContainer>("BattleRow"));
    battle_row->add_theme_constant_override("separation", 12);
    auto* cap = battle_row->add_child(std::make_unique<eng::Label>("Caption", "Batalla"));
    DebugScreenLook::style_caption(*cap);
    _selector = battle_row->add_child(std::make_unique<eng::OptionButton>("BattleSelector"));
    _selector->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    add_row(box, "TypeRow", "Tipo", &_type, "TypeValue");
    add_row(box, "LayoutRow", "Layout", &_layout, "LayoutValue");
    // A heading on its own line, for the values that can grow into long lists and so go below
    // their caption instead of beside it.
    auto caption = [box](const char* name, const char* text) {
        DebugScreenLook::style_caption(*box->add_child(std::make_unique<eng::Label>(name, text)));
    };
    caption("EnemiesCaption", "Enemigos");
    _enemies = box->add_child(std::make_unique<eng::Label>("EnemiesValue"));
    caption("TowersCaption", "Torres");
    _towers = box->add_child(std::make_unique<eng::Label>("TowersValue"));
    caption("SummaryCaption", "Resumen");
    _summary = box->add_child(std::make_unique<eng::Label>("SummaryValue"));
    // The summary takes the height left over, which keeps the buttons at the bottom of the panel.
    _summary->set_v_size_flags(eng::SizeFlags::EXPAND_FILL);
    // Sets _fight and _reset; style and the connections in _enter_tree dereference both without a
    // check, so this must run first.
    DebugScreenLook::add_button_row(*box, 14, "FightButton", "Lanzar batalla", _fight, _reset);

    _status = DebugScreenLook::add_status_bar(*ui);
    // The helper returns the label, but the strip to place is its parent. It is anchored to the
    // bottom edge over the full width, 42 high.
    auto* bar = static_cast<eng::Control*>(_status->get_parent());
    bar->set_anchor(eng::Side::Left, 0);
    bar->set_anchor(eng::Side::Top, 1);
    bar->set_anchor(eng::Side::Right, 1);
    bar->set_anchor(eng::Side::Bottom, 1);
    bar->set_offsets(0, -BOTTOM_BAR_HEIGHT, 0, 0);
}

// Needs build to have run: every control used here is dereferenced.
void BattleSelectorDebug::style() {
    DebugScreenLook::style_panel(*_panel);
    DebugScreenLook::style_title(*_title);
    for (eng::Label* l : {_info, _enemies, _towers, _summary}) DebugScreenLook::style_label(*l);
    DebugScreenLook::style_label(*_status, false);
    DebugScreenLook::style_controls(*_selector, *_fight, *_reset);
    _tint->color = DebugScreenLook::world_tint(*this, WORLD_ID, 0.24);
}

void BattleSelectorDebug::fill_list() {
    _selector->clear();
    const auto battles = BattleDebugBootstrap::get_battle_nodes();
    for (size_t i = 0; i < battles.size(); ++i) {
        char buf[96];
        // Numbers start at 1 while indexes start at 0, and the number is also stored as the item's
        // id: the third node has index 2, id 3 and the text "Batalla 3 - ...". snprintf cuts a
        // text that would not fit in the buffer.
        std::snprintf(buf, sizeof buf, "Batalla %d - %s", static_cast<int>(i + 1),
                      node_type_display_name(battles[i].type).c_str());
        _selector->add_item(buf, static_cast<int>(i + 1));
    }
    // With no battles nothing is selected, and get_selected_battle_number answers 1.
    if (_selector->get_item_count() > 0) _selector->select(0);
}

int BattleSelectorDebug::get_selected_battle_number() const {
    if (!_selector || _selector->get_item_count() == 0) return 1;
    int index = _selector->get_selected();
    // An index outside the list falls back to the first entry, so get_item_id is asked only for an
    // entry that exists.
    if (index < 0 || index >= _selector->get_item_count()) index = 0;
    return _selector->get_item_id(index);
}

void BattleSelectorDebug::show_battle(int battle) {
    // The labels exist only after build, so an earlier call does nothing.
    if (!_built) return;
    GameData* gd = tree_service<GameData>(*this, "GameData");
    const auto node = BattleDebugBootstrap::get_battle_node_for_number(battle);
    std::vector<std::string> enemies, mages;
    // These values stand when there is no GameData service: classic layout, no picture and a
    // generic world name, with both name lists empty.
    std::string layout = WorldData::LAYOUT_CLASSIC, texture, world_name = "Mundo";
    if (gd) {
        for (const std::string& id : gd->get_unlocked_enemy_types(WORLD_ID, battle)) enemies.push_back(table_name(gd->ENEMY_TYPES(), id));
        for (const std::string& id : gd->get_unlocked_towers_for_battle(WORLD_ID, battle)) mages.push_back(table_name(gd->TOWERS(), id));
        layout = gd->get_battle_layout_id(WORLD_ID, battle);
        texture = gd->get_battle_texture_path(WORLD_ID, battle);
        world_name = gd->get_world_data(WORLD_ID).get("name", Variant("Mundo")).as_string("Mundo");
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s: Batalla %d", world_name.c_str(), battle);
    _title->set_text(buf);
    _info->set_text(INFO_TEXT);
    _type->set_text(node_type_display_name(node.type));
    _layout->set_text(layout_display_name(layout));
    // Joined once for both the labels and the summary. The labels replace an empty list with a
    // sentence, while build_summary gets the empty text and leaves its sentence out.
    const std::string enemy_text = DebugScreenLook::join(enemies), mage_text = DebugScreenLook::join(mages);
    _enemies->set_text(enemies.empty() ? std::string("Sin enemigos configurados.") : enemy_text);
    _towers->set_text(mages.empty() ? std::string("Sin torres configuradas.") : mage_text);
    _summary->set_text(build_summary(node.type, layout, battle, enemy_text, mage_text));
    std::snprintf(buf, sizeof buf, "Lista para lanzar Batalla %d. Enemigos: %d. Torres: %d.", battle,
                  static_cast<int>(enemies.size()), static_cast<int>(mages.size()));
    set_status(buf);
    eng::TextureRef tex = texture.empty() ? nullptr : eng::TextureCache::try_load(texture);
    const bool has_picture = tex && !tex->is_placeholder();
    _preview->set_texture(has_picture ? tex : nullptr);
    // The picture and the message exclude each other; clearing the texture above also removes the
    // picture of the battle shown before.
    _no_picture->set_visible(!has_picture);
}

// Joins the sentences in a fixed order: type and layout, what the type means, the route hint,
// enemies, mages. A "boss" at battle 5 with both name lists empty gives the first three only.
std::string BattleSelectorDebug::build_summary(const std::string& type, const std::string& layout_id, int battle,
                                               const std::string& enemies, const std::string& mages) {
    std::string out = "Tipo " + node_type_display_name(type) + ". Layout " + layout_display_name(layout_id) + ".";
    if (type == "elite")
        out += " Esta prueba usa la version elite, con mas presion de vida, velocidad y cantidad.";
    else if (type == "boss")
        out += " Esta prueba carga la pelea de jefe, ideal para afinar el pico maximo de dificultad.";
    else
        out += " Esta prueba carga una batalla normal del avance principal.";
    // Decided by the battle number alone, not by layout_id: 3 leaves the sentence out, 4 adds it.
    if (battle >= 4) out += " Desde esta etapa ya deberia entrar el mapa de doble ruta.";
    if (!enemies.empty()) out += " Pool actual: " + enemies + ".";
    if (!mages.empty()) out += " Torres habilitadas: " + mages + ".";
    return out;
}

std::string BattleSelectorDebug::node_type_display_name(const std::string& type) {
    if (type == "elite") return "Elite";
    if (type == "boss") return "Jefe";
    // Any other type, the empty one included, reads as a normal battle, matching the last branch
    // in build_summary.
    return "Combate";
}

std::string BattleSelectorDebug::layout_display_name(const std::string& id) {
    if (id == WorldData::LAYOUT_DUAL_ROUTE) return "Mapa 2 / Ruta Doble";
    if (id == WorldData::LAYOUT_CLASSIC) return "Mapa 1 / Clasico";
    // A layout without a fixed name here still gets a readable one, made from its id.
    return DebugScreenLook::spaced_title(id);
}

void BattleSelectorDebug::fight() {
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    const int battle = get_selected_battle_number();
    // The run must be seeded before the scene changes, so the battle scene finds it ready. Without
    // a RunState service the scene still opens, with nothing seeded.
    if (auto* rs = tree->service<RunState>("RunState")) BattleDebugBootstrap::seed_run_for_battle(rs, battle, WORLD_ID);
    tree->change_scene(ScenePaths::COMBAT_SCENE);
}

void BattleSelectorDebug::reset_debug_state() {
    if (auto* rs = tree_service<RunState>(*this, "RunState")) {
        rs->new_run();
        // Set after new_run, so that whatever world the new run starts with is replaced by the
        // launcher's.
        rs->world = WORLD_ID;
    }
    // Written even when there is no run to reset. The selection and the details stay as they are,
    // and the next show_battle replaces this text.
    set_status(RESET_STATUS);
}

std::string BattleSelectorDebug::status_text() const { return _status ? _status->get_text() : std::string(); }

void BattleSelectorDebug::set_status(const std::string& text) {
    // The status label is null until build has made it; a text set earlier is dropped.
    if (_status) _status->set_text(text);
}

}  // namespace game
