/*
 * Recognises a picture format by its leading bytes and reads the declared sides with one small
 * parser per format. read wraps the buffer in Bytes, whose number readers give 0 past the end, and
 * a parser that meets something unexpected returns early with the sides still 0. refusal then
 * turns what was found into a reason for the log, so a truncated header ends up as a picture
 * without a size.
 */
#include "engine/platform/ImageHeader.hpp"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {

// A view of the caller's memory, which it does not own. Code that indexes p directly must ask
// has() first.
struct Bytes {
    const uint8_t* p;
    size_t n;
    // Subtracting avoids wrap-around: with n = 12, at = 10 and the largest size_t as len, at + len
    // would wrap to 9 and look valid.
    bool has(size_t at, size_t len) const { return at <= n && len <= n - at; }
    uint32_t u8(size_t at) const { return has(at, 1) ? p[at] : 0; }
    uint32_t le16(size_t at) const { return has(at, 2) ? p[at] | p[at + 1] << 8 : 0; }
    uint32_t be16(size_t at) const { return has(at, 2) ? p[at] << 8 | p[at + 1] : 0; }
    uint32_t le24(size_t at) const { return has(at, 3) ? p[at] | p[at + 1] << 8 | p[at + 2] << 16 : 0; }
    uint32_t le32(size_t at) const { return has(at, 4) ? le16(at) | le16(at + 2) << 16 : 0; }
    uint32_t be32(size_t at) const { return has(at, 4) ? be16(at) << 16 | be16(at + 2) : 0; }
    bool starts(size_t at, const char* tag) const {
        size_t len = std::strlen(tag);
        return has(at, len) && std::memcmp(p + at, tag, len) == 0;
    }
};

void read_png(const Bytes& b, ImageHeader& h) {
    // Signature, then the IHDR chunk: length, "IHDR", width, height (big-endian).
    if (!b.starts(12, "IHDR")) return;
    h.width = b.be32(16);
    // An 8-byte signature, the length and the tag put the width at 16 and the height at 20. Bytes
    // 00 00 04 00 give 1024.
    h.height = b.be32(20);
}

void read_jpeg(const Bytes& b, ImageHeader& h) {
    // Skips the FF D8 start marker. From here at points to the FF that opens the next marker.
    size_t at = 2;
    while (b.has(at, 4)) {
        if (b.p[at] != 0xFF) return;
        uint32_t marker = b.p[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return;  // image data before any frame header
        const uint32_t len = b.be16(at + 2);
        if (len < 2) return;
        // C0 to CF start a frame, except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding conditioning), which hold no picture size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // One precision byte follows the length, then the height, then the width.
            if (!b.has(at + 4, 5)) return;
            h.height = b.be16(at + 5);
            h.width = b.be16(at + 7);
            return;
        }
        // The length counts its own two bytes but not the marker, so a length of 16 moves on by
        // 18.
        at += 2 + len;
    }
}

void read_webp(const Bytes& b, ImageHeader& h) {
    if (b.starts(12, "VP8 ")) {
        // Lossy: frame tag, start code 9d 01 2a, then 14-bit width and height.
        if (b.u8(23) != 0x9D || b.u8(24) != 0x01 || b.u8(25) != 0x2A) return;
        // The top two bits are a scaling hint and are masked off: 0x4280 gives 640.
        h.width = b.le16(26) & 0x3FFF;
        h.height = b.le16(28) & 0x3FFF;
    } else if (b.starts(12, "VP8L")) {
        // Lossless: signature 0x2f, then width - 1 and height - 1 in 14 bits each.
        if (b.u8(20) != 0x2F || !b.has(21, 4)) return;
        // A 640x480 picture holds 639 in the low 14 bits and 479 in the next 14.
        const uint32_t bits = b.le32(21);
        h.width = (bits & 0x3FFF) + 1;
        h.height = ((bits >> 14) & 0x3FFF) + 1;
    } else if (b.starts(12, "VP8X")) {
        // Extended: the canvas, width - 1 and height - 1 in 24 bits each.
        if (!b.has(24, 6)) return;
        h.width = int64_t(b.le24(24)) + 1;
        h.height = int64_t(b.le24(27)) + 1;
    }
}

void read_gif(const Bytes& b, ImageHeader& h) {
    // The decoder allocates both the logical screen and the first image: the larger counts.
    const int64_t screen_w = b.le16(6), screen_h = b.le16(8);
    if (!b.has(6, 7)) return;
    size_t at = 13;
    const uint32_t flags = b.u8(10);
    // The top flag announces a global colour table of 3-byte entries. Low bits of 7 mean 2 << 7 =
    // 256 entries, so 768 bytes are skipped and at becomes 781.
    if (flags & 0x80) at += 3 * (size_t(2) << (flags & 7));
    while (b.has(at, 1)) {
        const uint32_t block = b.p[at];
        if (block == 0x2C) {  // image descriptor: left, top, width, height
            if (!b.has(at + 1, 8)) return;
            const int64_t w = b.le16(at + 5), hh = b.le16(at + 7);
            if (w == 0 || hh == 0) return;
            h.width = std::max(w, screen_w);
            h.height = std::max(hh, screen_h);
            return;
        }
        if (block != 0x21 || !b.has(at + 1, 1)) return;  // trailer or garbage before any image
        at += 2;  // extension introducer and label, then sub-blocks up to an empty one
        while (b.has(at, 1) && b.p[at] != 0) at += 1 + size_t(b.p[at]);
        // Steps over the empty sub-block, to the next block's introducer.
        ++at;
    }
}

void read_bmp(const Bytes& b, ImageHeader& h) {
    // The size of the info header decides the layout: 12 means 16-bit sides, 16 or more means
    // 32-bit signed ones.
    const uint32_t info = b.le32(14);
    int64_t w = 0, hh = 0, bits = 0, compression = 0;
    if (info == 12) {  // OS/2 core header: 16-bit sides
        w = b.le16(18);
        hh = b.le16(20);
        bits = b.le16(24);
    } else if (info >= 16 && b.has(14, 16)) {
        w = static_cast<int32_t>(b.le32(18));
        // The cast restores the sign: 0xFFFFFE20 is -480, a picture of 480 rows stored top-down.
        hh = static_cast<int32_t>(b.le32(22));
        bits = b.le16(28);
        compression = b.has(30, 4) ? b.le32(30) : 0;
    } else {
        return;
    }
    if (w <= 0 || hh == 0) return;
    h.width = w;
    h.height = hh < 0 ? -hh : hh;
    // Uncompressed rows must all be in the file: a cut file cannot claim a large picture.
    if ((compression == 0 || compression == 3) && bits > 0 && bits <= 32) {
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words,
        // so 16 bytes.
        const int64_t row = (w * bits + 31) / 32 * 4;
        const int64_t offset = b.le32(10);
        // The height test comes first to keep the product in 64 bits: a row is at most 2^33 bytes
        // and the height at most 2^26.
        if (h.height <= ImageHeader::MAX_PIXELS && offset + row * h.height > static_cast<int64_t>(b.n)) h.cut = true;
    }
}

}  // namespace

ImageHeader ImageHeader::read(const void* data, size_t size) {
    ImageHeader h;
    if (!data) return h;
    const Bytes b{static_cast<const uint8_t*>(data), size};
    static const uint8_t png_sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.has(0, 8) && std::memcmp(b.p, png_sig, 8) == 0) {
        h.format = Format::Png;
        read_png(b, h);
    } else if (b.has(0, 3) && b.p[0] == 0xFF && b.p[1] == 0xD8 && b.p[2] == 0xFF) {
        h.format = Format::Jpeg;
        read_jpeg(b, h);
    } else if (b.starts(0, "RIFF") && b.starts(8, "WEBP")) {
        h.format = Format::Webp;
        read_webp(b, h);
    } else if (b.starts(0, "GIF87a") || b.starts(0, "GIF89a")) {
        h.format = Format::Gif;
        read_gif(b, h);
    } else if (b.starts(0, "BM")) {
        h.format = Format::Bmp;
        read_bmp(b, h);
    }
    return h;
}

std::string ImageHeader::refusal(int max_side) const {
    if (format == Format::Unknown) return "not a PNG, JPEG, WebP, GIF or BMP picture";
    if (!has_size()) return "no picture size in the header";
    if (width > max_side || height > max_side)
        return "picture of " + std::to_string(width) + "x" + std::to_string(height) + " larger than " +
               std::to_string(max_side) + " pixels on a side";
    // The sides are checked before this, as two sides near 2^32 would overflow the product.
    // 8192x8192 is exactly the limit and passes.
    if (width * height > MAX_PIXELS) return "picture of " + std::to_string(width * height) + " pixels";
    if (cut) return "file shorter than the picture its header declares";
    return "";
}

}  // namespace eng
