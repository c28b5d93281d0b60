/*
 * Keeps the entries in one vector and walks it from top to bottom for sizing, painting and hit
 * testing, so the row heights used in those three places must agree. Pointer events go through
 * item_at() into hover_, which _draw() highlights and a left release turns into a choice. Setters
 * and getters that take an index skip one that is out of range.
 */
#include "engine/ui/PopupMenu.hpp"

#include <cmath>
#include <utility>

#include "engine/input/InputEvent.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/ThemeDefaults.hpp"

namespace eng {

namespace {
constexpr double PAD_X = 10, PAD_Y = 4, SEP_H = 9;
}

PopupMenu::PopupMenu() : PopupMenu("PopupMenu") {}
PopupMenu::PopupMenu(std::string name) : Popup(std::move(name)) {}

void PopupMenu::add_item(const std::string& text, int id) {
    Item item;
    item.text = text;
    // Any negative id becomes the index the item is about to get. Separators count too: after one
    // item and one separator the next default id is 2.
    item.id = id < 0 ? int(items_.size()) : id;
    items_.push_back(std::move(item));
    update_minimum_size();
}

void PopupMenu::add_separator() {
    Item it;
    it.separator = true;
    it.disabled = true;
    items_.push_back(it);
    update_minimum_size();
}

void PopupMenu::clear() {
    items_.clear();
    // The old index would highlight an unrelated row once the menu is filled again.
    hover_ = -1;
    update_minimum_size();
}

const PopupMenu::Item* PopupMenu::get_item(int i) const { return i >= 0 && i < int(items_.size()) ? &items_[size_t(i)] : nullptr; }
void PopupMenu::set_item_disabled(int i, bool d) {
    if (i >= 0 && i < int(items_.size())) items_[size_t(i)].disabled = d;
}
void PopupMenu::set_item_checked(int i, bool c) {
    if (i >= 0 && i < int(items_.size())) items_[size_t(i)].checked = c;
}
void PopupMenu::set_item_text(int i, const std::string& t) {
    if (i >= 0 && i < int(items_.size())) items_[size_t(i)].text = t;
    update_minimum_size();
}
void PopupMenu::set_item_metadata(int i, const Variant& v) {
    if (i >= 0 && i < int(items_.size())) items_[size_t(i)].metadata = v;
}
Variant PopupMenu::get_item_metadata(int i) const {
    return i >= 0 && i < int(items_.size()) ? items_[size_t(i)].metadata : Variant();
}
int PopupMenu::get_item_index(int id) const {
    // The first of several equal ids wins. Separators keep the id -1 and are skipped, and
    // add_item() stores no negative id, so searching for -1 finds nothing.
    for (size_t i = 0; i < items_.size(); ++i)
        if (!items_[i].separator && items_[i].id == id) return int(i);
    return -1;
}

double PopupMenu::item_height() const {
    TextStyle st = make_text_style("font_color", theme_defaults::FONT_SIZE, theme_defaults::font_color());
    return std::ceil(Canvas::line_height(st) + 2 * PAD_Y);
}

Vector2 PopupMenu::_get_minimum_size() const {
    TextStyle st = make_text_style("font_color", theme_defaults::FONT_SIZE, theme_defaults::font_color());
    double w = 0, h = 0;
    for (auto& it : items_) {
        if (it.separator) {
            h += SEP_H;
            continue;
        }
        w = std::max(w, Canvas::measure_text(it.text, st).x);
        h += item_height();
    }
    auto panel = get_theme_stylebox("panel");
    if (!panel) panel = theme_defaults::popup_panel();
    // The extra 16 keeps the text clear of the check dot, which _draw() puts 10 in from the right
    // edge. Text 50.2 wide asks for 51 + 20 + 16 = 87 plus the panel.
    return Vector2(std::ceil(w) + 2 * PAD_X + 16, h) + panel->get_minimum_size();
}

int PopupMenu::item_at(const Vector2& p) const {
    auto panel = get_theme_stylebox("panel");
    if (!panel) panel = theme_defaults::popup_panel();
    double y = panel->get_margin(1);
    if (p.x < 0 || p.x >= get_size().x) return -1;
    // Ranges are half open, so a shared edge belongs to the lower row. With a top margin of 4 and
    // rows of 24, 9 and 24, y = 30 falls in 28..37 and gives index 1, even though that row is a
    // separator.
    for (size_t i = 0; i < items_.size(); ++i) {
        double h = items_[i].separator ? SEP_H : item_height();
        if (p.y >= y && p.y < y + h) return int(i);
        y += h;
    }
    return -1;
}

void PopupMenu::_draw(Canvas& c) {
    Popup::_draw(c);
    auto panel = get_theme_stylebox("panel");
    if (!panel) panel = theme_defaults::popup_panel();
    Rect2 cr = panel->content_rect(Rect2(Vector2(), get_size()));
    TextStyle st = make_text_style("font_color", theme_defaults::FONT_SIZE, theme_defaults::font_color());
    double y = cr.position.y, ih = item_height();
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (it.separator) {
            c.draw_line(Vector2(cr.position.x + 4, y + SEP_H * 0.5), Vector2(cr.right() - 4, y + SEP_H * 0.5),
                        Color(1, 1, 1, 0.15), 1);
            y += SEP_H;
            continue;
        }
        if (int(i) == hover_ && !it.disabled) {
            auto hl = get_theme_stylebox("hover");
            if (!hl) {
                // Built on first use and then shared by all menus without a "hover" style.
                static auto def = [] {
                    auto s = StyleBoxFlat::make(theme_defaults::accent().with_alpha(0.35));
                    s->set_corner_radius_all(4);
                    return s;
                }();
                hl = def;
            }
            hl->draw(c, Rect2(cr.position.x, y, cr.size.x, ih));
        }
        // A copy for each row, so dimming a disabled item does not carry over to the next.
        TextStyle t = st;
        if (it.disabled) t.color = t.color.with_alpha(0.4);
        c.draw_text(Vector2(cr.position.x + PAD_X, y + PAD_Y), it.text, t);
        if (it.checked) c.draw_circle(Vector2(cr.right() - 10, y + ih * 0.5), 3, theme_defaults::accent());
        y += ih;
    }
}

bool PopupMenu::_gui_input(const InputEvent& ev) {
    if (ev.type == InputType::MouseMotion) {
        hover_ = item_at(ev.position);
        return true;
    }
    if (ev.type == InputType::MouseButton && ev.button == MouseButton::Left) {
        hover_ = item_at(ev.position);
        // The choice falls on release, so the player can press on one row, slide and let go on
        // another.
        if (!ev.pressed && hover_ >= 0) {
            const Item& it = items_[size_t(hover_)];
            if (!it.disabled && !it.separator) {
                // Copied before anything is emitted: a handler may clear or refill the menu, which
                // would leave `it` dangling. The menu is already hidden when the handlers run, so
                // they may open it again.
                int idx = hover_, id = it.id;
                hide_popup();
                id_pressed.emit(id);
                index_pressed.emit(idx);
            }
        }
        return true;
    }
    return ev.type == InputType::MouseButton;
}

}  // namespace eng
