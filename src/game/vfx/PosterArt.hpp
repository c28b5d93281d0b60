// PosterArt: the generated posters of the start screens, used while the packaged poster art is
// absent: a night gateway with torches on stone pillars, blue crystals on pedestals, a castle
// against a dusk horizon (menu), or the element orbs, an emblem and the loading band (loading).
// Painted at the 1536x1024 design size, kept in the user data folder's picture cache between
// runs and cached by key; the live flames and glows of MainMenuFx and LoadingScreenFx are drawn
// over the painted braziers and crystals.
#pragma once

#include "engine/render/Image.hpp"

namespace game {

class PosterArt {
public:
    static constexpr int WIDTH = 1536;
    static constexpr int HEIGHT = 1024;
    // Raise whenever the painting changes, so pictures cached by earlier builds are painted again.
    static constexpr int PAINT_VERSION = 1;

    // The packaged poster when it exists, else the generated one (never null).
    static eng::TextureRef menu_poster();
    static eng::TextureRef loading_poster();
    // Whether the packaged art was found (the generated posters carry no title: screens add one).
    static bool has_packaged_menu_poster();
    static bool has_packaged_loading_poster();

    // Starts the menu poster (painted, or read from the picture cache) on other threads, for
    // menu_poster to take when the menu opens; the first start overlaps it with its set-up.
    // Call once the user data folder is known; does nothing when the packaged art is there.
    static void prepare_menu_poster();
    // Waits for that painting to end. Called before main returns: the painter reads statics
    // that the exit would otherwise destroy under it.
    static void finish_menu_poster();

    // Paint afresh (no cache), in bands of `band_rows` rows shared among threads.
    static constexpr int BAND_ROWS = 32;
    static eng::Image make_menu_poster(int band_rows = BAND_ROWS);
    static eng::Image make_loading_poster(int band_rows = BAND_ROWS);

    static constexpr const char* MENU_POSTER_PATH = "assets/interface/menu/main_menu_poster.png";
    static constexpr const char* LOADING_POSTER_PATH = "assets/interface/menu/loading_poster.png";
};

}  // namespace game
