/*
 * Turns pointer and key input into presses and draws the button from the resulting state.
 * _gui_input tracks a press through press_attempt_ and pressing_inside_, then hands a completed
 * one to on_action, which flips toggle state, settles the group and emits the signals.
 * get_draw_mode reduces the flags to one mode, from which the style box and font colour are picked
 * for both _draw and draw_key. Signal handlers may free the button, so the input and action paths
 * hold a NodeRef and check it before touching members again.
 */
#include "engine/ui/Button.hpp"

#include <typeinfo>

#include "engine/input/InputEvent.hpp"
#include "engine/ui/ButtonGroup.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/ThemeDefaults.hpp"

namespace eng {

Button::Button() : Button("Button") {}
Button::Button(std::string name, std::string text) : Control(std::move(name)), text_(std::move(text)) {
    focus_mode = FocusMode::All;
    mouse_default_cursor_shape = CursorShape::PointingHand;
    update_minimum_size();
}

Button::~Button() {
    // The group hands out plain Button pointers, so the button has to leave it before it is
    // destroyed.
    if (group_) group_->_remove(this);
}

void Button::set_text(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    update_minimum_size();
}

void Button::set_icon(TextureRef t) {
    icon = std::move(t);
    update_minimum_size();
}

void Button::set_disabled(bool d) {
    disabled_ = d;
    // Disabling during a press forgets the press, so a release that comes after enabling again
    // does not act.
    if (d) {
        press_attempt_ = false;
        pressing_inside_ = false;
    }
}

void Button::set_toggle_mode(bool t) {
    toggle_mode_ = t;
    if (!t) pressed_ = false;
}

void Button::set_pressed(bool p) {
    if (!toggle_mode_ || p == pressed_) return;
    pressed_ = p;
    // Only switching on reaches the group. The others are switched off through this same method,
    // so they do not call back into unpress_group.
    if (p) unpress_group();
    toggled.emit(pressed_);
}

// Changes this button alone: the group's other buttons keep their state.
void Button::set_pressed_no_signal(bool p) {
    if (!toggle_mode_) return;
    pressed_ = p;
}

void Button::set_button_group(std::shared_ptr<ButtonGroup> g) {
    // The old group is left before the new one is joined. Passing null leaves toggle mode on.
    if (group_) group_->_remove(this);
    group_ = std::move(g);
    if (group_) {
        toggle_mode_ = true;
        group_->_add(this);
    }
}

void Button::unpress_group() {
    if (!group_) return;
    // Without allow_unpress, acting on the button that is already on keeps it on: on_action flips
    // it to false and this line sets it back to true before toggled is emitted.
    if (toggle_mode_ && !group_->allow_unpress) pressed_ = true;
    auto g = group_;  // kept alive while the others' handlers run
    NodeRef<Button> self(this);
    // The others are collected as NodeRefs first, because a toggled handler may free buttons or
    // change the group during the loop below.
    std::vector<NodeRef<Button>> others;
    for (Button* b : g->get_buttons())
        if (b != this) others.emplace_back(b);
    for (auto& o : others) {
        if (!self.get()) return;
        if (Button* b = o.get(); b && b->is_pressed()) b->set_pressed(false);
    }
}

DrawMode Button::get_draw_mode() const {
    if (disabled_) return DrawMode::Disabled;
    // Hover looks apply only while no press is in progress; a held button shows its press instead.
    if (!press_attempt_ && is_hovered()) return pressed_ ? DrawMode::HoverPressed : DrawMode::Hover;
    bool pressing;
    if (press_attempt_) {
        pressing = pressing_inside_ || keep_pressed_outside;
        // Holding previews the result of the toggle: a button that is on draws as Normal while
        // held inside, and as Pressed again once the pointer leaves, unless keep_pressed_outside
        // is set.
        if (pressed_) pressing = !pressing;
    } else {
        pressing = pressed_;
    }
    return pressing ? DrawMode::Pressed : DrawMode::Normal;
}

std::shared_ptr<StyleBoxFlat> Button::current_style() const {
    if (flat) return nullptr;
    // The theme's style of the state, else the default one of that name.
    const char* state = nullptr;
    switch (get_draw_mode()) {
        case DrawMode::Normal: state = "normal"; break;
        case DrawMode::Hover: state = "hover"; break;
        case DrawMode::HoverPressed:
            if (auto s = get_theme_stylebox("hover_pressed")) return s;
            state = "pressed";  // no default of its own
            break;
        case DrawMode::Pressed: state = "pressed"; break;
        case DrawMode::Disabled: state = "disabled"; break;
    }
    if (!state) return nullptr;
    if (auto s = get_theme_stylebox(state)) return s;
    return theme_defaults::button(state);
}

Color Button::current_font_color() const {
    Color base = get_theme_color("font_color", theme_defaults::font_color());
    switch (get_draw_mode()) {
        case DrawMode::Normal:
            if (has_focus()) return get_theme_color("font_focus_color", base);
            return base;
        // The last argument is the fallback: an overridden font_color carries over to hover in
        // place of the built-in hover colour, and the pressed case below does the same.
        case DrawMode::Hover: return get_theme_color("font_hover_color", has_theme_color_override("font_color") ? base : theme_defaults::font_hover_color());
        case DrawMode::HoverPressed:
            if (has_theme_color_override("font_hover_pressed_color")) return get_theme_color("font_hover_pressed_color", base);
            [[fallthrough]];
        case DrawMode::Pressed: return get_theme_color("font_pressed_color", has_theme_color_override("font_color") ? base : theme_defaults::font_pressed_color());
        case DrawMode::Disabled: return get_theme_color("font_disabled_color", base.with_alpha(base.a * 0.45));
    }
    return base;
}

Vector2 Button::_get_minimum_size() const {
    auto style = flat ? nullptr : (get_theme_stylebox("normal") ? get_theme_stylebox("normal") : theme_defaults::button("normal"));
    Vector2 m = style ? style->get_minimum_size() : Vector2();
    TextStyle st = make_text_style("font_color", theme_defaults::FONT_SIZE, Color(1, 1, 1, 1));
    double lh = Canvas::line_height(st);
    Vector2 content;
    if (!text_.empty()) {
        Vector2 ts = Canvas::measure_text(text_, st);
        // A clipped caption asks for no width, so the button may be narrower than its text, but it
        // still reserves the line height.
        content = Vector2(clip_text ? 0 : std::ceil(ts.x), lh);
    }
    if (icon) {
        double ih = std::min<double>(icon->height(), std::max(lh, double(icon->height())));
        content.x += icon->width() + (text_.empty() ? 0 : get_theme_constant("h_separation", 4));
        content.y = std::max(content.y, ih);
    }
    return m + content;
}

void Button::_draw(Canvas& c) {
    Rect2 r(Vector2(), get_size());
    auto style = current_style();
    if (style) style->draw(c, r);
    // Only a screen's own focus look is drawn: a tapped button should not keep a frame.
    if (has_focus() && !flat && get_draw_mode() != DrawMode::Disabled)
        if (auto f = get_theme_stylebox("focus")) f->draw(c, r);
    Rect2 cr = style ? style->content_rect(r) : r;
    TextStyle st = make_text_style("font_color", theme_defaults::FONT_SIZE, Color(1, 1, 1, 1));
    st.color = current_font_color();
    double x0 = cr.position.x;
    if (icon && icon->width() > 0) {
        // The icon shrinks to the content height and is never enlarged: a 32x32 icon in a height
        // of 16 is drawn 16 wide. Without a caption it is centred; otherwise it sits at the left
        // and the caption starts after it.
        double ih = std::min<double>(icon->height(), cr.size.y);
        double iw = icon->width() * ih / std::max(1, icon->height());
        double ix = text_.empty() ? cr.position.x + (cr.size.x - iw) * 0.5 : cr.position.x;
        Color im = get_draw_mode() == DrawMode::Disabled ? Color(1, 1, 1, 0.4) : Color(1, 1, 1, 1);
        c.draw_texture_rect(*icon, Rect2(ix, cr.position.y + (cr.size.y - ih) * 0.5, iw, ih), im);
        if (!text_.empty()) x0 += iw + get_theme_constant("h_separation", 4);
    }
    if (!text_.empty() && st.color.a > 0) {
        double lh = Canvas::line_height(st);
        double y = std::floor(cr.position.y + (cr.size.y - lh) * 0.5);
        double w = cr.right() - x0;
        std::optional<Rect2> old;
        if (clip_text) old = c.clip_to_local_rect(cr);
        c.draw_text(Vector2(x0, y), text_, st, alignment, w);
        if (clip_text) c.set_clip_rect(old);
    }
}

// Must cover everything _draw reads: an input added there but not here would leave a stale picture
// on screen. A draw_key_callback is asked first, so it can supply a key even where the exact-type
// check would give 0.
uint64_t Button::draw_key() const {
    if (draw_key_callback) return draw_key_callback();
    if (typeid(*this) != typeid(Button) || draw_callback) return 0;
    DrawKeyHash k;
    const Vector2 size = get_size();
    k.add(size.x), k.add(size.y);
    const DrawMode mode = get_draw_mode();
    k.add(mode), k.add(flat);
    const auto style = current_style();
    k.add(style != nullptr);
    if (style) style->add_to_key(k);
    const bool focus_box = has_focus() && !flat && mode != DrawMode::Disabled;
    const auto focus = focus_box ? get_theme_stylebox("focus") : nullptr;
    k.add(focus != nullptr);
    if (focus) focus->add_to_key(k);
    k.bytes(text_.data(), text_.size());
    TextStyle st = make_text_style("font_color", theme_defaults::FONT_SIZE, Color(1, 1, 1, 1));
    st.color = current_font_color();
    k.add(st.size), k.add(st.outline_size), k.add(st.bold);
    k.add_color(st.color), k.add_color(st.outline_color), k.add_color(st.shadow_color);
    k.add(st.shadow_offset.x), k.add(st.shadow_offset.y);
    k.bytes(st.font_path.data(), st.font_path.size());
    k.add(alignment), k.add(clip_text);
    k.add(icon != nullptr);
    // The icon's serial and version go in along with its size, not its pixels.
    if (icon) k.add(icon->serial()), k.add(icon->version()), k.add(icon->width()), k.add(icon->height());
    k.add(get_theme_constant("h_separation", 4));
    return k.key();
}

void Button::on_action() {
    // A handler may free this button: stop as soon as it is gone.
    NodeRef<Button> self(this);
    // Order matters to handlers: the state is final and the group settled before the group's
    // pressed, then toggled, then the button's own pressed is emitted.
    if (toggle_mode_) {
        pressed_ = !pressed_;
        unpress_group();
        if (!self.get()) return;
        if (auto g = group_) g->pressed.emit(this);
        if (!self.get()) return;
        toggled.emit(pressed_);
        if (!self.get()) return;
    }
    pressed.emit();
}

bool Button::_gui_input(const InputEvent& ev) {
    bool left = ev.type == InputType::MouseButton && ev.button == MouseButton::Left;
    // A disabled button still consumes the left button, press and release alike; other events pass
    // on.
    if (disabled_) return left;
    if (left && ev.pressed) {
        press_attempt_ = true;
        pressing_inside_ = true;
        if (focus_mode != FocusMode::None) grab_focus();
        NodeRef<Button> self(this);
        button_down.emit();
        if (!self.get()) return true;
        // The press is cleared before acting, so the later release finds no attempt and cannot act
        // a second time.
        if (action_mode == ActionMode::Press) {
            press_attempt_ = false;
            pressing_inside_ = false;
            on_action();
        }
        return true;
    }
    if (left && !ev.pressed) {
        if (!press_attempt_) return true;
        // Tested at the release position itself, so the result does not depend on a motion event
        // having come first.
        bool inside = has_point(ev.position);
        press_attempt_ = false;
        pressing_inside_ = false;
        NodeRef<Button> self(this);
        button_up.emit();
        if (self.get() && inside && action_mode == ActionMode::Release) on_action();
        return true;
    }
    if (ev.type == InputType::MouseMotion && press_attempt_) {
        pressing_inside_ = has_point(ev.position);
        return true;
    }
    // Ignoring echoes makes a held key act once. Keys go straight to the action, whatever
    // action_mode says, without button_down or button_up.
    if (ev.type == InputType::Key && ev.pressed && !ev.echo && (ev.key == Key::Enter || ev.key == Key::Space)) {
        on_action();
        return true;
    }
    return false;
}

// Ends the press without the action: button_up is emitted, but on_action is not called.
void Button::_capture_lost() {
    if (press_attempt_) button_up.emit();
    press_attempt_ = false;
    pressing_inside_ = false;
}

}  // namespace eng
