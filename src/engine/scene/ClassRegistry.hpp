// ClassRegistry: node classes by name, with factories and typed properties, so scene files can
// build nodes by type name and set stored values by property name, and layout editors can read
// and write them. A class names its parent, and inherits the parent's properties (Node2D has
// Node's `name`). The engine's own scene classes are registered on first use of global();
// game and UI modules add theirs at start-up (main and tests call their register functions).
//
//   reg.add_class<MapScreen>("MapScreen", "Control")
//      .property("node_size", &MapScreen::set_node_size, &MapScreen::get_node_size)
//      .field("title", &MapScreen::title);
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Variant.hpp"

namespace eng {

class Node;

struct PropertyInfo {
    std::string name;
    Variant::Type type = Variant::Type::Nil;  // Nil: any value
    std::function<void(Node&, const Variant&)> set;  // gets a value already of `type`
    std::function<Variant(const Node&)> get;
    Variant default_value;      // explicit default, or
    bool has_default = false;   // false: read from a fresh instance on request
};

namespace detail {
template <class X>
constexpr Variant::Type variant_type_of() {
    using T = std::decay_t<X>;
    if constexpr (std::is_same_v<T, bool>) return Variant::Type::Bool;
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) return Variant::Type::Int;
    else if constexpr (std::is_floating_point_v<T>) return Variant::Type::Float;
    else if constexpr (std::is_same_v<T, std::string>) return Variant::Type::String;
    else if constexpr (std::is_same_v<T, Vector2>) return Variant::Type::Vector2;
    else if constexpr (std::is_same_v<T, Rect2>) return Variant::Type::Rect2;
    else if constexpr (std::is_same_v<T, Color>) return Variant::Type::Color;
    else if constexpr (std::is_same_v<T, Array>) return Variant::Type::Array;
    else if constexpr (std::is_same_v<T, Dictionary>) return Variant::Type::Dictionary;
    else return Variant::Type::Nil;
}
template <class X>
X from_variant(const Variant& v) {
    using T = std::decay_t<X>;
    if constexpr (std::is_same_v<T, bool>) return v.as_bool();
    else if constexpr (std::is_enum_v<T>) return static_cast<T>(v.as_int());
    else if constexpr (std::is_integral_v<T>) return static_cast<T>(v.as_int());
    else if constexpr (std::is_floating_point_v<T>) return static_cast<T>(v.as_float());
    else if constexpr (std::is_same_v<T, std::string>) return v.as_string();
    else if constexpr (std::is_same_v<T, Vector2>) return v.as_vector2();
    else if constexpr (std::is_same_v<T, Rect2>) return v.as_rect2();
    else if constexpr (std::is_same_v<T, Color>) return v.as_color();
    else if constexpr (std::is_same_v<T, Array>) return v.as_array();
    else if constexpr (std::is_same_v<T, Dictionary>) return v.as_dict();
    else return T(v);
}
template <class X>
Variant to_variant(const X& x) {
    using T = std::decay_t<X>;
    if constexpr (std::is_enum_v<T>) return Variant(static_cast<int64_t>(x));
    else if constexpr (std::is_same_v<T, float>) return Variant(static_cast<double>(x));
    else return Variant(x);
}
}  // namespace detail

class ClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<Node>()>;

    // Adds properties to one class; returned by add_class and edit_class.
    template <class T>
    class Builder {
    public:
        Builder(ClassRegistry& r, std::string cls) : reg_(r), cls_(std::move(cls)) {}
        // Setter and getter members: property("position", &Node2D::set_position, &Node2D::get_position).
        template <class S, class G>
        Builder& property(const std::string& name, S setter, G getter) {
            using X = std::decay_t<decltype((std::declval<const T&>().*getter)())>;
            PropertyInfo p;
            p.name = name;
            p.type = detail::variant_type_of<X>();
            p.set = [setter](Node& n, const Variant& v) {
                if (T* t = dynamic_cast<T*>(&n)) (t->*setter)(detail::from_variant<X>(v));
            };
            p.get = [getter](const Node& n) {
                const T* t = dynamic_cast<const T*>(&n);
                return t ? detail::to_variant((t->*getter)()) : Variant();
            };
            reg_.add_property(cls_, std::move(p));
            return *this;
        }
        // A public field: field("layer", &CanvasLayer::layer).
        template <class X>
        Builder& field(const std::string& name, X T::*member) {
            PropertyInfo p;
            p.name = name;
            p.type = detail::variant_type_of<X>();
            p.set = [member](Node& n, const Variant& v) {
                if (T* t = dynamic_cast<T*>(&n)) t->*member = detail::from_variant<X>(v);
            };
            p.get = [member](const Node& n) {
                const T* t = dynamic_cast<const T*>(&n);
                return t ? detail::to_variant(t->*member) : Variant();
            };
            reg_.add_property(cls_, std::move(p));
            return *this;
        }
        // Any pair of lambdas; `type` Nil accepts every value.
        Builder& property_fn(const std::string& name, Variant::Type type, std::function<void(T&, const Variant&)> set,
                             std::function<Variant(const T&)> get) {
            PropertyInfo p;
            p.name = name;
            p.type = type;
            p.set = [set](Node& n, const Variant& v) {
                if (T* t = dynamic_cast<T*>(&n)) set(*t, v);
            };
            p.get = [get](const Node& n) {
                const T* t = dynamic_cast<const T*>(&n);
                return t ? get(*t) : Variant();
            };
            reg_.add_property(cls_, std::move(p));
            return *this;
        }
        // Gives the last added property an explicit default (otherwise read from a fresh instance).
        Builder& default_value(const Variant& v) {
            reg_.set_last_default(cls_, v);
            return *this;
        }

    private:
        ClassRegistry& reg_;
        std::string cls_;
    };

    // The process-wide registry, holding Node, CanvasItem, Node2D, CanvasLayer and Camera2D.
    static ClassRegistry& global();

    // Registers (or replaces) a class. `parent` must be registered already ("" for none).
    template <class T>
    Builder<T> add_class(const std::string& name, const std::string& parent) {
        add_class_raw(name, parent, [] { return std::unique_ptr<Node>(new T()); });
        return Builder<T>(*this, name);
    }
    // A class that scene files cannot create (abstract bases), only its properties inherit.
    template <class T>
    Builder<T> add_abstract_class(const std::string& name, const std::string& parent) {
        add_class_raw(name, parent, nullptr);
        return Builder<T>(*this, name);
    }
    template <class T>
    Builder<T> edit_class(const std::string& name) {
        return Builder<T>(*this, name);
    }
    void add_class_raw(const std::string& name, const std::string& parent, Factory factory);
    void add_property(const std::string& cls, PropertyInfo p);

    bool has_class(const std::string& name) const;
    std::string get_parent_class(const std::string& name) const;
    // True when `name` is `base` or derives from it.
    bool is_class(const std::string& name, const std::string& base) const;
    std::vector<std::string> get_class_list() const;
    // Null for unknown or abstract classes. The node's name is left to the caller.
    std::unique_ptr<Node> create(const std::string& name) const;

    // Own and inherited properties, the parent's first.
    std::vector<const PropertyInfo*> get_properties(const std::string& cls) const;
    const PropertyInfo* find_property(const std::string& cls, const std::string& prop) const;
    // The property's explicit default, or its value on a freshly created instance.
    Variant get_property_default(const std::string& cls, const std::string& prop) const;

    // Sets a property of `node` by name, for the node's class_name(). Ints convert to float
    // properties and integral floats to int ones; any other type mismatch, or an unknown
    // property, is logged and gives ERR_INVALID_PARAMETER with the node unchanged.
    Error set_property(Node& node, const std::string& prop, const Variant& value) const;
    // As set_property, looking the property up in class `cls` (the type a scene file named),
    // for subclasses that do not override class_name().
    Error set_property_as(const std::string& cls, Node& node, const std::string& prop, const Variant& value) const;
    // The value, or `def` for an unknown property.
    Variant get_property(const Node& node, const std::string& prop, const Variant& def = {}) const;
    // Converts `value` to the property type; false when it cannot.
    static bool coerce(Variant::Type type, const Variant& value, Variant& out);

private:
    struct ClassInfo {
        std::string name;
        std::string parent;
        Factory factory;
        std::vector<PropertyInfo> properties;
    };
    void set_last_default(const std::string& cls, const Variant& v);
    const ClassInfo* find_class(const std::string& name) const;

    std::map<std::string, ClassInfo> classes_;
};

// Registers the engine's scene classes (called by global(); tests with their own registry too).
void register_engine_scene_classes(ClassRegistry& reg);

}  // namespace eng
