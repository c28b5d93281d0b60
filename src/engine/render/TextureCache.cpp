/*
 * Hands out shared textures from two process-wide maps, one filled from picture files by path, the
 * other from images painted in code by key. Path lookups share one loader; load and try_load
 * differ in what a missing file gives, a placeholder or null, and they mark a new placeholder
 * themselves once the loader returns. A counter goes up with every clear or erase, so code that
 * remembers its value can tell when entries may be gone. The maps are unguarded: use them from one
 * thread at a time.
 */
#include <chrono>
#include <unordered_map>

#include "engine/core/Log.hpp"
#include "engine/core/ResourcePath.hpp"
#include "engine/core/StartupTrace.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/ImageIO.hpp"

namespace eng {

namespace {

struct Caches {
    // Separate maps, so one string can name a file and a generated picture at once; erase drops
    // both.
    std::unordered_map<std::string, TextureRef> by_path;
    std::unordered_map<std::string, TextureRef> generated;
    uint64_t generation = 1;
};

Caches& caches() {
    static Caches c;
    return c;
}

// Magenta and black squares: impossible to mistake for real art.
Image placeholder_image() {
    // Pixel (0, 0) gives 0 + 0, even, so magenta; (8, 0) gives 1 + 0, odd, so black.
    const int size = 64, cell = 8;
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            img.set_pixel(x, y, ((x / cell + y / cell) % 2) ? Color(0, 0, 0, 1) : Color(1, 0, 1, 1));
    return img;
}

// `made_placeholder` is set when this call created a placeholder (the caller marks it).
TextureRef load_into_cache(const std::string& path, bool quiet_when_missing, bool& made_placeholder) {
    Caches& c = caches();
    auto it = c.by_path.find(path);
    if (it != c.by_path.end()) {
        // load may have cached a placeholder for this path; a quiet caller still gets null while
        // the file is absent.
        if (quiet_when_missing && it->second->is_placeholder() && !ResourcePath::file_exists(path)) return nullptr;
        return it->second;
    }
    std::string file = ResourcePath::resolve(path);
    Image img;
    Error err = ImageIO::load(file, img);
    // Nothing is cached here, so a file that appears later is found by the next try.
    if (err == Error::ERR_FILE_NOT_FOUND && quiet_when_missing) return nullptr;
    TextureRef tex;
    if (err == Error::OK) {
        tex = Texture::from_image(img, path);
    } else {
        log_warning("[Texture] cannot load '" + path + "' (" + error_name(err) + ": " + ImageIO::last_error() +
                    "); using a placeholder");
        // Cached too, so the same missing picture logs once.
        tex = Texture::from_image(placeholder_image(), path);
        made_placeholder = true;
    }
    c.by_path[path] = tex;
    return tex;
}

}  // namespace

bool TextureCache::exists(const std::string& path) {
    auto it = caches().by_path.find(path);
    if (it != caches().by_path.end() && !it->second->is_placeholder()) return true;
    return ResourcePath::file_exists(path);
}

TextureRef TextureCache::load(const std::string& path) {
    bool placeholder = false;
    TextureRef t = load_into_cache(path, false, placeholder);
    if (placeholder) t->placeholder_ = true;
    return t;
}

TextureRef TextureCache::try_load(const std::string& path) {
    bool placeholder = false;
    TextureRef t = load_into_cache(path, true, placeholder);
    if (placeholder) t->placeholder_ = true;
    return t;
}

TextureRef TextureCache::generated(const std::string& key, const std::function<Image()>& make) {
    Caches& c = caches();
    auto it = c.generated.find(key);
    if (it != c.generated.end()) return it->second;
    const auto t0 = std::chrono::steady_clock::now();
    // The map is searched afresh after make returns, so make may itself call generated. A null
    // make or an empty image gives a 1x1 texture, cached like the rest.
    Image img = make ? make() : Image();
    if (img.empty()) img = Image(1, 1);
    StartupTrace::add_painting(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), key);
    TextureRef tex = Texture::from_image(std::move(img), key);
    c.generated[key] = tex;
    return tex;
}

void TextureCache::clear() {
    caches().by_path.clear();
    caches().generated.clear();
    ++caches().generation;
}

void TextureCache::erase(const std::string& key) {
    caches().by_path.erase(key);
    caches().generated.erase(key);
    ++caches().generation;
}

uint64_t TextureCache::generation() { return caches().generation; }

}  // namespace eng
