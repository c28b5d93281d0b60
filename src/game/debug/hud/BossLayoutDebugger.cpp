/*
 * Edits the boss bar's live controls from an overlay panel and writes the changed ones into the
 * scene file. Values pass through control_rect and set_control_rect, which ask the arena for the
 * bar panel and the control itself for the rest. An edit is applied at once and its key is put in
 * _edited; save writes blocks for those keys and clears them after success. sync goes the other
 * way, from controls to form, with _syncing set so that filling the form does not count as
 * editing. The form exists after the first call of opened.
 */
#include "game/debug/hud/BossLayoutDebugger.hpp"

#include <cmath>

#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Control.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/SpinBox.hpp"
#include "game/debug/hud/EditorPanelKit.hpp"
#include "game/debug/text/DataFileWriter.hpp"
#include "game/debug/text/SceneVariantRules.hpp"
#include "game/scenes/BossArena.hpp"
#include "game/services/ScenePaths.hpp"

namespace game {

using eng::Rect2;
using eng::Vector2;
using Kit = EditorPanelKit;

namespace {

// The ids identify a target in _selected and _edited; the node paths in TARGETS are what finds it
// in the scene.
constexpr const char* NAME_LABEL = "boss_name_label";
constexpr const char* VALUE_LABEL = "boss_health_value";
constexpr const char* PANEL = "boss_bar_panel";
constexpr const char* FILE_NAME = "BossArena.scene";

}  // namespace

const std::vector<eng::Key>& BossLayoutDebugger::PANEL_TOGGLE_KEYS() {
    static const std::vector<eng::Key> keys{eng::Key::F3};
    return keys;
}

// Paths start at the current scene's root and are also where save writes. The order is that of the
// drop-down, whose index on_target_selected uses directly.
const std::vector<BossLayoutDebugger::Target>& BossLayoutDebugger::TARGETS() {
    static const std::vector<Target> targets = {
        {PANEL, "Panel barra", "BossHUDLayer/BossHUDRoot/BossBarPanel"},
        {NAME_LABEL, "Nombre boss", "BossHUDLayer/BossHUDRoot/BossBarPanel/BossNameLabel"},
        {"boss_health_bar", "Barra vida", "BossHUDLayer/BossHUDRoot/BossBarPanel/BossHealthBar"},
        {VALUE_LABEL, "Valor vida", "BossHUDLayer/BossHUDRoot/BossBarPanel/BossHealthValue"},
    };
    return targets;
}

BossLayoutDebugger::BossLayoutDebugger() : DebugOverlay("BossLayoutDebugger", OVERLAY_LAYER, PANEL_TOGGLE_KEYS()) {}

// The panel is built on the first opening only, and start_visible applies just then; later
// openings keep the current visibility.
void BossLayoutDebugger::opened() {
    if (!_built) {
        build();
        if (start_visible) visible = true;
    }
    // The arena builds its bar when it is ready; the form reads it then.
    call_deferred([this] { sync(); });
}

// add_panel comes first because panel() is positioned right after it. The signals are connected at
// the end, so selecting the first item and creating the fields cannot trigger an edit.
void BossLayoutDebugger::build() {
    _built = true;
    eng::VBoxContainer* box = add_panel("BOSS HUD LAYOUT (F3)");
    panel()->set_position({24, 130});
    _target_select = Kit::add_option(*box, "TargetSelect");
    for (const Target& t : TARGETS()) _target_select->add_item(t.label);
    _target_select->select(0);

    eng::GridContainer* rect = Kit::add_grid(*box, "RectGrid", 4, 8, 6);
    for (auto [caption, name] : {std::pair{"X", "XSpin"}, std::pair{"Y", "YSpin"}, std::pair{"W", "WSpin"},
                                 std::pair{"H", "HSpin"}}) {
        Kit::add_label(*rect, std::string(name) + "Caption", caption)->set_custom_minimum_size({18, 28});
        _spins[name] = Kit::add_spin(*rect, name, -4000, 4000, 0.1, 110);
    }
    eng::GridContainer* fonts = Kit::add_grid(*box, "FontGrid", 2, 8, 6);
    for (auto [caption, name] : {std::pair{"Fuente nombre", "NameFontSpin"}, std::pair{"Fuente vida", "ValueFontSpin"}}) {
        Kit::add_label(*fonts, std::string(name) + "Caption", caption)->set_custom_minimum_size({140, 28});
        _spins[name] = Kit::add_spin(*fonts, name, 6, 200, 0.1, 110);
    }
    auto* row = box->add_child(std::make_unique<eng::HBoxContainer>("ButtonRow"));
    row->add_theme_constant_override("separation", 8);
    _buttons["SaveButton"] = Kit::add_button(*row, "SaveButton", "Save");
    _buttons["ReloadButton"] = Kit::add_button(*row, "ReloadButton", "Reload");
    add_status(*box);

    _target_select->item_selected.connect(this, [this](int i) { on_target_selected(i); });
    // One handler serves all four fields, since on_rect_changed reads the complete rectangle each
    // time.
    for (const char* name : {"XSpin", "YSpin", "WSpin", "HSpin"})
        _spins[name]->value_changed.connect(this, [this](double) { on_rect_changed(); });
    _spins["NameFontSpin"]->value_changed.connect(this, [this](double) { on_font_changed(true); });
    _spins["ValueFontSpin"]->value_changed.connect(this, [this](double) { on_font_changed(false); });
    _buttons["SaveButton"]->pressed.connect(this, [this] { save(); });
    _buttons["ReloadButton"]->pressed.connect(this, [this] { reload(); });
}

// The controls may have changed while the panel was hidden, so the form is read again when it is
// shown.
void BossLayoutDebugger::toggled() {
    if (visible) sync();
}

// Looks the node up on each call instead of keeping a pointer, which would dangle after a scene
// change. Gives null without a tree or scene, for an unknown id, or when the node is not a
// Control, so callers have to check.
eng::Control* BossLayoutDebugger::find_control(const std::string& id) const {
    eng::SceneTree* tree = get_tree();
    eng::Node* scene = tree ? tree->get_current_scene() : nullptr;
    if (!scene) return nullptr;
    for (const Target& t : TARGETS())
        if (t.id == id) return dynamic_cast<eng::Control*>(scene->get_node(t.path));
    return nullptr;
}

Rect2 BossLayoutDebugger::control_rect(const std::string& id) const {
    eng::Control* c = find_control(id);
    if (!c) return {};
    // The arena places its bar from the scene's design pixels, scaled with the field: the form
    // and the file speak those, never the pixels of this window.
    if (id == PANEL)
        if (auto* arena = dynamic_cast<BossArena*>(get_tree()->get_current_scene())) return arena->boss_bar_design_rect();
    return c->get_rect();
}

void BossLayoutDebugger::set_control_rect(const std::string& id, const Rect2& r) {
    eng::Control* c = find_control(id);
    if (!c) return;
    // The bar panel is set in design pixels through the arena, the counterpart of the read in
    // control_rect. With any other scene root the code falls through and places the control
    // directly.
    if (id == PANEL)
        if (auto* arena = dynamic_cast<BossArena*>(get_tree()->get_current_scene())) {
            arena->set_boss_bar_design_rect(r);
            return;
        }
    // With top-left anchors, position and size are plain distances from the parent's corner and do
    // not stretch with it.
    c->set_anchors_preset(eng::LayoutPreset::TopLeft, true);
    c->set_position(r.position);
    c->set_size(r.size);
}

void BossLayoutDebugger::sync() {
    eng::Control* c = find_control(_selected);
    if (!c) return set_status("No encontre el control seleccionado.");
    // The flag is cleared further down with no return in between; one added there would leave the
    // form ignoring all edits.
    _syncing = true;
    const Rect2 r = control_rect(_selected);
    Kit::show_value(*_spins["XSpin"], r.position.x);
    Kit::show_value(*_spins["YSpin"], r.position.y);
    Kit::show_value(*_spins["WSpin"], r.size.x);
    Kit::show_value(*_spins["HSpin"], r.size.y);
    if (eng::Control* name = find_control(NAME_LABEL))
        Kit::show_value(*_spins["NameFontSpin"], name->get_theme_font_size("font_size", 16));
    if (eng::Control* value = find_control(VALUE_LABEL))
        Kit::show_value(*_spins["ValueFontSpin"], value->get_theme_font_size("font_size", 16));
    _syncing = false;
    set_status("Editor listo. F3 muestra u oculta este panel.");
}

void BossLayoutDebugger::on_target_selected(int index) {
    const auto& targets = TARGETS();
    if (index < 0 || index >= static_cast<int>(targets.size())) return;
    _selected = targets[static_cast<size_t>(index)].id;
    sync();
}

// Applies all four fields even if one changed, so the form has to be in step with the selected
// control; sync sees to that on each selection. Without the _syncing test, the first field filled
// would write a mix of new and old values into the control.
void BossLayoutDebugger::on_rect_changed() {
    if (_syncing || !find_control(_selected)) return;
    const Rect2 r(_spins["XSpin"]->get_value(), _spins["YSpin"]->get_value(), _spins["WSpin"]->get_value(),
                  _spins["HSpin"]->get_value());
    set_control_rect(_selected, r);
    _edited.insert(_selected);
    set_status("Cambio aplicado en vivo.");
}

void BossLayoutDebugger::on_font_changed(bool name_label) {
    if (_syncing) return;
    eng::Control* label = find_control(name_label ? NAME_LABEL : VALUE_LABEL);
    if (!label) return;
    const double v = _spins[name_label ? "NameFontSpin" : "ValueFontSpin"]->get_value();
    // The field steps by 0.1 but the override takes whole sizes: 17.9 is applied as 17.
    label->add_theme_font_size_override("font_size", static_cast<int>(std::trunc(v)));
    // Font edits have their own keys, apart from the label's rectangle, so changing a font does
    // not make save write that label's position.
    _edited.insert(name_label ? "name_font" : "value_font");
    set_status("Tamano de fuente aplicado.");
}

void BossLayoutDebugger::save() {
    // Only what was edited: a control left alone keeps its lines (the arena may have placed it
    // for this window, which the file must not learn).
    std::vector<std::pair<std::string, PropertyLines>> blocks;  // node path -> lines
    // A target whose control cannot be found is skipped, as there is no rectangle to read from it.
    for (const Target& t : TARGETS()) {
        if (!_edited.count(t.id) || !find_control(t.id)) continue;
        blocks.emplace_back(t.path, SceneVariantRules::control_layout_lines(control_rect(t.id)));
    }
    // Ties each font key to the label that receives the line and the field that holds the size. A
    // label with both its rectangle and its font edited gets two blocks with the same path.
    for (auto [key, id, spin] : {std::tuple{"name_font", NAME_LABEL, "NameFontSpin"},
                                 std::tuple{"value_font", VALUE_LABEL, "ValueFontSpin"}}) {
        if (!_edited.count(key)) continue;
        std::string path;
        for (const Target& t : TARGETS())
            if (t.id == id) path = t.path;
        blocks.emplace_back(path, SceneVariantRules::font_size_line(_spins[spin]->get_value()));
    }
    // Returns before the file is opened, so a save without edits leaves it untouched.
    if (blocks.empty()) return set_status(std::string("Sin cambios: ") + FILE_NAME + " queda igual.");
    const DataFileWriter::Result r = DataFileWriter::rewrite(
        eng::SceneFile::resolve_path(ScenePaths::BOSS_ARENA), [&](std::string& text, TextEditReport& report) {
            // Runs inside rewrite on the file's text; a node is located by its name together with
            // its parent, and what happens is noted in report.
            for (const auto& [path, lines] : blocks) {
                const auto [name, parent] = SceneVariantRules::split_node_path(path);
                SceneVariantRules::save_child_lines(text, name, parent, lines, report);
            }
        });
    // The failure cases return with _edited still filled, so the next save tries the same edits
    // again.
    switch (r.status) {
        case DataFileWriter::Status::Saved: break;
        case DataFileWriter::Status::NotFound: return set_status("No guarde nada: " + r.report.message("BossArena"));
        case DataFileWriter::Status::CantWrite: return set_status(std::string("No pude guardar ") + FILE_NAME + ".");
        default: return set_status(std::string("No pude abrir ") + FILE_NAME + ".");
    }
    _edited.clear();
    // Comes after the write, so the loaded scene data matches the file just saved.
    eng::SceneFile::reload(ScenePaths::BOSS_ARENA);
    set_status(std::string("Layout del boss guardado en ") + FILE_NAME + ".");
}

// Any error other than a parse error stops here and leaves the form as it is.
void BossLayoutDebugger::reload() {
    const eng::Error e = eng::SceneFile::reload(ScenePaths::BOSS_ARENA);
    if (e != eng::Error::OK && e != eng::Error::ERR_PARSE_ERROR) return set_status("No pude recargar la escena del boss.");
    // Without a tree the cast receives null and yields null, so the arena step is skipped.
    if (auto* arena = dynamic_cast<BossArena*>(get_tree() ? get_tree()->get_current_scene() : nullptr))
        arena->_apply_boss_arena_texture();
    sync();
    // Set after sync, which writes a status of its own that would otherwise replace this one.
    set_status("Valores recargados.");
}

eng::SpinBox* BossLayoutDebugger::spin(const std::string& name) const { return Kit::find(_spins, name); }

eng::Button* BossLayoutDebugger::button(const std::string& name) const { return Kit::find(_buttons, name); }

}  // namespace game
