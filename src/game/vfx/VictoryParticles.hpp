// VictoryParticles: the stage victory screen's decoration behind its column: two soft back
// glows, 54 rising motes and three circling rings, each with an orb that runs on a flattened
// ellipse. Drawn fresh every frame from its own clock; lets the pointer through.
#pragma once

#include "engine/core/Math.hpp"
#include "engine/ui/Control.hpp"

namespace game {

class VictoryParticles : public eng::Control {
public:
    static constexpr int MOTE_COUNT = 54;
    static constexpr int RING_COUNT = 3;

    VictoryParticles();
    explicit VictoryParticles(std::string name);
    const char* class_name() const override { return "VictoryParticles"; }

    void set_palette(const eng::Color& primary_color, const eng::Color& secondary_color);
    eng::Color get_accent() const { return _accent; }
    eng::Color get_secondary() const { return _secondary; }
    double get_time() const { return _time; }
    void set_time(double seconds) { _time = seconds; }

    struct Mote {
        eng::Vector2 pos;
        double radius = 0.0;
        bool secondary = false;  // every third mote
        bool trail = false;      // every fifth mote has a short line under it
    };
    struct Ring {
        eng::Vector2 center;
        double radius = 0.0;
        double phase = 0.0;  // radians, where the arc starts
        eng::Vector2 orb;
        double orb_radius = 0.0;
        bool secondary = false;
    };
    // Where mote i and ring i are at time t (seconds) in a box of the given size.
    static Mote mote(int i, double t, eng::Vector2 size);
    static Ring ring(int i, double t, eng::Vector2 size);

protected:
    void _process(double delta) override;
    void _draw(eng::Canvas& c) override;

private:
    double _time = 0.0;
    eng::Color _accent = eng::Color::from_hex("E3B34A");
    eng::Color _secondary = eng::Color::from_hex("4EC3FF");
};

}  // namespace game
