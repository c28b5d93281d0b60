#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

#include "TempDir.hpp"
#include "engine/core/ConfigFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"

using namespace eng;

namespace {

uint64_t bits(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Shaped like a run save: nested records, integer node ids as keys, awkward floats.
Dictionary sample_payload() {
    Dictionary nodes;
    for (int id = 0; id < 14; ++id)
        nodes[Variant(id)] = Dictionary{{"id", id}, {"pos", Vector2(100.5 * id, -3)}, {"visited", id % 2 == 0}};
    return Dictionary{
        {"gold", 120},
        {"big", INT64_MAX},
        {"neg", INT64_MIN},
        {"floats", varr(0.1, 1e-300, -0.0, 1e300, DBL_MAX, 5e-324, 2.0, 1.0 / 3.0)},
        {"nodes", nodes},
        {"stars", Dictionary{{3, 2}, {7, 3}}},
        {"tint", Color(0.945, 0.882, 0.78, 0.8)},
        {"rect", Rect2(0, 0, 1536, 1024)},
        {"text", "linea \"uno\"\nlinea dos # no comment\t\\"},
        {"empty_a", Array()},
        {"empty_d", Dictionary()},
        {"nil_in", varr(Variant(), true, "x")},
    };
}

void expect_bit_exact(const Variant& a, const Variant& b, const std::string& where) {
    ASSERT_EQ(a.type(), b.type()) << where << ": " << a.to_text() << " vs " << b.to_text();
    if (a.is_float()) {
        EXPECT_EQ(bits(a.as_float()), bits(b.as_float())) << where;
    } else if (a.is_array()) {
        ASSERT_EQ(a.as_array().size(), b.as_array().size()) << where;
        for (size_t i = 0; i < a.as_array().size(); ++i)
            expect_bit_exact(a.as_array()[i], b.as_array()[i], where + "[" + std::to_string(i) + "]");
    } else if (a.is_dict()) {
        ASSERT_EQ(a.as_dict().keys(), b.as_dict().keys()) << where;
        for (const auto& [k, v] : a.as_dict()) expect_bit_exact(v, b.as_dict().get(k), where + "." + k.to_text());
    } else {
        EXPECT_EQ(a, b) << where;
    }
}

}  // namespace

TEST(ConfigFile, NestedPayloadRoundTripsThroughAFile) {
    TempDir dir;
    ConfigFile out;
    out.set_value("run", "save_version", 1);
    out.set_value("run", "payload", sample_payload());
    out.set_value("meta", "saved_at", "2026-12-31T00:00:00");
    out.set_value("meta", "ratio", 0.1);
    ASSERT_EQ(out.save(dir / "saves/current_run.cfg"), Error::OK);  // creates saves/

    ConfigFile in;
    ASSERT_EQ(in.load(dir / "saves/current_run.cfg"), Error::OK) << in.last_error().text();
    EXPECT_EQ(in.get_sections(), (std::vector<std::string>{"run", "meta"}));
    EXPECT_EQ(in.get_section_keys("run"), (std::vector<std::string>{"save_version", "payload"}));
    EXPECT_TRUE(in.get_value("run", "save_version").is_int());
    expect_bit_exact(Variant(sample_payload()), in.get_value("run", "payload"), "payload");
    Variant payload = in.get_value("run", "payload");
    EXPECT_TRUE(payload.get("nodes").has(Variant(13)));
    EXPECT_FALSE(payload.get("nodes").has(Variant(13.0)));
    EXPECT_TRUE(std::signbit(payload.get_array("floats")[2].as_float()));
    EXPECT_EQ(in.encode_to_text(), out.encode_to_text());
}

TEST(ConfigFile, ReadsHandWrittenText) {
    ConfigFile cfg;
    const char* text =
        "\xEF\xBB\xBF"
        "top = 1\n"
        "; a comment\n"
        "# another\n"
        "[audio]\n"
        "master_volume = 0.8   # trailing comment\n"
        "\n"
        "[tutorial]\n"
        "  map_done=true\n"
        "list = [\n"
        "    1, # one\n"
        "    2,\n"
        "]\n"
        "[audio]\n"
        "muted = false\n"
        "master_volume = 0.5\n";
    ASSERT_EQ(cfg.parse(text), Error::OK) << cfg.last_error().text();
    EXPECT_EQ(cfg.get_value("", "top").as_int(), 1);
    EXPECT_EQ(cfg.get_sections(), (std::vector<std::string>{"", "audio", "tutorial"}));
    EXPECT_EQ(cfg.get_section_keys("audio"), (std::vector<std::string>{"master_volume", "muted"}));
    EXPECT_DOUBLE_EQ(cfg.get_value("audio", "master_volume").as_float(), 0.5);  // the last one wins
    EXPECT_EQ(cfg.get_value("tutorial", "map_done"), Variant(true));
    EXPECT_EQ(cfg.get_value("tutorial", "list"), Variant(varr(1, 2)));
    EXPECT_EQ(cfg.get_value("tutorial", "missing", 7).as_int(), 7);
    EXPECT_EQ(cfg.get_value("nope", "x", "d").as_string(), "d");

    ConfigFile again;
    ASSERT_EQ(again.parse(cfg.encode_to_text()), Error::OK);
    EXPECT_EQ(again.get_sections(), cfg.get_sections());
    EXPECT_EQ(again.get_value("", "top").as_int(), 1);
}

TEST(ConfigFile, MalformedTextGivesAParseErrorWithItsLine) {
    struct Case {
        std::string text;
        int line;
    } cases[] = {
        {"[run", 1},
        {"[run]\nkey value\n", 2},
        {"[run]\n= 3\n", 2},
        {"[run]\nkey =\nother = 1\n", 2},
        {"[run]\nkey = # nothing\n", 2},
        {"[run]\nkey = 1 2\n", 2},
        {"[run] extra\n", 1},
        {"[run]\npayload = {\n  \"a\": 1,\n  \"b\": [1, 2\n}\n", 5},
        {"[run]\npayload = {\n  \"a\": 1,\n", 4},
        {"[run]\nx = \"never closed\n\n\n", 2},
        {"[run]\nx = \xff\xfe\xfd\n", 2},
        {std::string("[run]\nx = 1\n\0\0\0", 15), 3},
        {"[run]\nx = " + std::string(100000, '['), 2},
        {"[run]\nx = Vector2(1, 2\n[meta]\n", 3},
    };
    for (const auto& c : cases) {
        ConfigFile cfg;
        cfg.set_value("old", "k", 1);
        EXPECT_EQ(cfg.parse(c.text), Error::ERR_PARSE_ERROR) << c.text.substr(0, 80);
        EXPECT_EQ(cfg.last_error().line, c.line) << c.text.substr(0, 80) << " -> " << cfg.last_error().text();
        EXPECT_TRUE(cfg.get_sections().empty()) << "no partial contents after a failed parse";
    }
}

TEST(ConfigFile, LoadReportsMissingAndBrokenFiles) {
    TempDir dir;
    ConfigFile cfg;
    {
        LogCapture log;
        EXPECT_EQ(cfg.load(dir / "missing.cfg"), Error::ERR_FILE_NOT_FOUND);
        EXPECT_TRUE(log.lines().empty()) << "a first run has no files; nothing to report";
    }
    ASSERT_EQ(OS::write_file_atomic(dir / "bad.cfg", "[a]\nx = 1\ny = [1,\n"), Error::OK);
    LogCapture log;
    EXPECT_EQ(cfg.load(dir / "bad.cfg"), Error::ERR_PARSE_ERROR);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(dir / "bad.cfg:4: "), std::string::npos) << log.lines()[0];
    EXPECT_EQ(cfg.last_error().line, 4);
}

TEST(ConfigFile, EditingKeysAndSections) {
    ConfigFile cfg;
    cfg.set_value("a", "x", 1);
    cfg.set_value("a", "y", 2);
    cfg.set_value("b", "z", 3);
    cfg.set_value("a", "x", 10);  // keeps its place
    EXPECT_EQ(cfg.get_section_keys("a"), (std::vector<std::string>{"x", "y"}));
    cfg.set_value("a", "y", Variant());
    EXPECT_FALSE(cfg.has_section_key("a", "y"));
    cfg.set_value("a", "x", Variant());
    EXPECT_FALSE(cfg.has_section("a")) << "a section emptied by nil values goes away";
    cfg.erase_section_key("b", "z");
    EXPECT_TRUE(cfg.has_section("b"));
    cfg.erase_section("b");
    EXPECT_TRUE(cfg.get_sections().empty());

    LogCapture log;
    for (const char* bad : {"", "a=b", "line\nbreak", "[x", "#x", ";x", " padded"}) {
        cfg.set_value("s", bad, 1);
        EXPECT_FALSE(cfg.has_section_key("s", bad)) << bad;
    }
    cfg.set_value("bad]", "k", 1);
    EXPECT_FALSE(cfg.has_section("bad]"));
    EXPECT_FALSE(log.lines().empty());
    cfg.set_value("tower/fire", "rate.mul", 1.5);  // ordinary punctuation is fine
    ConfigFile back;
    ASSERT_EQ(back.parse(cfg.encode_to_text()), Error::OK);
    EXPECT_DOUBLE_EQ(back.get_value("tower/fire", "rate.mul").as_float(), 1.5);
}

TEST(ConfigFile, SaveInterruptedBeforeRenameKeepsTheOldFile) {
    TempDir dir;
    std::string path = dir / "settings.cfg";
    ConfigFile old_cfg;
    old_cfg.set_value("audio", "master_volume", 0.25);
    ASSERT_EQ(old_cfg.save(path), Error::OK);

    ConfigFile new_cfg;
    new_cfg.set_value("audio", "master_volume", 1.0);
    OS::set_write_fault_for_tests(WriteFault::FailBeforeRename);
    EXPECT_NE(new_cfg.save(path), Error::OK);
    OS::set_write_fault_for_tests(WriteFault::None);
    ConfigFile in;
    ASSERT_EQ(in.load(path), Error::OK);
    EXPECT_DOUBLE_EQ(in.get_value("audio", "master_volume").as_float(), 0.25);

    // A process that dies between the temporary file and the rename.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        OS::set_write_fault_for_tests(WriteFault::ExitBeforeRename);
        new_cfg.save(path);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 86);
    ASSERT_EQ(in.load(path), Error::OK);
    EXPECT_DOUBLE_EQ(in.get_value("audio", "master_volume").as_float(), 0.25);

    // The next good save replaces both the file and the stale temporary.
    ASSERT_EQ(new_cfg.save(path), Error::OK);
    ASSERT_EQ(in.load(path), Error::OK);
    EXPECT_DOUBLE_EQ(in.get_value("audio", "master_volume").as_float(), 1.0);
    EXPECT_EQ(OS::list_dir(dir.path), (std::vector<std::string>{"settings.cfg"}));
}

TEST(ConfigFile, ProcessKilledMidSaveLeavesAWholeFile) {
    TempDir dir;
    std::string path = dir / "current_run.cfg";
    // Two large saves that differ everywhere, so any mix of them fails to compare.
    auto make = [](int tag) {
        ConfigFile c;
        Array big;
        for (int i = 0; i < 4000; ++i) big.push_back(Dictionary{{"i", i * tag}, {"s", std::string(20, 'a' + tag)}});
        c.set_value("run", "tag", tag);
        c.set_value("run", "payload", big);
        return c;
    };
    ConfigFile a = make(1), b = make(2);
    ASSERT_EQ(a.save(path), Error::OK);
    std::mt19937 gen(7);
    for (int round = 0; round < 25; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0;; ++i) (i % 2 ? a : b).save(path);
        }
        usleep(2000 + gen() % 20000);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ConfigFile in;
        ASSERT_EQ(in.load(path), Error::OK) << "round " << round << ": " << in.last_error().text();
        int tag = static_cast<int>(in.get_value("run", "tag").as_int());
        ASSERT_TRUE(tag == 1 || tag == 2);
        ASSERT_EQ(in.get_value("run", "payload"), (tag == 1 ? a : b).get_value("run", "payload"));
    }
}
