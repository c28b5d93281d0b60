// EnemyTypeDef: one entry of the enemy table (GameData::ENEMY_TYPES) read into typed fields, each
// missing key at the default its readers use. GameData builds one record per type when the table
// loads; the enemy, its look, the battle controller and the intel panel read entries only here.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "game/services/GameData.hpp"

namespace game {

// The keys the enemy look reads (pictures, motion, shadow, fire overlay).
struct EnemyLookDef {
    std::string sprite;  // art key; "" for none
    bool prefer_texture = false;
    double frame_anim_speed = 8.0;  // frames per second
    bool has_sheet_anims = false;   // the key is present
    eng::Dictionary sheet_anims;    // animation name -> {speed, frames | count, row}
    int sheet_cols = 1;
    int sheet_rows = 1;
    bool has_directional_anims = false;  // the key is present
    eng::Dictionary directional_runtime_anims;  // animation name -> frame folder
    bool rotate_with_path = true;
    bool hop_motion = false;
    double hop_rate = 7.2;
    double hop_forward_amount = 0.0;  // px
    double move_bob_amp = 1.8;        // px
    double idle_bob_amp = 0.9;        // px
    double walk_sway_rate = 7.6;
    double walk_sway_amp = 1.1;                // px
    std::optional<double> walk_lean_amp;       // absent: by motion kind
    bool anchor_to_golem_path = true;
    std::vector<double> frame_hop_profile;      // 0..1 per frame
    std::vector<double> frame_forward_profile;  // 0..1 per frame
    eng::Vector2 sprite_scale{1, 1};
    eng::Vector2 sprite_offset{0, 0};  // px
    eng::Color sprite_tint{1, 1, 1, 1};
    std::optional<eng::Color> color;  // placeholder art, aura, intel border; each its own fallback
    eng::Vector2 shadow_scale{1, 1};
    eng::Vector2 shadow_offset{0, 0};  // px
    double shadow_strength = 1.0;
    eng::Vector2 fire_overlay_offset{0, -8};   // px
    eng::Vector2 fire_overlay_scale{2.6, 3.1};  // main flame, glow
};

struct EnemyTypeDef {
    std::string id;
    std::string name;    // the id when missing
    std::string family;  // the id when missing (a type is its own family)
    bool is_boss = false;
    double hp_mul = 1.0;
    double speed_mul = 1.0;
    std::vector<GameData::Element> weakness_elements;  // attacks that land weakness hits
    // Advisory factors by element id, in table order.
    std::vector<std::pair<std::string, double>> weak;
    std::vector<std::pair<std::string, double>> res;
    std::string tip;
    EnemyLookDef look;

    bool is_weak_to(GameData::Element element) const;
    static EnemyTypeDef from(const std::string& id, const eng::Dictionary& entry);
    // Keys of `entry` that no reader knows, in entry order.
    static std::vector<std::string> unknown_keys(const eng::Dictionary& entry);
};

}  // namespace game
