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
#include "game/debug/layout/LayoutEditorScreen.hpp"
#include "game/debug/layout/RewardEditorRows.hpp"

namespace eng {
class OptionButton;
class SceneFile;
}  // namespace eng

namespace game {

class RewardScreen;
class RunState;

class RewardScreenEditor : public LayoutEditorScreen {
public:
    static constexpr const char* SCENE_PATH = "scenes/RewardScreenEditor";
    static constexpr const char* REWARD_SCENE_NAME = "RewardScreen";
    static constexpr double PANEL_WIDTH = 440.0;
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
    eng::Control* preview() const { return preview_control(); }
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

    void _enter_tree() override;

private:
    void _on_copy_pressed() override { copy_values(); }
    void _on_save_pressed() override { save_values(); }
    void _on_save_reload_pressed() override { save_and_reload(); }
    void _on_reload_pressed() override { reload_values(); }

    void _build_form();
    void _read_values();
    void _write_fields();
    void _build_preview();
    void _refresh_export();
    void _refresh_buttons();
    void _changed();
    static std::string _unread_message();

    eng::Dictionary _settings;
    std::map<std::string, eng::Control*> _controls;
    std::string _mode = "combat";
    std::shared_ptr<const eng::SceneFile> _scene;
    bool _preview_failed = false;

    eng::OptionButton* _mode_select = nullptr;
};

}  // namespace game
