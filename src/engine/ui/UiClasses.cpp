/*
 * Fills the class registry with the UI classes, giving each its name, its parent's name and the
 * properties that can be set and read as Variant values. A property is bound to a setter and
 * getter, to a public field, or to two lambdas where the value needs converting or a fixed theme
 * name. Control is added first and a class comes after its parent; only CanvasItem and Node2D are
 * named as parents without being added here. The property strings are keys for stored scenes, so
 * renaming one breaks data that uses it.
 */
#include "engine/ui/UiClasses.hpp"

#include "engine/scene/ClassRegistry.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/RenderClasses.hpp"
#include "engine/ui/Area2D.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CenterContainer.hpp"
#include "engine/ui/ColorPickerButton.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/HFlowContainer.hpp"
#include "engine/ui/HSlider.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LineEdit.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/MenuButton.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/PopupMenu.hpp"
#include "engine/ui/ProgressBar.hpp"
#include "engine/ui/RichTextLabel.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "engine/ui/SpinBox.hpp"
#include "engine/ui/TextEdit.hpp"
#include "engine/ui/TextureRect.hpp"

namespace eng {

namespace {

using VT = Variant::Type;

// Binds property `prop` to the theme constant `name`. Writing adds an override on the control, and
// reading asks for the constant with `def` as the fallback. The two names are separate so that a
// prefixed property such as "theme_override_constants/separation" reaches the plain constant
// "separation".
template <class T>
void theme_constant(ClassRegistry::Builder<T>& b, const std::string& prop, const std::string& name, int def) {
    // The lambdas are called after this function has returned, so they copy the strings; a
    // reference would dangle.
    b.property_fn(
        prop, VT::Int, [name](T& c, const Variant& v) { c.add_theme_constant_override(name, int(v.as_int())); },
        [name, def](const T& c) { return Variant(int64_t(c.get_theme_constant(name, def))); });
}

// Registers what all controls share. The builder stays in a local because the loops further down
// add properties whose names are put together at run time.
void register_control(ClassRegistry& reg) {
    auto b = reg.add_class<Control>("Control", "CanvasItem");
    b.property("position", &Control::set_position, &Control::get_position)
        .property("size", &Control::set_size, &Control::get_size)
        .property("custom_minimum_size", &Control::set_custom_minimum_size, &Control::get_custom_minimum_size)
        .property("pivot_offset", &Control::set_pivot_offset, &Control::get_pivot_offset)
        .property("rotation", &Control::set_rotation, &Control::get_rotation)
        .property("scale", &Control::set_scale, &Control::get_scale)
        .field("mouse_filter", &Control::mouse_filter)
        .field("focus_mode", &Control::focus_mode)
        .field("mouse_default_cursor_shape", &Control::mouse_default_cursor_shape)
        .field("tooltip_text", &Control::tooltip_text);
    // Written through a setter but read from the public field, so the pair is spelled out in
    // lambdas, which also convert between int and the Variant's int64_t.
    b.property_fn(
         "size_flags_horizontal", VT::Int, [](Control& c, const Variant& v) { c.set_h_size_flags(int(v.as_int())); },
         [](const Control& c) { return Variant(int64_t(c.size_flags_horizontal)); })
        .property_fn(
            "size_flags_vertical", VT::Int, [](Control& c, const Variant& v) { c.set_v_size_flags(int(v.as_int())); },
            [](const Control& c) { return Variant(int64_t(c.size_flags_vertical)); })
        .field("size_flags_stretch_ratio", &Control::size_flags_stretch_ratio)
        .property("clip_contents", &Control::set_clip_contents, &Control::is_clipping_contents);
    // The order must match the Side enum, because the index is cast to it: entry 1 is "top" and
    // becomes Side(1).
    const char* sides[4] = {"left", "top", "right", "bottom"};
    for (int i = 0; i < 4; ++i) {
        // Copied into each lambda, since this variable is gone by the time they run.
        Side s = Side(i);
        // Scene files store anchors and offsets independently: the raw values are kept.
        b.property_fn(
            std::string("anchor_") + sides[i], VT::Float, [s](Control& c, const Variant& v) { c.set_anchor(s, v.as_float(), true); },
            [s](const Control& c) { return Variant(c.get_anchor(s)); });
        // Together with the anchors this makes eight properties, two for each side.
        b.property_fn(
            std::string("offset_") + sides[i], VT::Float, [s](Control& c, const Variant& v) { c.set_offset(s, v.as_float()); },
            [s](const Control& c) { return Variant(c.get_offset(s)); });
    }
    // A preset is applied when written and can't be read back: the getter returns -1 whatever the
    // anchors are.
    b.property_fn(
        "anchors_preset", VT::Int,
        [](Control& c, const Variant& v) {
            int64_t p = v.as_int();
            // The range is tested before the cast, as a stored number may match no preset. Values
            // below 0 or above FullRect are ignored. That includes the getter's -1, so writing
            // back what was read leaves the anchors alone.
            if (p >= 0 && p <= int64_t(LayoutPreset::FullRect)) c.set_anchors_preset(LayoutPreset(p), true);
        },
        [](const Control&) { return Variant(int64_t(-1)); });
    // Text overrides, by the short name and by the themed name.
    for (const char* prefix : {"", "theme_override_font_sizes/"}) {
        // Both spellings write the same "font_size" override, so the one set last wins. The
        // fallback of 16 equals theme_defaults::FONT_SIZE; keep them in step.
        b.property_fn(
            std::string(prefix) + "font_size", VT::Int,
            [](Control& c, const Variant& v) { c.add_theme_font_size_override("font_size", int(v.as_int())); },
            [](const Control& c) { return Variant(int64_t(c.get_theme_font_size("font_size", 16))); });
    }
    // Seven names, each under a plain and a prefixed property, make fourteen properties.
    // "font_color" and "theme_override_colors/font_color" read and write the same override, with
    // white as the fallback.
    for (const char* name : {"font_color", "font_outline_color", "font_shadow_color", "font_hover_color",
                             "font_pressed_color", "font_disabled_color", "default_color"}) {
        // A std::string is needed for the concatenation below, and each lambda keeps its own copy.
        std::string n = name;
        for (const std::string& prop : {n, "theme_override_colors/" + n}) {
            b.property_fn(
                prop, VT::Color, [n](Control& c, const Variant& v) { c.add_theme_color_override(n, v.as_color()); },
                [n](const Control& c) { return Variant(c.get_theme_color(n, Color(1, 1, 1, 1))); });
        }
    }
    for (const char* name : {"outline_size", "separation", "h_separation", "v_separation", "margin_left", "margin_top",
                             "margin_right", "margin_bottom", "line_separation"}) {
        theme_constant(b, std::string("theme_override_constants/") + name, name, 0);
        // outline_size can also be reached without the prefix, like the font size and colours;
        // "separation" has only the prefixed form.
        if (std::string(name) == "outline_size") theme_constant(b, name, name, 0);
    }
}

// The limits, step and value are registered once on Range, so its three subclasses list only their
// own switches. value is bound to the setter without a signal, so that loading a scene isn't
// reported as a change.
void register_ranges(ClassRegistry& reg) {
    reg.add_abstract_class<Range>("Range", "Control")
        .property("min_value", &Range::set_min, &Range::get_min)
        .property("max_value", &Range::set_max, &Range::get_max)
        .property("step", &Range::set_step, &Range::get_step)
        .property("value", &Range::set_value_no_signal, &Range::get_value)
        .field("rounded", &Range::rounded);
    reg.add_class<ProgressBar>("ProgressBar", "Range")
        .field("show_percentage", &ProgressBar::show_percentage)
        .field("fill_mode", &ProgressBar::fill_mode);
    reg.add_class<HSlider>("HSlider", "Range").field("editable", &HSlider::editable).field("scrollable", &HSlider::scrollable);
    reg.add_class<SpinBox>("SpinBox", "Range")
        .field("prefix", &SpinBox::prefix)
        .field("suffix", &SpinBox::suffix)
        .field("editable", &SpinBox::editable);
}

void register_widgets(ClassRegistry& reg) {
    reg.add_class<Label>("Label", "Control")
        .property("text", &Label::set_text, &Label::get_text)
        .field("horizontal_alignment", &Label::horizontal_alignment)
        .field("vertical_alignment", &Label::vertical_alignment)
        .property("autowrap_mode", &Label::set_autowrap_mode, &Label::get_autowrap_mode)
        .property("uppercase", &Label::set_uppercase, &Label::is_uppercase)
        .property("clip_text", &Label::set_clip_text, &Label::is_clipping_text)
        .field("visible_characters", &Label::visible_characters);
    // button_pressed also uses a no-signal setter, so restoring a toggled button from data doesn't
    // count as a press.
    reg.add_class<Button>("Button", "Control")
        .property("text", &Button::set_text, &Button::get_text)
        .property("disabled", &Button::set_disabled, &Button::is_disabled)
        .property("toggle_mode", &Button::set_toggle_mode, &Button::is_toggle_mode)
        .property("button_pressed", &Button::set_pressed_no_signal, &Button::is_pressed)
        .field("flat", &Button::flat)
        .field("alignment", &Button::alignment)
        .field("clip_text", &Button::clip_text)
        .field("action_mode", &Button::action_mode);
    // Adds nothing of its own; text, disabled and the rest are registered on its parent, Button.
    reg.add_class<OptionButton>("OptionButton", "Button");
    reg.add_class<MenuButton>("MenuButton", "Button");
    // Named as a child of Control although the C++ base is TextField, which isn't registered here.
    // Setting text sends the caret and scroll back to the start and emits no text_changed.
    reg.add_class<TextEdit>("TextEdit", "Control")
        .property("text", &TextEdit::set_text, &TextEdit::get_text)
        .field("editable", &TextEdit::editable)
        .field("wrap", &TextEdit::wrap)
        .field("placeholder_text", &TextEdit::placeholder_text);
    reg.add_class<ColorPickerButton>("ColorPickerButton", "Button")
        .property("color", &ColorPickerButton::set_pick_color, &ColorPickerButton::get_pick_color)
        .field("edit_alpha", &ColorPickerButton::edit_alpha);
    // The texture is exposed as its path: writing gets a texture from the string, and reading
    // turns the current one back into a path. expand_mode needs its setter because that updates
    // the minimum size; stretch_mode doesn't affect the minimum size and can be a plain field.
    reg.add_class<TextureRect>("TextureRect", "Control")
        .property_fn(
            "texture", VT::String, [](TextureRect& t, const Variant& v) { t.set_texture(texture_from_path(v.as_string())); },
            [](const TextureRect& t) { return Variant(texture_path(t.get_texture())); })
        .field("stretch_mode", &TextureRect::stretch_mode)
        .property("expand_mode", &TextureRect::set_expand_mode, &TextureRect::get_expand_mode)
        .field("flip_h", &TextureRect::flip_h)
        .field("flip_v", &TextureRect::flip_v);
    reg.add_class<ColorRect>("ColorRect", "Control").property("color", &ColorRect::set_color, &ColorRect::get_color);
    reg.add_class<Panel>("Panel", "Control");
    reg.add_class<RichTextLabel>("RichTextLabel", "Control")
        .property("text", &RichTextLabel::set_text, &RichTextLabel::get_text)
        .field("bbcode_enabled", &RichTextLabel::bbcode_enabled)
        .property("fit_content", &RichTextLabel::set_fit_content, &RichTextLabel::is_fit_content)
        .field("visible_characters", &RichTextLabel::visible_characters)
        .field("autowrap", &RichTextLabel::autowrap)
        .field("scroll_active", &RichTextLabel::scroll_active);
    reg.add_class<LineEdit>("LineEdit", "Control")
        .property("text", &LineEdit::set_text, &LineEdit::get_text)
        .field("placeholder_text", &LineEdit::placeholder_text)
        .field("editable", &LineEdit::editable)
        .field("max_length", &LineEdit::max_length)
        .field("secret", &LineEdit::secret)
        .field("alignment", &LineEdit::alignment);
    // Comes before PopupMenu, which names it as its parent.
    reg.add_class<Popup>("Popup", "Control");
    reg.add_class<PopupMenu>("PopupMenu", "Popup");
}

// No separation or margin properties appear here; those names are theme constants registered on
// Control, reached through the theme_override_constants/ prefix.
void register_containers(ClassRegistry& reg) {
    reg.add_class<Container>("Container", "Control");
    // Abstract, serving as the parent of HBoxContainer and VBoxContainer; alignment is registered
    // once for both.
    reg.add_abstract_class<BoxContainer>("BoxContainer", "Container").field("alignment", &BoxContainer::alignment);
    reg.add_class<HBoxContainer>("HBoxContainer", "BoxContainer");
    reg.add_class<VBoxContainer>("VBoxContainer", "BoxContainer");
    reg.add_class<GridContainer>("GridContainer", "Container")
        .property("columns", &GridContainer::set_columns, &GridContainer::get_columns);
    reg.add_class<HFlowContainer>("HFlowContainer", "Container");
    reg.add_class<MarginContainer>("MarginContainer", "Container");
    reg.add_class<CenterContainer>("CenterContainer", "Container").field("use_top_left", &CenterContainer::use_top_left);
    reg.add_class<PanelContainer>("PanelContainer", "Container");
    // The stored names spell the axis out: scroll_vertical goes to set_v_scroll and
    // scroll_horizontal to set_h_scroll.
    reg.add_class<ScrollContainer>("ScrollContainer", "Container")
        .field("horizontal_scroll_mode", &ScrollContainer::horizontal_scroll_mode)
        .field("vertical_scroll_mode", &ScrollContainer::vertical_scroll_mode)
        .field("scroll_deadzone", &ScrollContainer::scroll_deadzone)
        .property("scroll_vertical", &ScrollContainer::set_v_scroll, &ScrollContainer::get_v_scroll)
        .property("scroll_horizontal", &ScrollContainer::set_h_scroll, &ScrollContainer::get_h_scroll);
    // The one class added here that doesn't descend from Control: its parent is Node2D.
    reg.add_class<Area2D>("Area2D", "Node2D").field("input_pickable", &Area2D::input_pickable);
}

}  // namespace

// Keep Control first: the later steps name it as a parent, directly or through classes such as
// Range and Container.
void register_ui_classes(ClassRegistry& reg) {
    register_control(reg);
    register_ranges(reg);
    register_widgets(reg);
    register_containers(reg);
}

}  // namespace eng
