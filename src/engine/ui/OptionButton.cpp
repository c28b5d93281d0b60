/*
 * Shows the chosen entry of a popup list as the button's caption. The items live in the popup, and
 * this class keeps only the selected index, with -1 for none. A pick in the popup runs select()
 * and then emits item_selected; calling select() from code changes caption and check marks without
 * a signal.
 */
#include "engine/ui/OptionButton.hpp"

#include "engine/scene/SceneTree.hpp"
#include "engine/ui/PopupMenu.hpp"

namespace eng {

OptionButton::OptionButton() : OptionButton("OptionButton") {}
OptionButton::OptionButton(std::string name) : PopupButton(std::move(name)) {
    alignment = HAlign::Left;
    popup_->index_pressed.connect([this](int idx) {
        // Picking the current item again emits nothing.
        if (idx == selected_) return;
        select(idx);
        item_selected.emit(idx);
    });
}

void OptionButton::add_item(const std::string& text, int id) {
    popup_->add_item(text, id);
    // With nothing selected, the new item becomes the selection at once, without a signal.
    if (selected_ < 0) select(popup_->get_item_count() - 1);
    update_minimum_size();
}

void OptionButton::add_separator() { popup_->add_separator(); }

void OptionButton::clear() {
    popup_->clear();
    selected_ = -1;
    set_text("");
}

int OptionButton::get_item_count() const { return popup_->get_item_count(); }

std::string OptionButton::get_item_text(int index) const {
    auto* it = popup_->get_item(index);
    return it ? it->text : std::string();
}

int OptionButton::get_item_id(int index) const {
    auto* it = popup_->get_item(index);
    return it ? it->id : -1;
}

int OptionButton::get_selected_id() const { return get_item_id(selected_); }

void OptionButton::select(int index) {
    auto* it = popup_->get_item(index);
    if (!it || it->separator) {
        selected_ = -1;
        set_text("");
        return;
    }
    selected_ = index;
    set_text(it->text);
    // Checks the chosen item and unchecks the others, like a radio group.
    for (int i = 0; i < popup_->get_item_count(); ++i) popup_->set_item_checked(i, i == index);
}

void OptionButton::set_item_disabled(int index, bool d) { popup_->set_item_disabled(index, d); }
void OptionButton::set_item_metadata(int index, const Variant& v) { popup_->set_item_metadata(index, v); }
Variant OptionButton::get_item_metadata(int index) const { return popup_->get_item_metadata(index); }
int OptionButton::get_item_index(int id) const { return popup_->get_item_index(id); }

void OptionButton::show_popup() {
    Vector2 s = get_size();
    Vector2 m = popup_->get_combined_minimum_size();
    double y = s.y + 2;
    // Opens upwards when the list would leave the bottom of the screen.
    if (get_tree()) {
        Rect2 g = get_screen_rect();
        // Screen pixels per local pixel. A button 20 high shown 40 high gives 2, so a list 100
        // high needs (100 + 2) * 2 = 204 screen pixels.
        double k = s.y > 0 ? g.size.y / s.y : 1.0;
        // Flips only if the list also fits above; otherwise it stays below.
        if (g.bottom() + (m.y + 2) * k > get_tree()->get_viewport_size().y && g.top() - (m.y + 2) * k >= 0) y = -m.y - 2;
    }
    popup_->popup(Rect2(0, y, std::max(s.x, m.x), m.y));
}

Vector2 OptionButton::_get_minimum_size() const {
    Vector2 m = Button::_get_minimum_size();
    // Room for the widest item and the arrow.
    TextStyle st = make_text_style("font_color", 16, Color(1, 1, 1, 1));
    double widest = 0;
    for (int i = 0; popup_ && i < popup_->get_item_count(); ++i)
        widest = std::max(widest, Canvas::measure_text(popup_->get_item(i)->text, st).x);
    double cur = get_text().empty() ? 0 : Canvas::measure_text(get_text(), st).x;
    // Adds only what the widest item needs beyond the current caption: 30 against 50 adds 20, plus
    // 18 for the arrow.
    return {m.x + std::max(0.0, widest - cur) + 18, m.y};
}

void OptionButton::_draw(Canvas& c) {
    Button::_draw(c);
    Vector2 s = get_size();
    double ax = s.x - 14, ay = s.y * 0.5;
    // A downward triangle 10 wide and 6 high, centred 14 pixels from the right edge, in the
    // caption's current colour.
    c.draw_colored_polygon({{ax - 5, ay - 2}, {ax + 5, ay - 2}, {ax, ay + 4}}, current_font_color());
}

}  // namespace eng
