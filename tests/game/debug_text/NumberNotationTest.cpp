// The number rule, the string escaping and the value notation of the scene editors, and the
// fixed-decimal forms of the geometry editors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Notation.hpp"
#include "game/debug/ScreenRectEditorUtils.hpp"
#include "game/debug/text/SourceNotation.hpp"

using eng::Variant;
using game::RootPropertySettings;
using game::ScreenRectEditorUtils;
using game::SourceNotation;

// A number is rounded to three decimals first and trimmed afterwards: 2.9996 becomes 3.000 and
// then "3". Trimming must stop at the decimal point, or 1100 would lose its own zeros. A value
// that rounds to zero also loses its sign, so -0.0004 gives "0" and not "-0".
TEST(NumberRule, RoundsToThousandthsAndDropsNeedlessDigits) {
    const struct {
        double in;
        const char* out;
    } cases[] = {
        {1100.0, "1100"},  {-50.0, "-50"},       {0.95, "0.95"},  {1.29, "1.29"},   {0.1234, "0.123"},
        {-12.3456, "-12.346"}, {2.9996, "3"},    {-0.0004, "0"},  {0.1006, "0.101"}, {1.0, "1"},
        {-0.0, "0"},       {0.0005, "0.001"},    {-0.0006, "-0.001"}, {12.3456, "12.346"}, {560.4, "560.4"},
        {0.25, "0.25"},    {-1.5, "-1.5"},       {123456789.1234, "123456789.123"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScreenRectEditorUtils::format_number(c.in), c.out) << c.in;
}

TEST(NumberRule, OutOfRangeNumbersStillReadBack) {
    for (double d : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN(), 1e300, -1e17}) {
        // No exact text is required for these values, only that the notation parser accepts it, so
        // a saved file can still be read.
        std::string s = ScreenRectEditorUtils::format_number(d);
        EXPECT_TRUE(eng::notation::parse(s).ok()) << s;
    }
}

TEST(SceneStringEscape, QuotesBackslashesAndLineBreaksStayOnOneLine) {
    const std::string raw = "a \"b\" \\ c\nd\r\ne\tf ñ";
    std::string esc = ScreenRectEditorUtils::escape_scene_string(raw);
    // Quotes, backslashes, line feeds and carriage returns are escaped; the tab and the ñ pass
    // through as they are. Backslashes must not be escaped after the quotes: the \" made for a
    // quote would become \\", which ends the text early.
    EXPECT_EQ(esc, "a \\\"b\\\" \\\\ c\\nd\\r\\ne\tf ñ");
    EXPECT_EQ(esc.find('\n'), std::string::npos);
    EXPECT_EQ(esc.find('\r'), std::string::npos);
    // The game reads back exactly what the developer typed.
    auto back = eng::notation::parse("\"" + esc + "\"");
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value.as_string(), raw);
}

TEST(SceneValueSource, EachKindOfValue) {
    const struct {
        Variant in;
        const char* out;
    } cases[] = {
        {Variant("Hola \"mundo\""), "\"Hola \\\"mundo\\\"\""},
        {Variant(int64_t(-42)), "-42"},
        {Variant(1.0), "1"},  // a real that happens to be whole has no point
        {Variant(0.1006), "0.101"},
        {Variant(true), "true"},
        {Variant(eng::Vector2(560, 683.6)), "Vector2(560, 683.6)"},
        {Variant(eng::Rect2(10, 20.5, 300, 0.25)), "Rect2(10, 20.5, 300, 0.25)"},
        {Variant(eng::Color(0.969, 0.969, 0.969, 1)), "Color(0.969, 0.969, 0.969, 1)"},
    };
    // Parts of vectors, rectangles and colors follow the same number rule as single values, so 560
    // has no point while 683.6 keeps its decimal.
    for (const auto& c : cases) EXPECT_EQ(ScreenRectEditorUtils::scene_value_source(c.in), c.out);
}

TEST(ExportText, OneLinePerNameInOrderWithoutFinalLineFeed) {
    RootPropertySettings s;
    s.set("b_rect", Variant(eng::Rect2(1, 2, 3, 4)));
    s.set("a_size", Variant(int64_t(18)));
    s.set("title", Variant("Hola\nmundo"));
    // The order comes from the list of names, not from the order in which the values were set. The
    // line feed in the title is escaped, which keeps it to one line.
    EXPECT_EQ(ScreenRectEditorUtils::build_export_text(s, {"title", "a_size", "b_rect"}),
              "title = \"Hola\\nmundo\"\na_size = 18\nb_rect = Rect2(1, 2, 3, 4)");
    EXPECT_EQ(ScreenRectEditorUtils::build_export_text(s, {}), "");
    // A name without a value has no line to give.
    EXPECT_EQ(ScreenRectEditorUtils::build_export_text(s, {"missing", "a_size"}), "a_size = 18");
}

TEST(SourceNotationTest, FixedDecimalForms) {
    EXPECT_EQ(SourceNotation::fixed(26, 1), "26.0");
    EXPECT_EQ(SourceNotation::fixed(-0.04, 1), "0.0");
    EXPECT_EQ(SourceNotation::fixed(1, 2), "1.00");
    // 108.25 lies exactly halfway between two results and is stored without error in binary; it
    // goes to the even digit, 108.2.
    EXPECT_EQ(SourceNotation::point({876, 108.25}, 1), "Vector2(876.0, 108.2)");
    EXPECT_EQ(SourceNotation::point({1.5, -2}, 3), "Vector2(1.500, -2.000)");
    EXPECT_EQ(SourceNotation::int_point(7, 0), "Vector2(7, 0)");
    // The fraction is cut off toward zero: -3.9 gives -3, where rounding or flooring would give
    // -4.
    EXPECT_EQ(SourceNotation::whole(-3.9), "-3");
    EXPECT_EQ(SourceNotation::whole(40.7), "40");
    // Not a number has no fixed-decimal form, yet the text written for it must still parse.
    EXPECT_TRUE(eng::notation::parse(SourceNotation::fixed(std::nan(""), 1)).ok());
}
