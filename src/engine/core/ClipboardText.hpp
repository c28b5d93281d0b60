// ClipboardText: the clipboard as the game sees it (developer tools copy constant blocks and
// layouts). The platform installs the system clipboard once video is up; until then, and in
// tests, the text is kept in-process so copy then paste still works.
#pragma once

#include <string>

namespace eng {

class ClipboardText {
public:
    using Getter = std::string (*)();
    using Setter = void (*)(const std::string&);

    static void set_text(const std::string& text);
    static std::string get_text();
    // Null functions go back to the in-process text.
    static void set_backend(Getter get, Setter set);
};

}  // namespace eng
