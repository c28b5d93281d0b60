#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

#include "engine/core/ConfigFile.hpp"
#include "engine/core/ConstantsFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Notation.hpp"
#include "engine/scene/SceneFile.hpp"

using namespace eng;

namespace {

uint64_t bits(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

Variant parse_ok(std::string_view text) {
    auto r = notation::parse(text);
    EXPECT_TRUE(r.ok()) << "input: " << text << "\nerror: line " << r.error.line << ": " << r.error.message;
    return r.value;
}

}  // namespace

TEST(NotationParse, ReadsEveryKindOfValue) {
    struct Case {
        const char* text;
        Variant expected;
    } cases[] = {
        {"null", Variant()},
        {"true", true},
        {"false", false},
        {"12", 12},
        {"-7", -7},
        {"+3", 3},
        {"12.0", 12.0},
        {"-0.5", -0.5},
        {"1e3", 1000.0},
        {"2.5E-2", 0.025},
        {".5", 0.5},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"\"a \\\"q\\\" \\\\ \\n \\t\"", "a \"q\" \\ \n \t"},
        {"\"\\u00e9\\u20ac\"", "\xC3\xA9\xE2\x82\xAC"},
        {"\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80"},
        {"\"raw \xC3\xB1 bytes\"", "raw \xC3\xB1 bytes"},
        {"Vector2(1.5, 2)", Vector2(1.5, 2)},
        {"Vector2( -1 , 2e1 , )", Vector2(-1, 20)},
        {"Rect2(0, 0, 1536, 1024)", Rect2(0, 0, 1536, 1024)},
        {"Color(1, 0.5, 0)", Color(1, 0.5, 0, 1)},
        {"Color(1, 0.5, 0, 0.25)", Color(1, 0.5, 0, 0.25)},
        {"[]", Array()},
        {"[1, \"a\", [2.0],]", varr(1, "a", varr(2.0))},
        {"{}", Dictionary()},
        {"{ \"a\": 1, 2: \"b\", 3.0: null, }", Dictionary{{"a", 1}, {2, "b"}, {3.0, Variant()}}},
        {"{ Vector2(1, 2): [1], [1]: { true: false } }",
         Dictionary{{Vector2(1, 2), varr(1)}, {varr(1), Dictionary{{true, false}}}}},
        {"# lead\n[ # one\n  1,\n  # between\n  2, # two\n] # tail", varr(1, 2)},
    };
    for (const auto& c : cases) {
        Variant v = parse_ok(c.text);
        EXPECT_EQ(v, c.expected) << "input: " << c.text << " read as " << v.to_text();
    }
    EXPECT_TRUE(std::isinf(parse_ok("inf").as_float()));
    EXPECT_LT(parse_ok("-inf").as_float(), 0.0);
    EXPECT_TRUE(std::isnan(parse_ok("nan").as_float()));
    EXPECT_TRUE(parse_ok("12").is_int());
    EXPECT_TRUE(parse_ok("12.0").is_float());
    EXPECT_TRUE(std::signbit(parse_ok("-0.0").as_float()));
    EXPECT_TRUE(parse_ok("-0").is_int());
}

TEST(NotationParse, FloatsRoundTripBitExactly) {
    std::vector<double> values = {0.1, 1e-300, -0.0, 0.0, 1e300, -1e300, DBL_MAX, -DBL_MAX, DBL_MIN,
                                  5e-324, 1.0 / 3.0, 123456789012345678.0, 1e15, 1e16, 2.5, -1e-5, M_PI};
    std::mt19937_64 gen(1234);
    for (int i = 0; i < 20000; ++i) {
        uint64_t b = gen();
        double d;
        std::memcpy(&d, &b, sizeof d);
        if (!std::isnan(d)) values.push_back(d);
    }
    for (double d : values) {
        std::string text = notation::write(Variant(d));
        auto r = notation::parse(text);
        ASSERT_TRUE(r.ok()) << text << ": " << r.error.message;
        ASSERT_TRUE(r.value.is_float()) << text;
        ASSERT_EQ(bits(r.value.as_float()), bits(d)) << text;
        // The constructors write integral values short; they must still come back exact.
        Variant vec = parse_ok(notation::write(Variant(Vector2(d, -d))));
        ASSERT_EQ(bits(vec.as_vector2().x), bits(d)) << notation::write(Variant(Vector2(d, -d)));
        ASSERT_EQ(bits(vec.as_vector2().y), bits(-d));
        Variant col = parse_ok(notation::write(Variant(Color(d, 0, 1, d))));
        ASSERT_EQ(bits(col.as_color().a), bits(d));
    }
}

TEST(NotationParse, StringsWithAnyBytesRoundTrip) {
    std::mt19937 gen(99);
    for (int i = 0; i < 2000; ++i) {
        std::string s;
        int n = static_cast<int>(gen() % 40);
        for (int k = 0; k < n; ++k) s += static_cast<char>(gen() & 0xFF);
        Variant v = parse_ok(notation::write(Variant(s)));
        ASSERT_EQ(v.as_string(), s);
    }
}

TEST(NotationParse, MalformedTextGivesAnErrorWithItsLine) {
    struct Case {
        std::string text;
        int line;
    } cases[] = {
        {"", 1},
        {"   # only a comment\n", 2},
        {"[1, 2", 1},
        {"[1,\n2,\n)", 3},
        {"{ \"a\": 1,\n \"b\" 2 }", 2},
        {"{ \"a\": }", 1},
        {"{1: 2]", 1},
        {"[1, 2}", 1},
        {"\n\n\"abc", 3},
        {"\"bad \\q escape\"", 1},
        {"\"\\u12\"", 1},
        {"\"\\ud800 lone\"", 1},
        {"tru", 1},
        {"Vector2", 1},
        {"Vector2(1)", 1},
        {"Vector2(1, 2, 3)", 1},
        {"Vector2(1, \"2\")", 1},
        {"Rect2(0, 0, 1)", 1},
        {"Color(1, 2)", 1},
        {"Color(1, 2, 3, 4, 5)", 1},
        {"Vector2i(1, 2)", 1},
        {"1e", 1},
        {"--1", 1},
        {"1.2.3", 1},
        {"12abc", 1},
        {"1e999", 1},
        {"9223372036854775808", 1},
        {"-9223372036854775809", 1},
        {"[1] x", 1},
        {"1\n2", 2},
        {std::string("[\x01]"), 1},
        {"\xff\xfe", 1},
        {std::string("[1, \0 2]", 8), 1},
    };
    for (const auto& c : cases) {
        auto r = notation::parse(c.text);
        EXPECT_EQ(r.error.code, Error::ERR_PARSE_ERROR) << "input: " << c.text;
        EXPECT_EQ(r.error.line, c.line) << "input: " << c.text << " (" << r.error.message << ")";
        EXPECT_FALSE(r.error.message.empty());
        EXPECT_TRUE(r.value.is_nil());
    }
}

// Every kind of nesting meets the same limit: arrays, dictionaries on either side of the colon
// and the constructors, alone or mixed, at the limit's edge and 20000 deep (160 kB of
// "Vector2(" once overflowed the stack in every file the game reads).
TEST(NotationParse, EveryKindOfNestingIsBoundedAsAReadError) {
    struct Nest {
        const char* name;
        const char* open;  // repeated
        const char* close;
    };
    const Nest nests[] = {
        {"array", "[", "]"},
        {"dictionary value", "{1: ", "}"},
        {"dictionary key", "{", ": 1}"},
        {"Vector2", "Vector2(", ", 1)"},
        {"Rect2", "Rect2(1, 2, 3, ", ")"},
        {"Color", "Color(1, ", ", 1)"},
        {"mixed", "[Color({1: Vector2(", "), 1)}]"},
    };
    auto nested = [](const Nest& n, int times, const char* core) {
        std::string s;
        for (int i = 0; i < times; ++i) s += n.open;
        s += core;
        for (int i = 0; i < times; ++i) s += n.close;
        return s;
    };
    for (const Nest& n : nests) {
        SCOPED_TRACE(n.name);
        for (int times : {notation::kMaxDepth + 1, 20000}) {
            auto r = notation::parse(nested(n, times, "1"));
            EXPECT_EQ(r.error.code, Error::ERR_PARSE_ERROR) << times;
            EXPECT_NE(r.error.message.find("nesting"), std::string::npos) << r.error.message;
            EXPECT_TRUE(r.value.is_nil());
        }
        // Unclosed, as a cut file would be.
        std::string open_only;
        for (int i = 0; i < 20000; ++i) open_only += n.open;
        EXPECT_EQ(notation::parse(open_only).error.code, Error::ERR_PARSE_ERROR);
    }
    // Constructors take numbers, so a nest of them only fails; well inside the limit arrays of
    // constructors still read.
    EXPECT_TRUE(notation::parse(nested(nests[0], 200, "Vector2(1, 2)")).ok());
}

// The file formats built on the notation report the deep nest as a bad line and read the rest.
TEST(NotationParse, DeepConstructorNestIsABadLineInEveryFileFormat) {
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += "Vector2(";
    LogCapture quiet;

    ConfigFile cfg;
    EXPECT_EQ(cfg.parse("[run]\npayload = " + deep + "\n"), Error::ERR_PARSE_ERROR);
    EXPECT_EQ(cfg.last_error().line, 2);

    ConstantsFile consts;
    EXPECT_EQ(consts.parse("const A: int = 1\nconst B: Vector2 = " + deep + "\nconst C: int = 3\n"),
              Error::ERR_PARSE_ERROR);
    EXPECT_EQ(consts.get_value("A").as_int(), 1);
    EXPECT_FALSE(consts.has("B"));
    ASSERT_FALSE(consts.issues().empty());
    EXPECT_EQ(consts.issues()[0].line, 2);

    SceneFile scene;
    EXPECT_EQ(scene.parse("[node name=\"Root\" type=\"Control\"]\nposition = " + deep + "\nvisible = true\n"),
              Error::ERR_PARSE_ERROR);
    ASSERT_NE(scene.root(), nullptr);
    EXPECT_FALSE(scene.root()->properties.has(Variant("position")));
    EXPECT_TRUE(scene.root()->properties.has(Variant("visible")));
}

TEST(NotationParse, NestingIsBoundedNotAStackOverflow) {
    std::string ok = std::string(notation::kMaxDepth, '[') + std::string(notation::kMaxDepth, ']');
    EXPECT_TRUE(notation::parse(ok).ok());
    std::string deep = std::string(notation::kMaxDepth + 1, '[') + std::string(notation::kMaxDepth + 1, ']');
    EXPECT_EQ(notation::parse(deep).error.code, Error::ERR_PARSE_ERROR);
    std::string huge;
    for (int i = 0; i < 200000; ++i) huge += i % 2 ? "{1:" : "[";
    auto r = notation::parse(huge);
    EXPECT_EQ(r.error.code, Error::ERR_PARSE_ERROR);
    EXPECT_EQ(r.error.line, 1);
}

TEST(NotationParse, TruncatedValuesNeverReadAsValid) {
    Variant v = Dictionary{{"nodes", varr(Dictionary{{1, Vector2(1.25, 3)}, {"c", Color(1, 0, 0.5, 1)}})},
                           {"name", "abc \"q\""},
                           {"r", Rect2(1, 2, 3, 4)}};
    for (const std::string& text : {notation::write(v), notation::write_pretty(v)}) {
        ASSERT_EQ(parse_ok(text), v);
        for (size_t n = 0; n < text.size(); ++n) {
            auto r = notation::parse(std::string_view(text).substr(0, n));
            // A cut can only yield a valid value when it falls after the whole value.
            EXPECT_FALSE(r.ok()) << "prefix of " << n << ": " << text.substr(0, n);
        }
    }
}

TEST(NotationParse, PrefixAdvancesPositionAndLine) {
    std::string text = "key = [\n  1,\n  2,\n] # trailing\nnext = 3";
    size_t pos = 6;
    int line = 1;
    auto r = notation::parse_prefix(text, pos, line);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, varr(1, 2));
    EXPECT_EQ(line, 4);
    EXPECT_EQ(text.substr(pos, 12), " # trailing\n");
    size_t bad = 20;
    int bad_line = 7;
    r = notation::parse_prefix("abc", bad, bad_line);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error.line, 7);
}
