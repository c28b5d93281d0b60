// LineEndings: lets the text rules, which look at line feeds, work on files saved with carriage
// returns too. A file whose every line ends in CR LF is edited as LF text and written back with
// CR LF throughout, so its untouched bytes come back as they were; any other file is edited as
// it stands.
#pragma once

#include <string>

namespace game {

class LineEndings {
public:
    // True when the text has line feeds and every one follows a carriage return.
    static bool is_crlf(const std::string& text);
    // CR LF -> LF.
    static std::string to_lf(const std::string& text);
    // LF -> CR LF (for text that came from to_lf).
    static std::string to_crlf(const std::string& text);
};

}  // namespace game
