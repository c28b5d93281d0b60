// NodeSpecsText: the stage map's node table (NODE_SPECS of MapManager.consts) as the stage node
// layout editor writes it: one record per node, one key per line in a fixed order, values in the
// scene-value notation, and the block found again by its declaration line.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Variant.hpp"
#include "game/debug/text/TextEditReport.hpp"
#include "game/services/ConstantsFiles.hpp"

namespace game {

class NodeSpecsText {
public:
    static constexpr const char* CONSTANTS_PATH = ConstantsFiles::MAP_MANAGER;
    // The search key: the declaration up to and including its opening bracket.
    static constexpr const char* BLOCK_START = "const NODE_SPECS: Array = [";

    // The block: the key line, "\t{", the keys at two tabs, "\t},"; "]" last, no final line feed.
    // Records are the normalised nodes (every field present); a missing field is written with a
    // neutral value rather than left out.
    static std::string build_block(const eng::Array& nodes);
    // Replaces the block; std::nullopt (the table was never read) is refused.
    static void save(std::string& text, const std::optional<eng::Array>& nodes, TextEditReport& report);
};

}  // namespace game
