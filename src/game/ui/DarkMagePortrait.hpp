// DarkMagePortrait: the speaker of every guided tutorial, its name and picture. The packaged
// portrait when it ships, else a generated one: a hooded figure in the dark mage's violet with a
// gold-trimmed hood, glowing eyes and a soft halo, on transparency.
#pragma once

#include "engine/render/Image.hpp"

namespace game {

class DarkMagePortrait {
public:
    static constexpr const char* PORTRAIT_PATH = "assets/interface/shop_portraits/dark.png";
    static constexpr const char* SPEAKER_NAME = "Mago Oscuro";  // the name above the tutorial text
    static constexpr int PLACEHOLDER_WIDTH = 256;
    static constexpr int PLACEHOLDER_HEIGHT = 288;
    // The dark mage's own colours, which its tutorial box wears too: its violet, the ink of its
    // face (the box's text outline) and the gold of its trim.
    static constexpr eng::Color VIOLET = eng::Color::from_rgba8(0x8A, 0x4D, 0xFF);
    static constexpr eng::Color INK = eng::Color::from_rgba8(0x07, 0x04, 0x0F);
    static constexpr eng::Color GOLD = eng::Color::from_rgba8(0xE8, 0xC4, 0x6A);

    // The packaged file, or the generated picture (built once).
    static eng::TextureRef texture();
    // The generated picture at any size (at least 16 x 16).
    static eng::Image make_placeholder(int width = PLACEHOLDER_WIDTH, int height = PLACEHOLDER_HEIGHT);
};

}  // namespace game
