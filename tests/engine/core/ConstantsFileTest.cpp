#include <gtest/gtest.h>

#include "TempDir.hpp"
#include "engine/core/ConstantsFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"

using namespace eng;

namespace {
const char* kMapConsts =
    "# Stage map of the first world\n"
    "const NODE_SPECS: Array = [\n"
    "\t{ \"id\": \"n1\", \"type\": \"combat\", \"pos\": Vector2(120, 480) },\n"
    "\t# the shop sits in the middle\n"
    "\t{ \"id\": \"n2\", \"type\": \"shop\", \"pos\": Vector2(300.5, 480) },\n"
    "]\n"
    "\n"
    "const CELL_SIZE: int = 68   # pixels\n"
    "const   SPEED :float= 2\n"
    "const NAME: String = \"Mapa\";\n"
    "const TINT: Color = Color(0.2, 0.4, 0.6)\n"
    "const AREA: Rect2 = Rect2(0, 0, 1536, 1024)\n"
    "const FLAGS: Dictionary = { 1: true, \"x\": false }\n"
    "const INFERRED := Vector2(1, 2)\n"
    "const UNTYPED = [1, 2.5]\n"
    "const ROUTE: Array[Vector2] = [Vector2(0, 0), Vector2(68, 0)]\n"
    "const RATES: Array[float] = [1, 2.5]\n"
    "const COSTS: Dictionary[String, int] = { \"fire\": 50 }\n";
}  // namespace

TEST(ConstantsFile, ReadsDeclarationsByName) {
    ConstantsFile f;
    LogCapture log;
    ASSERT_EQ(f.parse(kMapConsts, "MapManager.consts"), Error::OK);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(f.get_names(), (std::vector<std::string>{"NODE_SPECS", "CELL_SIZE", "SPEED", "NAME", "TINT", "AREA",
                                                       "FLAGS", "INFERRED", "UNTYPED", "ROUTE", "RATES", "COSTS"}));
    Variant specs_v = f.get_value("NODE_SPECS");
    const Array& specs = specs_v.as_array();
    ASSERT_EQ(specs.size(), 2u);
    EXPECT_EQ(specs[1].get("pos").as_vector2(), Vector2(300.5, 480));
    EXPECT_EQ(f.get_value("CELL_SIZE"), Variant(68));
    EXPECT_EQ(f.get_value("SPEED"), Variant(2.0)) << "an int declared float reads as a float";
    EXPECT_EQ(f.get_value("NAME").as_string(), "Mapa");
    EXPECT_EQ(f.get_value("TINT").as_color(), Color(0.2, 0.4, 0.6, 1));
    EXPECT_EQ(f.get_value("FLAGS").get(Variant(1)), Variant(true));
    EXPECT_EQ(f.get_value("INFERRED").as_vector2(), Vector2(1, 2));
    EXPECT_EQ(f.get_value("RATES"), Variant(varr(1.0, 2.5)));
    EXPECT_EQ(f.get_value("MISSING", 5).as_int(), 5);
    EXPECT_EQ(f.find_entry("CELL_SIZE")->line, 8);
    EXPECT_EQ(f.find_entry("CELL_SIZE")->type, "int");
}

TEST(ConstantsFile, BadDeclarationsAreReportedAndTheRestLoads) {
    const char* text =
        "const A: int = 1\n"
        "const B: int = 2.5\n"              // wrong type
        "const C: Array = [1, 2,\n"         // never closed
        "   3\n"
        "const D: Vector2 = Vector2(1, 2)\n"
        "garbage here\n"
        "const E: Strin = \"x\"\n"          // unknown type
        "const F: String = \"ok\" extra\n"  // trailing text
        "const G: Array[int] = [1, \"2\"]\n"
        "const = 3\n"
        "const H: int\n"
        "const A: int = 10\n"               // the later one wins
        "const LAST: bool = true";
    ConstantsFile f;
    LogCapture log;
    EXPECT_EQ(f.parse(text, "res://constants/X.consts"), Error::ERR_PARSE_ERROR);
    EXPECT_EQ(f.get_names(), (std::vector<std::string>{"A", "D", "LAST"}));
    EXPECT_EQ(f.get_value("A").as_int(), 10);
    EXPECT_EQ(f.get_value("B", -1).as_int(), -1) << "a value of the wrong type gives the default";
    EXPECT_EQ(f.get_value("LAST"), Variant(true));
    std::vector<int> lines;
    for (const auto& i : f.issues()) lines.push_back(i.line);
    EXPECT_EQ(lines, (std::vector<int>{2, 5, 6, 7, 8, 9, 10, 11, 12}));
    ASSERT_EQ(log.lines().size(), f.issues().size());
    EXPECT_TRUE(log.contains("res://constants/X.consts:2: B is declared int: expected int, got float"))
        << log.lines()[0];
    EXPECT_TRUE(log.contains("res://constants/X.consts:6: expected 'const NAME: Type = value'"));
}

TEST(ConstantsFile, ReloadsAfterARewriteAndCachesByPath) {
    TempDir dir;
    OS::init_for_tests(dir / "u", dir / "d");
    ConstantsFile::clear_cache();
    ASSERT_EQ(OS::write_file_atomic("res://constants/MapManager.consts", kMapConsts), Error::OK);
    ConstantsFile& f = ConstantsFile::get("res://constants/MapManager.consts");
    EXPECT_EQ(&f, &ConstantsFile::get("res://constants/MapManager.consts"));
    EXPECT_EQ(Constants::value("res://constants/MapManager.consts", "CELL_SIZE").as_int(), 68);
    uint64_t rev = f.revision();

    // A tool rewrites one value in place; every other byte stays.
    std::string text;
    ASSERT_EQ(OS::read_file("res://constants/MapManager.consts", text), Error::OK);
    std::string before = text;
    ASSERT_TRUE(ConstantsFile::replace_value_text(text, "NODE_SPECS", "[\n\t{ \"id\": \"n9\" },\n]"));
    EXPECT_FALSE(ConstantsFile::replace_value_text(text, "NOPE", "1"));
    EXPECT_EQ(text.substr(text.find("\nconst CELL_SIZE")), before.substr(before.find("\nconst CELL_SIZE")));
    ASSERT_TRUE(ConstantsFile::replace_value_text(text, "CELL_SIZE", "70"));
    EXPECT_NE(text.find("const CELL_SIZE: int = 70   # pixels\n"), std::string::npos);
    ASSERT_EQ(OS::write_file_atomic("res://constants/MapManager.consts", text), Error::OK);

    EXPECT_EQ(f.get_value("CELL_SIZE").as_int(), 68) << "nothing changes until asked";
    ASSERT_EQ(f.reload(), Error::OK);
    EXPECT_GT(f.revision(), rev);
    EXPECT_EQ(Constants::value("res://constants/MapManager.consts", "CELL_SIZE").as_int(), 70);
    const Variant specs = f.get_value("NODE_SPECS");
    EXPECT_EQ(specs.as_array().at(0).get("id").as_string(), "n9");

    // A file that vanished keeps what was read before.
    ASSERT_EQ(OS::remove_file("res://constants/MapManager.consts"), Error::OK);
    LogCapture log;
    ConstantsFile::reload_all();
    EXPECT_EQ(f.get_value("CELL_SIZE").as_int(), 70);
    EXPECT_TRUE(log.contains("res://constants/MapManager.consts"));
    EXPECT_EQ(Constants::value("res://constants/Missing.consts", "X", 3).as_int(), 3);
    ConstantsFile::clear_cache();
}
