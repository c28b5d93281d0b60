/*
 * Edits the exported settings of the reward scene's Root beside a live copy of that screen.
 * _settings is the working copy: _read_values fills it from a throwaway instance, the field
 * signals change it through the setters, and each change refreshes the export text and builds a
 * new preview. Saving writes the settings into the scene file as text, and reloading reads them
 * back from there. _syncing mutes the field handlers while code fills the fields, and incomplete
 * settings block copying and saving.
 */
#include "game/debug/layout/RewardScreenEditor.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ColorPickerButton.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LineEdit.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/SpinBox.hpp"
#include "engine/ui/TextEdit.hpp"
#include "game/debug/text/DataFileWriter.hpp"
#include "game/debug/text/SceneVariantRules.hpp"
#include "game/rewards/RewardScreen.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/services/TreeService.hpp"

namespace game {

using eng::Array;
using eng::Color;
using eng::Dictionary;
using eng::Variant;
using Row = RewardEditorRow;

RewardScreenEditor::RewardScreenEditor()
    : LayoutEditorScreen("RewardScreenEditor", {.panel_width = PANEL_WIDTH, .preview_beside_panel = true}) {}

// ---------------------------------------------------------------- run seed

void RewardScreenEditor::seed_preview_run(RunState& run, const std::string& mode) {
    // Has to come first, since the reset would wipe the values set below. The sandbox must be
    // active by now, so that the save it deletes is not the player's.
    run.new_run();  // resets the run and deletes the (editors' own) run save
    run.world = 1;
    run.gold = 180;
    run.add_diamonds(PREVIEW_DIAMONDS);
    run.next_battle_start_gold_bonus = 35;
    run.nodes_done = 5;
    run.total_kills = 48;
    run.current_node_id = 5;
    run.current_node_replay = false;
    // Stars for nodes 0, 2 and 4, the three finished combat nodes in the types table below.
    run.node_stars = Dictionary{{Variant(int64_t(0)), Variant(int64_t(3))},
                                {Variant(int64_t(2)), Variant(int64_t(2))},
                                {Variant(int64_t(4)), Variant(int64_t(3))}};
    run.tower_upgrade_levels = Dictionary{{"archer:rate", Variant(int64_t(1))},
                                          {"lancer:damage", Variant(int64_t(2))},
                                          {"glacier:special_a", Variant(int64_t(1))}};
    // The null entry stands for the preview mode, so node 5, the current node, becomes "combat" or
    // "treasure" while the five before it stay fixed.
    const char* types[6] = {"combat", "event", "combat", "shop", "combat", nullptr};
    Array nodes;
    run.node_cache = Dictionary{};
    for (int i = 0; i < 6; ++i) {
        const std::string type = types[i] ? types[i] : mode;
        nodes.push_back(Variant(Dictionary{{"id", Variant(int64_t(i))}, {"type", Variant(type)}}));
        // All six nodes are entered, but only 0 to 4 are completed; this agrees with nodes_done =
        // 5 and current_node_id = 5.
        run.node_cache.set(Variant(int64_t(i)),
                           Variant(Dictionary{{"entered", true}, {"completed", i < 5}, {"type", Variant(type)}}));
    }
    run.map_data = Dictionary{{"nodes", Variant(nodes)}};
}

// ---------------------------------------------------------------- start-up

void RewardScreenEditor::_enter_tree() {
    // The steps below depend on their order. The form comes first because _read_values already
    // updates the export box and the buttons, the fields need the values that were read, and the
    // preview is built from the same settings.
    if (!begin_build()) return;
    _scene = eng::SceneFile::get(ScenePaths::REWARD_SCREEN);
    _build_form();
    _read_values();
    follow_window();
    _write_fields();
    _build_preview();
    // Replaces the message _build_preview leaves on success; after a failure its error stays
    // visible.
    if (!_preview_failed) set_status(settings_complete() ? "Editor de RewardScreen listo." : _unread_message());
}

std::string RewardScreenEditor::_unread_message() {
    return std::string("No pude leer los valores de ") + REWARD_SCENE_NAME + "; Copy y Save quedan desactivados.";
}

void RewardScreenEditor::_build_form() {
    using F = LayoutEditorFrame;
    eng::VBoxContainer* col = _frame.column;
    for (const auto& child : col->get_children()) child->queue_free();
    // The map holds bare pointers to fields in the column, so it is emptied together with it.
    _controls.clear();

    F::title(col, "Title", "Reward Screen Editor");
    F::help(col, "HelpLabel",
            std::string("Preview vivo de RewardScreen.\nCambias texto, layout, tipografia, backdrop, glow y cartas.\n"
                        "Guardar escribe las export vars en ") +
                REWARD_SCENE_NAME + ".");
    F::caption(col, "ModeLabel", "Preview mode");
    _mode_select = F::option(col, "PreviewMode");
    _mode_select->add_item("combat");
    _mode_select->add_item("treasure");
    _mode_select->select(0);
    // Connected after the first select, so building the form does not start a preview.
    _mode_select->item_selected.connect(this, [this](int i) {
        if (!_syncing) set_preview_mode(i);
    });

    // Runs on across the sections to keep the node names distinct: the seven text rows are Row0 to
    // Row6, and the first layout row is Row7.
    int n = 0;
    for (const RewardEditorRows::Section& section : RewardEditorRows::sections()) {
        F::separator(col, "Sep" + section.caption);
        F::title(col, "Section" + section.caption, section.caption)->set_horizontal_alignment(eng::HAlign::Left);
        for (const Row& row : section.rows) {
            const std::string id = "Row" + std::to_string(n++);
            F::caption(col, id + "Caption", row.caption());
            eng::Control* field = nullptr;
            if (row.kind == Row::Kind::Text) {
                auto* e = F::line_edit(col, id);
                const std::string prop = row.property;
                e->text_changed.connect(this, [this, prop](const std::string& t) {
                    if (!_syncing) set_text_setting(prop, t);
                });
                field = e;
            } else if (row.kind == Row::Kind::Number) {
                auto* s = F::spin(col, id, row.min, row.max, row.step);
                // A starting value only; _write_fields puts in the real one once the settings have
                // been read.
                s->set_value_no_signal(row.min);
                s->value_changed.connect(this, [this, row](double v) {
                    if (!_syncing) set_numeric_setting(row, v);
                });
                field = s;
            } else {
                auto* c = col->add_child(std::make_unique<eng::ColorPickerButton>(id));
                c->set_custom_minimum_size({0, 32});
                const std::string prop = row.property;
                c->color_changed.connect(this, [this, prop](const Color& v) {
                    if (!_syncing) set_color_setting(prop, v);
                });
                field = c;
            }
            // Keyed by property and component, as the property alone would let the height field of
            // panel_min_size replace its width field in the map.
            _controls[row.key()] = field;
        }
    }

    F::separator(col, "SepButtons");
    // Must be assigned before connect_file_buttons, which works on _files.
    _files = F::file_buttons(col, 8, 122);
    for (eng::Button* b : {_files.copy, _files.save, _files.save_reload, _files.reload})
        b->add_theme_font_size_override("font_size", 15);
    connect_file_buttons();
    F::caption(col, "ExportLabel", "Export");
    _export = F::export_box(col, "ExportBox", 220);
}

// ---------------------------------------------------------------- values

void RewardScreenEditor::_read_values() {
    // Emptied before anything can fail, so a failed read leaves no values from an earlier one.
    // Each exit refreshes the export, which also disables Copy and Save when settings are missing.
    _settings = Dictionary{};
    if (!_scene || !_scene->root()) {
        eng::log_error(std::string("RewardScreenEditor: no pude cargar ") + REWARD_SCENE_NAME + ".");
        _refresh_export();
        return;
    }
    // A throwaway instance that never enters the tree: the screen's own start-up does not run.
    std::unique_ptr<eng::Node> inst = _scene->instantiate();
    eng::Node* root = inst ? inst->get_node("Root") : nullptr;
    if (!root) {
        eng::log_error(std::string("RewardScreenEditor: no encontre Root en ") + REWARD_SCENE_NAME + ".");
        _refresh_export();
        return;
    }
    const eng::ClassRegistry& reg = eng::ClassRegistry::global();
    for (const std::string& name : RewardEditorRows::property_order()) {
        Variant v = reg.get_property(*root, name);
        // A nil value is left out and not stored, so that settings_complete notices the gap.
        if (!v.is_nil()) _settings.set(Variant(name), v);
    }
    _refresh_export();
}

// True when each property in the order has an entry; the type of the value is not checked.
bool RewardScreenEditor::settings_complete() const {
    for (const std::string& name : RewardEditorRows::property_order())
        if (!_settings.find(Variant(name))) return false;
    return true;
}

void RewardScreenEditor::_write_fields() {
    // Without this flag, a signal raised while a field is being filled would store the value back
    // and rebuild the preview, possibly once per field.
    _syncing = true;
    if (_mode_select) _mode_select->select(_mode == "combat" ? 0 : 1);
    for (const Row& row : RewardEditorRows::all_rows()) {
        eng::Control* c = field(row.key());
        // A missing setting, or one of the wrong type, goes into its field as empty text, 0 or
        // opaque white. Only the field shows this; _settings is not changed.
        const Variant* v = _settings.find(Variant(row.property));
        if (auto* e = dynamic_cast<eng::LineEdit*>(c)) e->set_text(v && v->is_string() ? v->as_string() : std::string());
        else if (auto* s = dynamic_cast<eng::SpinBox*>(c)) s->set_value_no_signal(RewardEditorRows::numeric_value(row, _settings));
        else if (auto* p = dynamic_cast<eng::ColorPickerButton*>(c))
            p->set_pick_color(v && v->is_color() ? v->as_color() : Color(1, 1, 1, 1));
    }
    _syncing = false;
    _refresh_export();
}

eng::Control* RewardScreenEditor::field(const std::string& row_key) const {
    auto it = _controls.find(row_key);
    return it == _controls.end() ? nullptr : it->second;
}

void RewardScreenEditor::set_text_setting(const std::string& property, const std::string& text) {
    _settings.set(Variant(property), Variant(text));
    _changed();
}

void RewardScreenEditor::set_numeric_setting(const Row& row, double value) {
    // The x and y rows of a 2D setting both end up in one entry, so the row itself is passed on
    // and not just its property name.
    RewardEditorRows::store_numeric(row, value, _settings);
    _changed();
}

void RewardScreenEditor::set_color_setting(const std::string& property, const Color& c) {
    _settings.set(Variant(property), Variant(c));
    _changed();
}

// Ends every edit made through the setters. The preview is rebuilt and not adjusted in place,
// because the screen takes its settings in before it enters the tree.
void RewardScreenEditor::_changed() {
    _refresh_export();
    _build_preview();
}

void RewardScreenEditor::set_preview_mode(int entry) {
    _mode = entry == 0 ? "combat" : "treasure";
    // When the selector itself made the call, it already shows the entry and is left alone. When
    // code made the call, the selector is moved with _syncing set, so that its handler does not
    // call back into this method.
    if (_mode_select && _mode_select->get_selected() != (entry == 0 ? 0 : 1)) {
        _syncing = true;
        _mode_select->select(entry == 0 ? 0 : 1);
        _syncing = false;
    }
    _build_preview();
}

std::string RewardScreenEditor::export_text() const {
    return RewardEditorRows::export_text(_settings, RewardEditorRows::property_order());
}

void RewardScreenEditor::_refresh_export() {
    if (_export) _export->set_text(export_text());
    // Reading, filling the fields and editing all pass through here, so the buttons follow the
    // state of _settings without further calls.
    _refresh_buttons();
}

void RewardScreenEditor::_refresh_buttons() {
    // Values that were never read have no text to write: saving them would wipe the file's.
    const bool ok = settings_complete();
    const std::string why = ok ? std::string() : _unread_message();
    // Reload is left out on purpose of the check: it stays usable when the values could not be
    // read, and a later read may succeed.
    for (eng::Button* b : {_files.copy, _files.save, _files.save_reload}) {
        if (!b) continue;
        b->set_disabled(!ok);
        b->set_tooltip_text(why);
    }
}

// ---------------------------------------------------------------- preview

RewardScreen* RewardScreenEditor::preview_screen() const {
    // The mounted control is the scene's top node; the reward screen itself is its child named
    // Root.
    eng::Control* p = preview();
    return p ? dynamic_cast<RewardScreen*>(p->get_node("Root")) : nullptr;
}

void RewardScreenEditor::_build_preview() {
    _preview_failed = false;
    // The old screen is only queued for deletion, so its id is forgotten at once; otherwise
    // preview() could still return it.
    if (eng::Node* old = preview()) old->queue_free();
    forget_preview();
    // Seeded on every build and before the new screen is mounted, so its start-up finds the same
    // run each time, whatever the previous preview did to it.
    if (RunState* rs = tree_service<RunState>(*this, "RunState")) seed_preview_run(*rs, _mode);
    if (!_scene || !_scene->root()) return;
    std::unique_ptr<eng::Node> inst = _scene->instantiate();
    eng::Node* root = inst ? inst->get_node("Root") : nullptr;
    // Both checks are needed: Root receives the settings, and the top node must be a Control to be
    // mounted. On failure the unique_ptr frees the instance.
    if (!root || !dynamic_cast<eng::Control*>(inst.get())) {
        _preview_failed = true;
        set_status("No pude instanciar RewardScreen.");
        return;
    }
    // Set before the instance enters the tree, so the screen's start-up uses them.
    const eng::ClassRegistry& reg = eng::ClassRegistry::global();
    for (const std::string& name : RewardEditorRows::property_order())
        if (const Variant* v = _settings.find(Variant(name))) reg.set_property(*root, name, *v);
    // The cast was proved by the check above. release hands the instance over to the new pointer,
    // so it has one owner throughout.
    mount_preview(std::unique_ptr<eng::Control>(static_cast<eng::Control*>(inst.release())));
    set_status("Preview actualizado.");
}

// ---------------------------------------------------------------- buttons

void RewardScreenEditor::copy_values() {
    if (!settings_complete()) return;
    copy_export(export_text());
    set_status("Parametros copiados.");
}

void RewardScreenEditor::save_values() {
    // Beyond the disabled button, this guard is what allows the find below to be dereferenced
    // without a null check.
    if (!settings_complete()) return;
    PropertyLines lines;
    for (const std::string& name : RewardEditorRows::property_order())
        lines.emplace_back(name, RewardEditorRows::value_text(*_settings.find(Variant(name))));
    // The lambda edits the file's text in place and notes problems in the report; the rewrite
    // around it returns the status used below.
    const DataFileWriter::Result res =
        DataFileWriter::rewrite(eng::SceneFile::resolve_path(ScenePaths::REWARD_SCREEN),
                                [&lines](std::string& text, TextEditReport& report) {
                                    SceneVariantRules::save_reward_root(text, lines, report);
                                });
    const std::string name = REWARD_SCENE_NAME;
    switch (res.status) {
        case DataFileWriter::Status::Saved: set_status("Cambios guardados en " + name + "."); break;
        // Here the message comes from the report of the text edit, while the default case
        // describes a failure with the file.
        case DataFileWriter::Status::NotFound: set_status(res.report.message(name)); break;
        default: set_status(res.file_failure(name) + "."); break;
    }
}

void RewardScreenEditor::save_and_reload() {
    save_values();
    // save_values returns nothing, so success is read from the status line. This prefix must match
    // the start of its Saved message, or the reload would be skipped. After a failed save the
    // error stays on show and the fields keep their edits.
    if (status_text().rfind("Cambios guardados", 0) != 0) return;
    reload_values();
    if (!_preview_failed) set_status("Cambios guardados y preview recargado.");
}

// Unsaved edits are dropped: the settings, fields, export and preview all take the values from the
// file, while the preview mode stays as chosen.
void RewardScreenEditor::reload_values() {
    // From disk afresh: values saved since the editor started, never an earlier copy.
    eng::SceneFile::reload(ScenePaths::REWARD_SCREEN);
    _scene = eng::SceneFile::get(ScenePaths::REWARD_SCREEN);
    _read_values();
    _write_fields();
    _build_preview();
    if (!_preview_failed) set_status(settings_complete() ? "Valores recargados." : _unread_message());
}

}  // namespace game
