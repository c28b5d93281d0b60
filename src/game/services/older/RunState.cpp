/*
 * Changes the state of one run and tells listeners through signals. Gold and lives are kept within
 * their limits by the methods here, but the fields are public and direct writes skip both the
 * limits and the signals. Relics act through `add_relic`, which turns most of them into factors in
 * `tower_upgrades`; the getters read those back for the tower records. Map progress lives in two
 * places, the node cache and the map's own node list, and `complete_node` updates both.
 */
#include "game/services/older/RunState.hpp"

#include <algorithm>

namespace game::older {

using eng::Dictionary;
using eng::Variant;

namespace {

// A node without an id reads as -1.
int node_id_of(const Variant& n) { return int(n.get("id", Variant(-1)).as_int(-1)); }

}  // namespace

// `desc` is display text only. The numbers that take effect are in `_apply_relic`, so a change to
// one needs the other changed as well.
const eng::Array& RunState::ALL_RELICS() {
    static const eng::Array relics = {
        Dictionary{{"id", "gold_bag"}, {"icon", "\U0001F4B0"}, {"name", "Bolsa de Oro"},
                   {"desc", "+25 oro al entrar a cada nodo."}, {"rarity", "common"}},
        Dictionary{{"id", "iron_will"}, {"icon", "\U0001F6E1\uFE0F"}, {"name", "Voluntad de Hierro"},
                   {"desc", "+3 vidas máx, +1 vida ahora."}, {"rarity", "common"}},
        Dictionary{{"id", "fire_gem"}, {"icon", "\U0001F525"}, {"name", "Gema de Fuego"},
                   {"desc", "Mago de Fuego +40% daño."}, {"rarity", "rare"}},
        Dictionary{{"id", "ice_shard"}, {"icon", "\u2744\uFE0F"}, {"name", "Fragmento Glacial"},
                   {"desc", "Mago Glacial dispara 30% más rápido."}, {"rarity", "rare"}},
        Dictionary{{"id", "storm_eye"}, {"icon", "\u26A1"}, {"name", "Ojo de Tormenta"},
                   {"desc", "Vendaval +25% daño, +15% velocidad."}, {"rarity", "rare"}},
        Dictionary{{"id", "gold_mine"}, {"icon", "\u26CF\uFE0F"}, {"name", "Mina de Oro"},
                   {"desc", "Cada kill da +3 oro extra."}, {"rarity", "rare"}},
        Dictionary{{"id", "twin_shot"}, {"icon", "\U0001F3AF"}, {"name", "Disparo Doble"},
                   {"desc", "El cañón dispara 50% más rápido."}, {"rarity", "epic"}},
        Dictionary{{"id", "berserker"}, {"icon", "\u2694\uFE0F"}, {"name", "Berserker"},
                   {"desc", "Todas las torres +20% daño."}, {"rarity", "epic"}},
        Dictionary{{"id", "phoenix"}, {"icon", "\U0001F985"}, {"name", "Pluma de Fénix"},
                   {"desc", "Una vez: recuperas 5 vidas al morir."}, {"rarity", "epic"}},
        Dictionary{{"id", "void_eye"}, {"icon", "\U0001F441\uFE0F"}, {"name", "Ojo del Vacío"},
                   {"desc", "Vacío +50% daño."}, {"rarity", "epic"}},
    };
    return relics;
}

// The ids must match those of the tower table. The freeze tower is left out; its damage there is
// 0, so a damage factor would do nothing.
const std::vector<std::string>& RunState::BERSERKER_TOWERS() {
    static const std::vector<std::string> ids = {"cannon",     "glacier", "flamethrower", "tide",
                                                 "water_mage", "gale",    "prism",        "void_t"};
    return ids;
}

// The signal goes out last, so listeners see the finished reset. No gold or lives signal is sent
// here, so displays of those have to refresh on `run_started`.
void RunState::new_run() {
    lives = 20;
    max_lives = 20;
    gold = 100;
    world = 1;
    nodes_done = 0;
    total_kills = 0;
    relics.clear();
    // The earlier design kept no progress between runs: relic bonuses end here.
    tower_upgrades = Dictionary();
    phoenix_used = false;
    map_data = Dictionary();
    node_cache = Dictionary();
    current_node_id = -1;
    run_started.emit();
}

void RunState::add_gold(int64_t amount) {
    // Gold above the cap is lost: 9990 plus 25 gives 9999. The signal is sent even when nothing
    // changed.
    gold = std::min(gold + amount, GOLD_MAX);
    gold_changed.emit(int(gold));
}

bool RunState::spend_gold(int64_t amount) {
    // All or nothing: a price that is too high takes no gold and sends no signal. Exactly enough
    // gold is accepted.
    if (gold < amount) return false;
    gold -= amount;
    gold_changed.emit(int(gold));
    return true;
}

void RunState::add_lives(int amount) {
    // Healing stops at the current maximum, so a raise of `max_lives` has to come first.
    lives = std::min(lives + amount, max_lives);
    lives_changed.emit(lives);
}

void RunState::lose_lives(int amount) {
    // Stops at zero: losing 5 with 3 left gives 0. Nothing here ends the run or uses the phoenix.
    lives = std::max(0, lives - amount);
    lives_changed.emit(lives);
}

bool RunState::has_relic(const std::string& id) const {
    for (const Variant& r : relics)
        if (r.is_dict() && r.get("id", Variant("")).as_string() == id) return true;
    return false;
}

// A relic counts once per id, so its factors cannot be applied twice. It is stored and applied
// before the signal, so listeners already see the new values.
void RunState::add_relic(const Dictionary& relic) {
    const std::string id = relic.get("id", Variant("")).as_string();
    if (has_relic(id)) return;
    relics.push_back(Variant(relic));
    _apply_relic(id);
    relic_added.emit(relic);
}

void RunState::_apply_relic(const std::string& id) {
    if (id == "iron_will") {
        // The maximum rises first: 20 of 20 becomes 21 of 23. In the other order the extra life
        // would be cut off at 20.
        max_lives += 3;
        add_lives(1);
    } else if (id == "fire_gem") {
        apply_upgrade("flamethrower", 1.4, 1.0);
    } else if (id == "ice_shard") {
        apply_upgrade("glacier", 1.0, 1.3);
    } else if (id == "storm_eye") {
        // One call for damage and one for rate; since factors multiply, this equals a single call
        // with 1.25 and 1.15.
        apply_upgrade("gale", 1.25, 1.0);
        apply_upgrade("gale", 1.0, 1.15);
    } else if (id == "twin_shot") {
        apply_upgrade("cannon", 1.0, 1.5);
    } else if (id == "berserker") {
        for (const std::string& t : BERSERKER_TOWERS()) apply_upgrade(t, 1.2, 1.0);
    } else if (id == "void_eye") {
        apply_upgrade("void_t", 1.5, 1.0);
    }
    // gold_bag, gold_mine and phoenix act later, while owned.
}

// Factors multiply and are never taken back singly: fire_gem and berserker together give the
// flamethrower 1.4 * 1.2 = 1.68.
void RunState::apply_upgrade(const std::string& tower_type, double dmg_mul, double rate_mul) {
    Variant& slot = tower_upgrades[Variant(tower_type)];
    // A tower upgraded for the first time starts at 1.0 for both, the neutral value for a product.
    if (!slot.is_dict()) slot = Variant(Dictionary{{"dmg_mul", 1.0}, {"rate_mul", 1.0}});
    Dictionary& b = slot.dict_mut();
    b.set("dmg_mul", Variant(b.get("dmg_mul", Variant(1.0)).as_float(1.0) * dmg_mul));
    b.set("rate_mul", Variant(b.get("rate_mul", Variant(1.0)).as_float(1.0) * rate_mul));
}

// A tower without upgrades gives 1.0, so callers can multiply without checking.
double RunState::_bundle_value(const std::string& tower_type, const char* key) const {
    const Variant* b = tower_upgrades.find(Variant(tower_type));
    return b && b->is_dict() ? b->get(key, Variant(1.0)).as_float(1.0) : 1.0;
}

double RunState::get_tower_dmg_mul(const std::string& t) const { return _bundle_value(t, "dmg_mul"); }
double RunState::get_tower_rate_mul(const std::string& t) const { return _bundle_value(t, "rate_mul"); }

// Replaces an existing record, so caching a completed node again sets it back to not completed.
void RunState::cache_node(int id, const std::string& type) {
    node_cache.set(Variant(id), Variant(Dictionary{{"entered", true}, {"completed", false}, {"type", type}}));
}

// Works in two passes because a linked node may stand before the completed one in the list.
// Completing node 2 with connections [4, 5] first closes node 2 and collects its links, then opens
// 4 and 5.
void RunState::complete_node(int id) {
    // A node that was never cached gets no record here, so `is_node_completed` stays false for it.
    if (Variant* e = node_cache.find(Variant(id)); e && e->is_dict()) e->dict_mut().set("completed", Variant(true));
    Variant* nodes = map_data.find(Variant("nodes"));
    if (nodes && nodes->is_array()) {
        eng::Array links;
        for (Variant& n : nodes->array_mut())
            if (n.is_dict() && node_id_of(n) == id) {
                n.dict_mut().set("visited", Variant(true));
                n.dict_mut().set("available", Variant(false));
                const Variant c = n.get("connections", Variant(eng::Array()));
                if (c.is_array()) links = c.as_array();
            }
        for (Variant& n : nodes->array_mut()) {
            if (!n.is_dict()) continue;
            for (const Variant& l : links)
                if (l.as_int(-2) == node_id_of(n)) {
                    n.dict_mut().set("available", Variant(true));
                    n.dict_mut().set("locked", Variant(false));
                }
        }
    }
    ++nodes_done;  // every call counts, a repeated one too
}

bool RunState::is_node_completed(int id) const {
    const Variant* e = node_cache.find(Variant(id));
    return e && e->get("completed", Variant(false)).as_bool();
}

Dictionary RunState::get_current_node() const {
    const Variant* nodes = map_data.find(Variant("nodes"));
    if (nodes && nodes->is_array())
        for (const Variant& n : nodes->as_array())
            if (n.is_dict() && node_id_of(n) == current_node_id) return n.as_dict();
    return Dictionary();
}

}  // namespace game::older
