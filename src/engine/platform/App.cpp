#include "engine/platform/App.hpp"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/audio/AudioServer.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/StartupTrace.hpp"
#include "engine/core/SystemClipboard.hpp"
#include "engine/platform/Clipboard.hpp"
#include "engine/platform/SdlAudioDevice.hpp"
#include "engine/platform/SdlRenderDevice.hpp"
#include "engine/platform/SdlSystem.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/GuiState.hpp"
#include "engine/ui/InputRouter.hpp"

namespace eng {

namespace {

constexpr double FIXED_DT = 1.0 / 60.0;
constexpr double MAX_DT = 0.1;  // a stall (breakpoint, window drag) is not a time jump
// A window whose frames stayed unchanged this long (half a second) processes them at 20 Hz until
// input comes or a frame changes.
constexpr int IDLE_AFTER_FRAMES = 30;
constexpr int IDLE_WAIT_MS = 50;

// Why a PNG cannot be written at `path` ("" when it can be tried). Missing folders are made
// when the picture is saved; a folder in the file's place or a file in a folder's place is not.
std::string screenshot_path_problem(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) return "not a usable path";
    if (fs::is_directory(p, ec)) return "it is a folder";
    for (fs::path up = p.parent_path(); !up.empty(); up = up.parent_path()) {
        if (!fs::exists(up, ec)) {
            if (up == up.root_path()) break;
            continue;
        }
        if (!fs::is_directory(up, ec)) return up.string() + " is a file, not a folder";
        if (::access(up.c_str(), W_OK) != 0) return "the folder " + up.string() + " cannot be written";
        break;
    }
    return {};
}

}  // namespace

App::App(AppOptions options) : opt_(std::move(options)) {}

App::~App() {
    audio_.reset();
    renderer_.reset();
    device_.reset();
    for (SDL_Cursor*& c : cursors_)
        if (c) SDL_FreeCursor(c);
    if (window_) SDL_DestroyWindow(window_);
}

bool App::init() {
    if (!opt_.screenshot.empty()) {
        // Refused before the first frame: a run whose picture cannot be written is no run.
        std::string why = screenshot_path_problem(opt_.screenshot);
        if (!why.empty()) {
            log_error("[App] cannot save screenshot " + opt_.screenshot + ": " + why);
            return false;
        }
    }
    if (!opt_.input_script.empty()) {
        InputScript s;
        std::string err;
        if (s.load(opt_.input_script, &err) != Error::OK) {
            log_error("[App] input script " + opt_.input_script + ": " + err);
            return false;
        }
        script_ = std::move(s);
    }
    if (!SdlSystem::ensure_video(opt_.headless)) return false;
    SystemClipboard::set_backend([] { return Clipboard::get_text(); }, [](const std::string& t) { Clipboard::set_text(t); });
    if (opt_.headless || SdlSystem::is_headless()) {
        opt_.headless = true;
        device_ = RenderDevice::create_offscreen(opt_.width, opt_.height);
    } else {
        int w = opt_.width, h = opt_.height;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            // Fit a large design size on a small monitor, keeping its aspect.
            double k = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.9 / h});
            w = std::max(16, static_cast<int>(w * k));
            h = std::max(16, static_cast<int>(h * k));
        }
        window_ = SDL_CreateWindow(opt_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE);
        if (!window_) {
            log_error(std::string("[App] cannot open the window: ") + SDL_GetError());
            return false;
        }
        device_ = SdlRenderDevice::create_for_window(window_, opt_.vsync);
        SDL_StopTextInput();
        text_input_on_ = false;
    }
    if (!device_) return false;
    // A CPU target draws each frame while the next one is processed and listed.
    device_->set_deferred_drawing(true);
    renderer_ = std::make_unique<Renderer>(device_.get());
    // A frame like the last one is neither drawn nor shown again (a paused screen costs no pixels).
    renderer_->set_skip_unchanged(true);
    events_.set_window_size(device_->size());
    // Sound is optional: without a device the mixer keeps time on its own, silently. The device
    // is opened once the first frame is shown (its drivers cost more than the whole menu); until
    // then the mixer keeps its own time.
    audio_ = std::make_unique<SdlAudioDevice>(AudioServer::get_singleton());
    AudioServer::get_singleton().set_self_clocked(true);
    return true;
}

Vector2 App::viewport_size() const {
    return device_ ? device_->size() : Vector2(opt_.width, opt_.height);
}

Error App::start_scene(SceneTree& tree, const std::string& fallback_scene) {
    tree.set_viewport_size(viewport_size());
    std::string path = !opt_.scene.empty() ? opt_.scene : fallback_scene;
    if (path.empty()) return Error::OK;
    if (!tree.scenes().has(path)) {
        if (opt_.scene.empty()) return Error::OK;  // no main scene registered yet: empty root
        log_error("[App] unknown scene '" + path + "'");
        return Error::ERR_DOES_NOT_EXIST;
    }
    tree.set_current_scene_now(tree.scenes().instantiate(path), path);
    return Error::OK;
}

void App::dispatch(SceneTree& tree, const InputEvent& ev) {
    bool handled = route_input(tree, ev);
    // An Escape that a control used (a text field letting go of focus) is not a back request.
    if (!handled && ev.type == InputType::Key && ev.pressed && !ev.echo &&
        (ev.key == Key::Escape || ev.key == Key::AcBack)) {
        InputEvent back;
        back.type = InputType::AppBack;
        route_input(tree, back);
    }
}

void App::play_script(SceneTree& tree) {
    for (const InputEvent& ev : next_frame_input_) dispatch(tree, ev);
    next_frame_input_.clear();
    if (!script_) return;
    for (const ScriptCommand& c : script_->take_due(time_)) {
        InputEvent ev;
        ev.position = c.pos;
        switch (c.kind) {
            case ScriptCommand::Kind::Move:
            case ScriptCommand::Kind::Tap:
            case ScriptCommand::Kind::Press:
            case ScriptCommand::Kind::Release: {
                ev.type = InputType::MouseMotion;
                ev.relative = c.pos - pointer_;
                ev.button_mask = held_buttons_;
                pointer_ = c.pos;
                if (c.kind == ScriptCommand::Kind::Move || ev.relative != Vector2()) dispatch(tree, ev);
                if (c.kind == ScriptCommand::Kind::Move) break;
                ev.type = InputType::MouseButton;
                ev.button = MouseButton::Left;
                ev.relative = Vector2();
                ev.pressed = c.kind != ScriptCommand::Kind::Release;
                held_buttons_ = ev.pressed ? (held_buttons_ | 1u) : (held_buttons_ & ~1u);
                dispatch(tree, ev);
                if (c.kind == ScriptCommand::Kind::Tap) {
                    // Released on the next frame, as a real tap spans frames.
                    ev.pressed = false;
                    next_frame_input_.push_back(ev);
                    held_buttons_ &= ~1u;
                }
                break;
            }
            case ScriptCommand::Kind::KeyPress:
                ev.type = InputType::Key;
                ev.key = c.key;
                ev.pressed = true;
                dispatch(tree, ev);
                ev.pressed = false;
                dispatch(tree, ev);
                break;
            case ScriptCommand::Kind::Screenshot:
                pending_shots_.push_back(c.path);
                break;
        }
    }
}

void App::sync_pointer_and_keyboard(SceneTree& tree) {
    if (opt_.headless || !window_) return;
    GuiState* gui = GuiState::find(&tree);
    bool want_text = gui && gui->wants_text_input();
    // Text input only while a text field has the focus (on phones this is the on-screen keyboard).
    if (want_text != text_input_on_) {
        text_input_on_ = want_text;
        if (want_text) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    int shape = gui ? static_cast<int>(gui->current_cursor()) : 0;
    if (shape != cursor_shape_) {
        cursor_shape_ = shape;
        SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
        switch (static_cast<CursorShape>(shape)) {
            case CursorShape::PointingHand: id = SDL_SYSTEM_CURSOR_HAND; break;
            case CursorShape::IBeam: id = SDL_SYSTEM_CURSOR_IBEAM; break;
            case CursorShape::Move: id = SDL_SYSTEM_CURSOR_SIZEALL; break;
            case CursorShape::Drag: id = SDL_SYSTEM_CURSOR_HAND; break;
            default: break;
        }
        if (!cursors_[id]) cursors_[id] = SDL_CreateSystemCursor(id);
        if (cursors_[id]) SDL_SetCursor(cursors_[id]);
    }
}

void App::save_screenshot(const std::string& path) {
    if (!device_) return;
    if (path == opt_.screenshot) screenshot_saved_ = true;
    Image img = device_->read_pixels();
    // Window pixels are opaque; the surface's alpha is only what blending left there.
    for (size_t i = 3; i < img.data().size(); i += 4) img.data()[i] = 255;
    Error e = img.save_png(path);
    if (e != Error::OK) {
        log_error("[App] cannot save screenshot " + path + ": " + error_name(e));
        screenshot_failed_ = true;  // the run then exits non-zero
    } else {
        log_info("[App] screenshot " + path);
    }
}

bool App::frame(SceneTree& tree, double dt) {
    play_script(tree);
    TranslatedEvents te;
    events_.poll(te);
    if (te.resized && device_) {
        device_->resize(te.width, te.height);
        events_.set_window_size(device_->size());
        tree.set_viewport_size(device_->size());
    }
    if (te.resized || te.exposed) renderer_->redraw_next();
    for (const InputEvent& ev : te.input) {
        dispatch(tree, ev);
        if (ev.type == InputType::AppClose) break;
    }
    if (te.quit) {
        // The close request went through routing (autosave listens); stop now.
        quit_ = true;
        exit_code_ = 0;
        return false;
    }
    tree.process_frame(dt);
    sync_pointer_and_keyboard(tree);
    AudioServer::get_singleton().update(dt);  // sounds' `finished`, also while the tree is paused
    bool last = opt_.frames >= 0 && frames_run_ + 1 >= static_cast<uint64_t>(opt_.frames);
    // A picture read from the target is the frame drawn now (a window's back buffer keeps none).
    if (!pending_shots_.empty() || (last && !opt_.screenshot.empty())) renderer_->redraw_next();
    renderer_->draw(tree);
    for (const std::string& p : pending_shots_) save_screenshot(p);
    pending_shots_.clear();
    ++frames_run_;
    time_ += dt;
    if (last && !opt_.screenshot.empty()) save_screenshot(opt_.screenshot);
    // An unchanged frame is already on the screen.
    if (!renderer_->last_draw_skipped()) device_->present();
    if (tree.is_quit_requested()) {
        quit_ = true;
        exit_code_ = tree.get_exit_code();
        return false;
    }
    if (last) return false;
    if (frames_run_ == 1 && audio_ && !audio_->is_open()) audio_->open(opt_.headless);
    // A headless run with a script and no frame count ends once the script has played out.
    if (opt_.headless && opt_.frames < 0 && script_ && script_->finished() && next_frame_input_.empty()) {
        if (!opt_.screenshot.empty()) save_screenshot(opt_.screenshot);
        return false;
    }
    return true;
}

int App::run(SceneTree& tree) {
    if (!device_ || !renderer_) return 1;
    screenshot_saved_ = false;
    screenshot_failed_ = false;
    if (opt_.frames == 0) {
        // Nothing to run; still draw once so a screenshot shows the first frame.
        renderer_->draw(tree);
        if (!opt_.screenshot.empty()) save_screenshot(opt_.screenshot);
        return screenshot_failed_ ? 1 : 0;
    }
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    auto paced = last;  // when the last frame began, for pacing
    int unchanged_frames = 0;  // in a row, found like the one before and not drawn
    while (true) {
        double dt = FIXED_DT;
        if (!opt_.fixed_step()) {
            auto now = clock::now();
            dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, MAX_DT);
            last = now;
        }
        const bool go_on = frame(tree, dt);
        StartupTrace::mark("first_frame");
        if (!go_on) break;
        unchanged_frames = renderer_->last_draw_skipped() ? unchanged_frames + 1 : 0;
        if (!opt_.headless && !opt_.fixed_step() && unchanged_frames >= IDLE_AFTER_FRAMES) {
            // Nothing has moved for a while: the next frame waits for input (a timer or tween
            // that starts meanwhile is at most IDLE_WAIT_MS late, then runs at full pace).
            SDL_WaitEventTimeout(nullptr, IDLE_WAIT_MS);
            paced = clock::now();
        } else if (!opt_.headless && opt_.vsync) {
            // Where vsync is not honoured (software window renderers), do not spin the CPU. A
            // window shows frames at the display's pace also when they step a fixed 1/60 s.
            double spent = std::chrono::duration<double>(clock::now() - paced).count();
            if (spent < FIXED_DT - 0.002) SDL_Delay(static_cast<Uint32>((FIXED_DT - spent) * 1000.0));
            paced = clock::now();
        }
    }
    if (!opt_.screenshot.empty() && !screenshot_saved_) {
        // Closed before --frames ran out: the last picture, drawn again (a window's back buffer
        // is undefined after present).
        renderer_->redraw_next();
        renderer_->draw(tree);
        save_screenshot(opt_.screenshot);
    }
    if (screenshot_failed_ && exit_code_ == 0) return 1;
    return exit_code_;
}

}  // namespace eng
