/*
 * Runs the boss arena with a prepared run and two debug overlays on top. make creates the node
 * from the arena's scene file, tree entry adds the overlays and seeds the run once, and _ready
 * replaces the HUD texts after the arena has set itself up.
 */
#include "game/debug/BossArenaDebug.hpp"

#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/debug/BossDebugger.hpp"
#include "game/debug/hud/BossLayoutDebugger.hpp"
#include "game/services/BattleDebugBootstrap.hpp"
#include "game/services/RunState.hpp"
#include "game/services/TreeService.hpp"
#include "game/ui/HUD.hpp"

namespace game {

BossArenaDebug::BossArenaDebug() : BossArena("BossArenaDebug") {}

std::unique_ptr<eng::Node> BossArenaDebug::make() {
    // The arena's own scene file, its root made as this class: same pads, paths and boss bar.
    std::unique_ptr<eng::Node> n;
    if (!eng::SceneFile::get(BossArena::SCENE_PATH)->nodes().empty()) {
        // A local copy: the replaced class affects this one instantiation, and the global registry
        // keeps making plain arenas.
        eng::ClassRegistry reg = eng::ClassRegistry::global();
        // Same place in the class tree as the arena, so its root keeps every inherited property.
        reg.add_class_raw("BossArena", reg.get_parent_class("BossArena"), [] { return std::make_unique<BossArenaDebug>(); });
        n = eng::SceneFile::get(BossArena::SCENE_PATH)->instantiate({}, &reg);
    }
    // Also covers a scene whose root came out as another class; that node is discarded.
    if (!dynamic_cast<BossArenaDebug*>(n.get())) n = std::make_unique<BossArenaDebug>();
    return n;
}

void BossArenaDebug::_enter_tree() {
    BossArena::_enter_tree();
    if (!_debugger) _debugger = add_child(std::make_unique<BossDebugger>());
    if (!get_node("BossLayoutDebugger")) add_child(std::make_unique<BossLayoutDebugger>());
    // Entering the tree again must not reset gold and lives in mid-fight.
    if (_seeded) return;
    _seeded = true;
    RunState* rs = tree_service<RunState>(*this, "RunState");
    if (!rs) return;
    BattleDebugBootstrap::seed_full_grimoire_debug(rs, DEBUG_START_GOLD);
    BattleDebugBootstrap::skip_tutorials(rs);
    BattleDebugBootstrap::set_lives(rs, BattleDebugBootstrap::DEBUG_LIVES);
}

void BossArenaDebug::_apply_debug_battle_override(const BattleDebugArgs& args) {
    // Calls the grandparent on purpose, passing over BossArena's version.
    CombatScene::_apply_debug_battle_override(args);
}

void BossArenaDebug::_ready() {
    BossArena::_ready();
    if (!hud) return;
    hud->set_objective_text(OBJECTIVE_TEXT);
    hud->set_message(READY_MESSAGE);
}

}  // namespace game
