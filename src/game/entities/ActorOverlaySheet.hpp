// ActorOverlaySheet: one generated picture holding the pieces every enemy and mage draws around its body
// (the soft ground disc, the hit-point bar's glow, base, rim and fill), so a crowd draws them as
// a few textured quads from one texture instead of hundreds of rounded-box triangles, and the
// quads of many enemies can share a draw batch. White pieces are tinted with the modulate colour.
#pragma once

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"

namespace eng {
class Canvas;
}

namespace game {

class ActorOverlaySheet {
public:
    enum Piece {
        Disc,      // white filled disc, anti-aliased edge (shadows, glows)
        BarGlow,   // white rounded box of the bar's glow, 100 x 22, radius 9
        BarBase,   // the bar's drop shadow and dark inside, fixed colours
        BarRim,    // white 2 px rim of the 84 x 12 bar, radius 6
        FillBody,  // white inside of the fill (three-slice source)
        FillEdge,  // the fill's warm shadow and light 1 px border, fixed colours (three-slice source)
        White,     // a plain white block (thin strips)
        PIECE_COUNT
    };

    struct PieceRect {
        eng::Rect2 region;  // texels of the piece, margins included
        eng::Rect2 box;     // the shape's own box inside the region (texels)
    };

    static const PieceRect& piece(Piece p);
    static eng::TextureRef texture();
    static eng::Image paint();

    // Draws a piece so that its box lands on `dest` (margins scale with it).
    static void draw(eng::Canvas& c, const eng::Texture& tex, Piece p, const eng::Rect2& dest,
                     const eng::Color& modulate);
    // Draws a three-slice piece across `dest` with its end caps kept at their own width; a
    // box narrower than both caps shows each cap's outer half.
    static void draw_stretched(eng::Canvas& c, const eng::Texture& tex, Piece p, const eng::Rect2& dest,
                               double cap, const eng::Color& modulate);
    // A filled ellipse of radii (rx, ry) centred on `at`.
    static void draw_ellipse(eng::Canvas& c, const eng::Texture& tex, const eng::Vector2& at, double rx, double ry,
                             const eng::Color& colour);
};

}  // namespace game
