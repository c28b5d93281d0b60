/*
 * Reads `const` declarations from text into a list of typed entries and shares the loaded files
 * through a cache keyed by path. scan() does the reading for both parse() and
 * replace_value_text(): it collects declarations with their byte offsets, checks each value
 * against its type, and turns problems into issues instead of stopping. parse() then keeps the
 * good declarations, settles duplicates, logs the issues and takes a new revision number.
 * Constants::value() goes through get(), which loads a path on first use, and then looks the name
 * up.
 */
#include "engine/core/ConstantsFile.hpp"

#include <atomic>
#include <map>

#include "engine/core/LineScan.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Notation.hpp"
#include "engine/core/OS.hpp"

namespace eng {

namespace {

using line_scan::is_blank;
using line_scan::is_ident_char;
using line_scan::is_ident_start;
using line_scan::skip_blanks;
using line_scan::trim;

// A declaration whose type does not fit stays in the scan with keep false: parse() leaves it out,
// but replace_value_text() can still find it and rewrite its value.
struct Decl {
    ConstantsFile::Entry entry;
    bool keep = false;  // well-formed and of the declared type
};

struct Scan {
    std::vector<Decl> decls;
    std::vector<ConstantsFile::Issue> issues;
};

// A declared type: a name and optional bracketed arguments ("Array[int]", "Dictionary[String, int]").
struct TypeSpec {
    std::string name;
    std::vector<TypeSpec> args;
};

// Splits the name from the bracketed arguments and calls itself for each argument.
// "Dictionary[String, int]" gives the name "Dictionary" and the arguments "String" and "int".
// "Array[]" fails because its one argument is empty. The depth limit bounds the recursion on
// deeply nested input.
bool parse_type(std::string_view s, TypeSpec& out, int depth = 0) {
    s = trim(s);
    if (depth > 8 || s.empty() || !is_ident_start(s.front())) return false;
    size_t i = 0;
    while (i < s.size() && is_ident_char(s[i])) ++i;
    out.name = std::string(s.substr(0, i));
    out.args.clear();
    std::string_view rest = trim(s.substr(i));
    if (rest.empty()) return true;
    if (rest.front() != '[' || rest.back() != ']') return false;
    rest = rest.substr(1, rest.size() - 2);
    int level = 0;
    size_t start = 0;
    // The extra step at k == rest.size() acts as a closing comma, so the last argument is handled
    // like the others. Commas inside nested brackets have level above 0 and do not split.
    for (size_t k = 0; k <= rest.size(); ++k) {
        char c = k < rest.size() ? rest[k] : ',';
        if (c == '[') ++level;
        else if (c == ']') --level;
        // Catches text such as "Array[int][int]", whose outer brackets do not belong together: the
        // inner part "int][int" drops to level -1.
        if (level < 0) return false;
        if (c == ',' && level == 0) {
            TypeSpec arg;
            if (!parse_type(rest.substr(start, k - start), arg, depth + 1)) return false;
            out.args.push_back(std::move(arg));
            start = k + 1;
        }
    }
    return level == 0;
}

std::string describe(const Variant& v) { return Variant::type_name(v.type()); }

// Checks `v` against the declared type; an int where a float is declared becomes a float.
bool conform(const TypeSpec& t, Variant& v, std::string& why) {
    const std::string& n = t.name;
    auto mismatch = [&] {
        why = "expected " + n + ", got " + describe(v);
        return false;
    };
    if (n == "Variant") return true;
    if (n == "float") {
        // Changes the caller's value, so a float declared as 2 is stored as 2.0. There is no
        // conversion the other way: 2.0 does not pass as int.
        if (v.is_int()) v = Variant(static_cast<double>(v.as_int()));
        return v.is_float() ? true : mismatch();
    }
    if (n == "int") return v.is_int() ? true : mismatch();
    if (n == "bool") return v.is_bool() ? true : mismatch();
    if (n == "String") return v.is_string() ? true : mismatch();
    if (n == "Vector2") return v.is_vector2() ? true : mismatch();
    if (n == "Rect2") return v.is_rect2() ? true : mismatch();
    if (n == "Color") return v.is_color() ? true : mismatch();
    if (n == "Array") {
        if (!v.is_array()) return mismatch();
        if (t.args.size() > 1) {
            why = "Array takes one element type";
            return false;
        }
        if (t.args.size() == 1) {
            // Elements are converted in place, and each level puts its index in front of the
            // reason, as in "element 2: element 0: expected int, ...".
            Array& a = v.array_mut();
            for (size_t i = 0; i < a.size(); ++i)
                if (!conform(t.args[0], a[i], why)) {
                    why = "element " + std::to_string(i) + ": " + why;
                    return false;
                }
        }
        return true;
    }
    if (n == "Dictionary") {
        if (!v.is_dict()) return mismatch();
        if (t.args.empty()) return true;
        if (t.args.size() != 2) {
            why = "Dictionary takes a key type and a value type";
            return false;
        }
        // Built anew because conform may convert a key as well as a value, and the keys of the
        // source are only read here.
        Dictionary out;
        for (const auto& [k, val] : v.as_dict()) {
            Variant key = k, value = val;
            if (!conform(t.args[0], key, why)) {
                why = "key " + k.to_text() + ": " + why;
                return false;
            }
            if (!conform(t.args[1], value, why)) {
                why = "value of " + k.to_text() + ": " + why;
                return false;
            }
            out.set(key, std::move(value));
        }
        v = Variant(std::move(out));
        return true;
    }
    why = "unknown type '" + n + "'";
    return false;
}

// Matches whole words, so "constant" is not taken for "const". p must not exceed text.size(),
// since substr throws beyond it.
bool word_at(std::string_view text, size_t p, std::string_view word) {
    return text.substr(p, word.size()) == word &&
           (p + word.size() >= text.size() || !is_ident_char(text[p + word.size()]));
}

// Whitespace, newlines and '#' comments.
void skip_space(std::string_view text, size_t& pos, int& line) {
    while (pos < text.size()) {
        char c = text[pos];
        if (c == '\n') {
            ++line;
            ++pos;
        } else if (is_blank(c)) {
            ++pos;
        } else if (c == '#') {
            while (pos < text.size() && text[pos] != '\n') ++pos;
        } else {
            break;
        }
    }
}

Scan scan(std::string_view text) {
    Scan out;
    size_t pos = 0;
    int line = 1;
    // Only pos moves past the mark; the text is not cut, so the stored offsets still count from
    // its first byte.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    // After a broken declaration: go on at the next line that starts with `const`.
    auto resync = [&](size_t from, int from_line) {
        line_scan::resume_at_line(text, pos, line, from, from_line, [](std::string_view t, size_t p) {
            skip_blanks(t, p);
            return word_at(t, p, "const");
        });
    };
    auto issue = [&](int ln, std::string msg) { out.issues.push_back({ln, std::move(msg)}); };

    while (true) {
        skip_space(text, pos, line);
        if (pos >= text.size()) break;
        // A failed value may have carried pos past later declarations, so recovery starts from
        // this saved place and line rather than from where parsing stopped.
        size_t decl_begin = pos;
        int decl_line = line;
        // A broken declaration is reported and skipped: reading goes on at the next `const`.
        auto skip_broken = [&](int ln, std::string msg) {
            issue(ln, std::move(msg));
            resync(decl_begin, decl_line);
        };
        if (!word_at(text, pos, "const")) {
            skip_broken(line, "expected 'const NAME: Type = value'");
            continue;
        }
        pos += 5;
        skip_blanks(text, pos);
        size_t name_begin = pos;
        while (pos < text.size() && is_ident_char(text[pos])) ++pos;
        std::string name(text.substr(name_begin, pos - name_begin));
        if (name.empty() || !is_ident_start(name.front())) {
            skip_broken(line, "missing constant name after 'const'");
            continue;
        }
        skip_blanks(text, pos);
        std::string type;
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            // The type ends at '=', a line end or a comment, so `const X := 1` yields an empty
            // type and is treated as untyped.
            size_t type_begin = pos;
            while (pos < text.size() && text[pos] != '=' && text[pos] != '\n' && text[pos] != '#') ++pos;
            type = std::string(trim(text.substr(type_begin, pos - type_begin)));
        }
        if (pos >= text.size() || text[pos] != '=') {
            skip_broken(line, "expected '=' in the declaration of " + name);
            continue;
        }
        ++pos;
        if (line_scan::value_missing(text, pos)) {
            skip_broken(line, "missing value of " + name);
            continue;
        }
        size_t value_begin = pos;
        notation::ParseResult r = notation::parse_prefix(text, pos, line);
        if (!r.ok()) {
            // An error deep inside a long table also names the line of its `const`, which may be
            // far above; on the same line that would say nothing new.
            std::string where = r.error.line == decl_line ? "" : ", declared on line " + std::to_string(decl_line);
            skip_broken(r.error.line, r.error.message + " (in " + name + where + ")");
            continue;
        }
        // Taken before blanks, ';' and comments are skipped, so replacing the value leaves them in
        // place.
        size_t value_end = pos;
        skip_blanks(text, pos);
        if (pos < text.size() && text[pos] == ';') {
            ++pos;
            skip_blanks(text, pos);
        }
        if (pos < text.size() && text[pos] != '\n' && text[pos] != '#') {
            skip_broken(line, "unexpected text after the value of " + name);
            continue;
        }
        Decl d;
        // decl_line is used because line has by now moved to the end of the value.
        d.entry = {name, type, std::move(r.value), decl_line, decl_begin, value_begin, value_end};
        d.keep = true;
        if (!type.empty()) {
            TypeSpec expected;
            std::string why;
            if (!parse_type(type, expected)) {
                issue(decl_line, "malformed type '" + type + "' of " + name);
                d.keep = false;
            } else if (!conform(expected, d.entry.value, why)) {
                // conform may have converted part of the value before it failed, which does no
                // harm because parse() drops the entry.
                issue(decl_line, name + " is declared " + type + ": " + why);
                d.keep = false;
            }
        }
        out.decls.push_back(std::move(d));
    }
    return out;
}

// References given out by get() stay valid while further paths are added, until clear_cache()
// destroys the instances.
std::map<std::string, std::unique_ptr<ConstantsFile>>& cache() {
    static std::map<std::string, std::unique_ptr<ConstantsFile>> c;
    return c;
}

}  // namespace

Error ConstantsFile::load(const std::string& path) {
    // Stored before reading, so reload() can try the same path again after a failed read.
    path_ = path;
    std::string text;
    // Returning here leaves the entries, issues and revision as they were; they are replaced only
    // once the text has been read.
    if (Error e = OS::read_file_logged(path, text, "[Constants]"); e != Error::OK) return e;
    return parse(text, path);
}

Error ConstantsFile::parse(std::string_view text, const std::string& source) {
    Scan s = scan(text);
    entries_.clear();
    issues_ = std::move(s.issues);
    for (auto& d : s.decls) {
        if (!d.keep) continue;
        bool replaced = false;
        for (auto& e : entries_)
            if (e.name == d.entry.name) {
                // The message is built before the move below, because it needs the line of the
                // entry about to be overwritten. The later declaration takes over the earlier
                // one's place in the order.
                issues_.push_back({d.entry.line, d.entry.name + " is declared twice (first on line " +
                                                     std::to_string(e.line) + "); the later one is used"});
                e = std::move(d.entry);
                replaced = true;
                break;
            }
        if (!replaced) entries_.push_back(std::move(d.entry));
    }
    for (const auto& i : issues_)
        log_error("[Constants] " + source + ":" + std::to_string(i.line) + ": " + i.message);
    loaded_ = true;
    // Process-wide, so a file read again after clear_cache() never repeats a revision that a
    // reader's cache has already seen.
    static std::atomic<uint64_t> next_revision{0};
    // The first parse in the process gets 1, so 0 means that this instance has never parsed
    // anything.
    revision_ = ++next_revision;
    // A duplicate is an issue too, so the result can be ERR_PARSE_ERROR although every name has a
    // value. The entries that were kept are readable either way.
    return issues_.empty() ? Error::OK : Error::ERR_PARSE_ERROR;
}

Error ConstantsFile::reload() {
    if (path_.empty()) return Error::ERR_DOES_NOT_EXIST;
    return load(path_);
}

// The pointer is good until the next successful read or parse, which clears entries_, so it should
// not be held across a reload.
const ConstantsFile::Entry* ConstantsFile::find_entry(const std::string& name) const& {
    for (const auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

bool ConstantsFile::has(const std::string& name) const { return find_entry(name) != nullptr; }

const Variant* ConstantsFile::find(const std::string& name) const& {
    const Entry* e = find_entry(name);
    return e ? &e->value : nullptr;
}

Variant ConstantsFile::get_value(const std::string& name, const Variant& def) const {
    const Variant* v = find(name);
    return v ? *v : def;
}

std::vector<std::string> ConstantsFile::get_names() const {
    std::vector<std::string> out;
    for (const auto& e : entries_) out.push_back(e.name);
    return out;
}

// Scans the given text afresh, so the offsets fit it even after an earlier replacement changed its
// length. Offsets in entries loaded before the change no longer match. new_value goes in as it is,
// without a check.
bool ConstantsFile::replace_value_text(std::string& text, const std::string& name, const std::string& new_value) {
    Scan s = scan(text);
    // The loop runs to the end so that the last declaration of the name wins, in line with
    // parse(), where the later one replaces the earlier.
    const Entry* found = nullptr;
    for (const auto& d : s.decls)
        if (d.entry.name == name) found = &d.entry;
    if (!found) return false;
    text.replace(found->value_begin, found->value_end - found->value_begin, new_value);
    return true;
}

ConstantsFile& ConstantsFile::get(const std::string& path) {
    auto& c = cache();
    auto it = c.find(path);
    if (it != c.end()) return *it->second;
    auto file = std::make_unique<ConstantsFile>();
    // The result is not looked at: after a failed read the empty instance is cached all the same,
    // so readers get their defaults and the file is not tried again until a reload.
    file->load(path);
    return *c.emplace(path, std::move(file)).first->second;
}

// Works on the cached instances themselves, so references from get() see the new contents. A file
// that cannot be read keeps its old ones.
void ConstantsFile::reload_all() {
    for (auto& [path, file] : cache()) file->reload();
}

void ConstantsFile::clear_cache() { cache().clear(); }

Variant Constants::value(const std::string& path, const std::string& name, const Variant& def) {
    return ConstantsFile::get(path).get_value(name, def);
}

}  // namespace eng
