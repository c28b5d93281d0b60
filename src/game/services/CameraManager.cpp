/*
 * Shake requests are merged into one peak, duration and time left, and switch on per-frame
 * processing, which jitters the current camera around a remembered rest offset. When the time runs
 * out, the rest offset is written back and processing stops. If the current camera changes midway,
 * the shake moves to the new one.
 */
#include "game/services/CameraManager.hpp"

#include <algorithm>

#include "engine/scene/SceneTree.hpp"

namespace game {

void CameraManager::_enter_tree() {
    _rng.randomize();
    // Idle until a shake is requested.
    set_process(false);
}

eng::Camera2D* CameraManager::current_camera() const {
    auto* t = get_tree();
    return t ? t->get_current_camera() : nullptr;
}

void CameraManager::take_over(eng::Camera2D* cam) {
    // The old camera gets its rest offset back before the new one's is read; otherwise it would
    // stay displaced.
    if (auto* old = held_camera()) old->set_offset(_base_offset);
    _camera = eng::NodeRef<eng::Camera2D>(cam);
    _base_offset = cam->get_offset();
}

void CameraManager::add_shake(double intensity, double duration) {
    if (intensity <= 0.0 || duration <= 0.0) return;
    // With 10 px over 0.5 s and 0.2 s left, adding 4 px over 1 s gives 10 px, 1 s and 1 s left.
    _shake_initial_intensity = std::max(_shake_initial_intensity, intensity);
    _shake_duration = std::max(_shake_duration, duration);
    _shake_time_left = std::max(_shake_time_left, duration);
    auto* cam = current_camera();
    if (cam && cam != held_camera()) take_over(cam);
    set_process(true);
}

void CameraManager::stop() {
    _shake_initial_intensity = 0.0;
    _shake_duration = 0.0;
    set_process(false);
}

void CameraManager::_process(double delta) {
    auto* cam = current_camera();
    if (cam && cam != held_camera()) take_over(cam);
    auto* held = held_camera();
    if (!held) {
        // Waits for a camera without running down.
        if (_shake_time_left <= 0.0) set_process(false);
        return;
    }
    if (_shake_time_left <= 0.0) {
        held->set_offset(_base_offset);
        set_process(false);
        return;
    }
    // While the game clock stands still (a paused battle) the field holds its last offset.
    if (!(delta > 0.0)) return;
    _shake_time_left = std::max(0.0, _shake_time_left - delta);
    // Halfway through a 10 px, 1 s shake this is 5 px; the floor on the divisor guards against
    // tiny durations.
    double strength = _shake_initial_intensity * _shake_time_left / std::max(_shake_duration, 0.001);
    double a = _rng.randf_range(-strength, strength);
    double b = _rng.randf_range(-strength, strength);
    held->set_offset(_base_offset + eng::Vector2(a, b));
    if (_shake_time_left <= 0.0) {
        held->set_offset(_base_offset);
        stop();
    }
}

}  // namespace game
