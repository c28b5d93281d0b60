/*
 * Runs the sorting passes for containers; subclasses supply the placement in _sort_children.
 * Resizes, child layout changes and a per-frame check all lead to queue_sort, which sorts at once
 * and folds nested requests into further passes. The frame check is connected only between
 * entering and leaving the tree.
 */
#include "engine/ui/Container.hpp"

#include <cmath>

#include "engine/scene/SceneTree.hpp"

namespace eng {

Container::Container() : Container("Container") {}
Container::Container(std::string name) : Control(std::move(name)) { mouse_filter = MouseFilter::Pass; }

namespace {
// One axis of a child in its slot: filling it, or at its minimum size at the start, centre or end.
void fit_axis(int flags, double min, double slot_pos, double slot_size, double& pos, double& size) {
    // The caller preset pos and size to the slot, so filling needs no change.
    if (flags & SizeFlags::FILL) return;
    // A 30 px child in a 100 px slot at 0 lands at 0, 35 or 70 for start, centre or end.
    // SHRINK_END wins if both shrink bits are set.
    size = std::min(min, slot_size);
    if (flags & SizeFlags::SHRINK_END)
        pos = slot_pos + slot_size - size;
    else if (flags & SizeFlags::SHRINK_CENTER)
        pos = slot_pos + std::floor((slot_size - size) * 0.5);
}
}  // namespace

std::vector<Control*> Container::get_sortable_children() const {
    std::vector<Control*> out;
    for (size_t i = 0; i < get_child_count(); ++i) {
        auto* c = dynamic_cast<Control*>(get_child(i));
        // Children waiting for deletion are left out, so they take up no room.
        if (c && c->is_visible() && !c->is_queued_for_deletion()) out.push_back(c);
    }
    return out;
}

void Container::fit_child_in_rect(Control* child, const Rect2& slot) {
    if (!child) return;
    Vector2 min = child->get_combined_minimum_size();
    Rect2 r = slot;
    fit_axis(child->size_flags_horizontal, min.x, slot.position.x, slot.size.x, r.position.x, r.size.x);
    fit_axis(child->size_flags_vertical, min.y, slot.position.y, slot.size.y, r.position.y, r.size.y);
    child->_set_rect_from_container(r);
}

void Container::queue_sort() {
    // Placing a child can change its minimum and call back here; the request is noted for the
    // running loop.
    if (sorting_) {
        pending_ = true;
        return;
    }
    sorting_ = true;
    int passes = 0;
    // At most four passes, so children whose sizes keep disturbing each other cannot loop forever.
    do {
        pending_ = false;
        _sort_children();
    } while (pending_ && ++passes < 4);
    // Cleared before the signal, so a handler that calls queue_sort gets a fresh sort.
    sorting_ = false;
    sort_children.emit();
}

void Container::_resized() { queue_sort(); }

void Container::_child_layout_changed(Control*) {
    update_minimum_size();
    queue_sort();
}

void Container::_enter_tree_internal() {
    Control::_enter_tree_internal();
    if (get_tree()) tick_ = get_tree()->process_started.connect(this, [this](double d) { frame_tick(d); });
    queue_sort();
}

void Container::_exit_tree_internal() {
    tick_.disconnect();
    Control::_exit_tree_internal();
}

void Container::frame_tick(double delta) {
    // Children shown or hidden since the last pass change this signature.
    size_t sig = get_child_count() * 1315423911u;
    for (size_t i = 0; i < get_child_count(); ++i) {
        auto* c = dynamic_cast<Control*>(get_child(i));
        // Folds in 2 for a visible control and 1 otherwise, so order counts: visible then hidden
        // adds 63, the reverse 33.
        sig = sig * 31 + (c && c->is_visible() ? 2 : 1);
    }
    // Checked each frame to catch a changed minimum that nobody reported.
    update_minimum_size();
    if (sig != visible_signature_) {
        visible_signature_ = sig;
        queue_sort();
    }
    _frame(delta);
}

}  // namespace eng
