// GridContainer: children in rows of `columns` cells. A column is as wide as its widest child and
// a row as tall as its tallest; columns (rows) holding a child with EXPAND share the leftover
// width (height). Gaps: theme constants "h_separation" and "v_separation" (default 4 px).
#pragma once

#include "engine/ui/Container.hpp"

namespace eng {

class GridContainer : public Container {
public:
    GridContainer() : GridContainer("GridContainer") {}
    explicit GridContainer(std::string name) : Container(std::move(name)) {}
    const char* class_name() const override { return "GridContainer"; }

    int get_columns() const { return columns_; }
    void set_columns(int c);

    Vector2 _get_minimum_size() const override;

protected:
    void _sort_children() override;

private:
    void measure(std::vector<double>& col_w, std::vector<double>& row_h, std::vector<bool>& col_x,
                 std::vector<bool>& row_x) const;
    int columns_ = 1;
};

}  // namespace eng
