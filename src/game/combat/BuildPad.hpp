// BuildPad: a marker node that the boss arena places on each of its build cells (under its
// TowerPads node). It detects nothing and is found by nothing; it joins the group "build_pads"
// and, in editor runs and debug builds, draws its pad (occupied or empty colours).
#pragma once

#include "engine/core/Math.hpp"
#include "engine/ui/Area2D.hpp"
#include "game/entities/CellId.hpp"

namespace game {

class BuildPad : public eng::Area2D {
public:
    static constexpr eng::Color EMPTY_FILL_COLOR{0.22, 0.72, 1.0, 0.12};
    static constexpr eng::Color EMPTY_OUTLINE_COLOR{0.42, 0.88, 1.0, 0.72};
    static constexpr eng::Color OCCUPIED_FILL_COLOR{1.0, 0.48, 0.18, 0.18};
    static constexpr eng::Color OCCUPIED_OUTLINE_COLOR{1.0, 0.72, 0.42, 0.82};
    static constexpr double OUTLINE_WIDTH = 2.0;
    static constexpr const char* GROUP = "build_pads";

    BuildPad() : BuildPad("BuildPad") {}
    explicit BuildPad(std::string name);
    const char* class_name() const override { return "BuildPad"; }

    CellId cell_id{0, 0};
    bool is_occupied = false;
    eng::Vector2 pad_size{72.0, 72.0};  // pixels

    // Sets the cell, moves the pad to the screen point, takes the size and the flag, and
    // resizes the collision shape (centred on the pad).
    void configure(CellId cell, eng::Vector2 world_position, eng::Vector2 world_size, bool occupied);
    void set_occupied(bool occupied);

    // Whether the pad draws at all (development builds only).
    static bool draws_debug_pad();
    // Times the pad's look was refreshed (redraws are immediate; tests read this).
    int redraw_count() const { return redraws_; }

    void _enter_tree() override;
    void _draw(eng::Canvas& canvas) override;

private:
    void disable_detection();
    void ensure_shape();
    void redraw();

    int redraws_ = 0;
};

}  // namespace game
