/*
 * Forwards to the installed functions, or uses g_text without them.
 */
#include "engine/core/SystemClipboard.hpp"

#include <utility>

namespace eng {

namespace {
std::string g_text;
SystemClipboard::Getter g_get;
SystemClipboard::Setter g_set;
}  // namespace

std::string SystemClipboard::get_text() { return g_get ? g_get() : g_text; }

void SystemClipboard::set_text(const std::string& text) {
    // Kept even with a setter installed, so the latest text is still readable after the backend is
    // removed.
    g_text = text;
    if (g_set) g_set(text);
}

void SystemClipboard::set_backend(Getter getter, Setter setter) {
    g_get = std::move(getter);
    g_set = std::move(setter);
}

}  // namespace eng
