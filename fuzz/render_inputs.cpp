// Fuzzes what the drawing layer takes from outside: input scripts, UTF-8 text, polygons and
// polylines of any coordinates, and picture bytes. Nothing may crash or hang; triangle indices
// must stay inside the polygon, and sanitised text must be valid UTF-8 without control bytes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/render/ImageIO.hpp"
#include "engine/platform/InputScript.hpp"
#include "engine/render/TextCache.hpp"
#include "engine/render/Geometry.hpp"
#include "engine/render/Image.hpp"

using namespace eng;

namespace {

// Feeds one fuzz input to one of four targets: the first byte picks the target and the rest is its
// payload. A broken rule ends in check, whose abort the fuzzer reports as a crash; an input that
// is merely rejected returns 0 like the others.
void check(bool ok) {
    if (!ok) std::abort();
}

// Walks the string one sequence at a time: the lead byte sets the length, and the bytes after it
// must carry the 10xxxxxx mark. Tab and newline count as control bytes here.
bool valid_utf8_without_controls(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // A stray continuation byte, or 0xF8 and above, gives 0. 0xE2 masked with 0xF0 is 0xE0, so
        // its length is 3.
        int n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // Has to come before the loop below, which reads up to s[i + n - 1].
        if (n == 0 || i + n > s.size()) return false;
        if (n == 1 && (c < 0x20 || c == 0x7F)) return false;
        for (int k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A static initialiser runs once per process, so the silent log sink is installed on the first
    // input only.
    static bool quiet = (set_log_sink([](LogLevel, const std::string&) {}), true);
    (void)quiet;
    // The mode byte must exist before data[0] is read.
    if (size == 0) return 0;
    const uint8_t mode = data[0] % 4;
    const uint8_t* p = data + 1;
    size_t n = size - 1;
    std::string text(reinterpret_cast<const char*>(p), n);
    switch (mode) {
        case 0: {
            InputScript s;
            std::string err;
            if (s.parse(text, &err) == Error::OK) {
                double last = -1;
                for (const ScriptCommand& c : s.commands()) {
                    // Times may repeat but not go backwards.
                    check(c.at >= 0 && c.at >= last);
                    last = c.at;
                }
            } else {
                // A failed parse must name a line and leave no half-read commands behind.
                check(err.rfind("line ", 0) == 0 && s.commands().empty());
            }
            break;
        }
        case 1:
            check(valid_utf8_without_controls(TextCache::sanitize(text)));
            break;
        case 2: {
            // Pairs of floats as points: polygons and strokes of anything, NaN included.
            std::vector<Vector2> pts;
            // Eight bytes make a point and a shorter tail is dropped: 20 bytes give two points.
            // The cap of 256 bounds the work per input.
            for (size_t i = 0; i + 8 <= n && pts.size() < 256; i += 8) {
                float x, y;
                // memcpy because the payload need not be aligned for a float.
                std::memcpy(&x, p + i, 4);
                std::memcpy(&y, p + i + 4, 4);
                pts.emplace_back(x, y);
            }
            std::vector<int> tri;
            geom::triangulate_polygon(pts, tri);
            check(tri.size() % 3 == 0);
            for (int i : tri) check(i >= 0 && i < static_cast<int>(pts.size()));
            std::vector<Vector2> verts;
            std::vector<int> idx;
            // An odd payload length sets the flag. The odd byte never reaches a point, so the same
            // points can be tried both ways.
            geom::stroke_polyline(pts, 3.0, (n & 1) != 0, verts, idx);
            for (int i : idx) check(i >= 0 && i < static_cast<int>(verts.size()));
            break;
        }
        case 3: {
            Image img;
            if (ImageIO::load_from_memory(p, n, img) == Error::OK) {
                check(!img.empty() && img.width() <= Image::MAX_SIDE && img.height() <= Image::MAX_SIDE);
                check(img.data().size() == static_cast<size_t>(img.width()) * img.height() * 4);
                // Limits the costlier operations to small pictures, which keeps each input quick.
                if (img.width() * img.height() <= 4096) {
                    img.get_used_rect(0.5);
                    img.blurred(2);
                    // The + 1 keeps the width above zero when a one-pixel width is halved.
                    img.resized(img.width() / 2 + 1, img.height() * 2);
                }
            }
            break;
        }
    }
    return 0;
}
