// The lookup of a global service from a node that may be outside the tree (built but not yet
// added, or already taken out): null then, so callers take their fallback.
#pragma once

#include <string>

#include "engine/scene/Node.hpp"
#include "engine/scene/SceneTree.hpp"

namespace game {

template <class T>
T* tree_service(const eng::Node& node, const std::string& name) {
    eng::SceneTree* t = node.get_tree();
    return t ? t->service<T>(name) : nullptr;
}

}  // namespace game
