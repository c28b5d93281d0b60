/*
 * Narrows the shared HUD layout editor to the grimoire through a configuration passed to the base
 * at construction, and overrides the seeding of the run so that the preview has its cards.
 */
#include "game/debug/hud/BattleGrimoireDebug.hpp"

#include "engine/scene/SceneTree.hpp"
#include "game/services/BattleDebugBootstrap.hpp"
#include "game/services/RunState.hpp"
#include "game/services/TreeService.hpp"

namespace game {

namespace {

HudEditorConfig grimoire_config() {
    HudEditorConfig c;
    c.targets = BattleHudLayoutEditor::GRIMOIRE_TARGET_IDS();
    const auto& pick = BattleHudLayoutEditor::PICK_ORDER();
    // Copies the first six entries, so PICK_ORDER must hold at least six and keep the ones wanted
    // here in front. The art is appended last, after them in the order.
    c.pick_order.assign(pick.begin(), pick.begin() + 6);
    c.pick_order.push_back("grimoire_art");
    c.start_target = "grimoire_art";
    c.hud_message = "Editor del grimorio activo. Ajusta el layout con preview real.";
    c.info_lines = {"Editor del grimorio de batalla.", "Selecciona el arte del grimorio o cualquiera de sus cartas.",
                    "Puedes moverlo con drag, redimensionarlo desde la esquina o editar X/Y/W/H.",
                    "La preview usa el HUD real con todas las cartas desbloqueadas."};
    c.start_status = "Grimorio listo para editar.";
    c.title = "Battle Grimoire Debug";
    c.handle_color = eng::Color(0.65, 0.96, 1.0, 1.0);
    return c;
}

}  // namespace

BattleGrimoireDebug::BattleGrimoireDebug() : BattleHudLayoutEditor("BattleGrimoireDebug", grimoire_config()) {}

void BattleGrimoireDebug::seed_run() {
    RunState* rs = tree_service<RunState>(*this, "RunState");
    if (!rs) return;
    // Reads the exported fields at this moment, so changes made after seeding do not reach the
    // run.
    BattleDebugBootstrap::seed_full_grimoire_debug(rs, start_gold, battle_number, world_id);
}

}  // namespace game
