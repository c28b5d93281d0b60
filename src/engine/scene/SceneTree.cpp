#include "engine/scene/SceneTree.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/Tween.hpp"

namespace eng {

namespace {
// End-of-frame work may queue more work (an exit callback frees a sibling); this bounds the rounds
// so a callback that re-queues itself forever cannot hang the frame.
constexpr int MAX_FLUSH_ROUNDS = 64;
}  // namespace

// ---------------------------------------------------------------- SceneRegistry

void SceneRegistry::add(const std::string& path, Factory f) {
    if (path.empty() || !f) return;
    factories_[path] = std::move(f);
}

bool SceneRegistry::has(const std::string& path) const { return factories_.count(path) != 0; }

std::unique_ptr<Node> SceneRegistry::instantiate(const std::string& path) const {
    auto it = factories_.find(path);
    if (it == factories_.end()) return nullptr;
    return it->second();
}

std::vector<std::string> SceneRegistry::paths() const {
    std::vector<std::string> out;
    out.reserve(factories_.size());
    for (auto& [p, f] : factories_) out.push_back(p);
    return out;
}

// ---------------------------------------------------------------- SceneTree

struct SceneTree::Impl {
    std::vector<uint64_t> frees;
    std::vector<std::pair<uint64_t, std::function<void()>>> calls;
    std::unordered_map<std::string, std::vector<Node*>> groups;
    std::vector<std::shared_ptr<SceneTreeTimer>> timers;
    std::vector<std::shared_ptr<Tween>> tweens;

    bool change_pending = false;
    std::unique_ptr<Node> pending_scene;  // null with change_pending: instance from pending_path
    std::string pending_path;
};

SceneTree::SceneTree() : impl_(std::make_unique<Impl>()) {
    root_ = std::make_unique<Node>("root");
    root_->propagate_enter(this);
    root_->propagate_ready();
}

SceneTree::~SceneTree() {
    // Everything leaves the tree properly (exit hooks run, owned connections end) before it dies.
    if (root_) root_->propagate_exit();
    root_.reset();
    current_scene_ = nullptr;
}

// ---------------------------------------------------------------- services and scenes

Node* SceneTree::add_service(std::unique_ptr<Node> service) {
    if (!service) return nullptr;
    Node* s = root_->add_child_node(std::move(service));
    // Services sit before the current scene.
    if (s && current_scene_ && current_scene_->get_parent() == root_.get())
        root_->move_child(s, static_cast<size_t>(current_scene_->get_index()));
    return s;
}

Node* SceneTree::get_service(const std::string& name) const {
    Node* n = root_->find_child(name);
    return n == current_scene_ ? nullptr : n;
}

Error SceneTree::change_scene(const std::string& path) {
    if (!registry_.has(path)) {
        log_error("[SceneTree] No existe la escena: " + path);
        return Error::ERR_DOES_NOT_EXIST;
    }
    impl_->change_pending = true;
    impl_->pending_scene.reset();
    impl_->pending_path = path;
    return Error::OK;
}

void SceneTree::change_scene_to(std::unique_ptr<Node> scene, const std::string& path) {
    if (!scene) {
        log_error("[SceneTree] change_scene_to without a scene");
        return;
    }
    impl_->change_pending = true;
    impl_->pending_scene = std::move(scene);
    impl_->pending_path = path;
}

Error SceneTree::reload_current_scene() {
    if (current_scene_path_.empty()) {
        log_error("[SceneTree] reload_current_scene: the current scene has no path");
        return Error::ERR_DOES_NOT_EXIST;
    }
    return change_scene(current_scene_path_);
}

void SceneTree::set_current_scene_now(std::unique_ptr<Node> scene, const std::string& path) {
    if (current_scene_) {
        std::unique_ptr<Node> old = root_->remove_child(current_scene_);
        old.reset();
        current_scene_ = nullptr;
    }
    current_scene_path_ = path;
    if (!scene) return;
    // Set before adding, so the scene's own _ready already sees itself as current.
    current_scene_ = scene.get();
    root_->add_child_node(std::move(scene));
}

bool SceneTree::apply_scene_change() {
    if (!impl_->change_pending) return false;
    impl_->change_pending = false;
    std::unique_ptr<Node> scene = std::move(impl_->pending_scene);
    std::string path = std::move(impl_->pending_path);
    if (!scene) {
        scene = registry_.instantiate(path);
        if (!scene) {
            log_error("[SceneTree] The scene factory gave nothing: " + path);
            return true;
        }
    }
    set_current_scene_now(std::move(scene), path);
    scene_changed.emit();
    return true;
}

// ---------------------------------------------------------------- timers

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, bool process_always,
                                                        bool ignore_time_scale) {
    auto t = std::make_shared<SceneTreeTimer>();
    t->time_left = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    t->process_always = process_always;
    t->ignore_time_scale = ignore_time_scale;
    impl_->timers.push_back(t);
    return t;
}

void SceneTree::process_timers(double delta) {
    if (impl_->timers.empty()) return;
    // Timers made by a timeout callback start counting next frame.
    std::vector<std::shared_ptr<SceneTreeTimer>> timers = impl_->timers;
    for (auto& t : timers) {
        if (t->fired_) continue;
        if (paused_ && !t->process_always) continue;
        t->time_left -= t->ignore_time_scale ? delta : delta * time_scale_;
        if (t->time_left > 0.0) continue;
        t->time_left = 0.0;
        t->fired_ = true;
        t->timeout.emit();
    }
    std::erase_if(impl_->timers, [](const std::shared_ptr<SceneTreeTimer>& t) { return t->fired_; });
}

// ---------------------------------------------------------------- groups

void SceneTree::_group_add(const std::string& g, Node* n) {
    auto& v = impl_->groups[g];
    if (std::find(v.begin(), v.end(), n) == v.end()) v.push_back(n);
}

void SceneTree::_group_remove(const std::string& g, Node* n) {
    auto it = impl_->groups.find(g);
    if (it == impl_->groups.end()) return;
    std::erase(it->second, n);
    if (it->second.empty()) impl_->groups.erase(it);
}

std::vector<Node*> SceneTree::get_nodes_in_group(const std::string& group) const { return group_members(group); }

const std::vector<Node*>& SceneTree::group_members(const std::string& group) const {
    static const std::vector<Node*> none;
    auto it = impl_->groups.find(group);
    return it == impl_->groups.end() ? none : it->second;
}

Node* SceneTree::get_first_node_in_group(const std::string& group) const {
    auto it = impl_->groups.find(group);
    return it == impl_->groups.end() || it->second.empty() ? nullptr : it->second.front();
}

void SceneTree::call_group(const std::string& group, const std::function<void(Node*)>& fn) {
    if (!fn) return;
    std::vector<uint64_t> ids;
    for (Node* n : get_nodes_in_group(group)) ids.push_back(n->get_instance_id());
    for (uint64_t id : ids) {
        Node* n = Node::from_instance_id(id);
        if (n && n->tree_ == this && n->is_in_group(group)) fn(n);
    }
}

// ---------------------------------------------------------------- node bookkeeping

void SceneTree::_queue_free(Node* n) {
    if (n) impl_->frees.push_back(n->get_instance_id());
}

void SceneTree::_queue_call(uint64_t node_id, std::function<void()> fn) {
    if (fn) impl_->calls.emplace_back(node_id, std::move(fn));
}

void SceneTree::_node_entered(Node* n) {
    if (processing_dirty_) return;  // the whole tree is walked anyway
    n->entered_batch_ = enter_batch_;
    entered_.push_back(n->get_instance_id());
}

void SceneTree::_process_flag_changed(Node* n) {
    if (!processing_dirty_) rechecked_.push_back(n->get_instance_id());
}

void SceneTree::_branch_changed(Node* n) {
    // Taken out of the list and placed again as a branch that entered: its nodes are marked as
    // entered, so none of them is placed twice. A branch that entered in this batch is placed
    // as it stands anyway.
    if (processing_dirty_ || n->entered_batch_ == enter_batch_) return;
    std::vector<Node*> stack{n};
    while (!stack.empty()) {
        Node* m = stack.back();
        stack.pop_back();
        m->entered_batch_ = enter_batch_;
        if (m->listed_) {
            m->listed_ = false;
            left_.push_back(m->instance_id_);
        }
        for (auto& c : m->children_) stack.push_back(c.get());
    }
    entered_.push_back(n->instance_id_);
}

void SceneTree::_node_exiting(Node* n) {
    ++exits_;
    if (n->listed_) {
        n->listed_ = false;
        left_.push_back(n->instance_id_);
    }
    if (n == current_scene_) current_scene_ = nullptr;
    if (camera_id_ && n->get_instance_id() == camera_id_) camera_id_ = 0;
}

// ---------------------------------------------------------------- frame

namespace {
// The node before `n` in tree order (parents before children), null for the root.
Node* tree_order_previous(Node* n, size_t& cost) {
    Node* p = n->get_parent();
    if (!p) return nullptr;
    const auto& kids = p->get_children();
    size_t i = kids.size();
    while (i > 0 && kids[i - 1].get() != n) --i, ++cost;  // new children are mostly last
    if (i <= 1) return p;
    Node* q = kids[i - 2].get();
    while (q->get_child_count() > 0) q = q->get_children().back().get(), ++cost;
    return q;
}
// Past this many steps back through nodes that do not process, a whole walk is cheaper.
constexpr size_t MAX_PLACE_COST = 512;
}  // namespace

void SceneTree::collect_branch(Node* n, ProcessMode inherited, bool paused, std::vector<Listed>& out) {
    ProcessMode mode = n->process_mode_ == ProcessMode::Inherit ? inherited : n->process_mode_;
    n->listed_ = n->process_enabled_ && Node::mode_allows(mode, paused);
    if (n->listed_) out.push_back({n, n->instance_id_});
    for (auto& c : n->children_) collect_branch(c.get(), mode, paused, out);
}

void SceneTree::rebuild_processing() {
    processing_.clear();
    collect_branch(root_.get(), ProcessMode::Pausable, paused_, processing_);
    ++processing_walks_;
    processing_dirty_ = false;
    processing_paused_ = paused_;
}

bool SceneTree::insert_processing(Node* n, bool subtree) {
    // Its place: after the nearest node before it in tree order that is in the list.
    size_t cost = 0;
    Node* before = tree_order_previous(n, cost);
    while (before && !before->listed_ && cost < MAX_PLACE_COST) before = tree_order_previous(before, ++cost);
    if (cost >= MAX_PLACE_COST) return false;
    size_t at = 0;
    if (before) {
        auto it = std::find(processing_.begin(), processing_.end(), Listed{before, before->instance_id_});
        if (it == processing_.end()) return false;
        at = size_t(it - processing_.begin()) + 1;
    }
    const ProcessMode inherited = n->parent_ ? n->parent_->effective_process_mode() : ProcessMode::Pausable;
    std::vector<Listed> branch;
    if (subtree) {
        collect_branch(n, inherited, paused_, branch);
    } else {
        ProcessMode mode = n->process_mode_ == ProcessMode::Inherit ? inherited : n->process_mode_;
        n->listed_ = n->process_enabled_ && Node::mode_allows(mode, paused_);
        if (n->listed_) branch.push_back({n, n->instance_id_});
    }
    processing_.insert(processing_.begin() + long(at), branch.begin(), branch.end());
    return true;
}

void SceneTree::update_processing() {
    // Walking the whole tree every frame costs more than the battle's own work, and bullets and
    // floating numbers come and go every frame: the list is mended in place instead.
    bool walk = processing_dirty_ || processing_paused_ != paused_;
    if (!walk && !left_.empty()) {
        // A few leave each frame: one pass against their sorted ids, no lookup of every node.
        std::sort(left_.begin(), left_.end());
        std::erase_if(processing_, [this](const Listed& l) { return std::binary_search(left_.begin(), left_.end(), l.id); });
    }
    // Branches that entered: each is placed whole from its topmost node that entered.
    for (size_t i = 0; !walk && i < entered_.size(); ++i) {
        Node* n = Node::from_instance_id(entered_[i]);
        if (!n || n->tree_ != this || n->entered_batch_ != enter_batch_ || n->listed_) continue;
        if (n->parent_ && n->parent_->entered_batch_ == enter_batch_) continue;  // placed with its parent
        if (!insert_processing(n, true)) walk = true;
    }
    for (size_t i = 0; !walk && i < rechecked_.size(); ++i) {
        Node* n = Node::from_instance_id(rechecked_[i]);
        if (!n || n->tree_ != this) continue;
        const bool wanted = n->process_enabled_ && Node::mode_allows(n->effective_process_mode(), paused_);
        if (wanted == n->listed_) continue;
        if (wanted) {
            if (!insert_processing(n, false)) walk = true;
        } else {
            std::erase(processing_, Listed{n, n->instance_id_});
            n->listed_ = false;
        }
    }
    if (walk) rebuild_processing();
    entered_.clear();
    rechecked_.clear();
    left_.clear();
    ++enter_batch_;
}

void SceneTree::process_nodes(double delta) {
    // The list is taken before anyone runs: children added during the pass wait for the next
    // frame, and nodes freed or queued for freeing during it are skipped. Nothing changes the
    // list itself before the next frame's update (changes are only noted), so it is read in place.
    update_processing();
    const uint64_t exits = exits_;
    const double scaled = delta * time_scale_;
    const size_t count = processing_.size();
    // The nodes lie all over the heap: the next few are fetched while one runs.
    constexpr size_t AHEAD = 4;
    for (size_t i = 0; i < count && i < AHEAD; ++i) __builtin_prefetch(processing_[i].node);
    for (size_t i = 0; i < count && i < processing_.size(); ++i) {
        if (i + AHEAD < count) __builtin_prefetch(processing_[i + AHEAD].node);
        // Until a node leaves the tree during the pass, every listed pointer is a live node.
        Node* n = exits_ == exits ? processing_[i].node : Node::from_instance_id(processing_[i].id);
        if (!n || n->tree_ != this || n->queued_free_ || !n->process_enabled_) continue;
        n->_process(n->ignore_time_scale_ ? delta : scaled);
    }
}

void SceneTree::process_frame(double delta) {
    if (!std::isfinite(delta) || delta < 0.0) delta = 0.0;
    ++frame_;
    elapsed_real_ += delta;
    process_started.emit(delta);
    process_nodes(delta);
    process_timers(delta);
    process_tweens(delta);
    flush();
}

void SceneTree::flush() {
    std::vector<uint64_t> unfreeable;
    for (int round = 0; round < MAX_FLUSH_ROUNDS; ++round) {
        bool worked = false;

        std::vector<uint64_t> frees = std::move(impl_->frees);
        impl_->frees.clear();
        auto& orphans = Node::orphan_frees();
        frees.insert(frees.end(), orphans.begin(), orphans.end());
        orphans.clear();
        for (uint64_t id : frees) {
            Node* n = Node::from_instance_id(id);
            if (!n || !n->queued_free_ || n == root_.get()) continue;
            Node* parent = n->get_parent();
            if (!parent) {
                // Held by its owner outside any tree: the owner's pointer frees it; keep asking.
                unfreeable.push_back(id);
                continue;
            }
            std::unique_ptr<Node> gone = parent->remove_child(n);
            gone.reset();
            worked = true;
        }

        auto calls = std::move(impl_->calls);
        impl_->calls.clear();
        auto& orphan_calls = Node::orphan_calls();
        for (auto& c : orphan_calls) calls.push_back(std::move(c));
        orphan_calls.clear();
        for (auto& [id, fn] : calls) {
            if (id != 0) {
                Node* n = Node::from_instance_id(id);
                if (!n || n->queued_free_) continue;
            }
            fn();
            worked = true;
        }

        if (apply_scene_change()) worked = true;
        if (!worked && impl_->frees.empty() && impl_->calls.empty() && !impl_->change_pending) break;
    }
    auto& orphans = Node::orphan_frees();
    orphans.insert(orphans.end(), unfreeable.begin(), unfreeable.end());
}

// ---------------------------------------------------------------- viewport and camera

void SceneTree::set_viewport_size(const Vector2& size) {
    if (size == viewport_size_) return;
    viewport_size_ = size;
    std::vector<uint64_t> ids;
    std::vector<Node*> stack{root_.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        ids.push_back(n->get_instance_id());
        auto& kids = n->get_children();
        for (size_t i = kids.size(); i-- > 0;) stack.push_back(kids[i].get());
    }
    for (uint64_t id : ids) {
        Node* n = Node::from_instance_id(id);
        if (n && n->tree_ == this) n->_notification_resized();
    }
    size_changed.emit();
}

Camera2D* SceneTree::get_current_camera() const {
    auto* cam = dynamic_cast<Camera2D*>(Node::from_instance_id(camera_id_));
    return cam && cam->get_tree() == this ? cam : nullptr;
}

void SceneTree::_set_current_camera(Camera2D* cam) { camera_id_ = cam ? cam->get_instance_id() : 0; }

Transform2D SceneTree::get_canvas_transform() const {
    Camera2D* cam = get_current_camera();
    return cam ? cam->get_view_transform() : Transform2D();
}

std::shared_ptr<Tween> SceneTree::create_tween(Node* owner) {
    auto t = std::make_shared<Tween>(this, owner);
    impl_->tweens.push_back(t);
    return t;
}

void SceneTree::process_tweens(double delta) {
    if (impl_->tweens.empty()) return;
    // Tweens made during this pass start next frame.
    std::vector<std::shared_ptr<Tween>> tweens = impl_->tweens;
    for (auto& t : tweens) {
        if (!t->is_valid()) continue;
        if (t->_owner_gone()) {
            t->kill();  // its node is gone: never call into it
            continue;
        }
        if (!t->_can_process(paused_)) continue;
        t->_process(t->is_ignoring_time_scale() ? delta : delta * time_scale_);
    }
    std::erase_if(impl_->tweens, [](const std::shared_ptr<Tween>& t) { return !t->is_valid(); });
}

}  // namespace eng
