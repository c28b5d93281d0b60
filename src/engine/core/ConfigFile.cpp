/*
 * Turns text into an ordered list of named sections, each holding a dictionary, and writes that
 * list back in the same layout. load() reads the file and hands the text to parse(), which works
 * through it line by line and empties the object at the first error. Lookups go through
 * find_section(), a linear search by name, and new sections come from section_mut(), which
 * searches first so that names stay unique. encode_to_text() builds the text that save() writes.
 */
#include "engine/core/ConfigFile.hpp"

#include <utility>

#include "engine/core/LineScan.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Notation.hpp"
#include "engine/core/OS.hpp"

namespace eng {

using line_scan::rest_of_line_empty;
using line_scan::trim;

std::string ConfigFile::ErrorInfo::text() const {
    std::string s = path.empty() ? std::string("<text>") : path;
    if (line > 0) s += ":" + std::to_string(line);
    return s + ": " + message;
}

// Refuses what parse() would read differently: it trims outer blanks, ends the key at the first
// '=', and takes a line starting with '[', '#' or ';' as a header or a comment.
bool ConfigFile::is_valid_key(std::string_view key) {
    if (key.empty() || trim(key).size() != key.size()) return false;
    if (key.front() == '[' || key.front() == '#' || key.front() == ';') return false;
    return key.find_first_of("=\n\r") == std::string_view::npos;
}

// The empty name passes, since it stands for the keys before the first header.
bool ConfigFile::is_valid_section(std::string_view section) {
    if (trim(section).size() != section.size()) return false;
    return section.find_first_of("]\n\r") == std::string_view::npos;
}

const ConfigFile::Section* ConfigFile::find_section(const std::string& name) const {
    for (const auto& s : sections_)
        if (s.name == name) return &s;
    return nullptr;
}

ConfigFile::Section* ConfigFile::find_section(const std::string& name) {
    return const_cast<Section*>(std::as_const(*this).find_section(name));
}

// The reference points into sections_, so adding or erasing a section later can leave it dangling.
ConfigFile::Section& ConfigFile::section_mut(const std::string& name) {
    if (Section* s = find_section(name)) return *s;
    sections_.push_back({name, {}});
    return sections_.back();
}

Error ConfigFile::load(const std::string& path) {
    clear();
    error_ = {};
    std::string text;
    Error e = OS::read_file(path, text);
    if (e != Error::OK) {
        error_ = {e, path, 0, error_name(e)};
        return e;
    }
    e = parse(text);
    if (e != Error::OK) {
        // parse() has reset error_ with an empty path, so the path must be filled in before the
        // message is logged.
        error_.path = path;
        log_error("[ConfigFile] " + error_.text());
    }
    return e;
}

Error ConfigFile::parse(std::string_view text) {
    clear();
    error_ = {};
    // Drops the sections read so far, so a caller never sees half a file.
    auto fail = [&](int line, std::string msg) {
        clear();
        error_ = {Error::ERR_PARSE_ERROR, "", line, std::move(msg)};
        return Error::ERR_PARSE_ERROR;
    };
    size_t pos = 0;
    int line = 1;
    std::string current;  // section of the keys that follow
    // A UTF-8 byte-order mark from a text editor is not part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    while (pos < text.size()) {
        if (rest_of_line_empty(text, pos)) {
            if (pos < text.size()) {
                ++pos;  // the newline
                ++line;
            }
            continue;
        }
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        if (text[pos] == '[') {
            size_t close = text.find(']', pos);
            // The search for ']' runs through the whole text, so a hit beyond eol belongs to a
            // later line and counts as missing.
            if (close == std::string_view::npos || close > eol) return fail(line, "section header without ']'");
            std::string_view name = trim(text.substr(pos + 1, close - pos - 1));
            pos = close + 1;
            if (!rest_of_line_empty(text, pos)) return fail(line, "unexpected text after the section header");
            current = std::string(name);
            // The section exists even when no key follows, and a header that comes up again
            // continues the earlier section.
            section_mut(current);
            continue;
        }
        size_t eq = text.find('=', pos);
        if (eq == std::string_view::npos || eq > eol) return fail(line, "expected 'key = value'");
        std::string_view key = trim(text.substr(pos, eq - pos));
        if (key.empty()) return fail(line, "missing key before '='");
        pos = eq + 1;
        // value_missing works on a copy, so pos still stands right after '=' for the parser.
        size_t probe = pos;
        if (line_scan::value_missing(text, probe))
            return fail(line, "missing value after '" + std::string(key.substr(0, 60)) + " ='");
        // Moves pos past the value and keeps line in step when the value spans lines, so later
        // errors carry the right number.
        notation::ParseResult r = notation::parse_prefix(text, pos, line);
        if (!r.ok()) return fail(r.error.line, r.error.message + " (value of '" + std::string(key.substr(0, 60)) + "')");
        if (!rest_of_line_empty(text, pos)) return fail(line, "unexpected text after the value");
        section_mut(current).values.set(Variant(std::string(key)), std::move(r.value));
    }
    return Error::OK;
}

std::string ConfigFile::encode_to_text() const {
    std::string out;
    auto write_keys = [&](const Section& s) {
        for (const auto& [k, v] : s.values) {
            out += k.as_string();
            out += " = ";
            // Non-empty containers are spread out by write_pretty; an empty one is written like a
            // scalar.
            bool nested = (v.is_array() && !v.as_array().empty()) || (v.is_dict() && !v.as_dict().empty());
            out += nested ? notation::write_pretty(v) : notation::write(v);
            out += '\n';
        }
    };
    // Keys without a section must come before the first header to read back.
    if (const Section* top = find_section("")) write_keys(*top);
    // A key that starts with a byte-order mark would lose it on reading; a newline keeps it.
    if (out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.insert(0, "\n");
    for (const auto& s : sections_) {
        if (s.name.empty()) continue;
        if (!out.empty()) out += '\n';
        out += "[" + s.name + "]\n\n";
        write_keys(s);
    }
    return out;
}

Error ConfigFile::save(const std::string& path) const { return OS::write_file_atomic(path, encode_to_text()); }

Variant ConfigFile::get_value(const std::string& section, const std::string& key, const Variant& def) const {
    const Section* s = find_section(section);
    if (!s) return def;
    const Variant* v = s->values.find(Variant(key));
    return v ? *v : def;
}

void ConfigFile::set_value(const std::string& section, const std::string& key, const Variant& value) {
    if (value.is_nil()) {
        // Runs before the name check, so nil for a refused name logs nothing. The section also
        // goes if it was already empty.
        erase_section_key(section, key);
        if (const Section* s = find_section(section); s && s->values.empty()) erase_section(section);
        return;
    }
    if (!is_valid_key(key) || !is_valid_section(section)) {
        log_error("[ConfigFile] Clave no valida: [" + section + "] " + key);
        return;
    }
    section_mut(section).values.set(Variant(key), value);
}

bool ConfigFile::has_section(const std::string& section) const { return find_section(section) != nullptr; }

bool ConfigFile::has_section_key(const std::string& section, const std::string& key) const {
    const Section* s = find_section(section);
    return s && s->values.has(Variant(key));
}

std::vector<std::string> ConfigFile::get_sections() const {
    std::vector<std::string> out;
    for (const auto& s : sections_) out.push_back(s.name);
    return out;
}

std::vector<std::string> ConfigFile::get_section_keys(const std::string& section) const {
    std::vector<std::string> out;
    if (const Section* s = find_section(section))
        for (const auto& e : s->values) out.push_back(e.first.as_string());
    return out;
}

void ConfigFile::erase_section(const std::string& section) {
    for (auto it = sections_.begin(); it != sections_.end(); ++it)
        if (it->name == section) {
            // Erasing invalidates the iterator, so the loop has to end here; unique names mean
            // there is no second match.
            sections_.erase(it);
            return;
        }
}

void ConfigFile::erase_section_key(const std::string& section, const std::string& key) {
    if (Section* s = find_section(section)) s->values.erase(Variant(key));
}

void ConfigFile::clear() { sections_.clear(); }

}  // namespace eng
