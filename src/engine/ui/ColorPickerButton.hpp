// ColorPickerButton: a button showing a colour swatch; pressing it opens a small popup (child
// "_Popup") with red, green, blue and alpha sliders. Each slider move emits color_changed.
#pragma once

#include "engine/ui/Button.hpp"

namespace eng {

class Popup;
class HSlider;
class ColorRect;

class ColorPickerButton : public Button {
public:
    ColorPickerButton();
    explicit ColorPickerButton(std::string name);
    const char* class_name() const override { return "ColorPickerButton"; }

    Color get_pick_color() const { return color_; }
    // No signal.
    void set_pick_color(const Color& c);
    bool edit_alpha = true;
    Popup* get_popup() { return popup_; }

    Signal<const Color&> color_changed;
    Signal<> popup_closed;

    void _draw(Canvas& c) override;

protected:
    void on_action() override;

private:
    void sync_sliders();
    Color color_{1, 1, 1, 1};
    Popup* popup_ = nullptr;
    HSlider* sliders_[4] = {};
    ColorRect* preview_ = nullptr;
    bool syncing_ = false;
};

}  // namespace eng
