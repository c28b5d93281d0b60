// App: the application loop. Owns the window (or, headless, an offscreen surface), the render
// device and the renderer; each frame it plays scripted input, polls SDL, routes input through
// the tree, processes the tree, draws and presents. Desktop frames take real time (capped at
// 0.1 s) with vsync; headless and --frames runs take fixed 1/60 s steps.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Math.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/platform/AppOptions.hpp"
#include "engine/platform/InputScript.hpp"
#include "engine/platform/SdlEventTranslator.hpp"

struct SDL_Window;
struct SDL_Cursor;

namespace eng {

class SceneTree;
class RenderDevice;
class Renderer;
class SdlAudioDevice;

class App {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // SDL, the window or offscreen target, the renderer and the input script. False (logged)
    // when any of them fails, and when --screenshot names a folder or a path in a missing folder.
    bool init();
    const AppOptions& options() const { return opt_; }
    Vector2 viewport_size() const;

    // Starts on `--scene` when given, else on `fallback_scene` when registered, else an empty
    // root. ERR_DOES_NOT_EXIST (logged) when --scene names an unknown scene.
    Error start_scene(SceneTree& tree, const std::string& fallback_scene);
    // Runs frames until the window closes, the tree quits, --frames ran out or the input script
    // ended in a headless run without --frames. Returns the exit code: the tree's, or 1 when a
    // screenshot could not be written (logged with its path).
    int run(SceneTree& tree);
    // One frame of `dt` seconds. False when the loop should stop.
    bool frame(SceneTree& tree, double dt);

    // Routes one event; a pressed Escape or Back key that nothing handled also sends the
    // application's back request.
    void dispatch(SceneTree& tree, const InputEvent& ev);

    RenderDevice* device() const { return device_.get(); }
    Renderer* renderer() const { return renderer_.get(); }
    uint64_t frames_run() const { return frames_run_; }
    double time() const { return time_; }

private:
    void play_script(SceneTree& tree);
    void save_screenshot(const std::string& path);
    // The system cursor and text input follow what the UI asks for.
    void sync_pointer_and_keyboard(SceneTree& tree);

    AppOptions opt_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<RenderDevice> device_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<SdlAudioDevice> audio_;  // pulls AudioServer::get_singleton()
    SdlEventTranslator events_;
    std::optional<InputScript> script_;
    std::vector<InputEvent> next_frame_input_;  // releases of scripted taps
    std::vector<std::string> pending_shots_;
    uint32_t held_buttons_ = 0;
    Vector2 pointer_;
    uint64_t frames_run_ = 0;
    double time_ = 0.0;  // seconds of frame time since the start
    bool quit_ = false;
    bool screenshot_saved_ = false;
    bool screenshot_failed_ = false;  // any screenshot of the run (flag or script) not written
    bool text_input_on_ = true;  // SDL starts with text input on
    int cursor_shape_ = 0;
    SDL_Cursor* cursors_[16] = {};  // by SDL_SystemCursor
    int exit_code_ = 0;
};

}  // namespace eng
