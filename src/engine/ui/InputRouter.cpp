#include "engine/ui/InputRouter.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Area2D.hpp"
#include "engine/ui/Control.hpp"
#include "engine/ui/GuiState.hpp"
#include "engine/ui/Popup.hpp"

namespace eng {

namespace {

void collect(Node* n, std::vector<Node*>& out) {
    out.push_back(n);
    for (size_t i = 0; i < n->get_child_count(); ++i) collect(n->get_child(i), out);
}

bool drawn(const CanvasItem* item);

bool alive(Node* n) { return n && n->is_inside_tree() && !n->is_queued_for_deletion(); }

// Runs one kind of hook over the nodes, last in tree order first. Nodes are looked up again by
// id before each call, since a hook may free others.
template <class Fn>
bool run_hooks(const std::vector<Node*>& order, bool (Node::*enabled)() const, Fn call) {
    std::vector<uint64_t> ids, first;
    for (Node* n : order)
        if ((n->*enabled)()) (n->is_input_first() ? first : ids).push_back(n->get_instance_id());
    // Nodes asking to go first do, still in reverse tree order among themselves.
    ids.insert(ids.end(), first.begin(), first.end());
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        Node* n = Node::from_instance_id(*it);
        if (!alive(n) || !n->can_process()) continue;
        if (call(n)) return true;
    }
    return false;
}

struct Drawn {
    CanvasItem* item;
    int layer;
    size_t layer_order;  // tree position of the layer node (0: the default canvas)
    int z;
    size_t order;
};

// Items sorted topmost first, the reverse of the drawing order: higher layer number, then the
// later layer node, then higher z, then later in tree order.
template <class T>
std::vector<T*> topmost_first(const std::vector<Node*>& order) {
    std::vector<Drawn> v;
    std::unordered_map<const Node*, size_t> layer_pos;
    for (size_t i = 0; i < order.size(); ++i)
        if (dynamic_cast<CanvasLayer*>(order[i])) layer_pos[order[i]] = i + 1;
    for (size_t i = 0; i < order.size(); ++i) {
        auto* t = dynamic_cast<T*>(order[i]);
        if (!t || t->is_queued_for_deletion() || !drawn(t)) continue;
        CanvasLayer* l = t->get_canvas_layer();
        size_t lo = l ? layer_pos[l] : 0;
        v.push_back({t, l ? l->get_layer() : 0, lo, t->get_effective_z(), i});
    }
    std::stable_sort(v.begin(), v.end(), [](const Drawn& a, const Drawn& b) {
        if (a.layer != b.layer) return a.layer > b.layer;
        if (a.layer_order != b.layer_order) return a.layer_order > b.layer_order;
        if (a.z != b.z) return a.z > b.z;
        return a.order > b.order;
    });
    std::vector<T*> out;
    out.reserve(v.size());
    for (auto& d : v) out.push_back(static_cast<T*>(d.item));
    return out;
}

Transform2D screen_to_local(const CanvasItem* c) {
    return (canvas_to_screen(c) * c->get_global_transform()).affine_inverse();
}

InputEvent localize(const InputEvent& ev, const CanvasItem* c) {
    InputEvent out = ev;
    Transform2D inv = screen_to_local(c);
    out.position = inv.xform(ev.position);
    out.relative = inv.basis_xform(ev.relative);
    return out;
}

// Drawn at all: as the renderer sees it, a hidden item hides everything below it (also through
// plain nodes), and a hidden layer its whole content.
bool drawn(const CanvasItem* item) {
    for (const Node* n = item; n; n = n->get_parent()) {
        if (auto* ci = dynamic_cast<const CanvasItem*>(n); ci && !ci->is_visible()) return false;
        if (auto* l = dynamic_cast<const CanvasLayer*>(n); l && !l->is_visible()) return false;
    }
    return true;
}

// Inside every clipping ancestor up to the item's layer (the renderer clips the same way).
bool inside_clips(const Node* n, const Vector2& screen) {
    for (Node* p = n->get_parent(); p && !dynamic_cast<CanvasLayer*>(p); p = p->get_parent()) {
        auto* ci = dynamic_cast<CanvasItem*>(p);
        if (!ci || !ci->clips_children()) continue;
        Rect2 r = ci->get_item_rect();
        if (r.has_area() && !r.has_point(screen_to_local(ci).xform(screen))) return false;
    }
    return true;
}

bool hits(const Control* c, const Vector2& screen) {
    return c->has_point(screen_to_local(c).xform(screen)) && inside_clips(c, screen);
}

Control* pick(const std::vector<Control*>& controls, const Vector2& screen) {
    for (Control* c : controls) {
        if (c->mouse_filter == MouseFilter::Ignore || !c->can_process()) continue;
        if (hits(c, screen)) return c;
    }
    return nullptr;
}

bool usable(Control* c) { return alive(c) && drawn(c) && c->can_process(); }

// Touches drive controls as the left mouse button (first finger only).
bool to_control_event(const InputEvent& ev, InputEvent& out) {
    out = ev;
    if (ev.type == InputType::Touch) {
        if (ev.finger != 0) return false;
        out.type = InputType::MouseButton;
        out.button = MouseButton::Left;
        out.button_mask = ev.pressed ? 1u : 0u;
        out.from_touch = true;
    } else if (ev.type == InputType::TouchDrag) {
        if (ev.finger != 0) return false;
        out.type = InputType::MouseMotion;
        out.button_mask = 1u;
        out.from_touch = true;
    }
    return true;
}

bool is_within(const Node* n, const Node* root) { return n == root || (root && root->is_ancestor_of(n)); }

// The controls' part of routing. Returns true when a control took the event.
bool route_to_controls(SceneTree& tree, GuiState& gui, const std::vector<Node*>& order, const InputEvent& raw) {
    if (raw.type == InputType::Key || raw.type == InputType::Text) {
        Control* f = gui.focused();
        for (Control* c = f; c && usable(c); c = dynamic_cast<Control*>(c->get_parent())) {
            NodeRef<Control> cref(c);
            c->_take_accepted();
            bool took = c->_gui_input(raw);
            if (!cref.valid()) return true;
            c->gui_input.emit(raw);
            if (!cref.valid() || c->_take_accepted() || took) return true;
        }
        return false;
    }
    InputEvent ev;
    if (!raw.is_pointer() || !to_control_event(raw, ev)) return false;

    const bool left = ev.type == InputType::MouseButton && ev.button == MouseButton::Left;
    // Wheel notches arrive as button presses; they neither move focus nor close popups.
    const bool wheel = ev.type == InputType::MouseButton &&
                       (ev.button == MouseButton::WheelUp || ev.button == MouseButton::WheelDown);
    const bool press = ev.type == InputType::MouseButton && ev.pressed && !wheel;
    const bool release = left && !ev.pressed;
    gui.pointer_position = ev.position;
    if (left) gui.pointer_down = ev.pressed;

    auto controls = topmost_first<Control>(order);
    Control* under = pick(controls, ev.position);
    Control* cap = gui.capture();
    if (cap && !usable(cap)) {
        // Hidden or paused while held: it lets go without acting.
        gui.release_capture();
        if (alive(cap)) cap->_capture_lost();
        cap = nullptr;
    }

    // Hover follows the pointer; while a press is held only the holder can be hovered.
    if (ev.type == InputType::MouseMotion || press) {
        if (cap)
            gui.set_hovered(under == cap ? cap : nullptr);
        else
            gui.set_hovered(under);
    }
    if (press) gui.hide_tooltip();

    // An open popup takes a press outside it as "close" and nothing else.
    if (Popup* pop = dynamic_cast<Popup*>(gui.popup()); pop && press && !cap) {
        if (!under || !is_within(under, pop)) {
            pop->hide_popup();
            gui.set_popup(nullptr);
            return true;
        }
    }

    Control* target = cap ? cap : under;
    if (!target) {
        if (press && left) gui.set_focus(nullptr);
        return false;
    }

    // Ancestors may take the event first (scroll areas stealing a drag), outermost first.
    std::vector<Control*> chain;
    for (Control* c = dynamic_cast<Control*>(target->get_parent()); c; c = dynamic_cast<Control*>(c->get_parent()))
        chain.push_back(c);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Control* a = *it;
        if (!usable(a) || a->mouse_filter == MouseFilter::Ignore) continue;
        if (a->_intercept_input(localize(ev, a), target)) {
            if (release) gui.release_capture();
            return true;
        }
    }

    Control* handler = nullptr;
    NodeRef<Control> tref(target);
    for (Control* c = target; c; c = dynamic_cast<Control*>(c->get_parent())) {
        if (!usable(c)) break;
        if (c->mouse_filter == MouseFilter::Ignore && c != cap) continue;
        NodeRef<Control> cref(c);
        InputEvent local = localize(ev, c);
        c->_take_accepted();
        bool took = c->_gui_input(local);
        if (cref.valid()) c->gui_input.emit(local);
        if (!cref.valid()) return true;  // freed by its own handler: it took the event
        if (c->_take_accepted()) took = true;
        if (took || c->mouse_filter == MouseFilter::Stop || c == cap) {
            handler = c;
            break;
        }
    }
    if (press && left && handler && !gui.capture()) gui.set_capture(handler);
    if (press && left && handler && handler->focus_mode == FocusMode::None && gui.focused() &&
        !is_within(gui.focused(), handler))
        gui.set_focus(nullptr);
    if (release) gui.release_capture();
    (void)tree;
    return handler != nullptr;
}

bool route_to_areas(GuiState& gui, const std::vector<Node*>& order, const InputEvent& ev) {
    if (!ev.is_pointer()) return false;
    std::vector<Area2D*> areas;
    for (Area2D* a : topmost_first<Area2D>(order))
        if (a->input_pickable && a->can_process() && a->shape_has_point(screen_to_local(a).xform(ev.position)) &&
            inside_clips(a, ev.position))
            areas.push_back(a);
    bool moving = ev.type == InputType::MouseMotion || ev.type == InputType::TouchDrag ||
                  (ev.pressed && (ev.type == InputType::Touch || ev.type == InputType::MouseButton));
    if (moving) {
        Area2D* top = areas.empty() ? nullptr : areas.front();
        Area2D* old = gui.hovered_area();
        if (old != top) {
            gui.set_hovered_area(top);
            if (old) old->mouse_exited.emit();
            if (top) top->mouse_entered.emit();
        }
    }
    std::vector<NodeRef<Area2D>> refs(areas.begin(), areas.end());
    for (auto& r : refs) {
        Area2D* a = r.get();
        if (!alive(a)) continue;
        bool took = a->_input_event(ev);
        if (r.valid()) a->input_event.emit(ev);
        if (r.valid() && a->_take_accepted()) took = true;
        if (took) return true;
    }
    return false;
}

}  // namespace

bool route_input(SceneTree& tree, const InputEvent& ev) {
    Node* root = tree.get_root();
    if (!root) return false;
    if (ev.type == InputType::AppBack || ev.type == InputType::AppClose || ev.type == InputType::AppPause ||
        ev.type == InputType::AppResume)
        tree.application_request.emit(ev);
    GuiState& gui = GuiState::of(&tree);
    gui.event_serial++;
    // The second half of a touch / synthesised-mouse pair was delivered through its twin.
    if (gui.is_duplicate_pointer(ev)) return true;

    std::vector<Node*> order;
    collect(root, order);

    if (run_hooks(order, &Node::is_processing_input, [&](Node* n) { return n->_input(ev); })) {
        // A hook took a release: whoever held the press lets go without acting.
        if (ev.is_release())
            if (Control* cap = gui.capture()) {
                gui.release_capture();
                cap->_capture_lost();
            }
        return true;
    }
    // Hooks may have changed the tree.
    order.clear();
    collect(root, order);
    if (route_to_controls(tree, gui, order, ev)) return true;

    order.clear();
    collect(root, order);
    if (run_hooks(order, &Node::is_processing_unhandled_input, [&](Node* n) { return n->_unhandled_input(ev); }))
        return true;

    order.clear();
    collect(root, order);
    return route_to_areas(gui, order, ev);
}

}  // namespace eng
