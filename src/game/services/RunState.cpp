// RunState: lifecycle, gold, diamonds, lives, relics, tower upgrades and tutorial marks.
#include "game/services/RunState.hpp"

#include <algorithm>

namespace game {

namespace {
// Takes 64 bits so that callers can add or subtract before the result is narrowed to int.
int64_t clamp_currency(int64_t v) { return std::clamp<int64_t>(v, 0, RunState::CURRENCY_MAX); }

// The order has to match the factor array in apply_upgrade(), which pairs the two by index.
const char* const BUNDLE_KEYS[5] = {"dmg_mul", "rate_mul", "range_mul", "speed_mul", "status_mul"};

// A tower without upgrades, or a bundle without this key, gives the neutral factor 1.0.
double bundle_value(const eng::Dictionary& upgrades, const std::string& tower, const char* key) {
    const eng::Variant* b = upgrades.find(eng::Variant(tower));
    if (!b) return 1.0;
    return b->get(key, eng::Variant(1.0)).as_float(1.0);
}
}  // namespace

RunState::RunState() : eng::Node("RunState") {}

// ---------------------------------------------------------------- lifecycle

void RunState::_reset_run_fields() {
    // Leaves gold, diamonds, tower upgrades and tutorial marks alone. Both callers write the gold
    // themselves right afterwards, and only reset_all_progress() clears the rest.
    lives = START_LIVES;
    max_lives = START_LIVES;
    current_battle_start_gold = START_GOLD;
    world = 1;
    unlocked_stages = {1};
    pending_stage_unlock_notice.clear();
    nodes_done = 0;
    total_kills = 0;
    relics.clear();
    last_battle_diamonds_gained = 0;
    next_battle_start_gold_bonus = 0;
    phoenix_used = false;
    map_data.clear();
    node_cache.clear();
    current_node_id = -1;
    clear_reward_pending();
    node_stars.clear();
    current_node_lives_lost = 0;
    current_node_replay = false;
    current_battle_replay_diamond_fraction = 0.0;
    debug_unlocked_towers_override.clear();
}

// The old save holds the diamonds and upgrades that outlive the run, so the new run's save takes
// its place at once instead of leaving no file until a later trigger.
void RunState::new_run() {
    // Everything is reset before the first signal, so listeners already see the new run's fields.
    _reset_run_fields();
    _write_gold(START_GOLD);
    run_started.emit();
    lives_changed.emit(lives);
    if (!save_progress("new_run")) clear_saved_progress();  // never resume the old run instead
}

// Goes further than new_run(): tutorial marks, diamonds and tower upgrades go too, and the run
// save is removed rather than replaced.
void RunState::reset_all_progress() {
    clear_saved_progress();
    // Each tutorial is held as two opposite flags, which must change together here and in the
    // mark_* methods.
    is_first_play = true, tutorial_completed = false;
    is_first_battle = true, battle_tutorial_completed = false;
    is_first_reward = true, reward_tutorial_completed = false;
    is_first_shop = true, shop_tutorial_completed = false;
    save_progression();

    _reset_run_fields();
    _write_gold(START_GOLD);
    _write_diamonds(0);
    tower_upgrades.clear();
    tower_upgrade_levels.clear();

    // The currency writes above signalled before the upgrades were cleared. Signalling again here
    // lets listeners refresh against the finished reset.
    lives_changed.emit(lives);
    gold_changed.emit(gold);
    diamonds_changed.emit(diamonds);
}

// Diamonds alone are enough for true, and new_run() keeps them, so a player with a balance counts
// as active even at the start of a run. Gold and lives are not looked at.
bool RunState::has_active_run() const {
    return !map_data.empty() || current_node_id != -1 || nodes_done > 0 || total_kills > 0 || diamonds > 0 ||
           !relics.empty() || !node_cache.empty();
}

bool RunState::can_resume_run() const { return has_active_run() || has_saved_progress(); }

// ---------------------------------------------------------------- gold

void RunState::_write_gold(int64_t value, bool commit) {
    gold = static_cast<int>(clamp_currency(value));
    if (commit) _persisted_gold = gold;
    gold_changed.emit(gold);
}

// Widened before the addition, so a large amount meets the clamp instead of overflowing int. A
// negative amount is accepted and stops at 0.
void RunState::add_gold(int64_t amount) { _write_gold(static_cast<int64_t>(gold) + amount); }

bool RunState::spend_gold(int64_t amount) {
    // A negative price would pay the player; refuse it like an unaffordable one.
    if (amount < 0 || gold < amount) return false;
    _write_gold(static_cast<int64_t>(gold) - amount);
    return true;
}

// Undoes a gold value that was never committed: with 120 persisted and 80 shown, gold returns to
// 120 and is signalled. When the two agree nothing is emitted.
void RunState::restore_gold_if_needed() {
    if (gold != _persisted_gold) _write_gold(_persisted_gold, false);
}

void RunState::restore_current_battle_start_gold() { _write_gold(current_battle_start_gold); }

void RunState::add_next_battle_start_gold_bonus(int64_t amount) {
    if (amount <= 0) return;
    // Bonuses add up until the battle takes them: 20 and then 30 leave 50, capped at CURRENCY_MAX.
    next_battle_start_gold_bonus =
        static_cast<int>(std::min<int64_t>(CURRENCY_MAX, static_cast<int64_t>(next_battle_start_gold_bonus) + amount));
}

// ---------------------------------------------------------------- diamonds

void RunState::_write_diamonds(int64_t value) {
    diamonds = static_cast<int>(clamp_currency(value));
    diamonds_changed.emit(diamonds);
}

void RunState::add_diamonds(int64_t amount) {
    // Unlike add_gold(), this ignores negative amounts, so diamonds can only be taken through
    // spend_diamonds().
    if (amount <= 0) return;
    _write_diamonds(static_cast<int64_t>(diamonds) + amount);
}

bool RunState::spend_diamonds(int64_t amount) {
    // A price of 0 passes and succeeds without changing the balance.
    if (amount < 0 || diamonds < amount) return false;
    _write_diamonds(static_cast<int64_t>(diamonds) - amount);
    return true;
}

// ---------------------------------------------------------------- lives

void RunState::add_lives(int amount) {
    // Healing stops at max_lives, so 9 of 10 plus 3 gives 10. A negative amount lowers lives, at
    // most to 0, and does not count towards the node's lost lives as lose_lives() does.
    int64_t v = std::min<int64_t>(static_cast<int64_t>(lives) + amount, max_lives);
    lives = static_cast<int>(std::max<int64_t>(0, v));
    lives_changed.emit(lives);
}

void RunState::lose_lives(int amount) {
    lives = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(lives) - amount));
    // The full amount counts for the stars, even when fewer lives were left.
    if (current_node_id != -1 && amount > 0) current_node_lives_lost += amount;
    lives_changed.emit(lives);
}

// ---------------------------------------------------------------- relics

bool RunState::has_relic(const std::string& id_to_check) const {
    // The list may hold plain id strings as well as records, so both forms are compared.
    for (const eng::Variant& r : relics) {
        if (r.is_string() && r.as_string() == id_to_check) return true;
        if (r.is_dict() && r.as_dict().get("id", eng::Variant("")).as_string() == id_to_check) return true;
    }
    return false;
}

// The relic id of an entry of `relics` (a plain id or a record with one).
namespace {
std::string relic_id_of(const eng::Variant& r) { return r.is_string() ? r.as_string() : r.get_string("id"); }
}  // namespace

// Adds the amounts of that kind over all owned relics. An id without rows in the effect table
// contributes nothing, so owning only gold_mine gives 3 for GOLD_PER_KILL.
int RunState::relic_bonus(RelicEffect::Kind kind) const {
    int sum = 0;
    for (const eng::Variant& r : relics)
        for (const RelicEffect& e : relic_effects(relic_id_of(r)))
            if (e.kind == kind) sum += e.amount;
    return sum;
}

bool RunState::has_relic_effect(RelicEffect::Kind kind) const {
    for (const eng::Variant& r : relics)
        for (const RelicEffect& e : relic_effects(relic_id_of(r)))
            if (e.kind == kind) return true;
    return false;
}

// Accepts an id or a whole record and brings both to a record with an id, then stores it, applies
// its one-time effects and signals, in that order. Listeners of relic_added therefore find the
// relic owned and its effects in place.
void RunState::add_relic(const eng::Variant& relic) {
    eng::Dictionary rec;
    if (relic.is_string())
        rec = _relic_def(relic.as_string());
    else if (relic.is_dict())
        rec = relic.as_dict();
    // An empty record, or a value that is neither string nor dictionary, adds nothing.
    if (rec.empty()) return;

    std::string id = rec.get("id", eng::Variant("")).as_string();
    // The id found by name is written into the record, because later ownership checks and effect
    // lookups read it from there.
    if (id.empty()) {
        id = _relic_id_for_name(rec.get("name", eng::Variant("")).as_string());
        rec.set("id", eng::Variant(id));
    }
    // Has to come before the effects, since a second application would multiply the tower factors
    // again.
    if (has_relic(id)) return;

    relics.push_back(eng::Variant(rec));
    _apply_relic_effect(id);
    relic_added.emit(rec);
}

void RunState::_apply_relic_effect(const std::string& id) {
    using K = RelicEffect::Kind;
    for (const RelicEffect& e : relic_effects(id)) {
        switch (e.kind) {
            // Raises the ceiling only. Current lives stay as they are unless a LIVES row follows.
            case K::MAX_LIVES: max_lives += e.amount; break;
            case K::LIVES: add_lives(e.amount); break;
            case K::TOWER_DMG: apply_upgrade(e.tower, e.factor, 1.0); break;
            case K::TOWER_RATE: apply_upgrade(e.tower, 1.0, e.factor); break;
            // "Todos los magos": every mage of the tower table.
            case K::ALL_TOWERS_DMG:
                // Multiplies onto what each tower already has: a flamethrower with fire_gem's 1.4
                // goes to 1.68 with berserker's 1.2.
                for (const std::string& t : _all_tower_ids()) apply_upgrade(t, e.factor, 1.0);
                break;
            // These act later, while the relic is owned.
            case K::GOLD_ON_ENTER:
            case K::GOLD_PER_KILL:
            case K::REVIVE: break;
        }
    }
}

// ---------------------------------------------------------------- tower upgrades

void RunState::apply_upgrade(const std::string& tower_type, double dmg_mul, double rate_mul, double range_mul,
                             double speed_mul, double status_mul) {
    // Relics and bought upgrades share one bundle of five factors per tower, and both reach it
    // through here. Factors multiply, so two upgrades of 1.25 give 1.5625, and 1.0 leaves a stat
    // unchanged.
    if (tower_type.empty()) return;
    eng::Variant& slot = tower_upgrades[eng::Variant(tower_type)];
    // The first upgrade of a tower, or a slot that holds something other than a dictionary, starts
    // from five neutral factors.
    if (!slot.is_dict()) {
        eng::Dictionary fresh;
        for (const char* k : BUNDLE_KEYS) fresh.set(k, eng::Variant(1.0));
        slot = eng::Variant(std::move(fresh));
    }
    // Edits the bundle inside tower_upgrades itself, so nothing has to be stored back.
    eng::Dictionary& b = slot.dict_mut();
    const double f[5] = {dmg_mul, rate_mul, range_mul, speed_mul, status_mul};
    for (int i = 0; i < 5; ++i) {
        // A key the stored bundle lacks counts as 1.0, so an incomplete bundle is filled in here.
        double cur = b.get(BUNDLE_KEYS[i], eng::Variant(1.0)).as_float(1.0);
        b.set(BUNDLE_KEYS[i], eng::Variant(cur * f[i]));
    }
}

double RunState::get_tower_dmg_mul(const std::string& t) const { return bundle_value(tower_upgrades, t, "dmg_mul"); }
double RunState::get_tower_rate_mul(const std::string& t) const { return bundle_value(tower_upgrades, t, "rate_mul"); }
double RunState::get_tower_range_mul(const std::string& t) const {
    return bundle_value(tower_upgrades, t, "range_mul");
}
double RunState::get_tower_projectile_speed_mul(const std::string& t) const {
    return bundle_value(tower_upgrades, t, "speed_mul");
}
double RunState::get_tower_status_power_mul(const std::string& t) const {
    return bundle_value(tower_upgrades, t, "status_mul");
}

TowerUpgradeBundle RunState::get_tower_upgrade_bundle(const std::string& t) const {
    return {get_tower_dmg_mul(t), get_tower_rate_mul(t), get_tower_range_mul(t), get_tower_projectile_speed_mul(t),
            get_tower_status_power_mul(t)};
}

// Levels are counted per tower and kind under a joined key, for example "cannon:dmg". Changing the
// format would orphan levels already stored under the old one.
std::string RunState::get_tower_upgrade_key(const std::string& tower_type, const std::string& upgrade_kind) {
    return tower_type + ":" + upgrade_kind;
}

// An upgrade never taken is at level 0.
int RunState::get_tower_upgrade_level(const std::string& upgrade_key) const {
    return tower_upgrade_levels.get(eng::Variant(upgrade_key), eng::Variant(0)).as_int32(0);
}

bool RunState::buy_tower_upgrade(const std::string& tower_type, const std::string& upgrade_kind, int64_t cost,
                                 double dmg_mul, double rate_mul, double range_mul, double speed_mul,
                                 double status_mul, int max_level) {
    // Checked before paying, so a maxed upgrade does not take diamonds and give them back, which
    // would signal two balance changes.
    if (get_tower_upgrade_level(get_tower_upgrade_key(tower_type, upgrade_kind)) >= max_level) return false;
    if (!spend_diamonds(cost)) return false;
    if (grant_tower_upgrade(tower_type, upgrade_kind, dmg_mul, rate_mul, range_mul, speed_mul, status_mul, max_level))
        return true;
    // Reached when the grant refuses after payment, so the player does not pay for nothing.
    add_diamonds(cost);  // refund
    return false;
}

// Gives the upgrade without a price. The factors and the level move together: with max_level 3, a
// call at level 2 applies and records 3, and the next one returns false before touching either.
bool RunState::grant_tower_upgrade(const std::string& tower_type, const std::string& upgrade_kind, double dmg_mul,
                                   double rate_mul, double range_mul, double speed_mul, double status_mul,
                                   int max_level) {
    std::string key = get_tower_upgrade_key(tower_type, upgrade_kind);
    int level = get_tower_upgrade_level(key);
    if (level >= max_level) return false;
    apply_upgrade(tower_type, dmg_mul, rate_mul, range_mul, speed_mul, status_mul);
    tower_upgrade_levels.set(eng::Variant(key), eng::Variant(level + 1));
    return true;
}

// Unpacks the multiplier record for the overload above, so both forms follow the same payment and
// level rules.
bool RunState::buy_tower_upgrade(const std::string& tower_type, const std::string& upgrade_kind, int64_t cost,
                                 const UpgradeMultipliers& m, int max_level) {
    return buy_tower_upgrade(tower_type, upgrade_kind, cost, m.dmg_mul, m.rate_mul, m.range_mul, m.speed_mul,
                             m.status_mul, max_level);
}

bool RunState::grant_tower_upgrade(const std::string& tower_type, const std::string& upgrade_kind,
                                   const UpgradeMultipliers& m, int max_level) {
    return grant_tower_upgrade(tower_type, upgrade_kind, m.dmg_mul, m.rate_mul, m.range_mul, m.speed_mul,
                               m.status_mul, max_level);
}

// ---------------------------------------------------------------- tutorial marks

void RunState::mark_first_play_completed() {
    // Repeat calls stop here and cause no further save or map refresh.
    if (tutorial_completed) return;
    tutorial_completed = true;
    is_first_play = false;
    save_progression();
    // Comes after the flags change, so the refresh works with the completed state.
    refresh_map_availability();  // lifts the tutorial locks of the map
}

void RunState::mark_first_battle_completed() {
    // Same pattern as the first-play mark, without a map refresh. The reward and shop marks below
    // follow it too.
    if (battle_tutorial_completed) return;
    battle_tutorial_completed = true;
    is_first_battle = false;
    save_progression();
}

void RunState::mark_first_reward_completed() {
    if (reward_tutorial_completed) return;
    reward_tutorial_completed = true;
    is_first_reward = false;
    save_progression();
}

void RunState::mark_first_shop_completed() {
    if (shop_tutorial_completed) return;
    shop_tutorial_completed = true;
    is_first_shop = false;
    save_progression();
}

}  // namespace game
