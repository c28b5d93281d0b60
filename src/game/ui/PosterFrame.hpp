// PosterFrame: the node skeleton both poster screens stand on (the main menu and the loading
// screen): a wrap over the whole window, inside it a wrap of the poster's painted size holding
// the poster's drop shadow and the poster picture. Nodes the scene file already has are kept;
// missing ones are made, and a node of the wrong type is logged and replaced by a new wrap.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/Node.hpp"

namespace eng {
class ColorRect;
class Control;
class TextureRect;
}  // namespace eng

namespace game {

// The child `name` of `parent` as a T, made (and appended) when the scene lacks it; null with a
// log line naming `owner` when a child of that name has another type. `made` tells which.
template <class T>
T* ensure_scene_child(eng::Node* parent, const std::string& name, const std::string& owner, bool* made = nullptr) {
    if (made) *made = false;
    if (!parent) return nullptr;
    if (eng::Node* n = parent->find_child(name)) {
        if (T* t = dynamic_cast<T*>(n)) return t;
        eng::log_error(owner + ": el nodo " + name + " no es del tipo esperado.");
        return nullptr;
    }
    if (made) *made = true;
    return parent->add_child(std::make_unique<T>(name));
}

struct PosterFrame {
    eng::Control* center_wrap = nullptr;  // "CenterWrap", over the whole window
    eng::Control* poster_wrap = nullptr;  // the poster's painted rectangle
    eng::ColorRect* shadow = nullptr;     // "PosterShadow", first child of the poster wrap
    eng::TextureRect* poster = nullptr;   // right above the shadow

    // Builds or completes the skeleton under `screen` (`owner` names it in log lines). The
    // poster gets `fallback()` when it has no picture or only a placeholder.
    static PosterFrame ensure(eng::Control* screen, const std::string& owner, const std::string& poster_wrap_name,
                              const std::string& poster_name, eng::TextureRef (*fallback)());

    // The poster wrap at `rect` of the window (minimum size `min_size`), the poster over all of
    // it, and the shadow offset for a poster drawn at `fit` times its design size.
    void place(const eng::Rect2& rect, const eng::Vector2& min_size, double fit) const;
};

}  // namespace game
