/*
 * Checks the value type and its containers: how keys compare, how copies behave, what typed
 * readers return for values that do not fit, and how values are written as text. Readers never
 * fail; they fall back to a default or to a shared empty container. The tests therefore use
 * defaults that no stored entry holds, so a fallback can be told from a real value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Notation.hpp"
#include "engine/core/Variant.hpp"

using namespace eng;

// A key's type is part of its identity, so 1 and 1.0 are two entries although they are equal as
// numbers.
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
    // Keys go in as 40 down to 1, so insertion order differs from sorted order and a sorted
    // listing would fail the checks.
    for (int i = 40; i > 0; --i) d[Variant(i)] = i * 2;
    d.erase(Variant(20));
    d[Variant(20)] = 0;  // re-added at the end
    Array keys = d.keys();
    ASSERT_EQ(keys.size(), 40u);
    EXPECT_EQ(keys.front().as_int(), 40);
    EXPECT_EQ(keys.back().as_int(), 20);
    EXPECT_EQ(d.get(Variant(7)).as_int(), 14);
    // The string "7" does not find the int key 7.
    EXPECT_FALSE(d.has(Variant("7")));
}

TEST(Variant, CopiesAreDeep) {
    Variant a = Dictionary{{"nodes", varr(Dictionary{{"id", 1}})}};
    Variant b = a;
    // The write goes through an array and a dictionary nested in b; a copy that shared either
    // level would change a as well.
    b["nodes"].array_mut()[0]["id"] = 2;
    EXPECT_EQ(a.get_array("nodes")[0].get("id").as_int(), 1);
    EXPECT_EQ(b.get_array("nodes")[0].get("id").as_int(), 2);
}

TEST(Variant, ReadersFallBackToDefaults) {
    Variant s("x");
    EXPECT_EQ(s.as_int(7), 7);
    // Conversion to int cuts off the fraction and does not round.
    EXPECT_EQ(Variant(2.9).as_int(), 2);
    EXPECT_DOUBLE_EQ(Variant(3).as_float(), 3.0);
    const Variant nil;
    EXPECT_TRUE(nil.as_array().empty());
    // A vector is not read as a colour, so the given default comes back.
    EXPECT_EQ(Variant(Vector2(1, 2)).as_color(Color(0, 0, 1)), Color(0, 0, 1));
}

// One reading rule for table entries: a missing key, nil or a value of another type gives the
// default; ints and floats convert; a float that is no finite number is no number.
TEST(Variant, TypedGettersReadOneWay) {
    // The product 1e308 * 10 overflows a double and gives infinity.
    const Dictionary d{{"i", 3},         {"f", 2.5},    {"nan", std::nan("")}, {"inf", 1e308 * 10},
                       {"b", true},      {"s", "text"}, {"nil", Variant()},    {"v", Vector2(1, 2)},
                       {"c", Color(1, 0, 0)}};
    struct Case {
        const char* key;
        double as_float;
        int64_t as_int;
        bool as_bool;
        std::string as_string;
    };
    // The results -1, -1 and "-" mark a fallback. A bool is not read as a number, but any nonzero
    // number reads as true, and so do nan and infinity, although get_float and get_int reject
    // both. A string is never true, whatever its text.
    const Case cases[] = {
        {"i", 3.0, 3, true, "-"},       {"f", 2.5, 2, true, "-"},     {"nan", -1.0, -1, true, "-"},
        {"inf", -1.0, -1, true, "-"},   {"b", -1.0, -1, true, "-"},   {"s", -1.0, -1, false, "text"},
        {"nil", -1.0, -1, false, "-"},  {"v", -1.0, -1, false, "-"},  {"missing", -1.0, -1, false, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(d.get_float(c.key, -1.0), c.as_float);
        EXPECT_EQ(d.get_int(c.key, -1), c.as_int);
        EXPECT_EQ(d.get_bool(c.key, false), c.as_bool);
        EXPECT_EQ(d.get_string(c.key, "-"), c.as_string);
    }
    EXPECT_EQ(d.get_vector2("v", {9, 9}), Vector2(1, 2));
    EXPECT_EQ(d.get_vector2("c", {9, 9}), Vector2(9, 9));
    EXPECT_EQ(d.get_color("c"), Color(1, 0, 0));
    EXPECT_EQ(d.get_color("s", Color(0, 0, 1)), Color(0, 0, 1));
    // The same readers on a Variant; on a non-dictionary every key is missing.
    EXPECT_EQ(Variant(d).get_float("i"), 3.0);
    EXPECT_EQ(Variant(7).get_float("i", 0.5), 0.5);
}

TEST(Variant, ContainerGettersReferToTheEntryOrToOneSharedEmpty) {
    const Dictionary d{{"list", varr(1, 2)}, {"map", Dictionary{{"k", 1}}}, {"text", "x"}};
    // Addresses are compared to show that the getters return the stored container itself and not a
    // copy, so the reference depends on the entry staying in the dictionary.
    EXPECT_EQ(&d.get_array("list"), &d.find("list")->as_array());
    EXPECT_EQ(&d.get_dict("map"), &d.find("map")->as_dict());
    EXPECT_TRUE(d.get_array("text").empty());
    EXPECT_TRUE(d.get_dict("missing").empty());
    EXPECT_EQ(&d.get_array("missing"), &Variant::nil().as_array());
    EXPECT_TRUE(Variant::nil().is_nil());
}

// get with a default hands back a value: bound to a reference it lives as long as the reference,
// even when the default was a temporary of the statement.
TEST(Variant, GetWithADefaultOutlivesItsStatement) {
    const Dictionary d{{"a", 1}};
    // Binding the returned value to a const reference extends its life to the end of the test; a
    // returned reference to the temporary default would dangle after this statement.
    const Variant& kept = d.get("missing", Variant(varr("x", "y", "z")));
    const Variant& found = d.get("a", Variant(varr("unused")));
    ASSERT_EQ(kept.as_array().size(), 3u);
    EXPECT_EQ(kept.as_array()[2].as_string(), "z");
    EXPECT_EQ(found.as_int(), 1);
}

TEST(Notation, WritesFloatsThatReadBackExactly) {
    // The ".0" keeps a whole float from reading back as an int.
    EXPECT_EQ(notation::format_float(12.0), "12.0");
    EXPECT_EQ(notation::format_float(0.1), "0.1");
    EXPECT_EQ(notation::format_float(1e300), "1e+300");
    EXPECT_EQ(Variant(Vector2(1.5, 2)).to_text(), "Vector2(1.5, 2)");
    // String keys are quoted and int keys are not, so the key's type survives in the text; entries
    // keep insertion order.
    EXPECT_EQ(Variant(Dictionary{{"a", 1}, {2, "b"}}).to_text(), "{ \"a\": 1, 2: \"b\" }");
}
