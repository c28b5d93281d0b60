// TextEditReport: what one save's text rules could not do. A rule that does not find its block,
// line, entry or node, or is handed a value that was never read, records the piece by name; the
// writer then writes nothing and the editor shows the names instead of its success message.
#pragma once

#include <string>
#include <vector>

namespace game {

class TextEditReport {
public:
    // The block, line, entry or node called `name` is not in the text (or never closes).
    void not_found(const std::string& name);
    // The value for `name` could not be read, so writing it would empty the file's copy.
    void unread(const std::string& name);

    bool ok() const { return missing_.empty() && unread_.empty(); }
    const std::vector<std::string>& missing() const { return missing_; }
    const std::vector<std::string>& unread_names() const { return unread_; }
    // "No encontre WAYPOINT_PX, PATH_CELL_CENTERS_PX en CombatManager." and/or
    // "No pude leer BUILD_TILE_ROWS_PX; no lo escribo." ; empty when ok.
    std::string message(const std::string& file_stem) const;

private:
    std::vector<std::string> missing_;
    std::vector<std::string> unread_;
};

}  // namespace game
