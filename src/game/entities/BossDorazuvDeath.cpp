// BossDorazuv: the death sequence, a chain of tweens and signal waits (never a blocking wait):
// out of the group at once, roar and music fade, kill gold and count, shake, swell and flashes,
// lava and obsidian burst, wait for the music fade, hide, the outro overlay, fade, then
// boss_outro_completed, died and the free. Everything is bound to the boss, so a boss freed
// half-way leaves no tween or callback behind.
#include <algorithm>
#include <cmath>

#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/render/AnimationPlayer.hpp"
#include "engine/render/CPUParticles2D.hpp"
#include "engine/render/PointLight2D.hpp"
#include "engine/render/Sprite2D.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "game/entities/BossDorazuv.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"

namespace game {

namespace {
using eng::Color;
using eng::Vector2;

// The animation tween lasts 0.42 s of swell plus four flashes of 0.06 + 0.07 s, about 0.94 s in
// all.
constexpr double DEATH_SWELL_TIME = 0.42;     // s
constexpr double FLASH_UP_TIME = 0.06;        // s
constexpr double FLASH_DOWN_TIME = 0.07;      // s
constexpr double NO_FADE_QUERY_WAIT = 0.5;    // s
constexpr double OUTRO_FADE_TIME = 0.5;       // s
// Must stay above the longest emitter lifetime below (1.9 s), or the burst node is freed while
// particles still show.
constexpr double BURST_LIFETIME = 2.2;        // s
constexpr int OUTRO_LAYER = 100;
// Channels above 1 brighten the picture instead of only tinting it.
const Color FLASH_WHITE(2.2, 2.2, 2.2, 1.0);

// One emitter's settings; ramp holds the start, middle and end colours, and mid is where in a
// particle's life (0 to 1) the middle one stands.
struct BurstEmitter {
    const char* name;
    int amount;
    double lifetime, speed_min, speed_max;
    Color ramp[3];
    double mid;
};

void add_burst_emitter(eng::Node* parent, const BurstEmitter& b, const eng::TextureRef& dot) {
    auto* p = parent->add_child(std::make_unique<eng::CPUParticles2D>(b.name));
    p->amount = b.amount;
    p->one_shot = true;
    p->explosiveness = 1.0;
    p->randomness = 0.45;
    p->lifetime = b.lifetime;
    p->visibility_rect = eng::Rect2(-220, -220, 440, 440);
    p->emission_shape = eng::CPUParticles2D::EmissionShape::Sphere;
    p->emission_sphere_radius = 16.0;
    p->direction = {0, -1};
    // 180 degrees to either side of up is every direction, so the burst is round until gravity
    // bends it.
    p->spread = 180.0;
    p->initial_velocity_min = b.speed_min;
    p->initial_velocity_max = b.speed_max;
    p->gravity = {0, 220};
    p->scale_amount_min = 0.4;
    p->scale_amount_max = 1.35;
    p->angular_velocity_min = -3.0;
    p->angular_velocity_max = 3.0;
    p->texture = dot;
    p->color_ramp.add_point(0.0, b.ramp[0]);
    p->color_ramp.add_point(b.mid, b.ramp[1]);
    p->color_ramp.add_point(1.0, b.ramp[2]);
    p->restart();
}
}  // namespace

// ---------------------------------------------------------------- the kill

void BossDorazuv::_die() {
    // Replaces the enemy's own death: nothing here calls Enemy::_die, so the reward, the kill
    // count, the died signal and the removal are all done in this sequence. The guard keeps a
    // second call from paying twice.
    if (_death_sequence_started) return;
    _death_sequence_started = true;
    _is_dying = true;
    // Both this flag and the next stay set from here on: this one stops movement, and the pause
    // tween does not release it once the death has begun; the next also makes the breath callback
    // return.
    _phase_action_active = true;
    _has_reached_end = true;
    remove_from_group(GROUP);

    // The breath tween hangs on the timer node, whose queued removal comes later; clearing the
    // flag stops a breath due before then.
    _ash_breath_running = false;
    if (eng::Node* timer = find_child("AshBreathTimer")) timer->queue_free();
    if (eng::AnimationPlayer* player = get_animation_player()) player->pause();
    // Needed here because _refresh_heat_aura returns early once the boss is dying, and the mages
    // would keep the aura through the whole outro.
    _clear_heat_aura();

    hp = 0.0;
    current_state = State::DEAD;
    _emit_health();

    eng::SceneTree* tree = get_tree();
    if (tree) {
        if (auto* audio = tree->service<AudioManager>("AudioManager")) {
            audio->play_boss_death_roar();
            audio->fade_out_music(0.45);
        }
    }
    if (RunState* rs = _run_state()) {
        rs->add_gold(rs->gold_for_kill(enemy_type, 0));
        rs->total_kills += 1;
    }
    _shake(8.0, 0.42);
    _show_alert(ALERT_DEATH);
    _play_death_animation();
}

eng::CanvasItem* BossDorazuv::_active_visual() const {
    if (_using_custom_visual)
        if (eng::Sprite2D* v = get_boss_visual()) return v;
    return get_sprite();
}

void BossDorazuv::_play_death_animation() {
    eng::SceneTree* tree = get_tree();
    eng::CanvasItem* visual = _active_visual();
    auto* node2d = dynamic_cast<eng::Node2D*>(visual);
    // When a step of the sequence cannot run, it calls the next one; a step that just returned
    // would leave the boss dying for ever, with boss_outro_completed never sent.
    if (!tree || !node2d) {
        _after_death_animation();
        return;
    }
    node2d->set_modulate(Color(1, 1, 1, 1));
    // The flashes end on the phase-two tint if that phase is active, so the boss does not change
    // back to its plain colours.
    const Color rest = _phase_two_active ? PHASE_TWO_TINT : Color(1, 1, 1, 1);
    auto tw = tree->create_tween(this);
    tw->tween_property(node2d, &eng::Node2D::get_scale, &eng::Node2D::set_scale, node2d->get_scale() * BOSS_DEATH_SCALE,
                       DEATH_SWELL_TIME)
        .set_trans(eng::Trans::Back)
        .set_ease(eng::Ease::Out);
    for (int i = 0; i < BOSS_DEATH_FLASH_COUNT; ++i) {
        tw->tween_property(node2d, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate, FLASH_WHITE,
                           FLASH_UP_TIME)
            .set_trans(eng::Trans::Sine)
            .set_ease(eng::Ease::Out);
        tw->tween_property(node2d, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate, rest, FLASH_DOWN_TIME)
            .set_trans(eng::Trans::Sine)
            .set_ease(eng::Ease::In);
    }
    tw->tween_callback([this] { _after_death_animation(); });
}

void BossDorazuv::_after_death_animation() {
    _spawn_death_burst();
    _wait_for_music_fade();
}

// ---------------------------------------------------------------- the burst

void BossDorazuv::_spawn_death_burst() {
    eng::SceneTree* tree = get_tree();
    eng::Node* parent = tree ? tree->get_current_scene() : nullptr;
    // The burst goes under the scene, or failing that the boss's parent, never under the boss,
    // whose removal would take it along.
    if (!parent) parent = get_parent();
    if (!parent) return;
    auto* burst = parent->add_child(std::make_unique<eng::Node2D>("DorazuvDeathBurst"));
    burst->set_global_position(get_global_position());
    burst->set_z_index(get_z_index() + 2);
    const eng::TextureRef dot = eng::TextureCache::generated("boss_burst_dot", [] { return make_burst_image(); });
    add_burst_emitter(burst,
                      {"LavaBurst", 120, 1.45, 190.0, 280.0,
                       {Color(1.0, 0.92, 0.82, 0.95), Color(1.0, 0.52, 0.12, 0.86), Color(0.35, 0.06, 0.02, 0.0)},
                       0.35},
                      dot);
    add_burst_emitter(burst,
                      {"ObsidianBurst", 94, 1.9, 150.0, 240.0,
                       {Color(0.96, 0.82, 1.0, 0.75), Color(0.28, 0.16, 0.38, 0.68), Color(0.04, 0.03, 0.05, 0.0)},
                       0.4},
                      dot);
    auto* light = burst->add_child(std::make_unique<eng::PointLight2D>("BurstLight"));
    light->set_texture(dot);
    light->set_texture_scale(3.8);
    light->set_energy(2.2);
    light->set_color(Color(1.0, 0.84, 0.56, 1.0));
    light->set_z_index(6);
    if (!tree) return;
    auto fade = tree->create_tween(light);
    fade->tween_property(light, &eng::PointLight2D::get_energy, &eng::PointLight2D::set_energy, 0.0, 0.42)
        .set_trans(eng::Trans::Sine)
        .set_ease(eng::Ease::Out);
    // The callbacks hold NodeRefs, not raw pointers, and check them because the node may already
    // be gone when they run.
    eng::NodeRef<eng::PointLight2D> light_ref(light);
    fade->tween_callback([light_ref] {
        if (eng::PointLight2D* l = light_ref.get()) l->queue_free();
    });
    // The burst outlives the boss: its clean-up is bound to the burst itself.
    auto cleanup = tree->create_tween(burst);
    eng::NodeRef<eng::Node2D> burst_ref(burst);
    cleanup->tween_interval(BURST_LIFETIME);
    cleanup->tween_callback([burst_ref] {
        if (eng::Node2D* b = burst_ref.get()) b->queue_free();
    });
}

// ---------------------------------------------------------------- music, hide, outro

void BossDorazuv::_wait_for_music_fade() {
    eng::SceneTree* tree = get_tree();
    AudioManager* audio = tree ? tree->service<AudioManager>("AudioManager") : nullptr;
    if (!tree) {
        _after_music_fade();
        return;
    }
    // With no audio service there is no signal to wait for, so a fixed half second stands in.
    if (!audio) {
        auto tw = tree->create_tween(this);
        tw->tween_interval(NO_FADE_QUERY_WAIT);
        tw->tween_callback([this] { _after_music_fade(); });
        return;
    }
    // Asked before connecting: the fade is 0.45 s and the animation about 0.94 s, so it may well
    // be over, and a completion signal already sent would leave the boss waiting for ever.
    if (!audio->is_music_fade_in_progress()) {
        _after_music_fade();
        return;
    }
    audio->music_fade_completed.connect(this, [this] { _after_music_fade(); }, true);
}

void BossDorazuv::_after_music_fade() {
    if (eng::AnimatedSprite2D* spr = get_sprite()) spr->hide();
    if (eng::Sprite2D* v = get_boss_visual()) v->hide();
    _hide_boss_hud_parts();
    _begin_outro();
}

void BossDorazuv::_begin_outro() {
    eng::SceneTree* tree = get_tree();
    eng::Node* scene = tree ? tree->get_current_scene() : nullptr;
    const bool registered = tree && tree->scenes().has(ScenePaths::BOSS_OUTRO);
    // With no scene to hold the overlay, no way to make one, or one already up, the outro counts
    // as finished at once.
    if (!scene || (!boss_outro_scene && !registered) || _boss_outro_layer.valid() || _boss_outro_overlay.valid()) {
        _on_boss_outro_completed();
        return;
    }
    std::unique_ptr<eng::Node> overlay =
        boss_outro_scene ? boss_outro_scene() : tree->scenes().instantiate(ScenePaths::BOSS_OUTRO);
    // The view is a second pointer to the overlay's object; it stays valid after the move below,
    // which only hands over ownership.
    auto* view = dynamic_cast<BossOutroView*>(overlay.get());
    if (!overlay || !view) {
        // An overlay that cannot tell its end would hold the battle for ever.
        _on_boss_outro_completed();
        return;
    }
    auto* layer = scene->add_child(std::make_unique<eng::CanvasLayer>("BossOutroLayer"));
    layer->set_layer(OUTRO_LAYER);
    layer->set_process_mode(eng::ProcessMode::Always);
    _boss_outro_layer = eng::NodeRef<eng::CanvasLayer>(layer);
    eng::Node* shown = layer->add_child(std::move(overlay));
    _boss_outro_overlay = eng::NodeRef<eng::Node>(shown);
    view->outro_completed.connect(this, [this] { _on_boss_outro_completed(); }, true);
}

void BossDorazuv::_on_boss_outro_completed() {
    // Makes the finish run once, even if the overlay reports its end again during the fade;
    // otherwise died would go out twice.
    if (_outro_finishing) return;
    _outro_finishing = true;
    eng::SceneTree* tree = get_tree();
    auto* overlay = dynamic_cast<eng::CanvasItem*>(_boss_outro_overlay.get());
    // An overlay that is not a CanvasItem has no modulate to fade and is removed straight away.
    if (!tree || !overlay) {
        _finish_outro();
        return;
    }
    auto tw = tree->create_tween(this);
    // The outro runs while the tree is paused; so does its fade.
    tw->set_pause_mode(eng::TweenPauseMode::Process);
    // Only alpha goes to zero, so the overlay fades without shifting its colour.
    Color clear = overlay->get_modulate();
    clear.a = 0.0;
    tw->tween_property(overlay, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate, clear, OUTRO_FADE_TIME)
        .set_trans(eng::Trans::Sine)
        .set_ease(eng::Ease::Out);
    tw->tween_callback([this] { _finish_outro(); });
}

void BossDorazuv::_finish_outro() {
    if (eng::Node* overlay = _boss_outro_overlay.get()) overlay->queue_free();
    if (eng::CanvasLayer* layer = _boss_outro_layer.get()) layer->queue_free();
    _boss_outro_overlay = {};
    _boss_outro_layer = {};
    // Signals go out before queue_free, so listeners still get a live boss; the outro's end is
    // told before died.
    boss_outro_completed.emit();
    died.emit(this);
    queue_free();
}

// ---------------------------------------------------------------- leaving the tree

void BossDorazuv::_exit_tree() {
    _clear_heat_aura();
    // A boss removed in mid-outro must take the layer down itself, since the layer hangs under the
    // scene and not under the boss; the overlay goes with it as its child.
    if (eng::CanvasLayer* layer = _boss_outro_layer.get()) layer->queue_free();
    _boss_outro_layer = {};
    _boss_outro_overlay = {};
    Enemy::_exit_tree();
}

}  // namespace game
