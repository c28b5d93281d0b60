/*
 * Binds the battle scene paths to factories that create a new node on each call.
 * register_battle_scenes registers the arena's class first and then adds the factories. The arena
 * is tried from its scene file, while the other five are built directly in code.
 */
#include "game/scenes/BattleScenes.hpp"

#include <memory>

#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/entities/LegendaryCrystal.hpp"
#include "game/scenes/BossArena.hpp"
#include "game/scenes/BossIntro.hpp"
#include "game/scenes/BossOutro.hpp"
#include "game/scenes/CombatScene.hpp"
#include "game/scenes/Stage1Epilogue.hpp"

namespace game {

// The check allows repeated calls without registering the class twice.
void register_battle_scene_classes(eng::ClassRegistry& reg) {
    if (!reg.has_class("BossArena")) reg.add_class<BossArena>("BossArena", "Node2D");
}

void register_battle_scenes(eng::SceneRegistry& scenes) {
    register_battle_scene_classes(eng::ClassRegistry::global());
    scenes.add(CombatScene::SCENE_PATH, [] { return std::unique_ptr<eng::Node>(std::make_unique<CombatScene>()); });
    // The arena's scene file brings the pads, paths and boss bar; without it the arena still runs.
    scenes.add(BossArena::SCENE_PATH, [] {
        std::unique_ptr<eng::Node> n;
        if (!eng::SceneFile::get(BossArena::SCENE_PATH)->nodes().empty()) n = eng::SceneFile::instance(BossArena::SCENE_PATH);
        // The cast also gives null for an empty pointer, so a file without nodes and a file whose
        // root is another type both end in a plain arena. A root of the wrong type is destroyed by
        // the assignment.
        if (!dynamic_cast<BossArena*>(n.get())) n = std::make_unique<BossArena>();
        return n;
    });
    scenes.add(BossIntro::SCENE_PATH, [] { return std::unique_ptr<eng::Node>(std::make_unique<BossIntro>()); });
    scenes.add(BossOutro::SCENE_PATH, [] { return std::unique_ptr<eng::Node>(std::make_unique<BossOutro>()); });
    scenes.add(LegendaryCrystal::SCENE_PATH, [] { return std::unique_ptr<eng::Node>(LegendaryCrystal::make_default()); });
    scenes.add(Stage1Epilogue::SCENE_PATH, [] { return std::unique_ptr<eng::Node>(std::make_unique<Stage1Epilogue>()); });
}

}  // namespace game
