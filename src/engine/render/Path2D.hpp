// Path2D: a node that holds a Curve2D in its own coordinates (routes drawn in a scene). The curve
// is shared by handle, so tools can edit it in place. Nothing is drawn unless debug_draw is on.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Curve2D.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace eng {

class Path2D : public Node2D {
public:
    using Node2D::Node2D;
    const char* class_name() const override { return "Path2D"; }

    std::shared_ptr<Curve2D> curve;  // may be null
    bool debug_draw = false;
    Color debug_color{0.5, 0.8, 1.0, 0.8};

    void set_curve(std::shared_ptr<Curve2D> c) { curve = std::move(c); }
    const std::shared_ptr<Curve2D>& get_curve() const { return curve; }

    // The baked points taken through this node's transform to canvas coordinates (the
    // CanvasItem's global space); empty without a curve.
    std::vector<Vector2> get_global_baked_points() const;

    void _draw(Canvas& canvas) override;
};

}  // namespace eng
