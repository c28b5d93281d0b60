// ElementDef: one entry of the element table (GameData::ELEMENTS) as a record. Each reader has its
// own fallback for an element without a name or colour, so both are optional here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"

namespace game {

struct ElementDef {
    std::string id;
    std::optional<std::string> name;  // Spanish display name
    std::optional<eng::Color> color;

    static ElementDef from(const std::string& id, const eng::Dictionary& entry);
    static std::vector<std::string> unknown_keys(const eng::Dictionary& entry);
};

}  // namespace game
