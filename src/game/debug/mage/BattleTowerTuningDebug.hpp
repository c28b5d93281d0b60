// BattleTowerTuningDebug: the developer scene for tuning how each mage looks on the battlefield
// (sprite scale and offset, ground anchor and biases, shadow). It runs a real battle (battle 5 of
// world 1, full grimoire, 1000 gold) with the HUD, stands a preview of the chosen mage on the
// free build cell nearest the field's centre and applies every change at once to all mages of
// that type. Save writes the mage's section of the developer tuning file
// (resources/debug/tower_tuning_overrides.cfg), which GameData applies at every start; Reload
// reads the file again. Opens with --scene=scenes/BattleTowerTuningDebug.
//
// Children: "Grid" (backdrop), "CombatManager" (with "Towers"), "HUD", and the overlay "UI" with
// the side panel "Panel" (Margin/Scroll/VBox) and "BottomBar/StatusLabel".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "game/debug/mage/MageToolForm.hpp"
#include "game/debug/text/TowerTuningText.hpp"
#include "game/entities/CellId.hpp"

namespace eng {
class Control;
class Label;
class OptionButton;
class PanelContainer;
class SpinBox;
class TextEdit;
struct InputEvent;
}  // namespace eng

namespace game {

class CombatManager;
class GameData;
class GridDrawer;
class HUD;
class Tower;

class BattleTowerTuningDebug : public eng::Node2D {
public:
    static constexpr const char* SCENE_PATH = "scenes/BattleTowerTuningDebug";
    static constexpr double PANEL_WIDTH = 420;       // px, the side panel
    static constexpr double STATUS_HEIGHT = MageToolForm::STATUS_HEIGHT;  // the strip under the panel only
    static constexpr const char* PREVIEW_PREFIX = "DebugPreview_";
    static constexpr const char* PREVIEW_GROUP = "debug_preview";
    // The mage the tool opens on when it is tunable (else the first tunable one).
    static constexpr const char* OPENING_TOWER_ID = "archer";
    static const std::vector<std::string>& TUNABLE_IDS();

    BattleTowerTuningDebug();
    ~BattleTowerTuningDebug() override;
    const char* class_name() const override { return "BattleTowerTuningDebug"; }

    // Makes the preview mage; null means the mage scene could not be loaded.
    std::function<std::unique_ptr<Tower>()> tower_template;

    void _enter_tree() override;
    void _ready() override;
    bool _input(const eng::InputEvent& ev) override;
    void _notification_resized() override;

    // ---- operations (the panel's controls call these) ----
    void select_tower_index(int index);
    void spawn_preview();
    void remove_preview();
    void save();
    void reload();
    // Sets one form value by its field's name ("ScaleSpin", "AnchorXSpin"...) as a change of the
    // field would, and applies the tuning.
    void set_field(const std::string& field_name, double value);

    // ---- state (tests) ----
    const std::vector<std::string>& tunable() const { return _tunable; }
    const std::string& selected() const { return _selected; }
    const TowerVisualForm& form() const { return _form; }
    eng::Dictionary current_override() const { return TowerTuningText::build_override(_form); }
    Tower* preview() const;
    CellId preview_cell() const { return _preview_cell; }
    std::string status_text() const;
    std::string export_text() const;
    CombatManager* combat() const { return _combat; }
    HUD* hud() const { return _hud; }
    eng::SpinBox* spin(const std::string& field_name) const;
    eng::OptionButton* tower_select() const { return _select; }
    eng::PanelContainer* side_panel() const { return _panel; }

    // The preview's cell: build cells by the distance of their stand point from `centre`
    // (distances within 0.1 px equal, then by row, then column); the first one `taken` does not
    // hold, else the nearest; (-999, -999) without cells.
    static CellId pick_preview_cell(const CellMap<eng::Vector2>& stand_points, const eng::Vector2& centre,
                                    const std::function<bool(const CellId&)>& taken);

private:
    void build_panel();
    void place_panel();
    void connect_panel();
    void choose(const std::string& id);
    // The selected mage's base data and form fields, as the tower table holds them now.
    void read_form_from_table();
    void sync_form();
    void apply_tuning();
    void apply_to(Tower& mage, const eng::Dictionary& record) const;
    void on_mage_entered();
    void on_combat_won();
    void on_combat_lost();
    void set_status(const std::string& text);
    void hud_message(const std::string& text);
    std::string tower_name(const std::string& id) const;
    GameData* game_data() const;
    eng::Rect2 battle_rect() const;

    GridDrawer* _grid = nullptr;
    CombatManager* _combat = nullptr;
    HUD* _hud = nullptr;
    eng::CanvasLayer* _ui = nullptr;
    eng::PanelContainer* _panel = nullptr;
    eng::Control* _bottom_bar = nullptr;
    eng::Label* _status = nullptr;
    eng::Label* _info = nullptr;
    eng::OptionButton* _select = nullptr;
    eng::TextEdit* _export = nullptr;
    std::vector<std::pair<std::string, eng::SpinBox*>> _spins;

    std::vector<std::string> _tunable;
    std::string _selected;
    TowerVisualForm _form;
    eng::Dictionary _base_data;
    eng::NodeRef<Tower> _preview;
    CellId _preview_cell{-999, -999};
    bool _started = false;
};

}  // namespace game
