// HudLayoutText: saves the battle HUD layout resource by rewriting its twenty rectangle lines in
// place (design pixels by the scene number rule), so the file's comments stay; a missing file
// or section is created.
#pragma once

#include <string>

#include "game/combat/BattleHudLayout.hpp"
#include "game/debug/text/DataFileWriter.hpp"

namespace game {

class HudLayoutText {
public:
    static void save_layout(std::string& text, const BattleHudLayout& layout);
    static DataFileWriter::Result save_file(const BattleHudLayout& layout,
                                            const std::string& path = BattleHudLayout::RESOURCE_PATH);
};

}  // namespace game
