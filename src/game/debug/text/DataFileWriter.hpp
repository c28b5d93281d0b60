// DataFileWriter: the one way the developer tools rewrite a file of the game data folder
// (--data=, the checkout's data/ by default). It reads the whole text, lets the caller's rules
// change their blocks and lines, and writes the whole text back atomically (temporary file,
// flush, rename), so the bytes outside the rules' spans stay exactly as they were. When a rule
// reports a missing or unread piece nothing is written. Paths that leave the data folder are
// refused.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Error.hpp"
#include "game/debug/text/TextEditReport.hpp"

namespace game {

class DataFileWriter {
public:
    enum class Status {
        Saved,
        OutsideDataFolder,  // the path does not name a file inside the data folder
        CantOpen,           // could not be read
        NotFound,           // a rule reported a missing or unread piece; nothing written
        CantWrite,
    };

    struct Result {
        Status status = Status::CantOpen;
        std::string absolute_path;
        TextEditReport report;
        bool ok() const { return status == Status::Saved; }
        // OK, ERR_INVALID_PARAMETER (outside the data folder), ERR_FILE_CANT_OPEN, ERR_DOES_NOT_EXIST,
        // ERR_FILE_CANT_WRITE.
        eng::Error error() const;
        // What the tools' status lines say when the file itself failed: "No pude abrir <file>"
        // (outside the data folder or unreadable), "No pude escribir <file>"; empty otherwise.
        std::string file_failure(const std::string& file) const;
    };

    // Edits `text` (always LF inside the rules) and records what it could not do.
    using Rules = std::function<void(std::string& text, TextEditReport& report)>;

    // "res://constants/X.consts", "constants/X.consts" or an absolute path inside the data folder
    // -> the absolute path. False for anything outside it (other schemes, "..", symlinks out).
    static bool resolve(const std::string& data_path, std::string& absolute);

    // Runs `rules` over the text: a CR LF file is edited as LF and given its CR LF back. `text`
    // changes only when the report is ok.
    static TextEditReport apply(std::string& text, const Rules& rules);

    // Reads, applies and writes. With `create_missing`, a file that does not exist yet is
    // edited from the empty text (and its folder made).
    static Result rewrite(const std::string& data_path, const Rules& rules, bool create_missing = false);
};

}  // namespace game
