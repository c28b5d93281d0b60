// BillingClient: what BillingManager needs of the phone's store. The Android bridge implements
// it over the store's billing library; the desktop build has DesktopBillingClient; tests script
// one. Calls are made on the game thread; events go into events() from any thread and reach the
// service on the game thread.
//
// Events (ClientEvent names and records):
//   "connected"         {}
//   "disconnected"      {}
//   "connection_error"  {"response_code": int, "debug_message": String}
//   "product_details"   {"response_code", "product_details": [{"product_id",
//                        "one_time_purchase_offer_details_list": [{"offer_id", "formatted_price"}]}]}
//   "owned_purchases"   {"response_code", "debug_message", "purchases": [purchase record]}
//   "purchase_updated"  the same as owned_purchases
//   "consume"           {"token", "response_code", "debug_message"}
// A purchase record: {"purchase_state": int, "purchase_token": String, "product_ids": [String]}.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Variant.hpp"
#include "game/services/ClientEventQueue.hpp"

namespace game {

namespace billing {
// The store's codes as its client exposes them.
constexpr int OK = 0;
constexpr int USER_CANCELED = 1;
constexpr int ERROR = 6;
constexpr int UNSPECIFIED_STATE = 0;
constexpr int PURCHASED = 1;
constexpr int PENDING = 2;
constexpr const char* INAPP = "inapp";
}  // namespace billing

class BillingClient {
public:
    virtual ~BillingClient() = default;

    // The platform is Android and the store's entry point is registered.
    virtual bool has_entry_point() const = 0;
    // The client's interface type could be loaded and one client created.
    virtual bool load_type() = 0;
    virtual void start_connection() = 0;
    virtual bool is_ready() const = 0;
    virtual void query_product_details(const std::vector<std::string>& product_ids) = 0;
    virtual void query_owned_purchases() = 0;
    // Opens the purchase flow; the start result at once ({"response_code", "debug_message"}), the
    // outcome later as "purchase_updated".
    virtual eng::Dictionary purchase(const std::string& product_id) = 0;
    virtual void consume(const std::string& purchase_token) = 0;

    ClientEventQueue& events() { return events_; }

private:
    ClientEventQueue events_;
};

}  // namespace game
