// Container: a control that places its visible child controls itself (they keep their size
// flags as hints). It sorts when it is resized, when a child's minimum size changes and, to catch
// children shown or hidden, once a frame.
#pragma once

#include <vector>

#include "engine/ui/Control.hpp"

namespace eng {

class Container : public Control {
public:
    Container();
    explicit Container(std::string name);
    const char* class_name() const override { return "Container"; }

    // Places the children now (re-entrant calls are folded into one more pass).
    void queue_sort();
    // Puts a child into a slot, honouring its FILL / SHRINK_* flags.
    static void fit_child_in_rect(Control* child, const Rect2& slot);
    // Visible child controls, in order.
    std::vector<Control*> get_sortable_children() const;

    Signal<> sort_children;  // after each pass

    void _resized() override;
    void _child_layout_changed(Control* child) override;

protected:
    void _enter_tree_internal() override;
    void _exit_tree_internal() override;
    virtual void _sort_children() {}
    // Once a frame while in the tree, with the real frame time in seconds.
    virtual void _frame(double /*delta*/) {}

private:
    void frame_tick(double delta);
    bool sorting_ = false;
    bool pending_ = false;
    size_t visible_signature_ = 0;
    Connection tick_;
};

}  // namespace eng
