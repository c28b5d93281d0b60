// BossBuildGridEditor: developer screen for the boss arena's build pads. Draws every pad as a
// numbered green disc linked to the gold anchor point where a mage stands on it, drags pads or
// the one anchor offset that all pads share, types coordinates into numeric fields, adds and
// removes pads, and writes BOSS_BUILD_SPOTS_PX and BOSS_BUILD_PLACEMENT_OFFSET_PX back into
// BossArena.consts. Opens as scenes/BossBuildGridEditor.
#pragma once

#include <memory>
#include <string>

#include "game/debug/grids/GeometryEditorFrame.hpp"
#include "game/debug/text/GeometryBlocks.hpp"

namespace eng {
class SpinBox;
}

namespace game {

class BossBuildGridEditor : public GeometryEditorFrame {
public:
    static constexpr const char* SCENE_PATH = "scenes/BossBuildGridEditor";
    static constexpr double SPOT_RADIUS = 14.0;
    static constexpr double ANCHOR_RADIUS = 11.0;
    static constexpr double PICK_SLACK = 6.0;
    static constexpr double ADD_STEP = 96.0;  // DEFAULT_ADD_OFFSET (96, 0)
    static constexpr const char* READY_MESSAGE = "Listo. Edita pads y anclaje de torres del boss.";
    enum class DragMode { None, Pad, Anchor };  // also the kinds of the editor's handles

    BossBuildGridEditor();
    const char* class_name() const override { return "BossBuildGridEditor"; }
    static std::unique_ptr<eng::Node> make();

    const PointList& build_spots() const { return _spots; }
    eng::Vector2 placement_offset() const { return _offset; }
    int selected_spot() const { return _selected; }
    int hovered_spot() const { return _hovered; }
    DragMode drag_mode() const { return DragMode(dragged().kind); }
    // Centre + offset, rounded; (0, 0) for a number outside the list.
    eng::Vector2 anchor_point(int spot) const;
    eng::SpinBox* spin(const std::string& name) const;

    void add_pad();
    void remove_pad();

    std::string build_export_text() const override;

protected:
    void build_controls(eng::VBoxContainer& vbox) override;
    void load_constants(const eng::ConstantsFile& constants) override;
    std::vector<std::string> unread_constants() const override;
    void apply_save_rules(std::string& text, TextEditReport& report) const override;
    std::vector<Handle> handles() const override;
    void select_handle(const Handle& h) override { _selected = h.index; }
    bool move_handle(const Handle& h, const eng::Vector2& design_target) override;
    void hover(const eng::Vector2& at) override;
    void update_panel_texts() override;
    void draw_marks(eng::Canvas& c) override;
    void draw_legend(eng::Canvas& c, const eng::Vector2& start) override;

private:
    void on_coord_spin();
    void on_offset_spin();

    PointList _spots;
    eng::Vector2 _offset;
    bool _spots_read = false;
    bool _offset_read = false;
    int _selected = 0;
    int _hovered = -1;
};

}  // namespace game
