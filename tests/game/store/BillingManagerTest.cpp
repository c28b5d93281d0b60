// Diamond packs: the connection and catalogue state tables through a scripted store, purchase
// requests and updates, pending payments, records with several products, the cap rules, and
// records of the wrong shape.
#include "game/store/StoreFixture.hpp"

namespace storetest {

using eng::Dictionary;
using eng::Variant;

// Client events are queued: an event method such as connected() or bought() shows its effect on
// the manager after pump(), while a direct call on bm acts at once. Put a new expectation on the
// right side of pump(), or it checks the state before the event.
class BillingManagerTest : public StoreFixture {
protected:
    // Searches the catalogue afresh at each call, so a check made after a price answer or a change
    // of diamonds sees the present row. An id that is not listed gives an empty dictionary instead
    // of a failure, so a mistyped id shows up only in the value read from it.
    Dictionary entry(const std::string& id) {
        for (const Variant& e : bm->get_catalog())
            if (e.get_string("id") == id) return e.as_dict();
        return {};
    }
};

TEST_F(BillingManagerTest, WithoutTheStoreThePacksAreListedButNotSold) {
    struct Case {
        const char* name;
        Options opts;
        const char* status;
    } cases[] = {
        {"desktop", {.billing_client = false}, "Compras reales disponibles solo en Android con Google Play."},
        {"no entry point", {.billing_entry_point = false}, "Compras reales disponibles solo en Android con Google Play."},
        {"client type missing", {.billing_type = false}, "No se encontro el cliente de Google Play Billing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.opts);
        // Read the status before trying a purchase: the refusal below replaces this text with its
        // own.
        EXPECT_EQ(bm->get_status_message(), c.status);
        EXPECT_FALSE(bm->is_available());
        // No store has answered here, so these prices are the fallback texts. The catalogue test
        // meets the same USD texts again for packs whose price the store does not supply.
        eng::Array catalog = bm->get_catalog();
        ASSERT_EQ(catalog.size(), 3u);
        const char* prices[] = {"USD 0.99", "USD 1.99", "USD 4.99"};
        const char* ids[] = {SMALL, MEDIUM, LARGE};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(catalog[i].get_string("id"), ids[i]);
            EXPECT_EQ(catalog[i].get_string("price_text"), prices[i]);
            // The default is true on purpose: a row that lost its is_available key would then fail
            // the check instead of passing as unavailable.
            EXPECT_FALSE(catalog[i].get_bool("is_available", true));
        }
        EXPECT_FALSE(bm->purchase_product(SMALL));
        EXPECT_EQ(bm->get_status_message(), "Google Play Billing no esta listo todavia.");
        EXPECT_TRUE(logged(std::string("iap.failed:") + SMALL + ":Google Play Billing no esta listo todavia."));
        bm->on_store_popup_opened();
        // The desktop case asks for no client, so the pointer has to be tested before use. Where a
        // client exists, neither the popup above nor its stray event may lead to a connect call.
        if (billing_client) {
            billing_client->connected();  // a client that was never started says nothing
            pump();
            EXPECT_EQ(billing_client->count("connect"), 0);
        }
        EXPECT_FALSE(bm->is_available());
    }
}

TEST_F(BillingManagerTest, ConnectionStateTable) {
    start();
    EXPECT_EQ(bm->get_status_message(), "Conectando con Google Play...");
    EXPECT_TRUE(bm->is_connecting());
    EXPECT_EQ(billing_client->calls, std::vector<std::string>{"connect"});

    // connecting -> disconnected: no second attempt while one is under way
    billing_client->disconnected();
    // The status changes but the first attempt still counts as running, which is why the connected
    // event that follows is accepted without a second connect call.
    pump();
    EXPECT_EQ(billing_client->count("connect"), 1);
    EXPECT_EQ(bm->get_status_message(), "Google Play se desconecto.");

    // connecting -> connected: owned purchases first, then the catalogue
    billing_client->connected();
    pump();
    EXPECT_FALSE(bm->is_connecting());
    EXPECT_TRUE(bm->is_available());
    // Comparing the whole call list fixes the order as well as the content: one connect despite
    // the disconnection, then the query for owned purchases, then one details query naming the
    // three packs in table order.
    EXPECT_EQ(billing_client->calls,
              (std::vector<std::string>{"connect", "owned", std::string("details:") + SMALL + "," + MEDIUM + "," + LARGE}));
    EXPECT_TRUE(logged("iap.available:1"));

    // connected -> disconnected: exactly one new attempt, even when the event repeats
    billing_client->disconnected();
    billing_client->disconnected();
    // Both events wait in the queue for this pump. The first finds the manager connected and
    // starts attempt 2; the second finds it connecting and starts nothing, so the count is 2 and
    // not 3.
    pump();
    EXPECT_EQ(billing_client->count("connect"), 2);
    EXPECT_FALSE(bm->is_available());

    // connecting -> connection error: no new attempt by itself
    billing_client->connection_error(3, "servicio no disponible");
    pump();
    EXPECT_EQ(bm->get_status_message(), "Error al conectar Billing (3): servicio no disponible");
    EXPECT_FALSE(bm->is_connecting());
    EXPECT_EQ(billing_client->count("connect"), 2);

    // failed: the popup reconnects once, however often it opens while that attempt runs
    bm->on_store_popup_opened();
    bm->on_store_popup_opened();
    // The first opening moves the manager from failed to connecting, and the second finds that
    // attempt running: 2 becomes 3, not 4.
    EXPECT_EQ(billing_client->count("connect"), 3);
    billing_client->connection_error(2, "");
    pump();
    // An empty message from the store is kept as it is, so the text ends in a colon and a space.
    // Connection errors have no replacement text, unlike failed purchases.
    EXPECT_EQ(bm->get_status_message(), "Error al conectar Billing (2): ");

    // failed -> disconnected: one new attempt
    billing_client->disconnected();
    pump();
    EXPECT_EQ(billing_client->count("connect"), 4);
    // The four attempts are the start, the lost connection, the popup and the disconnection after
    // a failure. The manager's own counter has to agree with the calls the client received.
    EXPECT_EQ(bm->connection_attempts(), 4);
}

TEST_F(BillingManagerTest, CatalogueAnswersAndPriceTexts) {
    start();
    billing_client->connected();
    pump();
    // The medium pack is listed with special offers only: its price stays the fallback.
    billing_client->details({{SMALL, "EUR 1,09"}, {MEDIUM, "EUR 2,19", true}});
    pump();
    // The catalogue counts as ready although the large pack is absent from the answer; readiness
    // does not need the full set of packs.
    EXPECT_TRUE(bm->is_catalog_ready());
    EXPECT_EQ(bm->get_status_message(), "Catalogo de compras listo.");
    EXPECT_EQ(entry(SMALL).get_string("price_text"), "EUR 1,09");
    EXPECT_TRUE(entry(SMALL).get_bool("is_available"));
    EXPECT_EQ(entry(MEDIUM).get_string("price_text"), "USD 1.99");
    EXPECT_EQ(entry(LARGE).get_string("price_text"), "USD 4.99");
    EXPECT_FALSE(entry(LARGE).get_bool("is_available"));
    EXPECT_EQ(bm->get_price_text("no_such_pack"), "N/A");
    EXPECT_FALSE(bm->purchase_product(LARGE));
    EXPECT_EQ(bm->get_status_message(), "Ese pack todavia no esta disponible en Google Play.");
    EXPECT_FALSE(bm->purchase_product("no_such_pack"));
    // Covers both refusals above: neither the unlisted pack nor the unknown id got as far as the
    // client.
    EXPECT_EQ(billing_client->count("purchase"), 0);

    // A failed answer keeps the earlier packs purchasable; the popup asks again once.
    billing_client->details({}, billing::ERROR);
    pump();
    EXPECT_FALSE(bm->is_catalog_ready());
    EXPECT_EQ(bm->get_status_message(), "No se pudo cargar el catalogo de compras.");
    EXPECT_TRUE(entry(SMALL).get_bool("is_available"));
    // Still the query made on connecting: a failed answer does not start another by itself, it
    // leaves that to the popup.
    EXPECT_EQ(billing_client->count("details"), 1);
    bm->on_store_popup_opened();
    EXPECT_EQ(billing_client->count("details"), 2);

    // A successful answer listing none of the packs: ready is false, every pack unavailable.
    billing_client->details({});
    pump();
    EXPECT_EQ(bm->get_status_message(), "Catalogo de compras listo.");
    EXPECT_FALSE(bm->is_catalog_ready());
    EXPECT_FALSE(entry(SMALL).get_bool("is_available"));
    // One signal per answer, the failed one included: success, error, empty success.
    EXPECT_EQ(logged_count("iap.catalog"), 3);
    bm->on_store_popup_opened();  // the last answer was fine: nothing to ask
    EXPECT_EQ(billing_client->count("details"), 2);
}

TEST_F(BillingManagerTest, PurchaseRequestsAndUpdatesWithoutAGrant) {
    start();
    connect_store();
    EXPECT_TRUE(bm->purchase_product(SMALL));
    EXPECT_TRUE(logged(std::string("iap.started:") + SMALL));
    EXPECT_EQ(bm->get_status_message(), "Abriendo Google Play para comprar diamonds_pack_small...");

    // These are immediate results of the purchase call, not queued events, so no pump is needed.
    // The last row guards the type check: the text "0" must not be read as the number 0 and pass
    // for a started purchase.
    struct Start {
        Dictionary result;
        const char* status;
    } refused[] = {
        {Dictionary{{Variant("response_code"), Variant(billing::ERROR)}, {Variant("debug_message"), Variant("ocupado")}},
         "ocupado"},
        {Dictionary{{Variant("response_code"), Variant(billing::ERROR)}}, "No se pudo iniciar la compra."},
        {Dictionary{}, "No se pudo iniciar la compra."},
        {Dictionary{{Variant("response_code"), Variant("0")}}, "No se pudo iniciar la compra."},  // wrong type
    };
    for (const Start& r : refused) {
        billing_client->next_purchase_result = r.result;
        EXPECT_FALSE(bm->purchase_product(MEDIUM));
        EXPECT_EQ(bm->get_status_message(), r.status);
        EXPECT_TRUE(logged(std::string("iap.failed:") + MEDIUM + ":" + r.status));
    }

    // The status carries the prefix "Compra fallida: " while the signal carries the bare reason.
    // The two colons in "iap.failed::tarjeta" enclose an empty product id, as an update that
    // failed names no pack.
    struct Update {
        Dictionary answer;
        const char* status;
        const char* failed;  // nullptr: no purchase_failed
    } updates[] = {
        {Dictionary{{Variant("response_code"), Variant(billing::USER_CANCELED)}}, "Compra cancelada.", nullptr},
        {Dictionary{{Variant("response_code"), Variant(billing::ERROR)}, {Variant("debug_message"), Variant("tarjeta")}},
         "Compra fallida: tarjeta", "iap.failed::tarjeta"},
        // A missing code never counts as a cancel.
        {Dictionary{}, "Compra fallida: La compra no pudo completarse.", "iap.failed::La compra no pudo completarse."},
    };
    for (const Update& u : updates) {
        // Emptied for each row so that the whole log can be compared: a failure must emit its one
        // signal and nothing else, and a cancel must emit nothing.
        log.clear();
        billing_client->purchase_update_error(u.answer);
        pump();
        EXPECT_EQ(bm->get_status_message(), u.status);
        if (u.failed) EXPECT_EQ(log, std::vector<std::string>{u.failed});
        else EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(rs->diamonds, 0);
}

TEST_F(BillingManagerTest, APaidPackIsRecordedGrantedSavedThenConsumed) {
    start();
    connect_store();
    log.clear();
    billing_client->bought("tok-1", {SMALL});
    pump();
    EXPECT_EQ(rs->diamonds, 80);
    // The order of the two saves matters. The token is first written as not granted, then the
    // diamonds and the granted mark are saved together. A game that stops between them finds the
    // token unmarked at the next start and grants it then.
    EXPECT_EQ(save_triggers(), (std::vector<std::string>{"iap_token_diamonds_pack_small", "iap_diamonds_pack_small"}));
    EXPECT_EQ(log, (std::vector<std::string>{std::string("iap.completed:") + SMALL + ":80", "iap.catalog"}));
    EXPECT_EQ(bm->get_status_message(), "Compra aplicada: +80 diamantes.");
    EXPECT_EQ(billing_client->consume_requests, std::vector<std::string>{"tok-1"});
    // The record stays, marked granted, until the store confirms the consumption. That mark is
    // what makes a repeated update harmless in the meantime.
    EXPECT_TRUE(rs->iap_ledger.get_dict(Variant("tok-1")).get_bool("granted"));

    // A second update for the same token while its consumption runs grants nothing.
    billing_client->bought("tok-1", {SMALL});
    pump();
    EXPECT_EQ(rs->diamonds, 80);
    ASSERT_TRUE(billing_client->answer_consume(true));
    pump();
    EXPECT_TRUE(bm->pending_tokens().empty());
    EXPECT_FALSE(rs->iap_ledger.has(Variant("tok-1")));
    EXPECT_EQ(store->consumed, 1);
    EXPECT_EQ(logged_count("iap.completed"), 1);
}

TEST_F(BillingManagerTest, PendingPaymentsAndRecordsWithSeveralProducts) {
    start();
    connect_store();
    billing_client->bought("tok-p", {MEDIUM}, billing::PENDING);
    pump();
    EXPECT_EQ(rs->diamonds, 0);
    EXPECT_TRUE(billing_client->consume_requests.empty());
    // A pending payment leaves no trace in the ledger, so the later paid update for the same token
    // is handled as a new purchase and grants its 220.
    EXPECT_TRUE(rs->iap_ledger.empty());
    // The payment clears later.
    billing_client->bought("tok-p", {MEDIUM});
    pump();
    EXPECT_EQ(rs->diamonds, 220);

    // Unknown ids are skipped; of the known ones only the first is granted.
    billing_client->bought("tok-2", {"other_game_coins", LARGE, SMALL});
    pump();
    // 220 from the cleared payment plus 600 for the large pack. The small pack in the same record
    // adds nothing; with it the total would be 900.
    EXPECT_EQ(rs->diamonds, 820);
    EXPECT_EQ(rs->iap_ledger.get_dict(Variant("tok-2")).get_string("product_id"), LARGE);
    // A record of no pack of ours is ignored.
    billing_client->bought("tok-3", {"other_game_coins"});
    pump();
    EXPECT_EQ(rs->diamonds, 820);
    EXPECT_FALSE(rs->iap_ledger.has(Variant("tok-3")));
}

TEST_F(BillingManagerTest, AFailedConsumptionAfterTheGrantIsRetriedSilently) {
    start();
    connect_store();
    billing_client->bought("tok-1", {SMALL});
    pump();
    log.clear();
    ASSERT_TRUE(billing_client->answer_consume(false, "error de red"));
    pump();
    EXPECT_TRUE(log.empty());  // the player has the diamonds: no failure is shown
    EXPECT_EQ(bm->get_status_message(), "Compra aplicada: +80 diamantes.");
    // The failure starts the retry clock even though the player is told nothing. The six
    // one-second frames below have to outlast this delay, so a longer constant needs more frames.
    EXPECT_DOUBLE_EQ(bm->consume_retry_in(), BillingManager::CONSUME_RETRY_FIRST_SECONDS);

    // The clock asks the store again; the token, marked granted, is only consumed.
    for (int i = 0; i < 6; ++i) tree_->process_frame(1.0);
    // One query from connecting and one from the clock. The retry does not repeat the consume call
    // directly; it asks what is still owned, and the answer leads to the new consumption.
    EXPECT_EQ(billing_client->count("owned"), 2);
    billing_client->owned_answer();
    pump();
    EXPECT_EQ(billing_client->consume_requests, std::vector<std::string>{"tok-1"});
    ASSERT_TRUE(billing_client->answer_consume(true));
    pump();
    EXPECT_EQ(rs->diamonds, 80);
    EXPECT_EQ(store->consumed, 1);
    EXPECT_TRUE(rs->iap_ledger.empty());

    // Answers for tokens that were never pending.
    log.clear();
    billing_client->raw("consume", Dictionary{{Variant("token"), Variant("ghost")}, {Variant("response_code"), Variant(0)}});
    billing_client->raw("consume", Dictionary{{Variant("token"), Variant("ghost")}});
    pump();
    // One entry for two answers: the one with code 0 is silent, and the one without a code counts
    // as a failure. It is reported because no granted record exists for this token, unlike the
    // silent failure above.
    EXPECT_EQ(log, std::vector<std::string>{"iap.failed::No se pudo validar la compra."});
    EXPECT_EQ(rs->diamonds, 80);
}

TEST_F(BillingManagerTest, TheDiamondCapNeverClipsAPaidPack) {
    start();
    connect_store();
    rs->_write_diamonds(9950);
    // Buying: the row says why and no purchase starts.
    EXPECT_FALSE(entry(SMALL).get_bool("is_available"));
    EXPECT_EQ(entry(SMALL).get_string("blocked_reason"), "Con este pack pasarias de 9999 diamantes.");
    EXPECT_FALSE(bm->purchase_product(SMALL));
    EXPECT_EQ(billing_client->count("purchase"), 0);
    EXPECT_TRUE(logged(std::string("iap.failed:") + SMALL + ":Con este pack pasarias de 9999 diamantes."));
    rs->_write_diamonds(9919);
    EXPECT_TRUE(entry(SMALL).get_bool("is_available"));  // 9919 + 80 = 9999 fits

    // A restored pack that would not fit waits, unconsumed and ungranted.
    rs->_write_diamonds(9950);
    store->owned["old"] = FakeStore::Purchase{{MEDIUM}, billing::PURCHASED};
    billing_client->owned_answer();
    pump();
    EXPECT_EQ(rs->diamonds, 9950);
    EXPECT_TRUE(billing_client->consume_requests.empty());
    // The waiting pack is already in the ledger as not granted. The default of true makes a
    // missing mark fail here.
    EXPECT_FALSE(rs->iap_ledger.get_dict(Variant("old")).get_bool("granted", true));
    EXPECT_EQ(bm->get_status_message(),
              "Compra de diamonds_pack_medium en espera: con +220 diamantes pasarias de 9999. Gasta diamantes para "
              "recibirla.");
    // Still too full after a small spend; granted once there is room.
    ASSERT_TRUE(rs->spend_diamonds(100));
    // 9850 + 220 = 10070, still over the cap, so the balance shows the spend and nothing more.
    EXPECT_EQ(rs->diamonds, 9850);
    ASSERT_TRUE(rs->spend_diamonds(100));
    // The spend itself triggers the waiting grant, with no pump and no store answer in between:
    // 9850 - 100 = 9750, and 9970 with the pack. It is paid in full, where a rewarded video near
    // the cap is cut to what fits.
    EXPECT_EQ(rs->diamonds, 9750 + 220);
    EXPECT_EQ(billing_client->consume_requests, std::vector<std::string>{"old"});
    EXPECT_EQ(logged_count(std::string("iap.completed:") + MEDIUM + ":220"), 1);
}

TEST_F(BillingManagerTest, RecordsOfTheWrongShapeNeverCrashNorGrant) {
    start();
    connect_store();
    // The code is 0 throughout so that the records are examined and not dismissed as a failed
    // answer. In the last list each record has a single bad field: a text state, a numeric token,
    // a bare id in place of a list, an empty token. Dropping one of those checks would therefore
    // show.
    const Dictionary bad_records[] = {
        Dictionary{{Variant("response_code"), Variant(0)}, {Variant("purchases"), Variant("not a list")}},
        Dictionary{{Variant("response_code"), Variant(0)}, {Variant("purchases"), Variant(eng::varr(1, "x", eng::varr()))}},
        Dictionary{{Variant("response_code"), Variant(0)},
                   {Variant("purchases"),
                    Variant(eng::varr(Dictionary{{Variant("purchase_state"), Variant("1")},
                                                 {Variant("purchase_token"), Variant("t")},
                                                 {Variant("product_ids"), Variant(eng::varr(SMALL))}},
                                      Dictionary{{Variant("purchase_state"), Variant(1)},
                                                 {Variant("purchase_token"), Variant(12)},
                                                 {Variant("product_ids"), Variant(eng::varr(SMALL))}},
                                      Dictionary{{Variant("purchase_state"), Variant(1)},
                                                 {Variant("purchase_token"), Variant("t2")},
                                                 {Variant("product_ids"), Variant(SMALL)}},
                                      Dictionary{{Variant("purchase_state"), Variant(1)},
                                                 {Variant("purchase_token"), Variant("")},
                                                 {Variant("product_ids"), Variant(eng::varr(SMALL))}}))}},
    };
    // Purchases reach the manager by two events, a live update and the list of owned ones, and
    // both have to withstand the same records.
    for (const Dictionary& d : bad_records) {
        billing_client->raw("purchase_updated", d);
        billing_client->raw("owned_purchases", d);
    }
    billing_client->raw("product_details", Dictionary{{Variant("response_code"), Variant(0)},
                                                      {Variant("product_details"), Variant(eng::varr(7, Dictionary{}))}});
    billing_client->raw("consume", Dictionary{{Variant("token"), Variant(3)}});
    billing_client->raw("connection_error", Dictionary{{Variant("response_code"), Variant("x")}});
    billing_client->raw("no_such_event", Dictionary{});
    pump();
    EXPECT_EQ(rs->diamonds, 0);
    EXPECT_TRUE(billing_client->consume_requests.empty());
    // A code that is not a number is reported as 6 and a missing message as empty text. Seeing
    // this status also shows that the queue was worked through past the earlier malformed events,
    // and that the unknown event after it changed nothing.
    EXPECT_EQ(bm->get_status_message(), "Error al conectar Billing (6): ");
}

}  // namespace storetest
