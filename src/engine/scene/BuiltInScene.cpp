/*
 * Builds node trees from scene files or scene text, falling back to a maker in code when a file's
 * tree cannot be used.
 */
#include "engine/scene/BuiltInScene.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/SceneFile.hpp"

namespace eng {

std::unique_ptr<Node> instance_or_builtin(const std::string& scene_path, const std::string& log_tag,
                                          const SceneCheck& accept, const SceneMaker& builtin) {
    std::shared_ptr<const SceneFile> file = SceneFile::get(scene_path);
    if (file->root() && file->issues().empty()) {
        std::unique_ptr<Node> n = file->instantiate();
        // The null test comes first because accept takes a reference. A rejected tree is destroyed
        // on leaving this block, before builtin runs.
        if (n && accept(*n)) return n;
    }
    log_error("[" + log_tag + "] " + SceneFile::resolve_path(scene_path) +
              " esta vacio o danado; se usa la pantalla por defecto.");
    return builtin();
}

std::unique_ptr<Node> instance_scene_text(const std::string& text, const std::string& source) {
    SceneFile f;
    f.parse(text, source);
    return f.instantiate();
}

}  // namespace eng
