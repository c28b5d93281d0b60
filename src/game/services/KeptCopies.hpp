// KeptCopies: numbered byte copies of a player's file that is about to be replaced with defaults
// (a save or a settings file that could not be read as it was), kept beside it as
// "<prefix><n>" ("current_run.cfg.defaulted.3"), newest highest. A handful of each kind is kept,
// the oldest dropped first; the same bytes as the newest copy make no second copy.
#pragma once

#include <string>
#include <vector>

namespace game {

class KeptCopies {
public:
    static constexpr int MAX_KEPT = 5;

    // A copy of the file at `path` under the next number of `prefix` (a user:// or absolute path
    // ending in the separator). A file that cannot be read is moved there instead. Returns the
    // copy's absolute path; "" when none could be made, with the reason in `error`.
    static std::string keep(const std::string& path, const std::string& prefix, std::string* error = nullptr);
    // Absolute paths of the copies with that prefix, oldest first.
    static std::vector<std::string> list(const std::string& prefix);
};

}  // namespace game
