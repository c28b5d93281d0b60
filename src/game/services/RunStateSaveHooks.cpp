// RunState: save hooks. The run save file and the tutorial settings file are written by the
// save code; until it is in place these succeed without touching any file.
#include "game/services/RunState.hpp"

namespace game {

bool RunState::save_progress(const std::string& /*trigger*/) { return true; }
bool RunState::has_saved_progress() const { return false; }
void RunState::clear_saved_progress() {}
bool RunState::save_progression() { return true; }

}  // namespace game
