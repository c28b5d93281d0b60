/*
 * Follows scenes from text to live nodes: ClassRegistry supplies the classes and their typed
 * properties, SceneFile parses the text and instantiates it, and SceneTree takes over the result.
 * Syntax is judged while parsing, whereas node types and property values are judged while
 * instantiating, so the two steps report different problems. The registry and the scene cache are
 * shared by the whole process, which is why tests register Probe again and clear the cache around
 * their own files. LogCapture collects the messages that the checks look for.
 */
#include <gtest/gtest.h>

#include "TempDir.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"

using namespace eng;

namespace {

// A screen-like class with exported values; remembers what it saw on entering the tree.
class Probe : public Node2D {
public:
    // Counts constructions over the whole process, so tests compare it with an earlier reading and
    // not with a fixed number.
    Probe() { ++made; }
    const char* class_name() const override { return "Probe"; }
    int power = 1;
    std::string title = "sin titulo";
    Rect2 area{0, 0, 10, 10};
    // Stays at -1 until the node enters a tree, then keeps the power it had at that moment.
    int power_on_enter = -1;
    void _enter_tree() override { power_on_enter = power; }
    static inline int made = 0;
};

// Runs at the start of each test that needs Probe, so registering the same class again must be
// harmless. The order of the fields is the order get_properties reports, with area last. The
// default given for area differs on purpose from the member's initial value, so a test can tell
// which of the two the registry uses.
void register_probe() {
    ClassRegistry::global()
        .add_class<Probe>("Probe", "Node2D")
        .field("power", &Probe::power)
        .field("title", &Probe::title)
        .field("area", &Probe::area)
        .default_value(Rect2(1, 2, 3, 4));
}

// Four nodes, three levels deep. The first block is the root even though it names "." as its
// parent; in later blocks "." means that root, and longer parent paths start below it. The values
// mix number types on purpose: rotation is written as an int and z_index as 4.0.
const char* kScene =
    "# battle skeleton\n"
    "[node name=\"Battle\" type=\"Probe\" parent=\".\"]\n"
    "power = 3\n"
    "title = \"Batalla\"\n"
    "position = Vector2(10, 20)\n"
    "\n"
    "[node name=\"HUD\" type=\"CanvasLayer\" parent=\".\"]\n"
    "layer = 5\n"
    "\n"
    "[node name=\"Marker\" type=\"Node2D\" parent=\"HUD\" groups=[\"markers\", \"ui\"]]\n"
    "rotation = 1          # an int where a float is expected is fine\n"
    "scale = Vector2(2, 2)\n"
    "modulate = Color(1, 0.5, 0.5)\n"
    "z_index = 4.0\n"
    "visible = false\n"
    "\n"
    "[node name=\"Camera\" type=\"Camera2D\" parent=\"HUD/Marker\"]\n"
    "offset = Vector2(0, -5)\n";

}  // namespace

TEST(ClassRegistry, PropertiesInheritAndConvert) {
    register_probe();
    ClassRegistry& reg = ClassRegistry::global();
    EXPECT_TRUE(reg.is_class("Probe", "Node"));
    EXPECT_TRUE(reg.is_class("Camera2D", "CanvasItem"));
    EXPECT_FALSE(reg.is_class("CanvasLayer", "CanvasItem"));
    EXPECT_EQ(reg.create("CanvasItem"), nullptr) << "abstract";
    EXPECT_EQ(reg.create("Nope"), nullptr);

    std::vector<std::string> names;
    // The list runs from the base class down to the class itself, so inherited names precede
    // Probe's own.
    for (auto* p : reg.get_properties("Probe")) names.push_back(p->name);
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(names.front(), "name") << "the parent's properties come first";
    EXPECT_NE(std::find(names.begin(), names.end(), "visible"), names.end());
    EXPECT_EQ(names.back(), "area");

    std::unique_ptr<Node> n = reg.create("Probe");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(reg.set_property(*n, "position", Vector2(3, 4)), Error::OK);
    // Numbers convert when nothing is lost: the int 2 becomes the float 2.0, and 7.0 becomes the
    // int 7. Further down 7.5 is refused for the same int property.
    EXPECT_EQ(reg.set_property(*n, "rotation", 2), Error::OK);
    EXPECT_EQ(reg.set_property(*n, "z_index", 7.0), Error::OK);
    EXPECT_EQ(reg.set_property(*n, "name", "Renamed"), Error::OK);
    {
        // Each refusal logs exactly one line and leaves the node as it was, so position and
        // z_index still hold their earlier values in the checks after this block.
        LogCapture log;
        EXPECT_EQ(reg.set_property(*n, "position", "3,4"), Error::ERR_INVALID_PARAMETER);
        EXPECT_EQ(reg.set_property(*n, "z_index", 7.5), Error::ERR_INVALID_PARAMETER);
        EXPECT_EQ(reg.set_property(*n, "nonsense", 1), Error::ERR_INVALID_PARAMETER);
        EXPECT_EQ(log.lines().size(), 3u);
    }
    // The cast is unchecked; it holds because the node was created under the name "Probe".
    auto* probe = static_cast<Probe*>(n.get());
    EXPECT_EQ(probe->position, Vector2(3, 4));
    EXPECT_EQ(reg.get_property(*n, "rotation"), Variant(2.0));
    EXPECT_EQ(reg.get_property(*n, "z_index"), Variant(7));
    EXPECT_EQ(n->get_name(), "Renamed");
    EXPECT_EQ(reg.get_property(*n, "missing", "d").as_string(), "d");

    EXPECT_EQ(reg.get_property_default("Probe", "power"), Variant(1)) << "read from a fresh instance";
    EXPECT_EQ(reg.get_property_default("Probe", "area"), Variant(Rect2(1, 2, 3, 4))) << "explicit default";
    EXPECT_EQ(reg.get_property_default("Node2D", "scale"), Variant(Vector2(1, 1)));
    EXPECT_EQ(reg.get_property_default("CanvasLayer", "layer"), Variant(1));

    // A setter never touches a node of an unrelated class, whatever the registry is told.
    Node plain;
    // OK does not mean that something was written: plain is a bare Node and has no position to
    // set.
    EXPECT_EQ(reg.set_property_as("Node2D", plain, "position", Vector2(1, 1)), Error::OK);
    EXPECT_EQ(reg.get_property(plain, "name"), Variant(plain.get_name()));
}

TEST(SceneFile, BuildsTheTreeWithStoredAndExportedValues) {
    register_probe();
    SceneFile f;
    // The second argument is the name that messages put before the line number.
    ASSERT_EQ(f.parse(kScene, "Battle.scene"), Error::OK);
    ASSERT_EQ(f.nodes().size(), 4u);
    EXPECT_EQ(f.find_node("HUD/Marker")->groups, (std::vector<std::string>{"markers", "ui"}));
    EXPECT_EQ(f.root_properties().get("power"), Variant(3));

    LogCapture log;
    // Overrides apply to the root only. Power goes from 3 in the file to 9 and position from (10,
    // 20) to (1, 1), while title, which is not overridden, keeps the file's value.
    std::unique_ptr<Node> root = f.instantiate(Dictionary{{"power", 9}, {"position", Vector2(1, 1)}});
    // The streamed message is evaluated only when the check fails, so an empty log is never
    // indexed.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    auto* battle = dynamic_cast<Probe*>(root.get());
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->get_name(), "Battle");
    EXPECT_EQ(battle->title, "Batalla");
    EXPECT_EQ(battle->power, 9) << "overrides win over the file";
    EXPECT_EQ(battle->position, Vector2(1, 1));
    auto* hud = root->get_node_as<CanvasLayer>("HUD");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->layer, 5);
    auto* marker = root->get_node_as<Node2D>("HUD/Marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_DOUBLE_EQ(marker->rotation, 1.0);
    EXPECT_EQ(marker->scale, Vector2(2, 2));
    EXPECT_EQ(marker->get_modulate(), Color(1, 0.5, 0.5, 1));
    EXPECT_EQ(marker->get_z_index(), 4);
    EXPECT_FALSE(marker->is_visible());
    EXPECT_TRUE(marker->is_in_group("ui"));
    auto* cam = root->get_node_as<Camera2D>("HUD/Marker/Camera");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->offset, Vector2(0, -5));

    // Exported values are in place before the node enters the tree.
    SceneTree tree;
    // Ownership moves to the tree, but the node stays at the same address, so battle can still be
    // read below.
    tree.set_current_scene_now(std::move(root), "scenes/Battle");
    // Had the values been set after entering the tree, this would be 1, the initial value of
    // power.
    EXPECT_EQ(battle->power_on_enter, 9);
    EXPECT_EQ(tree.get_nodes_in_group("markers").size(), 1u);

    // Written back, the file reads the same.
    SceneFile again;
    ASSERT_EQ(again.parse(f.encode_to_text()), Error::OK);
    // Two encodings are compared, not an encoding with kScene, whose comments and spacing need not
    // survive.
    EXPECT_EQ(again.encode_to_text(), f.encode_to_text());
    ASSERT_EQ(again.nodes().size(), 4u);
    EXPECT_EQ(again.find_node("HUD/Marker/Camera")->properties, f.find_node("HUD/Marker/Camera")->properties);
}

TEST(SceneFile, BadLinesAreReportedAndTheRestLoads) {
    register_probe();
    // The number beside each row is its line in the scene text, and the messages checked below use
    // the same numbers.
    const char* text =
        "[node name=\"Root\" type=\"Node2D\"]\n"     // 1
        "position = Vector2(1, 2\n"                  // 2 broken value
        "scale = Vector2(3, 3)\n"                    // 3
        "just some words\n"                          // 4
        "[node name=\"A\" type=\"Mystery\" parent=\".\"]\n"  // 5 unknown type: a plain Node
        "power = 1\n"                                // 6 unknown property (on a Node)
        "[node name=\"B\" parent=\".\"]\n"           // 7 no type
        "visible = true\n"                           // 8 belongs to the skipped block
        "[node name=\"C\" type=\"Node2D\" parent=\"Nowhere\"]\n"  // 9 missing parent
        "[node name=\"D\" type=\"Probe\" parent=\"A\"]\n"         // 10
        "power = \"strong\"\n"                       // 11 wrong type
        "title = \"ok\"\n"                           // 12
        "[scene format=2]\n"                         // 13 not a node header
        "[node name=\"E\" type=\"Node2D\" parent=\"A\"] extra\n";  // 14
    LogCapture log;
    SceneFile f;
    // The error says that something was wrong, not that nothing was loaded: the good blocks stay
    // usable, and instantiate works on them below.
    EXPECT_EQ(f.parse(text, "res://scenes/Bad.scene"), Error::ERR_PARSE_ERROR);
    std::vector<int> lines;
    for (const auto& i : f.issues()) lines.push_back(i.line);
    EXPECT_EQ(lines, (std::vector<int>{3, 4, 7, 9, 13, 14}));
    EXPECT_TRUE(log.contains("res://scenes/Bad.scene:3: expected ',' or ')', found character 's' (in position, which "
                             "starts on line 2)"))
        << log.lines()[0];

    // Drops the parser's messages, so the checks below see only what instantiate reports.
    log.clear();
    std::unique_ptr<Node> root = f.instantiate();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(static_cast<Node2D*>(root.get())->scale, Vector2(3, 3));
    EXPECT_EQ(static_cast<Node2D*>(root.get())->position, Vector2(0, 0));
    Node* a = root->get_node("A");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->class_name(), "Node");
    auto* d = root->get_node_as<Probe>("A/D");
    ASSERT_NE(d, nullptr);
    // The refused string leaves power at its initial 1, and the next property of the same node is
    // still applied.
    EXPECT_EQ(d->power, 1);
    EXPECT_EQ(d->title, "ok");
    // Only A hangs below the root: B was skipped for having no type and C for its missing parent.
    EXPECT_EQ(root->get_child_count(), 1u);
    EXPECT_TRUE(log.contains("res://scenes/Bad.scene:5: unknown node type Mystery"));
    EXPECT_TRUE(log.contains("res://scenes/Bad.scene:5: Node has no property power"));
    EXPECT_TRUE(log.contains("res://scenes/Bad.scene:10: Probe.power expects int, not String"));

    SceneFile empty;
    // Text without any node is no error, yet instantiate then returns null, so an OK from parse
    // does not promise a root.
    EXPECT_EQ(empty.parse("# nothing\n"), Error::OK);
    EXPECT_EQ(empty.instantiate(), nullptr);
}

TEST(SceneFile, InstancedByPathCachedAndReloaded) {
    register_probe();
    TempDir dir;
    OS::init_for_tests(dir / "u", dir / "d");
    // The cache is static and keeps scenes by path, so entries from elsewhere could stand in for
    // the files written next.
    SceneFile::clear_cache();
    // The temporary data folder has no scenes folder yet; the write creates it.
    ASSERT_EQ(OS::write_file_atomic("res://scenes/Battle.scene", kScene), Error::OK);
    // Inner names an instance in place of a type: the whole Battle scene is built there, and power
    // = 5 overrides its root's 3. Extra then attaches to HUD, a node that exists only inside the
    // instanced scene.
    ASSERT_EQ(OS::write_file_atomic("res://scenes/Wrapper.scene",
                                    "[node name=\"W\" type=\"Node\"]\n"
                                    "[node name=\"Inner\" parent=\".\" instance=\"scenes/Battle\"]\n"
                                    "power = 5\n"
                                    "[node name=\"Extra\" type=\"Node\" parent=\"Inner/HUD\"]\n"),
              Error::OK);
    // A scene that instances itself would never finish building without a depth limit.
    ASSERT_EQ(OS::write_file_atomic("res://scenes/Loop.scene",
                                    "[node name=\"L\" type=\"Node\"]\n"
                                    "[node name=\"Again\" parent=\".\" instance=\"scenes/Loop\"]\n"),
              Error::OK);

    int before = Probe::made;
    EXPECT_EQ(SceneFile::read_root_properties("scenes/Battle").get("title"), Variant("Batalla"));
    EXPECT_EQ(Probe::made, before) << "reading stored values builds nothing";

    std::unique_ptr<Node> w = SceneFile::instance("scenes/Wrapper");
    ASSERT_NE(w, nullptr);
    auto* inner = w->get_node_as<Probe>("Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->power, 5);
    EXPECT_EQ(inner->title, "Batalla");
    EXPECT_NE(w->get_node("Inner/HUD/Extra"), nullptr);

    {
        LogCapture log;
        std::unique_ptr<Node> loop = SceneFile::instance("scenes/Loop");
        // Reaching the depth limit logs a message and ends the nesting, but the outer scene is
        // still returned.
        ASSERT_NE(loop, nullptr);
        EXPECT_TRUE(log.contains("nested too deep"));
    }

    ASSERT_EQ(OS::write_file_atomic("res://scenes/Battle.scene",
                                    "[node name=\"Battle\" type=\"Probe\"]\npower = 42\n"),
              Error::OK);
    // The file already says 42, but the parsed copy in the cache still says 3. The temporary node
    // lives until the end of the statement, long enough to read its power.
    EXPECT_EQ(static_cast<Probe*>(SceneFile::instance("scenes/Battle").get())->power, 3) << "cached until reload";
    EXPECT_EQ(SceneFile::reload("scenes/Battle"), Error::OK);
    std::unique_ptr<Node> fresh = SceneFile::instance("res://scenes/Battle.scene");
    EXPECT_EQ(static_cast<Probe*>(fresh.get())->power, 42);
    EXPECT_EQ(fresh->get_child_count(), 0u);

    SceneTree tree;
    LogCapture log;
    // The result counts newly registered scenes: Battle, Wrapper and Loop. A second call therefore
    // returns 0.
    EXPECT_EQ(SceneFile::register_scenes(tree.scenes()), 3);
    EXPECT_TRUE(tree.scenes().has("scenes/Battle"));
    // The reloaded Battle has no HUD, so Extra finds no parent; it is reported and left out, and
    // the rest of Wrapper is still built.
    std::unique_ptr<Node> via_registry = tree.scenes().instantiate("scenes/Wrapper");
    ASSERT_NE(via_registry, nullptr);
    EXPECT_EQ(via_registry->get_name(), "W");
    EXPECT_TRUE(log.contains("Wrapper.scene:4: parent Inner/HUD of Extra does not exist")) << "Battle lost its HUD";
    EXPECT_EQ(SceneFile::register_scenes(tree.scenes()), 0) << "registered paths are left alone";
    // Leaves no parsed scenes behind from a folder that is deleted when the test ends.
    SceneFile::clear_cache();
}
