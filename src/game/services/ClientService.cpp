/*
 * Runs the start-up hook on the first tree entry, relays status changes to listeners, and finds
 * the sibling services through the tree at each call.
 */
#include "game/services/ClientService.hpp"

#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/TreeService.hpp"

namespace game {

ClientService::ClientService(const std::string& name, std::string idle_status)
    : eng::Node(name), _status(std::move(idle_status)) {}

void ClientService::_enter_tree() {
    set_process_mode(eng::ProcessMode::Always);
    if (_started) return;
    // Set before the hook runs, so a re-entry cannot start the client twice.
    _started = true;
    _start_up();
}

void ClientService::_set_status(const std::string& message) {
    _status = message;
    const std::string copy = _status;  // a listener may set another status
    status_message_changed.emit(copy);
}

void ClientService::_set_unavailable(const std::string& message) {
    // Status goes first, so a listener to the availability signal can already read the reason.
    _set_status(message);
    availability_changed.emit(false);
}

RunState* ClientService::_run_state() const { return tree_service<RunState>(*this, "RunState"); }

GameData* ClientService::_game_data() const { return tree_service<GameData>(*this, "GameData"); }

}  // namespace game
