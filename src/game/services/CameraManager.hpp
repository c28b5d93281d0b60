// CameraManager: shakes the current 2D camera by moving its offset, never its position.
// The displacement decays linearly on the game clock; a shake added during another keeps the
// larger peak and the longer duration. A global service named "CameraManager".
#pragma once

#include "engine/core/Math.hpp"
#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/Node.hpp"

namespace game {

class CameraManager : public eng::Node {
public:
    CameraManager() : eng::Node("CameraManager") {}
    const char* class_name() const override { return "CameraManager"; }

    // intensity in pixels, duration in seconds; either at or below 0 does nothing.
    void add_shake(double intensity, double duration);

    void _enter_tree() override;
    void _process(double delta) override;

    bool is_shaking() const { return is_processing(); }
    double shake_time_left() const { return _shake_time_left; }
    double shake_peak() const { return _shake_initial_intensity; }
    double shake_duration() const { return _shake_duration; }
    eng::RandomNumberGenerator& rng() { return _rng; }

private:
    eng::Camera2D* current_camera() const;
    eng::Camera2D* held_camera() const { return _camera.get(); }
    void take_over(eng::Camera2D* cam);
    void stop();

    eng::NodeRef<eng::Camera2D> _camera;
    eng::Vector2 _base_offset;
    eng::RandomNumberGenerator _rng;
    double _shake_initial_intensity = 0.0;
    double _shake_duration = 0.0;
    double _shake_time_left = 0.0;
};

}  // namespace game
