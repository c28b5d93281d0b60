// Shared rig of the run-flow screen tests (stage victory, event, run summary): the map tests'
// real game tree at a chosen window size, plus seeding a run to a node of a given type and
// pressing buttons by their path under the current scene.
#pragma once

#include <string>

#include "engine/ui/Button.hpp"
#include "game/map/MapTestSupport.hpp"

namespace runflow {

struct RunFlowRig : maptest::MapRig {
    // A fresh run whose map is built by the map screen, entered at the first node of `type`.
    int seed_to_node(const std::string& type) {
        tutorial_done();
        rs().new_run();
        open_map();
        frames(1);
        int id = -1;
        if (eng::Array* nodes = rs().map_nodes())
            for (const eng::Variant& n : *nodes)
                if (n.get("type", eng::Variant("")).as_string() == type) {
                    id = int(n.get("id", eng::Variant(-1)).as_int(-1));
                    break;
                }
        EXPECT_GE(id, 0) << type;
        rs().enter_node(id, type);
        return id;
    }

    template <class T>
    T* open_scene(const std::string& path) {
        tree->set_current_scene_now(tree->scenes().instantiate(path), path);
        frames(1);
        auto* s = dynamic_cast<T*>(tree->get_current_scene());
        EXPECT_NE(s, nullptr) << path;
        return s;
    }

    eng::Button* button(const std::string& path) const {
        eng::Node* scene = tree->get_current_scene();
        return scene ? scene->get_node_as<eng::Button>(path) : nullptr;
    }
    // A real click in the middle of the button, then the frame that applies a scene change.
    void press(const std::string& path) {
        eng::Button* b = button(path);
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(b->is_visible_in_tree()) << path;
        tap(b->get_global_rect().center());
    }
    std::string scene_path() const { return tree->get_current_scene_path(); }

    std::string shot_to(const std::string& name) {
        frames(1);
        eng::Image img = app->device()->read_pixels();
        const auto dir = std::filesystem::path(TEST_ARTIFACTS_DIR) / "runflow";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / name).string();
        EXPECT_EQ(img.save_png(path), eng::Error::OK);
        return path;
    }
};

}  // namespace runflow
