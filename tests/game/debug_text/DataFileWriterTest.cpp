// The one writer of the developer tools: inside the data folder only, atomic, nothing written
// when a rule misses its piece, CR LF files kept as they were; and the in-place rewrites of the
// sectioned files (tuning overrides).
#include <gtest/gtest.h>

#include <filesystem>

#include "DataFolderFixture.hpp"
#include "engine/core/ConfigFile.hpp"
#include "game/debug/text/ConfigSectionRules.hpp"
#include "game/debug/text/DataFileWriter.hpp"
#include "game/debug/text/GeometryBlocks.hpp"
#include "game/debug/text/LineEndings.hpp"
#include "game/debug/text/TowerTuningText.hpp"

using game::DataFileWriter;
using game::TextEditReport;

class WriterTest : public DataFolderFixture {};

TEST_F(WriterTest, ResolvesOnlyInsideTheDataFolder) {
    std::filesystem::create_directories(root_ + "/outside");
    std::filesystem::create_directory_symlink(root_ + "/outside", path("link"));
    // None of the accepted targets exists, so resolving a name does not require the file to be
    // there. A ".." is fine as long as the result stays inside: a/../b.cfg becomes b.cfg. link/x
    // looks inside by its spelling but leads to the outside folder through the symlink, so it has
    // to fail. The last three cases name no file at all.
    const struct {
        std::string in;
        bool ok;
    } cases[] = {
        {"res://constants/X.consts", true}, {"constants/X.consts", true}, {path("scenes/A.scene"), true},
        {"res://a/../b.cfg", true},         {"../outside/x", false},      {"res://../outside/x", false},
        {"user://x.cfg", false},            {"link/x", false},            {root_ + "/outside/x", false},
        {"", false},                        {"res://", false},            {data_ + "/", false},
    };
    for (const auto& c : cases) {
        std::string abs;
        EXPECT_EQ(DataFileWriter::resolve(c.in, abs), c.ok) << c.in;
        if (c.ok) {
            // The expected prefix is canonical because the temporary folder may itself be reached
            // through a symlink. The added slash keeps a sibling such as data2 from passing as
            // data.
            EXPECT_EQ(abs.rfind(std::filesystem::weakly_canonical(data_).string() + "/", 0), 0u) << abs;
        }
    }
}

TEST_F(WriterTest, NothingIsWrittenWhenARuleMissesItsPiece) {
    put("constants/A.consts", "const A = [\n]\n");
    auto before = std::filesystem::last_write_time(path("constants/A.consts"));
    // The rule changes the text before it reports the miss, so the test shows that the report
    // alone discards an edit already made. The unchanged write time below also rules out a rewrite
    // with the same bytes.
    auto r = DataFileWriter::rewrite("constants/A.consts", [](std::string& t, TextEditReport& rep) {
        t += "changed";
        rep.not_found("B");
    });
    EXPECT_EQ(r.status, DataFileWriter::Status::NotFound);
    EXPECT_EQ(r.error(), eng::Error::ERR_DOES_NOT_EXIST);
    EXPECT_EQ(r.report.message("A"), "No encontre B en A.");
    EXPECT_EQ(get("constants/A.consts"), "const A = [\n]\n");
    EXPECT_EQ(std::filesystem::last_write_time(path("constants/A.consts")), before);
    // No rule is given here or in the ../x call, so both statuses must be settled before a rule is
    // needed. The failed open must not create the file either.
    EXPECT_EQ(DataFileWriter::rewrite("constants/None.consts", nullptr).status, DataFileWriter::Status::CantOpen);
    EXPECT_FALSE(std::filesystem::exists(path("constants/None.consts")));
    EXPECT_EQ(DataFileWriter::rewrite("../x", nullptr).status, DataFileWriter::Status::OutsideDataFolder);
    // No temporary file is left beside the target.
    ASSERT_TRUE(DataFileWriter::rewrite("constants/A.consts", [](std::string& t, TextEditReport&) { t += "#\n"; }).ok());
    EXPECT_EQ(std::filesystem::directory_iterator(path("constants"))->path().filename(), "A.consts");
}

// A path outside the folder and a file that won't open share one text. NotFound gives an empty
// string like Saved, because the missing piece is described by the report's message() instead; a
// caller can't take an empty text here as proof of a save.
TEST(WriterResult, FileFailureNamesWhatFailedAndNothingElse) {
    using S = DataFileWriter::Status;
    const struct {
        S status;
        const char* text;
    } cases[] = {{S::OutsideDataFolder, "No pude abrir GameData"}, {S::CantOpen, "No pude abrir GameData"},
                 {S::CantWrite, "No pude escribir GameData"}, {S::Saved, ""}, {S::NotFound, ""}};
    for (const auto& c : cases) {
        DataFileWriter::Result r;
        r.status = c.status;
        EXPECT_EQ(r.file_failure("GameData"), c.text) << int(c.status);
    }
}

TEST_F(WriterTest, CrLfFileIsEditedAndWrittenWithItsOwnLineEndings) {
    copy("constants/CombatManager.consts");
    const std::string lf = get("constants/CombatManager.consts");
    put("constants/CombatManager.consts", game::LineEndings::to_crlf(lf));
    game::PointList route = {{1, 2}, {3, 4.5}};
    // The same rules run twice: once on the CR LF file through rewrite(), once on the LF text in
    // memory through apply(). Converting the second result to CR LF must give the bytes of the
    // first, which shows that the line endings don't influence the edit.
    auto rules = [&](std::string& t, TextEditReport& rep) {
        game::GeometryBlocks::save_route(t, "WAYPOINT_PX", route, rep);
    };
    ASSERT_TRUE(DataFileWriter::rewrite("constants/CombatManager.consts", rules).ok());
    std::string expected = lf;
    ASSERT_TRUE(DataFileWriter::apply(expected, rules).ok());
    EXPECT_EQ(get("constants/CombatManager.consts"), game::LineEndings::to_crlf(expected));
    // Without this check, a rule that changed nothing would pass the comparison above.
    EXPECT_NE(expected, lf);
    // A file of mixed endings is edited as it stands: its bare line feeds stay bare.
    std::string mixed = "const A: Array[Vector2] = [\r\n\tVector2(0.0, 0.0),\n]\r\nconst B = 1\n";
    ASSERT_TRUE(DataFileWriter::apply(mixed, [](std::string& t, TextEditReport& rep) {
                    game::GeometryBlocks::save_route(t, "A", {{5, 5}}, rep);
                }).ok());
    // Only the two numbers differ from the input. The header and the closing bracket keep CR LF,
    // while the point line and the last line keep their bare line feed.
    EXPECT_EQ(mixed, "const A: Array[Vector2] = [\r\n\tVector2(5.0, 5.0),\n]\r\nconst B = 1\n");
}

TEST_F(WriterTest, TuningOverrideKeepsOtherSectionsAndComments) {
    put("resources/debug/tower_tuning_overrides.cfg",
        "# tuned by hand\n[cannon]\nsprite_scale = Vector2(0.4, 0.4)\nextra = 1\n\n[archer]\nshadow_alpha = 1.0\n");
    // Only the scale and the vertical sprite offset are set. The other fields keep their defaults,
    // which is where the 18.0 for ground_anchor_y in the prism section comes from.
    game::TowerVisualForm f;
    f.scale = 0.5;
    f.sprite_y = -8;
    ASSERT_TRUE(game::TowerTuningText::save_override_file("cannon", f).ok());
    // The second save must find the keys written by the first and replace them where they stand.
    ASSERT_TRUE(game::TowerTuningText::save_override_file("cannon", f).ok());
    ASSERT_TRUE(game::TowerTuningText::save_override_file("prism", f).ok());
    const std::string text = get("resources/debug/tower_tuning_overrides.cfg");
    // sprite_scale is replaced on its own line, and the keys that were absent follow the last
    // existing key, so sprite_offset comes after the unrelated extra.
    EXPECT_EQ(text.rfind("# tuned by hand\n[cannon]\nsprite_scale = Vector2(0.5, 0.5)\nextra = 1\nsprite_offset = ", 0), 0u) << text;
    eng::ConfigFile cfg;
    ASSERT_EQ(cfg.parse(text), eng::Error::OK);
    // Nine keys come from the form and the tenth is extra, which the form does not know and the
    // save must leave alone.
    EXPECT_EQ(cfg.get_section_keys("cannon").size(), 10u);
    EXPECT_DOUBLE_EQ(cfg.get_value("archer", "shadow_alpha").as_float(), 1.0);
    EXPECT_EQ(cfg.get_value("prism", "sprite_offset").as_vector2(), eng::Vector2(0, -8));
    EXPECT_DOUBLE_EQ(cfg.get_value("prism", "ground_anchor_y").as_float(), 18.0);
    // Missing file and folder are created.
    std::filesystem::remove_all(path("resources/debug"));
    ASSERT_TRUE(game::TowerTuningText::save_override_file("archer", f).ok());
    ASSERT_EQ(cfg.parse(get("resources/debug/tower_tuning_overrides.cfg")), eng::Error::OK);
    EXPECT_EQ(cfg.get_section_keys("archer").size(), 9u);
}

TEST(TuningText, RecordAndExportText) {
    eng::Dictionary entry;
    entry.set(eng::Variant("sprite_scale"), eng::Variant(eng::Vector2(1.5, 0.2)));
    // The form holds a single scale, taken from the x part: (1.5, 0.2) reads as 1.5 and is written
    // back as (1.5, 1.5), so an uneven scale does not survive a round trip. The record has all
    // nine keys even though the entry had one.
    game::TowerVisualForm f = game::TowerTuningText::read_form(entry);
    EXPECT_DOUBLE_EQ(f.scale, 1.5);
    eng::Dictionary rec = game::TowerTuningText::build_override(f);
    EXPECT_EQ(rec.get(eng::Variant("sprite_scale")).as_vector2(), eng::Vector2(1.5, 1.5));
    EXPECT_EQ(rec.size(), 9u);
    // The scales and the alpha have two decimals, offsets, anchors and biases one. The last line
    // ends in a comma but has no line feed.
    EXPECT_EQ(game::TowerTuningText::export_text(game::TowerVisualForm{}),
              "\"sprite_scale\": Vector2(1.00, 1.00),\n\"sprite_offset\": Vector2(0.0, 0.0),\n\"ground_anchor_x\": 0.0,\n"
              "\"ground_anchor_y\": 18.0,\n\"anchor_x_bias\": 0.0,\n\"anchor_y_bias\": 0.0,\n\"shadow_scale\": 1.26,\n"
              "\"shadow_alpha\": 1.35,\n\"shadow_offset_y\": 1.0,");
}

TEST(ConfigSection, KeysOverSeveralLinesAndSimilarNames) {
    std::string t = "[s]\nlist = [1,\n  2]\nkey_long = 1\n[t]\nkey = 5\n";
    // The old value runs on to the next line until its bracket closes, so both lines have to go.
    // Replacing just the first would leave "2]" behind as a broken line.
    game::ConfigSectionRules::set_key(t, "s", "list", "[3]");
    // key_long must not count as key, and the key of section [t] must not be used for [s]. The new
    // line therefore goes in at the end of [s], above the [t] header.
    game::ConfigSectionRules::set_key(t, "s", "key", "2");
    EXPECT_EQ(t, "[s]\nlist = [3]\nkey_long = 1\nkey = 2\n[t]\nkey = 5\n");
}

TEST(ConfigSection, HeadersInsideTextValuesAreNotSections) {
    // The reader sees one key whose text runs over the "[s]" line; a new section goes at the end.
    std::string t = "[a]\nnote = \"x\n[s]\nk = 1\"\n";
    game::ConfigSectionRules::set_key(t, "s", "k", "2");
    // The result is checked through the parser, because what matters is that reader and rule agree
    // on where a section starts. Had the rule taken the quoted "[s]" for a header, it would have
    // edited the inside of note.
    eng::ConfigFile cfg;
    ASSERT_EQ(cfg.parse(t), eng::Error::OK);
    EXPECT_EQ(cfg.get_value("a", "note").as_string(), "x\n[s]\nk = 1");
    EXPECT_EQ(cfg.get_value("s", "k").as_int(), 2);
    // A section written twice is one section: the key is set where it stands.
    std::string twice = "[s]\na = 1\n[t]\nb = 1\n[s]\nk = 1\n";
    game::ConfigSectionRules::set_key(twice, "s", "k", "5");
    // The first [s] block has no k, so a search that ended there would add a second k and leave
    // the old value 1 further down.
    EXPECT_EQ(twice, "[s]\na = 1\n[t]\nb = 1\n[s]\nk = 5\n");
}
