// OptionButton: a button showing the selected item of a list; pressing it opens a PopupMenu
// below it (a child named "_Popup") and picking an item selects it and emits item_selected.
#pragma once

#include <string>

#include "engine/core/Variant.hpp"
#include "engine/ui/PopupButton.hpp"

namespace eng {

class OptionButton : public PopupButton {
public:
    OptionButton();
    explicit OptionButton(std::string name);
    const char* class_name() const override { return "OptionButton"; }

    void add_item(const std::string& text, int id = -1);
    void add_separator();
    void clear();
    int get_item_count() const;
    std::string get_item_text(int index) const;
    int get_item_id(int index) const;
    int get_selected() const { return selected_; }
    int get_selected_id() const;
    // Selects without emitting item_selected (-1 = none).
    void select(int index);
    void set_item_disabled(int index, bool d);
    void set_item_metadata(int index, const Variant& v);
    Variant get_item_metadata(int index) const;
    Variant get_selected_metadata() const { return get_item_metadata(selected_); }
    // Index of the item with this id, -1 when none.
    int get_item_index(int id) const;
    void show_popup() override;

    Signal<int> item_selected;

    Vector2 _get_minimum_size() const override;
    void _draw(Canvas& c) override;

private:
    int selected_ = -1;
};

}  // namespace eng
