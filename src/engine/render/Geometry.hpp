// Triangle geometry for Canvas: polygon triangulation (convex fan or ear clipping), wide
// polyline strokes with miter or bevel joins, and segment counts for circles.
#pragma once

#include <vector>

#include "engine/core/Math.hpp"

namespace eng::geom {

// Indices (three per triangle) into `pts` covering a simple polygon, convex or concave, in
// either winding. Duplicate and collinear points are tolerated; a self-intersecting polygon
// still gets triangles (possibly overlapping). False when fewer than three usable points.
bool triangulate_polygon(const std::vector<Vector2>& pts, std::vector<int>& out);

// Signed area (positive for clockwise on a y-down screen).
double signed_area(const std::vector<Vector2>& pts);

// A stroke of `width` centred on the polyline. Appends vertices and triangle indices.
void stroke_polyline(const std::vector<Vector2>& pts, double width, bool closed, std::vector<Vector2>& verts,
                     std::vector<int>& indices);

// Segments for a circle of `radius_px` screen pixels: smooth but cheap.
int circle_segments(double radius_px);

}  // namespace eng::geom
