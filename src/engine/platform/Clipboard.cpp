/*
 * Copied text goes into a process-wide string first, then to SDL's clipboard when video is up and
 * not headless. Reading asks SDL first and falls back to that string on null or empty text.
 */
#include "engine/platform/Clipboard.hpp"

#include <SDL.h>

#include "engine/platform/SdlSystem.hpp"

namespace eng {

namespace {
std::string g_local;  // fallback when the system clipboard is unavailable
bool system_clipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && !SdlSystem::is_headless(); }
}  // namespace

std::string Clipboard::get_text() {
    if (system_clipboard()) {
        char* t = SDL_GetClipboardText();
        if (t) {
            std::string s(t);
            // SDL allocated this text, so SDL_free must release it.
            SDL_free(t);
            if (!s.empty()) return s;
        }
    }
    return g_local;
}

void Clipboard::set_text(const std::string& text) {
    g_local = text;
    if (system_clipboard()) SDL_SetClipboardText(text.c_str());
}

bool Clipboard::has_text() { return !get_text().empty(); }

}  // namespace eng
