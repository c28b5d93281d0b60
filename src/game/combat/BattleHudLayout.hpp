// BattleHudLayout: the design rectangles of the battle HUD's twenty targets, in pixels of the
// 1536x1024 reference canvas. A plain shared resource: the HUD and the battle controller each
// hold one (loaded from the layout file), the HUD layout editors edit a copy and save it back.
// The file is a ConfigFile with one section and the rectangles under their property names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Math.hpp"
#include "game/services/DataPath.hpp"

namespace eng {
class ConfigFile;
}

namespace game {

class BattleHudLayout {
public:
    // In the game data folder (and in the same place of a phone build's export).
    static constexpr DataPath LAYOUT_FILE{"resources/ui/battle_hud_layout.cfg"};
    static constexpr const char* RESOURCE_PATH = LAYOUT_FILE.res();
    static constexpr const char* SECTION = "battle_hud_layout";

    // Target ids in the order of get_ids() and of the editors' lists.
    static const std::vector<std::string>& TARGET_IDS();

    // Property order of the file (archer before lancer).
    eng::Rect2 battle_area_rect{0, 0, 1536, 1024};
    eng::Rect2 top_bar_art_rect{307, 18, 923, 63};
    eng::Rect2 message_rect{24, 89, 1488, 24};
    eng::Rect2 lives_rect{593, 33, 60, 10};
    eng::Rect2 gold_rect{718, 33, 60, 10};
    eng::Rect2 wave_rect{869, 33, 60, 10};
    eng::Rect2 start_rect{349, 32, 83, 26};
    eng::Rect2 pause_rect{442, 32, 83, 26};
    eng::Rect2 speed_1x_rect{945, 37, 42, 23};
    eng::Rect2 speed_2x_rect{983, 37, 42, 23};
    eng::Rect2 speed_3x_rect{1025, 37, 42, 23};
    eng::Rect2 restart_rect{1082, 24, 52, 39};
    eng::Rect2 back_rect{1150, 24, 52, 39};
    eng::Rect2 grimoire_art_rect{108, 760, 529, 105};
    eng::Rect2 card_cannon_rect{120, 773, 71, 69};
    eng::Rect2 card_flamethrower_rect{204, 773, 71, 69};
    eng::Rect2 card_glacier_rect{289, 773, 71, 69};
    eng::Rect2 card_prism_rect{373, 773, 71, 69};
    eng::Rect2 card_archer_rect{457, 773, 71, 69};
    eng::Rect2 card_lancer_rect{541, 773, 71, 69};

    // The rectangle of a target id; (0, 0, 0, 0) for any other id.
    eng::Rect2 get_rect(const std::string& target_id) const;
    // Other ids are ignored.
    void set_rect(const std::string& target_id, const eng::Rect2& rect);
    std::vector<std::string> get_ids() const { return TARGET_IDS(); }

    // Reads a layout file. Null (and one log line unless the file is simply missing) when it
    // cannot be read; a property that is absent or not a rectangle keeps its default.
    static std::shared_ptr<BattleHudLayout> load(const std::string& path = RESOURCE_PATH);
    // As load, but never null: a missing or unreadable file gives the built-in defaults and one
    // log line naming the file.
    static std::shared_ptr<BattleHudLayout> load_or_default(const std::string& path = RESOURCE_PATH);
    // Writes all twenty rectangles (atomic).
    eng::Error save(const std::string& path = RESOURCE_PATH) const;
    std::shared_ptr<BattleHudLayout> duplicate() const { return std::make_shared<BattleHudLayout>(*this); }

private:
    static std::shared_ptr<BattleHudLayout> read(const eng::ConfigFile& cfg, const std::string& path);
    eng::Rect2* field(const std::string& target_id);
    const eng::Rect2* field(const std::string& target_id) const;
};

}  // namespace game
