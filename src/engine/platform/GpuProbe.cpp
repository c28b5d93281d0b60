/*
 * Tells software GL from hardware GL at two moments: before a context exists, from Mesa's
 * environment variables and the X server's extensions, and afterwards from the current context's
 * renderer string. GALLIUM_DRIVER goes through the same name test that callers can apply to that
 * string. Nothing is cached, so each call asks again.
 */
#include "engine/platform/GpuProbe.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#ifdef GAME_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace eng {

namespace {

// Unset, empty, "0" and "false" count as off; other text, even "no", counts as on.
bool env_is_on(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::string_view(v) != "0" && std::string_view(v) != "false";
}

}  // namespace

bool GpuProbe::is_software_renderer_name(const std::string& gl_renderer) {
    std::string s = gl_renderer;
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* soft : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swr "})
        if (s.find(soft) != std::string::npos) return true;
    return false;
}

bool GpuProbe::known_software_before_gl(SDL_Window* window) {
    if (env_is_on("LIBGL_ALWAYS_SOFTWARE")) return true;
    if (const char* drv = std::getenv("GALLIUM_DRIVER"); drv && is_software_renderer_name(drv)) return true;
#ifdef GAME_HAVE_X11
    SDL_SysWMinfo wm;
    // SDL compares this version with its own and fails the query if it is not filled in.
    SDL_VERSION(&wm.version);
    if (window && SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11 && wm.info.x11.display) {
        int opcode = 0, event = 0, error = 0;
        Display* d = wm.info.x11.display;
        const bool direct = XQueryExtension(d, "DRI3", &opcode, &event, &error) ||
                            XQueryExtension(d, "DRI2", &opcode, &event, &error);
        return !direct;
    }
#else
    (void)window;
#endif
    return false;
}

std::string GpuProbe::current_gl_renderer() {
    using GetString = const unsigned char* (*)(unsigned int);
    if (!SDL_GL_GetCurrentContext()) return {};
    // Looked up at run time, so this code needs no link to a GL library.
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GL_RENDERER = 0x1F01;
    const unsigned char* s = get ? get(GL_RENDERER) : nullptr;
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

}  // namespace eng
