// ClientEventQueue: callbacks of a store or ad client, handed from whatever thread the platform
// calls them on to the game thread. Clients push; the owning service drains once a frame, so
// every callback reaches the game on its one thread, in arrival order.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Variant.hpp"

namespace game {

// One callback of a client: its name and its record (keys as the client documents them).
struct ClientEvent {
    std::string name;
    eng::Dictionary data;
};

class ClientEventQueue {
public:
    void push(std::string name, eng::Dictionary data = {}) {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back({std::move(name), std::move(data)});
    }
    // Everything queued so far; events pushed while the caller handles these wait for the next call.
    std::vector<ClientEvent> take_all() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<ClientEvent> out(std::make_move_iterator(events_.begin()), std::make_move_iterator(events_.end()));
        events_.clear();
        return out;
    }
    size_t size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_.size();
    }

private:
    mutable std::mutex mutex_;
    std::deque<ClientEvent> events_;
};

}  // namespace game
