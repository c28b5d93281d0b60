// Timed input for headless review runs (--input-script=FILE), one command a line:
//   at SECONDS tap X Y          press at X Y, release on the next frame
//   at SECONDS press X Y | release X Y | move X Y
//   at SECONDS key NAME         press and release (escape, enter, f1, a...)
//   at SECONDS screenshot PATH  window pixels after that frame is drawn
// SECONDS count frame time from the start; X Y are window pixels. Blank lines and lines
// starting with '#' are skipped. Commands run in time order (file order for equal times).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Math.hpp"
#include "engine/input/InputEvent.hpp"

namespace eng {

struct ScriptCommand {
    enum class Kind { Tap, Press, Release, Move, KeyPress, Screenshot };
    double at = 0.0;  // seconds
    Kind kind = Kind::Tap;
    Vector2 pos;
    Key key = Key::Unknown;
    std::string path;
    int line = 0;
};

class InputScript {
public:
    // On error: ERR_PARSE_ERROR and `error` names the line ("line 3: unknown key 'foo'").
    Error parse(const std::string& text, std::string* error = nullptr);
    Error load(const std::string& path, std::string* error = nullptr);

    const std::vector<ScriptCommand>& commands() const { return commands_; }
    // Commands due at `time` (at <= time) not taken before, in order.
    std::vector<ScriptCommand> take_due(double time);
    bool finished() const { return next_ >= commands_.size(); }
    double last_time() const { return commands_.empty() ? 0.0 : commands_.back().at; }

private:
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
};

}  // namespace eng
