// RewardScreenEditor: developer scene (scenes/RewardScreenEditor) for the looks of the reward
// chooser. A live reward screen, rebuilt over a freshly seeded run on every change, sits beside a
// side panel holding a form of the 58 exported settings of the scene's Root (RewardEditorRows).
// Copy puts the settings as property lines on the clipboard; Save writes them into the exact Root
// block of RewardScreen.scene through the data file writer; Reload reads the file again. While
// the settings could not be read completely, Copy and Save stay disabled, so a save can never
// write empty values over the file.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Variant.hpp"
#include "engine/ui/Control.hpp"
#include "game/debug/layout/LayoutEditorFrame.hpp"
#include "game/debug/layout/LayoutPreviewSandbox.hpp"
#include "game/debug/layout/RewardEditorRows.hpp"

namespace eng {
class Button;
class OptionButton;
class SceneFile;
class TextEdit;
}  // namespace eng

namespace game {

class RewardScreen;
class RunState;

class RewardScreenEditor : public eng::Control {
public:
    static constexpr const char* SCENE_PATH = "scenes/RewardScreenEditor";
    static constexpr const char* REWARD_SCENE_PATH = "scenes/RewardScreen";
    static constexpr const char* REWARD_SCENE_NAME = "RewardScreen";
    static constexpr double PANEL_WIDTH = 440.0;
    static constexpr double BOTTOM_BAR_HEIGHT = 60.0;
    static constexpr int PREVIEW_DIAMONDS = 28;

    RewardScreenEditor();
    const char* class_name() const override { return "RewardScreenEditor"; }

    // The run the preview shows: node 5 of `mode` ("combat" or "treasure") current, four
    // battles won before it.
    static void seed_preview_run(RunState& run, const std::string& mode);

    // ---- state ----
    const eng::Dictionary& settings() const { return _settings; }
    // Every property of the order has a value (the file was read completely).
    bool settings_complete() const;
    const std::string& preview_mode() const { return _mode; }
    RewardScreen* preview_screen() const;
    eng::Control* preview() const;
    std::string status_text() const;
    std::string export_text() const;
    // The field of a row by its key ("panel_min_size:x"); null when none.
    eng::Control* field(const std::string& row_key) const;

    // ---- the panel's actions ----
    void set_text_setting(const std::string& property, const std::string& text);
    void set_numeric_setting(const RewardEditorRow& row, double value);
    void set_color_setting(const std::string& property, const eng::Color& c);
    void set_preview_mode(int entry);
    void copy_values();
    void save_values();
    void save_and_reload();
    void reload_values();

    eng::OptionButton* mode_select() const { return _mode_select; }
    eng::Button* copy_button() const { return _copy; }
    eng::Button* save_button() const { return _save; }
    eng::Button* save_reload_button() const { return _save_reload; }
    eng::Button* reload_button() const { return _reload; }
    eng::TextEdit* export_box() const { return _export; }
    const LayoutEditorFrame& frame() const { return _frame; }

    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;

private:
    void _build_form();
    void _read_values();
    void _write_fields();
    void _build_preview();
    void _refresh_export();
    void _refresh_buttons();
    void _changed();
    void _place_panel();
    void _set_status(const std::string& text);
    static std::string _unread_message();

    LayoutEditorFrame _frame;
    LayoutPreviewSandbox _sandbox;
    bool _built = false;
    eng::Dictionary _settings;
    std::map<std::string, eng::Control*> _controls;
    bool _syncing = false;
    std::string _mode = "combat";
    std::shared_ptr<const eng::SceneFile> _scene;
    uint64_t _preview_id = 0;
    bool _preview_failed = false;

    eng::OptionButton* _mode_select = nullptr;
    eng::Button* _copy = nullptr;
    eng::Button* _save = nullptr;
    eng::Button* _save_reload = nullptr;
    eng::Button* _reload = nullptr;
    eng::TextEdit* _export = nullptr;
};

}  // namespace game
