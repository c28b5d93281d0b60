// Pieces both shop screens build their node skeleton from.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "game/ui/ControlLook.hpp"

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

// A flat box: fill, border colour and width, corner radius, 6 px content margins; `alpha` fades
// fill and border alike (a control that cannot be used keeps its colours).
inline std::shared_ptr<eng::StyleBoxFlat> flat(const char* fill, const char* border, double bw, double radius,
                                               double alpha = 1.0) {
    auto s = framed_box(eng::Color::from_hex(fill).with_alpha(alpha), bw, eng::Color::from_hex(border).with_alpha(alpha),
                        radius);
    s->set_content_margin_all(6);
    return s;
}

}  // namespace game::shop_skeleton
