/*
 * Builds the widgets of the layout editors and gives them one shared look. Each adder creates a
 * node, hands its ownership to the parent through add_child, and returns a plain pointer that is
 * good for as long as the parent keeps the child. The larger pieces (side panel, export box, file
 * buttons, status bar) are put together from the smaller adders, so a change to a small one shows
 * up in them too. No state is kept between calls; whatever a caller needs later comes back as a
 * return value, a reference argument or a map entry.
 */
#include "game/debug/hud/EditorPanelKit.hpp"

#include <cmath>

#include "engine/core/OS.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Control.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LineEdit.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "engine/ui/SpinBox.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextEdit.hpp"
#include "game/debug/DebugPanelLook.hpp"

namespace game {

using eng::Color;

namespace {

// The kit's boxes: a 1 px border, padded `pad_x` px left and right and `pad_y` px above and below.
std::shared_ptr<eng::StyleBoxFlat> box(const Color& bg, const Color& border, double radius, double pad_x,
                                       double pad_y) {
    return DebugPanelLook::box(bg, border, 1, radius, pad_x, pad_y);
}

const Color TEXT = Color::from_hex("E8EEF7");
const Color ACCENT = Color::from_hex("4FD1C5");

// Both boxes have the same border width, radius and padding, so gaining the focus changes colours
// only and the text does not shift.
void style_field(eng::Control& c) {
    c.add_theme_stylebox_override("normal", box(Color::from_hex("141A26"), Color::from_hex("3A4A66"), 4, 6, 3));
    c.add_theme_stylebox_override("focus", box(Color::from_hex("18202F"), ACCENT, 4, 6, 3));
    c.add_theme_color_override("font_color", TEXT);
    c.add_theme_font_size_override("font_size", EditorPanelKit::FIELD_FONT_SIZE);
}

}  // namespace

void EditorPanelKit::style_panel(eng::Control& panel) {
    // The two zeros before the last colour are the padding: in a side panel the inner spacing
    // comes from the Margin container instead.
    panel.add_theme_stylebox_override(
        "panel", DebugPanelLook::box(Color(0.06, 0.07, 0.10, 0.94), ACCENT, 2, 8, 0, 0, Color(0, 0, 0, 0.5), 8));
}

void EditorPanelKit::style_bottom_bar(eng::Control& bar) {
    auto s = eng::StyleBoxFlat::make(Color(0.04, 0.05, 0.08, 0.94));
    s->border_width[1] = 2;
    s->border_color = Color::from_hex("3A4A66");
    bar.add_theme_stylebox_override("panel", s);
}

eng::Label* EditorPanelKit::add_label(eng::Node& parent, const std::string& name, const std::string& text, int size) {
    auto* l = parent.add_child(std::make_unique<eng::Label>(name, text));
    l->set_label_settings(eng::LabelSettings::make(size, Color::from_hex("C9D3E3")));
    // The label lets the pointer through, so text laid over a panel does not catch clicks or
    // hovering.
    l->set_mouse_filter(eng::MouseFilter::Ignore);
    return l;
}

eng::Label* EditorPanelKit::add_title(eng::Node& parent, const std::string& name, const std::string& text) {
    auto* l = parent.add_child(std::make_unique<eng::Label>(name, text));
    l->set_label_settings(eng::LabelSettings::make(20, ACCENT, 2, Color(0, 0, 0, 0.8)));
    l->set_mouse_filter(eng::MouseFilter::Ignore);
    return l;
}

// `min`, `max` and `step` are only the starting limits: show_value may later widen the range or
// refine the step to fit a stored value.
eng::SpinBox* EditorPanelKit::add_spin(eng::Node& parent, const std::string& name, double min, double max, double step,
                                       double width) {
    auto* s = parent.add_child(std::make_unique<eng::SpinBox>(name));
    s->set_min(min);
    s->set_max(max);
    s->set_step(step);
    s->set_custom_minimum_size({width, 28});
    style_field(*s);
    return s;
}

eng::LineEdit* EditorPanelKit::add_line_edit(eng::Node& parent, const std::string& name) {
    auto* e = parent.add_child(std::make_unique<eng::LineEdit>(name));
    // No minimum width is asked for; the fill and expand flags make the field as wide as its row
    // allows.
    e->set_custom_minimum_size({0, 30});
    e->set_h_size_flags(eng::SizeFlags::FILL | eng::SizeFlags::EXPAND);
    style_field(*e);
    return e;
}

eng::TextEdit* EditorPanelKit::add_text_edit(eng::Node& parent, const std::string& name, double height) {
    auto* e = parent.add_child(std::make_unique<eng::TextEdit>(name));
    // Wrapping suits prose fields; add_export_box switches it off again for its own box.
    e->wrap = true;
    e->set_custom_minimum_size({0, height});
    e->set_h_size_flags(eng::SizeFlags::FILL | eng::SizeFlags::EXPAND);
    style_field(*e);
    return e;
}

eng::OptionButton* EditorPanelKit::add_option(eng::Node& parent, const std::string& name) {
    auto* o = parent.add_child(std::make_unique<eng::OptionButton>(name));
    o->set_custom_minimum_size({0, 32});
    o->add_theme_stylebox_override("normal", box(Color::from_hex("1D2433"), Color::from_hex("3A4A66"), 5, 8, 4));
    // On mobile the hover box equals the normal one, so the highlighted look never appears there.
    o->add_theme_stylebox_override("hover", eng::OS::is_mobile()
                                                ? box(Color::from_hex("1D2433"), Color::from_hex("3A4A66"), 5, 8, 4)
                                                : box(Color::from_hex("26324A"), ACCENT, 5, 8, 4));
    o->add_theme_stylebox_override("pressed", box(Color::from_hex("14403D"), ACCENT, 5, 8, 4));
    o->add_theme_color_override("font_color", TEXT);
    o->add_theme_font_size_override("font_size", 16);
    return o;
}

eng::Button* EditorPanelKit::add_button(eng::Node& parent, const std::string& name, const std::string& caption) {
    auto* b = parent.add_child(std::make_unique<eng::Button>(name, caption));
    const auto normal = box(Color::from_hex("1D2433"), Color::from_hex("3A4A66"), 5, 8, 4);
    b->add_theme_stylebox_override("normal", normal);
    b->add_theme_stylebox_override("hover", eng::OS::is_mobile() ? normal : box(Color::from_hex("26324A"), ACCENT, 5, 8, 4));
    b->add_theme_stylebox_override("pressed", box(Color::from_hex("14403D"), ACCENT, 5, 8, 4));
    // Same box as "pressed", so a button that is held down keeps its look while the pointer is
    // over it.
    b->add_theme_stylebox_override("hover_pressed", box(Color::from_hex("14403D"), ACCENT, 5, 8, 4));
    b->add_theme_stylebox_override("disabled", box(Color(0.12, 0.12, 0.14, 0.8), Color(0.25, 0.25, 0.28, 1), 5, 8, 4));
    b->add_theme_font_size_override("font_size", 15);
    b->add_theme_color_override("font_color", TEXT);
    b->add_theme_color_override("font_hover_color", Color(1, 1, 1, 1));
    b->add_theme_color_override("font_pressed_color", Color::from_hex("9FF5EA"));
    b->add_theme_color_override("font_disabled_color", Color(0.5, 0.5, 0.55, 1));
    b->set_custom_minimum_size({0, 32});
    // Expanding makes the buttons of a grid row share its width instead of shrinking to their
    // captions.
    b->set_h_size_flags(eng::SizeFlags::FILL | eng::SizeFlags::EXPAND);
    return b;
}

// A bare control still counts as a child, so in a grid it takes up one cell and pushes the next
// child along.
eng::Control* EditorPanelKit::add_spacer(eng::Node& parent, const std::string& name) {
    auto* c = parent.add_child(std::make_unique<eng::Control>(name));
    c->set_mouse_filter(eng::MouseFilter::Ignore);
    return c;
}

// Starts with no text, which the caller sets later. The minimum width gives the wrapping a line
// length to work with, and the zero height lets the label grow with the number of lines.
eng::Label* EditorPanelKit::add_note(eng::Node& parent, const std::string& name, int size, double width) {
    eng::Label* l = add_label(parent, name, "", size);
    l->set_autowrap_mode(eng::AutowrapMode::Word);
    l->set_custom_minimum_size({width, 0});
    return l;
}

eng::GridContainer* EditorPanelKit::add_grid(eng::Node& parent, const std::string& name, int columns, int h_separation,
                                             int v_separation) {
    auto* g = parent.add_child(std::make_unique<eng::GridContainer>(name));
    g->set_columns(columns);
    g->add_theme_constant_override("h_separation", h_separation);
    g->add_theme_constant_override("v_separation", v_separation);
    return g;
}

// Gives back two nodes: `panel` receives the outer one, which the caller has to place and size,
// and the returned column takes the rows. `margins` must point at four values, since an array
// parameter carries no length.
eng::VBoxContainer* EditorPanelKit::add_side_panel(eng::Node& parent, eng::Control*& panel, const int margins[4],
                                                   double width, int separation) {
    auto* p = parent.add_child(std::make_unique<eng::Panel>("Panel"));
    panel = p;
    style_panel(*p);
    auto* margin = p->add_child(std::make_unique<eng::MarginContainer>("Margin"));
    // Anchored to the whole panel, so the content follows when the caller resizes it.
    margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    margin->set_margins(margins[0], margins[1], margins[2], margins[3]);
    auto* scroll = margin->add_child(std::make_unique<eng::ScrollContainer>("Scroll"));
    auto* column = scroll->add_child(std::make_unique<eng::VBoxContainer>("VBox"));
    // The column fills the scroll area when that is wider, and `width` is the least it shrinks to.
    column->set_h_size_flags(eng::SizeFlags::FILL | eng::SizeFlags::EXPAND);
    column->set_custom_minimum_size({width, 0});
    column->add_theme_constant_override("separation", separation);
    return column;
}

eng::TextEdit* EditorPanelKit::add_export_box(eng::Node& column, const std::string& caption, double height,
                                             int font_size) {
    add_label(column, "ExportCaption", caption);
    eng::TextEdit* box = add_text_edit(column, "ExportBox", height);
    // One setting per line stays one row, however long its value is.
    box->wrap = false;
    // Has to come after add_text_edit, which has already set FIELD_FONT_SIZE through style_field.
    box->add_theme_font_size_override("font_size", font_size);
    return box;
}

// Four actions in two columns give two rows: Copy and Save, then Save + Reload and Reload. An
// entry already in `buttons` under one of these names is replaced. The map does not own the
// buttons.
void EditorPanelKit::add_file_buttons(eng::Node& column, std::map<std::string, eng::Button*>& buttons) {
    eng::GridContainer* row = add_grid(column, "ButtonRow", 2, 6, 6);
    for (const FileAction& a : FILE_ACTIONS) buttons[a.name] = add_button(*row, a.name, a.caption);
}

eng::Label* EditorPanelKit::add_status_bar(eng::Node& parent, eng::Control*& bar) {
    auto* b = parent.add_child(std::make_unique<eng::Panel>("BottomBar"));
    // Handed out because the bar has no size yet; the caller sets it on every layout.
    bar = b;
    style_bottom_bar(*b);
    eng::Label* status = add_label(*b, "StatusLabel", "", 17);
    status->set_position({18, 18});
    return status;
}

// The line break goes in front of a line, and only once there is text, so {"a", "b"} gives "a\nb"
// with no break at the end. An empty list gives an empty string.
std::string EditorPanelKit::lines_text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

void EditorPanelKit::show_value(eng::SpinBox& spin, double value) {
    // The range is widened before the value is set: 250 in a field that ends at 200 first raises
    // the maximum to 250. The wider range stays afterwards.
    if (value > spin.get_max()) spin.set_max(value);
    if (value < spin.get_min()) spin.set_min(value);
    // A value between steps would be snapped: such a field takes thousandths, or any value.
    auto off_step = [value](double step) {
        // Tells whether the value lies between two steps: 12.5 with step 1 is 0.5 away from a
        // whole count, so it does. The small tolerance absorbs rounding noise of the division, and
        // a step of 0 accepts every value.
        return step > 0 && std::abs(value / step - std::round(value / step)) > 1e-6;
    };
    // 12.5 in a field of step 1 gets step 0.001, because 12500 thousandths is a whole count.
    // 0.12345 would be 123.45 thousandths, so it gets step 0, which does not snap.
    if (off_step(spin.get_step())) spin.set_step(off_step(0.001) ? 0.0 : 0.001);
    // Silent, so filling a form from code does not run the handler meant for the user's edits.
    spin.set_value_no_signal(value);
}

}  // namespace game
