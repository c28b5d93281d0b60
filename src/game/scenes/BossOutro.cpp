/*
 * Supplies the outro's video path, log tag and messages to the shared overlay, in the field order
 * of Texts, since the list is positional.
 */
#include "game/scenes/BossOutro.hpp"

namespace game {

BossVideoOverlay::Texts BossOutro::outro_texts() {
    return {VIDEO_PATH,
            "[BossOutro]",
            "No existe el archivo de outro: %s",
            "No se pudo abrir el outro: %s",
            "El outro esta vacio o corrupto: %s",
            "El outro se quedo esperando frames demasiado tiempo.",
            "Saltando outro..."};
}

BossOutro::BossOutro() : BossVideoOverlay("BossOutro", outro_texts()) {}

}  // namespace game
