/*
 * Shows a running damage total in one label and restarts its pop and fade with each hit. start
 * sets the first amount and add_damage adds to it; both end in _update_label and then
 * _play_animation, which replaces the tween that will free the node. _process keeps the position
 * on the target given to track_enemy, while the crit flag chooses text, colours, font size and
 * rest scale.
 */
#include "game/vfx/FloatingText.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/Label.hpp"

namespace game {

namespace {
constexpr int64_t MAX_SHOWN_AMOUNT = 999999999;  // keeps the sum inside an int
}

FloatingText::FloatingText() : eng::Node2D("FloatingText") {
    auto l = std::make_unique<eng::Label>("Label");
    l->set_mouse_filter(eng::MouseFilter::Ignore);
    label = add_child(std::move(l));
}

void FloatingText::track_enemy(eng::Node2D* target_node, const eng::Vector2& offset) {
    _target = eng::NodeRef<eng::Node2D>(target_node);
    _target_offset = offset;
    auto& rng = eng::RandomNumberGenerator::global();
    double jx = rng.randf_range(8.0, 18.0);
    double jy = rng.randf_range(-6.0, 6.0);
    _jitter = {jx, jy};
    // Placed at once, so the number need not wait for the first _process to reach its target.
    if (eng::Node2D* t = _target.get()) set_global_position(t->get_global_position() + _target_offset + _jitter);
}

void FloatingText::start(int amount, bool is_crit) {
    // Damage numbers keep fading while the battle is paused or sped up.
    set_process_mode(eng::ProcessMode::Always);
    set_ignore_time_scale(true);
    set_z_index(200);
    // A hit of zero or less still shows as 1.
    _current_amount = std::max(1, amount);
    _is_crit = is_crit;
    set_pop_scale({0.4, 0.4});
    _update_label();
    _play_animation();
}

void FloatingText::add_damage(int amount, bool is_crit_hit) {
    // Summed in 64 bits and capped before the cast back, so two large hits can't overflow an int.
    // A crit stays set: 30 and then a crit of 20 read 50 in crit style.
    int64_t sum = int64_t(_current_amount) + std::max(1, amount);
    _current_amount = int(std::min(sum, MAX_SHOWN_AMOUNT));
    if (is_crit_hit) _is_crit = true;
    _update_label();
    _play_animation();
}

std::string FloatingText::get_text() const { return label ? label->get_text() : std::string(); }

void FloatingText::_process(double /*delta*/) {
    eng::Node2D* t = _target.get();
    // With the target gone or going, the number stays where it last was and finishes its fade.
    if (t && !t->is_queued_for_deletion()) set_global_position(t->get_global_position() + _target_offset + _jitter);
}

// The ratio makes up for the node's scale: at 0.4 it is 1 / 0.4 = 2.5 for a normal hit and 1.4 /
// 0.4 = 3.5 for a crit. A scale of zero or less gets 1, which avoids the division.
void FloatingText::set_pop_scale(const eng::Vector2& s) {
    scale = s;
    // At rest the ratio is exactly 1: the text is drawn as any label is.
    if (label) label->set_text_raster_ratio(s.x > 0 && s.x != _rest_scale() ? _rest_scale() / s.x : 1.0);
}

void FloatingText::_update_label() {
    if (!label) return;
    label->set_text("-" + std::to_string(_current_amount) + (_is_crit ? WEAKNESS_TEXT : ""));
    label->set_label_settings(eng::LabelSettings::make(_is_crit ? 24 : 21, _is_crit ? CRIT_COLOR : NORMAL_COLOR,
                                                       _is_crit ? 4 : 3, _is_crit ? CRIT_OUTLINE : NORMAL_OUTLINE));
    eng::Vector2 min = label->get_combined_minimum_size();
    eng::Vector2 size{std::ceil(min.x), std::ceil(min.y)};
    label->set_size(size);
    label->set_position(size * -0.5);  // centred on the node's origin
}

void FloatingText::_play_animation() {
    // The old tween must go first: its final callback would free the node 0.9 s after the earlier
    // hit, in the middle of the new fade.
    if (_active_tween) _active_tween->kill();
    _active_tween.reset();
    set_modulate(eng::Color(1, 1, 1, 1));
    set_pop_scale({0.4, 0.4});
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    auto tw = tree->create_tween(this);
    tw->set_pause_mode(eng::TweenPauseMode::Process).set_ignore_time_scale(true).set_parallel(true);
    double grow = _rest_scale();
    tw->tween_property(this, &FloatingText::get_pop_scale, &FloatingText::set_pop_scale, eng::Vector2(grow, grow),
                       _is_crit ? 0.3 : 0.15)
        .set_trans(eng::Trans::Back)
        .set_ease(eng::Ease::Out);
    tw->tween_property(this, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate, eng::Color(1, 1, 1, 0),
                       FLOAT_DURATION)
        .set_trans(eng::Trans::Quad)
        .set_ease(eng::Ease::In);
    eng::NodeRef<FloatingText> self(this);
    tw->chain().tween_callback([self] {
        if (FloatingText* t = self.get()) t->queue_free();
    });
    _active_tween = tw;
}

}  // namespace game
