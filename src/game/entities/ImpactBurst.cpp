/*
 * Plays a short hit effect from a list of parts, then removes its node. _process advances one
 * shared clock, and _draw works out each part's place, scale and alpha afresh from it, so parts
 * store no progress of their own. The parts and lifetime are public fields, to be filled in from
 * outside.
 */
#include "game/entities/ImpactBurst.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Canvas.hpp"

namespace game {

eng::TextureRef ImpactBurst::soft_disc(int size) {
    size = std::clamp(size, 1, 512);
    // The key holds the clamped size, so requests for 600 and 512 px name the same picture.
    return eng::TextureCache::generated("fx_soft_disc/" + std::to_string(size), [size] {
        eng::Image img(size, size, eng::Color(0, 0, 0, 0));
        const double c = 0.5 * size, r = 0.5 * size;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // For size 4 the centre is 2: pixel (2, 2) has d = 0 and full alpha, while the
                // corner (0, 0) lies 2.83 away, beyond r = 2, and stays transparent.
                const double d = std::hypot(x - c, y - c);
                if (d <= r) img.set_pixel(x, y, eng::Color(1, 1, 1, std::pow(1.0 - d / std::max(1.0, r), 1.65)));
            }
        return img;
    });
}

void ImpactBurst::_process(double delta) {
    elapsed += std::max(0.0, delta);
    if (elapsed >= lifetime) {
        queue_free();
        return;
    }
    queue_redraw();
}

void ImpactBurst::_draw(eng::Canvas& c) {
    std::vector<const Part*> order;
    for (const Part& p : parts) order.push_back(&p);
    // The stable sort keeps parts of equal layer in list order, so overlapping parts don't swap
    // between frames. Sorting pointers leaves the list itself untouched.
    std::stable_sort(order.begin(), order.end(), [](const Part* a, const Part* b) { return a->layer < b->layer; });
    const eng::Transform2D base = c.get_transform();
    for (const Part* p : order) {
        // The tiny floor keeps a zero duration from dividing by zero. The upper clamp holds a part
        // that ends before the burst at k = 1, where its alpha is 0 and it is skipped.
        const double k = std::clamp(elapsed / std::max(1e-6, p->duration), 0.0, 1.0);
        const eng::Vector2 pos = p->from_pos + (p->to_pos - p->from_pos) * k;
        const eng::Vector2 sc = p->from_scale + (p->to_scale - p->from_scale) * k;
        eng::Color col = p->color;
        col.a *= 1.0 - k;
        if (col.a <= 0.0) continue;
        if (p->streak) {
            std::vector<eng::Vector2> pts;
            for (const auto& q : p->points) pts.push_back(pos + eng::Vector2(q.x * sc.x, q.y * sc.y));
            c.draw_polyline(pts, col, p->width);
            for (const auto& q : {pts.front(), pts.back()}) c.draw_circle(q, p->width * 0.5, col);
        } else if (p->disc) {
            const eng::Vector2 size = p->disc->size() * sc;
            c.draw_texture_rect(*p->disc, eng::Rect2(pos - size * 0.5, size), col);
        }
    }
    c.set_transform(base);
}

}  // namespace game
