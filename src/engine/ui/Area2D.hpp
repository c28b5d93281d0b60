// Area2D: a 2D node with circle and rectangle shapes that the pointer can pick. When
// input_pickable, pointer events over a shape reach it (after controls and unhandled-input hooks
// let them through), topmost area first; entering and leaving with the pointer is reported.
#pragma once

#include <vector>

#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/Signal.hpp"

namespace eng {

struct InputEvent;

struct AreaShape {
    enum class Kind { Circle, Rect };
    Kind kind = Kind::Circle;
    Vector2 offset;       // centre, in the area's local space
    double radius = 0.0;  // circle
    Vector2 size;         // rectangle, centred on offset
    bool disabled = false;
};

class Area2D : public Node2D {
public:
    Area2D() : Area2D("Area2D") {}
    explicit Area2D(std::string name) : Node2D(std::move(name)) {}
    const char* class_name() const override { return "Area2D"; }

    bool input_pickable = true;
    void set_pickable(bool v) { input_pickable = v; }
    bool is_pickable() const { return input_pickable; }

    std::vector<AreaShape> shapes;
    void add_circle_shape(double radius, const Vector2& offset = {});
    void add_rect_shape(const Vector2& size, const Vector2& offset = {});
    void clear_shapes() { shapes.clear(); }
    // Local point inside any enabled shape.
    bool shape_has_point(const Vector2& local) const;

    // Pointer events over the area (positions in window pixels). Return true from the hook, or
    // call accept_input() from a handler, to keep the event from lower areas.
    virtual bool _input_event(const InputEvent&) { return false; }
    Signal<const InputEvent&> input_event;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    void accept_input() { accepted_ = true; }
    bool _take_accepted() {
        bool a = accepted_;
        accepted_ = false;
        return a;
    }

private:
    bool accepted_ = false;
};

}  // namespace eng
