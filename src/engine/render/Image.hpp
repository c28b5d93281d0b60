// Image: a CPU-side RGBA8 picture (load, set pixels, resize, blur, opaque bounds, save PNG).
// Texture: a picture the renderer can draw, made from a file or an Image, shared by handle.
// Loading never fails loudly: a missing or corrupt file gives a placeholder and one log line.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Math.hpp"

namespace eng {

class Image {
public:
    // Pictures larger than this on a side are refused (left empty), so a hostile or broken
    // file cannot ask for gigabytes.
    static constexpr int MAX_SIDE = 16384;

    Image() = default;
    Image(int width, int height, Color fill = Color(0, 0, 0, 0));

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ <= 0 || h_ <= 0; }
    // Straight (not premultiplied) RGBA, row-major, 4 bytes a pixel.
    const std::vector<uint8_t>& data() const { return px_; }
    std::vector<uint8_t>& data() { return px_; }

    Color get_pixel(int x, int y) const;  // transparent outside
    void set_pixel(int x, int y, const Color& c);  // ignored outside
    void fill(const Color& c);
    void fill_rect(int x, int y, int w, int h, const Color& c);
    // Source-over blend of c onto one pixel.
    void blend_pixel(int x, int y, const Color& c);

    Image resized(int new_w, int new_h) const;  // bilinear
    Image blurred(int radius) const;            // box blur, 3 passes
    // Smallest rectangle holding every pixel with alpha above `alpha_threshold` (0..1);
    // empty Rect2 for a fully transparent image.
    Rect2 get_used_rect(double alpha_threshold = 0.0) const;

    // PNG, WebP, JPEG, GIF (through the platform image loader).
    Error load(const std::string& path);
    Error save_png(const std::string& path) const;

private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> px_;
};

class Texture;
using TextureRef = std::shared_ptr<Texture>;

class Texture {
public:
    virtual ~Texture();
    int width() const { return w_; }
    int height() const { return h_; }
    Vector2 size() const { return Vector2(w_, h_); }
    // The path it was loaded from, or the generated key.
    const std::string& key() const { return key_; }
    // True when this is the stand-in for a file that could not be loaded.
    bool is_placeholder() const { return placeholder_; }
    // The CPU copy (kept for generated textures and loaded pictures, for opaque bounds).
    const Image& image() const { return image_; }

    // Builds a drawable texture from an Image (no cache).
    static TextureRef from_image(const Image& img, const std::string& key = {});
    static TextureRef from_image(Image&& img, const std::string& key = {});

    // Platform handle, used only by the renderer.
    void* native() const { return native_; }
    // `changing` runs before update() replaces the pixels, so a device can draw what it queued.
    void set_native(void* n, void (*deleter)(void*), void (*changing)(void*) = nullptr) {
        native_ = n;
        native_deleter_ = deleter;
        native_changing_ = changing;
    }
    uint64_t version() const { return version_; }
    // Never the same for two textures of one run, so a pointer kept across frames can be checked.
    uint64_t serial() const { return serial_; }
    // Whether the texture with this serial still lives at this address.
    static bool alive(const Texture* tex, uint64_t serial);
    // Replaces the pixels (same or new size), e.g. each video frame.
    void update(const Image& img);

    // Its place on a shared sheet (TextureSheet): page, or -1 for none; the picture's texel
    // (0, 0) lies at (sheet_x, sheet_y) of that page.
    int sheet_page() const { return sheet_page_; }
    int sheet_x() const { return sheet_x_; }
    int sheet_y() const { return sheet_y_; }

protected:
    int w_ = 0, h_ = 0;
    std::string key_;
    bool placeholder_ = false;
    Image image_;
    void* native_ = nullptr;
    void (*native_deleter_)(void*) = nullptr;
    void (*native_changing_)(void*) = nullptr;
    uint64_t version_ = 0;
    int sheet_page_ = -1, sheet_x_ = 0, sheet_y_ = 0, sheet_slot_w_ = 0;
    uint64_t serial_ = 0;

public:
    Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

protected:
    friend class TextureCache;
    friend class TextureSheet;
};

// Cache of textures by path and by generated key.
class TextureCache {
public:
    // Whether a loadable picture file exists at the path (absolute, or relative to the data folder).
    static bool exists(const std::string& path);
    // Cached load; a missing/corrupt file gives a magenta-checker placeholder, logged once.
    static TextureRef load(const std::string& path);
    // Cached load that returns null (and logs nothing) when the file is missing.
    static TextureRef try_load(const std::string& path);
    // Generated textures: built once per key by `make`.
    static TextureRef generated(const std::string& key, const std::function<Image()>& make);
    static void clear();
    static void erase(const std::string& key);
    // Moves with every clear() and erase(): a texture kept from generated() outside the cache
    // is asked for again once this changed.
    static uint64_t generation();
};

}  // namespace eng
