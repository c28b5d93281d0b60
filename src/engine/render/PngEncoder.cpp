/*
 * Builds a whole PNG in memory: rows are filtered into one buffer, compressed by zlib in a single
 * call, then wrapped as IHDR, IDAT and IEND chunks behind the signature. Failure at any zlib step
 * returns an empty vector instead of a partial file.
 */
#include "engine/render/PngEncoder.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "engine/render/Image.hpp"

namespace eng {

namespace {

// PNG stores integers high byte first, whatever the machine's own order.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// Appends a chunk: length, type, data, CRC of type and data.
void chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    put32(out, static_cast<uint32_t>(size));
    // Marks where the type begins, since the CRC covers type and data but not the length before
    // them.
    const size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    put32(out, static_cast<uint32_t>(crc32(0L, out.data() + at, static_cast<uInt>(size + 4))));
}

}  // namespace

std::vector<uint8_t> PngEncoder::encode(const Image& img, int level) {
    const int w = img.width(), h = img.height();
    if (img.empty() || w <= 0 || h <= 0) return {};
    const size_t row = size_t(w) * 4;
    // Rows filtered with "Sub" (each byte less the same channel of the pixel to its left).
    std::vector<uint8_t> raw(size_t(h) * (row + 1));
    const uint8_t* src = img.data().data();
    for (int y = 0; y < h; ++y) {
        uint8_t* d = raw.data() + size_t(y) * (row + 1);
        const uint8_t* s = src + size_t(y) * row;
        // Filter type 1, "Sub", which the decoder reads at the start of the row.
        d[0] = 1;
        // The first pixel has no left neighbour, so it is stored as it is.
        std::memcpy(d + 1, s, 4);
        // Differences wrap modulo 256 and the decoder adds them back the same way: 10 after 250 is
        // stored as 16.
        for (size_t i = 4; i < row; ++i) d[1 + i] = uint8_t(s[i] - s[i - 4]);
    }
    z_stream zs{};
    if (deflateInit(&zs, std::clamp(level, 0, 9)) != Z_OK) return {};
    // Room for the worst case, so one deflate call with Z_FINISH can complete the stream.
    std::vector<uint8_t> idat(deflateBound(&zs, static_cast<uLong>(raw.size())));
    zs.next_in = raw.data();
    zs.avail_in = static_cast<uInt>(raw.size());
    zs.next_out = idat.data();
    zs.avail_out = static_cast<uInt>(idat.size());
    const int rc = deflate(&zs, Z_FINISH);
    const size_t packed = zs.total_out;
    // Runs before the result is checked, so zlib's state is freed on failure too.
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) return {};

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.reserve(packed + 64);
    uint8_t ihdr[13];
    const uint32_t dims[2] = {uint32_t(w), uint32_t(h)};
    for (int k = 0; k < 2; ++k)
        for (int b = 0; b < 4; ++b) ihdr[k * 4 + b] = uint8_t(dims[k] >> (24 - 8 * b));
    ihdr[8] = 8;   // bits per channel
    ihdr[9] = 6;   // RGBA
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // adaptive filtering (one filter byte a row)
    ihdr[12] = 0;  // no interlace
    chunk(out, "IHDR", ihdr, sizeof ihdr);
    chunk(out, "IDAT", idat.data(), packed);
    chunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace eng
