/*
 * Keeps the scene tree consistent while callbacks change it in mid-walk. A process-wide table maps
 * instance ids to live nodes; constructor and destructor maintain it, and the propagate functions
 * ask it after callbacks whether the node they work on still exists. Parents enter before their
 * children, children become ready before their parents, and children leave first. Parents own
 * children, while parent_ and tree_ are plain back pointers. The table, id counter and orphan
 * lists are shared without a lock, so nodes belong on one thread.
 */
#include "engine/scene/Node.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/scene/SceneTree.hpp"

namespace eng {

namespace {

// Every live node by instance id; ids are never reused, so a stale id simply misses. Asked
// several times per node and frame (every NodeRef), so an open-addressing table: one multiply,
// usually one cache line.
class IdTable {
public:
    // Probes from the id's home slot to a match or an empty slot. The loop has no other end: it
    // relies on insert keeping at least half the slots empty.
    Node* find(uint64_t id) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = home(id);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.id == id) return s.node;
            if (s.id == 0) return nullptr;
        }
    }
    void insert(uint64_t id, Node* n) {
        // Grows before the table would be more than half full: with 1024 slots the 513th entry
        // gives 1026 > 1024 and doubles it.
        if ((count_ + 1) * 2 > slots_.size()) grow();
        size_t i = home(id);
        while (slots_[i].id != 0 && slots_[i].id != id) i = (i + 1) & mask_;
        if (slots_[i].id == 0) ++count_;
        slots_[i] = {id, n};
    }
    void erase(uint64_t id) {
        if (slots_.empty()) return;
        size_t i = home(id);
        while (slots_[i].id != id) {
            if (slots_[i].id == 0) return;
            i = (i + 1) & mask_;
        }
        // Backward shift: later entries of the run move up, so no search stops early.
        for (size_t j = (i + 1) & mask_; slots_[j].id != 0; j = (j + 1) & mask_) {
            const size_t k = home(slots_[j].id);
            // The entry at j may fill the hole at i only if its home is not between them, counted
            // round the end of the table. With the hole at 5 and an entry at 7, home 5 moves up
            // but home 6 stays, because a search from 6 would never look at 5. The second case
            // handles a run that has wrapped past the last slot.
            const bool movable = i <= j ? (k <= i || k > j) : (k <= i && k > j);
            if (movable) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = {};
        --count_;
    }

private:
    struct Slot {
        uint64_t id = 0;
        Node* node = nullptr;
    };
    // Takes the top bits of the wrapped product: 1024 slots give a shift of 54 and so an index of
    // 0..1023. Before the first grow() the shift is 64, which is undefined for this type, so
    // callers check for an empty table or grow first.
    size_t home(uint64_t id) const { return size_t((id * 0x9E3779B97F4A7C15ull) >> shift_); }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        const size_t size = old.empty() ? 1024 : old.size() * 2;
        slots_.assign(size, Slot{});
        mask_ = size - 1;
        shift_ = 64 - std::countr_zero(size);
        // insert() counts each entry again. It cannot grow again from here, as the old entries
        // fill at most a quarter of the new table.
        count_ = 0;
        for (const Slot& s : old)
            if (s.id != 0) insert(s.id, s.node);
    }
    std::vector<Slot> slots_;
    size_t mask_ = 0, count_ = 0;
    int shift_ = 64;
};

// Built on first use, inside the first Node constructor at the latest, so it also outlives nodes
// with static storage, whose destructors still need it.
IdTable& registry() {
    static IdTable r;
    return r;
}
// Starts at 1 because 0 marks an empty slot here and "no node" in NodeRef.
uint64_t g_next_id = 1;

// Splits "Enemy12" into ("Enemy", 12); no trailing digits gives number 0.
std::pair<std::string, long> split_number(const std::string& name) {
    size_t i = name.size();
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
    // A name of digits only is kept whole, so a second "12345" becomes "123452". The limit of nine
    // digits keeps the number, and the next one up, within a 32-bit long.
    if (i == name.size() || i == 0 || name.size() - i > 9) return {name, 0};
    long n = 0;
    std::from_chars(name.data() + i, name.data() + name.size(), n);
    return {name.substr(0, i), n};
}

// Path separators in a name would make the node unreachable by path.
std::string clean_name(std::string name) {
    for (char& ch : name)
        if (ch == '/') ch = '_';
    // get_node reads these two as "this node" and "the parent", so a child with such a name could
    // not be reached.
    if (name == "." || name == "..") name = "_";
    return name;
}

}  // namespace

namespace detail {
void register_owned_connection(Node* owner, std::weak_ptr<SignalCore> core, uint64_t id) {
    if (owner) owner->_own_connection(std::move(core), id);
}
}  // namespace detail

std::vector<uint64_t>& Node::orphan_frees() {
    static std::vector<uint64_t> v;
    return v;
}
std::vector<std::pair<uint64_t, std::function<void()>>>& Node::orphan_calls() {
    static std::vector<std::pair<uint64_t, std::function<void()>>> v;
    return v;
}

Node::Node() : Node(std::string()) {}

// The name is stored as given. add_child_node cleans it and replaces an empty one by class_name(),
// which would not reach a subclass's override from this constructor.
Node::Node(std::string name) : name_(std::move(name)) {
    instance_id_ = g_next_id++;
    registry().insert(instance_id_, this);
}

Node::~Node() {
    // Unregister first: anything asking during the teardown below sees this node as gone.
    registry().erase(instance_id_);
    // Children go first, while this is still a whole Node for them to look at.
    while (!children_.empty()) {
        // The child is out of the list and has no parent before its destructor runs, so nothing
        // can find it half destroyed through this node. Its tree_ stays set, which lets that
        // destructor drop the tree's references to it.
        std::unique_ptr<Node> c = std::move(children_.back());
        children_.pop_back();
        ++children_removed_;
        c->parent_ = nullptr;
        c.reset();
    }
    // A node destroyed without propagate_exit gets no _exit_tree call or tree_exiting signal: the
    // subclass part is already gone.
    end_owned_connections();
    if (tree_) {
        // Destroyed without leaving the tree (a parent deleted directly): drop the tree's references.
        for (auto& g : groups_) tree_->_group_remove(g, this);
        tree_->_node_exiting(this);
        tree_ = nullptr;
    }
}

Node* Node::from_instance_id(uint64_t id) {
    if (id == 0) return nullptr;
    return registry().find(id);
}

// ---------------------------------------------------------------- names and hierarchy

void Node::set_name(std::string name) {
    name = clean_name(name.empty() ? std::string(class_name()) : std::move(name));
    if (name == name_) return;
    if (parent_) {
        bool clash = false;
        for (auto& c : parent_->children_)
            if (c.get() != this && c->name_ == name) clash = true;
        // This node's own name does not count as taken: "Enemy2" asking for "Enemy" beside an
        // "Enemy" ends up as "Enemy2" again.
        if (clash) name = parent_->unique_child_name(name, this);
    }
    name_ = std::move(name);
}

std::string Node::unique_child_name(const std::string& wanted, const Node* except) const {
    auto taken = [&](const std::string& n) {
        for (auto& c : children_)
            if (c.get() != except && c->name_ == n) return true;
        return false;
    };
    if (!taken(wanted)) return wanted;
    auto [base, num] = split_number(wanted);
    // Counts on from the number the name already has: a clash on "Enemy" tries "Enemy2" first, one
    // on "Enemy12" tries "Enemy13".
    for (long n = std::max(2L, num + 1);; ++n) {
        std::string candidate = base + std::to_string(n);
        if (!taken(candidate)) return candidate;
    }
}

Node* Node::add_child_node(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    if (child.get() == this || child->parent_ || child->is_ancestor_of(this)) {
        // Someone else already owns this node (its parent, or it is our ancestor): deleting it
        // here would free it twice, so the pointer is let go instead.
        log_error("[Node] add_child: '" + child->name_ + "' already has an owner");
        (void)child.release();
        return nullptr;
    }
    Node* c = child.get();
    // Cleaning comes before the clash check, since it can create a clash: "A/B" turns into "A_B".
    c->name_ = clean_name(c->name_.empty() ? std::string(c->class_name()) : c->name_);
    c->name_ = unique_child_name(c->name_, nullptr);
    // Set before entering the tree, so that enter callbacks can already use the parent and the
    // path.
    c->parent_ = this;
    children_.push_back(std::move(child));
    if (tree_) {
        uint64_t id = c->instance_id_;
        // The whole branch enters before any of it becomes ready. The callbacks may take the child
        // out again or destroy it, hence the lookups by id: a destroyed child gives null, one
        // merely removed is still returned.
        c->propagate_enter(tree_);
        if (from_instance_id(id) && c->tree_) c->propagate_ready();
        if (!from_instance_id(id)) return nullptr;
    }
    child_entered.emit();
    return c;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    if (!child || child->parent_ != this) return nullptr;
    if (child->tree_) {
        uint64_t id = child->instance_id_;
        // Runs while the child is still linked to this node, so exit callbacks can use its parent
        // and siblings.
        child->propagate_exit();
        // An exit callback may have removed or destroyed it already.
        if (!from_instance_id(id) || child->parent_ != this) return nullptr;
    }
    // Searched only now, because exit callbacks may have changed the order of the children.
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            std::unique_ptr<Node> out = std::move(children_[i]);
            children_.erase(children_.begin() + static_cast<long>(i));
            out->parent_ = nullptr;
            // Tells each ChildRef of this node to drop its kept pointer and look up by id.
            ++children_removed_;
            return out;
        }
    }
    return nullptr;
}

Node* Node::get_child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

int Node::get_index() const {
    if (!parent_) return -1;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Node::set_process_mode(ProcessMode m) {
    if (m == process_mode_) return;
    process_mode_ = m;
    // The whole branch is reported, as descendants set to Inherit take their mode from here;
    // set_process concerns this node alone.
    if (tree_) tree_->_branch_changed(this);
}

void Node::set_process(bool enabled) {
    if (enabled == process_enabled_) return;
    process_enabled_ = enabled;
    if (tree_) tree_->_process_flag_changed(this);
}

void Node::move_child(Node* child, size_t to_index) {
    if (!child || child->parent_ != this) return;
    if (tree_) tree_->_branch_changed(child);
    int from = child->get_index();
    if (from < 0) return;
    std::unique_ptr<Node> p = std::move(children_[static_cast<size_t>(from)]);
    children_.erase(children_.begin() + from);
    // The index counts without the moved child: in A, B, C, moving A to 1 gives B, A, C. Too large
    // an index means the end. The child does not leave the tree, so children_removed_ stays as it
    // is.
    if (to_index > children_.size()) to_index = children_.size();
    children_.insert(children_.begin() + static_cast<long>(to_index), std::move(p));
}

Node* Node::find_child(std::string_view name, bool recursive) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    // All direct children are compared before any is searched in depth, so a near match wins over
    // one further down the same branch.
    if (recursive)
        for (auto& c : children_)
            if (Node* f = c->find_child(name, true)) return f;
    return nullptr;
}

// An empty path gives this node itself. For "/root/RunState" the first part must match the root's
// name, and the walk goes on from there with "RunState". Outside a tree an absolute path finds
// nothing.
Node* Node::get_node(std::string_view path) const {
    const Node* cur = this;
    if (!path.empty() && path.front() == '/') {
        if (!tree_) return nullptr;
        cur = tree_->get_root();
        path.remove_prefix(1);
        // The first component names the root itself.
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        if (first != cur->name_) return nullptr;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    while (cur && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Doubled and trailing slashes are harmless: "A//B/" is read as "A/B". A ".." above the
        // topmost node makes cur null, which ends the walk.
        if (part.empty() || part == ".") continue;
        if (part == "..")
            cur = cur->parent_;
        else
            cur = cur->find_child(part, false);
    }
    return const_cast<Node*>(cur);
}

// A node is not its own ancestor, so add_child_node tests for that case separately.
bool Node::is_ancestor_of(const Node* other) const {
    if (!other) return false;
    for (const Node* p = other->parent_; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

std::string Node::get_path() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n; n = n->parent_) chain.push_back(n);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // The leading slash appears only inside a tree; a detached branch gives "Main/HUD", which
        // get_node would read as relative.
        if (!out.empty() || tree_) out += '/';
        out += (*it)->name_;
    }
    return out;
}

// ---------------------------------------------------------------- groups

void Node::add_to_group(const std::string& group) {
    if (group.empty() || is_in_group(group)) return;
    // The list is kept outside a tree too, and propagate_enter passes it on when the node enters.
    groups_.push_back(group);
    if (tree_) tree_->_group_add(group, this);
}

void Node::remove_from_group(const std::string& group) {
    auto it = std::find(groups_.begin(), groups_.end(), group);
    if (it == groups_.end()) return;
    groups_.erase(it);
    if (tree_) tree_->_group_remove(group, this);
}

bool Node::is_in_group(const std::string& group) const {
    return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

// ---------------------------------------------------------------- processing

ProcessMode Node::effective_process_mode() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->process_mode_ != ProcessMode::Inherit) return n->process_mode_;
    return ProcessMode::Pausable;
}

bool Node::mode_allows(ProcessMode effective, bool paused) {
    switch (effective) {
        case ProcessMode::Disabled: return false;
        case ProcessMode::WhenPaused: return paused;
        case ProcessMode::Always: return true;
        // Covers Pausable, and Inherit as well if a caller passes it unresolved.
        default: return !paused;
    }
}

bool Node::can_process() const {
    if (!tree_) return false;
    return mode_allows(effective_process_mode(), tree_->is_paused());
}

void Node::queue_free() {
    if (queued_free_) return;
    if (tree_ && tree_->get_root() == this) return;  // the root lives as long as its tree
    // Set before queueing and not cleared here, so a second call returns early and the node is
    // queued once.
    queued_free_ = true;
    if (tree_)
        tree_->_queue_free(this);
    else
        orphan_frees().push_back(instance_id_);
}

void Node::call_deferred(std::function<void()> fn) {
    if (!fn) return;
    if (tree_)
        tree_->_queue_call(instance_id_, std::move(fn));
    else
        orphan_calls().emplace_back(instance_id_, std::move(fn));
}

// ---------------------------------------------------------------- connections

void Node::_own_connection(std::weak_ptr<detail::SignalCore> core, uint64_t id) {
    // Drop entries that ended on their own now and then, so a node that reconnects often stays small.
    if (owned_connections_.size() >= 32 && owned_connections_.size() % 32 == 0) {
        // Runs when the list has reached 32, 64, 96 and so on. An entry goes when its signal no
        // longer exists or no longer knows the connection.
        std::erase_if(owned_connections_, [](const auto& e) {
            auto c = e.first.lock();
            return !c || !c->connected_id(e.second);
        });
    }
    owned_connections_.emplace_back(std::move(core), id);
}

void Node::end_owned_connections() {
    // Taken out first, so that a connection added during the loop cannot disturb it. The
    // destructor may call this again after propagate_exit and then finds an empty list.
    auto conns = std::move(owned_connections_);
    owned_connections_.clear();
    for (auto& [weak, id] : conns)
        if (auto c = weak.lock()) c->disconnect_id(id);
}

// ---------------------------------------------------------------- notifications

void Node::propagate_enter(SceneTree* tree) {
    // Set before the callbacks, along with the groups, so _enter_tree can already use both.
    tree_ = tree;
    for (auto& g : groups_) tree->_group_add(g, this);
    tree->_node_entered(this);
    uint64_t id = instance_id_;
    _enter_tree_internal();
    _enter_tree();
    // From here on this may be a dead pointer; the id was copied to a local so that the test
    // touches no member.
    if (!from_instance_id(id)) return;
    tree_entered.emit();
    if (!from_instance_id(id) || tree_ != tree) return;
    // Index loop: an enter callback may add children (they enter on their own) or remove some.
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i].get();
        // A child added by a callback has already entered through add_child_node and must not
        // enter twice.
        if (c->tree_ != tree) c->propagate_enter(tree);
        if (!from_instance_id(id) || tree_ != tree) return;
    }
}

void Node::propagate_ready() {
    uint64_t id = instance_id_;
    std::vector<uint64_t> kids;
    kids.reserve(children_.size());
    // Ids are collected first because _ready callbacks may add, remove or destroy siblings during
    // the walk.
    for (auto& c : children_) kids.push_back(c->instance_id_);
    for (uint64_t kid : kids) {
        Node* c = from_instance_id(kid);
        if (c && c->parent_ == this && c->tree_) c->propagate_ready();
        if (!from_instance_id(id)) return;
    }
    if (!ready_done_ && tree_) {
        // Set before the callback, so a nested pass cannot run _ready twice. It is not reset on
        // exit, so a node that enters again is not made ready again.
        ready_done_ = true;
        _ready();
        if (!from_instance_id(id)) return;
        ready.emit();
    }
}

void Node::propagate_exit() {
    // Kept in a local, as the cleanup below needs the tree whatever the callbacks do to tree_.
    SceneTree* tree = tree_;
    if (!tree) return;
    uint64_t id = instance_id_;
    // Children leave first, last child first.
    for (size_t i = children_.size(); i-- > 0;) {
        // Callbacks may shorten the list: if five children become three after index 4, index 3 is
        // skipped and the walk goes on at 2.
        if (i >= children_.size()) continue;
        Node* c = children_[i].get();
        if (c->tree_) c->propagate_exit();
        if (!from_instance_id(id)) return;
    }
    _exit_tree();
    if (!from_instance_id(id)) return;
    tree_exiting.emit();
    if (!from_instance_id(id)) return;
    _exit_tree_internal();
    // Connections, groups and tree_ last until after the exit callbacks, which can therefore still
    // use them. Owned connections end here for good, so a node that enters again has to connect
    // again.
    end_owned_connections();
    for (auto& g : groups_) tree->_group_remove(g, this);
    tree->_node_exiting(this);
    tree_ = nullptr;
}

}  // namespace eng
