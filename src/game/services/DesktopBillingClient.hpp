// DesktopBillingClient: the store client of desktop builds. There is no phone store here, so it
// reports no entry point and BillingManager lists the packs without selling them.
#pragma once

#include "game/services/BillingClient.hpp"

namespace game {

class DesktopBillingClient : public BillingClient {
public:
    bool has_entry_point() const override { return false; }
    bool load_type() override { return false; }
    void start_connection() override {}
    bool is_ready() const override { return false; }
    void query_product_details(const std::vector<std::string>&) override {}
    void query_owned_purchases() override {}
    eng::Dictionary purchase(const std::string&) override {
        return eng::Dictionary{{eng::Variant("response_code"), eng::Variant(billing::ERROR)}};
    }
    void consume(const std::string&) override {}
};

}  // namespace game
