// Picture files through SDL_image: decoding PNG, JPEG, WebP and GIF into straight RGBA, and
// writing PNG (our own encoder) atomically (temporary file beside the target, then rename).
// Declared here for the drawing code; the decoder side lives with SDL in engine/platform.
#pragma once

#include <string>

#include "engine/core/Error.hpp"

namespace eng {

class Image;

class ImageIO {
public:
    // ERR_FILE_NOT_FOUND when missing, ERR_FILE_CORRUPT when it does not decode.
    static Error load(const std::string& path, Image& out);
    // Decodes a picture held in memory (the file's bytes).
    static Error load_from_memory(const void* data, size_t size, Image& out);
    // PngEncoder's zlib level: fast by default (screenshots and tool pictures).
    static Error save_png(const std::string& path, const Image& img, int level = 1);
    // Last decoder message, for log lines.
    static std::string last_error();
};

}  // namespace eng
