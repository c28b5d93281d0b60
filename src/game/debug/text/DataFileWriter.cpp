/*
 * Applies the caller's edits to one file inside the game data folder. A rewrite runs in a fixed
 * order: resolve the path, read the text, run the rules, write the result. The first step that
 * fails sets the status and ends the run, so the write is reached only when the others have
 * passed. The result carries the status, the resolved path and the rules' report back to the
 * caller.
 */
#include "game/debug/text/DataFileWriter.hpp"

#include <filesystem>
#include <system_error>

#include "engine/core/OS.hpp"
#include "game/debug/text/LineEndings.hpp"

namespace game {

namespace fs = std::filesystem;

eng::Error DataFileWriter::Result::error() const {
    switch (status) {
        case Status::Saved: return eng::Error::OK;
        case Status::OutsideDataFolder: return eng::Error::ERR_INVALID_PARAMETER;
        case Status::CantOpen: return eng::Error::ERR_FILE_CANT_OPEN;
        case Status::NotFound: return eng::Error::ERR_DOES_NOT_EXIST;
        case Status::CantWrite: return eng::Error::ERR_FILE_CANT_WRITE;
    }
    return eng::Error::FAILED;
}

std::string DataFileWriter::Result::file_failure(const std::string& file) const {
    switch (status) {
        case Status::OutsideDataFolder:
        case Status::CantOpen: return "No pude abrir " + file;
        case Status::CantWrite: return "No pude escribir " + file;
        case Status::Saved:
        case Status::NotFound: break;
    }
    return {};
}

bool DataFileWriter::resolve(const std::string& data_path, std::string& absolute) {
    absolute.clear();
    if (data_path.empty()) return false;
    std::string rel = data_path;
    const std::string res = "res://";
    if (rel.rfind(res, 0) == 0) {
        rel = rel.substr(res.size());
    } else if (rel.find("://") != std::string::npos) {
        return false;  // user:// and the like are not the data folder
    }
    std::error_code ec;
    // The weak form also accepts a path whose last parts do not exist yet, which a file about to
    // be created needs.
    fs::path root = fs::weakly_canonical(fs::path(eng::OS::get_data_dir()), ec);
    if (ec || root.empty()) return false;
    fs::path p(rel);
    fs::path full = p.is_absolute() ? p : root / p;
    // Links and ".." are resolved after the join and before the comparison: with the root /g/data,
    // "../x" becomes /g/x and fails on its second folder name.
    full = fs::weakly_canonical(full, ec);
    if (ec) return false;
    // Inside the root, and not the root itself.
    auto r = root.begin();
    auto f = full.begin();
    // Compared part by part, not as strings, so that /g/data2/x does not pass for a path under
    // /g/data.
    for (; r != root.end(); ++r, ++f) {
        if (f == full.end() || *r != *f) return false;
    }
    if (f == full.end()) return false;
    absolute = full.string();
    return true;
}

TextEditReport DataFileWriter::apply(std::string& text, const Rules& rules) {
    TextEditReport report;
    const bool crlf = LineEndings::is_crlf(text);
    // The rules edit a copy, because an early rule may have changed it before a later one reports
    // a miss.
    std::string work = crlf ? LineEndings::to_lf(text) : text;
    if (rules) rules(work, report);
    if (report.ok()) text = crlf ? LineEndings::to_crlf(work) : std::move(work);
    return report;
}

DataFileWriter::Result DataFileWriter::rewrite(const std::string& data_path, const Rules& rules, bool create_missing) {
    Result out;
    if (!resolve(data_path, out.absolute_path)) {
        out.status = Status::OutsideDataFolder;
        return out;
    }
    std::string text;
    // Only a file that does not exist may start from empty text. One that exists but cannot be
    // read still ends as CantOpen, so its contents are not replaced by a text built from nothing.
    if (!(create_missing && !eng::OS::file_exists(out.absolute_path))) {
        if (eng::OS::read_file(out.absolute_path, text) != eng::Error::OK) {
            out.status = Status::CantOpen;
            return out;
        }
    }
    out.report = apply(text, rules);
    if (!out.report.ok()) {
        out.status = Status::NotFound;
        return out;
    }
    if (eng::OS::write_file_atomic(out.absolute_path, text) != eng::Error::OK) {
        out.status = Status::CantWrite;
        return out;
    }
    out.status = Status::Saved;
    return out;
}

}  // namespace game
