/*
 * Supplies the intro's video path, log tag and messages to the shared overlay; the list is
 * positional and must follow the field order of Texts.
 */
#include "game/scenes/BossIntro.hpp"

namespace game {

BossVideoOverlay::Texts BossIntro::intro_texts() {
    return {VIDEO_PATH,
            "[BossIntro]",
            "No existe el archivo de intro: %s",
            "No se pudo abrir la intro: %s",
            "La intro esta vacia o corrupta: %s",
            "La intro se quedo esperando frames demasiado tiempo.",
            "Saltando intro..."};
}

BossIntro::BossIntro() : BossVideoOverlay("BossIntro", intro_texts()) {}

}  // namespace game
