// GameDataEntryRules: the key lines that the look editors write into one entry of GameData's
// tables (GameData.consts): the enemy route and look editor sets an enemy's 2D look values in
// ENEMY_TYPES, the ground-anchor editor a mage's four anchor values in TOWERS. Each search stays
// inside its own table, so an id that another table also uses is never touched there.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "game/debug/text/TextEditReport.hpp"
#include "game/services/ConstantsFiles.hpp"

namespace game {

// The six 2D look values of one enemy type.
struct EnemyLookValues {
    eng::Vector2 sprite_offset{0, 0};
    eng::Vector2 sprite_scale{1, 1};
    eng::Vector2 shadow_offset{0, 0};
    eng::Vector2 shadow_scale{1, 1};
    eng::Vector2 fire_overlay_offset{0, 0};
    eng::Vector2 fire_overlay_scale{1, 1};
};

// The four ground-anchor values of one mage, in pixels.
struct TowerAnchorValues {
    double ground_anchor_x = 0.0;
    double ground_anchor_y = 18.0;
    double anchor_x_bias = 0.0;
    double anchor_y_bias = 0.0;
    // Decimals written for the anchor pair and for the bias pair (an editor passes its fields'
    // step precision; never fewer than one).
    int anchor_decimals = 1;
    int bias_decimals = 1;
};

class GameDataEntryRules {
public:
    static constexpr const char* CONSTANTS_PATH = ConstantsFiles::GAME_DATA;

    // The six look values of an ENEMY_TYPES entry as the game holds it; a key that is missing or
    // not a Vector2 keeps its default.
    static EnemyLookValues enemy_look_of(const eng::Dictionary& entry);
    // The keys written for an enemy, in order: four, and the two fire-overlay keys for a type whose
    // kind (in the built-in kind table) has the flame body.
    static std::vector<std::pair<std::string, eng::Vector2>> enemy_look_keys(const std::string& enemy_id,
                                                                             const EnemyLookValues& look);
    // In ENEMY_TYPES: the last line that is `"id": {` opens the entry and the first later line
    // that is a tab and "}," closes it, before the next entry's header. A key line
    // (`\t\t"key": Vector2(x, y),` at three decimals) replaces the first line of the entry that
    // starts with the quoted key and a colon; missing keys go above the closing line (the last
    // written standing first).
    static bool set_enemy_look(std::string& text, const std::string& enemy_id, const EnemyLookValues& look,
                               TextEditReport& report);

    // Four lines `"key": value,` at the values' decimals, no indentation, no final line feed.
    static std::string tower_anchor_export(const TowerAnchorValues& v);
    // In TOWERS: the first `"id": {` opens the entry, its matching brace closes it. Each key line
    // (`\t\t"key": 26.0,`, at the values' decimals) replaces the entry's line for that key, or goes under the
    // "sprite_offset" line, or else above the closing brace.
    static bool set_tower_anchor(std::string& text, const std::string& tower_id, const TowerAnchorValues& v,
                                 TextEditReport& report);

    // [begin, end] of a table's braces ("const NAME" ... "= {" to its "}"), or false.
    static bool find_table(const std::string& text, const std::string& table, size_t& open, size_t& close);
};

}  // namespace game
