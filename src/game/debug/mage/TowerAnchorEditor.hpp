// TowerAnchorEditor: the developer screen that sets where each mage's art stands on the ground.
// One mage, frozen, stands on a fixed origin with the ground line through it, a light-blue cross
// on the origin and its editable ground anchor as a red point; the developer drags the point to
// the art's real bottom centre or types anchor and bias, and the mage's own ground-anchor rule
// places the sprite again at once. Save writes the four key lines into the mage's entry of
// TOWERS in constants/GameData.consts and nothing else: the table in memory and the developer
// tuning file stay, and the tuning file still wins at the next start.
// Opens with --scene=scenes/TowerAnchorEditor.
//
// Children: "PreviewRoot" (the frozen mage, drawn above the editor's own drawing), "AnchorMarker"
// (a ring over the mage where the red point is), "UI" with the
// side panel "Panel" (Margin/VBox) and "BottomBar/StatusLabel".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/ui/Control.hpp"
#include "game/debug/mage/MageToolForm.hpp"

namespace eng {
class CanvasLayer;
class Label;
class OptionButton;
class PanelContainer;
class SpinBox;
class TextEdit;
struct InputEvent;
}  // namespace eng

namespace game {

class GameData;
class Tower;
struct TowerAnchorValues;

class TowerAnchorEditor : public eng::Control {
public:
    static constexpr const char* SCENE_PATH = "scenes/TowerAnchorEditor";
    static constexpr const char* GAME_DATA_NAME = "GameData";
    static constexpr double PANEL_WIDTH = 360;   // px
    static constexpr double STATUS_HEIGHT = MageToolForm::STATUS_HEIGHT;
    static constexpr double DRAG_RADIUS = 16;    // px around the red point
    static constexpr double ANCHOR_STEP = 0.5;   // px, the anchor fields
    static constexpr double BIAS_STEP = 0.5;     // px, the bias fields
    static const eng::Color PREVIEW_BG;
    static const eng::Color PREVIEW_CARD;
    static const eng::Color GROUND_LINE_COLOR;
    static const eng::Color ORIGIN_COLOR;
    static const eng::Color ANCHOR_COLOR;
    static constexpr const char* INFO_TEXT =
        "Arrastra el punto rojo hasta el centro inferior real del mago. La cruz celeste marca el origen donde cae "
        "el mago en combate.";

    TowerAnchorEditor();
    ~TowerAnchorEditor() override;
    const char* class_name() const override { return "TowerAnchorEditor"; }

    // Makes the preview mage; null means the mage scene could not be loaded.
    std::function<std::unique_ptr<Tower>()> tower_template;

    void _ready() override;
    bool _input(const eng::InputEvent& ev) override;
    void _draw(eng::Canvas& c) override;
    void _resized() override;

    // ---- operations (the panel's controls call these) ----
    void select_index(int index);
    void set_anchor(const eng::Vector2& anchor);  // as the two anchor fields would
    void set_bias(const eng::Vector2& bias);      // as the two bias fields would
    void save();
    void reload();

    // ---- state (tests) ----
    const std::vector<std::string>& mage_ids() const { return _ids; }
    const std::string& selected() const { return _selected; }
    eng::Vector2 origin() const { return _origin; }
    eng::Vector2 anchor() const { return _anchor; }
    eng::Vector2 bias() const { return _bias; }
    bool dragging() const { return _dragging; }
    Tower* preview() const;
    std::string status_text() const;
    std::string export_text() const;
    eng::SpinBox* spin(const std::string& name) const;
    eng::OptionButton* tower_select() const { return _select; }
    // The values a save writes, with the fields' precision.
    TowerAnchorValues values() const;
    // Every tower id of TOWERS in table order with a non-empty "sprite_key", "freeze" left out.
    static std::vector<std::string> offered_ids(const GameData& gd);

private:
    void build_panel();
    void place_panel();
    void spawn_preview();
    void freeze(Tower& mage) const;
    void take_values_from_table();
    void write_fields();
    void apply_values();
    void set_status(const std::string& text);
    std::string tower_name(const std::string& id) const;
    GameData* game_data() const;
    bool tuning_file_sets_anchor(const std::string& id) const;
    eng::Rect2 preview_area() const;

    void redraw();

    eng::Node2D* _preview_root = nullptr;
    eng::Node2D* _marker = nullptr;
    eng::CanvasLayer* _ui = nullptr;
    eng::PanelContainer* _panel = nullptr;
    eng::Control* _bottom_bar = nullptr;
    eng::Label* _status = nullptr;
    eng::Label* _info = nullptr;
    eng::OptionButton* _select = nullptr;
    eng::TextEdit* _export = nullptr;
    eng::SpinBox* _anchor_x = nullptr;
    eng::SpinBox* _anchor_y = nullptr;
    eng::SpinBox* _bias_x = nullptr;
    eng::SpinBox* _bias_y = nullptr;

    std::vector<std::string> _ids;
    std::string _selected;
    eng::NodeRef<Tower> _preview;
    bool _dragging = false;
    eng::Vector2 _origin;
    eng::Vector2 _anchor;
    eng::Vector2 _bias;
};

}  // namespace game
