// BillingManager: the diamond packs sold in the phone's store, for the shop's premium popup. A
// global service named "BillingManager", a child of the root, created once after RunState and
// never destroyed. It talks to the store through a BillingClient (the desktop one is
// unsupported: the packs are listed but cannot be bought) and grants through RunState.
//
// Paid packs are real money, so a purchase is granted exactly once and never lost, whenever the
// process may die: a token is written to the ledger of RunState (inside the run save) before
// anything else; the diamonds and the token's granted mark reach the disk in one save; only
// then is the token consumed at the store. At every connection the store's owned purchases are
// walked again: granted tokens are only consumed, the others granted first.
// Code: BillingManager.cpp (connection, catalogue, purchase requests), BillingManagerLedger.cpp
// (purchase records, grants, consumption and their retries).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Variant.hpp"
#include "engine/scene/Signal.hpp"
#include "game/services/BillingClient.hpp"
#include "game/services/ClientService.hpp"

namespace game {

class BillingManager : public ClientService {
public:
    // A consumption that failed after its grant is asked again, first after this many seconds.
    static constexpr double CONSUME_RETRY_FIRST_SECONDS = 5.0;
    static constexpr double CONSUME_RETRY_MAX_SECONDS = 120.0;

    // A null client counts as a platform without the store.
    explicit BillingManager(std::unique_ptr<BillingClient> client);
    ~BillingManager() override;
    const char* class_name() const override { return "BillingManager"; }

    bool is_available() const;
    bool is_catalog_ready() const { return _catalog_ready; }
    // StoreCatalogEntry records: every key of the pack's IapProductDef plus "price_text",
    // "is_available" and "blocked_reason" (why a listed pack cannot be bought now; "" when it can).
    eng::Array get_catalog() const;
    std::string get_price_text(const std::string& product_id) const;
    void refresh_catalog();
    bool purchase_product(const std::string& product_id);
    // The premium popup opened: after a connection error or a failed catalogue, one new try.
    void on_store_popup_opened();
    // Takes the client's queued events (every frame; tests call it directly).
    void pump_client_events();

    eng::Signal<> catalog_updated;
    eng::Signal<const std::string&> purchase_started;
    eng::Signal<const std::string&, int> purchase_completed;
    eng::Signal<const std::string&, const std::string&> purchase_failed;

    // State, for tests and the developer overlays.
    bool is_connecting() const { return _connecting; }
    int connection_attempts() const { return _connection_attempts; }
    const eng::Dictionary& pending_tokens() const { return _pending_tokens; }  // token -> id
    const eng::Dictionary& product_details() const { return _product_details; }
    double consume_retry_in() const { return _consume_retry_in; }  // seconds; < 0 when none is due
    BillingClient* client() const { return _client.get(); }
    // Why the pack cannot be bought with the current balance ("" when it fits under the cap).
    std::string cap_block_reason(const std::string& product_id) const;

    void _enter_tree() override;
    void _process(double delta) override;

private:
    enum class Link { Unsupported, Connecting, Connected, Failed, Disconnected };

    void _start_up() override;
    void _connect();
    void _on_event(const ClientEvent& ev);
    void _on_connected();
    void _on_disconnected();
    void _on_connection_error(const eng::Dictionary& data);
    void _on_product_details(const eng::Dictionary& data);
    void _on_purchase_updated(const eng::Dictionary& data);
    void _on_owned_purchases(const eng::Dictionary& data);
    void _on_consume(const eng::Dictionary& data);
    void _report_failure(const std::string& product_id, const std::string& message);

    // Ledger (BillingManagerLedger.cpp).
    void _process_purchase(const eng::Dictionary& record);
    // store_id: the product id of the store's record, for a token whose ledger record is damaged.
    void _advance(const std::string& token, const std::string& store_id = {});
    bool _grant(const std::string& token, const std::string& product_id);
    void _consume(const std::string& token, const std::string& product_id);
    void _schedule_consume_retry();
    void _retry_consumes();
    void _retry_held();

    std::unique_ptr<BillingClient> _client;
    bool _supported = false;
    Link _link = Link::Unsupported;
    eng::Dictionary _product_details;  // id -> product-details record
    eng::Dictionary _pending_tokens;   // token -> id: consumption asked, answer not come
    bool _catalog_ready = false;
    bool _catalog_failed = false;      // the last catalogue answer was not OK
    bool _connecting = false;
    int _connection_attempts = 0;
    bool _granting = false;
    std::vector<std::string> _held;    // tokens waiting for room under the diamond cap
    double _consume_retry_in = -1.0;
    double _consume_retry_step = CONSUME_RETRY_FIRST_SECONDS;
};

}  // namespace game
