// GroundBackdrop: the plain battlefield ground drawn behind the battle ("Grid" of the battle
// scene) until the painted backdrop is there: dark earth with soft speckles, the routes as
// worn paths and faint build pads. It reads the controller's geometry each frame and keeps
// nothing of its own.
#pragma once

#include "engine/scene/CanvasItem.hpp"

namespace game {

class CombatManager;

class GroundBackdrop : public eng::Node2D {
public:
    using eng::Node2D::Node2D;
    const char* class_name() const override { return "GroundBackdrop"; }
    void _enter_tree() override;
    void _draw(eng::Canvas& c) override;
};

}  // namespace game
