/*
 * Keeps one GuiState per scene tree in a static map and updates its hover, capture, focus and
 * popup references. Setters that notify controls store the new reference first, so handlers
 * already see the new state. A hover change restarts a timer that tick(), driven by the tree's
 * process_started signal, advances until a tooltip panel is put on its own layer under the root.
 * Touch and mouse events are paired separately, so one physical press acts once.
 */
#include "engine/ui/GuiState.hpp"

#include <map>
#include <memory>

#include "engine/input/InputEvent.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Area2D.hpp"
#include "engine/ui/Control.hpp"
#include "engine/ui/LineEdit.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextLayout.hpp"
#include "engine/ui/ThemeDefaults.hpp"

namespace eng {

namespace {

// The small panel a tooltip is drawn in; never picked.
class TooltipPanel : public Control {
public:
    TooltipPanel() : Control("TooltipPanel") {
        mouse_filter = MouseFilter::Ignore;
        style_ = theme_defaults::tooltip();
        text_style_.size = 14;
        text_style_.color = Color(0.95, 0.95, 0.95, 1);
    }
    void set_text(const std::string& t) {
        lines_ = split_lines(t);
        update_minimum_size();
        // Sized at once, because show_tooltip() reads the size right after setting the text to
        // place the panel.
        set_size(get_combined_minimum_size());
    }
    Vector2 _get_minimum_size() const override {
        double w = 0;
        for (auto& l : lines_) w = std::max(w, Canvas::measure_text(l, text_style_).x);
        double h = Canvas::line_height(text_style_) * double(lines_.size());
        return Vector2(w, h) + style_->get_minimum_size();
    }
    void _draw(Canvas& c) override {
        style_->draw(c, Rect2(Vector2(), get_size()));
        Rect2 cr = style_->content_rect(Rect2(Vector2(), get_size()));
        double lh = Canvas::line_height(text_style_);
        for (size_t i = 0; i < lines_.size(); ++i)
            c.draw_text(cr.position + Vector2(0, lh * double(i)), lines_[i], text_style_);
    }

private:
    std::shared_ptr<StyleBoxFlat> style_;
    TextStyle text_style_;
    std::vector<std::string> lines_;
};

// root_id is the instance id of the tree's root when the state was made, or 0 without a root. A
// tree pointer alone can't identify a tree, since addresses get reused.
struct Entry {
    uint64_t root_id = 0;
    std::unique_ptr<GuiState> state;
};

std::map<SceneTree*, Entry>& states() {
    static std::map<SceneTree*, Entry> m;
    return m;
}

}  // namespace

// The reference is good until a later call sees another root id and replaces the state. A tree
// first seen without a root is stored under 0, so gaining a root also starts a new state with no
// hover, focus or capture.
GuiState& GuiState::of(SceneTree* tree) {
    static GuiState dummy(nullptr);
    if (!tree) return dummy;
    auto& e = states()[tree];
    uint64_t rid = tree->get_root() ? tree->get_root()->get_instance_id() : 0;
    // A new tree at the address of a destroyed one starts fresh.
    if (!e.state || e.root_id != rid) {
        e.state.reset();
        e.state = std::make_unique<GuiState>(tree);
        e.root_id = rid;
    }
    return *e.state;
}

// An entry whose root id no longer matches counts as no state; it is left in place for of() to
// replace.
GuiState* GuiState::find(SceneTree* tree) {
    if (!tree) return nullptr;
    auto it = states().find(tree);
    if (it == states().end() || !it->second.state) return nullptr;
    uint64_t rid = tree->get_root() ? tree->get_root()->get_instance_id() : 0;
    return it->second.root_id == rid ? it->second.state.get() : nullptr;
}

GuiState::GuiState(SceneTree* tree) : tree_(tree) {
    if (tree_) tick_conn_ = tree_->process_started.connect([this](double d) { tick(d); });
}

// The connected lambda captures this, so the connection must not outlive the state.
GuiState::~GuiState() { tick_conn_.disconnect(); }

Control* GuiState::hovered() const { return hovered_.valid() ? hovered_.get() : nullptr; }
Control* GuiState::capture() const { return capture_.valid() ? capture_.get() : nullptr; }
Control* GuiState::focused() const { return focus_.valid() ? focus_.get() : nullptr; }
// A hidden or detached popup reads as none, but popup_ keeps referring to it, so it is reported
// again once it is visible in the tree.
Control* GuiState::popup() const {
    Control* p = popup_.valid() ? popup_.get() : nullptr;
    return (p && p->is_inside_tree() && p->is_visible_in_tree()) ? p : nullptr;
}
CursorShape GuiState::current_cursor() const {
    Control* h = hovered();
    return h ? h->mouse_default_cursor_shape : CursorShape::Arrow;
}

bool GuiState::wants_text_input() const {
    auto* e = dynamic_cast<LineEdit*>(focused());
    return e && e->editable && e->is_visible_in_tree();
}

Area2D* GuiState::hovered_area() const { return hovered_area_.valid() ? hovered_area_.get() : nullptr; }

void GuiState::set_hovered(Control* c) {
    Control* old = hovered();
    // Motion within one control ends here, so it neither repeats the signals nor restarts the
    // tooltip delay.
    if (old == c) return;
    hovered_ = NodeRef<Control>(c);
    hover_time_ = 0.0;
    tooltip_done_ = false;
    hide_tooltip();
    if (old) old->mouse_exited.emit();
    // The exit handler may have freed the new control.
    if (c && hovered() == c) c->mouse_entered.emit();
}

// Replacing the holder calls its _capture_lost(); release_capture() only clears the reference, so
// its callers must notify the holder themselves where that is needed.
void GuiState::set_capture(Control* c) {
    Control* old = capture();
    capture_ = NodeRef<Control>(c);
    if (old && old != c) old->_capture_lost();
}

void GuiState::set_focus(Control* c) {
    Control* old = focused();
    if (old == c) return;
    focus_ = NodeRef<Control>(c);
    if (old) old->focus_exited.emit();
    // A focus_exited handler may free the new control or move the focus again; then this signal is
    // not sent.
    if (c && focused() == c) c->focus_entered.emit();
}

void GuiState::set_popup(Control* c) { popup_ = NodeRef<Control>(c); }

void GuiState::set_hovered_area(Area2D* a) { hovered_area_ = NodeRef<Area2D>(a); }

// Clears the references silently: no exit signal and no _capture_lost() is sent to the control.
void GuiState::forget(Control* c) {
    if (hovered_.get() == c) {
        hovered_ = {};
        hide_tooltip();
    }
    if (capture_.get() == c) capture_ = {};
    if (focus_.get() == c) focus_ = {};
    if (popup_.get() == c) popup_ = {};
}

bool GuiState::is_duplicate_pointer(const InputEvent& ev) {
    // A touch and the mouse event made from it arrive as a pair (in either order); the second
    // of each pair is dropped. Within 48 px counts as the same point.
    constexpr double SAME = 48.0;
    bool touch = ev.type == InputType::Touch;
    bool mouse = ev.type == InputType::MouseButton && ev.from_touch && ev.button == MouseButton::Left;
    if (!touch && !mouse) return false;
    if (touch && ev.finger != 0) return false;
    Twin me = touch ? Twin::Touch : Twin::Mouse;
    // Presses and releases wait in separate slots, so the release of a quick tap can't overwrite a
    // press still waiting for its twin.
    Twin& pending = ev.pressed ? press_from_ : release_from_;
    Vector2& where = ev.pressed ? press_pos_ : release_pos_;
    uint64_t& when = ev.pressed ? press_frame_ : release_frame_;
    // Twins come within a frame or two of each other; an old unpaired one pairs with nothing.
    uint64_t now = tree_ ? tree_->get_frame() : 0;
    // A touch press at frame 100 is delivered and left pending; a mouse press at frame 101, 10 px
    // away, matches it and is dropped. At frame 103 the difference is 3, so the mouse press would
    // be delivered and become the pending one.
    if (pending != Twin::None && pending != me && now - when <= 2 && where.distance_to(ev.position) <= SAME) {
        // Cleared so that one delivered event cancels only one twin.
        pending = Twin::None;
        return true;
    }
    pending = me;
    where = ev.position;
    when = now;
    return false;
}

// ---- tooltip ----

bool GuiState::is_tooltip_visible() const { return tooltip_layer_.valid(); }

void GuiState::hide_tooltip() {
    // Deletion is queued, but the reference is cleared now, so is_tooltip_visible() turns false at
    // once.
    if (CanvasLayer* l = tooltip_layer_.get()) l->queue_free();
    tooltip_layer_ = {};
    tooltip_text_.clear();
}

void GuiState::tick(double delta) {
    Control* h = hovered();
    // The owner went away (freed with its screen, or hidden): so does its tooltip.
    if (is_tooltip_visible() && (!h || !h->is_visible_in_tree())) hide_tooltip();
    // tooltip_done_ survives hide_tooltip(), so a tooltip dismissed by a press comes back only
    // after the hover has changed. While the pointer is down the timer pauses and keeps its time.
    if (!h || tooltip_done_ || pointer_down) return;
    if (h->get_tooltip_text().empty() || !h->is_visible_in_tree()) return;
    hover_time_ += delta;
    if (hover_time_ >= TOOLTIP_DELAY) {
        tooltip_done_ = true;
        show_tooltip(h);
    }
}

void GuiState::show_tooltip(Control* owner) {
    if (!tree_ || !tree_->get_root()) return;
    hide_tooltip();
    auto layer = std::make_unique<CanvasLayer>("_TooltipLayer");
    layer->layer = 1000;
    auto panel = std::make_unique<TooltipPanel>();
    TooltipPanel* p = panel.get();
    layer->add_child(std::move(panel));
    p->set_text(owner->get_tooltip_text());
    // Below-right of the pointer, kept inside the window.
    Vector2 vp = tree_->get_viewport_size();
    Vector2 s = p->get_size();
    Vector2 at = pointer_position + Vector2(12, 18);
    // Slides left to fit: in an 800 px wide window, a 200 px tooltip for a pointer at 700 would
    // end at 912, so it starts at 596. The lower bound of 4 wins if the tooltip is wider than the
    // window.
    if (at.x + s.x > vp.x - 4) at.x = std::max(4.0, vp.x - 4 - s.x);
    // Flips above the pointer instead of sliding up, which could cover it: with height 600,
    // pointer at 580 and a 30 px tooltip, y becomes 542.
    if (at.y + s.y > vp.y - 4) at.y = std::max(4.0, pointer_position.y - 8 - s.y);
    p->set_position(at);
    tooltip_text_ = owner->get_tooltip_text();
    // Taken before the move below hands ownership of the layer to the root.
    tooltip_layer_ = NodeRef<CanvasLayer>(layer.get());
    tree_->get_root()->add_child(std::move(layer));
}

Transform2D canvas_to_screen(const CanvasItem* item) {
    // Items on a CanvasLayer already include its offset in their global transform.
    if (!item || item->get_canvas_layer() || !item->get_tree()) return {};
    return item->get_tree()->get_canvas_transform();
}

}  // namespace eng
