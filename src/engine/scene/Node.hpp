// Node: the element of the scene tree. A name, ordered children owned by their parent, groups,
// enter/ready/exit notifications, per-frame processing with a process mode, deferred free and
// deferred calls, and an instance id that NodeRef uses to ask whether the node still exists.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/scene/Signal.hpp"

namespace eng {

class SceneTree;
class CanvasItem;
class CanvasLayer;
struct InputEvent;

enum class ProcessMode {
    Inherit,     // as the parent (the root counts as Pausable)
    Pausable,    // stops while the tree is paused
    WhenPaused,  // runs only while the tree is paused
    Always,      // runs paused or not
    Disabled,    // never processes, never gets input
};

class Node {
public:
    Node();
    explicit Node(std::string name);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // The registered class name (ClassRegistry, scene files). Subclasses override.
    virtual const char* class_name() const { return "Node"; }
    // What dynamic_cast to these would give, without its cost: transforms and layers are asked
    // up the parent chain many times a frame.
    virtual const CanvasItem* as_canvas_item() const { return nullptr; }
    virtual CanvasLayer* as_canvas_layer() { return nullptr; }

    // ---- names and hierarchy ----
    const std::string& get_name() const { return name_; }
    void set_name(std::string name);
    Node* get_parent() const { return parent_; }
    // Takes ownership; enters the tree at once when this node is inside it. A name clash
    // among siblings gets a numeric suffix ("Enemy2").
    Node* add_child_node(std::unique_ptr<Node> child);
    template <class T>
    T* add_child(std::unique_ptr<T> child) {
        return static_cast<T*>(add_child_node(std::unique_ptr<Node>(child.release())));
    }
    // Gives ownership back (exits the tree first). Do not call while the parent iterates its
    // children: queue_free() or call_deferred() instead.
    std::unique_ptr<Node> remove_child(Node* child);
    size_t get_child_count() const { return children_.size(); }
    Node* get_child(size_t index) const;
    const std::vector<std::unique_ptr<Node>>& get_children() const { return children_; }
    int get_index() const;  // position among the parent's children, -1 without parent
    // Moves every time a child leaves this node: a pointer to a child taken while it stood
    // still points at a child (ChildRef).
    uint64_t children_removed() const { return children_removed_; }
    void move_child(Node* child, size_t to_index);
    Node* find_child(std::string_view name, bool recursive = false) const;
    // Relative paths ("CombatManager/Bullets", "..", "../HUD") and absolute ones from the tree's
    // root ("/root/RunState"). Null when missing.
    Node* get_node(std::string_view path) const;
    template <class T>
    T* get_node_as(std::string_view path) const {
        return dynamic_cast<T*>(get_node(path));
    }
    bool has_node(std::string_view path) const { return get_node(path) != nullptr; }
    bool is_ancestor_of(const Node* other) const;
    std::string get_path() const;  // "/root/Main/HUD"

    // ---- groups (ordered by join time within the tree) ----
    void add_to_group(const std::string& group);
    void remove_from_group(const std::string& group);
    bool is_in_group(const std::string& group) const;
    const std::vector<std::string>& get_groups() const { return groups_; }

    // ---- tree ----
    SceneTree* get_tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }
    bool is_node_ready() const { return ready_done_; }

    // ---- processing ----
    void set_process_mode(ProcessMode m);
    ProcessMode get_process_mode() const { return process_mode_; }
    // Whether this node processes now, given the tree's pause state and inherited modes.
    bool can_process() const;
    void set_process(bool enabled);
    bool is_processing() const { return process_enabled_; }
    // When set, _process gets the frame time without the global time scale.
    void set_ignore_time_scale(bool v) { ignore_time_scale_ = v; }
    bool get_ignore_time_scale() const { return ignore_time_scale_; }
    void set_process_input(bool v) { process_input_ = v; }
    bool is_processing_input() const { return process_input_; }
    void set_process_unhandled_input(bool v) { process_unhandled_input_ = v; }
    bool is_processing_unhandled_input() const { return process_unhandled_input_; }
    // Developer overlays whose keys no screen may see: their _input runs before every other hook.
    void set_input_first(bool v) { input_first_ = v; }
    bool is_input_first() const { return input_first_; }

    // Frees the node (and its children) at the end of the frame. Safe during signals and
    // iteration; freeing twice is harmless. Outside a tree the node is freed on the next
    // flush of the tree it was last in, or by its parent's destructor.
    void queue_free();
    bool is_queued_for_deletion() const { return queued_free_; }
    // Runs at the end of the current frame, skipped when the node is gone by then.
    void call_deferred(std::function<void()> fn);

    uint64_t get_instance_id() const { return instance_id_; }
    // Null when no live node has this id.
    static Node* from_instance_id(uint64_t id);

    // ---- overridables ----
    virtual void _enter_tree() {}
    virtual void _ready() {}  // once, after the children are ready
    virtual void _exit_tree() {}
    virtual void _process(double /*delta*/) {}
    // Input hooks (only with set_process_input / set_process_unhandled_input); return true
    // to mark the event handled.
    virtual bool _input(const InputEvent&) { return false; }
    virtual bool _unhandled_input(const InputEvent&) { return false; }
    // Called when the viewport size changes (nodes inside the tree).
    virtual void _notification_resized() {}

    Signal<> tree_entered;
    Signal<> ready;
    Signal<> tree_exiting;
    Signal<> child_entered;  // after a child was added

    // Used by Signal connections owned by this node.
    void _own_connection(std::weak_ptr<detail::SignalCore> core, uint64_t id);

    // The first explicit mode up the parents (the root counts as Pausable).
    ProcessMode effective_process_mode() const;
    // Whether a node with this effective mode processes given the tree's pause state.
    static bool mode_allows(ProcessMode effective, bool paused);

protected:
    // Engine-side hooks around _enter_tree/_exit_tree, so subclasses need not call a base.
    virtual void _enter_tree_internal() {}
    virtual void _exit_tree_internal() {}

private:
    friend class SceneTree;
    void propagate_enter(SceneTree* tree);
    void propagate_ready();
    void propagate_exit();
    void end_owned_connections();
    std::string unique_child_name(const std::string& wanted, const Node* except) const;
    // Frees and deferred calls asked for outside any tree; the next flush of any tree runs them.
    static std::vector<uint64_t>& orphan_frees();
    static std::vector<std::pair<uint64_t, std::function<void()>>>& orphan_calls();

    std::string name_;
    Node* parent_ = nullptr;
    SceneTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::string> groups_;
    ProcessMode process_mode_ = ProcessMode::Inherit;
    bool process_enabled_ = true;
    bool ignore_time_scale_ = false;
    bool process_input_ = false;
    bool process_unhandled_input_ = false;
    bool input_first_ = false;
    bool ready_done_ = false;
    bool queued_free_ = false;
    // In the tree's processing list now; the batch of tree changes it entered in.
    bool listed_ = false;
    uint64_t entered_batch_ = 0;
    uint64_t children_removed_ = 0;
    uint64_t instance_id_ = 0;
    std::vector<std::pair<std::weak_ptr<detail::SignalCore>, uint64_t>> owned_connections_;
};

namespace detail {
// The node unless it is null or queued for deletion.
template <class T>
T* unless_queued(T* n) {
    return n && !n->is_queued_for_deletion() ? n : nullptr;
}
}  // namespace detail

// A weak handle to a node by instance id. Never keep a raw Node* across frames; keep this.
template <class T = Node>
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(const T* node) : id_(node ? node->get_instance_id() : 0) {}
    T* get() const {
        Node* n = id_ ? Node::from_instance_id(id_) : nullptr;
        if (!n) return nullptr;
        // Mostly the node is exactly a T: the type check is cheaper than a cast's search.
        if (typeid(*n) == typeid(T)) return static_cast<T*>(n);
        return dynamic_cast<T*>(n);
    }
    // The node when it exists and is not queued for deletion, else null: one lookup where
    // valid() then get() take two.
    T* live() const { return detail::unless_queued(get()); }
    // Exists and is not queued for deletion.
    bool valid() const { return live() != nullptr; }
    explicit operator bool() const { return valid(); }
    T* operator->() const { return get(); }
    void reset() { id_ = 0; }
    uint64_t id() const { return id_; }
    bool operator==(const NodeRef& o) const { return id_ == o.id_; }

private:
    uint64_t id_ = 0;
};

// A node's handle to one of its own children, answering as NodeRef does: the child is kept as a
// pointer, trusted while no child has left the parent since, and looked up by id once one has
// (every frame for every enemy's sprite and bar, a lookup each otherwise). The parent must
// outlive the handle: it is a member of the parent.
template <class T>
class ChildRef {
public:
    ChildRef() = default;
    ChildRef(const Node& parent, T* child) : ref_(child) { keep(&parent, child); }
    T* get() const {
        if (kept_ && parent_->children_removed() == removed_) return kept_;
        T* n = ref_.get();
        keep(parent_, n && n->get_parent() == parent_ ? n : nullptr);
        return n;
    }
    T* live() const { return detail::unless_queued(get()); }
    bool valid() const { return live() != nullptr; }
    T* operator->() const { return get(); }

private:
    void keep(const Node* parent, T* child) const {
        parent_ = parent;
        kept_ = child;
        removed_ = parent ? parent->children_removed() : 0;
    }
    NodeRef<T> ref_;
    mutable const Node* parent_ = nullptr;
    mutable T* kept_ = nullptr;
    mutable uint64_t removed_ = 0;
};

}  // namespace eng
