// Unknown keys of a table entry: keys that no reader of its record knows (a misspelt key would
// otherwise fall back to its default without a word).
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Variant.hpp"

namespace game {

template <size_t N>
std::vector<std::string> unknown_entry_keys(const eng::Dictionary& entry, const char* const (&known)[N]) {
    std::vector<std::string> out;
    for (const auto& [k, v] : entry) {
        const std::string key = k.as_string();
        if (std::none_of(std::begin(known), std::end(known), [&](const char* n) { return key == n; }))
            out.push_back(k.is_string() ? key : k.to_text());
    }
    return out;
}

}  // namespace game
