#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/SceneTree.hpp"

using namespace eng;

namespace {

// Writes every notification into a shared journal, as "enter:A".
struct Probe : Node {
    std::vector<std::string>* journal;
    Probe(std::string name, std::vector<std::string>* j) : Node(std::move(name)), journal(j) {}
    void _enter_tree() override { journal->push_back("enter:" + get_name()); }
    void _ready() override { journal->push_back("ready:" + get_name()); }
    void _exit_tree() override { journal->push_back("exit:" + get_name()); }
    void _process(double) override { journal->push_back("process:" + get_name()); }
};

std::unique_ptr<Probe> probe(const std::string& name, std::vector<std::string>& j) {
    return std::make_unique<Probe>(name, &j);
}

}  // namespace

TEST(Node, EnterTopDownReadyBottomUpExitChildrenFirst) {
    std::vector<std::string> j;  // outlives the tree, whose teardown still reports exits
    SceneTree tree;
    auto a = probe("A", j);
    Probe* b = a->add_child(probe("B", j));
    b->add_child(probe("C", j));
    a->add_child(probe("D", j));
    EXPECT_TRUE(j.empty()) << "nothing runs outside the tree";

    Node* an = tree.get_root()->add_child(std::move(a));
    EXPECT_EQ(j, (std::vector<std::string>{"enter:A", "enter:B", "enter:C", "enter:D", "ready:C", "ready:B",
                                           "ready:D", "ready:A"}));
    j.clear();
    auto back = tree.get_root()->remove_child(an);
    EXPECT_EQ(j, (std::vector<std::string>{"exit:D", "exit:C", "exit:B", "exit:A"}));
    EXPECT_FALSE(back->is_inside_tree());
    EXPECT_FALSE(back->get_child(0)->is_inside_tree());

    // Ready runs once: adding the same subtree again enters it but does not ready it again.
    j.clear();
    tree.get_root()->add_child(std::move(back));
    EXPECT_EQ(j, (std::vector<std::string>{"enter:A", "enter:B", "enter:C", "enter:D"}));
}

TEST(Node, SignalsFollowNotifications) {
    std::vector<std::string> j;  // outlives the tree, whose teardown still reports exits
    SceneTree tree;
    auto n = probe("N", j);
    n->tree_entered.connect([&] { j.push_back("sig:entered"); });
    n->ready.connect([&] { j.push_back("sig:ready"); });
    n->tree_exiting.connect([&] { j.push_back("sig:exiting"); });
    Node* raw = tree.get_root()->add_child(std::move(n));
    tree.get_root()->remove_child(raw);
    EXPECT_EQ(j, (std::vector<std::string>{"enter:N", "sig:entered", "ready:N", "sig:ready", "exit:N",
                                           "sig:exiting"}));
}

TEST(Node, SiblingNamesStayUnique) {
    Node parent("P");
    Node* a = parent.add_child(std::make_unique<Node>("Enemy"));
    Node* b = parent.add_child(std::make_unique<Node>("Enemy"));
    Node* c = parent.add_child(std::make_unique<Node>("Enemy"));
    Node* d = parent.add_child(std::make_unique<Node>());
    EXPECT_EQ(a->get_name(), "Enemy");
    EXPECT_EQ(b->get_name(), "Enemy2");
    EXPECT_EQ(c->get_name(), "Enemy3");
    EXPECT_EQ(d->get_name(), "Node");
    d->set_name("Enemy");
    EXPECT_EQ(d->get_name(), "Enemy4") << "renaming onto a sibling's name gets a suffix";
    a->set_name("Enemy");
    EXPECT_EQ(a->get_name(), "Enemy") << "a node does not clash with itself";
}

TEST(Node, PathLookup) {
    SceneTree tree;
    Node* main = tree.get_root()->add_child(std::make_unique<Node>("Main"));
    Node* cm = main->add_child(std::make_unique<Node>("CombatManager"));
    Node* bullets = cm->add_child(std::make_unique<Node>("Bullets"));
    Node* hud = main->add_child(std::make_unique<Node>("HUD"));
    Node* svc = tree.add_service(std::make_unique<Node>("RunState"));

    struct Case {
        Node* from;
        const char* path;
        Node* want;
    } cases[] = {
        {main, "CombatManager/Bullets", bullets},
        {main, "CombatManager//Bullets/", bullets},
        {bullets, "..", cm},
        {bullets, "../../HUD", hud},
        {bullets, ".", bullets},
        {bullets, "", bullets},
        {bullets, "/root/RunState", svc},
        {bullets, "/root", tree.get_root()},
        {bullets, "/RunState", nullptr},
        {main, "Missing/Bullets", nullptr},
        {tree.get_root(), "../..", nullptr},
    };
    for (auto& c : cases) EXPECT_EQ(c.from->get_node(c.path), c.want) << c.path;
    EXPECT_EQ(bullets->get_path(), "/root/Main/CombatManager/Bullets");
    EXPECT_TRUE(main->is_ancestor_of(bullets));
    EXPECT_FALSE(bullets->is_ancestor_of(main));
    EXPECT_EQ(main->find_child("Bullets", true), bullets);
    EXPECT_EQ(main->find_child("Bullets", false), nullptr);

    // Outside a tree, absolute paths find nothing and relative ones still work.
    Node loose("Loose");
    Node* kid = loose.add_child(std::make_unique<Node>("Kid"));
    EXPECT_EQ(kid->get_node("/root/Loose"), nullptr);
    EXPECT_EQ(kid->get_node(".."), &loose);
}

TEST(Node, AddChildRefusesCyclesAndMoveChildReorders) {
    Node p("P");
    Node* a = p.add_child(std::make_unique<Node>("A"));
    Node* b = p.add_child(std::make_unique<Node>("B"));
    Node* c = p.add_child(std::make_unique<Node>("C"));
    p.move_child(c, 0);
    EXPECT_EQ(p.get_child(0), c);
    EXPECT_EQ(p.get_child(1), a);
    EXPECT_EQ(b->get_index(), 2);
    p.move_child(c, 99);
    EXPECT_EQ(c->get_index(), 2);
    EXPECT_EQ(p.get_child(7), nullptr);

    // Handing over a node that already has an owner is refused without freeing it.
    LogCapture log;
    EXPECT_EQ(a->add_child_node(std::unique_ptr<Node>(&p)), nullptr);  // would make a cycle
    EXPECT_EQ(p.add_child_node(std::unique_ptr<Node>(b)), nullptr);    // already p's child
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(p.get_child_count(), 3u);
    EXPECT_EQ(b->get_parent(), &p);

    // Names that would break paths are cleaned.
    Node* odd = p.add_child(std::make_unique<Node>("a/b"));
    EXPECT_EQ(odd->get_name(), "a_b");
    EXPECT_EQ(p.get_node("a_b"), odd);
    odd->set_name("..");
    EXPECT_EQ(odd->get_name(), "_");
}

TEST(Node, RootCannotBeQueuedForFreeing) {
    SceneTree tree;
    NodeRef<Node> root(tree.get_root());
    tree.get_root()->queue_free();
    tree.process_frame(0.016);
    EXPECT_TRUE(root.valid());
    EXPECT_EQ(tree.get_root()->get_name(), "root");
}

TEST(Node, GroupsKeepJoinOrderAndLeaveWithTheTree) {
    SceneTree tree;
    Node* a = tree.get_root()->add_child(std::make_unique<Node>("A"));
    auto b_own = std::make_unique<Node>("B");
    b_own->add_to_group("enemies");  // joins the tree's list on entering
    a->add_to_group("enemies");
    a->add_to_group("enemies");  // twice is once
    Node* b = tree.get_root()->add_child(std::move(b_own));
    Node* c = tree.get_root()->add_child(std::make_unique<Node>("C"));
    c->add_to_group("enemies");
    EXPECT_EQ(tree.get_nodes_in_group("enemies"), (std::vector<Node*>{a, b, c}));
    EXPECT_EQ(tree.get_first_node_in_group("enemies"), a);

    auto held = tree.get_root()->remove_child(b);
    EXPECT_EQ(tree.get_nodes_in_group("enemies"), (std::vector<Node*>{a, c}));
    EXPECT_TRUE(held->is_in_group("enemies")) << "membership is kept while outside the tree";
    a->remove_from_group("enemies");
    EXPECT_EQ(tree.get_nodes_in_group("enemies"), (std::vector<Node*>{c}));
    EXPECT_TRUE(tree.get_nodes_in_group("towers").empty());

    // A node freeing another during call_group: the freed one is still called (frees wait for
    // the frame's end), and nothing dangles afterwards.
    Node* d = tree.get_root()->add_child(std::make_unique<Node>("D"));
    d->add_to_group("enemies");
    int calls = 0;
    tree.call_group("enemies", [&](Node* n) {
        ++calls;
        if (n == c) d->queue_free();
    });
    EXPECT_EQ(calls, 2);
    tree.flush();
    EXPECT_EQ(tree.get_nodes_in_group("enemies"), (std::vector<Node*>{c}));
}

TEST(Node, QueueFreeWaitsForTheFrameEndAndNodeRefSeesIt) {
    std::vector<std::string> j;  // outlives the tree, whose teardown still reports exits
    SceneTree tree;
    Node* parent = tree.get_root()->add_child(std::make_unique<Node>("Parent"));
    Node* kid = parent->add_child(probe("Kid", j));
    NodeRef<Node> pref(parent), kref(kid);
    NodeRef<Probe> typed(static_cast<Probe*>(kid));
    uint64_t kid_id = kid->get_instance_id();

    parent->queue_free();
    parent->queue_free();  // twice is harmless
    EXPECT_EQ(Node::from_instance_id(kid_id), kid) << "still there until the frame ends";
    EXPECT_FALSE(pref) << "a ref to a node queued for freeing answers false at once";
    EXPECT_TRUE(pref.get() != nullptr);
    tree.process_frame(0.016);
    EXPECT_EQ(pref.get(), nullptr);
    EXPECT_EQ(kref.get(), nullptr) << "freeing a parent frees its children";
    EXPECT_EQ(typed.get(), nullptr);
    EXPECT_FALSE(typed);
    EXPECT_EQ(Node::from_instance_id(kid_id), nullptr);
    EXPECT_EQ(tree.get_root()->get_child_count(), 0u);
    EXPECT_EQ(std::count(j.begin(), j.end(), "exit:Kid"), 1);

    NodeRef<Node> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.get(), nullptr);
}

TEST(Node, FreedDuringSignalEmissionIsRemovedAtFrameEnd) {
    SceneTree tree;
    Signal<int> hit;
    std::vector<int> seen;
    Node* a = tree.get_root()->add_child(std::make_unique<Node>("A"));
    Node* b = tree.get_root()->add_child(std::make_unique<Node>("B"));
    NodeRef<Node> aref(a), bref(b);
    // A frees itself and B from inside the emission; B's own callback still runs in this emission
    // (nothing is freed before the frame ends) and nothing is touched after.
    hit.connect(a, [&, a](int v) {
        seen.push_back(v);
        a->queue_free();
        b->queue_free();
    });
    hit.connect(b, [&](int v) { seen.push_back(v * 10); });
    hit.emit(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 10}));
    tree.process_frame(0.016);
    EXPECT_FALSE(aref.get());
    EXPECT_FALSE(bref.get());
    // Their owned connections ended with them.
    EXPECT_EQ(hit.connection_count(), 0u);
    hit.emit(2);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Node, FreedDuringParentIterationIsSafe) {
    SceneTree tree;
    Node* parent = tree.get_root()->add_child(std::make_unique<Node>("Parent"));
    for (int i = 0; i < 5; ++i) parent->add_child(std::make_unique<Node>("K"));
    // Freeing every other child while walking the children list directly.
    size_t walked = 0;
    for (auto& c : parent->get_children()) {
        ++walked;
        if (c->get_index() % 2 == 0) c->queue_free();
        c->queue_free();
    }
    EXPECT_EQ(walked, 5u);
    tree.flush();
    EXPECT_EQ(parent->get_child_count(), 0u);
}

TEST(Node, OwnedConnectionsEndOnExitOthersStay) {
    SceneTree tree;
    Signal<> sig;
    int owned = 0, free_calls = 0;
    auto screen = std::make_unique<Node>("Screen");
    Connection before = sig.connect(screen.get(), [&] { ++owned; });  // made before entering
    Node* s = tree.get_root()->add_child(std::move(screen));
    Connection plain = sig.connect([&] { ++free_calls; });
    sig.emit();
    EXPECT_EQ(owned, 1);
    auto held = tree.get_root()->remove_child(s);
    EXPECT_FALSE(before.connected());
    EXPECT_TRUE(plain.connected());
    sig.emit();
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(free_calls, 2);

    // A connection owned by a node that dies outside any tree also ends.
    {
        Node loose("Loose");
        sig.connect(&loose, [&] { ++owned; });
    }
    sig.emit();
    EXPECT_EQ(owned, 1);

    // The signal dying first leaves nothing dangling in the owner.
    {
        Signal<> short_lived;
        short_lived.connect(held.get(), [] {});
    }
    held.reset();
}

TEST(Node, CallDeferredRunsAtFrameEndInOrderAndSkipsFreedNodes) {
    std::vector<std::string> j;  // outlives the tree, whose teardown still reports exits
    SceneTree tree;
    Node* a = tree.get_root()->add_child(std::make_unique<Node>("A"));
    Node* b = tree.get_root()->add_child(std::make_unique<Node>("B"));
    a->call_deferred([&] { j.push_back("a1"); });
    b->call_deferred([&] { j.push_back("b"); });
    a->call_deferred([&, a] {
        j.push_back("a2");
        a->call_deferred([&] { j.push_back("a3"); });  // queued during the flush: same flush
    });
    b->queue_free();
    EXPECT_TRUE(j.empty());
    tree.process_frame(0.016);
    EXPECT_EQ(j, (std::vector<std::string>{"a1", "a2", "a3"}));

    // Deferred add_child while the parent is being walked.
    Node* p = tree.get_root()->add_child(std::make_unique<Node>("P"));
    p->call_deferred([p] { p->add_child(std::make_unique<Node>("Late")); });
    EXPECT_EQ(p->get_child_count(), 0u);
    tree.flush();
    EXPECT_EQ(p->get_child_count(), 1u);
}

TEST(Node, ProcessModesAgainstPause) {
    struct Case {
        ProcessMode parent, child;
        bool runs_unpaused, runs_paused;
    } cases[] = {
        {ProcessMode::Inherit, ProcessMode::Inherit, true, false},
        {ProcessMode::Pausable, ProcessMode::Inherit, true, false},
        {ProcessMode::Always, ProcessMode::Inherit, true, true},
        {ProcessMode::WhenPaused, ProcessMode::Inherit, false, true},
        {ProcessMode::Disabled, ProcessMode::Inherit, false, false},
        {ProcessMode::Disabled, ProcessMode::Always, true, true},
        {ProcessMode::Always, ProcessMode::Pausable, true, false},
        {ProcessMode::Inherit, ProcessMode::Disabled, false, false},
    };
    int i = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(i++);
        std::vector<std::string> j;
        SceneTree tree;
        Node* p = tree.get_root()->add_child(std::make_unique<Node>("P"));
        p->set_process_mode(c.parent);
        Node* k = p->add_child(probe("K", j));
        k->set_process_mode(c.child);
        j.clear();
        tree.process_frame(0.1);
        EXPECT_EQ(!j.empty(), c.runs_unpaused);
        EXPECT_EQ(k->can_process(), c.runs_unpaused);
        j.clear();
        tree.set_paused(true);
        tree.process_frame(0.1);
        EXPECT_EQ(!j.empty(), c.runs_paused);
        EXPECT_EQ(k->can_process(), c.runs_paused);
    }
    Node loose;
    EXPECT_FALSE(loose.can_process()) << "outside the tree nothing processes";
}

TEST(Node, ProcessingPassSkipsNewAndFreedNodes) {
    std::vector<std::string> j;  // outlives the tree, whose teardown still reports exits
    SceneTree tree;
    struct Spawner : Node {
        std::vector<std::string>* j;
        Node* victim = nullptr;
        void _process(double) override {
            j->push_back("spawner");
            get_parent()->add_child(std::make_unique<Probe>("New", j));
            if (victim) victim->queue_free();
            victim = nullptr;
        }
    };
    auto sp = std::make_unique<Spawner>();
    sp->j = &j;
    Spawner* s = tree.get_root()->add_child(std::move(sp));
    s->victim = tree.get_root()->add_child(probe("Victim", j));
    j.clear();
    tree.process_frame(0.016);
    EXPECT_EQ(j, (std::vector<std::string>{"spawner", "enter:New", "ready:New", "exit:Victim"}));
    j.clear();
    tree.process_frame(0.016);
    EXPECT_EQ(std::count(j.begin(), j.end(), "process:New"), 1) << "processed from the next frame on";
}

TEST(Node, DeltaFollowsTimeScaleUnlessIgnored) {
    SceneTree tree;
    struct Clock : Node {
        double total = 0;
        void _process(double d) override { total += d; }
    };
    Clock* scaled = tree.get_root()->add_child(std::make_unique<Clock>());
    Clock* real = tree.get_root()->add_child(std::make_unique<Clock>());
    real->set_ignore_time_scale(true);
    tree.set_time_scale(3.0);
    tree.process_frame(0.5);
    EXPECT_DOUBLE_EQ(scaled->total, 1.5);
    EXPECT_DOUBLE_EQ(real->total, 0.5);
    tree.set_time_scale(-2);
    EXPECT_EQ(tree.get_time_scale(), 0.0);
    scaled->set_process(false);
    tree.set_time_scale(1);
    tree.process_frame(0.5);
    EXPECT_DOUBLE_EQ(scaled->total, 1.5);
}

TEST(Node, DestroyingASubtreeInsideTheTreeLeavesNoDanglingReferences) {
    SceneTree tree;
    Node* p = tree.get_root()->add_child(std::make_unique<Node>("P"));
    Node* k = p->add_child(std::make_unique<Node>("K"));
    k->add_to_group("g");
    k->queue_free();
    // The parent goes in the same flush, before or after the child: both orders are safe.
    p->queue_free();
    tree.flush();
    EXPECT_TRUE(tree.get_nodes_in_group("g").empty());
}

TEST(Node, ChildRefAnswersAsNodeRefThroughEveryWayAChildGoes) {
    // A kept child pointer goes stale when the child leaves; each way below must give what a
    // lookup by id gives (NodeRef), in the tree and outside it, and never the freed pointer.
    struct Label2 : Node {
        using Node::Node;
    };
    struct Case {
        const char* what;
        std::function<void(SceneTree&, Node& parent, Node* kid, std::unique_ptr<Node>& held)> change;
        bool kid_still_answers;
    } cases[] = {
        {"nothing", [](SceneTree&, Node&, Node*, std::unique_ptr<Node>&) {}, true},
        {"queued for freeing", [](SceneTree&, Node&, Node* k, std::unique_ptr<Node>&) { k->queue_free(); }, false},
        {"freed at the frame end",
         [](SceneTree& t, Node&, Node* k, std::unique_ptr<Node>&) {
             k->queue_free();
             t.process_frame(0.016);
         },
         false},
        {"removed and destroyed, a new child in its place",
         [](SceneTree&, Node& p, Node* k, std::unique_ptr<Node>&) {
             p.remove_child(k).reset();
             p.add_child(std::make_unique<Label2>("Kid"));  // may take the freed address
         },
         false},
        {"removed and held", [](SceneTree&, Node& p, Node* k, std::unique_ptr<Node>& h) { h = p.remove_child(k); }, true},
        {"moved to another parent",
         [](SceneTree& t, Node& p, Node* k, std::unique_ptr<Node>&) { t.get_root()->add_child(p.remove_child(k)); },
         true},
        {"a sibling removed", [](SceneTree&, Node& p, Node*, std::unique_ptr<Node>&) { p.remove_child(p.get_child(0)).reset(); }, true},
        {"moved among its siblings", [](SceneTree&, Node& p, Node* k, std::unique_ptr<Node>&) { p.move_child(k, 0); }, true},
    };
    for (bool in_tree : {true, false}) {
        for (const Case& c : cases) {
            SceneTree tree;
            auto own = std::make_unique<Node>("Parent");
            Node* parent = own.get();
            if (in_tree) tree.get_root()->add_child(std::move(own));
            parent->add_child(std::make_unique<Node>("Sibling"));
            auto* kid = parent->add_child(std::make_unique<Label2>("Kid"));
            ChildRef<Label2> kept(*parent, kid);
            NodeRef<Label2> by_id(kid);
            ASSERT_EQ(kept.live(), kid);
            std::unique_ptr<Node> held;
            c.change(tree, *parent, kid, held);
            EXPECT_EQ(kept.live(), by_id.live()) << c.what << (in_tree ? " in the tree" : " outside");
            EXPECT_EQ(kept.get(), by_id.get()) << c.what;
            EXPECT_EQ(kept.valid(), c.kid_still_answers) << c.what << (in_tree ? " in the tree" : " outside");
            // Asked again after the change (the pointer kept anew, or not), it still agrees.
            EXPECT_EQ(kept.live(), by_id.live()) << c.what;
        }
    }
}
