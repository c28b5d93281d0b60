/*
 * Builds an impact puff whose picture never changes: _draw paints fixed circles, and the motion
 * comes from the node's scale and alpha, which _ready hands to one parallel tween. When both
 * tracks are done, a chained callback frees the node. Without a scene tree no tween is made, so
 * nothing here then fades or frees it.
 */
#include "game/vfx/Explosion.hpp"

#include <cmath>

#include "engine/render/Canvas.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"

namespace game {

Explosion::Explosion() : eng::Node2D("Explosion") {}

void Explosion::_ready() {
    scale = {START_SCALE, START_SCALE};
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    auto tw = tree->create_tween(this);
    tw->set_parallel(true);
    tw->tween_property(this, &eng::Node2D::scale, eng::Vector2(END_SCALE, END_SCALE), GROW_TIME)
        .set_trans(eng::Trans::Quad)
        .set_ease(eng::Ease::Out);
    // Only the alpha: a tint set by the caller after adding the puff stays.
    eng::NodeRef<Explosion> self(this);
    tw->tween_property<double>(
          [self]() { return self ? self->get_modulate().a : 0.0; },
          [self](const double& a) {
              if (Explosion* e = self.get()) {
                  eng::Color c = e->get_modulate();
                  c.a = a;
                  e->set_modulate(c);
              }
          },
          0.0, FADE_TIME)
        .set_trans(eng::Trans::Sine)
        .set_ease(eng::Ease::Out);
    // Runs once the parallel tracks have ended, so the longer one decides: growth stops at 0.22 s,
    // the fade at 0.26 s.
    tw->chain().tween_callback([self] {
        if (Explosion* e = self.get()) e->queue_free();
    });
}

void Explosion::_draw(eng::Canvas& c) {
    // Light tones, so a tint (purple for the dark mage) colours the whole puff.
    c.draw_circle({0, 0}, 30.0, eng::Color(1.0, 1.0, 1.0, 0.18));
    c.draw_circle({0, 0}, 22.0, eng::Color(1.0, 0.96, 0.9, 0.35));
    c.draw_circle({0, -2}, 14.0, eng::Color(1.0, 1.0, 1.0, 0.7));
    c.draw_ring({0, 0}, 26.0, 30.0, eng::Color(1.0, 1.0, 1.0, 0.45), 36);
    // Six lobes 60 degrees apart on a flattened ellipse; 24 + 6 keeps them inside the ring's outer
    // radius of 30.
    for (int i = 0; i < 6; ++i) {
        double a = eng::PI * 2.0 * i / 6.0 + 0.3;
        c.draw_circle({std::cos(a) * 24.0, std::sin(a) * 20.0}, 6.0, eng::Color(1.0, 0.95, 0.85, 0.4));
    }
}

}  // namespace game
