/*
 * Sizes a grid from its children's combined minimum sizes, then gives each child a cell, filling
 * row by row in child order. measure() yields column widths, row heights and expand flags.
 * _get_minimum_size() sums those lengths with the gaps, while _sort_children() measures again,
 * hands spare length to expanding columns and rows, and turns the result into pixel rectangles.
 */
#include "engine/ui/GridContainer.hpp"

#include <cmath>

namespace eng {

void GridContainer::set_columns(int c) {
    columns_ = std::max(1, c);
    update_minimum_size();
    queue_sort();
}

void GridContainer::measure(std::vector<double>& col_w, std::vector<double>& row_h, std::vector<bool>& col_x,
                            std::vector<bool>& row_x) const {
    auto kids = get_sortable_children();
    size_t cols = size_t(std::max(1, columns_));
    // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows, and no children give 0.
    size_t rows = (kids.size() + cols - 1) / cols;
    // With fewer children than columns, the unused columns are left out and add no gaps.
    col_w.assign(std::min(cols, kids.size()), 0);
    row_h.assign(rows, 0);
    col_x.assign(col_w.size(), false);
    row_x.assign(rows, false);
    for (size_t i = 0; i < kids.size(); ++i) {
        size_t c = i % cols, r = i / cols;
        Vector2 m = kids[i]->get_combined_minimum_size();
        col_w[c] = std::max(col_w[c], m.x);
        row_h[r] = std::max(row_h[r], m.y);
        if (kids[i]->size_flags_horizontal & SizeFlags::EXPAND) col_x[c] = true;
        if (kids[i]->size_flags_vertical & SizeFlags::EXPAND) row_x[r] = true;
    }
}

Vector2 GridContainer::_get_minimum_size() const {
    std::vector<double> cw, rh;
    std::vector<bool> cx, rx;
    measure(cw, rh, cx, rx);
    double hs = get_theme_constant("h_separation", 4), vs = get_theme_constant("v_separation", 4);
    Vector2 m;
    for (double w : cw) m.x += w;
    for (double h : rh) m.y += h;
    if (cw.size() > 1) m.x += hs * double(cw.size() - 1);
    if (rh.size() > 1) m.y += vs * double(rh.size() - 1);
    return m;
}

namespace {
// Grows the expanding entries evenly into the leftover length.
void share(std::vector<double>& lens, const std::vector<bool>& expand, double leftover) {
    size_t n = 0;
    for (bool e : expand) n += e ? 1 : 0;
    // A container smaller than its minimum shrinks nothing; the entries keep their minimum
    // lengths.
    if (n == 0 || leftover <= 0) return;
    for (size_t i = 0; i < lens.size(); ++i)
        if (expand[i]) lens[i] += leftover / double(n);
}
}  // namespace

void GridContainer::_sort_children() {
    auto kids = get_sortable_children();
    if (kids.empty()) return;
    std::vector<double> cw, rh;
    std::vector<bool> cx, rx;
    measure(cw, rh, cx, rx);
    double hs = get_theme_constant("h_separation", 4), vs = get_theme_constant("v_separation", 4);
    Vector2 min = _get_minimum_size();
    share(cw, cx, get_size().x - min.x);
    share(rh, rx, get_size().y - min.y);
    // May be less than columns_: 2 children in 5 columns give 2 here, and both still land in row 0
    // as in measure().
    size_t cols = cw.size();
    std::vector<double> xs(cols), ys(rh.size());
    double acc = 0;
    for (size_t c = 0; c < cols; ++c) {
        xs[c] = acc;
        acc += cw[c] + hs;
    }
    acc = 0;
    for (size_t r = 0; r < rh.size(); ++r) {
        ys[r] = acc;
        acc += rh[r] + vs;
    }
    for (size_t i = 0; i < kids.size(); ++i) {
        size_t c = i % cols, r = i / cols;
        double x0 = std::round(xs[c]), y0 = std::round(ys[r]);
        // Edges are rounded, not widths, so neighbours stay flush: two 50.5 wide columns without a
        // gap cover 0 to 51 and 51 to 101.
        Rect2 slot(x0, y0, std::round(xs[c] + cw[c]) - x0, std::round(ys[r] + rh[r]) - y0);
        fit_child_in_rect(kids[i], slot);
    }
}

}  // namespace eng
