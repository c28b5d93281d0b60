/*
 * Drives the store connection, the product catalogue and the start of purchases on top of a
 * BillingClient. The client queues events, _process drains them each frame, and _on_event hands
 * them to the handlers, which update the state and emit signals. A successful connection asks for
 * the owned purchases and then the catalogue. Purchase records from both the owned list and a live
 * update go through _process_purchase. The ledger in RunState remembers granted tokens, so it must
 * be loaded before owned purchases are compared with it.
 */
#include "game/services/BillingManager.hpp"

#include <cstdio>

#include "engine/core/Log.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RetryClock.hpp"
#include "game/services/RunState.hpp"

namespace game {

using eng::Dictionary;
using eng::Variant;

namespace {
// A client's response code; a missing value or one of another type counts as ERROR.
int response_code(const Dictionary& d) {
    const Variant* v = d.find(Variant("response_code"));
    return v && v->is_int() ? v->as_int32(billing::ERROR) : billing::ERROR;
}

// An empty string counts as missing too, so def is also used when the store sends a blank message.
std::string text_or(const Dictionary& d, const char* key, const std::string& def) {
    const Variant* v = d.find(Variant(key));
    return v && v->is_string() && !v->as_string().empty() ? v->as_string() : def;
}

// Returns a reference, not a copy, so d has to outlive its use.
const eng::Array& list_at(const Dictionary& d, const char* key) {
    const Variant* v = d.find(Variant(key));
    return (v ? *v : Variant::nil()).as_array();
}
}  // namespace

BillingManager::BillingManager(std::unique_ptr<BillingClient> client)
    : ClientService("BillingManager", "Compras no disponibles."), _client(std::move(client)) {}

BillingManager::~BillingManager() = default;

void BillingManager::_enter_tree() {
    // Connected before the base class enters the tree, so a diamond change during that step
    // already reaches _retry_held.
    if (RunState* rs = _run_state())
        rs->diamonds_changed.connect(this, [this](int) { _retry_held(); });
    ClientService::_enter_tree();
}

void BillingManager::_process(double delta) {
    // Events are handled first, so the retry below works on the state they leave behind.
    pump_client_events();
    if (retry_comes_due(_consume_retry_in, delta)) _retry_consumes();
}

// Ends in one of two ways: unavailable, with a message and _supported not set, or supported with a
// connection under way. The client pointer may be null and is tested before anything is asked of
// it.
void BillingManager::_start_up() {
    if (!_client || !_client->has_entry_point()) {
        _set_unavailable("Compras reales disponibles solo en Android con Google Play.");
        return;
    }
    if (!_client->load_type()) {
        _set_unavailable("No se encontro el cliente de Google Play Billing.");
        return;
    }
    // Must be set for pump_client_events to deliver anything; without it the answer to _connect
    // would stay in the queue.
    _supported = true;
    _connect();
    _set_status("Conectando con Google Play...");
}

void BillingManager::_connect() {
    // Stays true until "connected" or "connection_error" arrives, and meanwhile blocks a second
    // attempt from a disconnect or from the store popup.
    _connecting = true;
    _link = Link::Connecting;
    ++_connection_attempts;
    _client->start_connection();
}

// Asks the client itself rather than _link, so it does not depend on the connection events having
// been handled yet.
bool BillingManager::is_available() const { return _supported && _client && _client->is_ready(); }

void BillingManager::pump_client_events() {
    if (!_client || !_supported) return;
    for (const ClientEvent& ev : _client->events().take_all()) _on_event(ev);
}

void BillingManager::_on_event(const ClientEvent& ev) {
    if (ev.name == "connected") _on_connected();
    else if (ev.name == "disconnected") _on_disconnected();
    else if (ev.name == "connection_error") _on_connection_error(ev.data);
    else if (ev.name == "product_details") _on_product_details(ev.data);
    else if (ev.name == "owned_purchases") _on_owned_purchases(ev.data);
    else if (ev.name == "purchase_updated") _on_purchase_updated(ev.data);
    else if (ev.name == "consume") _on_consume(ev.data);
    else eng::log_error("[Billing] Evento desconocido del cliente: " + ev.name);
}

// ---------------------------------------------------------------- connection

void BillingManager::_on_connected() {
    _connecting = false;
    _link = Link::Connected;
    availability_changed.emit(true);
    _set_status("Google Play conectado.");
    // Purchases paid but never consumed come back here: granted ones are only consumed.
    _client->query_owned_purchases();
    // Sends its query only if the client reports itself ready at this moment.
    refresh_catalog();
}

// A drop after a working connection starts one new attempt at once. If that attempt fails,
// _on_connection_error sets Link::Failed and the automatic reconnecting stops there.
void BillingManager::_on_disconnected() {
    _catalog_ready = false;
    availability_changed.emit(false);
    _set_status("Google Play se desconecto.");
    if (_connecting) return;  // one attempt at a time
    _link = Link::Disconnected;
    _connect();
}

void BillingManager::_on_connection_error(const Dictionary& data) {
    _connecting = false;
    _catalog_ready = false;
    // Failed is the state that lets on_store_popup_opened try again; no new attempt starts from
    // here.
    _link = Link::Failed;
    availability_changed.emit(false);
    const Variant* code = data.find(Variant("response_code"));
    char buf[512];
    std::snprintf(buf, sizeof buf, "Error al conectar Billing (%d): %s",
                  code && code->is_int() ? code->as_int32(billing::ERROR) : billing::ERROR,
                  text_or(data, "debug_message", "").c_str());
    _set_status(buf);
}

// Opening the popup repeats only what failed: the connection if the link failed, or the catalogue
// query if the link is up but the last answer was an error. In other states it does nothing.
void BillingManager::on_store_popup_opened() {
    if (!_supported || _connecting) return;
    if (_link == Link::Failed) {
        _connect();
        _set_status("Conectando con Google Play...");
    } else if (_link == Link::Connected && _catalog_failed) {
        refresh_catalog();
    }
}

// ---------------------------------------------------------------- catalogue

void BillingManager::refresh_catalog() {
    if (!is_available()) return;
    // _product_details is kept while the query runs, so prices and availability still come from
    // the previous answer.
    _catalog_ready = false;
    GameData* gd = _game_data();
    _client->query_product_details(gd ? gd->get_iap_product_ids() : StringList{});
}

void BillingManager::_on_product_details(const Dictionary& data) {
    _catalog_ready = false;
    if (response_code(data) != billing::OK) {
        // An error leaves the earlier product details in place and sets the flag that makes the
        // next popup opening query again.
        _catalog_failed = true;
        _set_status("No se pudo cargar el catalogo de compras.");
        catalog_updated.emit();
        return;
    }
    _catalog_failed = false;
    _product_details.clear();
    for (const Variant& rec : list_at(data, "product_details")) {
        if (!rec.is_dict()) continue;
        std::string id = text_or(rec.as_dict(), "product_id", "");
        if (id.empty()) continue;
        // The whole record is stored because get_price_text reads its offers later.
        _product_details.set(Variant(id), rec);
    }
    // An OK answer without a usable record leaves this false, yet does not count as a failed
    // catalogue.
    _catalog_ready = !_product_details.empty();
    _set_status("Catalogo de compras listo.");
    catalog_updated.emit();
}

// The store's price wins. The product definition's fallback_price is used only when the details
// hold no base offer, and "N/A" when that is missing as well.
std::string BillingManager::get_price_text(const std::string& product_id) const {
    const Variant* details = _product_details.find(Variant(product_id));
    if (details && details->is_dict()) {
        for (const Variant& offer : list_at(details->as_dict(), "one_time_purchase_offer_details_list")) {
            if (!offer.is_dict()) continue;
            const Variant* offer_id = offer.as_dict().find(Variant("offer_id"));
            if (offer_id && !offer_id->is_nil()) continue;  // special offers are not the base price
            const Variant* price = offer.as_dict().find(Variant("formatted_price"));
            // The first base offer decides: if it has no price text the result is "N/A", not the
            // fallback price.
            return price && price->is_string() ? price->as_string() : std::string("N/A");
        }
    }
    GameData* gd = _game_data();
    const Dictionary def = gd ? gd->get_iap_product_def(product_id) : Dictionary();
    if (def.empty()) return "N/A";
    return text_or(def, "fallback_price", "N/A");
}

// An empty string means the purchase is not blocked, which is also the answer when RunState or
// GameData is absent.
std::string BillingManager::cap_block_reason(const std::string& product_id) const {
    RunState* rs = _run_state();
    GameData* gd = _game_data();
    if (!rs || !gd) return {};
    const int amount = gd->get_iap_product_diamond_amount(product_id);
    // Widened to 64 bits so the sum cannot overflow an int. A pack that lands exactly on
    // CURRENCY_MAX is allowed; one diamond more blocks it.
    if (amount <= 0 || int64_t(rs->diamonds) + amount <= RunState::CURRENCY_MAX) return {};
    char buf[160];
    std::snprintf(buf, sizeof buf, "Con este pack pasarias de %d diamantes.", RunState::CURRENCY_MAX);
    return buf;
}

eng::Array BillingManager::get_catalog() const {
    GameData* gd = _game_data();
    eng::Array out;
    if (!gd) return out;
    for (const Variant& def : gd->get_iap_product_defs()) {
        if (!def.is_dict()) continue;
        // A copy, so the fields added below do not end up in the definitions of GameData.
        Dictionary entry = def.as_dict();
        const std::string id = entry.get_string("id");
        const std::string blocked = cap_block_reason(id);
        entry.set("price_text", Variant(get_price_text(id)));
        // Needs both a store record and room under the cap; only the cap also fills
        // blocked_reason, so an entry can be unavailable with no reason given.
        entry.set("is_available", Variant(_product_details.has(Variant(id)) && blocked.empty()));
        entry.set("blocked_reason", Variant(blocked));
        out.emplace_back(std::move(entry));
    }
    return out;
}

// ---------------------------------------------------------------- purchase requests

bool BillingManager::purchase_product(const std::string& product_id) {
    if (!is_available()) {
        _report_failure(product_id, "Google Play Billing no esta listo todavia.");
        return false;
    }
    GameData* gd = _game_data();
    if (!gd || gd->get_iap_product_def(product_id).empty()) {
        _report_failure(product_id, "Ese pack no existe.");
        return false;
    }
    if (!_product_details.has(Variant(product_id))) {
        _report_failure(product_id, "Ese pack todavia no esta disponible en Google Play.");
        return false;
    }
    // Paid diamonds above the cap would be lost: such a pack is not sold.
    if (std::string why = cap_block_reason(product_id); !why.empty()) {
        _report_failure(product_id, why);
        return false;
    }
    // Emitted before the client is called, so a start that fails gives listeners purchase_started
    // followed by purchase_failed.
    purchase_started.emit(product_id);
    const Dictionary result = _client->purchase(product_id);
    if (response_code(result) != billing::OK) {
        _report_failure(product_id, text_or(result, "debug_message", "No se pudo iniciar la compra."));
        return false;
    }
    char buf[256];
    std::snprintf(buf, sizeof buf, "Abriendo Google Play para comprar %s...", product_id.c_str());
    _set_status(buf);
    return true;
}

void BillingManager::_on_purchase_updated(const Dictionary& data) {
    const int code = response_code(data);
    if (code != billing::OK) {
        const std::string msg = text_or(data, "debug_message", "La compra no pudo completarse.");
        // Cancelling is the player's own choice: it changes the status text but emits no
        // purchase_failed.
        if (code == billing::USER_CANCELED) {
            _set_status("Compra cancelada.");
            return;
        }
        _set_status("Compra fallida: " + msg);
        // The event names no product on failure, so listeners get an empty id.
        purchase_failed.emit(std::string(), msg);
        return;
    }
    for (const Variant& rec : list_at(data, "purchases"))
        if (rec.is_dict()) _process_purchase(rec.as_dict());
}

void BillingManager::_on_owned_purchases(const Dictionary& data) {
    // A failed query must not pass for an empty list, which would make granted tokens look
    // consumed and erase them from the ledger.
    if (response_code(data) != billing::OK) return;
    const eng::Array& purchases = list_at(data, "purchases");
    // Granted tokens the store no longer owns were consumed: they leave the ledger.
    if (RunState* rs = _run_state()) {
        rs->adopt_saved_run();  // the ledger lives in the run save
        Dictionary owned;
        for (const Variant& rec : purchases)
            if (rec.is_dict()) owned.set(Variant(text_or(rec.as_dict(), "purchase_token", "")), Variant(true));
        std::vector<Variant> gone;
        // With A and B granted, C not granted and only A still owned, B is erased unless it is in
        // _pending_tokens; C stays because it was never granted.
        for (const auto& [token, entry] : rs->iap_ledger)
            if (entry.as_dict().get_bool("granted") && !owned.has(token) && !_pending_tokens.has(token))
                gone.push_back(token);
        // Erased in a second pass, since removing entries while iterating over the ledger could
        // invalidate the loop.
        for (const Variant& t : gone) rs->iap_ledger.erase(t);
    }
    for (const Variant& rec : purchases)
        if (rec.is_dict()) _process_purchase(rec.as_dict());
}

void BillingManager::_report_failure(const std::string& product_id, const std::string& message) {
    // Set before the signal, so a listener that reads the status already finds this message.
    _set_status(message);
    purchase_failed.emit(product_id, message);
}

}  // namespace game
