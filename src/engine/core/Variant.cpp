/*
 * Implements the dynamic value and its insertion-ordered dictionary, which contain each other. A
 * Dictionary keeps its entries in a vector and finds keys through index_of(), which scans small
 * maps and builds a hash index for larger ones. That index stores positions, so code that shifts
 * or replaces entries must drop it. Lookups rest on Variant::operator== and Variant::hash()
 * agreeing: equal values must hash alike.
 */
#include "engine/core/Variant.hpp"

#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "engine/core/Notation.hpp"

namespace eng {

namespace {
constexpr size_t kIndexThreshold = 12;  // below this, a linear scan beats hashing

// The result depends on the order of the calls, so containers and vectors hash by position as well
// as content.
size_t mix(size_t h, size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }
size_t hash_double(double d) {
    if (d == 0.0) d = 0.0;  // -0.0 and 0.0 are equal
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return std::hash<uint64_t>{}(bits);
}
}  // namespace

// ---- Dictionary ----

struct Dictionary::Index {
    // Maps a copy of each key to its position in entries_. Positions stay right when the vector
    // grows and reallocates, where pointers would not.
    std::unordered_map<Variant, size_t, VariantHash> map;
};

Dictionary::Dictionary() = default;
Dictionary::Dictionary(std::initializer_list<Entry> init) {
    // A repeated key keeps its first position and takes the last value: {a:1, b:2, a:3} becomes
    // {a:3, b:2}.
    for (const auto& e : init) set(e.first, e.second);
}
// The index is not copied; the new dictionary builds its own when a lookup needs one.
Dictionary::Dictionary(const Dictionary& o) : entries_(o.entries_) {}
Dictionary::Dictionary(Dictionary&& o) noexcept : entries_(std::move(o.entries_)), index_(std::move(o.index_)) {}
Dictionary& Dictionary::operator=(const Dictionary& o) {
    if (this != &o) {
        entries_ = o.entries_;
        // The old index describes the entries just replaced.
        index_.reset();
    }
    return *this;
}
Dictionary& Dictionary::operator=(Dictionary&& o) noexcept {
    entries_ = std::move(o.entries_);
    // The index must travel with its entries, since its positions fit no others.
    index_ = std::move(o.index_);
    return *this;
}
// Defined here because destroying the unique_ptr needs the complete Index, which the header only
// declares.
Dictionary::~Dictionary() = default;

size_t Dictionary::size() const { return entries_.size(); }
bool Dictionary::empty() const { return entries_.empty(); }

// Position of the key in entries_, or -1. A NaN float key equals nothing, itself included, so it
// is never found.
ptrdiff_t Dictionary::index_of(const Variant& key) const {
    if (entries_.size() < kIndexThreshold) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == key) return static_cast<ptrdiff_t>(i);
        return -1;
    }
    // Built on the first lookup that needs it, inside a const method, which is why index_ is
    // mutable. emplace keeps the first position of a repeated key, as the scan above does.
    if (!index_) {
        index_ = std::make_unique<Index>();
        for (size_t i = 0; i < entries_.size(); ++i) index_->map.emplace(entries_[i].first, i);
    }
    auto it = index_->map.find(key);
    return it == index_->map.end() ? -1 : static_cast<ptrdiff_t>(it->second);
}

void Dictionary::invalidate_index() { index_.reset(); }

bool Dictionary::has(const Variant& key) const { return index_of(key) >= 0; }

Variant Dictionary::get(const Variant& key, const Variant& def) const {
    ptrdiff_t i = index_of(key);
    return i < 0 ? def : entries_[static_cast<size_t>(i)].second;
}
bool Dictionary::get_bool(const Variant& key, bool def) const {
    const Variant* v = find(key);
    return v ? v->as_bool(def) : def;
}
int64_t Dictionary::get_int(const Variant& key, int64_t def) const {
    const Variant* v = find(key);
    // as_int alone would read a bool as 0 or 1; the is_number test makes a stored bool give the
    // default here.
    return v && v->is_number() ? v->as_int(def) : def;
}
double Dictionary::get_float(const Variant& key, double def) const {
    const Variant* v = find(key);
    if (!v || !v->is_number()) return def;
    const double x = v->as_float(def);
    return std::isfinite(x) ? x : def;
}
std::string Dictionary::get_string(const Variant& key, const std::string& def) const {
    const Variant* v = find(key);
    return v ? v->as_string(def) : def;
}
Vector2 Dictionary::get_vector2(const Variant& key, const Vector2& def) const {
    const Variant* v = find(key);
    return v ? v->as_vector2(def) : def;
}
Color Dictionary::get_color(const Variant& key, const Color& def) const {
    const Variant* v = find(key);
    return v ? v->as_color(def) : def;
}
const Array& Dictionary::get_array(const Variant& key) const& {
    const Variant* v = find(key);
    // Both branches are lasting objects, so no temporary arises and the returned reference
    // outlives the call. For nil, as_array() gives its shared empty array.
    return (v ? *v : Variant::nil()).as_array();
}
const Dictionary& Dictionary::get_dict(const Variant& key) const& {
    const Variant* v = find(key);
    return (v ? *v : Variant::nil()).as_dict();
}
Variant Dictionary::get(const Variant& key) const {
    ptrdiff_t i = index_of(key);
    return i < 0 ? Variant() : entries_[static_cast<size_t>(i)].second;
}
const Variant* Dictionary::find(const Variant& key) const& {
    ptrdiff_t i = index_of(key);
    return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)].second;
}
// The pointer leads into the entries_ vector, so inserting or erasing a key can invalidate it.
Variant* Dictionary::find(const Variant& key) & {
    ptrdiff_t i = index_of(key);
    return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)].second;
}
Variant& Dictionary::operator[](const Variant& key) & {
    ptrdiff_t i = index_of(key);
    if (i >= 0) return entries_[static_cast<size_t>(i)].second;
    entries_.emplace_back(key, Variant());
    // An existing index is extended rather than rebuilt. Adding a 13th key, the lookup above sees
    // 12 entries and builds the index, then this line records position 12.
    if (index_) index_->map.emplace(key, entries_.size() - 1);
    return entries_.back().second;
}
// The value is taken by copy or move before the insertion, so one read from this same dictionary
// survives a reallocation.
void Dictionary::set(const Variant& key, Variant value) { (*this)[key] = std::move(value); }
bool Dictionary::erase(const Variant& key) {
    ptrdiff_t i = index_of(key);
    if (i < 0) return false;
    entries_.erase(entries_.begin() + i);
    // Every entry behind the erased one moves down a place (erasing position 3 puts entry 4
    // there), so stored positions no longer fit.
    invalidate_index();
    return true;
}
void Dictionary::clear() {
    entries_.clear();
    invalidate_index();
}
Array Dictionary::keys() const {
    Array a;
    a.reserve(entries_.size());
    for (const auto& e : entries_) a.push_back(e.first);
    return a;
}
Array Dictionary::values() const {
    Array a;
    a.reserve(entries_.size());
    for (const auto& e : entries_) a.push_back(e.second);
    return a;
}
void Dictionary::merge(const Dictionary& o, bool overwrite) {
    for (const auto& e : o.entries_) {
        // Without overwrite, keys already here keep their values and only new ones are appended.
        if (!overwrite && has(e.first)) continue;
        set(e.first, e.second);
    }
}
std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const& { return entries_.begin(); }
std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const& { return entries_.end(); }
// A range-for over a non-const dictionary lands here, so the next lookup in a large one rebuilds
// the index. Iterating through a const reference keeps it.
std::vector<Dictionary::Entry>::iterator Dictionary::begin() & {
    invalidate_index();  // callers may not change keys, but be safe
    return entries_.begin();
}
std::vector<Dictionary::Entry>::iterator Dictionary::end() & { return entries_.end(); }
bool Dictionary::operator==(const Dictionary& o) const { return entries_ == o.entries_; }

// ---- Variant ----

const char* Variant::type_name(Type t) {
    switch (t) {
        case Type::Nil: return "Nil";
        case Type::Bool: return "bool";
        case Type::Int: return "int";
        case Type::Float: return "float";
        case Type::String: return "String";
        case Type::Vector2: return "Vector2";
        case Type::Rect2: return "Rect2";
        case Type::Color: return "Color";
        case Type::Array: return "Array";
        case Type::Dictionary: return "Dictionary";
    }
    return "?";
}

bool Variant::as_bool(bool def) const {
    if (auto p = ptr<bool>()) return *p;
    if (auto p = ptr<int64_t>()) return *p != 0;
    // NaN differs from 0.0 and so reads as true.
    if (auto p = ptr<double>()) return *p != 0.0;
    return def;
}
int64_t Variant::as_int(int64_t def) const {
    if (auto p = ptr<int64_t>()) return *p;
    if (auto p = ptr<double>()) {
        double d = *p;
        // Casting NaN, an infinity or an out-of-range double to an integer is undefined.
        // Non-finite values give the default, and the limits sit just inside 2^63 (about
        // 9.223e18), so 9.21e18 already becomes INT64_MAX.
        if (!std::isfinite(d)) return def;
        if (d >= 9.2e18) return INT64_MAX;
        if (d <= -9.2e18) return INT64_MIN;
        return static_cast<int64_t>(d);  // truncates toward zero
    }
    if (auto p = ptr<bool>()) return *p ? 1 : 0;
    return def;
}
int Variant::as_int32(int def) const {
    if (!is_number() && !is_bool()) return def;
    int64_t v = as_int(def);
    // Clamps instead of wrapping: 3000000000 gives 2147483647.
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}
double Variant::as_float(double def) const {
    // Non-finite values pass through here; Dictionary::get_float is where they become the default.
    if (auto p = ptr<double>()) return *p;
    if (auto p = ptr<int64_t>()) return static_cast<double>(*p);
    if (auto p = ptr<bool>()) return *p ? 1.0 : 0.0;
    return def;
}
std::string Variant::as_string(const std::string& def) const {
    if (auto p = ptr<std::string>()) return *p;
    return def;
}
Vector2 Variant::as_vector2(const Vector2& def) const {
    if (auto p = ptr<Vector2>()) return *p;
    return def;
}
Rect2 Variant::as_rect2(const Rect2& def) const {
    if (auto p = ptr<Rect2>()) return *p;
    return def;
}
Color Variant::as_color(const Color& def) const {
    if (auto p = ptr<Color>()) return *p;
    return def;
}
const Array& Variant::as_array() const& {
    // One shared instance for every mismatch, so the reference stays valid after this value is
    // gone.
    static const Array empty;
    if (auto p = ptr<Array>()) return *p;
    return empty;
}
const Dictionary& Variant::as_dict() const& {
    static const Dictionary empty;
    if (auto p = ptr<Dictionary>()) return *p;
    return empty;
}
Array& Variant::array_mut() & {
    // A value of another type is discarded, which also guarantees that the pointer below is not
    // null.
    if (!is_array()) v_ = Array();
    return *ptr<Array>();
}
Dictionary& Variant::dict_mut() & {
    if (!is_dict()) v_ = Dictionary();
    return *ptr<Dictionary>();
}

bool Variant::truthy() const {
    switch (type()) {
        case Type::Nil: return false;
        case Type::Bool: return *ptr<bool>();
        case Type::Int: return *ptr<int64_t>() != 0;
        case Type::Float: return *ptr<double>() != 0.0;
        case Type::String: return !ptr<std::string>()->empty();
        case Type::Vector2: return *ptr<Vector2>() != Vector2();
        case Type::Rect2: return *ptr<Rect2>() != Rect2();
        // The false color is Color(0, 0, 0, 1), not one with all components zero.
        case Type::Color: return *ptr<Color>() != Color(0, 0, 0, 1);
        // Emptiness alone counts: an array holding a single nil is true.
        case Type::Array: return !ptr<Array>()->empty();
        case Type::Dictionary: return !ptr<Dictionary>()->empty();
    }
    return false;
}

const Variant& Variant::nil() {
    static const Variant value;
    return value;
}
Variant Variant::get(const Variant& key, const Variant& def) const {
    if (auto p = ptr<Dictionary>()) return p->get(key, def);
    return def;
}
Variant Variant::get(const Variant& key) const {
    if (auto p = ptr<Dictionary>()) return p->get(key);
    return {};
}
bool Variant::has(const Variant& key) const {
    if (auto p = ptr<Dictionary>()) return p->has(key);
    return false;
}

// std::variant compares the held type first, so 1, 1.0 and true all differ and can be separate
// keys in one dictionary.
bool Variant::operator==(const Variant& o) const { return v_ == o.v_; }

size_t Variant::hash() const {
    // Starting from the type index separates values such as 1 and 1.0, in line with operator==.
    size_t h = std::hash<size_t>{}(v_.index());
    switch (type()) {
        case Type::Nil: return h;
        case Type::Bool: return mix(h, *ptr<bool>() ? 1 : 2);
        case Type::Int: return mix(h, std::hash<int64_t>{}(*ptr<int64_t>()));
        case Type::Float: return mix(h, hash_double(*ptr<double>()));
        case Type::String: return mix(h, std::hash<std::string>{}(*ptr<std::string>()));
        case Type::Vector2: {
            auto& v = *ptr<Vector2>();
            return mix(mix(h, hash_double(v.x)), hash_double(v.y));
        }
        case Type::Rect2: {
            auto& r = *ptr<Rect2>();
            return mix(mix(mix(mix(h, hash_double(r.position.x)), hash_double(r.position.y)), hash_double(r.size.x)),
                       hash_double(r.size.y));
        }
        case Type::Color: {
            auto& c = *ptr<Color>();
            return mix(mix(mix(mix(h, hash_double(c.r)), hash_double(c.g)), hash_double(c.b)), hash_double(c.a));
        }
        case Type::Array:
            for (const auto& e : *ptr<Array>()) h = mix(h, e.hash());
            return h;
        case Type::Dictionary:
            // Entries are hashed in stored order, which fits operator==: dictionaries with the
            // same entries in another order are unequal.
            for (const auto& e : *ptr<Dictionary>()) h = mix(mix(h, e.first.hash()), e.second.hash());
            return h;
    }
    return h;
}

std::string Variant::to_text() const { return notation::write(*this); }

std::string Variant::to_display() const {
    // Applies to a string that is the value itself; strings inside a container go through
    // notation::write with it.
    if (auto p = ptr<std::string>()) return *p;
    return notation::write(*this);
}

}  // namespace eng
