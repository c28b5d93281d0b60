/*
 * Copies go to the in-process string and also to the installed setter, while pastes come from the
 * getter when one is set.
 */
#include "engine/core/ClipboardText.hpp"

namespace eng {

namespace {
std::string g_text;
ClipboardText::Getter g_get = nullptr;
ClipboardText::Setter g_set = nullptr;
}  // namespace

void ClipboardText::set_text(const std::string& text) {
    g_text = text;
    if (g_set) g_set(text);
}

std::string ClipboardText::get_text() { return g_get ? g_get() : g_text; }

void ClipboardText::set_backend(Getter get, Setter set) {
    g_get = get;
    g_set = set;
}

}  // namespace eng
