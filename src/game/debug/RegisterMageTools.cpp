/*
 * Registers the tower tuning scene and the tower anchor editor by scene path, with factories that
 * construct a new root for each call.
 */
#include "game/debug/DebugScenes.hpp"

#include <memory>

#include "engine/scene/SceneTree.hpp"
#include "game/debug/mage/BattleTowerTuningDebug.hpp"
#include "game/debug/mage/TowerAnchorEditor.hpp"

namespace game {

void register_mage_tools(eng::SceneRegistry& scenes) {
    scenes.add(BattleTowerTuningDebug::SCENE_PATH, [] { return std::make_unique<BattleTowerTuningDebug>(); });
    scenes.add(TowerAnchorEditor::SCENE_PATH, [] { return std::make_unique<TowerAnchorEditor>(); });
}

}  // namespace game
