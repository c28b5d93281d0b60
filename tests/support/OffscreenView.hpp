// A headless target and a renderer over it, for fixtures that draw their tree and look at the
// pixels (or save them under TEST_ARTIFACTS_DIR for a look). It draws as the game's own target
// does, each frame on the device's thread, so every test reads back through that hand-over.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/RenderDevice.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/SceneTree.hpp"

namespace testfiles {

struct OffscreenView {
    std::unique_ptr<eng::RenderDevice> dev;
    std::unique_ptr<eng::Renderer> renderer;

    // False when no target of w x h pixels could be made.
    bool open(int w, int h) {
        renderer.reset();  // its canvas flushes the old device on the way out
        dev = eng::RenderDevice::create_offscreen(w, h);
        if (!dev) return false;
        dev->set_deferred_drawing(true);
        renderer = std::make_unique<eng::Renderer>(dev.get());
        return true;
    }
    eng::Image draw(eng::SceneTree& tree) {
        renderer->draw(tree);
        return dev->read_pixels();
    }
};

// Writes a picture as TEST_ARTIFACTS_DIR/<name>.
inline eng::Error save_png_artifact(const eng::Image& img, const std::string& name) {
    std::filesystem::create_directories(TEST_ARTIFACTS_DIR);
    return img.save_png(std::string(TEST_ARTIFACTS_DIR) + "/" + name);
}

}  // namespace testfiles
