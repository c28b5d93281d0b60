// Tower: the looks of the states the boss puts on a mage. The Stone Prison's shards and tap
// counter with its looping shake and the dust of each tap; the ash puffs; the soft disc that the
// dust is drawn with. The states themselves (times, taps, stat refresh) live in Tower.cpp.
#include <algorithm>
#include <cmath>

#include "engine/input/InputEvent.hpp"
#include "engine/render/CPUParticles2D.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/Area2D.hpp"
#include "engine/ui/GuiState.hpp"
#include "engine/ui/Label.hpp"
#include "game/entities/Enemy.hpp"
#include "game/entities/Tower.hpp"

namespace game {

namespace {
using eng::Color;
using eng::Vector2;

const char* PRISON_NAME = "StonePrisonFX";
const char* ASH_NAME = "AshDebuffFX";
const Color SHARD_COLOR(0.36, 0.38, 0.42, 0.84);
const Color PUFF_COLOR(0.42, 0.42, 0.44, 1.0);  // alpha comes from each puff's own modulate
constexpr double PUFF_BASE_ALPHA = 0.28;
constexpr int COUNTER_Z = 20000;  // above every depth-sorted actor (y x 10 on the battlefield)
const std::vector<Vector2> SHARD_CORNERS{{-18.0, 22.0}, {-8.0, -18.0}, {10.0, -24.0}, {18.0, 18.0}};
const std::vector<Vector2> PUFF_CORNERS{{-18.0, 0.0}, {-10.0, -12.0}, {2.0, -18.0}, {14.0, -12.0},
                                        {18.0, 2.0},  {6.0, 14.0},    {-10.0, 12.0}};

// A filled shape drawn in the node's own colour (times its modulates).
eng::Node2D* add_shape(eng::Node2D* parent, const std::string& name, const std::vector<Vector2>& corners,
                       const Color& color) {
    auto* n = parent->add_child(std::make_unique<eng::Node2D>(name));
    // The callback runs after this function has returned, so it keeps its own copies of the
    // corners and the colour. The parent owns the node; the returned pointer is only borrowed.
    n->draw_callback = [corners, color](eng::Canvas& c) { c.draw_colored_polygon(corners, color); };
    return n;
}
}  // namespace

// ---------------------------------------------------------------- stone prison

void Tower::_ensure_stone_prison_fx() {
    // Callers may ask on every update: a live root means the shards and the label already stand,
    // so a second set is not stacked on the first.
    if (_stone_prison_fx_root.valid()) return;
    auto* root = add_child(std::make_unique<eng::Node2D>(PRISON_NAME));
    root->set_z_index(40);
    for (int i = 0; i < 3; ++i) {
        eng::Node2D* shard = add_shape(root, "Shard" + std::to_string(i), SHARD_CORNERS, SHARD_COLOR);
        // For i = 0, 1, 2 this gives (-24, -8), (0, 2) and (24, -8): the middle shard stands 10
        // units lower and upright, while the outer two lean 0.16 radians to either side.
        shard->position = {-24.0 + 24.0 * i, -8.0 + 10.0 * (i % 2)};
        shard->set_rotation(-0.16 + 0.16 * i);
    }
    auto* label = root->add_child(std::make_unique<eng::Label>("BreakLabel"));
    label->set_mouse_filter(eng::MouseFilter::Ignore);
    label->set_position({-54.0, -84.0});
    label->set_size({120.0, 28.0});
    label->set_horizontal_alignment(eng::HAlign::Center);
    label->set_label_settings(eng::LabelSettings::make(18, Color::from_hex("F1E1C7"), 3, Color(0.08, 0.07, 0.06, 0.9)));
    // The counter tells the player where to tap: it stays above any actor standing in front.
    label->set_z_as_relative(false);
    label->set_z_index(COUNTER_Z);
    _stone_prison_fx_root = eng::NodeRef<eng::Node2D>(root);
}

void Tower::_update_stone_prison_fx() {
    if (!has_stone_prison()) return;
    _ensure_stone_prison_fx();
    eng::Node2D* root = _stone_prison_fx_root.get();
    if (!root) return;
    // The label is found by the name given in _ensure_stone_prison_fx, so the two strings must
    // change together.
    if (auto* label = dynamic_cast<eng::Label*>(root->find_child("BreakLabel")))
        label->set_text("PIEDRA x" + std::to_string(_stone_prison_clicks_remaining));
    // Scale swings between 0.76 and 1.0. The label is a child of the root, so the counter pulses
    // with the shards.
    const double s = 0.88 + 0.12 * std::sin(7.0 * _visual_time);
    root->set_scale({s, s});
}

void Tower::_clear_stone_prison_fx() {
    // The shake is stopped first so that its offset returns to zero. queue_free only marks the
    // node for later deletion, so the reference is dropped at once and a new prison builds its own
    // root.
    _stop_stone_prison_shake();
    if (eng::Node2D* root = _stone_prison_fx_root.get()) root->queue_free();
    _stone_prison_fx_root = {};
}

void Tower::_start_stone_prison_shake() {
    _stop_stone_prison_shake();
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    auto tw = tree->create_tween(this);
    tw->set_loops(0);
    // Only the offset is animated. _update_visuals adds it to the picture's target position and
    // eases towards the sum, so the tween does not fight the attack pose over the sprite itself.
    auto set = [this](const Vector2& v) { _stone_prison_shake_offset = v; };
    const Vector2 keys[] = {{0, 0}, {1.7, -1.2}, {-1.9, 1.0}, {1.2, 0.8}, {0, 0}};
    // The four steps last 0.22 in all. The first and last keys are both zero, so one round joins
    // the next without a jump.
    const double times[] = {0.05, 0.06, 0.05, 0.06};
    for (int i = 0; i < 4; ++i) tw->tween_method<Vector2>(set, keys[i], keys[i + 1], times[i]);
    _stone_prison_shake_tween = tw;
}

void Tower::_stop_stone_prison_shake() {
    if (_stone_prison_shake_tween) _stone_prison_shake_tween->kill();
    _stone_prison_shake_tween.reset();
    // A killed tween leaves its last value behind; without this reset the picture would rest
    // beside its anchor.
    _stone_prison_shake_offset = {0, 0};
}

void Tower::_on_stone_prison_tap(bool breaking) { _spawn_stone_dust_burst(breaking); }

void Tower::_spawn_stone_dust_burst(bool breaking) {
    auto* p = add_child(std::make_unique<eng::CPUParticles2D>(breaking ? "StoneDustBreak" : "StoneDust"));
    p->position = {0.0, -18.0};
    p->set_z_index(44);
    p->one_shot = true;
    p->explosiveness = 1.0;
    p->randomness = 0.32;
    p->amount = breaking ? 18 : 10;
    p->lifetime = breaking ? 0.6 : 0.45;
    p->visibility_rect = eng::Rect2(-60, -60, 120, 120);
    p->emission_shape = eng::CPUParticles2D::EmissionShape::Sphere;
    p->emission_sphere_radius = 10.0;
    p->direction = {0, -1};
    p->spread = 42.0;
    p->initial_velocity_min = 32.0;
    p->initial_velocity_max = 58.0;
    // Gravity turns the rising grains: one sent straight up at 58 slows to a stop after 58 / 120,
    // about 0.48, and then falls for the rest of a breaking burst's 0.6 lifetime.
    p->gravity = {0, 120};
    p->scale_amount_min = 0.5;
    p->scale_amount_max = 1.15;
    p->color_ramp.add_point(0.0, Color(0.82, 0.8, 0.74, 0.75));
    p->color_ramp.add_point(0.55, Color(0.42, 0.4, 0.38, 0.35));
    p->color_ramp.add_point(1.0, Color(0.18, 0.17, 0.16, 0.0));
    p->texture = Enemy::_get_soft_disc_texture(18);  // the enemies' glow disc
    p->restart();
    if (eng::SceneTree* tree = get_tree()) {
        auto tw = tree->create_tween(p);
        // The callback goes through a NodeRef because the emitter can be gone by then, for
        // instance along with its mage. The wait of 0.9 outlasts the longer lifetime of 0.6, so
        // the burst is not cut off.
        eng::NodeRef<eng::CPUParticles2D> ref(p);
        tw->tween_interval(0.9);
        tw->tween_callback([ref] {
            if (eng::CPUParticles2D* e = ref.get()) e->queue_free();
        });
    }
}

bool Tower::_unhandled_input(const eng::InputEvent& ev) {
    if (!has_stone_prison() || !ev.is_press() || !click_area || !click_area->is_pickable()) return false;
    // The press arrives in screen coordinates. Inverting the area's full local-to-screen transform
    // brings it into the area's own space, where the shape test holds under camera movement, zoom
    // or a scaled mage.
    const Vector2 local =
        (eng::canvas_to_screen(click_area) * click_area->get_global_transform()).affine_inverse().xform(ev.position);
    if (!click_area->shape_has_point(local)) return false;
    _on_click_area_input(ev);
    return true;
}

// ---------------------------------------------------------------- ash

void Tower::_ensure_ash_fx() {
    if (_ash_fx_root.valid()) return;
    auto* root = add_child(std::make_unique<eng::Node2D>(ASH_NAME));
    root->set_z_index(32);
    for (int i = 0; i < 3; ++i) {
        eng::Node2D* puff = add_shape(root, "Puff" + std::to_string(i), PUFF_CORNERS, PUFF_COLOR);
        puff->position = {-18.0 + 18.0 * i, -66.0 + 10.0 * (i % 2)};
        puff->set_self_modulate(Color(1, 1, 1, PUFF_BASE_ALPHA));
    }
    _ash_fx_root = eng::NodeRef<eng::Node2D>(root);
}

void Tower::_update_ash_fx() {
    // Only the debuff creates the puffs, but a root that already exists keeps moving after the
    // debuff ends, until _clear_ash_fx removes it.
    if (has_ash_debuff()) _ensure_ash_fx();
    eng::Node2D* root = _ash_fx_root.get();
    if (!root) return;
    const double t = _visual_time;
    // Size runs from 0.82 to 0.98 and alpha from 0.16 to 0.28. The two sines have different rates,
    // so growth and opacity drift against each other instead of beating together.
    const double s = 0.9 + 0.08 * std::sin(3.2 * t);
    root->set_scale({s, s});
    const double a = 0.22 + 0.06 * std::sin(5.0 * t);
    for (const auto& child : root->get_children())
        if (auto* puff = dynamic_cast<eng::Node2D*>(child.get())) puff->set_self_modulate(Color(1, 1, 1, a));
}

void Tower::_clear_ash_fx() {
    if (eng::Node2D* root = _ash_fx_root.get()) root->queue_free();
    _ash_fx_root = {};
}

}  // namespace game
