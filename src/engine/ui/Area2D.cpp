/*
 * Adds circle and rectangle shapes, with sizes made non-negative, and tests a local point against
 * the enabled ones, stopping at the first hit.
 */
#include "engine/ui/Area2D.hpp"

#include <cmath>

namespace eng {

void Area2D::add_circle_shape(double radius, const Vector2& offset) {
    AreaShape s;
    s.kind = AreaShape::Kind::Circle;
    s.radius = std::fabs(radius);
    s.offset = offset;
    shapes.push_back(s);
}

void Area2D::add_rect_shape(const Vector2& size, const Vector2& offset) {
    AreaShape s;
    s.kind = AreaShape::Kind::Rect;
    s.size = size.abs();
    s.offset = offset;
    shapes.push_back(s);
}

// Edges count as inside: a rectangle 10 wide at offset 0 accepts x from -5 to 5.
bool Area2D::shape_has_point(const Vector2& p) const {
    for (const AreaShape& s : shapes) {
        if (s.disabled) continue;
        Vector2 d = p - s.offset;
        if (s.kind == AreaShape::Kind::Circle) {
            if (d.length_squared() <= s.radius * s.radius) return true;
        } else if (std::fabs(d.x) <= s.size.x * 0.5 && std::fabs(d.y) <= s.size.y * 0.5) {
            return true;
        }
    }
    return false;
}

}  // namespace eng
