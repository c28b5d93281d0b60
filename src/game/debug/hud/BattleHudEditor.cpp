/*
 * Sets up the shared HUD layout editor with the full list of targets and the full pick order,
 * starting on the top bar art, and seeds a run for the battle behind the preview.
 */
#include "game/debug/hud/BattleHudEditor.hpp"

#include "engine/scene/SceneTree.hpp"
#include "game/services/BattleDebugBootstrap.hpp"
#include "game/services/RunState.hpp"
#include "game/services/TreeService.hpp"

namespace game {

namespace {

HudEditorConfig hud_config() {
    HudEditorConfig c;
    c.targets = BattleHudLayout::TARGET_IDS();
    c.pick_order = BattleHudLayoutEditor::PICK_ORDER();
    c.start_target = "top_bar_art";
    c.hud_message = "Editor del HUD de batalla activo. Ajusta el layout con preview real.";
    c.info_lines = {"Editor del HUD de batalla.", "Selecciona cualquier bloque visible del combate.",
                    "Puedes moverlo con drag, redimensionarlo desde la esquina o editar X/Y/W/H.",
                    "El editor trabaja sobre el HUD real del campo de batalla."};
    c.start_status = "HUD de batalla listo para editar.";
    c.title = "Battle HUD Editor";
    return c;
}

}  // namespace

BattleHudEditor::BattleHudEditor() : BattleHudLayoutEditor("BattleHudEditor", hud_config()) {}

void BattleHudEditor::seed_run() {
    RunState* rs = tree_service<RunState>(*this, "RunState");
    if (!rs) return;
    // Seeding comes first and the 220 gold is added to what it leaves, not set as the total.
    // Without a RunState neither step happens.
    BattleDebugBootstrap::seed_run_for_battle(rs, 1, 1);
    rs->add_gold(220);
}

}  // namespace game
