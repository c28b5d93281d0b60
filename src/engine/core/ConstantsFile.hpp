// ConstantsFile: the design tables and geometry that developer tools rewrite, kept as text in
// data/constants/<Owner>.consts and read by constant name:
//
//   # Stage map
//   const NODE_SPECS: Array = [
//       { "id": "n1", "type": "combat", "pos": Vector2(120, 480) },
//   ]
//   const CELL_SIZE: int = 68
//
// Values are in the engine's notation and may span lines; '#' comments and blank lines go
// anywhere between declarations. The type after the colon is one of int, float, bool, String,
// Vector2, Rect2, Color, Array (or Array[T]), Dictionary (or Dictionary[K, V]); it may be left out
// (`const X = 1` or `const X := 1`). A bad declaration or a value of another type than declared
// is reported with file and line and left out, so its reader gets its default; the others load.
// The process-wide cache (get) hands out one instance per path; reload() re-reads it in place.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Variant.hpp"

namespace eng {

class ConstantsFile {
public:
    struct Entry {
        std::string name;
        std::string type;  // as written ("Array[int]"), "" when left out
        Variant value;
        int line = 0;            // line of the `const` keyword
        size_t decl_begin = 0;   // byte offset of `const`
        size_t value_begin = 0;  // byte range of the value text
        size_t value_end = 0;
    };
    struct Issue {
        int line = 0;
        std::string message;
    };

    // Reads the file (res://, user:// or a plain path). Every issue is logged as
    // "[Constants] path:line: message". Returns OK, ERR_FILE_NOT_FOUND / ERR_FILE_CANT_READ
    // (the previous contents stay), or ERR_PARSE_ERROR when some declarations were left out.
    Error load(const std::string& path);
    // Replaces the contents from text; `source` names it in messages. Logs like load.
    Error parse(std::string_view text, const std::string& source = "<text>");
    // Reads the same path again (after a tool rewrote it).
    Error reload();

    bool has(const std::string& name) const;
    // The value, or `def` when the constant is missing or was left out.
    Variant get_value(const std::string& name, const Variant& def = {}) const;
    // Pointers into this file's contents; refused on a temporary, whose contents die with it.
    const Variant* find(const std::string& name) const&;
    const Variant* find(const std::string& name) const&& = delete;
    const Entry* find_entry(const std::string& name) const&;
    const Entry* find_entry(const std::string& name) const&& = delete;
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<std::string> get_names() const;
    const std::vector<Issue>& issues() const { return issues_; }
    const std::string& path() const { return path_; }
    bool is_loaded() const { return loaded_; }
    // Grows at every load, parse or reload that replaced the contents; unique in the process.
    uint64_t revision() const { return revision_; }

    // Swaps the value text of constant `name` inside `text` for `new_value` (notation text),
    // leaving every other byte alone. False when the constant is not declared there.
    static bool replace_value_text(std::string& text, const std::string& name, const std::string& new_value);

    // The shared instance for a path, loaded on first use.
    static ConstantsFile& get(const std::string& path);
    // Re-reads every cached file.
    static void reload_all();
    // Forgets every cached file (tests).
    static void clear_cache();

private:
    std::string path_;
    std::vector<Entry> entries_;
    std::vector<Issue> issues_;
    bool loaded_ = false;
    uint64_t revision_ = 0;
};

namespace Constants {
// ConstantsFile::get(path).get_value(name, def).
Variant value(const std::string& path, const std::string& name, const Variant& def = {});
}  // namespace Constants

}  // namespace eng
