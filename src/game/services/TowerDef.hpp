// TowerDef: one entry of the tower table (GameData::TOWERS) read into typed fields, each missing
// key at the default that its readers use: the mage, its projectiles, its look, the placer and the
// HUD read entries only through this record. The table itself stays a Dictionary, since the tuning
// file and the developer tools write it; a TowerDef is a snapshot of the entry it was made from.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"

namespace game {

struct TowerDef {
    static constexpr double CELL_SIZE = 68.0;  // px of one board cell, the unit of the ranges below
    // px added to a reach once in pixels: it absorbs the rounding of cell-based reaches, so an
    // enemy exactly on the edge of a range or an area is inside it.
    static constexpr double REACH_EPSILON = 1e-6;

    std::string id;
    // ---- gameplay ----
    std::string name;     // the id when missing
    int cost = 0;         // gold to place; a removal refunds from it
    bool has_cost = false;
    std::string element;  // "" for none
    double range = 0.0;   // cells
    double rate = 0.0;    // shots per second; 0 never fires
    double dmg = 0.0;
    double aoe = 0.0;             // cells; 0 hits the target alone
    double bullet_speed = 300.0;  // px/s
    double bullet_radius = 4.0;   // px
    std::string effect;           // "", "burn", "chill", "frozen"
    double status_duration = 0.0;  // s
    double status_power = 0.0;
    int target_mode = 0;  // WEAKEST, STRONGEST, FIRST, CLOSEST; another value reads as WEAKEST
    bool on_path = false;
    // The freeze seal's area and time: its own keys, else aoe and status_duration, else 3.0.
    double freeze_aoe_range = 3.0;  // cells
    double freeze_duration = 3.0;   // s
    std::optional<eng::Color> color;  // each reader has its own fallback tint
    std::string summary;
    // Descriptive; no rule reads them.
    int max_hp = 0;
    int unlock_tier = 0;
    std::string label;

    // ---- look (defaults owned by the mage look) ----
    std::optional<std::string> sprite_key;  // absent: the look's default key for the id
    eng::Vector2 sprite_scale{1.0, 1.0};    // a single number scales both axes
    eng::Vector2 sprite_offset{0.0, 0.0};   // px
    double ground_anchor_x = 0.0;           // px from the cell centre
    double ground_anchor_y = 18.0;
    double anchor_x_bias = 0.0;
    double anchor_y_bias = 0.0;
    std::optional<double> shadow_scale;     // absent: the look's default by kind
    std::optional<double> shadow_alpha;
    std::optional<double> shadow_offset_y;  // px
    eng::Vector2 bullet_spawn_offset{20.0, 0.0};  // px, facing right

    // Freeze refund: the seal gives back a share of its price, 40 when the entry names none.
    static constexpr int DEFAULT_SEAL_COST = 40;
    int seal_cost() const { return has_cost ? cost : DEFAULT_SEAL_COST; }

    static TowerDef from(const std::string& id, const eng::Dictionary& entry);
    // Keys of `entry` that no reader knows, in entry order.
    static std::vector<std::string> unknown_keys(const eng::Dictionary& entry);
};

}  // namespace game
