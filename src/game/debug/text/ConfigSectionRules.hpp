// ConfigSectionRules: sets keys of a sectioned key-value file (the tower tuning overrides, the
// battle HUD layout) in place, so its comments, other sections and other keys stay as written.
// A section runs from its "[name]" line to the next line that opens with '['.
#pragma once

#include <string>

namespace game {

class ConfigSectionRules {
public:
    // Replaces the key's "key = value" (a value over several lines included), or adds the line
    // after the section's last key line; a missing section is added at the end of the text.
    static void set_key(std::string& text, const std::string& section, const std::string& key,
                        const std::string& value_text);
    // Start of the first header line of the section at or after `from`, or npos.
    static size_t find_section(const std::string& text, const std::string& section, size_t from = 0);
};

}  // namespace game
