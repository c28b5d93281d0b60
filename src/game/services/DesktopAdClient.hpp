// DesktopAdClient: the rewarded-video client of desktop builds. There is no ads runtime off the
// phone, so it reports no entry point and AdsManager stays unsupported.
#pragma once

#include "game/services/AdClient.hpp"

namespace game {

class DesktopAdClient : public AdClient {
public:
    bool has_entry_point() const override { return false; }
    bool load_types() override { return false; }
    void set_request_configuration(bool) override {}
    void initialize() override {}
    void load_rewarded(const std::string&) override {}
    void show(int64_t) override {}
    void destroy(int64_t) override {}
};

}  // namespace game
