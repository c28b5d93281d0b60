/*
 * Gathers the names of the pieces a save could not find or read in two separate lists and joins
 * them into one Spanish message.
 */
#include "game/debug/text/TextEditReport.hpp"

#include <algorithm>

namespace game {

namespace {
// A name reported twice is listed once, at the place of its first report, so several rules may
// complain about the same block.
void add_once(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}
std::string join(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& s : list) {
        if (!out.empty()) out += ", ";
        out += s;
    }
    return out;
}
}  // namespace

void TextEditReport::not_found(const std::string& name) { add_once(missing_, name); }
void TextEditReport::unread(const std::string& name) { add_once(unread_, name); }

std::string TextEditReport::message(const std::string& file_stem) const {
    std::string out;
    if (!missing_.empty()) out = "No encontre " + join(missing_) + " en " + file_stem + ".";
    if (!unread_.empty()) {
        // The space is needed only when both sentences appear.
        if (!out.empty()) out += " ";
        out += "No pude leer " + join(unread_) + "; no lo escribo.";
    }
    return out;
}

}  // namespace game
