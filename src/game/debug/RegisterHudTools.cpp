/*
 * Registers the battle screen editors and debug scenes by path, with factories that construct the
 * root when called. The boss layout scene differs: its factory puts an overlay into a second debug
 * scene.
 */
#include <memory>

#include "engine/scene/SceneTree.hpp"
#include "game/debug/BossArenaDebug.hpp"
#include "game/debug/DebugScenes.hpp"
#include "game/debug/hud/BattleDefeatEditor.hpp"
#include "game/debug/hud/BattleGrimoireDebug.hpp"
#include "game/debug/hud/BattleHudEditor.hpp"
#include "game/debug/hud/BattleVictoryEditor.hpp"
#include "game/debug/hud/BossLayoutDebugger.hpp"

namespace game {

void register_hud_tools(eng::SceneRegistry& scenes) {
    scenes.add(BattleDefeatEditor::SCENE_PATH, [] { return std::make_unique<BattleDefeatEditor>(); });
    scenes.add(BattleVictoryEditor::SCENE_PATH, [] { return std::make_unique<BattleVictoryEditor>(); });
    scenes.add(BattleHudEditor::SCENE_PATH, [] { return std::make_unique<BattleHudEditor>(); });
    scenes.add(BattleGrimoireDebug::SCENE_PATH, [] { return std::make_unique<BattleGrimoireDebug>(); });
    // The boss arena debug scene with the boss bar overlay open from the start.
    scenes.add(BossLayoutDebugger::SCENE_PATH, [] {
        std::unique_ptr<eng::Node> arena = BossArenaDebug::make();
        auto overlay = std::make_unique<BossLayoutDebugger>();
        // Set while the overlay is still held here: the move below hands it to the arena and
        // leaves this pointer empty.
        overlay->start_visible = true;
        arena->add_child(std::move(overlay));
        // The arena is the root handed out, and it owns the overlay.
        return arena;
    });
}

}  // namespace game
