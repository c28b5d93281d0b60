// TextureSheet: where small pictures sit on shared sheets (atlas pages), so that draws of many
// different sprites, glyph lines and generated effects become one batch of one texture for a GPU.
// Only the placement lives here: a GPU device keeps one texture per page and copies each
// picture into its place (with a one-texel border repeating its edge, so filtering never reads
// a neighbour); a CPU device keeps sampling the picture's own image, and uses the pages only to
// batch the way a GPU would. A picture keeps its place until it is destroyed or changes size.
// One process-wide set of pages, guarded for callers on several threads.
#pragma once

#include <cstdint>

namespace eng {

class Texture;

class TextureSheet {
public:
    static constexpr int PAGE_SIZE = 2048;
    // Pictures wider or taller than this keep a texture of their own.
    static constexpr int MAX_SIDE = 512;
    static constexpr int MAX_PAGES = 8;
    // Every page keeps a white texel here (plain colour drawn in a sheet batch samples it).
    static constexpr int WHITE_X = 1, WHITE_Y = 1;

    // Gives the texture a place when it fits and has none (true when it has one afterwards).
    static bool place(Texture& tex);
    // Frees its place (when it is destroyed, or before it changes size).
    static void release(Texture& tex);
    static int page_count();
    // Pictures placed now (tests).
    static int placed_count();
};

}  // namespace eng
