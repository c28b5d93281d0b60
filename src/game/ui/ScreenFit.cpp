#include "game/ui/ScreenFit.hpp"

#include <algorithm>
#include <cmath>

namespace game {

using eng::Rect2;
using eng::Vector2;

namespace {

constexpr double ROUNDING = 0.5;  // pixels a rectangle may pass the edge and still count as inside
constexpr double EPS = 1e-6;

double lo(const Rect2& r, int axis) { return axis == 0 ? r.position.x : r.position.y; }
double len(const Rect2& r, int axis) { return axis == 0 ? r.size.x : r.size.y; }
double hi(const Rect2& r, int axis) { return lo(r, axis) + len(r, axis); }
void set_lo(Rect2& r, int axis, double v) { (axis == 0 ? r.position.x : r.position.y) = v; }

bool axis_inside(const Rect2& r, const Rect2& screen, int axis) {
    return lo(r, axis) >= lo(screen, axis) - ROUNDING && hi(r, axis) <= hi(screen, axis) + ROUNDING;
}

// The gap between a and b along `axis` (negative when their spans overlap).
double gap_between(const Rect2& a, const Rect2& b, int axis) {
    return std::max(lo(a, axis), lo(b, axis)) - std::min(hi(a, axis), hi(b, axis));
}

double moved_by(const Rect2& placed, const Rect2& painted) {
    return std::abs(placed.position.x - painted.position.x) + std::abs(placed.position.y - painted.position.y);
}

}  // namespace

bool ScreenFit::lies_inside(const Rect2& r, const Rect2& screen) {
    return axis_inside(r, screen, 0) && axis_inside(r, screen, 1);
}

Rect2 ScreenFit::moved_inside(const Rect2& r, const Rect2& screen, double margin) {
    Rect2 out = r;
    for (int axis = 0; axis < 2; ++axis) {
        if (axis_inside(r, screen, axis)) continue;
        double room_lo = lo(screen, axis) + margin, room_hi = hi(screen, axis) - margin;
        if (len(r, axis) > room_hi - room_lo) {
            set_lo(out, axis, lo(screen, axis) + (len(screen, axis) - len(r, axis)) * 0.5);
        } else {
            set_lo(out, axis, std::clamp(lo(r, axis), room_lo, room_hi - len(r, axis)));
        }
    }
    return out;
}

std::vector<Rect2> ScreenFit::place(const std::vector<Item>& items, const Rect2& screen, double margin, double gap) {
    const size_t n = items.size();
    std::vector<Rect2> out(n);
    for (size_t i = 0; i < n; ++i) {
        const Item& it = items[i];
        out[i] = it.rect;
        if (!it.fit) continue;
        if (it.follows >= 0 && size_t(it.follows) < i && items[size_t(it.follows)].fit)
            out[i].position += out[size_t(it.follows)].position - items[size_t(it.follows)].rect.position;
        if (!lies_inside(out[i], screen)) out[i] = moved_inside(out[i], screen, margin);
    }

    // Pushes i or j apart along the axis on which they were apart when painted; returns whether
    // anything moved. The one that has moved less so far gives way first; when the screen's edge
    // stops it, the other one gives way the rest.
    auto separate = [&](size_t i, size_t j) {
        const Rect2 &pi = items[i].rect, &pj = items[j].rect;
        double gx = gap_between(pi, pj, 0), gy = gap_between(pi, pj, 1);
        if (gx < -EPS && gy < -EPS) return false;  // painted overlapping: the designer's choice
        int axis = gy >= gx ? 1 : 0;
        int other = 1 - axis;
        if (gap_between(out[i], out[j], other) >= -EPS) return false;  // side by side: they cannot meet
        double need = std::min(std::max(0.0, gap_between(pi, pj, axis)), gap);
        double deficit = need - gap_between(out[i], out[j], axis);
        if (deficit <= EPS) return false;
        // first: the one painted lower on the axis, which gives way towards lower coordinates
        size_t first = lo(pi, axis) <= lo(pj, axis) ? i : j;
        size_t second = first == i ? j : i;
        bool changed = false;
        bool first_gives = moved_by(out[first], items[first].rect) < moved_by(out[second], items[second].rect);
        for (int round = 0; round < 2 && deficit > EPS; ++round, first_gives = !first_gives) {
            size_t k = first_gives ? first : second;
            Rect2 r = out[k];
            set_lo(r, axis, lo(r, axis) + (first_gives ? -deficit : deficit));
            if (!lies_inside(r, screen)) r = moved_inside(r, screen, margin);
            if (r != out[k]) changed = true;
            out[k] = r;
            deficit = need - gap_between(out[i], out[j], axis);
        }
        return changed;
    };

    // A push can bring a control against a third one; a few passes settle the chain.
    for (size_t pass = 0; pass < 4 * n; ++pass) {
        bool moved = false;
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (items[i].fit && items[j].fit && separate(i, j)) moved = true;
        if (!moved) break;
    }
    return out;
}

}  // namespace game
