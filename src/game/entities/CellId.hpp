// CellId: a battlefield cell named by two integers (column, row). Build cells count from (1, 1)
// in the order of the layout's rows; path cells carry the ids of their table; INVALID_CELL is
// "no cell". CellMap keeps cells in insertion order, which the picking tie-breaks rely on.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game {

struct CellId {
    int x = 0;  // column
    int y = 0;  // row

    constexpr CellId() = default;
    constexpr CellId(int column, int row) : x(column), y(row) {}
    constexpr bool operator==(const CellId& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const CellId& o) const { return !(*this == o); }
    constexpr bool operator<(const CellId& o) const { return y != o.y ? y < o.y : x < o.x; }
    std::string to_string() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
};

inline constexpr CellId INVALID_CELL{-999, -999};

// A small map from cell to value that keeps insertion order (at most a few dozen cells, so a
// linear search is enough).
template <class T>
class CellMap {
public:
    using Entry = std::pair<CellId, T>;

    T* find(const CellId& cell) {
        for (auto& e : entries_)
            if (e.first == cell) return &e.second;
        return nullptr;
    }
    const T* find(const CellId& cell) const { return const_cast<CellMap*>(this)->find(cell); }
    bool has(const CellId& cell) const { return find(cell) != nullptr; }
    // Replaces the value of a present cell in place, else appends.
    void set(const CellId& cell, T value) {
        if (T* v = find(cell)) *v = std::move(value);
        else entries_.emplace_back(cell, std::move(value));
    }
    bool erase(const CellId& cell) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == cell) {
                entries_.erase(it);
                return true;
            }
        return false;
    }
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<CellId> keys() const {
        std::vector<CellId> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) out.push_back(e.first);
        return out;
    }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const CellMap& o) const { return entries_ == o.entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace game
