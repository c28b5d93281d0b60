// Button: a pressable control with per-state flat styles ("normal", "hover", "pressed",
// "hover_pressed", "disabled", "focus") and font colours ("font_color", "font_hover_color",
// "font_pressed_color", "font_hover_pressed_color", "font_focus_color", "font_disabled_color"),
// a caption and an optional icon. The action fires on release inside (or on press with
// ActionMode::Press). Toggle buttons flip on each action and may share a ButtonGroup.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Canvas.hpp"
#include "engine/render/Image.hpp"
#include "engine/ui/Control.hpp"

namespace eng {

class ButtonGroup;

enum class ActionMode { Press, Release };
enum class DrawMode { Normal, Pressed, Hover, Disabled, HoverPressed };

class Button : public Control {
public:
    Button();
    explicit Button(std::string name, std::string text = {});
    ~Button() override;
    const char* class_name() const override { return "Button"; }

    const std::string& get_text() const { return text_; }
    void set_text(const std::string& t);
    TextureRef icon;
    void set_icon(TextureRef t);
    HAlign alignment = HAlign::Center;
    bool clip_text = false;
    bool flat = false;  // no style boxes at all
    ActionMode action_mode = ActionMode::Release;
    // While held, stays pressed when the pointer leaves (the action still needs a release inside).
    bool keep_pressed_outside = false;

    bool is_disabled() const { return disabled_; }
    void set_disabled(bool d);
    bool is_toggle_mode() const { return toggle_mode_; }
    void set_toggle_mode(bool t);
    // The toggled-on state (toggle buttons only).
    bool is_pressed() const { return pressed_; }
    // Emits toggled when it changes (and releases the group's other buttons).
    void set_pressed(bool p);
    void set_pressed_no_signal(bool p);
    // Joins the group (makes the button a toggle button); null leaves it.
    void set_button_group(std::shared_ptr<ButtonGroup> g);
    std::shared_ptr<ButtonGroup> get_button_group() const { return group_; }
    // True while the pointer holds it down inside.
    bool is_held() const { return press_attempt_ && pressing_inside_; }
    DrawMode get_draw_mode() const;

    Signal<> pressed;
    Signal<bool> toggled;
    Signal<> button_down;
    Signal<> button_up;

    Vector2 _get_minimum_size() const override;
    void _draw(Canvas& c) override;
    // What _draw reads (state box and focus box contents, caption, font, colours, icon, size),
    // so a button that did not change is drawn from what it recorded; 0 for a subclass or a
    // button with a draw callback, which may draw what only they know.
    uint64_t draw_key() const override;
    bool _gui_input(const InputEvent& ev) override;
    void _capture_lost() override;

protected:
    // The state box to draw (override, else the built-in one); null for flat buttons.
    std::shared_ptr<StyleBoxFlat> current_style() const;
    Color current_font_color() const;
    // The action: toggles, emits toggled and pressed.
    virtual void on_action();
    void unpress_group();

private:
    std::string text_;
    bool disabled_ = false;
    bool toggle_mode_ = false;
    bool pressed_ = false;
    bool press_attempt_ = false;
    bool pressing_inside_ = false;
    std::shared_ptr<ButtonGroup> group_;
};

}  // namespace eng
