// SceneFile: the small node skeleton of a screen, kept in data/scenes/<Name>.scene and turned
// into nodes through the ClassRegistry:
//
//   [node name="Main" type="Control"]
//   size = Vector2(1536, 1024)
//
//   [node name="HUD" type="CanvasLayer" parent="."]
//   layer = 5
//
//   [node name="Panel" type="Control" parent="HUD" groups=["ui"]]
//
//   [node name="Boss" parent="." instance="scenes/BossDorazuv"]
//
// The first block is the root; `parent` is "." for the root's children, else a path below the
// root ("HUD/Panel"). `instance` nests another scene file (its root takes this block's name and
// properties). Values are in the engine's notation; '#' and ';' start comments. Reading never
// stops at a bad line: it is reported with file and line and skipped, and the rest loads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Variant.hpp"

namespace eng {

class ClassRegistry;
class Node;
class SceneRegistry;

struct SceneNodeData {
    std::string name;
    std::string type;      // registered class; "" with `instance`
    std::string parent;    // "" for the root, "." for its children, "A/B" below
    std::string instance;  // nested scene ("scenes/X" or "res://scenes/X.scene"), or ""
    std::vector<std::string> groups;
    Dictionary properties;  // property name (String) -> value, in written order
    int line = 0;           // of the header
    // "." for the root, "HUD/Panel" for the others.
    std::string path() const;
};

class SceneFile {
public:
    struct Issue {
        int line = 0;
        std::string message;
    };

    // Reads and parses; every issue is logged as "[SceneFile] path:line: message". Returns OK,
    // ERR_FILE_NOT_FOUND / ERR_FILE_CANT_READ (contents emptied), or ERR_PARSE_ERROR when some
    // lines were skipped.
    Error load(const std::string& path);
    Error parse(std::string_view text, const std::string& source = "<text>");
    // Atomic write of encode_to_text() (layout editors).
    Error save(const std::string& path) const;
    std::string encode_to_text() const;

    const std::string& path() const { return path_; }
    const std::vector<SceneNodeData>& nodes() const { return nodes_; }
    std::vector<SceneNodeData>& nodes_mut() { return nodes_; }
    const SceneNodeData* root() const { return nodes_.empty() ? nullptr : &nodes_.front(); }
    // By path: "." (or "") for the root, "HUD/Panel" below it.
    const SceneNodeData* find_node(const std::string& node_path) const;
    SceneNodeData* find_node_mut(const std::string& node_path);
    // The root block's stored properties, without building anything.
    Dictionary root_properties() const;
    const std::vector<Issue>& issues() const { return issues_; }

    // Builds the nodes (outside any tree). `overrides` are set on the root after its stored
    // properties, so exported values are in place before the node enters the tree. Unknown
    // types become plain Nodes (paths keep working), unknown properties are reported and
    // skipped. Null only when the file has no node at all.
    std::unique_ptr<Node> instantiate(const Dictionary& overrides = {}, const ClassRegistry* registry = nullptr) const;

    // "scenes/Map" -> "res://scenes/Map.scene"; paths with a scheme or ending in .scene stay.
    static std::string resolve_path(const std::string& scene);
    // The cached file for a scene (loaded on first use; an unreadable file gives an empty one).
    static std::shared_ptr<const SceneFile> get(const std::string& scene);
    // Re-reads one cached scene from disk (instances made before keep their nodes).
    static Error reload(const std::string& scene);
    static void reload_all();
    static void clear_cache();
    // get(scene)->instantiate(overrides), with the global ClassRegistry.
    static std::unique_ptr<Node> instance(const std::string& scene, const Dictionary& overrides = {});
    static Dictionary read_root_properties(const std::string& scene);
    // Adds "scenes/<Name>" -> instance(...) to `registry` for every .scene file in `dir` whose path
    // is not registered yet (code-built screens registered first win). Returns how many.
    static int register_scenes(SceneRegistry& registry, const std::string& dir = "res://scenes");

private:
    std::unique_ptr<Node> build(const Dictionary& overrides, const ClassRegistry& reg, int depth) const;
    void report(int line, std::string message) const;

    std::string path_;
    std::string source_ = "<text>";
    std::vector<SceneNodeData> nodes_;
    std::vector<Issue> issues_;
};

}  // namespace eng
