// ActorOverlaySheet: one generated picture holding the pieces every enemy and mage draws around its body
// (the soft ground disc, the hit-point bar's glow, base, rim and fill), so a crowd draws them as
// a few textured quads from one texture instead of hundreds of rounded-box triangles, and the
// quads of many enemies can share a draw batch. White pieces are tinted with the modulate colour.
// The bar's base, rim, fill and fill edge are also held baked together at each fill state the
// bar draws (EnemyHpBar::fill_state), so a bar in its usual colours is one quad, not eight.
#pragma once

#include <functional>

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

    // A textured quad: `to` where it lands, `from` the sheet's texels it shows.
    using QuadSink = std::function<void(const eng::Rect2& to, const eng::Rect2& from, const eng::Color& modulate)>;

    static const PieceRect& piece(Piece p);
    // The baked bar at fill state `state`; its box is the bar's 84 x 12.
    static const PieceRect& bar_state(int state);
    static eng::TextureRef texture();
    static eng::Image paint();

    // Where a piece's whole region lands when its box lands on `dest` (margins scale with it).
    static eng::Rect2 placed(const PieceRect& p, const eng::Rect2& dest);
    // Draws a piece so that its box lands on `dest`.
    static void draw(eng::Canvas& c, const eng::Texture& tex, Piece p, const eng::Rect2& dest,
                     const eng::Color& modulate);
    static void draw(eng::Canvas& c, const eng::Texture& tex, const PieceRect& p, const eng::Rect2& dest,
                     const eng::Color& modulate);
    // The quads of a three-slice piece across `dest` with its end caps kept at their own width,
    // left to right; a box narrower than both caps shows each cap's outer half.
    static void stretched(Piece p, const eng::Rect2& dest, double cap, const eng::Color& modulate, const QuadSink& out);
    // A filled ellipse of radii (rx, ry) centred on `at`.
    static void draw_ellipse(eng::Canvas& c, const eng::Texture& tex, const eng::Vector2& at, double rx, double ry,
                             const eng::Color& colour);
};

}  // namespace game
