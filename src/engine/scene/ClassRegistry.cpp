/*
 * Keeps a table of node classes by name, each with its parent's name, a factory and its own
 * properties, so that nodes can be created and their properties read or written by name.
 * Inheritance is followed by looking up parent names one after another, with the nearest class
 * winning. Writes find the property, convert the value to its declared type and then call its
 * setter. The shared registry fills itself with the engine's node classes on first use.
 */
#include "engine/scene/ClassRegistry.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/Node.hpp"

namespace eng {

// The engine classes go into r directly: calling global() during that registration would re-enter
// the initialisation of this same static.
ClassRegistry& ClassRegistry::global() {
    static ClassRegistry* reg = [] {
        auto* r = new ClassRegistry();  // never destroyed: nodes may outlive static teardown
        register_engine_scene_classes(*r);
        return r;
    }();
    return *reg;
}

// An unknown parent is logged but the class is stored anyway; the link works once that parent is
// added. An empty parent marks a root. Adding a name again replaces its parent and factory and
// keeps its properties.
void ClassRegistry::add_class_raw(const std::string& name, const std::string& parent, Factory factory) {
    if (!parent.empty() && !has_class(parent))
        log_error("[ClassRegistry] " + name + ": clase padre desconocida " + parent);
    ClassInfo& c = classes_[name];
    c.name = name;
    c.parent = parent;
    c.factory = std::move(factory);
}

void ClassRegistry::add_property(const std::string& cls, PropertyInfo p) {
    auto it = classes_.find(cls);
    if (it == classes_.end()) {
        log_error("[ClassRegistry] propiedad " + p.name + " de una clase desconocida " + cls);
        return;
    }
    for (auto& existing : it->second.properties)
        if (existing.name == p.name) {
            // Replaced in place, so the property keeps its position in the list.
            existing = std::move(p);
            return;
        }
    it->second.properties.push_back(std::move(p));
}

void ClassRegistry::set_last_default(const std::string& cls, const Variant& v) {
    auto it = classes_.find(cls);
    if (it == classes_.end() || it->second.properties.empty()) return;
    it->second.properties.back().default_value = v;
    it->second.properties.back().has_default = true;
}

const ClassRegistry::ClassInfo* ClassRegistry::find_class(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
}

bool ClassRegistry::has_class(const std::string& name) const { return find_class(name) != nullptr; }

std::string ClassRegistry::get_parent_class(const std::string& name) const {
    const ClassInfo* c = find_class(name);
    return c ? c->parent : std::string();
}

// A class counts as its own base. For Camera2D against CanvasItem the walk is Camera2D, Node2D,
// CanvasItem: true on the third pass. A root's empty parent name finds no class, which ends the
// loop.
bool ClassRegistry::is_class(const std::string& name, const std::string& base) const {
    const ClassInfo* c = find_class(name);
    for (int guard = 0; c && guard < 64; ++guard) {  // guard: a cycle of parents is a setup mistake
        if (c->name == base) return true;
        c = find_class(c->parent);
    }
    return false;
}

std::vector<std::string> ClassRegistry::get_class_list() const {
    std::vector<std::string> out;
    for (const auto& [name, c] : classes_) out.push_back(name);
    return out;
}

// Null for an unknown name and for a class registered without a factory, so callers must test the
// result.
std::unique_ptr<Node> ClassRegistry::create(const std::string& name) const {
    const ClassInfo* c = find_class(name);
    if (!c || !c->factory) return nullptr;
    return c->factory();
}

std::vector<const PropertyInfo*> ClassRegistry::get_properties(const std::string& cls) const {
    std::vector<const ClassInfo*> chain;
    // Collected from the class up to its root, then read backwards below, so inherited properties
    // come first and a redefined one keeps its ancestor's position.
    for (const ClassInfo* c = find_class(cls); c && chain.size() < 64; c = find_class(c->parent)) chain.push_back(c);
    std::vector<const PropertyInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& p : (*it)->properties) {
            bool overridden = false;
            for (auto& q : out)
                if (q->name == p.name) {
                    q = &p;  // a subclass redefines it
                    overridden = true;
                }
            if (!overridden) out.push_back(&p);
        }
    return out;
}

// Searches from the class upwards and stops at the first match, which agrees with the overrides in
// get_properties.
const PropertyInfo* ClassRegistry::find_property(const std::string& cls, const std::string& prop) const {
    int guard = 0;
    for (const ClassInfo* c = find_class(cls); c && guard < 64; c = find_class(c->parent), ++guard)
        for (const auto& p : c->properties)
            if (p.name == prop) return &p;
    return nullptr;
}

Variant ClassRegistry::get_property_default(const std::string& cls, const std::string& prop) const {
    const PropertyInfo* p = find_property(cls, prop);
    if (!p) return {};
    if (p->has_default) return p->default_value;
    // With no stored default, a throwaway node is built and read. It is of cls, not of the
    // ancestor that declares the property, so values set by a subclass constructor count. For
    // CanvasLayer's layer this gives 1.
    std::unique_ptr<Node> fresh = create(cls);
    return fresh && p->get ? p->get(*fresh) : Variant();
}

// A Nil type accepts any value unchanged. Otherwise only int and float convert into each other; on
// failure out is left untouched.
bool ClassRegistry::coerce(Variant::Type type, const Variant& value, Variant& out) {
    if (type == Variant::Type::Nil || value.type() == type) {
        out = value;
        return true;
    }
    if (type == Variant::Type::Float && value.is_int()) {
        out = Variant(static_cast<double>(value.as_int()));
        return true;
    }
    if (type == Variant::Type::Int && value.is_float()) {
        double d = value.as_float();
        // Only whole numbers pass: 3.0 becomes 3, 2.5 is refused. The finite test rejects NaN and
        // infinities, and the limit stays below the int64 maximum of about 9.22e18, so the cast
        // cannot overflow.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18) {
            out = Variant(static_cast<int64_t>(d));
            return true;
        }
    }
    return false;
}

// cls decides which properties are visible, and node must really be of that class or derive from
// it. Both failures return before the setter runs, leaving the node unchanged.
Error ClassRegistry::set_property_as(const std::string& cls, Node& node, const std::string& prop,
                                     const Variant& value) const {
    const PropertyInfo* p = find_property(cls, prop);
    if (!p || !p->set) {
        log_error("[ClassRegistry] " + cls + " no tiene la propiedad " + prop);
        return Error::ERR_INVALID_PARAMETER;
    }
    Variant v;
    if (!coerce(p->type, value, v)) {
        log_error("[ClassRegistry] " + cls + "." + prop + " espera " + Variant::type_name(p->type) + ", no " +
                  Variant::type_name(value.type()));
        return Error::ERR_INVALID_PARAMETER;
    }
    p->set(node, v);
    return Error::OK;
}

Error ClassRegistry::set_property(Node& node, const std::string& prop, const Variant& value) const {
    // Lookup uses what class_name() returns, so a subclass that does not override it is treated as
    // its base.
    return set_property_as(node.class_name(), node, prop, value);
}

Variant ClassRegistry::get_property(const Node& node, const std::string& prop, const Variant& def) const {
    const PropertyInfo* p = find_property(node.class_name(), prop);
    // An unknown or unreadable property gives def without a log line, unlike a failed write.
    return p && p->get ? p->get(node) : def;
}

// Parents are registered before their children, since an unknown parent is logged as an error.
void register_engine_scene_classes(ClassRegistry& reg) {
    reg.add_class<Node>("Node", "")
        .property_fn(
            "name", Variant::Type::String, [](Node& n, const Variant& v) { n.set_name(v.as_string()); },
            [](const Node& n) { return Variant(n.get_name()); })
        .property_fn(
            "process_mode", Variant::Type::Int,
            [](Node& n, const Variant& v) {
                int64_t m = v.as_int();
                // The range is checked before the cast to the enum; a number outside it leaves the
                // mode as it was.
                if (m >= 0 && m <= static_cast<int64_t>(ProcessMode::Disabled)) n.set_process_mode(static_cast<ProcessMode>(m));
            },
            [](const Node& n) { return Variant(static_cast<int64_t>(n.get_process_mode())); });
    reg.add_abstract_class<CanvasItem>("CanvasItem", "Node")
        .property("visible", &CanvasItem::set_visible, &CanvasItem::is_visible)
        .property("modulate", &CanvasItem::set_modulate, &CanvasItem::get_modulate)
        .property("self_modulate", &CanvasItem::set_self_modulate, &CanvasItem::get_self_modulate)
        .property("z_index", &CanvasItem::set_z_index, &CanvasItem::get_z_index)
        .property("z_as_relative", &CanvasItem::set_z_as_relative, &CanvasItem::is_z_relative);
    // rotation and rotation_degrees write the same field, so the last one set wins: 180 degrees
    // stores about 3.14159 radians.
    reg.add_class<Node2D>("Node2D", "CanvasItem")
        .property("position", &Node2D::set_position, &Node2D::get_position)
        .property("rotation", &Node2D::set_rotation, &Node2D::get_rotation)
        .property_fn(
            "rotation_degrees", Variant::Type::Float,
            [](Node2D& n, const Variant& v) { n.set_rotation(deg_to_rad(v.as_float())); },
            [](const Node2D& n) { return Variant(rad_to_deg(n.get_rotation())); })
        .property("scale", &Node2D::set_scale, &Node2D::get_scale);
    // Its parent is Node, so it inherits no modulate or z_index and registers its own visible.
    reg.add_class<CanvasLayer>("CanvasLayer", "Node")
        .property("layer", &CanvasLayer::set_layer, &CanvasLayer::get_layer)
        .property("visible", &CanvasLayer::set_visible, &CanvasLayer::is_visible)
        .field("offset", &CanvasLayer::offset);
    reg.add_class<Camera2D>("Camera2D", "Node2D")
        .property("offset", &Camera2D::set_offset, &Camera2D::get_offset)
        .field("zoom", &Camera2D::zoom);
}

}  // namespace eng
