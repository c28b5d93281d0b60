#include <memory>

#include "engine/scene/SceneTree.hpp"
#include "game/debug/DebugScenes.hpp"
#include "game/debug/hud/BattleDefeatEditor.hpp"
#include "game/debug/hud/BattleGrimoireDebug.hpp"
#include "game/debug/hud/BattleHudEditor.hpp"
#include "game/debug/hud/BattleVictoryEditor.hpp"

namespace game {

void register_hud_tools(eng::SceneRegistry& scenes) {
    scenes.add(BattleDefeatEditor::SCENE_PATH, [] { return std::make_unique<BattleDefeatEditor>(); });
    scenes.add(BattleVictoryEditor::SCENE_PATH, [] { return std::make_unique<BattleVictoryEditor>(); });
    scenes.add(BattleHudEditor::SCENE_PATH, [] { return std::make_unique<BattleHudEditor>(); });
    scenes.add(BattleGrimoireDebug::SCENE_PATH, [] { return std::make_unique<BattleGrimoireDebug>(); });
}

}  // namespace game
