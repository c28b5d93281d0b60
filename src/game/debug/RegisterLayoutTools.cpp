/*
 * Registers the start screen, reward screen and shop layout tools by scene path, with factories
 * that build the root when called.
 */
#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/debug/DebugScenes.hpp"
#include "game/debug/layout/RewardScreenEditor.hpp"
#include "game/debug/layout/ShopLayoutDebugger.hpp"
#include "game/debug/layout/StartScreenLayoutEditor.hpp"

namespace game {

void register_layout_tools(eng::SceneRegistry& scenes) {
    eng::ClassRegistry& reg = eng::ClassRegistry::global();
    // The start screen editor also goes into the global class registry.
    StartScreenLayoutEditor::register_class(reg);
    // The lambdas convert to a Node pointer themselves, so their return type is the base type.
    scenes.add(StartScreenLayoutEditor::SCENE_PATH,
               [] { return std::unique_ptr<eng::Node>(std::make_unique<StartScreenLayoutEditor>()); });
    scenes.add(RewardScreenEditor::SCENE_PATH,
               [] { return std::unique_ptr<eng::Node>(std::make_unique<RewardScreenEditor>()); });
    scenes.add(ShopLayoutDebugger::SCENE_PATH,
               [] { return std::unique_ptr<eng::Node>(std::make_unique<ShopLayoutDebugger>()); });
}

}  // namespace game
