// PopupMenu: a popup list of items (text, id, disabled, separators). A click on an enabled item
// emits id_pressed and index_pressed and closes the menu.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Variant.hpp"
#include "engine/ui/Popup.hpp"

namespace eng {

class PopupMenu : public Popup {
public:
    PopupMenu();
    explicit PopupMenu(std::string name);
    const char* class_name() const override { return "PopupMenu"; }

    struct Item {
        std::string text;
        int id = -1;
        bool disabled = false;
        bool separator = false;
        bool checked = false;
        Variant metadata;  // what the entry carries (an enemy id, a node id...)
    };
    // id -1 = the item's index.
    void add_item(const std::string& text, int id = -1);
    void add_separator();
    void clear();
    int get_item_count() const { return int(items_.size()); }
    const Item* get_item(int index) const;
    void set_item_disabled(int index, bool d);
    void set_item_checked(int index, bool c);
    void set_item_text(int index, const std::string& t);
    void set_item_metadata(int index, const Variant& v);
    Variant get_item_metadata(int index) const;
    int get_item_index(int id) const;
    // Item under a local point, -1 for none.
    int item_at(const Vector2& local) const;
    double item_height() const;

    Signal<int> id_pressed;
    Signal<int> index_pressed;

    Vector2 _get_minimum_size() const override;
    void _draw(Canvas& c) override;
    bool _gui_input(const InputEvent& ev) override;

private:
    std::vector<Item> items_;
    int hover_ = -1;
};

}  // namespace eng
