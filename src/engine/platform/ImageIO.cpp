/*
 * Loads picture files into RGBA images and saves images as PNG. load reads the file whole and
 * passes it to load_from_memory, which checks the declared size, decodes through SDL_image and
 * copies the surface into an Image. The caller's image is assigned only at the very end, so a
 * failed load leaves it as it was. A later success does not erase the text behind last_error, so
 * read it only after a call that returned an error.
 */
#include "engine/render/ImageIO.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/platform/ImageHeader.hpp"
#include "engine/platform/SdlSystem.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/PngEncoder.hpp"

namespace eng {

namespace {

std::string g_last_error;

// Takes over s and frees it on every path, so the caller must not use it afterwards.
Error surface_to_image(SDL_Surface* s, Image& out) {
    if (!s) return Error::ERR_FILE_CORRUPT;
    // Measured again on the decoded surface, because this size comes from the decoder and not from
    // our own header reading.
    if (s->w > Image::MAX_SIDE || s->h > Image::MAX_SIDE) {
        g_last_error = "picture larger than " + std::to_string(Image::MAX_SIDE) + " pixels on a side";
        SDL_FreeSurface(s);
        return Error::ERR_FILE_CORRUPT;
    }
    // RGBA32 means the bytes lie as R, G, B, A in memory whatever the byte order of the machine,
    // which is the layout copied below.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!conv) {
        g_last_error = SDL_GetError();
        return Error::ERR_FILE_CORRUPT;
    }
    if (conv->w <= 0 || conv->h <= 0) {
        SDL_FreeSurface(conv);
        g_last_error = "empty picture";
        return Error::ERR_FILE_CORRUPT;
    }
    Image img(conv->w, conv->h);
    SDL_LockSurface(conv);
    const auto* src = static_cast<const uint8_t*>(conv->pixels);
    // Copied row by row because a surface may pad its rows: the source advances by pitch, the
    // image by exactly w * 4, which is 20 bytes for a width of 5.
    for (int y = 0; y < conv->h; ++y) {
        std::memcpy(img.data().data() + static_cast<size_t>(y) * conv->w * 4, src + static_cast<size_t>(y) * conv->pitch,
                    static_cast<size_t>(conv->w) * 4);
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    out = std::move(img);
    return Error::OK;
}

// Decodes only the formats the game ships (PNG, JPEG, WebP, GIF, BMP): SDL_image would also try
// SVG, TGA, XCF and others, which we never need and which widen what a broken file can reach.
SDL_Surface* decode(SDL_RWops* rw) {
    if (!rw) return nullptr;
    SDL_Surface* s = nullptr;
    // These tests put the stream back where it was, so they can be chained and the load still
    // starts at the first byte.
    if (IMG_isPNG(rw) || IMG_isJPG(rw) || IMG_isWEBP(rw) || IMG_isGIF(rw) || IMG_isBMP(rw)) {
        // The 0 leaves rw open, and the close below serves both the loaded and the refused case.
        s = IMG_Load_RW(rw, 0);
        if (!s) g_last_error = IMG_GetError();
    } else {
        g_last_error = "not a PNG, JPEG, WebP, GIF or BMP picture";
    }
    SDL_RWclose(rw);
    return s;
}

// Files above this are not pictures of ours.
constexpr std::uintmax_t MAX_FILE_BYTES = std::uintmax_t(256) << 20;

}  // namespace

Error ImageIO::load(const std::string& path, Image& out) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        g_last_error = "file not found";
        return Error::ERR_FILE_NOT_FOUND;
    }
    // Read whole, so the header is checked before the decoder sees a byte.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > MAX_FILE_BYTES) {
        g_last_error = ec ? ec.message() : "file too large";
        return ec ? Error::ERR_FILE_CANT_OPEN : Error::ERR_FILE_CORRUPT;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    std::ifstream in(path, std::ios::binary);
    // Reading zero bytes succeeds, so an empty file gets past here and is reported as "no data" by
    // load_from_memory.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        g_last_error = "cannot read the file";
        return Error::ERR_FILE_CANT_OPEN;
    }
    return load_from_memory(bytes.data(), bytes.size(), out);
}

Error ImageIO::load_from_memory(const void* data, size_t size, Image& out) {
    if (!data || size == 0) {
        g_last_error = "no data";
        return Error::ERR_FILE_CORRUPT;
    }
    SdlSystem::ensure_image();
    // SDL takes the length as an int, so a larger size would not survive the cast below.
    if (size > static_cast<size_t>(INT32_MAX)) {
        g_last_error = "too large";
        return Error::ERR_FILE_CORRUPT;
    }
    // The size the header declares is checked before decoding: the decoder allocates the
    // whole surface from it, whatever the rest of the file holds.
    const std::string refused = ImageHeader::read(data, size).refusal(Image::MAX_SIDE);
    if (!refused.empty()) {
        g_last_error = refused;
        return Error::ERR_FILE_CORRUPT;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return Error::ERR_OUT_OF_MEMORY;
    SDL_Surface* s = decode(rw);
    if (!s) return Error::ERR_FILE_CORRUPT;
    return surface_to_image(s, out);
}

Error ImageIO::save_png(const std::string& path, const Image& img, int level) {
    if (img.empty() || path.empty()) return Error::ERR_INVALID_PARAMETER;
    std::vector<uint8_t> bytes = PngEncoder::encode(img, level);
    if (bytes.empty()) {
        g_last_error = "PNG compression failed";
        return Error::ERR_OUT_OF_MEMORY;
    }
    std::error_code ec;
    std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // Written beside the target and renamed at the end, so a failed write leaves an existing
    // picture at path untouched.
    const std::string tmp = path + ".tmp";
    bool ok = false;
    if (std::FILE* f = std::fopen(tmp.c_str(), "wb")) {
        ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // fclose stands first so the file is closed even after a short write. Its result counts
        // because buffered bytes may reach the disk only then.
        ok = std::fclose(f) == 0 && ok;
    }
    if (!ok) {
        g_last_error = "cannot write " + tmp;
        std::filesystem::remove(tmp, ec);
        return Error::ERR_FILE_CANT_WRITE;
    }
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
        // The message is taken before remove, which overwrites ec.
        g_last_error = ec.message();
        std::filesystem::remove(tmp, ec);
        return Error::ERR_FILE_CANT_WRITE;
    }
    return Error::OK;
}

std::string ImageIO::last_error() { return g_last_error; }

}  // namespace eng
