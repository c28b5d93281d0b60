// Fuzzes the developer tools' text rules and their writer: random texts and random rules (which
// block, line, entry or node, with which values). Nothing may crash, a rule that reports success
// over a text the game reads cleanly must leave a text the game still reads cleanly, with the
// written values in place and every other value as it was.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/ConfigFile.hpp"
#include "engine/core/ConstantsFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Notation.hpp"
#include "engine/scene/SceneFile.hpp"
#include "game/debug/ScreenRectEditorUtils.hpp"
#include "game/debug/text/ConfigSectionRules.hpp"
#include "game/debug/text/DataFileWriter.hpp"
#include "game/debug/text/GameDataEntryRules.hpp"
#include "game/debug/text/GeometryBlocks.hpp"
#include "game/debug/text/NodeSpecsText.hpp"
#include "game/debug/text/SceneBlockRules.hpp"
#include "game/debug/text/SceneVariantRules.hpp"

using namespace eng;
using namespace game;

namespace {
// Aborts rather than using assert, so a broken rule stops the fuzzer even in a build that defines
// NDEBUG.
void check(bool ok) {
    if (!ok) std::abort();
}

// A cursor over the parameter bytes, which it does not own. The fuzz functions take it by
// reference, so each read moves the same cursor and the order of the reads decides which byte
// feeds which value.
struct Bytes {
    const uint8_t* p;
    size_t n;
    // Past the end it yields 0 instead of failing, so a case may ask for more values than there
    // are bytes. A coordinate read then is (0 - 64) * 0.5 * 8 = -256.
    uint8_t next() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    // Runs from -32.0 (byte 0) to 95.5 (byte 255) in steps of a half, so negative values come up
    // too.
    double half() { return (static_cast<int>(next()) - 64) * 0.5; }  // exact at one decimal
    // Braces evaluate from left to right, so x takes the first byte and y the second; both are
    // multiples of 4 from -256 to 764.
    Vector2 point() { return {half() * 8, half() * 8}; }
};

// Wraps the byte over the list: byte 5 with three names gives index 2. The list must not be empty,
// as its size is the divisor. The returned pointer outlives the list because the callers pass
// string literals.
const char* pick(uint8_t b, std::initializer_list<const char*> names) { return names.begin()[b % names.size()]; }

// Values are compared by their written form throughout: two are the same when notation writes them
// alike.
std::string w(const Variant& v) { return notation::write(v); }

// Values of a constants text read alone (the block or export text).
ConstantsFile read_alone(const std::string& text) {
    // Any text passed in must parse on its own, so a block builder that emits something unreadable
    // aborts here, before any comparison.
    ConstantsFile f;
    check(f.parse(text) == Error::OK);
    return f;
}

// Every constant of `before` that is not written keeps its value; the written ones are `expected`.
void check_constants(const ConstantsFile& before, const std::string& after_text, const ConstantsFile& expected,
                     const std::vector<std::string>& also_written = {}) {
    ConstantsFile after;
    check(after.parse(after_text) == Error::OK);
    for (const auto& e : before.entries()) {
        // Written names are left to the second loop, which holds them to the new value instead of
        // the old one.
        if (expected.has(e.name)) continue;
        if (std::find(also_written.begin(), also_written.end(), e.name) != also_written.end()) continue;
        check(after.has(e.name) && w(after.get_value(e.name)) == w(e.value));
    }
    for (const auto& e : expected.entries()) check(after.has(e.name) && w(after.get_value(e.name)) == w(e.value));
}

void fuzz_constants(uint8_t rule, Bytes& b, const std::string& text) {
    ConstantsFile before;
    // The rule runs even when this is false, since it must not crash on a garbled text either;
    // only the comparison of values needs a readable starting point.
    const bool clean = before.parse(text) == Error::OK;
    std::string out = text;
    TextEditReport report;
    // Rule byte 9 gives 9 % 7 = 2, the path route. Cases 5 and 6 share one body, since both edit a
    // single entry of a table.
    switch (rule % 7) {
        case 0: {
            Array nodes;
            // Zero, one or two nodes, so saving an empty list is covered as well.
            for (int i = 0, n = b.next() % 3; i < n; ++i) {
                Dictionary d;
                d.set(Variant("id"), Variant(int64_t(b.next())));
                // The tail holds the characters that would end a string, list or dictionary early
                // if the writer left them unescaped, plus a line break.
                d.set(Variant("label"), Variant(std::string(1, char(b.next())) + "]\"}\n\\"));
                d.set(Variant("map_pos_px"), Variant(b.point()));
                d.set(Variant("starts_available"), Variant(bool(b.next() & 1)));
                d.set(Variant("requires"), Variant(Array{Variant(int64_t(b.next()))}));
                nodes.push_back(Variant(d));
            }
            report = DataFileWriter::apply(out, [&](std::string& t, TextEditReport& r) { NodeSpecsText::save(t, nodes, r); });
            // The expected values come from the block read alone, so this tests that placing it in
            // the surrounding text changes neither its values nor those of its neighbours.
            if (report.ok() && clean) check_constants(before, out, read_alone(NodeSpecsText::build_block(nodes)));
            break;
        }
        case 1: {
            GeometryBlocks::BuildGrid g;
            // Rows of unequal length, so a writer that assumes a rectangular grid is caught.
            g.centres = PointRows{{b.point(), b.point()}, {b.point()}};
            g.placements = PointRows{{b.point()}};
            g.cell_size = b.point();
            g.offset = b.point();
            report = DataFileWriter::apply(out, [&](std::string& t, TextEditReport& r) { GeometryBlocks::save_build_grid(t, g, r); });
            if (report.ok() && clean) check_constants(before, out, read_alone(GeometryBlocks::build_grid_export(g)));
            break;
        }
        case 2: {
            GeometryBlocks::PathRoute r{PointList{b.point(), b.point()}, PathCells{{{b.next() % 4, b.next() % 2}, b.point()}}};
            report = DataFileWriter::apply(out, [&](std::string& t, TextEditReport& rep) { GeometryBlocks::save_path_route(t, r, rep); });
            if (report.ok() && clean) check_constants(before, out, read_alone(GeometryBlocks::path_route_export(r)));
            break;
        }
        case 3: {
            GeometryBlocks::BossPads p{PointList{b.point()}, b.point()};
            // The middle route is present but empty, which an optional keeps apart from a route
            // that is absent.
            std::vector<std::optional<PointList>> routes = {PointList{b.point()}, PointList{}, PointList{b.point(), b.point()}};
            const bool pads = b.next() & 1;
            report = DataFileWriter::apply(out, [&](std::string& t, TextEditReport& rep) {
                if (pads) GeometryBlocks::save_boss_pads(t, p, rep);
                else GeometryBlocks::save_boss_routes(t, routes, rep);
            });
            if (report.ok() && clean)
                check_constants(before, out,
                                read_alone(pads ? GeometryBlocks::boss_pads_export(p) : GeometryBlocks::boss_routes_export(routes)));
            break;
        }
        case 4: {
            const std::string name = pick(b.next(), {"WAYPOINT_PX", "A", "STAGE4_ROUTE_A_WAYPOINT_PX"});
            PointList route = {b.point(), b.point()};
            report = DataFileWriter::apply(out, [&](std::string& t, TextEditReport& rep) { GeometryBlocks::save_route(t, name, route, rep); });
            if (report.ok() && clean) check_constants(before, out, read_alone(GeometryBlocks::point_list_block(name, route)));
            break;
        }
        case 5:
        case 6: {
            const bool enemy = rule % 7 == 5;
            const std::string id = pick(b.next(), {"fire", "earth", "a", "cannon"});
            EnemyLookValues look{b.point(), b.point(), b.point(), b.point(), b.point(), b.point()};
            TowerAnchorValues anchor{b.half(), b.half(), b.half(), b.half()};
            report = DataFileWriter::apply(out, [&](std::string& t, TextEditReport& rep) {
                if (enemy) GameDataEntryRules::set_enemy_look(t, id, look, rep);
                else GameDataEntryRules::set_tower_anchor(t, id, anchor, rep);
            });
            // A table that holds the id twice reads as its last entry: no values to compare then.
            const std::string header = "\"" + id + "\"";
            // Also true when the id is absent, as both searches then return npos. It counts the
            // quoted id anywhere in the text, so a mention in another table is enough to skip the
            // comparison.
            const bool once = text.find(header) == text.rfind(header);
            // Leaves the switch rather than the function, so the check after it still sees a
            // failed rule.
            if (!report.ok() || !clean || !once) break;
            const std::string table = enemy ? "ENEMY_TYPES" : "TOWERS";
            ConstantsFile after;
            check(after.parse(out) == Error::OK);
            // Held in a local because the dictionary reference below points into it.
            const Variant before_table = before.get_value(table);
            const Dictionary& expected_table = before_table.as_dict();
            // Becomes the expected entry: the old values with the rule's keys laid over them.
            Dictionary entry = expected_table.get_dict(Variant(id));
            if (enemy) {
                for (const auto& [k, v] : GameDataEntryRules::enemy_look_keys(id, look)) entry.set(Variant(k), Variant(v));
            } else {
                entry.set(Variant("ground_anchor_x"), Variant(anchor.ground_anchor_x));
                entry.set(Variant("ground_anchor_y"), Variant(anchor.ground_anchor_y));
                entry.set(Variant("anchor_x_bias"), Variant(anchor.anchor_x_bias));
                entry.set(Variant("anchor_y_bias"), Variant(anchor.anchor_y_bias));
            }
            // Compare key by key: keys added to an entry stand where the rule put them.
            const Variant after_table = after.get_value(table);
            const Dictionary& got_table = after_table.as_dict();
            // The loop walks only the expected keys, so an added key would go unseen without
            // comparing sizes; the entry itself is checked the same way below.
            check(got_table.size() == expected_table.size());
            for (const auto& [k, v] : expected_table) {
                if (!(k.is_string() && k.as_string() == id)) {
                    check(w(got_table.get(k)) == w(v));
                    continue;
                }
                const Dictionary& got = got_table.get_dict(k);
                check(got.size() == entry.size());
                for (const auto& [kk, vv] : entry) check(w(got.get(kk)) == w(vv));
            }
            // The edited table was compared entry by entry above; every other constant must read
            // exactly as before.
            for (const auto& e : before.entries())
                if (e.name != table) check(w(after.get_value(e.name)) == w(e.value));
            break;
        }
    }
    // Runs for each case and also for texts that do not parse.
    if (!report.ok()) check(out == text);  // a failed rule writes nothing
}

void fuzz_scene(uint8_t rule, Bytes& b, const std::string& text) {
    SceneFile before;
    const bool clean = before.parse(text, "fuzz") == Error::OK;
    std::string out = text;
    const std::string prop = pick(b.next(), {"size", "title_text", "theme_override_constants/h_separation", "a"});
    Variant value;
    switch (b.next() % 4) {
        // Quote, backslash, bracket and line breaks sit between two arbitrary characters, to test
        // the quoting inside a scene property.
        case 0: value = Variant(std::string(1, char(b.next())) + "\n\r\"\\]" + std::string(1, char(b.next()))); break;
        case 1: value = Variant(b.point()); break;
        case 2: value = Variant(int64_t(b.next()) - 100); break;
        // Dividing by 7 gives fractions with no short decimal form: byte 66 is 1.0, hence 0.142857
        // and so on.
        default: value = Variant(b.half() / 7.0); break;
    }
    const std::string value_text = ScreenRectEditorUtils::scene_value_source(value);
    const std::string name = pick(b.next(), {"Root", "Shop", "Panel", "Label"});
    const std::string parent = pick(b.next(), {".", "Panel", "A/B", ""});
    const int kind = rule % 4;
    TextEditReport report = DataFileWriter::apply(out, [&](std::string& t, TextEditReport& rep) {
        switch (kind) {
            case 0:
                // The replace function returns only a text and has no report to fill, so a missing
                // name has to be turned into a failure here.
                if (!SceneBlockRules::find_named(t, name).found()) rep.not_found(name);
                else t = ScreenRectEditorUtils::replace_scene_root_property(t, name, prop, value_text);
                break;
            case 1: SceneVariantRules::save_result_screen(t, name, {{prop, value_text}}, rep); break;
            case 2:
                SceneVariantRules::save_reward_root(t, {{prop, value_text}}, rep,
                                                    "[node name=\"" + name + "\" type=\"Control\" parent=\"" + parent + "\"]");
                break;
            default: SceneVariantRules::save_child_lines(t, name, parent, {{prop, value_text}}, rep); break;
        }
    });
    // A failure is checked before looking at clean, because the text must stay untouched whether
    // or not it parsed.
    if (!report.ok()) {
        check(out == text);
        return;
    }
    if (!clean) return;
    SceneFile after;
    check(after.parse(out, "fuzz") == Error::OK);
    // The edits change properties only. Equal counts also let the loop below pair the old and new
    // nodes by index.
    check(after.nodes().size() == before.nodes().size());
    // The node that was written: the first block the rule's search finds.
    const SceneBlock blk = kind == 0 || kind == 1 ? SceneBlockRules::find_named(text, name)
                           : kind == 2 ? SceneBlockRules::find_exact_header(text, "[node name=\"" + name + "\" type=\"Control\" parent=\"" + parent + "\"]")
                                       : SceneBlockRules::find_child(text, name, parent);
    int line = 1;
    for (size_t i = 0; i < blk.begin; ++i) line += text[i] == '\n';
    // The expected value is what the source text reads back as, not the original Variant, so
    // rounding done while writing it does not count as a difference.
    const auto parsed = notation::parse(value_text);
    check(parsed.ok());
    for (size_t i = 0; i < before.nodes().size(); ++i) {
        Dictionary want = before.nodes()[i].properties;
        // Only this node gets the new value; the others must keep their properties exactly, with
        // none added or lost.
        if (before.nodes()[i].line == line) want.set(Variant(prop), parsed.value);
        const Dictionary& got = after.nodes()[i].properties;
        check(got.size() == want.size());
        for (const auto& [k, v] : want) check(w(got.get(k)) == w(v));
    }
}

void fuzz_config(Bytes& b, const std::string& text) {
    ConfigFile before;
    const bool clean = before.parse(text) == Error::OK;
    const std::string section = pick(b.next(), {"cannon", "battle_hud_layout", "s", "a b"});
    // One name is the start of another (k and k2), so a key search that matches only a prefix
    // would overwrite the wrong line.
    const std::string key = pick(b.next(), {"sprite_scale", "pause_rect", "k", "k2"});
    // The string puts a closing bracket at the start of a new line, where a line-based search
    // could take it for part of the file's structure.
    const Variant value = b.next() & 1 ? Variant(b.point()) : Variant(std::string("x\n]") + char(b.next()));
    std::string out = text;
    // Gives no report, so over a readable text it is held to success for whatever section and key
    // were picked, present or not.
    ConfigSectionRules::set_key(out, section, key, notation::write(value));
    if (!clean) return;
    ConfigFile after;
    check(after.parse(out) == Error::OK);
    check(w(after.get_value(section, key)) == w(value));
    for (const auto& s : before.get_sections())
        for (const auto& k : before.get_section_keys(s))
            if (!(s == section && k == key)) check(w(after.get_value(s, k)) == w(before.get_value(s, k)));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The comma expression installs the silent log sink once per process, when the static is first
    // initialised.
    static bool quiet = (set_log_sink([](LogLevel, const std::string&) {}), true);
    (void)quiet;
    // Must come before the subtraction below, which would wrap around for a shorter input. Exactly
    // 12 bytes is allowed and gives an empty text.
    if (size < 12) return 0;
    Bytes params{data, 12};
    // Family and rule take the first two bytes, which leaves ten for the values. The rule byte is
    // consumed even for the config family, which ignores it.
    const uint8_t family = params.next();
    const uint8_t rule = params.next();
    // Built with an explicit length, so zero bytes inside the input stay part of the text.
    const std::string text(reinterpret_cast<const char*>(data) + 12, size - 12);
    switch (family % 3) {
        case 0: fuzz_constants(rule, params, text); break;
        case 1: fuzz_scene(rule, params, text); break;
        default: fuzz_config(params, text); break;
    }
    return 0;
}
