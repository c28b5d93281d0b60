// Fuzzes the value notation and the file formats built on it (config, constants, scenes). Whatever the bytes, nothing
// may crash, and any text that parses must write back to text that parses to the same thing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/ConfigFile.hpp"
#include "engine/core/ConstantsFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Notation.hpp"
#include "engine/scene/SceneFile.hpp"

using namespace eng;

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (set_log_sink([](LogLevel, const std::string&) {}), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    auto r = notation::parse(text);
    check(r.ok() || (r.error.line >= 1 && !r.error.message.empty()));
    if (r.ok()) {
        // Text, not ==, so that NaN compares equal to itself.
        std::string once = notation::write(r.value);
        auto again = notation::parse(once);
        check(again.ok());
        check(notation::write(again.value) == once);
        auto pretty = notation::parse(notation::write_pretty(r.value));
        check(pretty.ok());
        check(notation::write(pretty.value) == once);
    }

    size_t pos = size / 2;
    int line = 1;
    auto p = notation::parse_prefix(text, pos, line);
    check(pos <= size);
    (void)p;

    ConfigFile cfg;
    if (cfg.parse(text) == Error::OK) {
        std::string encoded = cfg.encode_to_text();
        ConfigFile back;
        check(back.parse(encoded) == Error::OK);
        check(back.encode_to_text() == encoded);
    } else {
        check(cfg.last_error().line >= 1);
    }

    ConstantsFile consts;
    consts.parse(text, "fuzz");
    for (const auto& i : consts.issues()) check(i.line >= 1);
    for (const auto& e : consts.entries()) check(e.value_begin <= e.value_end && e.value_end <= size);

    SceneFile scene;
    if (scene.parse(text, "fuzz") == Error::OK) {
        std::string encoded = scene.encode_to_text();
        SceneFile back;
        check(back.parse(encoded, "fuzz") == Error::OK);
        check(back.encode_to_text() == encoded);
    }
    for (const auto& i : scene.issues()) check(i.line >= 1);
    return 0;
}
