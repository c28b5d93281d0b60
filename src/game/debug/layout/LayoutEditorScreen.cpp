/*
 * Runs the shared life of a layout editor's root control: it builds the frame, keeps the side
 * panel fitted to the window, mounts the live preview and passes file button presses on to virtual
 * hooks. begin_build has to come first, because it creates the nodes that placing and mounting
 * work on. The preview is remembered by instance id and looked up on each use, so no pointer to a
 * freed screen is kept.
 */
#include "game/debug/layout/LayoutEditorScreen.hpp"

#include "engine/core/SystemClipboard.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/TextEdit.hpp"
#include "game/debug/ScreenRectEditorUtils.hpp"

namespace game {

LayoutEditorScreen::LayoutEditorScreen(std::string name, Placement placement)
    : eng::Control(std::move(name)), _placement(placement) {}

bool LayoutEditorScreen::begin_build() {
    if (_built) return false;
    _built = true;
    // Entered before the frame exists, so the user folder is already switched when an editor goes
    // on to seed a run and mount its preview.
    _sandbox.enter(*this);
    set_mouse_filter(eng::MouseFilter::Ignore);
    _frame.build(*this);
    return true;
}

void LayoutEditorScreen::follow_window() {
    place_panel();
    if (get_tree()) get_tree()->size_changed.connect(this, [this] { place_panel(); });
}

void LayoutEditorScreen::place_panel() {
    const eng::Vector2 vp = get_tree() ? get_tree()->get_viewport_size() : get_size();
    set_position({0, 0});
    set_size(vp);
    _frame.place(vp, _placement.panel_width, _placement.preview_beside_panel, _placement.fit_height);
    // Kept for _process, which compares it with the current height and places the panel again when
    // the two differ.
    _placed_column_height = _frame.column ? _frame.column->get_combined_minimum_size().y : 0.0;
}

void LayoutEditorScreen::_process(double) {
    // A panel that ends below its content settles once wrapped labels know their width.
    if (_placement.fit_height && _frame.column && _frame.column->get_combined_minimum_size().y != _placed_column_height)
        place_panel();
    // Nodes the preview adds later (cards, hover glows, effects) ignore the pointer too.
    if (eng::Control* p = preview_control()) ScreenRectEditorUtils::make_preview_passthrough(p);
}

eng::Control* LayoutEditorScreen::mount_preview(std::unique_ptr<eng::Control> screen, bool first) {
    screen->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    eng::Control* added = _frame.preview_root->add_child(std::move(screen));
    if (first) _frame.preview_root->move_child(added, 0);
    _preview_id = added->get_instance_id();
    // Runs after add_child so that children the screen creates while entering the tree are covered
    // as well; _process catches those added later.
    ScreenRectEditorUtils::make_preview_passthrough(added);
    return added;
}

eng::Control* LayoutEditorScreen::preview_control() const {
    return dynamic_cast<eng::Control*>(eng::Node::from_instance_id(_preview_id));
}

void LayoutEditorScreen::copy_export(const std::string& text) {
    eng::SystemClipboard::set_text(text);
    if (_export) _export->set_text(text);
}

std::string LayoutEditorScreen::status_text() const {
    return _frame.status ? _frame.status->get_text() : std::string();
}

// Call it once _files is filled: a button that is still null here is skipped and its hook never
// fires.
void LayoutEditorScreen::connect_file_buttons() {
    if (_files.copy) _files.copy->pressed.connect(this, [this] { _on_copy_pressed(); });
    if (_files.save) _files.save->pressed.connect(this, [this] { _on_save_pressed(); });
    if (_files.save_reload) _files.save_reload->pressed.connect(this, [this] { _on_save_reload_pressed(); });
    if (_files.reload) _files.reload->pressed.connect(this, [this] { _on_reload_pressed(); });
}

void LayoutEditorScreen::set_status(const std::string& text) {
    if (_frame.status) _frame.status->set_text(text);
}

}  // namespace game
