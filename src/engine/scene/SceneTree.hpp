// SceneTree: the root node, the global services as named children of the root, the current
// scene, scene switching (at the end of the frame), pause, the global time scale, one-shot
// timers and tweens. One frame = process_frame(delta): process nodes, timers, tweens, then the
// end-of-frame work (frees, deferred calls, scene change). Input routing and drawing live in
// engine/input and engine/render and are called by the application loop around it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/Signal.hpp"

namespace eng {

class Tween;
class Camera2D;

// A one-shot timer made by SceneTree::create_timer. Keep the shared_ptr only if you need to
// read time_left; the tree keeps it alive until it fires.
class SceneTreeTimer {
public:
    double time_left = 0.0;  // seconds
    bool process_always = true;
    bool ignore_time_scale = false;
    Signal<> timeout;
    bool fired() const { return fired_; }

private:
    friend class SceneTree;
    bool fired_ = false;
};

// Maps scene paths ("scenes/Map") to factories that build a fresh instance.
class SceneRegistry {
public:
    using Factory = std::function<std::unique_ptr<Node>()>;
    void add(const std::string& path, Factory f);
    bool has(const std::string& path) const;
    // Null when the path is unknown.
    std::unique_ptr<Node> instantiate(const std::string& path) const;
    std::vector<std::string> paths() const;

private:
    std::map<std::string, Factory> factories_;
};

class SceneTree {
public:
    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node* get_root() const { return root_.get(); }

    // Global services: named children of the root, added before the first scene.
    Node* add_service(std::unique_ptr<Node> service);
    template <class T>
    T* add_service(std::unique_ptr<T> s) {
        return static_cast<T*>(add_service(std::unique_ptr<Node>(s.release())));
    }
    Node* get_service(const std::string& name) const;
    template <class T>
    T* service(const std::string& name) const {
        return dynamic_cast<T*>(get_service(name));
    }

    // ---- scenes ----
    SceneRegistry& scenes() { return registry_; }
    const SceneRegistry& scenes() const { return registry_; }
    Node* get_current_scene() const { return current_scene_; }
    const std::string& get_current_scene_path() const { return current_scene_path_; }
    // Both take effect at the end of the frame; the old scene is freed then.
    // ERR_DOES_NOT_EXIST (and one log line) for an unknown path; the current scene stays.
    Error change_scene(const std::string& path);
    void change_scene_to(std::unique_ptr<Node> scene, const std::string& path = {});
    Error reload_current_scene();
    // Immediately (start-up and tests): replaces the current scene now.
    void set_current_scene_now(std::unique_ptr<Node> scene, const std::string& path = {});

    // ---- pause and time ----
    void set_paused(bool p) { paused_ = p; }
    bool is_paused() const { return paused_; }
    void set_time_scale(double s) { time_scale_ = s < 0 ? 0 : s; }
    double get_time_scale() const { return time_scale_; }

    // Fires `timeout` once after `seconds`. process_always: also counts while paused.
    // ignore_time_scale: counts real frame time.
    std::shared_ptr<SceneTreeTimer> create_timer(double seconds, bool process_always = true,
                                                 bool ignore_time_scale = false);
    // A tween bound to `owner` (dies with it); null owner: bound to nothing.
    std::shared_ptr<Tween> create_tween(Node* owner = nullptr);

    // ---- groups ----
    // In join order. Nodes queued for freeing are still listed until the frame ends
    // (use NodeRef::valid or is_queued_for_deletion to skip them).
    std::vector<Node*> get_nodes_in_group(const std::string& group) const;
    // The same without a copy, for a loop that changes no group; empty when the group is.
    const std::vector<Node*>& group_members(const std::string& group) const;
    Node* get_first_node_in_group(const std::string& group) const;
    void call_group(const std::string& group, const std::function<void(Node*)>& fn);

    // ---- frame ----
    // One frame of `delta` real seconds: processing, timers, tweens, end-of-frame work.
    void process_frame(double delta);
    // End-of-frame work alone (frees, deferred calls, scene change).
    void flush();
    uint64_t get_frame() const { return frame_; }
    // Seconds of real frame time since the tree was made.
    double get_elapsed_real() const { return elapsed_real_; }

    // ---- viewport ----
    Vector2 get_viewport_size() const { return viewport_size_; }
    // Notifies every node (_notification_resized) and emits size_changed.
    void set_viewport_size(const Vector2& size);
    Signal<> size_changed;
    Camera2D* get_current_camera() const;
    void _set_current_camera(Camera2D* cam);
    // Layer 0's canvas transform: the current camera's view, identity without a camera.
    Transform2D get_canvas_transform() const;

    // Emitted at the start of every process_frame, before the nodes.
    Signal<double> process_started;
    Signal<> scene_changed;
    // The application's back, close, pause and resume requests, emitted by input routing before
    // any hook sees them, so services (the autosave) get them even when a screen consumes one.
    Signal<const InputEvent&> application_request;

    void quit(int exit_code = 0) { quit_requested_ = true; exit_code_ = exit_code; }
    bool is_quit_requested() const { return quit_requested_; }
    int get_exit_code() const { return exit_code_; }

    // Internal (Node): registers frees, deferred calls and group membership.
    void _queue_free(Node* n);
    void _queue_call(uint64_t node_id, std::function<void()> fn);
    void _group_add(const std::string& g, Node* n);
    void _group_remove(const std::string& g, Node* n);
    void _node_entered(Node* n);
    void _node_exiting(Node* n);
    // A node's process mode changed, or it moved among its siblings: its branch is placed again.
    void _branch_changed(Node* n);
    // A node's own processing switch changed (its children keep their place).
    void _process_flag_changed(Node* n);
    // Full walks of the tree taken for the processing list so far (tests, benchmarks).
    uint64_t _processing_walks() const { return processing_walks_; }

private:
    void process_nodes(double delta);
    void process_timers(double delta);
    void process_tweens(double delta);
    bool apply_scene_change();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<Node> root_;
    Node* current_scene_ = nullptr;
    std::string current_scene_path_;
    SceneRegistry registry_;
    bool paused_ = false;
    // The nodes to process, in tree order. Kept between frames: branches that entered, changed
    // mode or moved are put in their place, nodes that left are dropped, and a change of pause
    // takes the list afresh from the whole tree.
    void update_processing();
    void rebuild_processing();
    bool insert_processing(Node* n, bool subtree);
    // A listed node and its id: the pointer is trusted while no node has left the tree since the
    // pass began, the id is asked after one has.
    struct Listed {
        Node* node;
        uint64_t id;
        bool operator==(const Listed& o) const { return id == o.id; }
    };
    static void collect_branch(Node* n, ProcessMode inherited, bool paused, std::vector<Listed>& out);
    std::vector<Listed> processing_;
    std::vector<uint64_t> entered_;     // nodes that entered since the list was brought up to date
    std::vector<uint64_t> rechecked_;   // nodes whose processing switch changed since
    std::vector<uint64_t> left_;        // listed nodes that left since
    uint64_t enter_batch_ = 1;
    uint64_t exits_ = 0;  // nodes that left the tree so far
    uint64_t processing_walks_ = 0;
    bool processing_dirty_ = true;
    bool processing_paused_ = false;
    double time_scale_ = 1.0;
    uint64_t frame_ = 0;
    double elapsed_real_ = 0.0;
    Vector2 viewport_size_{1536, 1024};
    uint64_t camera_id_ = 0;
    bool quit_requested_ = false;
    int exit_code_ = 0;
};

}  // namespace eng
