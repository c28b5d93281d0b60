#include <gtest/gtest.h>

#include "engine/core/Notation.hpp"
#include "engine/core/Variant.hpp"

using namespace eng;

TEST(Variant, IntAndFloatKeysStayDistinct) {
    Dictionary d;
    d[Variant(1)] = "int";
    d[Variant(1.0)] = "float";
    EXPECT_EQ(d.size(), 2u);
    EXPECT_EQ(d.get(Variant(1)).as_string(), "int");
    EXPECT_EQ(d.get(Variant(1.0)).as_string(), "float");
}

TEST(Variant, DictionaryKeepsInsertionOrderAcrossIndexThreshold) {
    Dictionary d;
    for (int i = 40; i > 0; --i) d[Variant(i)] = i * 2;
    d.erase(Variant(20));
    d[Variant(20)] = 0;  // re-added at the end
    Array keys = d.keys();
    ASSERT_EQ(keys.size(), 40u);
    EXPECT_EQ(keys.front().as_int(), 40);
    EXPECT_EQ(keys.back().as_int(), 20);
    EXPECT_EQ(d.get(Variant(7)).as_int(), 14);
    EXPECT_FALSE(d.has(Variant("7")));
}

TEST(Variant, CopiesAreDeep) {
    Variant a = Dictionary{{"nodes", varr(Dictionary{{"id", 1}})}};
    Variant b = a;
    b["nodes"].array_mut()[0]["id"] = 2;
    EXPECT_EQ(a.get("nodes").as_array()[0].get("id").as_int(), 1);
    EXPECT_EQ(b.get("nodes").as_array()[0].get("id").as_int(), 2);
}

TEST(Variant, ReadersFallBackToDefaults) {
    Variant s("x");
    EXPECT_EQ(s.as_int(7), 7);
    EXPECT_EQ(Variant(2.9).as_int(), 2);
    EXPECT_DOUBLE_EQ(Variant(3).as_float(), 3.0);
    EXPECT_TRUE(Variant().as_array().empty());
    EXPECT_EQ(Variant(Vector2(1, 2)).as_color(Color(0, 0, 1)), Color(0, 0, 1));
}

TEST(Notation, WritesFloatsThatReadBackExactly) {
    EXPECT_EQ(notation::format_float(12.0), "12.0");
    EXPECT_EQ(notation::format_float(0.1), "0.1");
    EXPECT_EQ(notation::format_float(1e300), "1e+300");
    EXPECT_EQ(Variant(Vector2(1.5, 2)).to_text(), "Vector2(1.5, 2)");
    EXPECT_EQ(Variant(Dictionary{{"a", 1}, {2, "b"}}).to_text(), "{ \"a\": 1, 2: \"b\" }");
}
