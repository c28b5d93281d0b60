// FloatingText: the damage number over a damaged enemy. The enemy adds it to the current scene
// (so it outlives the enemy), tells it whom to follow and starts it; further hits add into the
// same number and pop it again. It runs on real time, also while the game is paused, and frees
// itself 0.9 s after its last hit.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace eng {
class Label;
class Tween;
}  // namespace eng

namespace game {

class FloatingText : public eng::Node2D {
public:
    FloatingText();
    const char* class_name() const override { return "FloatingText"; }

    static constexpr double FLOAT_DURATION = 0.9;  // s of real time of the fade-out
    static inline const eng::Color NORMAL_COLOR{0.96, 0.97, 1.0, 1.0};
    static inline const eng::Color CRIT_COLOR{1.0, 0.87, 0.28, 1.0};
    static inline const eng::Color NORMAL_OUTLINE{0.06, 0.08, 0.12, 0.92};
    static inline const eng::Color CRIT_OUTLINE{0.28, 0.08, 0.02, 0.95};
    static constexpr const char* WEAKNESS_TEXT = " Debilidad!";

    eng::Label* label = nullptr;  // the child "Label"

    // Follow this node at this offset (plus a small random jitter drawn once).
    void track_enemy(eng::Node2D* target_node, const eng::Vector2& offset);
    // Shows the first hit; from now on the text runs while the game is paused.
    void start(int amount, bool is_crit);
    // Adds a further hit and pops the number again.
    void add_damage(int amount, bool is_crit_hit);

    int get_current_amount() const { return _current_amount; }
    bool is_crit() const { return _is_crit; }
    std::string get_text() const;
    eng::Vector2 get_jitter() const { return _jitter; }

    void _process(double delta) override;

    // The node's scale as the pop animates it; the label keeps the glyphs of the scale it comes
    // to rest at, so a number is rendered once, not at every size of its pop.
    eng::Vector2 get_pop_scale() const { return scale; }
    void set_pop_scale(const eng::Vector2& s);

private:
    double _rest_scale() const { return _is_crit ? 1.4 : 1.0; }
    void _update_label();
    void _play_animation();

    int _current_amount = 0;
    bool _is_crit = false;
    std::shared_ptr<eng::Tween> _active_tween;
    eng::NodeRef<eng::Node2D> _target;
    eng::Vector2 _target_offset;
    eng::Vector2 _jitter;
};

}  // namespace game
