// ShopArt: the pictures of the upgrade shop and its cards. Each is the packaged file when it
// ships, else a generated stand-in built once per key: the shop's night-blue hall, the top bar's
// gold-trimmed plate, a faceted diamond, each card type's background in its accent colour, and
// each mage's hooded portrait tinted in that colour.
#pragma once

#include <string>

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"

namespace game {

class ShopArt {
public:
    static constexpr const char* BACKGROUND_PATH = "assets/interface/fondo_tienda.png";
    static constexpr const char* TOP_BAR_FRAME_PATH = "assets/interface/marco_tienda_masterizado.png";
    static constexpr const char* PORTRAIT_FOLDER = "assets/interface/shop_portraits/";
    static constexpr const char* CARD_BACKGROUND_PREFIX = "assets/interface/shop_card_bg_";

    static eng::TextureRef background();
    static eng::TextureRef top_bar_frame();
    static eng::TextureRef diamond_icon();
    static eng::TextureRef card_background(const std::string& type, const eng::Color& accent);
    // Without the type's portrait file: the dark mage's picture when `dark_mage`, else a hooded
    // figure in the accent colour.
    static eng::TextureRef portrait(const std::string& type, const eng::Color& accent, bool dark_mage);

    // The generated pictures.
    static eng::Image make_background(int w, int h);
    static eng::Image make_top_bar_frame(int w, int h);
    static eng::Image make_diamond(int size);
    static eng::Image make_card_background(const eng::Color& accent, int w, int h);
    static eng::Image make_portrait(const eng::Color& accent, int w, int h);
};

}  // namespace game
