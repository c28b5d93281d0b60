/*
 * Configures the shared result screen editor for a won battle, with its scene, seeded run and help
 * lines; all behaviour comes from ResultScreenEditor.
 */
#include "game/debug/hud/BattleVictoryEditor.hpp"

#include "game/services/ScenePaths.hpp"

namespace game {

namespace {

// A free function, because the base constructor needs the config before any member exists.
ResultEditorConfig victory_config() {
    ResultEditorConfig c;
    c.scene_path = ScenePaths::BATTLE_VICTORY;
    c.root_name = "BattleVictory";
    c.defeat = false;
    c.seeded_gold = 168;
    c.seeded_lives = 14;
    c.info_lines = {"Selecciona un bloque y arrastralo en el preview.",
                    "La esquina inferior derecha sirve para resize cuando aplica.",
                    "El marco ahora se estira sin recolocarse.", "Guardar escribe solo BattleVictory.scene."};
    return c;
}

}  // namespace

BattleVictoryEditor::BattleVictoryEditor() : ResultScreenEditor("BattleVictoryEditor", victory_config()) {}

}  // namespace game
