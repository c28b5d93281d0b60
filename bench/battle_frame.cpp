// A typical battle frame's drawing load at 1536 x 1024 on the software renderer: 150 sprites,
// 60 outlined labels, 300 particles and 40 styled boxes, processed and drawn through the tree.
// Reports frames per second ("fps", from wall time: the drawing threads count); the per-kind
// benchmarks show where the time goes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleLoad.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/CPUParticles2D.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Sprite2D.hpp"
#include "engine/scene/SceneTree.hpp"

#if __has_include("engine/render/Renderer.hpp")
#include "engine/render/Renderer.hpp"
// Defined when the Renderer header exists at compile time; run_frames then draws through Renderer,
// and otherwise through the plain draw_tree walk below.
#define BENCH_HAVE_RENDERER 1
#endif
#if __has_include("engine/ui/StyleBoxFlat.hpp")
#include "engine/ui/StyleBoxFlat.hpp"
#define BENCH_HAVE_STYLEBOX 1
#endif

using namespace eng;

namespace {

using battle_load::H;
using battle_load::spot;
using battle_load::W;

// Field order matters, as the benchmarks at the end fill it by position. `particles` counts single
// particles, not emitters.
struct Load {
    int sprites = 0, labels = 0, particles = 0, boxes = 0;
};

// The name carries both kind and size because the picture depends on both, so two different
// pictures never share a name.
TextureRef sprite_texture(int kind, int size) {
    // A disc with a darker rim per kind and size, like the battle's enemy, mage and shot pictures.
    return TextureCache::generated("bench_sprite_" + std::to_string(kind) + "_" + std::to_string(size), [kind, size] {
        // Parity picks the base colour and the kind its brightness: kind 3 is the C8704A disc
        // lightened by 0.24.
        return battle_load::disc(size, Color::from_hex(kind % 2 ? "C8704A" : "5AA0D8").lightened(0.08 * kind));
    });
}

// Fills the tree from the indices alone, so equal loads give equal scenes. Each kind of item
// passes its own salt to spot(), which keeps sprite 5 and label 5 from following one shared
// scatter.
void build(SceneTree& tree, const Load& load) {
    Node* root = tree.get_root();
    auto* field = root->add_child(std::make_unique<Node2D>("Field"));
    // Of every 15 sprites: 4 mages (96 px, upright, scale 1), 5 enemies (72 px, breathing scale
    // and a slight lean, some mirrored) and 6 projectiles (24 px, turned along their flight).
    for (int i = 0; i < load.sprites; ++i) {
        auto* s = field->add_child(std::make_unique<Sprite2D>("S" + std::to_string(i)));
        s->position = spot(i, 1);
        // 150 sprites make ten full rounds of 15: 40 mages, 50 enemies and 60 projectiles.
        int role = i % 15;
        if (role < 4) {
            s->texture = sprite_texture(role, 96);
        } else if (role < 9) {
            s->texture = sprite_texture(role, 72);
            s->scale = Vector2(1.02, 1.02);
            s->rotation = (i % 2 ? 0.04 : -0.03);
            // 3 divides 15, so i % 3 equals role % 3, and of roles 4 to 8 just role 6 is mirrored:
            // one enemy in five.
            s->flip_h = i % 3 == 0;
        } else {
            s->texture = sprite_texture(role, 24);
            s->rotation = 0.3 * i;
        }
        // Neighbours in the tree get different z values, so tree order and z order disagree.
        // draw_tree does not read z.
        s->set_z_index(i % 5);
    }
    // 30 particles per emitter (fire overlays, sparks, cinders), additive.
    for (int e = 0; e < load.particles / 30; ++e) {
        // Integer division drops a remainder: 300 gives ten emitters, 45 would give one, and
        // anything below 30 none.
        auto* p = field->add_child(std::make_unique<CPUParticles2D>("P" + std::to_string(e)));
        p->position = spot(e, 2);
        p->amount = 30;
        p->lifetime = 0.8;
        p->preprocess = 0.8;
        p->emission_shape = CPUParticles2D::EmissionShape::Sphere;
        p->emission_sphere_radius = 12;
        p->direction = Vector2(0, -1);
        p->spread = 34;
        p->initial_velocity_min = 20;
        p->initial_velocity_max = 60;
        p->gravity = Vector2(0, -8);
        p->scale_amount_min = 0.6;
        p->scale_amount_max = 1.4;
        p->color_ramp = Gradient{{0.0, Color(1, 0.96, 0.72, 0.92)}, {0.4, Color(1, 0.66, 0.22, 0.62)},
                                 {1.0, Color(0.22, 0.04, 0.01, 0)}};
        p->set_blend_mode(BlendMode::Add);
        // A seed per emitter keeps runs repeatable while the emitters differ from one another.
        p->set_seed(static_cast<uint64_t>(e));
    }
    // Added after Field, so draw_tree, which knows no layers, still paints it on top.
    auto* hud = root->add_child(std::make_unique<CanvasLayer>("HUD"));
    for (int i = 0; i < load.labels; ++i) {
        auto* l = hud->add_child(std::make_unique<Node2D>("L" + std::to_string(i)));
        l->position = spot(i, 3);
        // The numbers vary the strings to be laid out: label 4 reads 148, label 28 reads 36 (1036
        // % 1000).
        std::string text = i % 3 == 0 ? "Oleada " + std::to_string(i) : std::to_string(37 * i % 1000);
        TextStyle st;
        st.size = i % 2 ? 18 : 24;
        st.color = Color::from_hex("FFF4D8");
        st.outline_size = 2;
        st.outline_color = Color(0.1, 0.05, 0.02, 0.9);
        // Captured by copy: text and st end with this loop turn, while the callback runs later, in
        // the frames.
        l->draw_callback = [text, st](Canvas& c) { c.draw_text(Vector2(), text, st); };
    }
    for (int i = 0; i < load.boxes; ++i) {
        auto* b = hud->add_child(std::make_unique<Node2D>("B" + std::to_string(i)));
        b->position = spot(i, 4);
        // Cycles of 4 widths and 3 heights give 12 different sizes; box 5 is 150 x 84.
        Rect2 r(0, 0, 120 + (i % 4) * 30, 44 + (i % 3) * 20);
#ifdef BENCH_HAVE_STYLEBOX
        auto box = StyleBoxFlat::make(Color(0.08, 0.1, 0.12, 0.9));
        box->set_border_width_all(2);
        box->set_border_color(Color::from_hex("E8D7A1"));
        box->set_corner_radius_all(10);
        box->set_shadow_size(4);
        box->set_shadow_color(Color(0, 0, 0, 0.4));
        b->draw_callback = [box, r](Canvas& c) { box->draw(c, r); };
#else
        // Stand-in for a flat style box: rounded fill and a 2 px rounded border.
        b->draw_callback = [r](Canvas& c) {
            const double rad = 10;
            std::vector<Vector2> pts;
            // Arc centres clockwise on screen from the top left, the order in which the angles
            // below advance.
            Vector2 cs[4] = {r.position + Vector2(rad, rad), Vector2(r.right() - rad, r.top() + rad),
                             r.end() - Vector2(rad, rad), Vector2(r.left() + rad, r.bottom() - rad)};
            // Seven points per corner in 15 degree steps, 28 in all. Corner 0 turns from pointing
            // left to pointing up; the straight sides come from joining one arc's end to the next
            // arc's start.
            for (int k = 0; k < 4; ++k)
                for (int s = 0; s <= 6; ++s) pts.push_back(cs[k] + Vector2::from_angle(PI + k * PI / 2 + s * PI / 12) * rad);
            c.draw_colored_polygon(pts, Color(0.08, 0.1, 0.12, 0.9));
            c.draw_polyline(pts, Color::from_hex("E8D7A1"), 2.0, true);
        };
#endif
    }
}

#ifndef BENCH_HAVE_RENDERER
// Minimal tree walk while the Renderer is not there: layer 0, then the HUD layer, tree order.
void draw_tree(Canvas& canvas, Node* n) {
    if (auto* item = dynamic_cast<CanvasItem*>(n)) {
        // Returning here also skips the children, so a hidden item hides its whole subtree.
        if (!item->is_visible()) return;
        // Transform, modulate and blend mode are set anew for each item from global values, so
        // nothing needs restoring after the children are drawn.
        canvas.set_transform(item->get_global_transform());
        canvas.set_modulate(item->get_global_modulate());
        canvas.set_blend_mode(item->get_blend_mode());
        item->_draw(canvas);
        if (item->draw_callback) item->draw_callback(canvas);
    }
    for (auto& c : n->get_children()) draw_tree(canvas, c.get());
}
#endif

void run_frames(benchmark::State& state, const Load& load) {
    // Declared before the tree and the renderer or canvas, so it is destroyed after them; they
    // draw through its raw pointer.
    auto dev = RenderDevice::create_offscreen(W, H);
    if (!dev) {
        state.SkipWithError("no offscreen device");
        return;
    }
    SceneTree tree;
    tree.set_viewport_size(Vector2(W, H));
    build(tree, load);
#ifdef BENCH_HAVE_RENDERER
    Renderer renderer(dev.get());
    renderer.clear_color = Color(0.12, 0.14, 0.1, 1);
    auto frame = [&] {
        // A fixed step advances the particles equally per frame, however long the frame took to
        // draw.
        tree.process_frame(1.0 / 60.0);
        renderer.draw(tree);
        dev->present();
    };
#else
    Canvas canvas(dev.get());
    auto frame = [&] {
        tree.process_frame(1.0 / 60.0);
        canvas.clear(Color(0.12, 0.14, 0.1, 1));
        draw_tree(canvas, tree.get_root());
        dev->present();
    };
#endif
    frame();  // warm caches (textures uploaded, glyphs rendered)
    // Drops the warm-up frame's draw calls, since the counter below divides by the timed frames
    // alone.
    dev->reset_stats();
    for (auto _ : state) frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Mean per frame: 1200 calls over 100 iterations report 12. The max keeps the divisor from
    // being zero.
    state.counters["draw_calls"] =
        benchmark::Counter(static_cast<double>(dev->draw_calls()) / std::max<int64_t>(1, state.iterations()));
}

void BM_BattleFrame(benchmark::State& s) { run_frames(s, Load{150, 60, 300, 40}); }
// The floor under the other results: an empty scene still pays for processing, clearing and
// presenting.
void BM_ClearOnly(benchmark::State& s) { run_frames(s, Load{}); }
void BM_Sprites150(benchmark::State& s) { run_frames(s, Load{150, 0, 0, 0}); }
void BM_Labels60(benchmark::State& s) { run_frames(s, Load{0, 60, 0, 0}); }
void BM_Particles300(benchmark::State& s) { run_frames(s, Load{0, 0, 300, 0}); }
void BM_Boxes40(benchmark::State& s) { run_frames(s, Load{0, 0, 0, 40}); }

}  // namespace

// UseRealTime makes wall time the basis of the iteration count and of the fps rate.
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sprites150)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Labels60)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Particles300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Boxes40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
