// SystemClipboard: the clipboard as the game sees it (developer tools copy their export text).
// The platform installs the system clipboard at start-up; until then, and in tests, the text is
// kept in-process, so a copy can always be read back.
#pragma once

#include <functional>
#include <string>

namespace eng {

class SystemClipboard {
public:
    using Getter = std::function<std::string()>;
    using Setter = std::function<void(const std::string&)>;

    static std::string get_text();
    static void set_text(const std::string& text);
    // Null functions bring back the in-process clipboard.
    static void set_backend(Getter getter, Setter setter);
};

}  // namespace eng
