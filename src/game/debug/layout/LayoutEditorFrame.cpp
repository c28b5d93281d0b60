/*
 * Builds and places the common skeleton of an editor window: a preview area, an overlay, a side
 * panel with a scrolling column, and a status bar along the bottom. build() creates these nodes
 * and keeps plain pointers to them, while their parents own them through add_child. place()
 * derives their rectangles from the viewport size, skips parts whose pointer is null, and can be
 * repeated whenever the size changes. The remaining helpers append styled controls to a parent the
 * caller names and hand back pointers, so the order of the calls becomes the order on screen.
 */
#include "game/debug/layout/LayoutEditorFrame.hpp"

#include <algorithm>
#include <iterator>
#include <memory>

#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LineEdit.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "engine/ui/SpinBox.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextEdit.hpp"
#include "game/debug/DebugPanelLook.hpp"
#include "game/debug/hud/EditorPanelKit.hpp"
#include "game/ui/ControlLook.hpp"

namespace game {

using eng::Color;

namespace {

const Color TEXT = Color::from_hex("E8EEF7");
const Color MUTED = Color::from_hex("9AA8BE");

// Both looks of a field come from here and differ only in border colour, so a field keeps its
// inner spacing when it takes the focus.
std::shared_ptr<eng::StyleBoxFlat> field_box(const Color& border) {
    return DebugPanelLook::box(Color::from_hex("111722"), border, 1, 4, 6, 6);
}

// Sets the shared defaults. A caller that wants something else, as export_box does with its
// smaller font, must override it after this call.
void style_field(eng::Control& c) {
    c.add_theme_stylebox_override("normal", field_box(Color::from_hex("3A4A66")));
    c.add_theme_stylebox_override("focus", field_box(Color::from_hex("4FD1C5")));
    c.add_theme_font_size_override("font_size", 16);
    c.add_theme_color_override("font_color", TEXT);
    c.set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
}

}  // namespace

// Meant to run once per frame object: a second call would add another set of nodes and move the
// pointers to it. Preview, overlay and ui are added in that order so that the later ones lie above
// the earlier ones.
void LayoutEditorFrame::build(eng::Control& root) {
    root.set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    // The editor has to keep working while the tree is paused. The preview is set to Pausable
    // below, so a pause freezes only the previewed content.
    root.set_process_mode(eng::ProcessMode::Always);

    preview_root = root.add_child(std::make_unique<eng::Control>("PreviewRoot"));
    preview_root->set_process_mode(eng::ProcessMode::Pausable);
    // Content larger than the preview's rectangle is cut at its edge, which keeps it from running
    // under the panel when place() puts the two side by side.
    preview_root->set_clip_contents(true);
    preview_root->set_mouse_filter(eng::MouseFilter::Ignore);

    overlay = root.add_child(std::make_unique<eng::Control>("Overlay"));
    // This layer and the next span the whole window, so they must let the pointer through to
    // whatever lies beneath them.
    fill_parent_ignoring_pointer(overlay);

    ui = root.add_child(std::make_unique<eng::Control>("UI"));
    fill_parent_ignoring_pointer(ui);

    panel = ui->add_child(std::make_unique<eng::PanelContainer>("Panel"));
    DebugPanelLook::style_panel(*panel);
    auto* margin = panel->add_child(std::make_unique<eng::MarginContainer>("Margin"));
    margin->set_margins(4, 4, 4, 4);
    scroll = margin->add_child(std::make_unique<eng::ScrollContainer>("Scroll"));
    // With sideways scrolling off, the column has to fit the panel's width, and only extra height
    // scrolls.
    scroll->horizontal_scroll_mode = eng::ScrollMode::Disabled;
    column = scroll->add_child(std::make_unique<eng::VBoxContainer>("VBox"));
    column->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    column->add_theme_constant_override("separation", 6);

    bottom_bar = ui->add_child(std::make_unique<eng::PanelContainer>("BottomBar"));
    auto bar = eng::StyleBoxFlat::make(Color(0.04, 0.05, 0.08, 0.94));
    bar->border_width[1] = 2;
    bar->border_color = Color::from_hex("4FD1C5");
    // The style box adds no padding of its own; the margin container below supplies all of it.
    for (int i = 0; i < 4; ++i) bar->content_margin[i] = 0;
    bottom_bar->add_theme_stylebox_override("panel", bar);
    auto* bar_margin = bottom_bar->add_child(std::make_unique<eng::MarginContainer>("Margin"));
    bar_margin->set_margins(18, 10, 18, 10);
    status = bar_margin->add_child(std::make_unique<eng::Label>("StatusLabel"));
    status->set_label_settings(eng::LabelSettings::make(18, Color::from_hex("C9D3E3")));
    status->set_vertical_alignment(eng::VAlign::Center);
}

// For a 1920 by 1080 viewport, a panel width of 400 and a bar height of 60, the panel starts at x
// 1520 and is 1020 high. The preview then gets 1520 by 1020 beside the panel, or the full 1920 by
// 1080 behind it.
void LayoutEditorFrame::place(const eng::Vector2& viewport, double panel_width, bool preview_beside_panel,
                              bool fit_height) {
    const double bar = BOTTOM_BAR_HEIGHT;
    const double w = std::max(0.0, viewport.x), h = std::max(0.0, viewport.y);
    // A window narrower than the panel shrinks the panel instead of pushing it off the left edge:
    // at a width of 300 and a panel width of 400, panel_x is 0 and the panel is 300 wide.
    const double panel_x = std::max(0.0, w - panel_width);
    const double panel_h = std::max(0.0, h - bar);
    // A 400 wide panel leaves the column 352. Of the 48 taken off, 40 are the frame and margins
    // counted below. This comes before the height measurement, which asks the same column for its
    // minimum size.
    if (column) column->set_custom_minimum_size({std::max(0.0, w - panel_x - 48), 0});
    if (panel) {
        // Starts at the full height and can only shrink. With fit_height, a column 500 high gives
        // 500 + 40 + 4 = 544; one that needs more than panel_h is capped there and scrolls.
        double ph = panel_h;
        // The panel's frame (16 px a side) and margins (4 px) around the column.
        if (fit_height && column) ph = std::min(panel_h, column->get_combined_minimum_size().y + 2 * (16 + 4) + 4);
        // The anchors are reset first so that the position and size below count from the parent's
        // top left corner.
        panel->set_anchors_preset(eng::LayoutPreset::TopLeft);
        panel->set_position({panel_x, 0});
        panel->set_size({w - panel_x, ph});
    }
    if (bottom_bar) {
        bottom_bar->set_anchors_preset(eng::LayoutPreset::TopLeft);
        bottom_bar->set_position({0, panel_h});
        // Uses what is left under the panel rather than the bar constant, so in a window lower
        // than the bar it takes the whole height and does not reach past the bottom.
        bottom_bar->set_size({w, h - panel_h});
    }
    if (preview_root) {
        preview_root->set_anchors_preset(eng::LayoutPreset::TopLeft);
        preview_root->set_position({0, 0});
        preview_root->set_size(preview_beside_panel ? eng::Vector2(panel_x, panel_h) : eng::Vector2(w, h));
    }
}

eng::Label* LayoutEditorFrame::title(eng::Control* parent, const std::string& name, const std::string& text) {
    auto* l = parent->add_child(std::make_unique<eng::Label>(name, text));
    DebugPanelLook::style_title(*l);
    return l;
}

eng::Label* LayoutEditorFrame::caption(eng::Control* parent, const std::string& name, const std::string& text) {
    auto* l = parent->add_child(std::make_unique<eng::Label>(name, text));
    l->set_label_settings(eng::LabelSettings::make(15, MUTED));
    return l;
}

eng::Label* LayoutEditorFrame::help(eng::Control* parent, const std::string& name, const std::string& text) {
    auto* l = parent->add_child(std::make_unique<eng::Label>(name, text));
    l->set_label_settings(eng::LabelSettings::make(15, Color::from_hex("C9D3E3")));
    // Long help text grows downwards instead of widening the column, which cannot scroll sideways.
    l->set_autowrap_mode(eng::AutowrapMode::Word);
    return l;
}

eng::ColorRect* LayoutEditorFrame::separator(eng::Control* parent, const std::string& name) {
    auto* r = parent->add_child(std::make_unique<eng::ColorRect>(name, Color::from_hex("2C3A52")));
    // A colour rectangle has no content to give it a height, so the minimum size makes the line
    // visible; the width is left to the parent.
    r->set_custom_minimum_size({0, 2});
    r->set_mouse_filter(eng::MouseFilter::Ignore);
    return r;
}

eng::GridContainer* LayoutEditorFrame::grid(eng::Control* parent, const std::string& name, int columns) {
    return EditorPanelKit::add_grid(*parent, name, columns, 6, 4);
}

// Fills the caller's array in the order X, Y, W, H; the controls stay owned by the grid. The four
// captions are added before the four fields, so the four columns show a caption row above a field
// row. Positions may go down to -4096, while width and height stop at 0.
eng::GridContainer* LayoutEditorFrame::rect_spins(eng::Control* parent, const std::string& name, eng::SpinBox* spins[4]) {
    eng::GridContainer* g = grid(parent, name, 4);
    const char* names[4] = {"XSpin", "YSpin", "WSpin", "HSpin"};
    const char* captions[4] = {"X", "Y", "W", "H"};
    for (int i = 0; i < 4; ++i) caption(g, std::string(captions[i]) + "Caption", captions[i]);
    for (int i = 0; i < 4; ++i) spins[i] = spin(g, names[i], i < 2 ? -4096 : 0, 4096, 1);
    return g;
}

// Sets range, step and look but no value; the caller does that on the returned field.
eng::SpinBox* LayoutEditorFrame::spin(eng::Control* parent, const std::string& name, double lo, double hi, double step) {
    auto* s = parent->add_child(std::make_unique<eng::SpinBox>(name));
    s->set_min(lo);
    s->set_max(hi);
    s->set_step(step);
    style_field(*s);
    s->set_custom_minimum_size({0, 34});
    return s;
}

eng::LineEdit* LayoutEditorFrame::line_edit(eng::Control* parent, const std::string& name) {
    auto* e = parent->add_child(std::make_unique<eng::LineEdit>(name));
    style_field(*e);
    e->set_custom_minimum_size({0, 34});
    return e;
}

// The list comes back without items; the caller adds them.
eng::OptionButton* LayoutEditorFrame::option(eng::Control* parent, const std::string& name) {
    auto* o = parent->add_child(std::make_unique<eng::OptionButton>(name));
    DebugPanelLook::style_button(*o);
    o->set_custom_minimum_size({0, 38});
    // Follows style_button so that this size is the one that stays; button() keeps the same order.
    o->add_theme_font_size_override("font_size", 17);
    o->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    return o;
}

eng::Button* LayoutEditorFrame::button(eng::Control* parent, const std::string& name, const std::string& text) {
    auto* b = parent->add_child(std::make_unique<eng::Button>(name, text));
    DebugPanelLook::style_button(*b);
    b->set_custom_minimum_size({0, 38});
    b->add_theme_font_size_override("font_size", 16);
    b->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    return b;
}

eng::HBoxContainer* LayoutEditorFrame::row(eng::Control* parent, const std::string& name, int separation) {
    auto* r = parent->add_child(std::make_unique<eng::HBoxContainer>(name));
    r->add_theme_constant_override("separation", separation);
    r->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    return r;
}

eng::TextEdit* LayoutEditorFrame::export_box(eng::Control* parent, const std::string& name, double min_height) {
    auto* t = parent->add_child(std::make_unique<eng::TextEdit>(name));
    // The box only displays text set by code; it cannot be typed into.
    t->editable = false;
    style_field(*t);
    t->add_theme_font_size_override("font_size", 13);
    t->set_custom_minimum_size({0, min_height});
    return t;
}

LayoutEditorFrame::FileButtons LayoutEditorFrame::file_buttons(eng::Control* parent, int separation,
                                                              double save_reload_width) {
    eng::HBoxContainer* r = row(parent, "ButtonRow", separation);
    FileButtons b;
    // In the order of EditorPanelKit::FILE_ACTIONS.
    eng::Button* FileButtons::*const slots[] = {&FileButtons::copy, &FileButtons::save, &FileButtons::save_reload,
                                                &FileButtons::reload};
    // Checks only that the counts match. The loop pairs slots and FILE_ACTIONS by index, so
    // reordering one without the other still compiles and ties a button's caption to the wrong
    // member.
    static_assert(std::size(slots) == EditorPanelKit::FILE_ACTIONS.size());
    for (size_t i = 0; i < std::size(slots); ++i)
        b.*slots[i] = button(r, EditorPanelKit::FILE_ACTIONS[i].name, EditorPanelKit::FILE_ACTIONS[i].caption);
    // Replaces the zero minimum width that button() gave; the height of 38 is repeated because the
    // call sets both axes.
    b.save_reload->set_custom_minimum_size({save_reload_width, 38});
    return b;
}

}  // namespace game
