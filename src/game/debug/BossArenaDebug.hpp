// BossArenaDebug: the boss arena with a seeded full grimoire (battle 5, all six mages, 900 gold,
// 99 lives), the map and battle tutorials marked done in memory, and the boss cheat panel (F1)
// over it. Opens with --scene=scenes/BossArenaDebug.
#pragma once

#include <memory>

#include "game/scenes/BossArena.hpp"

namespace eng {
class Node;
}

namespace game {

class BossDebugger;

class BossArenaDebug : public BossArena {
public:
    static constexpr const char* SCENE_PATH = "scenes/BossArenaDebug";
    static constexpr int DEBUG_START_GOLD = 900;
    static constexpr const char* OBJECTIVE_TEXT = "Objetivo: debug completo de Dorazuv";
    static constexpr const char* READY_MESSAGE =
        "Debug listo. Tienes grimorio completo, mucho oro y los paneles F1/F3 disponibles sobre la arena nueva.";

    BossArenaDebug();
    const char* class_name() const override { return "BossArenaDebug"; }

    void _enter_tree() override;
    void _ready() override;
    // Its own seeding (battle 5) stands: the arena's boss-node seeding is skipped.
    void _apply_debug_battle_override(const BattleDebugArgs& args) override;

    BossDebugger* debugger() const { return _debugger; }

    // The arena's scene file with this class at its root (the plain class when the file is missing).
    static std::unique_ptr<eng::Node> make();

private:
    BossDebugger* _debugger = nullptr;
    bool _seeded = false;
};

}  // namespace game
