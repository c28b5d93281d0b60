// Variant: the one dynamic value type of the engine (design tables, saves, scene properties).
// nil, bool, int (64-bit), float (double), String (UTF-8), Vector2, Rect2, Color, Array, Dictionary.
// Copies are deep (value semantics). Dictionaries keep insertion order and take any Variant as key;
// an int key and a float key of the same number are different keys.
// Every accessor that hands out a pointer, reference or iterator into a value is deleted for
// temporaries (`config().find(k)` does not compile): the pointer would dangle at the end of the
// statement. Bind the temporary to a local first, or use the by-value readers (get, get_int...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Math.hpp"

namespace eng {

class Variant;
class Dictionary;

// A vector of Variants whose element access refuses a temporary array (see above). The
// accessors are defined below Variant, which must be complete for them.
class Array : public std::vector<Variant> {
public:
    using Base = std::vector<Variant>;
    using Base::Base;
    Array() noexcept = default;
    Array(const Base& v) : Base(v) {}
    Array(Base&& v) noexcept : Base(std::move(v)) {}

    Variant& operator[](size_type i) &;
    const Variant& operator[](size_type i) const&;
    const Variant& operator[](size_type i) const&& = delete;
    Variant& at(size_type i) &;
    const Variant& at(size_type i) const&;
    const Variant& at(size_type i) const&& = delete;
    Variant& front() &;
    const Variant& front() const&;
    const Variant& front() const&& = delete;
    Variant& back() &;
    const Variant& back() const&;
    const Variant& back() const&& = delete;
    Variant* data() & noexcept;
    const Variant* data() const& noexcept;
    const Variant* data() const&& = delete;
    iterator begin() & noexcept;
    const_iterator begin() const& noexcept;
    const_iterator begin() const&& = delete;
    iterator end() & noexcept;
    const_iterator end() const& noexcept;
    const_iterator end() const&& = delete;
    const_iterator cbegin() const& noexcept;
    const_iterator cbegin() const&& = delete;
    const_iterator cend() const& noexcept;
    const_iterator cend() const&& = delete;
    reverse_iterator rbegin() & noexcept;
    const_reverse_iterator rbegin() const& noexcept;
    const_reverse_iterator rbegin() const&& = delete;
    reverse_iterator rend() & noexcept;
    const_reverse_iterator rend() const& noexcept;
    const_reverse_iterator rend() const&& = delete;
};

// Insertion-ordered map from Variant to Variant. Lookups are linear for small maps and hashed
// (lazily built index) for large ones.
class Dictionary {
public:
    using Entry = std::pair<Variant, Variant>;

    Dictionary();
    Dictionary(std::initializer_list<Entry> init);
    Dictionary(const Dictionary& o);
    Dictionary(Dictionary&& o) noexcept;
    Dictionary& operator=(const Dictionary& o);
    Dictionary& operator=(Dictionary&& o) noexcept;
    ~Dictionary();

    size_t size() const;
    bool empty() const;
    bool has(const Variant& key) const;
    // The value, or `def` when the key is missing. Never inserts. A copy, so it never refers to
    // the caller's default after the statement.
    Variant get(const Variant& key, const Variant& def) const;
    Variant get(const Variant& key) const;  // nil when missing
    // Typed readers: `def` when the key is missing or holds another type. Ints and floats convert
    // into each other (a float that is not finite reads as `def`); a number reads as a bool.
    bool get_bool(const Variant& key, bool def = false) const;
    int64_t get_int(const Variant& key, int64_t def = 0) const;
    double get_float(const Variant& key, double def = 0.0) const;
    std::string get_string(const Variant& key, const std::string& def = {}) const;
    Vector2 get_vector2(const Variant& key, const Vector2& def = {}) const;
    Color get_color(const Variant& key, const Color& def = {}) const;
    // The stored container, or a shared empty one; valid as long as this dictionary is.
    const Array& get_array(const Variant& key) const&;
    const Array& get_array(const Variant& key) const&& = delete;
    const Dictionary& get_dict(const Variant& key) const&;
    const Dictionary& get_dict(const Variant& key) const&& = delete;
    const Variant* find(const Variant& key) const&;
    Variant* find(const Variant& key) &;
    const Variant* find(const Variant& key) const&& = delete;
    // Inserts nil when missing (keeps the key's position when present).
    Variant& operator[](const Variant& key) &;
    Variant& operator[](const Variant& key) && = delete;
    void set(const Variant& key, Variant value);
    bool erase(const Variant& key);
    void clear();
    Array keys() const;
    Array values() const;
    // Copies every entry of `o` over this one (new keys go to the end).
    void merge(const Dictionary& o, bool overwrite = true);

    std::vector<Entry>::const_iterator begin() const&;
    std::vector<Entry>::const_iterator end() const&;
    std::vector<Entry>::iterator begin() &;
    std::vector<Entry>::iterator end() &;
    std::vector<Entry>::const_iterator begin() const&& = delete;
    std::vector<Entry>::const_iterator end() const&& = delete;

    bool operator==(const Dictionary& o) const;  // same entries in the same order
    bool operator!=(const Dictionary& o) const { return !(*this == o); }

private:
    struct Index;
    ptrdiff_t index_of(const Variant& key) const;
    void invalidate_index();

    std::vector<Entry> entries_;
    mutable std::unique_ptr<Index> index_;
};

class Variant {
public:
    enum class Type { Nil, Bool, Int, Float, String, Vector2, Rect2, Color, Array, Dictionary };

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool b) : v_(b) {}
    Variant(int i) : v_(static_cast<int64_t>(i)) {}
    Variant(long i) : v_(static_cast<int64_t>(i)) {}
    Variant(long long i) : v_(static_cast<int64_t>(i)) {}
    Variant(unsigned i) : v_(static_cast<int64_t>(i)) {}
    Variant(unsigned long i) : v_(static_cast<int64_t>(i)) {}
    Variant(unsigned long long i) : v_(static_cast<int64_t>(i)) {}
    Variant(double d) : v_(d) {}
    Variant(float d) : v_(static_cast<double>(d)) {}
    Variant(const char* s) : v_(std::string(s)) {}
    Variant(std::string s) : v_(std::move(s)) {}
    Variant(std::string_view s) : v_(std::string(s)) {}
    Variant(const eng::Vector2& p) : v_(p) {}
    Variant(const eng::Rect2& r) : v_(r) {}
    Variant(const eng::Color& c) : v_(c) {}
    Variant(eng::Array a) : v_(std::move(a)) {}
    Variant(eng::Dictionary d) : v_(std::move(d)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    static const char* type_name(Type t);
    bool is_nil() const { return type() == Type::Nil; }
    bool is_bool() const { return type() == Type::Bool; }
    bool is_int() const { return type() == Type::Int; }
    bool is_float() const { return type() == Type::Float; }
    bool is_number() const { return is_int() || is_float(); }
    bool is_string() const { return type() == Type::String; }
    bool is_vector2() const { return type() == Type::Vector2; }
    bool is_rect2() const { return type() == Type::Rect2; }
    bool is_color() const { return type() == Type::Color; }
    bool is_array() const { return type() == Type::Array; }
    bool is_dict() const { return type() == Type::Dictionary; }

    // Readers with a default: a value of another type gives the default, except that
    // ints and floats convert into each other and bools read as 0/1 numbers.
    bool as_bool(bool def = false) const;
    int64_t as_int(int64_t def = 0) const;
    int as_int32(int def = 0) const;
    double as_float(double def = 0.0) const;
    std::string as_string(const std::string& def = {}) const;
    eng::Vector2 as_vector2(const eng::Vector2& def = {}) const;
    eng::Rect2 as_rect2(const eng::Rect2& def = {}) const;
    eng::Color as_color(const eng::Color& def = {}) const;
    // Empty shared instances when the type differs.
    const eng::Array& as_array() const&;
    const eng::Array& as_array() const&& = delete;
    const eng::Dictionary& as_dict() const&;
    const eng::Dictionary& as_dict() const&& = delete;
    // Mutable access; converts this value into an empty array/dictionary when of another type.
    eng::Array& array_mut() &;
    eng::Array& array_mut() && = delete;
    eng::Dictionary& dict_mut() &;
    eng::Dictionary& dict_mut() && = delete;

    // Truthiness as scripting languages use it (nil, false, 0, "", empty containers are false).
    bool truthy() const;

    // The one shared nil value (for "no value" defaults that must outlive a statement).
    static const Variant& nil();

    // Dictionary helpers; on a non-dictionary they read as missing.
    Variant get(const Variant& key, const Variant& def) const;
    Variant get(const Variant& key) const;
    bool has(const Variant& key) const;
    bool get_bool(const Variant& key, bool def = false) const { return as_dict().get_bool(key, def); }
    int64_t get_int(const Variant& key, int64_t def = 0) const { return as_dict().get_int(key, def); }
    double get_float(const Variant& key, double def = 0.0) const { return as_dict().get_float(key, def); }
    std::string get_string(const Variant& key, const std::string& def = {}) const {
        return as_dict().get_string(key, def);
    }
    eng::Vector2 get_vector2(const Variant& key, const eng::Vector2& def = {}) const {
        return as_dict().get_vector2(key, def);
    }
    eng::Color get_color(const Variant& key, const eng::Color& def = {}) const { return as_dict().get_color(key, def); }
    const eng::Array& get_array(const Variant& key) const& { return as_dict().get_array(key); }
    const eng::Array& get_array(const Variant& key) const&& = delete;
    const eng::Dictionary& get_dict(const Variant& key) const& { return as_dict().get_dict(key); }
    const eng::Dictionary& get_dict(const Variant& key) const&& = delete;
    Variant& operator[](const Variant& key) & { return dict_mut()[key]; }
    Variant& operator[](const Variant& key) && = delete;

    // Strict equality: same type and value (1 != 1.0). Floats compare by value (NaN != NaN).
    bool operator==(const Variant& o) const;
    bool operator!=(const Variant& o) const { return !(*this == o); }
    size_t hash() const;

    // Text in the engine's value notation (see Notation.hpp).
    std::string to_text() const;
    // Plain text for messages: strings unquoted, numbers as in to_text().
    std::string to_display() const;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, eng::Vector2, eng::Rect2, eng::Color,
                 eng::Array, eng::Dictionary>
        v_;
    template <class T>
    const T* ptr() const& { return std::get_if<T>(&v_); }
    template <class T>
    T* ptr() & { return std::get_if<T>(&v_); }
    template <class T>
    const T* ptr() const&& = delete;
};

inline Variant& Array::operator[](size_type i) & { return Base::operator[](i); }
inline const Variant& Array::operator[](size_type i) const& { return Base::operator[](i); }
inline Variant& Array::at(size_type i) & { return Base::at(i); }
inline const Variant& Array::at(size_type i) const& { return Base::at(i); }
inline Variant& Array::front() & { return Base::front(); }
inline const Variant& Array::front() const& { return Base::front(); }
inline Variant& Array::back() & { return Base::back(); }
inline const Variant& Array::back() const& { return Base::back(); }
inline Variant* Array::data() & noexcept { return Base::data(); }
inline const Variant* Array::data() const& noexcept { return Base::data(); }
inline Array::iterator Array::begin() & noexcept { return Base::begin(); }
inline Array::const_iterator Array::begin() const& noexcept { return Base::begin(); }
inline Array::iterator Array::end() & noexcept { return Base::end(); }
inline Array::const_iterator Array::end() const& noexcept { return Base::end(); }
inline Array::const_iterator Array::cbegin() const& noexcept { return Base::cbegin(); }
inline Array::const_iterator Array::cend() const& noexcept { return Base::cend(); }
inline Array::reverse_iterator Array::rbegin() & noexcept { return Base::rbegin(); }
inline Array::const_reverse_iterator Array::rbegin() const& noexcept { return Base::rbegin(); }
inline Array::reverse_iterator Array::rend() & noexcept { return Base::rend(); }
inline Array::const_reverse_iterator Array::rend() const& noexcept { return Base::rend(); }

struct VariantHash {
    size_t operator()(const Variant& v) const { return v.hash(); }
};

// Builds an Array from values: varr(1, "a", Vector2(1, 2)).
template <class... Ts>
Array varr(Ts&&... vals) {
    Array a;
    a.reserve(sizeof...(Ts));
    (a.emplace_back(std::forward<Ts>(vals)), ...);
    return a;
}

}  // namespace eng
