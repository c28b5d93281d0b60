// ShopGlyphLabel: a one-glyph label of the shop cards (stars, the mage glyphs, the + spark). It
// draws its text with the font when the font has the glyph, and otherwise a drawn shape of the
// same meaning in the label's colour (a packaged font may lack the dingbats), so a star never
// shows as an empty box.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/ui/Label.hpp"

namespace game {

class ShopGlyphLabel : public eng::Label {
public:
    explicit ShopGlyphLabel(std::string name, std::string text = {});
    const char* class_name() const override { return "ShopGlyphLabel"; }

    // Whether the current font draws `text` itself (cached per text and font).
    static bool font_has(const std::string& text, const std::string& font_path = {});
    // The glyphs that have a drawn stand-in.
    static bool has_shape(const std::string& text);
    // The stand-in as closed outlines around `center`, `radius` px to the outermost point;
    // `filled` tells whether they are filled or only stroked.
    static std::vector<std::vector<eng::Vector2>> shape_for(const std::string& text, eng::Vector2 center,
                                                            double radius, bool& filled);
    // Tests draw the stand-ins with a font that has the glyphs.
    static void force_shapes_for_tests(bool on);
    bool draws_shape() const;

    void _draw(eng::Canvas& c) override;
};

}  // namespace game
