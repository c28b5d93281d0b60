/*
 * Builds its popup once, in the constructor, and keeps raw pointers to the parts it updates later.
 * The shared state is color_: a slider move writes one channel, repaints the preview and emits
 * color_changed, while set_pick_color and opening the popup push color_ back into the sliders
 * silently. Pressing the button opens or closes the popup, and drawing reads color_ directly.
 */
#include "engine/ui/ColorPickerButton.hpp"

#include <cmath>

#include "engine/render/Canvas.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/HSlider.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/Popup.hpp"
#include "engine/ui/StyleBoxFlat.hpp"

namespace eng {

ColorPickerButton::ColorPickerButton() : ColorPickerButton("ColorPickerButton") {}
ColorPickerButton::ColorPickerButton(std::string name) : Button(std::move(name)) {
    auto popup = std::make_unique<Popup>("_Popup");
    // The raw pointer is taken before the unique_ptr is moved into the tree, which then owns the
    // popup. The preview and sliders are handled the same way.
    popup_ = popup.get();
    auto margin = std::make_unique<MarginContainer>("Margin");
    margin->set_margins(10, 10, 10, 10);
    margin->set_anchors_preset(LayoutPreset::FullRect);
    auto box = std::make_unique<VBoxContainer>("Rows");
    auto preview = std::make_unique<ColorRect>("Preview", color_);
    preview->set_custom_minimum_size(Vector2(0, 22));
    preview_ = preview.get();
    box->add_child(std::move(preview));
    const char* names[4] = {"R", "G", "B", "A"};
    for (int i = 0; i < 4; ++i) {
        auto row = std::make_unique<HBoxContainer>(std::string("Row") + names[i]);
        auto label = std::make_unique<Label>(std::string("Label") + names[i], names[i]);
        label->set_custom_minimum_size(Vector2(16, 0));
        auto slider = std::make_unique<HSlider>(std::string("Slider") + names[i]);
        slider->set_max(255);
        slider->set_step(1);
        slider->set_custom_minimum_size(Vector2(160, 20));
        slider->size_flags_horizontal = SizeFlags::EXPAND_FILL;
        sliders_[i] = slider.get();
        slider->value_changed.connect([this, i](double v) {
            // While sync_sliders runs, a slider value must not be written back: it is rounded to
            // 1/255 and would coarsen color_.
            if (syncing_) return;
            // Sliders run 0 to 255 and channels 0 to 1, so 51 becomes 0.2.
            double ch = v / 255.0;
            if (i == 0) color_.r = ch;
            if (i == 1) color_.g = ch;
            if (i == 2) color_.b = ch;
            if (i == 3) color_.a = ch;
            preview_->color = color_;
            color_changed.emit(color_);
        });
        row->add_child(std::move(label));
        row->add_child(std::move(slider));
        box->add_child(std::move(row));
    }
    margin->add_child(std::move(box));
    popup_->add_child(std::move(margin));
    popup_->popup_hide.connect([this] { popup_closed.emit(); });
    add_child(std::move(popup));
    sync_sliders();
}

void ColorPickerButton::set_pick_color(const Color& c) {
    // Clamped first, so the sliders are not handed values outside their range.
    color_ = c.clamped();
    sync_sliders();
}

void ColorPickerButton::sync_sliders() {
    syncing_ = true;
    const double ch[4] = {color_.r, color_.g, color_.b, color_.a};
    // Rounds to the nearest step: 0.5 gives 127.5 and shows as 128, while color_ itself stays 0.5
    // until that slider is moved.
    for (int i = 0; i < 4; ++i)
        if (sliders_[i]) sliders_[i]->set_value_no_signal(std::round(ch[i] * 255.0));
    if (preview_) preview_->color = color_;
    syncing_ = false;
}

void ColorPickerButton::on_action() {
    Button::on_action();
    // A press while the popup is open only closes it.
    if (popup_->is_open()) {
        popup_->hide_popup();
        return;
    }
    // The alpha slider's parent is its whole row, so label and slider hide together. The alpha
    // already in color_ is kept.
    if (auto* row = dynamic_cast<Control*>(sliders_[3]->get_parent())) row->set_visible(edit_alpha);
    sync_sliders();
    // Opens 2 px below the button's height, and 28 px shorter without the alpha row.
    popup_->popup(Rect2(0, get_size().y + 2, 220, edit_alpha ? 160 : 132));
}

void ColorPickerButton::_draw(Canvas& c) {
    Button::_draw(c);
    auto style = current_style();
    Rect2 r = style ? style->content_rect(Rect2(Vector2(), get_size())) : Rect2(Vector2(), get_size());
    // If the style leaves under 2 px for content, the swatch uses the button's own rect inset by 4
    // px.
    if (r.size.x < 2 || r.size.y < 2) r = Rect2(Vector2(), get_size()).grow(-4);
    // Checks behind the swatch so a transparent colour reads as such.
    double cs = 6;
    for (double y = r.position.y; y < r.bottom(); y += cs)
        for (double x = r.position.x; x < r.right(); x += cs) {
            // Column plus row decides the shade, so neighbouring cells differ.
            bool dark = (int((x - r.position.x) / cs) + int((y - r.position.y) / cs)) % 2;
            // Cells at the right and bottom edges are cut to fit: a 20 px width gives 6, 6, 6 and
            // 2.
            c.draw_rect(Rect2(x, y, std::min(cs, r.right() - x), std::min(cs, r.bottom() - y)),
                        dark ? Color(0.55, 0.55, 0.55) : Color(0.8, 0.8, 0.8));
        }
    c.draw_rect(r, color_);
}

}  // namespace eng
