// ImageHeader: the size a picture file declares, read from its first bytes without decoding
// anything (PNG, JPEG, WebP, GIF, BMP). The image loader asks it first, so a damaged or hostile
// header that claims a huge picture is refused before the decoder allocates the surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

class ImageHeader {
public:
    // Beyond this many pixels a picture is refused even when each side is allowed (4 bytes a
    // pixel: 256 MB), far above any picture the game ships.
    static constexpr int64_t MAX_PIXELS = int64_t(64) * 1024 * 1024;

    enum class Format { Unknown, Png, Jpeg, Webp, Gif, Bmp };

    Format format = Format::Unknown;
    int64_t width = 0;   // as declared; 0 when the header does not say
    int64_t height = 0;  // absolute (a top-down BMP declares it negative)
    bool cut = false;    // the file is shorter than the uncompressed picture it declares

    // Reads the header of `size` bytes at `data`. Never reads past the end.
    static ImageHeader read(const void* data, size_t size);

    // True when the format is known and both sides are read and above 0.
    bool has_size() const { return format != Format::Unknown && width > 0 && height > 0; }
    // Empty when the picture may be decoded, else why not (for log lines).
    std::string refusal(int max_side) const;
};

}  // namespace eng
