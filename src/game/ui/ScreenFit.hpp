// ScreenFit: keeps the controls of a cover-scaled poster reachable on windows of another shape.
// Such a screen lays its controls at their painted places on a poster that covers the window at
// one scale; on a wider or taller window the poster's overflow can carry a control off the edge.
// place() leaves every control that the window shows whole exactly where it was painted, and
// moves only the others, by the least amount that brings them inside a margin clear of the edge,
// keeping their sizes. A control that such a move would run into is pushed along just enough to
// keep a small gap, so no two controls meet that were apart on the poster. Pure geometry: the
// screen owns its controls and applies the returned rectangles.
#pragma once

#include <vector>

#include "engine/core/Math.hpp"

namespace game {

class ScreenFit {
public:
    struct Item {
        eng::Rect2 rect;    // painted place
        bool fit = true;    // false: left where it is (a control parked off the poster on purpose)
        int follows = -1;   // an earlier item whose move this one shares (a message panel beside its button)
    };

    // The places of `items`, in their order, with `screen` in the rectangles' coordinates.
    // margin: pixels between a moved control and the screen's edge; gap: pixels kept between two
    // controls that a move brings together (never more than they had when painted).
    static std::vector<eng::Rect2> place(const std::vector<Item>& items, const eng::Rect2& screen, double margin,
                                         double gap);

    // Whether `r` lies whole inside `screen`, allowing half a pixel for rounding.
    static bool lies_inside(const eng::Rect2& r, const eng::Rect2& screen);
    // `r` moved by the least amount that puts it inside `screen` at least `margin` from its edges.
    // Only an axis on which `r` leaves the screen changes; on an axis where `r` is longer than the
    // room it is centred on the screen.
    static eng::Rect2 moved_inside(const eng::Rect2& r, const eng::Rect2& screen, double margin);
};

}  // namespace game
