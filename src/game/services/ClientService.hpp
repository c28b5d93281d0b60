// ClientService: what the premium popup's two services (AdsManager, BillingManager) share around
// their platform client. Each starts its client once, when it first enters the tree, keeps
// running while the game is paused (the client's callbacks and the retry clocks must not stop),
// keeps one status line for the popup and the developer overlays, and grants through RunState.
#pragma once

#include <string>

#include "engine/scene/Node.hpp"
#include "engine/scene/Signal.hpp"

namespace game {

class GameData;
class RunState;

class ClientService : public eng::Node {
public:
    const std::string& get_status_message() const { return _status; }

    eng::Signal<bool> availability_changed;
    eng::Signal<const std::string&> status_message_changed;

    void _enter_tree() override;

protected:
    ClientService(const std::string& name, std::string idle_status);

    // Once, on the first entry into the tree.
    virtual void _start_up() = 0;
    void _set_status(const std::string& message);
    // The status line says why, and listeners hear that nothing can be offered.
    void _set_unavailable(const std::string& message);
    RunState* _run_state() const;
    GameData* _game_data() const;

private:
    bool _started = false;
    std::string _status;
};

}  // namespace game
