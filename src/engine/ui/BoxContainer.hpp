// BoxContainer: children in a row (HBoxContainer) or a column (VBoxContainer) with a gap
// ("separation" theme constant, default 4 px). Children with EXPAND share the leftover length by
// their stretch ratio; without any, the group is aligned to the begin, centre or end.
#pragma once

#include "engine/ui/Container.hpp"

namespace eng {

enum class BoxAlignment { Begin, Center, End };

class BoxContainer : public Container {
public:
    BoxContainer(std::string name, bool vertical);
    const char* class_name() const override { return vertical_ ? "VBoxContainer" : "HBoxContainer"; }

    BoxAlignment alignment = BoxAlignment::Begin;
    void set_alignment(BoxAlignment a) {
        alignment = a;
        queue_sort();
    }
    bool is_vertical() const { return vertical_; }
    int get_separation() const { return get_theme_constant("separation", 4); }

    Vector2 _get_minimum_size() const override;

protected:
    void _sort_children() override;

private:
    bool vertical_;
};

class HBoxContainer : public BoxContainer {
public:
    HBoxContainer() : BoxContainer("HBoxContainer", false) {}
    explicit HBoxContainer(std::string name) : BoxContainer(std::move(name), false) {}
};

class VBoxContainer : public BoxContainer {
public:
    VBoxContainer() : BoxContainer("VBoxContainer", true) {}
    explicit VBoxContainer(std::string name) : BoxContainer(std::move(name), true) {}
};

}  // namespace eng
