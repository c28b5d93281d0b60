// BillingManager: purchase records, grants and consumption. A token is written to the ledger
// before anything else; the grant writes the diamonds with the token's granted mark in one save;
// only a token whose mark is on disk is consumed. Whatever step a killed process stopped at,
// the next connection's owned purchases finish the job without losing or doubling a pack.
#include <algorithm>
#include <cstdio>

#include "engine/core/Log.hpp"
#include "game/services/BillingManager.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"

namespace game {

using eng::Dictionary;
using eng::Variant;

namespace {
const char* const SAVE_FAILED = "No se pudo guardar la compra; se reintentara.";

// The token's record when it reads as one (a product id and a granted mark); null for none and
// for a record that the save held damaged, which counts as granted.
Dictionary* ledger_entry(RunState& rs, const std::string& token) {
    Variant* v = rs.iap_ledger.find(Variant(token));
    if (!v || !v->is_dict()) return nullptr;
    Dictionary& d = v->dict_mut();
    const Variant* id = d.find(Variant("product_id"));
    const Variant* granted = d.find(Variant("granted"));
    const bool whole = id && id->is_string() && !id->as_string().empty() && granted && granted->is_bool();
    return whole ? &d : nullptr;
}
}  // namespace

void BillingManager::_process_purchase(const Dictionary& record) {
    const Variant* state = record.find(Variant("purchase_state"));
    if (!state || !state->is_int() || state->as_int() != billing::PURCHASED) return;  // pending payments wait
    const Variant* token_v = record.find(Variant("purchase_token"));
    if (!token_v || !token_v->is_string() || token_v->as_string().empty()) return;
    const std::string token = token_v->as_string();
    GameData* gd = _game_data();
    RunState* rs = _run_state();
    if (!gd || !rs) return;

    // One pack per record: the first id of ours.
    std::string id;
    const Variant* ids = record.find(Variant("product_ids"));
    for (const Variant& pid : (ids ? *ids : Variant::nil()).as_array()) {
        if (!pid.is_string() || gd->get_iap_product_def(pid.as_string()).empty()) continue;
        id = pid.as_string();
        break;
    }
    if (id.empty()) {
        eng::log_error("[Billing] Compra sin producto conocido; token ignorado.");
        return;
    }
    if (_pending_tokens.has(Variant(token))) return;  // its consumption is under way

    // The ledger and the diamonds live in the run save: the saved run first, so that the token
    // and its grant are written onto it and never over it.
    rs->adopt_saved_run();
    char buf[256];
    std::snprintf(buf, sizeof buf, "Validando compra de %s...", id.c_str());
    if (!rs->iap_ledger.has(Variant(token))) {
        rs->iap_ledger.set(Variant(token), Variant(Dictionary{{Variant("product_id"), Variant(id)},
                                                              {Variant("granted"), Variant(false)}}));
        _set_status(buf);
        if (!rs->save_grant("iap_token_" + id)) {
            // Not on disk: nothing else happens to it now; the store reports it again.
            rs->iap_ledger.erase(Variant(token));
            _set_status(SAVE_FAILED);
            _schedule_consume_retry();
            return;
        }
    } else {
        _set_status(buf);
    }
    _advance(token, id);
}

void BillingManager::_advance(const std::string& token, const std::string& store_id) {
    RunState* rs = _run_state();
    GameData* gd = _game_data();
    Dictionary* entry = rs ? ledger_entry(*rs, token) : nullptr;
    auto held = std::find(_held.begin(), _held.end(), token);
    if (!entry || !gd) {
        if (held != _held.end()) _held.erase(held);
        // A record that the save held damaged counts as granted: its pack is consumed at the
        // store and never granted again.
        if (rs && gd && !store_id.empty() && rs->iap_ledger.has(Variant(token))) _consume(token, store_id);
        return;
    }
    const std::string id = entry->get_string("product_id");
    if (entry->get_bool("granted")) {
        if (held != _held.end()) _held.erase(held);
        _consume(token, id);
        return;
    }
    // Paid diamonds are never clipped: the pack waits, unconsumed, until the balance has room.
    const int amount = gd->get_iap_product_diamond_amount(id);
    if (amount > 0 && int64_t(rs->diamonds) + amount > RunState::CURRENCY_MAX) {
        if (held == _held.end()) _held.push_back(token);
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "Compra de %s en espera: con +%d diamantes pasarias de %d. Gasta diamantes para recibirla.",
                      id.c_str(), amount, RunState::CURRENCY_MAX);
        _set_status(buf);
        return;
    }
    if (held != _held.end()) _held.erase(held);
    if (!_grant(token, id)) {
        _schedule_consume_retry();
        return;
    }
    _consume(token, id);
}

bool BillingManager::_grant(const std::string& token, const std::string& product_id) {
    RunState* rs = _run_state();
    GameData* gd = _game_data();
    if (!rs || !gd) return false;
    const int amount = gd->get_iap_product_diamond_amount(product_id);
    const int before = rs->diamonds;
    _granting = true;
    if (amount > 0) rs->add_diamonds(amount);
    ledger_entry(*rs, token)->set("granted", Variant(true));
    const bool saved = rs->save_grant("iap_" + product_id);
    if (!saved) {
        // The mark must never be consumed unless it is on disk: back to not granted.
        ledger_entry(*rs, token)->set("granted", Variant(false));
        rs->_write_diamonds(before);
        _granting = false;
        _set_status(SAVE_FAILED);
        return false;
    }
    _granting = false;
    char buf[96];
    std::snprintf(buf, sizeof buf, "Compra aplicada: +%d diamantes.", amount);
    _set_status(buf);
    eng::log_info("[Billing] Compra aplicada: +" + std::to_string(amount) + " trigger=iap_" + product_id);
    purchase_completed.emit(product_id, amount);
    catalog_updated.emit();
    return true;
}

void BillingManager::_consume(const std::string& token, const std::string& product_id) {
    if (!is_available()) return;  // the next connection's owned purchases consume it
    _pending_tokens.set(Variant(token), Variant(product_id));
    _client->consume(token);
}

void BillingManager::_on_consume(const Dictionary& data) {
    const Variant* token_v = data.find(Variant("token"));
    const std::string token = token_v && token_v->is_string() ? token_v->as_string() : std::string();
    const std::string id = token.empty() ? std::string() : _pending_tokens.get_string(Variant(token));
    if (!token.empty()) _pending_tokens.erase(Variant(token));
    const Variant* code = data.find(Variant("response_code"));
    if (!code || !code->is_int() || code->as_int() != billing::OK) {
        if (!id.empty()) {
            // Already granted and saved: the player has the diamonds, so no failure is shown;
            // the consumption is simply asked again later.
            eng::log_error("[Billing] Consumo rechazado para " + id + "; se reintentara.");
            _schedule_consume_retry();
            return;
        }
        const Variant* msg = data.find(Variant("debug_message"));
        _report_failure("", msg && msg->is_string() && !msg->as_string().empty() ? msg->as_string()
                                                                                 : "No se pudo validar la compra.");
        return;
    }
    if (id.empty()) return;
    _consume_retry_step = CONSUME_RETRY_FIRST_SECONDS;
    // Consumed: the store will not report it again. The entry leaves with the next save.
    if (RunState* rs = _run_state()) rs->iap_ledger.erase(Variant(token));
}

void BillingManager::_schedule_consume_retry() {
    if (_consume_retry_in >= 0.0) return;
    _consume_retry_in = _consume_retry_step;
    _consume_retry_step = std::min(_consume_retry_step * 2.0, CONSUME_RETRY_MAX_SECONDS);
}

void BillingManager::_retry_consumes() {
    // The store's own list is the work list: granted tokens are consumed, the rest granted.
    if (is_available()) _client->query_owned_purchases();
}

void BillingManager::_retry_held() {
    if (_granting || _held.empty()) return;
    const std::vector<std::string> waiting = _held;
    for (const std::string& token : waiting) _advance(token);
}

}  // namespace game
