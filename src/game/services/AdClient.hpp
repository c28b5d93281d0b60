// AdClient: what AdsManager needs of the platform's rewarded-video service. The Android bridge
// implements it over the ads runtime; the desktop build has DesktopAdClient; tests script one.
// Calls are made on the game thread; callbacks go into events() from any thread and reach the
// service on the game thread.
//
// Callbacks (ClientEvent names and record keys):
//   "initialization_complete"  {}                       (the initialisation status is not passed on)
//   "loaded"                   {"video": int}          a rewarded video is ready; its handle
//   "failed_to_load"           {"error": {"message": String} or null}
//   "shown_full_screen"        {"video": int}
//   "dismissed"                {"video": int}
//   "failed_to_show"           {"video": int, "error": {"message": String} or null}
//   "user_earned_reward"       {"video": int}          (the reward item is not passed on)
#pragma once

#include <cstdint>
#include <string>

#include "game/services/ClientEventQueue.hpp"

namespace game {

class AdClient {
public:
    virtual ~AdClient() = default;

    // The platform is Android and the ads runtime's entry point is registered.
    virtual bool has_entry_point() const = 0;
    // All eight interface types of the runtime could be loaded.
    virtual bool load_types() = 0;
    // Debug builds list the emulator as the one test device; release builds keep the default.
    virtual void set_request_configuration(bool debug_test_device) = 0;
    virtual void initialize() = 0;
    // A new loader asks for one video for the unit id, with a default ad request.
    virtual void load_rewarded(const std::string& unit_id) = 0;
    // Attaches fresh full-screen and earned-reward callbacks to the video and shows it.
    virtual void show(int64_t video) = 0;
    virtual void destroy(int64_t video) = 0;

    ClientEventQueue& events() { return events_; }

private:
    ClientEventQueue events_;
};

}  // namespace game
