// MainMenuFx: the live effects over the main menu's poster: torches and crystals at their painted
// places, three soft lights, a glow, sweep and sparks over the play and options buttons, a row of
// small flames along each caption, and drifting motes. Child of the menu root, filling it, so the
// sibling buttons' positions are positions in this layer. Ignores the pointer; keeps only a clock.
#pragma once

#include "engine/ui/Control.hpp"

namespace eng {
class Button;
class Canvas;
}  // namespace eng

namespace game {

class MainMenuFx : public eng::Control {
public:
    MainMenuFx() : MainMenuFx("MenuFx") {}
    explicit MainMenuFx(std::string name);
    const char* class_name() const override { return "MainMenuFx"; }

    double clock() const { return t_; }
    void set_clock(double seconds) { t_ = seconds; }

    // The number of motes drawn for a layer of this size (46 landscape, 28 portrait).
    static int mote_count(const eng::Vector2& size) { return size.x >= size.y ? 46 : 28; }
    // The caption flames' height in pixels for flame i (0..21) at clock t.
    static double word_flame_height(double t, double phase, int i, bool hovered);

    void _enter_tree() override;
    void _process(double delta) override;
    void _draw(eng::Canvas& c) override;

private:
    void _draw_menu_lights(eng::Canvas& c) const;
    void _draw_button_fx(eng::Canvas& c, const eng::Button* b, const eng::Color& glow, double phase) const;
    void _draw_word_flame(eng::Canvas& c, const eng::Button* b, const eng::Color& base, const eng::Color& tip,
                          double phase, double width_share) const;
    void _draw_ambient_motes(eng::Canvas& c) const;

    double t_ = 0.0;  // seconds since entry
};

}  // namespace game
