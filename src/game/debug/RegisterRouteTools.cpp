/*
 * Registers the two battle route editors and the Ifrit anchor scene by path, leaving their
 * construction to the make() functions that the factories call.
 */
#include "game/debug/DebugScenes.hpp"

#include "engine/scene/SceneTree.hpp"
#include "game/debug/routes/BattleDualRouteEditor.hpp"
#include "game/debug/routes/BattleEnemyRouteEditor.hpp"
#include "game/debug/routes/IfritAnchorDebug.hpp"

namespace game {

void register_route_tools(eng::SceneRegistry& scenes) {
    scenes.add(BattleDualRouteEditor::SCENE_PATH, [] { return BattleDualRouteEditor::make(); });
    scenes.add(BattleEnemyRouteEditor::SCENE_PATH, [] { return BattleEnemyRouteEditor::make(); });
    scenes.add(IfritAnchorDebug::SCENE_PATH, [] { return IfritAnchorDebug::make(); });
}

}  // namespace game
