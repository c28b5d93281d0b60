// ConfigFile: sectioned key-value text for saves and settings. Sections and keys keep their
// written order; values are in the engine's notation (Notation.hpp) and may span lines:
//
//   [run]
//   save_version = 1
//   payload = {
//       "gold": 120,
//   }
//
// Lines starting with '#' or ';' are comments. Keys before the first [section] belong to the
// section "". Loading never throws; a bad file gives an error with its line. Saving is atomic.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Variant.hpp"

namespace eng {

class ConfigFile {
public:
    struct ErrorInfo {
        Error code = Error::OK;
        std::string path;  // "" when parsed from text
        int line = 0;      // 1-based, 0 when the error has no line (missing file)
        std::string message;
        // "user://settings.cfg:12: expected '=' after the key"
        std::string text() const;
    };

    // Replaces the contents with the file's. A missing file gives ERR_FILE_NOT_FOUND (not logged:
    // first runs have no files); a malformed one ERR_PARSE_ERROR, logged as one line
    // "[ConfigFile] path:line: message". On any error the contents are left empty.
    Error load(const std::string& path);
    // As load, from text (nothing logged).
    Error parse(std::string_view text);
    // Writes through OS::write_file_atomic (temporary file, fsync, rename).
    Error save(const std::string& path) const;
    std::string encode_to_text() const;

    Variant get_value(const std::string& section, const std::string& key, const Variant& def = {}) const;
    // A nil value erases the key (and the section when it becomes empty). Keys containing '=' or
    // line breaks, or starting with '[', '#' or ';', cannot be written back and are refused.
    void set_value(const std::string& section, const std::string& key, const Variant& value);
    bool has_section(const std::string& section) const;
    bool has_section_key(const std::string& section, const std::string& key) const;
    std::vector<std::string> get_sections() const;
    std::vector<std::string> get_section_keys(const std::string& section) const;
    void erase_section(const std::string& section);
    void erase_section_key(const std::string& section, const std::string& key);
    void clear();

    // Details of the last failed load or parse (code OK after a successful one).
    const ErrorInfo& last_error() const { return error_; }

    static bool is_valid_key(std::string_view key);
    static bool is_valid_section(std::string_view section);

private:
    struct Section {
        std::string name;
        Dictionary values;  // String key -> value, in written order
    };
    const Section* find_section(const std::string& name) const;
    Section* find_section(const std::string& name);
    Section& section_mut(const std::string& name);

    std::vector<Section> sections_;
    ErrorInfo error_;
};

}  // namespace eng
