// ShopCard: the + buttons' rest, hover, press and idle shimmer, the header star pulse, the pop of a
// newly lit row star and the purchase effect with its particle burst. Every tween belongs to the
// node it moves; phones run no endless loops and no hover animations.
#include <cmath>
#include <optional>

#include "engine/render/CPUParticles2D.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "game/services/AudioManager.hpp"
#include "game/shop/ShopCard.hpp"
#include "game/shop/ShopGlyphLabel.hpp"

namespace game {

using eng::Color;
using eng::Ease;
using eng::Trans;
using eng::Vector2;

namespace {

// The spark's resting place. _reset_plus puts it back here, and the idle shimmer both starts from
// it and returns to it.
const Vector2 SPARK_REST(-3, -11);
// Alpha 0: at rest the glyph is transparent through its font colour while its self modulate stays
// at 1. Code that wants the spark seen has to override font_color as well as raise the modulate
// alpha.
const Color SPARK_COLOR(1.0, 0.95, 0.76, 0.0);
const Color SPARK_BRIGHT(1.0, 0.98, 0.82, 1.0);

// Takes the holder by reference and empties it, so a row never keeps a pointer to a stopped tween.
// An empty holder is fine.
void kill(std::shared_ptr<eng::Tween>& t) {
    if (t) t->kill();
    t.reset();
}

}  // namespace

// Paints the three layers from the row's own state. The tweens write glow_alpha, core_alpha and
// tint and then call this, so a value set directly on a layer is lost at the next step.
void ShopCard::_apply_plus_layers(Row& r) {
    r.glow->set_modulate(Color(1, 1, 1, r.glow_alpha));
    r.core->set_modulate(Color(1, 1, 1, r.core_alpha));
    r.plus->set_modulate(r.tint);
}

// Puts the + at rest at once, without animation. Both tweens are killed first, or a later step of
// theirs would overwrite the values set here. It doesn't start the shimmer; clearing idle_started
// only lets the next _start_idle through.
void ShopCard::_reset_plus(Row& r) {
    kill(r.button_tween);
    kill(r.idle_tween);
    r.idle_started = false;
    r.plus->set_scale(Vector2(1, 1));
    r.plus->set_rotation(0);
    r.tint = Color(1, 1, 1, 1);
    // A disabled button rests dimmer, 0.03 glow and 0.02 core against 0.09 for both. _hover_leave
    // and _play_row_effect repeat these levels, so change them together or the button jumps when
    // one hands over to another.
    const bool off = r.plus->is_disabled();
    r.glow_alpha = off ? 0.03 : 0.09;
    r.core_alpha = off ? 0.02 : 0.09;
    _apply_plus_layers(r);
    r.spark->set_visible(false);
    r.spark->set_position(SPARK_REST);
    r.spark->set_self_modulate(Color(1, 1, 1, 1));
    r.spark->add_theme_color_override("font_color", SPARK_COLOR);
}

namespace {

// The three tracks every + animation drives, through the row's state.
struct PlusTracks {
    // The tween callbacks capture this raw pointer, so the row has to outlive each tween built
    // from it.
    ShopCard::Row* r;
    std::function<void()> apply;
    void tint(eng::Tween& tw, const Color& to, double secs, Trans tr, Ease e) {
        track(tw, &ShopCard::Row::tint, to, secs, tr, e);
    }
    void glow(eng::Tween& tw, double to, double secs, Trans tr, Ease e) {
        track(tw, &ShopCard::Row::glow_alpha, to, secs, tr, e);
    }
    void core(eng::Tween& tw, double to, double secs, Trans tr, Ease e) {
        track(tw, &ShopCard::Row::core_alpha, to, secs, tr, e);
    }

    // The row's spark flies to `to` over `move_secs` while its alpha runs from `from_alpha` to
    // `to_alpha` over `fade_secs`, both on a sine curve (eased as `e` when given).
    void spark(eng::Tween& tw, Vector2 to, double move_secs, double from_alpha, double to_alpha, double fade_secs,
               std::optional<Ease> e = std::nullopt) {
        // The fade callback goes through a NodeRef and does nothing once the label is gone. It
        // drives only the self modulate, so the caller must already have made the spark visible
        // with an opaque font colour. Both tweeners are meant for one step, hence callers turn
        // parallel mode on first.
        eng::NodeRef<ShopGlyphLabel> ref(r->spark);
        auto& move = tw.tween_property(r->spark, &eng::Control::get_position, &eng::Control::set_position, to, move_secs)
                         .set_trans(Trans::Sine);
        auto& fade = tw.tween_method<double>(
                           [ref](const double& a) {
                               if (ShopGlyphLabel* s = ref.get()) s->set_self_modulate(Color(1, 1, 1, a));
                           },
                           from_alpha, to_alpha, fade_secs)
                         .set_trans(Trans::Sine);
        if (e) {
            move.set_ease(*e);
            fade.set_ease(*e);
        }
    }

private:
    // One track: the row's `field` from where it stands now to `to`, the layers redrawn at each step.
    template <class T>
    void track(eng::Tween& tw, T ShopCard::Row::*field, const T& to, double secs, Trans tr, Ease e) {
        // The row and the apply function are copied into the callback because PlusTracks is a
        // local of its caller and is gone before the first step runs.
        ShopCard::Row* row = r;
        auto ap = apply;
        tw.tween_method<T>([row, ap, field](const T& v) { row->*field = v; ap(); }, row->*field, to, secs)
            .set_trans(tr)
            .set_ease(e);
    }
};

}  // namespace

// Has no effect on phones, on a disabled + or outside the tree, so the hover sound is skipped in
// those cases too.
void ShopCard::_hover_enter(Row& r) {
    if (_mobile() || r.plus->is_disabled() || !get_tree()) return;
    if (auto* audio = get_tree()->service<AudioManager>("AudioManager")) audio->play_ui_hover();
    kill(r.button_tween);
    // The shimmer writes the same three fields and would fight the hover. idle_started stays true
    // here, which keeps _start_idle from restarting the shimmer under the pointer.
    kill(r.idle_tween);
    r.button_tween = get_tree()->create_tween(r.plus);
    r.button_tween->set_parallel(true);
    PlusTracks t{&r, [this, &r] { _apply_plus_layers(r); }};
    t.tint(*r.button_tween, Color(1.0, 0.99, 0.9, 1), 0.12, Trans::Sine, Ease::Out);
    t.glow(*r.button_tween, 0.33, 0.12, Trans::Sine, Ease::Out);
    t.core(*r.button_tween, 0.17, 0.12, Trans::Sine, Ease::Out);
}

// Unlike _hover_enter this runs for a disabled + too: a button that was disabled under the pointer
// still has to ease down to its dim rest level.
void ShopCard::_hover_leave(Row& r) {
    if (_mobile() || !get_tree()) return;
    kill(r.button_tween);
    kill(r.idle_tween);
    r.button_tween = get_tree()->create_tween(r.plus);
    r.button_tween->set_parallel(true);
    PlusTracks t{&r, [this, &r] { _apply_plus_layers(r); }};
    t.tint(*r.button_tween, Color(1, 1, 1, 1), 0.12, Trans::Sine, Ease::Out);
    const bool off = r.plus->is_disabled();
    t.glow(*r.button_tween, off ? 0.03 : 0.09, 0.14, Trans::Sine, Ease::Out);
    t.core(*r.button_tween, off ? 0.02 : 0.09, 0.14, Trans::Sine, Ease::Out);
    // Idle shimmer again once the pointer has gone.
    if (!off && !_mobile()) r.button_tween->chain().tween_callback([this, &r] {
        // The flag is still true from the shimmer that the hover killed, and _start_idle would
        // return early without this.
        r.idle_started = false;
        _start_idle(r);
    });
}

// Runs on phones as well, with lower peaks (glow 0.32 instead of 0.42, core 0.18 instead of 0.21).
// It replaces a running hover or shimmer, as all of them drive the same row fields.
void ShopCard::_play_press(Row& r) {
    if (!get_tree()) return;
    kill(r.button_tween);
    kill(r.idle_tween);
    const bool mobile = _mobile();
    auto tw = get_tree()->create_tween(r.plus);
    r.button_tween = tw;
    PlusTracks t{&r, [this, &r] { _apply_plus_layers(r); }};
    eng::NodeRef<ShopGlyphLabel> spark(r.spark);
    tw->tween_callback([spark] {
        if (ShopGlyphLabel* s = spark.get()) {
            s->set_visible(true);
            s->set_position(Vector2(-1, -9));
            s->add_theme_color_override("font_color", SPARK_BRIGHT);
        }
    });
    tw->set_parallel(true);
    t.tint(*tw, Color(1.0, 0.96, 0.78, 1), 0.08, Trans::Sine, Ease::Out);
    t.glow(*tw, mobile ? 0.32 : 0.42, 0.08, Trans::Sine, Ease::Out);
    t.core(*tw, mobile ? 0.18 : 0.21, 0.08, Trans::Sine, Ease::Out);
    // Starts the second step; the tracks after it run together. That step lasts as long as its
    // longest track, so the whole press takes 0.08 + 0.22 = 0.30 s.
    tw->chain();
    t.tint(*tw, Color(1, 1, 1, 1), 0.18, Trans::Sine, Ease::InOut);
    t.glow(*tw, 0.09, 0.22, Trans::Sine, Ease::InOut);
    t.core(*tw, 0.09, 0.22, Trans::Sine, Ease::InOut);
    t.spark(*tw, Vector2(7, -16), 0.2, 1.0, 0.0, 0.2, Ease::Out);
    // The tracks above end at the enabled rest levels. _reset_plus reads the button's state again,
    // so a + that has been disabled meanwhile ends at 0.03 and 0.02, and the spark is hidden.
    tw->chain().tween_callback([this, &r] { _reset_plus(r); });
}

// The idle shimmer of an enabled +. Each cycle is a real sequence: a pause drawn anew for the
// cycle, the rise, then the fall, so each change is seen rather than overridden by the next.
void ShopCard::_start_idle(Row& r) {
    // idle_started makes repeated calls harmless: a row runs one shimmer, however often it is
    // asked to start.
    if (_mobile() || r.idle_started || r.plus->is_disabled() || !get_tree()) return;
    r.idle_started = true;
    _idle_cycle(r);
}

// Builds one cycle, whose last callback calls this method again. The chain ends by itself when the
// + is disabled or idle_started has been cleared by the time the next cycle begins. One round
// takes pause + 0.2 + 0.28 + IDLE_REST seconds.
void ShopCard::_idle_cycle(Row& r) {
    if (!r.idle_started || r.plus->is_disabled() || !get_tree()) return;
    kill(r.idle_tween);
    // One step of a linear congruential generator. The seed belongs to the card, so its rows draw
    // from one sequence and get different pauses.
    _idle_seed = _idle_seed * 1664525u + 1013904223u;
    // Drops the low eight bits, which repeat soonest in such a generator, and maps the next
    // sixteen onto 0 to 1 with both ends included. A draw of 0 gives IDLE_PAUSE_MIN, 65535 gives
    // IDLE_PAUSE_MAX and 32768 lands about halfway.
    const double pause = IDLE_PAUSE_MIN + (double((_idle_seed >> 8) & 0xFFFF) / 65535.0) * (IDLE_PAUSE_MAX - IDLE_PAUSE_MIN);
    auto tw = get_tree()->create_tween(r.plus);
    r.idle_tween = tw;
    PlusTracks t{&r, [this, &r] { _apply_plus_layers(r); }};
    eng::NodeRef<ShopGlyphLabel> spark(r.spark);
    tw->tween_interval(pause);
    // Added before parallel mode is on, so it waits for the pause. The spark turns visible with
    // modulate alpha 0 and an opaque font colour, which leaves the fade in alone to reveal it.
    tw->tween_callback([spark] {
        if (ShopGlyphLabel* s = spark.get()) {
            s->set_visible(true);
            s->set_position(SPARK_REST);
            s->set_self_modulate(Color(1, 1, 1, 0));
            s->add_theme_color_override("font_color", Color(1.0, 0.98, 0.82, 1));
        }
    });
    tw->set_parallel(true);
    t.glow(*tw, 0.17, 0.2, Trans::Sine, Ease::InOut);
    t.core(*tw, 0.14, 0.2, Trans::Sine, Ease::InOut);
    t.tint(*tw, Color(1.0, 0.95, 0.7, 1), 0.2, Trans::Sine, Ease::InOut);
    t.spark(*tw, Vector2(4, -14), 0.2, 0.0, 1.0, 0.16);
    tw->chain();
    t.glow(*tw, 0.09, 0.28, Trans::Sine, Ease::InOut);
    t.core(*tw, 0.09, 0.28, Trans::Sine, Ease::InOut);
    t.tint(*tw, Color(1, 1, 1, 1), 0.28, Trans::Sine, Ease::InOut);
    t.spark(*tw, SPARK_REST, 0.28, 1.0, 0.0, 0.24);
    // A rest between shimmers, then the next cycle with a new pause.
    tw->chain().tween_interval(IDLE_REST);
    tw->chain().tween_callback([this, &r] { _idle_cycle(r); });
}

// The _star_pulsed flag lets each star get its looping tween once; further calls for the same
// index return at once. The index isn't checked here, so the caller must pass a valid one.
void ShopCard::_pulse_header_star(int i) {
    if (_star_pulsed[i] || !get_tree()) return;
    _star_pulsed[i] = true;
    ShopGlyphLabel* star = _header_stars[i];
    // Scale turns about the pivot, so it is set to the middle of the star's present size. Without
    // it the star would grow away from its corner.
    star->set_pivot_offset(star->get_size() * 0.5);
    auto tw = get_tree()->create_tween(star);
    tw->set_loops(0);
    tw->tween_property(star, &eng::Control::get_scale, &eng::Control::set_scale, Vector2(1.08, 1.08), 0.75)
        .set_trans(Trans::Sine)
        .set_ease(Ease::InOut);
    // Ends at the scale the first half started from, so the 1.5 s loop (0.75 + 0.75) repeats
    // without a jump.
    tw->tween_property(star, &eng::Control::get_scale, &eng::Control::set_scale, Vector2(1, 1), 0.75)
        .set_trans(Trans::Sine)
        .set_ease(Ease::InOut);
    _star_pulse_tweens[i] = tw;
}

// Looks the row up by kind; if two rows shared a kind, the last one would be used. An unknown kind
// or a level of 0 or less does nothing, which also keeps the index below from going negative.
void ShopCard::_pop_row_star(const std::string& kind, int level) {
    Row* r = nullptr;
    for (auto& row : _rows)
        if (row->kind == kind) r = row.get();
    if (!r || level <= 0 || !get_tree()) return;
    // The stars are reused after each full round of levels. Were STAR_VISUAL_COUNT 5, level 5
    // would pop star 4, level 6 star 0 and level 7 star 1.
    const int index = (level - 1) % STAR_VISUAL_COUNT;
    ShopGlyphLabel* star = r->stars[index];
    const int tier = star_tier(level, index);
    // A negative tier means no tier colour applies, and it must not be used as an index into the
    // table.
    const Color tc = tier >= 0 ? STAR_TIER_COLORS()[tier] : unlit_row_star_color();
    kill(r->star_tween);
    star->set_pivot_offset(star->get_size() * 0.5);
    star->set_scale(Vector2(0.35, 0.35));
    star->set_modulate(Color(1, 1, 1, 0));
    auto tw = get_tree()->create_tween(star);
    r->star_tween = tw;
    tw->set_parallel(true);
    tw->tween_property(star, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate,
                       Color(tc.r * 1.1, tc.g * 1.1, tc.b * 1.1, 1.0), 0.08);
    tw->tween_property(star, &eng::Control::get_scale, &eng::Control::set_scale, Vector2(1.35, 1.35), 0.1);
    tw->chain();
    tw->tween_property(star, &eng::Control::get_scale, &eng::Control::set_scale, Vector2(1, 1), 0.18);
    // A full turn, longer than the 0.18 s shrink beside it, so it sets the end of this step.
    tw->tween_property(star, &eng::Control::get_rotation, &eng::Control::set_rotation, eng::TAU, 0.22);
    tw->chain().tween_callback([ref = eng::NodeRef<ShopGlyphLabel>(star)] {
        if (ShopGlyphLabel* s = ref.get()) {
            // A rotation of TAU looks the same as 0. Setting it back lets the next pop turn from 0
            // to TAU again instead of standing still.
            s->set_rotation(0);
            s->set_scale(Vector2(1, 1));
            s->set_modulate(Color(1, 1, 1, 1));
        }
    });
}

// Covers only the tween of the labels and the glow. The particle burst and the spark run on tweens
// and timers of their own and may outlast it.
bool ShopCard::purchase_effect_running() const { return _effect_tween && _effect_tween->is_valid(); }

void ShopCard::_play_row_effect(Row& r) {
    if (!get_tree()) return;
    // The card holds one effect tween for all rows, so a purchase in any row stops the effect
    // still running.
    kill(_effect_tween);
    const double s = visual_scale;
    eng::Label* name = r.name;
    eng::Label* level = r.level;
    const Vector2 level_pos = level->get_position();
    name->set_pivot_offset(name->get_size() * 0.5);
    level->set_pivot_offset(level->get_size() * 0.5);

    auto tw = get_tree()->create_tween(this);
    _effect_tween = tw;
    tw->set_parallel(true);
    tw->tween_property(name, &eng::Control::get_scale, &eng::Control::set_scale, Vector2(1.12, 1.12), 0.1)
        .set_trans(Trans::Back)
        .set_ease(Ease::Out);
    tw->tween_property(name, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate, Color(1.18, 1.05, 0.82, 1),
                       0.1)
        .set_trans(Trans::Sine)
        .set_ease(Ease::Out);
    tw->tween_property(level, &eng::Control::get_scale, &eng::Control::set_scale, Vector2(1.32, 1.32), 0.1)
        .set_trans(Trans::Back)
        .set_ease(Ease::Out);
    // y grows downwards, so subtracting lifts the label. The lift follows the card's scale: at a
    // visual_scale of 1.5 it is 10.5 px.
    tw->tween_property(level, &eng::Control::get_position, &eng::Control::set_position, level_pos - Vector2(0, 7 * s),
                       0.1)
        .set_trans(Trans::Back)
        .set_ease(Ease::Out);
    tw->tween_property(level, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate,
                       Color(1.15, 1.05, 0.78, 1), 0.1)
        .set_trans(Trans::Sine)
        .set_ease(Ease::Out);
    PlusTracks t{&r, [this, &r] { _apply_plus_layers(r); }};
    t.glow(*tw, 0.48, 0.1, Trans::Sine, Ease::Out);
    tw->chain();
    tw->tween_property(name, &eng::Control::get_scale, &eng::Control::set_scale, Vector2(1, 1), 0.2)
        .set_trans(Trans::Elastic)
        .set_ease(Ease::Out);
    tw->tween_property(name, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate, Color(1, 1, 1, 1), 0.2);
    tw->tween_property(level, &eng::Control::get_scale, &eng::Control::set_scale, Vector2(1, 1), 0.22)
        .set_trans(Trans::Elastic)
        .set_ease(Ease::Out);
    tw->tween_property(level, &eng::Control::get_position, &eng::Control::set_position, level_pos, 0.22);
    tw->tween_property(level, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate, Color(1, 1, 1, 1), 0.2);
    // Back to the rest glow of the button's state (a row that just reached the top rests dim).
    t.glow(*tw, r.plus->is_disabled() ? 0.03 : 0.09, 0.22, Trans::Sine, Ease::Out);

    // The burst from the + button's centre.
    auto burst = std::make_unique<eng::CPUParticles2D>("UpgradeBurst");
    burst->amount = 14;
    burst->lifetime = 0.42;
    burst->one_shot = true;
    // With one_shot, full explosiveness sends out all 14 particles together instead of spreading
    // them over the lifetime.
    burst->explosiveness = 1.0;
    burst->randomness = 0.85;
    burst->emission_shape = eng::CPUParticles2D::EmissionShape::Point;
    burst->direction = Vector2(0, -1);
    burst->spread = 42.0;
    burst->initial_velocity_min = 42.0;
    burst->initial_velocity_max = 88.0;
    // Pulls down against the upward direction. By these numbers a particle thrown straight up at
    // 88 is about 27 px high when its 0.42 s end (88 × 0.42 − 110 × 0.42² / 2).
    burst->gravity = Vector2(0, 110);
    burst->scale_amount_min = 1.1 / 8.0;
    burst->scale_amount_max = 2.1 / 8.0;
    // Converts radians to degrees: 3.2 rad per second is about 183 degrees, either way round.
    burst->angular_velocity_min = -3.2 * 180.0 / eng::PI;
    burst->angular_velocity_max = 3.2 * 180.0 / eng::PI;
    burst->color = lighten(_base_color, 0.55);
    burst->local_coords = true;
    burst->position = r.plus->get_position() + r.plus->get_size() * 0.5;
    // Ownership passes to the row's root here and `burst` is empty afterwards, so the rest works
    // through the raw pointer.
    eng::CPUParticles2D* b = r.root->add_child(std::move(burst));
    b->set_emitting(true);
    ++_bursts;
    // 0.7 s leaves 0.28 s beyond the particle lifetime, so the node isn't removed while particles
    // still show. The NodeRef covers a card that is torn down before the timer fires.
    get_tree()->create_timer(0.7)->timeout.connect(b, [ref = eng::NodeRef<eng::CPUParticles2D>(b)] {
        if (auto* p = ref.get()) p->queue_free();
    });

    // The spark flies in pixels, whatever the card's scale.
    r.spark->set_visible(true);
    r.spark->set_position(Vector2(-1, -9));
    r.spark->set_self_modulate(Color(1, 1, 1, 1));
    r.spark->add_theme_color_override("font_color", SPARK_BRIGHT);
    // This tween isn't stored in the row, so killing button_tween or idle_tween doesn't stop it;
    // it ends by itself after 0.22 s.
    auto sp = get_tree()->create_tween(r.spark);
    sp->set_parallel(true);
    // The empty apply function is enough because spark() never calls it. Using tint, glow or core
    // on this object would call an empty std::function, which throws.
    PlusTracks{&r, {}}.spark(*sp, Vector2(9, -18), 0.22, 1.0, 0.0, 0.22, Ease::Out);
}

}  // namespace game
