// PngEncoder: straight RGBA pictures to PNG file bytes (8-bit RGBA, no interlace). Screenshots
// and tool pictures are written often and read by people and tests, so the default is zlib's
// fastest level with the cheap "Sub" row filter: several times faster than the usual level for
// files a little larger. Pure CPU; the file write lives in ImageIO.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

class Image;

class PngEncoder {
public:
    static constexpr int FAST = 1;   // zlib level
    static constexpr int SMALL = 9;

    // Empty when the picture is empty or compression fails.
    static std::vector<uint8_t> encode(const Image& img, int level = FAST);
};

}  // namespace eng
