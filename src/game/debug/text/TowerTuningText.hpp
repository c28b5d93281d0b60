// TowerTuningText: the mage visual tuning record (nine look keys of one tower), its export text
// for pasting into the tower table, and its section of the developer tuning file
// (resources/debug/tower_tuning_overrides.cfg), rewritten in place so the other towers'
// sections and the file's comments stay.
#pragma once

#include <string>

#include "engine/core/Variant.hpp"
#include "game/debug/text/DataFileWriter.hpp"
#include "game/services/GameData.hpp"

namespace game {

// The tuning form's ten values.
struct TowerVisualForm {
    double scale = 1.0;
    double sprite_x = 0.0, sprite_y = 0.0;
    double anchor_x = 0.0, anchor_y = 18.0;
    double bias_x = 0.0, bias_y = 0.0;
    double shadow_scale = 1.26, shadow_alpha = 1.35, shadow_offset_y = 1.0;
};

class TowerTuningText {
public:
    static constexpr const char* TUNING_PATH = GameData::TOWER_TUNING_OVERRIDES_PATH.res();

    // The form from a tower entry, each missing key at its default (only x of sprite_scale).
    static TowerVisualForm read_form(const eng::Dictionary& tower_entry);
    // The nine keys: sprite_scale (uniform), sprite_offset, ground_anchor_x/y, anchor_x/y_bias,
    // shadow_scale, shadow_alpha, shadow_offset_y.
    static eng::Dictionary build_override(const TowerVisualForm& f);
    // Nine `"key": value,` lines (points and shadow scale and alpha at two decimals for the scale,
    // one for offsets), no final line feed.
    static std::string export_text(const TowerVisualForm& f);
    // Sets the nine keys in the tower's section of the file's text.
    static void save_override(std::string& text, const std::string& tower_id, const TowerVisualForm& f);
    // The same on the file in the data folder (created with its folder when missing).
    static DataFileWriter::Result save_override_file(const std::string& tower_id, const TowerVisualForm& f,
                                                     const std::string& path = TUNING_PATH);
};

}  // namespace game
