/*
 * Writes each target's rectangle as one keyed line of the layout section; the file save runs that
 * same rewrite over the text DataFileWriter hands it.
 */
#include "game/debug/text/HudLayoutText.hpp"

#include "game/debug/ScreenRectEditorUtils.hpp"
#include "game/debug/text/ConfigSectionRules.hpp"

namespace game {

void HudLayoutText::save_layout(std::string& text, const BattleHudLayout& layout) {
    // The key is the target id plus "_rect", so renaming an id would leave its old line behind.
    for (const auto& id : BattleHudLayout::TARGET_IDS())
        ConfigSectionRules::set_key(text, BattleHudLayout::SECTION, id + "_rect",
                                    ScreenRectEditorUtils::scene_value_source(eng::Variant(layout.get_rect(id))));
}

DataFileWriter::Result HudLayoutText::save_file(const BattleHudLayout& layout, const std::string& path) {
    return DataFileWriter::rewrite(
        path, [&](std::string& text, TextEditReport&) { save_layout(text, layout); }, true);
}

}  // namespace game
