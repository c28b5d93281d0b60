/*
 * Fills one configuration with the defeat screen's scene, seeded gold and lives, and panel lines,
 * and hands it to the ResultScreenEditor base at construction; this class adds no behaviour of its
 * own beyond that.
 */
#include "game/debug/hud/BattleDefeatEditor.hpp"

#include "game/services/ScenePaths.hpp"

namespace game {

namespace {

ResultEditorConfig defeat_config() {
    ResultEditorConfig c;
    c.scene_path = ScenePaths::GAME_OVER;
    c.root_name = "GameOver";
    c.defeat = true;
    c.seeded_gold = 82;
    c.seeded_lives = 0;
    c.info_lines = {"Selecciona un bloque y arrastralo en el preview.", "Puedes editar texto, tamano y layout.",
                    "Este editor guarda solo en GameOver.scene.", "La variante es la pantalla de derrota."};
    return c;
}

}  // namespace

BattleDefeatEditor::BattleDefeatEditor() : ResultScreenEditor("BattleDefeatEditor", defeat_config()) {}

}  // namespace game
