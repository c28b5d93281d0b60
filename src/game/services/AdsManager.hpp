// AdsManager: rewarded videos that grant diamonds, for the shop's premium popup. A global
// service named "AdsManager", a child of the root, created once with the others and never
// destroyed. It talks to the platform through an AdClient (the desktop one is unsupported),
// holds at most one loaded video, and grants through RunState. In an editor run of a
// development build every request grants the reward at once; release builds never simulate.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Variant.hpp"
#include "engine/scene/Signal.hpp"
#include "game/services/AdClient.hpp"
#include "game/services/ClientService.hpp"

namespace game {

class AdsManager : public ClientService {
public:
    struct Mode {
        bool editor_run = false;
        bool debug_build = false;
        static Mode from_os();
    };

    // Retry of a failed load while nobody asks: first after this many seconds, doubling.
    static constexpr double LOAD_RETRY_FIRST_SECONDS = 15.0;
    static constexpr double LOAD_RETRY_MAX_SECONDS = 240.0;

    // A null client counts as a platform without the ads runtime.
    explicit AdsManager(std::unique_ptr<AdClient> client, Mode mode = Mode::from_os());
    ~AdsManager() override;
    const char* class_name() const override { return "AdsManager"; }

    bool is_available() const;
    int get_reward_diamonds() const;
    bool show_rewarded_for_shop_bonus();
    // The premium popup opened: a video that failed to load is asked for again.
    void on_store_popup_opened();
    // Takes the client's queued callbacks (every frame; tests call it directly).
    void pump_client_events();

    eng::Signal<> rewarded_started;
    eng::Signal<> rewarded_closed;
    eng::Signal<int> rewarded_granted;
    eng::Signal<const std::string&> rewarded_failed;

    // State, for tests and the developer overlays.
    bool is_simulated() const { return _simulated; }
    bool is_initialised() const { return _initialised; }
    bool is_loading() const { return _loading; }
    bool is_showing() const { return _showing; }
    bool has_video() const { return _video >= 0; }
    int load_requests() const { return _load_requests; }
    double load_retry_in() const { return _retry_in; }  // seconds; < 0 when none is due
    AdClient* client() const { return _client.get(); }

    void _process(double delta) override;

private:
    void _start_up() override;
    void _load();
    void _destroy_video();
    void _grant(int amount, const std::string& source);
    void _report_failure(const std::string& message);
    void _on_event(const ClientEvent& ev);

    std::unique_ptr<AdClient> _client;
    Mode _mode;
    bool _simulated = false;   // editor run of a development build
    bool _supported = false;
    int64_t _video = -1;       // the loaded video's handle; -1 = none
    bool _initialised = false;
    bool _loading = false;
    bool _showing = false;
    int _load_requests = 0;
    double _retry_in = -1.0;
    double _retry_step = LOAD_RETRY_FIRST_SECONDS;
};

}  // namespace game
