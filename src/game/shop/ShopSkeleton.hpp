// Pieces both shop screens build their node skeleton from.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.hpp"
#include "engine/ui/StyleBoxFlat.hpp"

namespace game::shop_skeleton {

// The named child of the type asked for. A node the scene lacks (or holds with another type) is
// made here, so a damaged scene file still gives a working shop.
template <class T>
T* child(eng::Node* parent, const char* name) {
    eng::Node* found = parent->find_child(name);
    if (T* t = dynamic_cast<T*>(found)) return t;
    if (found) found->set_name(std::string(name) + "_replaced");
    return parent->add_child(std::make_unique<T>(name));
}

// A flat box: fill, border colour and width, corner radius, 6 px content margins.
inline std::shared_ptr<eng::StyleBoxFlat> flat(const char* fill, const char* border, double bw, double radius) {
    auto s = eng::StyleBoxFlat::make(eng::Color::from_hex(fill));
    s->set_border_width_all(bw);
    s->set_border_color(eng::Color::from_hex(border));
    s->set_corner_radius_all(radius);
    s->set_content_margin_all(6);
    return s;
}

}  // namespace game::shop_skeleton
