#include "engine/render/GeneratedImageCache.hpp"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"

namespace eng {

namespace {

// File: this magic, then version, width, height and the pixels' digest as little-endian
// 32-bit words, then width x height straight RGBA pixels. Raw, because reading must cost less
// than painting by far.
constexpr char MAGIC[8] = {'E', 'D', 'G', 'E', 'N', 'I', 'M', '1'};
constexpr size_t HEADER = sizeof(MAGIC) + 4 * 4;

std::atomic<bool> g_enabled{true};

void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
uint32_t get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<uint8_t>(s[at + i])) << (8 * i);
    return v;
}

// A quick 32-bit digest of the pixels (four independent multiply-xor lanes over 64-bit words):
// it has to catch a damaged file, not an attacker, and must cost far less than reading it.
uint32_t checksum(const uint8_t* p, size_t n) {
    constexpr uint64_t K = 0x9E3779B97F4A7C15ull;
    uint64_t lane[4] = {1, 2, 3, 4};
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
        for (int k = 0; k < 4; ++k) {
            uint64_t w;
            std::memcpy(&w, p + i + 8 * k, 8);
            lane[k] = (lane[k] ^ w) * K;
            lane[k] ^= lane[k] >> 29;
        }
    uint64_t h = n;
    for (int k = 0; k < 4; ++k) h = (h ^ lane[k]) * K;
    for (; i < n; ++i) h = (h ^ p[i]) * K;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

// Letters, digits, '-' and '_' only, so a name can never leave the folder.
std::string safe_name(const std::string& name) {
    std::string out;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        out.push_back(ok ? c : '_');
    }
    return out.empty() ? std::string("picture") : out;
}

// Reads straight into the picture's buffer: the file is as large as the picture.
bool read_cached(const std::string& file, int version, int w, int h, Image& out) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    const size_t pixels = size_t(w) * h * 4;
    unsigned char head[HEADER];
    Image img;
    bool ok = std::fread(head, 1, HEADER, f) == HEADER && std::memcmp(head, MAGIC, sizeof MAGIC) == 0;
    const std::string hs(reinterpret_cast<const char*>(head), HEADER);
    ok = ok && get32(hs, 8) == uint32_t(version) && get32(hs, 12) == uint32_t(w) && get32(hs, 16) == uint32_t(h);
    if (ok) {
        img = Image(w, h);
        ok = std::fread(img.data().data(), 1, pixels, f) == pixels && std::fgetc(f) == EOF;
    }
    std::fclose(f);
    if (!ok || checksum(img.data().data(), pixels) != get32(hs, 20)) return false;
    out = std::move(img);
    return true;
}

void write_cached(const std::string& file, const std::string& prefix, int version, const Image& img) {
    std::string bytes(MAGIC, sizeof MAGIC);
    put32(bytes, uint32_t(version));
    put32(bytes, uint32_t(img.width()));
    put32(bytes, uint32_t(img.height()));
    put32(bytes, checksum(img.data().data(), img.data().size()));
    // Temporary file, then rename: a reader sees the old file or the whole new one. No fsync:
    // a file cut short by a power loss fails its size check and is painted again.
    const std::string folder = OS::globalize_path(GeneratedImageCache::FOLDER);
    OS::make_dir_recursive(folder);
    const std::string tmp = file + ".tmp";
    bool ok = false;
    if (std::FILE* f = std::fopen(tmp.c_str(), "wb")) {
        ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() &&
             std::fwrite(img.data().data(), 1, img.data().size(), f) == img.data().size();
        ok = std::fclose(f) == 0 && ok;
    }
    if (!ok || OS::rename(tmp, file) != Error::OK) {
        OS::remove_file(tmp);
        log_warning("[GeneratedImageCache] cannot store " + file);
        return;
    }
    // Older versions and sizes of the same picture are of no further use.
    const std::string kept = file.substr(folder.size() + 1);
    for (const std::string& entry : OS::list_dir(folder))
        if (entry != kept && entry.rfind(prefix, 0) == 0) OS::remove_file(folder + "/" + entry);
}

}  // namespace

std::string GeneratedImageCache::file_for(const std::string& name, int version, int width, int height) {
    return OS::globalize_path(FOLDER) + "/" + safe_name(name) + "-v" + std::to_string(version) + "-" +
           std::to_string(width) + "x" + std::to_string(height) + ".img";
}

void GeneratedImageCache::set_enabled(bool on) { g_enabled.store(on); }

Image GeneratedImageCache::get(const std::string& name, int version, int width, int height,
                               const std::function<Image()>& make) {
    return get(name, version, width, height, make, {});
}

Image GeneratedImageCache::get(const std::string& name, int version, int width, int height,
                               const std::function<Image()>& make, const std::function<void(const Image&)>& painted) {
    const bool usable = g_enabled.load() && width > 0 && height > 0 && width <= Image::MAX_SIDE &&
                        height <= Image::MAX_SIDE;
    if (!usable) return make ? make() : Image();
    const std::string file = file_for(name, version, width, height);
    Image img;
    if (read_cached(file, version, width, height, img)) return img;
    if (make) img = make();
    if (painted) painted(img);
    if (img.width() == width && img.height() == height) write_cached(file, safe_name(name) + "-v", version, img);
    return img;
}

}  // namespace eng
