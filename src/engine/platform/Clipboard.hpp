// The system clipboard (developer tools copy constants and layouts). Without a display the
// text is kept in-process, so copy then paste still works in headless runs and tests.
#pragma once

#include <string>

namespace eng {

class Clipboard {
public:
    static std::string get_text();
    static void set_text(const std::string& text);
    static bool has_text();
};

}  // namespace eng
