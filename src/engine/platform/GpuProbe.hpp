// GpuProbe: whether a window's GL would be drawn by the processor (Mesa's llvmpipe or softpipe,
// as on a virtual display or a machine without a graphics driver). There our own rasteriser is
// several times cheaper than a software GL, and skipping the GL saves its start (a tenth of a
// second of processor time), so the window device asks before making a GL renderer.
#pragma once

#include <string>

struct SDL_Window;

namespace eng {

class GpuProbe {
public:
    // Known before any GL context is made: the environment asks Mesa for software rendering, or
    // the X display offers no direct rendering (neither DRI3 nor DRI2), where Mesa can only draw
    // on the processor. False when it cannot be told (then the GL is made and asked).
    static bool known_software_before_gl(SDL_Window* window);
    // A GL_RENDERER string of a software rasteriser ("llvmpipe (LLVM 15...)", "softpipe", ...).
    static bool is_software_renderer_name(const std::string& gl_renderer);
    // The current GL context's GL_RENDERER ("" when there is none).
    static std::string current_gl_renderer();
};

}  // namespace eng
