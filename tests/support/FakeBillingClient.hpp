// A scripted store client over a FakeStore that outlives it, so a test can kill the game (drop
// the tree) at any step and start again against the same store. Each answer is delivered only
// when the test asks, in any order; the store may fail, disconnect and reconnect.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/services/BillingClient.hpp"

namespace game::testing {

// What the store itself remembers between runs of the game.
struct FakeStore {
    struct Purchase {
        std::vector<std::string> product_ids;
        int state = billing::PURCHASED;
    };
    std::map<std::string, Purchase> owned;  // token -> unconsumed purchase
    int consumed = 0;                       // tokens the store consumed
};

class FakeBillingClient : public BillingClient {
public:
    explicit FakeBillingClient(std::shared_ptr<FakeStore> store) : store_(std::move(store)) {}

    bool entry_point = true;
    bool type = true;
    bool ready = false;
    std::vector<std::string> calls;  // "connect", "details:<ids>", "owned", "purchase:<id>", "consume:<token>"
    std::vector<std::string> consume_requests;  // tokens asked, not answered yet
    eng::Dictionary next_purchase_result{{eng::Variant("response_code"), eng::Variant(billing::OK)}};

    bool has_entry_point() const override { return entry_point; }
    bool load_type() override { return type; }
    void start_connection() override { calls.push_back("connect"); }
    bool is_ready() const override { return ready; }
    void query_product_details(const std::vector<std::string>& ids) override {
        std::string s;
        for (const std::string& id : ids) s += (s.empty() ? "" : ",") + id;
        calls.push_back("details:" + s);
    }
    void query_owned_purchases() override { calls.push_back("owned"); }
    eng::Dictionary purchase(const std::string& id) override {
        calls.push_back("purchase:" + id);
        return next_purchase_result;
    }
    void consume(const std::string& token) override {
        calls.push_back("consume:" + token);
        consume_requests.push_back(token);
    }

    int count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }

    // ---- events ----
    void connected() {
        ready = true;
        events().push("connected");
    }
    void disconnected() {
        ready = false;
        events().push("disconnected");
    }
    void connection_error(int code, const std::string& message) {
        ready = false;
        events().push("connection_error", eng::Dictionary{{eng::Variant("response_code"), eng::Variant(code)},
                                                          {eng::Variant("debug_message"), eng::Variant(message)}});
    }
    // Products with their base price (and, when given, a special offer listed first).
    struct Product {
        std::string id;
        std::string price;
        bool only_special_offers = false;
    };
    void details(const std::vector<Product>& products, int code = billing::OK) {
        eng::Array list;
        for (const Product& p : products) {
            eng::Array offers;
            offers.emplace_back(eng::Dictionary{{eng::Variant("offer_id"), eng::Variant("promo")},
                                                {eng::Variant("formatted_price"), eng::Variant("EUR 0.10")}});
            if (!p.only_special_offers)
                offers.emplace_back(eng::Dictionary{{eng::Variant("offer_id"), eng::Variant()},
                                                    {eng::Variant("formatted_price"), eng::Variant(p.price)}});
            list.emplace_back(eng::Dictionary{{eng::Variant("product_id"), eng::Variant(p.id)},
                                              {eng::Variant("one_time_purchase_offer_details_list"), eng::Variant(offers)}});
        }
        events().push("product_details", eng::Dictionary{{eng::Variant("response_code"), eng::Variant(code)},
                                                         {eng::Variant("product_details"), eng::Variant(list)}});
    }
    // The player paid (or started paying) in the store's flow: the store owns it from now on.
    void bought(const std::string& token, std::vector<std::string> ids, int state = billing::PURCHASED) {
        store_->owned[token] = FakeStore::Purchase{ids, state};
        events().push("purchase_updated", purchases_answer({token}));
    }
    void purchase_update_error(eng::Dictionary answer) { events().push("purchase_updated", std::move(answer)); }
    // The answer to the owned-purchases query, from the store's memory.
    void owned_answer(int code = billing::OK) {
        std::vector<std::string> tokens;
        for (const auto& [t, p] : store_->owned) tokens.push_back(t);
        eng::Dictionary a = purchases_answer(tokens);
        a.set("response_code", eng::Variant(code));
        events().push("owned_purchases", a);
    }
    // Answers the oldest consume request; an OK consumes it at the store.
    bool answer_consume(bool ok, const std::string& message = "") {
        if (consume_requests.empty()) return false;
        std::string token = consume_requests.front();
        consume_requests.erase(consume_requests.begin());
        if (ok && store_->owned.erase(token)) store_->consumed++;
        eng::Dictionary d{{eng::Variant("token"), eng::Variant(token)},
                          {eng::Variant("response_code"), eng::Variant(ok ? billing::OK : billing::ERROR)}};
        if (!message.empty()) d.set("debug_message", eng::Variant(message));
        events().push("consume", d);
        return true;
    }
    void raw(const std::string& name, eng::Dictionary data) { events().push(name, std::move(data)); }

    FakeStore& store() { return *store_; }

private:
    eng::Dictionary purchases_answer(const std::vector<std::string>& tokens) const {
        eng::Array list;
        for (const std::string& t : tokens) {
            const FakeStore::Purchase& p = store_->owned.at(t);
            eng::Array ids;
            for (const std::string& id : p.product_ids) ids.emplace_back(id);
            list.emplace_back(eng::Dictionary{{eng::Variant("purchase_state"), eng::Variant(p.state)},
                                              {eng::Variant("purchase_token"), eng::Variant(t)},
                                              {eng::Variant("product_ids"), eng::Variant(ids)}});
        }
        return eng::Dictionary{{eng::Variant("response_code"), eng::Variant(billing::OK)},
                               {eng::Variant("purchases"), eng::Variant(list)}};
    }
    std::shared_ptr<FakeStore> store_;
};

}  // namespace game::testing
