// A screen whose scene file has a built-in copy in code: the file's tree when the file reads
// cleanly and the screen accepts what it builds, the built-in copy otherwise (with one log line
// naming the file), so an empty, cut or garbled scene file never leaves the player on a screen
// without its controls. A file with skipped lines may have lost a flow setting or a way out, so
// only a clean file is used.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng {

class Node;

// Whether the tree built from the file is the screen (its class at the root, its way out...).
using SceneCheck = std::function<bool(Node& root)>;
using SceneMaker = std::function<std::unique_ptr<Node>()>;

// `scene_path` as for SceneFile::get ("scenes/GameOver"); `log_tag` opens the log line.
std::unique_ptr<Node> instance_or_builtin(const std::string& scene_path, const std::string& log_tag,
                                          const SceneCheck& accept, const SceneMaker& builtin);

// The tree of a built-in scene text; `source` names it in messages. Null when it has no node.
std::unique_ptr<Node> instance_scene_text(const std::string& text, const std::string& source);

}  // namespace eng
