/*
 * Reads scene text into a flat list of node blocks, and turns that list into a live node tree
 * through a class registry. Parsing keeps going past broken lines and leaves each accepted block
 * after its parent, an order that building and path lookup rely on. Building walks the list once,
 * creates a node per block, applies its stored properties and hangs it under its parent; an
 * instance block builds another scene file the same way. The static functions share one cache of
 * parsed files keyed by resolved path, so nested and repeated instances read the disk once.
 */
#include "engine/scene/SceneFile.hpp"

#include <map>

#include "engine/scene/ClassRegistry.hpp"
#include "engine/core/LineScan.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Notation.hpp"
#include "engine/core/OS.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/SceneTree.hpp"

namespace eng {

namespace {

constexpr int kMaxInstanceDepth = 16;  // nested `instance` chains; deeper is a cycle

using line_scan::is_ident_start;
using line_scan::rest_of_line_empty;
using line_scan::skip_blanks;

bool is_key_char(char c) { return line_scan::is_ident_char(c) || c == '/' || c == '.' || c == ':'; }

// The size test must come first: for a shorter string the unsigned subtraction would wrap and
// compare would throw.
bool ends_with(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A line that starts a new header or a `key =` property: where reading resumes after an error.
bool is_statement_start(std::string_view t, size_t p) {
    skip_blanks(t, p);
    if (p >= t.size()) return false;
    if (t[p] == '[') return true;
    if (!is_ident_start(t[p])) return false;
    while (p < t.size() && is_key_char(t[p])) ++p;
    // Blanks may stand between key and '=', but nothing else: "size = 1" is a start, "a b = 1" is
    // not, because 'b' follows the blanks.
    skip_blanks(t, p);
    return p < t.size() && t[p] == '=';
}

std::map<std::string, std::shared_ptr<SceneFile>>& cache() {
    static std::map<std::string, std::shared_ptr<SceneFile>> c;
    return c;
}

}  // namespace

// An empty parent is what marks the root. With parent "HUD" and name "Panel" the result is
// "HUD/Panel"; with parent "." it is just "Panel".
std::string SceneNodeData::path() const {
    if (parent.empty()) return ".";
    if (parent == ".") return name;
    return parent + "/" + name;
}

// Logs without recording: issues() holds what parse() found, while problems met during building
// end up in the log alone, since build() is const.
void SceneFile::report(int line, std::string message) const {
    log_error("[SceneFile] " + source_ + ":" + std::to_string(line) + ": " + message);
}

Error SceneFile::load(const std::string& path) {
    // Set before the read, so path() names the requested file even when reading fails. The lists
    // are emptied early for the same case: a failed read leaves no nodes from an earlier load.
    path_ = path;
    source_ = path;
    nodes_.clear();
    issues_.clear();
    std::string text;
    if (Error e = OS::read_file_logged(path, text, "[SceneFile]"); e != Error::OK) return e;
    return parse(text, path);
}

Error SceneFile::parse(std::string_view text, const std::string& source) {
    source_ = source;
    nodes_.clear();
    issues_.clear();
    size_t pos = 0;
    int line = 1;
    bool skipping_block = false;  // after a broken header: its properties have no node
    // Skips a UTF-8 byte order mark; otherwise the first header would not begin with '[' and would
    // be reported as a broken property.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;

    auto issue = [&](int ln, std::string msg) {
        // The log gets a copy first, because the next line moves the message away.
        report(ln, msg);
        issues_.push_back({ln, std::move(msg)});
    };
    // Goes on at the next line that starts a header or a property, counting lines from `from`.
    auto resync = [&](size_t from, int from_line) {
        line_scan::resume_at_line(text, pos, line, from, from_line, is_statement_start);
    };

    while (pos < text.size()) {
        // A true result leaves pos at the line's end, so this branch is where newlines between
        // statements are counted. Finished statements therefore just continue without stepping
        // over their own newline.
        if (rest_of_line_empty(text, pos)) {
            if (pos < text.size()) {
                ++pos;
                ++line;
            }
            continue;
        }
        size_t start = pos;
        int start_line = line;
        // A broken statement is reported and skipped: reading goes on at the next header or property.
        auto skip_broken = [&](int ln, std::string msg) {
            issue(ln, std::move(msg));
            // Resumes from the start of the statement and not from pos: a value with a missing
            // bracket may have swallowed following lines that hold good statements.
            resync(start, start_line);
        };
        if (text[pos] == '[') {
            ++pos;
            skip_blanks(text, pos);
            // The character after the word is tested too, so "[nodes ...]" is refused and not read
            // as "node" plus a rest.
            if (text.substr(pos, 4) != "node" || (pos + 4 < text.size() && is_key_char(text[pos + 4]))) {
                // Without this flag the properties below the bad header would land on the previous
                // node, through nodes_.back().
                skipping_block = true;
                skip_broken(line, "expected '[node ...]'");
                continue;
            }
            pos += 4;
            SceneNodeData nd;
            nd.line = line;
            bool ok = true;
            std::string why;
            for (;;) {
                skip_blanks(text, pos);
                if (pos >= text.size() || text[pos] == '\n') {
                    ok = false;
                    why = "header without ']'";
                    break;
                }
                if (text[pos] == ']') {
                    ++pos;
                    break;
                }
                size_t kb = pos;
                while (pos < text.size() && is_key_char(text[pos])) ++pos;
                std::string key(text.substr(kb, pos - kb));
                skip_blanks(text, pos);
                if (key.empty() || pos >= text.size() || text[pos] != '=') {
                    ok = false;
                    why = "expected 'attribute=value' in the header";
                    break;
                }
                ++pos;
                skip_blanks(text, pos);
                int value_line = line;
                notation::ParseResult r = notation::parse_prefix(text, pos, line);
                // parse_prefix advances line when a value spans several lines, so a changed number
                // means the header was broken across lines.
                if (!r.ok() || line != value_line) {
                    ok = false;
                    why = r.ok() ? "header values must stay on one line" : r.error.message;
                    break;
                }
                if (key == "groups") {
                    if (!r.value.is_array()) {
                        ok = false;
                        why = "groups must be an array of strings";
                        break;
                    }
                    // Entries that are not strings are dropped without a report: ["ui", 3] gives
                    // the one group "ui".
                    for (const auto& g : r.value.as_array())
                        if (g.is_string()) nd.groups.push_back(g.as_string());
                    continue;
                }
                // This applies to unknown attributes as well: x="a" is reported and ignored, while
                // x=3 makes the whole header invalid.
                if (!r.value.is_string()) {
                    ok = false;
                    why = key + " must be a string";
                    break;
                }
                std::string v = r.value.as_string();
                if (key == "name") nd.name = v;
                else if (key == "type") nd.type = v;
                else if (key == "parent") nd.parent = v;
                else if (key == "instance") nd.instance = v;
                else issue(line, "unknown header attribute '" + key + "' (ignored)");
            }
            // Each check runs only while ok holds, so the first reason found is the one reported.
            if (ok && !rest_of_line_empty(text, pos)) {
                ok = false;
                why = "unexpected text after the header";
            }
            if (ok && nd.name.empty()) {
                ok = false;
                why = "node without a name";
            }
            if (ok && nd.type.empty() && nd.instance.empty()) {
                ok = false;
                why = "node " + nd.name + " has neither a type nor an instance";
            }
            // '/' separates path parts: a root child named "A/B" would have the same path as a
            // node B below A.
            if (ok && nd.name.find('/') != std::string::npos) {
                ok = false;
                why = "node name " + nd.name + " contains '/'";
            }
            if (!ok) {
                skipping_block = true;
                skip_broken(start_line, why);
                continue;
            }
            // Counts accepted headers, so when the first one is broken the next good one becomes
            // the root.
            if (nodes_.empty()) {
                nd.parent.clear();  // the first block is the root whatever it says
            } else if (nd.parent.empty()) {
                issue(start_line, "node " + nd.name + " needs a parent (\".\" for the root's children)");
                skipping_block = true;
                // No resync is needed here: the header was read to its end, and the following
                // properties are parsed and dropped.
                continue;
            } else if (nd.parent != "." && !find_node(nd.parent)) {
                // Children of nodes inside a nested instance are found when building.
                bool below_instance = false;
                // A prefix test. With an instance block "Boss", parent "Boss/Arm" starts with
                // "Boss/" and is let through; the added slash keeps "Boss2/Arm" from matching.
                for (const auto& other : nodes_)
                    if (!other.instance.empty() && nd.parent.rfind(other.path() + "/", 0) == 0) below_instance = true;
                if (!below_instance) {
                    issue(start_line, "parent " + nd.parent + " of " + nd.name + " is not declared above it");
                    skipping_block = true;
                    continue;
                }
            }
            // For the root this looks up ".", which gives null while the list is still empty, so
            // the first block never counts as a duplicate.
            if (find_node(nd.path())) {
                issue(start_line, "node " + nd.path() + " is declared twice");
                skipping_block = true;
                continue;
            }
            skipping_block = false;
            nodes_.push_back(std::move(nd));
            continue;
        }

        // property = value
        size_t kb = pos;
        while (pos < text.size() && is_key_char(text[pos])) ++pos;
        std::string key(text.substr(kb, pos - kb));
        skip_blanks(text, pos);
        if (key.empty() || !is_ident_start(key.front()) || pos >= text.size() || text[pos] != '=') {
            skip_broken(line, "expected 'property = value'");
            continue;
        }
        ++pos;
        if (line_scan::value_missing(text, pos)) {
            skip_broken(line, "missing value of " + key);
            continue;
        }
        notation::ParseResult r = notation::parse_prefix(text, pos, line);
        if (!r.ok()) {
            std::string where = r.error.line == start_line ? "" : ", which starts on line " + std::to_string(start_line);
            skip_broken(r.error.line, r.error.message + " (in " + key + where + ")");
            continue;
        }
        if (!rest_of_line_empty(text, pos)) {
            skip_broken(line, "unexpected text after the value of " + key);
            continue;
        }
        // Tested after the value is parsed, so a value over several lines is consumed whole and
        // its errors are still reported.
        if (skipping_block) continue;
        if (nodes_.empty()) {
            issue(start_line, "property " + key + " before the first [node]");
            continue;
        }
        nodes_.back().properties.set(Variant(key), std::move(r.value));
    }
    // One ignored attribute is enough for ERR_PARSE_ERROR; the nodes that were accepted stay
    // usable.
    return issues_.empty() ? Error::OK : Error::ERR_PARSE_ERROR;
}

// Writes blocks in list order, so parents stay ahead of their children when the text is read
// again. Comments are not stored in the node data and are lost on a round trip.
std::string SceneFile::encode_to_text() const {
    std::string out;
    for (const auto& nd : nodes_) {
        if (!out.empty()) out += '\n';
        out += "[node name=" + notation::quote(nd.name);
        if (!nd.type.empty()) out += " type=" + notation::quote(nd.type);
        if (!nd.parent.empty()) out += " parent=" + notation::quote(nd.parent);
        if (!nd.instance.empty()) out += " instance=" + notation::quote(nd.instance);
        if (!nd.groups.empty()) {
            Array g;
            for (const auto& s : nd.groups) g.push_back(s);
            out += " groups=" + notation::write(Variant(g));
        }
        out += "]\n";
        for (const auto& [k, v] : nd.properties) {
            bool nested = (v.is_array() && !v.as_array().empty()) || (v.is_dict() && !v.as_dict().empty());
            out += k.as_string() + " = " + (nested ? notation::write_pretty(v) : notation::write(v)) + "\n";
        }
    }
    return out;
}

// Leaves the cache alone: a scene already cached keeps its earlier contents until reload().
Error SceneFile::save(const std::string& path) const { return OS::write_file_atomic(path, encode_to_text()); }

// The pointer leads into nodes_, so adding blocks or parsing again can invalidate it. The root is
// reached by "." or "" and is skipped in the scan.
const SceneNodeData* SceneFile::find_node(const std::string& node_path) const {
    if (node_path.empty() || node_path == ".") return root();
    for (const auto& nd : nodes_)
        if (!nd.parent.empty() && nd.path() == node_path) return &nd;
    return nullptr;
}

SceneNodeData* SceneFile::find_node_mut(const std::string& node_path) {
    return const_cast<SceneNodeData*>(static_cast<const SceneFile*>(this)->find_node(node_path));
}

Dictionary SceneFile::root_properties() const { return root() ? root()->properties : Dictionary(); }

std::unique_ptr<Node> SceneFile::instantiate(const Dictionary& overrides, const ClassRegistry* registry) const {
    return build(overrides, registry ? *registry : ClassRegistry::global(), 0);
}

std::unique_ptr<Node> SceneFile::build(const Dictionary& overrides, const ClassRegistry& reg, int depth) const {
    if (nodes_.empty()) return nullptr;
    std::unique_ptr<Node> root;
    // Plain pointers; the nodes belong to the tree under root.
    std::map<std::string, Node*> made;  // path in the file -> node
    for (const auto& nd : nodes_) {
        Node* parent = nullptr;
        if (root) {
            auto it = made.find(nd.parent);
            // Nodes that came out of a nested instance are not in the map, so they are searched
            // for in the built tree: "Boss/Arm" is found below the Boss block already added.
            parent = it != made.end() ? it->second : (nd.parent == "." ? root.get() : root->get_node(nd.parent));
            if (!parent) {
                report(nd.line, "parent " + nd.parent + " of " + nd.name + " does not exist; node skipped");
                continue;
            }
        }
        std::unique_ptr<Node> node;
        std::string cls = nd.type;
        if (!nd.instance.empty()) {
            // The outermost build has depth 0, so a scene that contains itself ends at depth 16,
            // where its instance block becomes a plain Node.
            if (depth >= kMaxInstanceDepth) {
                report(nd.line, "instance " + nd.instance + " nested too deep (a scene that contains itself?)");
            } else {
                auto sub = SceneFile::get(nd.instance);
                // No overrides go down; this block's own properties are applied to the nested root
                // afterwards and so win over its stored ones. Holding sub keeps the file alive
                // during the build even if the cache entry is replaced.
                node = sub->build({}, reg, depth + 1);
                if (!node) report(nd.line, "instance " + nd.instance + " has no nodes");
            }
            // Without a type, properties are looked up in the class the nested root really has.
            if (node && cls.empty()) cls = node->class_name();
        } else {
            // A "script" line names the class that runs the node; its header keeps the plain
            // type, so tools that look for the header by its type still find the block.
            const Variant* script = nd.properties.find(Variant("script"));
            if (script && script->is_string() && !script->as_string().empty()) {
                node = reg.create(script->as_string());
                if (node) cls = script->as_string();
                else report(nd.line, "unknown script " + script->as_string() + "; using type " + nd.type);
            }
            // Reached without a script or when its class is unknown. cls must follow the object
            // that was made, since it decides which setters are used below.
            if (!node) node = reg.create(nd.type);
            if (!node) report(nd.line, "unknown node type " + nd.type + "; using a plain Node");
        }
        if (!node) {
            node = reg.create("Node");
            if (!node) node = std::make_unique<Node>();
            cls = "Node";
        }
        node->set_name(nd.name);
        for (const auto& g : nd.groups) node->add_to_group(g);
        auto apply = [&](const Dictionary& props, bool from_file) {
            for (const auto& [k, v] : props) {
                std::string prop = k.as_string();
                // Already used above to choose the class, so it is not looked up as a property.
                if (from_file && prop == "script") continue;
                const PropertyInfo* p = reg.find_property(cls, prop);
                Variant value;
                // A property without a setter is treated like an unknown one.
                if (!p || !p->set) {
                    report(nd.line, std::string(from_file ? "" : "override: ") + cls + " has no property " + prop);
                } else if (!ClassRegistry::coerce(p->type, v, value)) {
                    report(nd.line, std::string(from_file ? "" : "override: ") + cls + "." + prop + " expects " +
                                        Variant::type_name(p->type) + ", not " + Variant::type_name(v.type()));
                } else {
                    p->set(*node, value);
                }
            }
        };
        apply(nd.properties, true);
        if (!root) {
            // Runs after the stored properties, so for a property in both the setter is called
            // twice and the override stays.
            apply(overrides, false);
            root = std::move(node);
            made["."] = root.get();
        } else {
            Node* added = parent->add_child_node(std::move(node));
            // Keyed by the path in the file, which is what later blocks name as their parent. If
            // the parent refuses the node, its children find no entry here.
            if (added) made[nd.path()] = added;
        }
    }
    return root;
}

// Resolving a resolved path changes nothing, which reload_all() relies on. Paths with a scheme or
// a leading '/' come back as they are, without an added extension.
std::string SceneFile::resolve_path(const std::string& scene) {
    if (scene.find("://") != std::string::npos || (!scene.empty() && scene.front() == '/')) return scene;
    return "res://" + scene + (ends_with(scene, ".scene") ? "" : ".scene");
}

std::shared_ptr<const SceneFile> SceneFile::get(const std::string& scene) {
    std::string path = resolve_path(scene);
    auto& c = cache();
    auto it = c.find(path);
    if (it != c.end()) return it->second;
    auto file = std::make_shared<SceneFile>();
    // The result is not checked: an unreadable file is cached as an empty one and not tried again
    // until reload() or clear_cache(). Callers can therefore use the returned pointer without a
    // null test.
    file->load(path);
    c[path] = file;
    return file;
}

Error SceneFile::reload(const std::string& scene) {
    std::string path = resolve_path(scene);
    // A fresh object, so holders of the old one keep a consistent file.
    auto file = std::make_shared<SceneFile>();
    Error e = file->load(path);
    // A file that cannot be read leaves an existing entry in place. A parse error is not in this
    // list, so the partly read file does replace the old one.
    if (e == Error::ERR_FILE_NOT_FOUND || e == Error::ERR_FILE_CANT_READ || e == Error::ERR_FILE_CANT_OPEN) {
        if (cache().count(path)) return e;  // keep what was read before
    }
    cache()[path] = file;
    return e;
}

void SceneFile::reload_all() {
    // Paths are copied first, so the loop does not walk the map while reload() writes to it.
    std::vector<std::string> paths;
    for (const auto& [p, f] : cache()) paths.push_back(p);
    for (const auto& p : paths) reload(p);
}

// Files still held through a shared pointer live on; the next get() reads from disk.
void SceneFile::clear_cache() { cache().clear(); }

std::unique_ptr<Node> SceneFile::instance(const std::string& scene, const Dictionary& overrides) {
    // The temporary shared pointer lasts to the end of the statement, so the file outlives the
    // build.
    return get(scene)->instantiate(overrides);
}

Dictionary SceneFile::read_root_properties(const std::string& scene) { return get(scene)->root_properties(); }

int SceneFile::register_scenes(SceneRegistry& registry, const std::string& dir) {
    int count = 0;
    std::string base = dir;
    while (!base.empty() && base.back() == '/') base.pop_back();
    for (const auto& entry : OS::list_dir(base)) {
        if (!ends_with(entry, ".scene")) continue;
        // ".scene" is 6 characters: "Map.scene" gives "Map" and the key "scenes/Map", whatever
        // directory was listed.
        std::string name = entry.substr(0, entry.size() - 6);
        std::string key = "scenes/" + name;
        if (registry.has(key)) continue;
        std::string file = base + "/" + entry;
        // The path is captured by value because the loop variable is gone when the factory runs.
        // The scene is read at its first instantiation, not here, and later ones use whatever the
        // cache then holds.
        registry.add(key, [file] { return SceneFile::instance(file); });
        ++count;
    }
    return count;
}

}  // namespace eng
