// LayoutEditorScreen: the screen layout editors' root (reward screen, shop, start screens). It
// holds the frame (preview, side panel, bottom bar) and the preview sandbox, mounts the live
// preview, keeps the panel placed as the window changes, keeps every preview node clear of the
// pointer and carries the status line and the panel's file buttons. Each editor adds its form
// and its own rules.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/Control.hpp"
#include "game/debug/layout/LayoutEditorFrame.hpp"
#include "game/debug/layout/LayoutPreviewSandbox.hpp"

namespace eng {
class Button;
class TextEdit;
}  // namespace eng

namespace game {

class LayoutEditorScreen : public eng::Control {
public:
    // Where the side panel goes (LayoutEditorFrame::place).
    struct Placement {
        double panel_width = 420.0;
        bool preview_beside_panel = false;
        bool fit_height = false;
    };

    std::string status_text() const;
    const LayoutEditorFrame& frame() const { return _frame; }
    eng::Button* copy_button() const { return _files.copy; }
    eng::Button* save_button() const { return _files.save; }
    eng::Button* save_reload_button() const { return _files.save_reload; }
    eng::Button* reload_button() const { return _files.reload; }
    eng::TextEdit* export_box() const { return _export; }

    void _exit_tree() override { _sandbox.leave(); }
    void _process(double delta) override;

protected:
    LayoutEditorScreen(std::string name, Placement placement);

    // The first entry into the tree: the sandbox, the frame and a root that lets the pointer
    // through. False when the editor was built already.
    bool begin_build();
    // Places the panel now and whenever the window changes size.
    void follow_window();
    void place_panel();
    // The preview under the frame, first of its children when `first`; the previous one was
    // freed (or queued) by the caller.
    eng::Control* mount_preview(std::unique_ptr<eng::Control> screen, bool first = true);
    eng::Control* preview_control() const;
    void forget_preview() { _preview_id = 0; }
    // Puts `text` on the clipboard and into the export box.
    void copy_export(const std::string& text);
    void set_status(const std::string& text);
    // Sends the presses of the file buttons the editor built to the hooks below.
    void connect_file_buttons();
    virtual void _on_copy_pressed() {}
    virtual void _on_save_pressed() {}
    virtual void _on_save_reload_pressed() {}
    virtual void _on_reload_pressed() {}

    LayoutEditorFrame _frame;
    LayoutEditorFrame::FileButtons _files;
    eng::TextEdit* _export = nullptr;
    bool _syncing = false;

private:
    Placement _placement;
    LayoutPreviewSandbox _sandbox;
    bool _built = false;
    double _placed_column_height = -1.0;
    uint64_t _preview_id = 0;
};

}  // namespace game
