/*
 * Edits the boss arena's build pads and the single offset that turns each pad into its tower
 * anchor. load_constants fills both from the constants file; buttons, spin boxes and dragged
 * handles change them; the drawing, the panel texts and the export read them. Button and spin box
 * edits finish with sync and redraw themselves, while move_handle only changes the data and
 * reports success to its caller. _selected ties the coordinate fields to one pad and is clamped
 * wherever the list may have shrunk.
 */
#include "game/debug/grids/BossBuildGridEditor.hpp"

#include <algorithm>

#include "engine/core/ConstantsFile.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/SpinBox.hpp"
#include "game/debug/grids/BuildGridModel.hpp"
#include "game/scenes/BossArena.hpp"
#include "game/scenes/BossArenaGeometry.hpp"

namespace game {

using eng::Color;
using eng::Vector2;

// The designated initialisers have to stay in the order in which the frame declares its option
// fields.
BossBuildGridEditor::BossBuildGridEditor()
    : GeometryEditorFrame({.name = "BossBuildGridEditor", .panel_width = 420, .file_stem = "BossArena",
                           .constants_path = BossArenaGeometry::CONSTANTS_PATH,
                           .picture_path = BossArena::ARENA_TEXTURE_PATH,
                           .header = "Boss Build Pads (arrastra esta barra)", .canvas_is_window = true,
                           .drag_keeps_status = true, .ready_message = READY_MESSAGE,
                           .copy_message = "Pads y anclaje del boss copiados al portapapeles.",
                           .saved_message = "Pads y anclaje guardados en BossArena."}) {}

std::unique_ptr<eng::Node> BossBuildGridEditor::make() { return std::make_unique<BossBuildGridEditor>(); }

// The grid is worked out from the name, so anything but XSpin and YSpin is looked for in
// AnchorGrid. Gives null while there is no panel box or when the node found is not a spin box.
eng::SpinBox* BossBuildGridEditor::spin(const std::string& name) const {
    const std::string grid = (name == "XSpin" || name == "YSpin") ? "CoordGrid" : "AnchorGrid";
    return vbox() ? dynamic_cast<eng::SpinBox*>(vbox()->get_node(grid + "/" + name)) : nullptr;
}

void BossBuildGridEditor::build_controls(eng::VBoxContainer& vb) {
    // Both field pairs have to be added before the connects below, which find the spin boxes by
    // path and use them directly.
    add_field_pair(vb, "CoordGrid", "Pad X", "Y", "XSpin", "YSpin", 0, DESIGN_WIDTH, 1, 110);
    add_field_pair(vb, "AnchorGrid", "Offset X", "Y", "OffsetXSpin", "OffsetYSpin", -400, 400, 1, 110);
    spin("XSpin")->value_changed.connect([this](double) { on_coord_spin(); });
    spin("YSpin")->value_changed.connect([this](double) { on_coord_spin(); });
    spin("OffsetXSpin")->value_changed.connect([this](double) { on_offset_spin(); });
    spin("OffsetYSpin")->value_changed.connect([this](double) { on_offset_spin(); });
    auto* row = vb.add_child(std::make_unique<eng::HBoxContainer>("EditRow"));
    row->mouse_filter = eng::MouseFilter::Ignore;
    add_button(*row, "AddButton", "Add")->pressed.connect([this] { add_pad(); });
    add_button(*row, "RemoveButton", "Remove")->pressed.connect([this] { remove_pad(); });
}

// ---------------------------------------------------------------- constants

void BossBuildGridEditor::load_constants(const eng::ConstantsFile& c) {
    // The flag records whether the file gave readable pads; unread_constants reports it and
    // apply_save_rules obeys it.
    _spots_read = read_points(c, BossArenaGeometry::BUILD_SPOTS, _spots);
    // Unlike the build grid, a missing offset is (0, 0), not the previous one.
    _offset = Vector2();
    // Cleared on every load, since a reload may find no offset where an earlier load did. A value
    // that is not a vector also counts as unread.
    _offset_read = false;
    if (const eng::Variant* v = c.find(BossArenaGeometry::PLACEMENT_OFFSET); v && v->is_vector2()) {
        _offset = BuildGridModel::round(v->as_vector2());
        _offset_read = true;
    }
    set_backdrop_routes(
        read_routes(c, {BossArenaGeometry::NORTH_ROUTE, BossArenaGeometry::WEST_ROUTE, BossArenaGeometry::EAST_ROUTE}));
    // The new list may be shorter, so the old index is not carried over.
    _selected = 0;
}

std::vector<std::string> BossBuildGridEditor::unread_constants() const {
    std::vector<std::string> out;
    if (!_spots_read) out.push_back(BossArenaGeometry::BUILD_SPOTS);
    if (!_offset_read) out.push_back(BossArenaGeometry::PLACEMENT_OFFSET);
    return out;
}

// Unlike the save, the export takes both values whether or not they were read from the file.
std::string BossBuildGridEditor::build_export_text() const {
    return GeometryBlocks::boss_pads_export({_spots, _offset});
}

void BossBuildGridEditor::apply_save_rules(std::string& text, TextEditReport& report) const {
    // Only what was read from the file is copied into p, so the (0, 0) that stands in for an
    // unread offset is not handed on as a real value. Pads added by hand after a failed read are
    // left out as well, because editing does not set the flag.
    GeometryBlocks::BossPads p;
    if (_spots_read) p.spots = _spots;
    if (_offset_read) p.offset = _offset;
    GeometryBlocks::save_boss_pads(text, p, report);
}

// With a pad at (300, 200) and an offset of (-12, 30) the anchor is (288, 230). An index outside
// the list gives (0, 0), which update_panel_texts relies on when there are no pads.
Vector2 BossBuildGridEditor::anchor_point(int spot) const {
    if (spot < 0 || spot >= int(_spots.size())) return Vector2();
    return BuildGridModel::round(_spots[size_t(spot)] + _offset);
}

// ---------------------------------------------------------------- edits

void BossBuildGridEditor::add_pad() {
    // With no pad to step from, the first one goes in the middle of the design area.
    if (_spots.empty()) {
        _spots.push_back(Vector2(DESIGN_WIDTH / 2, DESIGN_HEIGHT / 2));
        _selected = 0;
    } else {
        const int i = std::clamp(_selected, 0, int(_spots.size()) - 1);
        Vector2 p = _spots[size_t(i)] + Vector2(ADD_STEP, 0);
        p.x = eng::clampd(p.x, 0, DESIGN_WIDTH);
        p.y = eng::clampd(p.y, 0, DESIGN_HEIGHT);
        // The new pad goes right after the selected one and later pads move up by one: with pad 1
        // of 0 to 2 selected, the new pad is 2 and the old 2 becomes 3. The order matters because
        // pads are known by index, in the labels as well as in _selected.
        _spots.insert(_spots.begin() + i + 1, BuildGridModel::round(p));
        _selected = i + 1;
    }
    sync(true);
    redraw();
}

void BossBuildGridEditor::remove_pad() {
    if (_spots.empty()) return;
    const int i = std::clamp(_selected, 0, int(_spots.size()) - 1);
    _spots.erase(_spots.begin() + i);
    // The index stays where it was, so the pad that followed becomes selected. Removing pad 2 of
    // three selects pad 1, and removing the only pad leaves 0 with an empty list.
    _selected = std::clamp(i, 0, std::max(int(_spots.size()) - 1, 0));
    sync(true);
    redraw();
}

void BossBuildGridEditor::on_coord_spin() {
    // Either field: the pad takes both fields' values.
    if (_spots.empty()) return;
    const int i = std::clamp(_selected, 0, int(_spots.size()) - 1);
    _spots[size_t(i)] = BuildGridModel::round(Vector2(spin("XSpin")->get_value(), spin("YSpin")->get_value()));
    sync(false);
    redraw();
}

// The offset belongs to all pads, so this moves every anchor and, unlike on_coord_spin, works with
// no pads at all.
void BossBuildGridEditor::on_offset_spin() {
    _offset = BuildGridModel::round(Vector2(spin("OffsetXSpin")->get_value(), spin("OffsetYSpin")->get_value()));
    sync(false);
    redraw();
}

// ---------------------------------------------------------------- pointer

std::vector<GeometryEditorFrame::Handle> BossBuildGridEditor::handles() const {
    std::vector<Handle> out;
    for (int i = 0; i < int(_spots.size()); ++i) {
        // Both handles of a pad carry the pad's index, so move_handle can find the pad from
        // either. Their positions are in screen coordinates, whereas move_handle stores its target
        // in design coordinates.
        out.push_back({int(DragMode::Pad), i, -1, design_to_screen(_spots[size_t(i)]), SPOT_RADIUS + PICK_SLACK});
        out.push_back({int(DragMode::Anchor), i, -1, design_to_screen(anchor_point(i)), ANCHOR_RADIUS + PICK_SLACK});
    }
    return out;
}

bool BossBuildGridEditor::move_handle(const Handle& h, const Vector2& target) {
    if (h.index < 0 || h.index >= int(_spots.size())) return false;
    // An anchor drag is solved for the offset: with the pad at (300, 200) and the target at (310,
    // 245) the offset becomes (10, 45), and the anchors of all other pads shift with it. A pad
    // drag leaves the offset alone, so that pad's anchor follows it.
    if (h.kind == int(DragMode::Pad))
        _spots[size_t(h.index)] = BuildGridModel::round(target);
    else
        _offset = BuildGridModel::round(BuildGridModel::round(target) - _spots[size_t(h.index)]);
    _selected = h.index;
    return true;
}

void BossBuildGridEditor::hover(const Vector2& at) { _hovered = handle_under(at, int(DragMode::Pad)).index; }

// ---------------------------------------------------------------- texts

void BossBuildGridEditor::update_panel_texts() {
    set_info_text(
        "Arrastra los pads sobre el mapa nuevo. El punto dorado controla el anclaje global donde realmente "
        "cae la torre dentro de cada base del boss.");
    // For an empty list the upper bound would be -1; raising it to 0 keeps the clamp's range
    // valid. The index is then 0 with no pad behind it, hence the empty test on the next line.
    _selected = std::clamp(_selected, 0, std::max(int(_spots.size()) - 1, 0));
    const Vector2 c = _spots.empty() ? Vector2() : _spots[size_t(_selected)];
    const Vector2 a = anchor_point(_selected);
    set_selected_text(strf("Spot: %d\nPad: (%.0f, %.0f)\nAnclaje torre: (%.0f, %.0f)\nOffset global: (%.0f, %.0f)\n\nBases: %d",
                           _selected, c.x, c.y, a.x, a.y, _offset.x, _offset.y, int(_spots.size())));
    // Filled without the signal, because on_coord_spin reads both fields: fired after X alone was
    // set, it would store the new X with the old Y in the pad.
    if (eng::SpinBox* s = spin("XSpin")) s->set_value_no_signal(c.x);
    if (eng::SpinBox* s = spin("YSpin")) s->set_value_no_signal(c.y);
    if (eng::SpinBox* s = spin("OffsetXSpin")) s->set_value_no_signal(_offset.x);
    if (eng::SpinBox* s = spin("OffsetYSpin")) s->set_value_no_signal(_offset.y);
    if (vbox())
        if (auto* remove = dynamic_cast<eng::Button*>(vbox()->get_node("EditRow/RemoveButton")))
            remove->set_disabled(_spots.empty());
}

// ---------------------------------------------------------------- drawing

void BossBuildGridEditor::draw_marks(eng::Canvas& c) {
    for (int i = 0; i < int(_spots.size()); ++i) {
        const Vector2 centre = design_to_screen(_spots[size_t(i)]);
        const Vector2 anchor = design_to_screen(anchor_point(i));
        const bool selected = i == _selected;
        const bool hovered = i == _hovered;
        // The line and the anchor are drawn before the pad, so the pad stays on top when a small
        // offset makes them overlap.
        c.draw_line(centre, anchor, Color(1.0, 0.78, 0.28, 0.55), 2.0);
        c.draw_circle(anchor, ANCHOR_RADIUS + 7, Color(1.0, 0.76, 0.18, 0.16));
        c.draw_circle(anchor, ANCHOR_RADIUS, Color(1.0, 0.76, 0.2, 0.95));
        c.draw_circle(anchor, 4, Color(0.35, 0.18, 0.02, 0.92));
        Color pad = Color(0.25, 0.95, 0.42, 0.86);
        if (selected)
            pad = Color(1.0, 0.84, 0.26, 0.98);
        else if (hovered)
            pad = Color(0.82, 1.0, 0.44, 0.98);
        // Only the drawn disc grows when selected; the pick radius in handles() stays the same.
        const double r = selected ? SPOT_RADIUS + 2 : SPOT_RADIUS;
        c.draw_circle(centre, r + 8, Color(pad.r, pad.g, pad.b, 0.16));
        c.draw_circle(centre, r, pad);
        c.draw_circle(centre, 5, Color(1, 1, 1, 1));
        c.draw_text_baseline(centre + Vector2(14, -12), strf("%d", i), mark_text(16));
    }
}

void BossBuildGridEditor::draw_legend(eng::Canvas& c, const Vector2& start) {
    // The legend's green is a literal of its own, close to the pad colour in draw_marks but not
    // equal to it, so a change of colour has to be made in both places.
    legend_disc(c, start, 0, Color(0.28, 0.96, 0.46, 0.95), "Arrastra el punto verde para mover un pad del boss");
    legend_disc(c, start, 1, Color(1.0, 0.76, 0.2, 0.95),
                "Arrastra el punto dorado para mover el anclaje global de torres");
}

}  // namespace game
