// RunState: the save payload, built from the fields and applied back with a default for every
// missing key and a clamp for every value, so a damaged save loads as a playable run.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "game/services/RunState.hpp"
#include "game/services/StageNodeTable.hpp"
#include "game/services/TutorialFlags.hpp"

namespace game {

namespace {

using eng::Dictionary;
using eng::Variant;

// An integer from a number, a bool or a string holding a whole number; nothing otherwise.
std::optional<int64_t> to_int(const Variant& v) {
    if (v.is_int()) return v.as_int();
    if (v.is_float()) {
        if (!std::isfinite(v.as_float())) return std::nullopt;
        return v.as_int();
    }
    if (v.is_bool()) return v.as_bool() ? 1 : 0;
    if (v.is_string()) {
        const std::string& s = v.as_string();
        if (s.empty() || s.size() > 19) return std::nullopt;
        char* end = nullptr;
        long long n = std::strtoll(s.c_str(), &end, 10);
        if (end != s.c_str() + s.size()) return std::nullopt;
        return static_cast<int64_t>(n);
    }
    return std::nullopt;
}

// Keys present with a value that cannot be used; loading gives them their defaults, and the
// loader keeps a copy of the file before a save writes those defaults over it.
using Defaulted = std::vector<std::string>;

int read_int(const Dictionary& p, const char* key, int64_t def, int64_t lo, int64_t hi, Defaulted& bad) {
    const Variant* v = p.find(Variant(key));
    int64_t n = def;
    if (v) {
        std::optional<int64_t> got = to_int(*v);
        if (got) n = *got;
        else bad.emplace_back(key);
    }
    return static_cast<int>(std::clamp<int64_t>(n, lo, hi));
}

bool read_bool(const Dictionary& p, const char* key, bool def, Defaulted& bad) {
    const Variant* v = p.find(Variant(key));
    if (!v) return def;
    if (v->is_bool() || v->is_int() || (v->is_float() && !std::isnan(v->as_float()))) return v->as_bool(def);
    bad.emplace_back(key);
    return def;
}

double read_float(const Dictionary& p, const char* key, double def) {
    const Variant* v = p.find(Variant(key));
    if (!v || !v->is_number()) return def;
    double d = v->as_float(def);
    return std::isfinite(d) ? d : def;
}

double read_float(const Dictionary& p, const char* key, double def, Defaulted& bad) {
    const Variant* v = p.find(Variant(key));
    if (v && !(v->is_number() && std::isfinite(v->as_float()))) bad.emplace_back(key);
    return read_float(p, key, def);
}

// A record or list key whose stored value is of another kind.
void check_kind(const Dictionary& p, const char* key, Variant::Type want, Defaulted& bad) {
    const Variant* v = p.find(Variant(key));
    if (v && v->type() != want) bad.emplace_back(key);
}

// Tower ids and level keys as text: strings as they are, numbers written out, anything else "".
std::string key_text(const Variant& v) {
    if (v.is_string()) return v.as_string();
    if (v.is_int()) return v.to_display();
    return {};
}

const char* const BUNDLE_KEYS[5] = {"dmg_mul", "rate_mul", "range_mul", "speed_mul", "status_mul"};

Dictionary normalise_tower_upgrades(const Variant& stored, bool& damaged) {
    Dictionary out;
    for (const auto& [k, v] : stored.as_dict()) {
        std::string tower = key_text(k);
        if (tower.empty()) continue;
        if (!v.is_dict()) damaged = true;
        const Dictionary& b = v.as_dict();  // empty when not a record
        Dictionary bundle;
        for (const char* m : BUNDLE_KEYS) {
            const Variant* stored_f = b.find(Variant(m));
            if (stored_f && !(stored_f->is_number() && std::isfinite(stored_f->as_float()))) damaged = true;
            double f = read_float(b, m, 1.0);
            // A multiplier of zero or below would disable or invert the tower's stat.
            bundle.set(m, Variant(f > 0.0 ? f : 1.0));
        }
        out.set(Variant(tower), Variant(std::move(bundle)));
    }
    return out;
}

// Kinds renamed since older saves: {tower, stored kind, current kind}.
struct KindRename {
    const char* tower;
    const char* stored;
    const char* current;
};
const KindRename KIND_RENAMES[] = {
    {"cannon", "special_a", "speed"},     {"cannon", "special_b", "range"},
    {"flamethrower", "rate", "speed"},    {"flamethrower", "special_a", "range"},
    {"flamethrower", "special_b", "burn"}, {"glacier", "rate", "speed"},
    {"glacier", "special_a", "range"},    {"glacier", "special_b", "slow"},
    {"prism", "rate", "speed"},           {"prism", "special_a", "range"},
    {"prism", "special_b", "multishot"},  {"archer", "rate", "speed"},
    {"archer", "crit", "damage"},         {"archer", "multi", "multishot"},
    {"lancer", "rate", "speed"},          {"lancer", "pierce", "double_hit"},
};

std::string current_kind(const std::string& tower, const std::string& kind) {
    for (const KindRename& r : KIND_RENAMES)
        if (tower == r.tower && kind == r.stored) return r.current;
    return kind;
}

// Levels are held to 0..max_level like every other loaded value: a level past the shop's limit
// would multiply nothing (the bundles hold the factors) but show and count as bought.
Dictionary normalise_upgrade_levels(const Variant& stored, int64_t max_level, bool& damaged) {
    Dictionary out;
    for (const auto& [k, v] : stored.as_dict()) {
        std::string key = key_text(k);
        size_t colon = key.find(':');
        if (key.empty() || colon == std::string::npos || key.find(':', colon + 1) != std::string::npos) continue;
        std::string tower = key.substr(0, colon);
        std::string kind = current_kind(tower, key.substr(colon + 1));
        if (tower.empty() || kind.empty()) continue;
        std::optional<int64_t> stored_level = to_int(v);
        if (!stored_level) damaged = true;
        int64_t level = std::clamp<int64_t>(stored_level.value_or(0), 0, max_level);
        Variant& slot = out[Variant(tower + ":" + kind)];
        // Merged old and new names add up, within the same limit.
        slot = Variant(std::min<int64_t>(slot.as_int(0) + level, max_level));
    }
    return out;
}

eng::Array normalise_unlocked_stages(const Variant& stored) {
    eng::Array out;
    for (const Variant& v : stored.as_array()) {
        std::optional<int64_t> id = to_int(v);
        if (!id || *id <= 0 || *id > INT32_MAX) continue;
        Variant stage(*id);
        if (std::find(out.begin(), out.end(), stage) == out.end()) out.push_back(stage);
    }
    return out;
}

Dictionary normalise_node_stars(const Variant& stored) {
    Dictionary out;
    for (const auto& [k, v] : stored.as_dict()) {
        std::optional<int64_t> id = to_int(k);
        if (!id || *id < 0 || *id > INT32_MAX) continue;
        int64_t stars = std::clamp<int64_t>(to_int(v).value_or(0), 0, 3);
        Variant& slot = out[Variant(*id)];
        slot = Variant(std::max(slot.as_int(0), stars));  // keys that meet keep the best
    }
    return out;
}

bool is_ledger_token(const Variant& token) { return token.is_string() && !token.as_string().empty(); }

// Keys that saves written before they existed lack by design: filled in from their defaults
// without a copy of the file. The tutorials' completion flags (older saves carry only the
// first-time flags), the star records (completed nodes without one count three stars), the store
// ledger and the pending reward. Every other key of the payload is in every save ever written.
const char* const KEYS_OLDER_SAVES_LACK[] = {
    "tutorial_completed", "battle_tutorial_completed", "reward_tutorial_completed", "shop_tutorial_completed",
    "node_stars",         "iap_ledger",                "pending_reward_node_id",    "pending_reward_seed",
};

bool older_saves_lack(const std::string& key) {
    for (const char* k : KEYS_OLDER_SAVES_LACK)
        if (key == k) return true;
    return false;
}

}  // namespace

std::vector<std::string> RunState::_missing_save_keys(const Dictionary& payload) const {
    std::vector<std::string> out;
    for (const auto& [key, value] : _build_save_payload()) {
        const std::string& k = key.as_string();
        if (!payload.has(key) && !older_saves_lack(k)) out.push_back(k);
    }
    return out;
}

Dictionary RunState::_build_save_payload() const {
    eng::Array stages;
    for (int s : unlocked_stages) stages.emplace_back(s);
    eng::Array towers;
    for (const std::string& t : debug_unlocked_towers_override) towers.emplace_back(t);

    Dictionary p;
    p.set("lives", lives);
    p.set("max_lives", max_lives);
    p.set("gold", gold);
    p.set("diamonds", diamonds);
    p.set("persisted_gold", _persisted_gold);
    p.set("current_battle_start_gold", current_battle_start_gold);
    p.set("world", world);
    p.set("unlocked_stages", std::move(stages));
    p.set("pending_stage_unlock_notice", pending_stage_unlock_notice);
    p.set("nodes_done", nodes_done);
    p.set("total_kills", total_kills);
    p.set("relics", relics);
    p.set("tower_upgrades", tower_upgrades);
    p.set("tower_upgrade_levels", tower_upgrade_levels);
    p.set("last_battle_diamonds_gained", last_battle_diamonds_gained);
    p.set("next_battle_start_gold_bonus", next_battle_start_gold_bonus);
    p.set("phoenix_used", phoenix_used);
    p.set("map_data", map_data);
    p.set("node_cache", node_cache);
    p.set("current_node_id", current_node_id);
    p.set("node_stars", node_stars);
    p.set("current_node_lives_lost", current_node_lives_lost);
    p.set("current_node_replay", current_node_replay);
    p.set("current_battle_replay_diamond_fraction", current_battle_replay_diamond_fraction);
    p.set("debug_unlocked_towers_override", std::move(towers));
    for (const TutorialFlags& t : TUTORIAL_FLAGS) {
        p.set(t.first_key, this->*t.first);
        p.set(t.completed_key, this->*t.completed);
    }
    p.set("iap_ledger", iap_ledger);
    p.set("pending_reward_node_id", pending_reward_node_id);
    p.set("pending_reward_seed", pending_reward_seed);
    return p;
}

std::vector<std::string> RunState::_apply_save_payload(const Dictionary& p) {
    auto get = [&p](const char* key) -> const Variant& {
        static const Variant nil;
        const Variant* v = p.find(Variant(key));
        return v ? *v : nil;
    };
    constexpr int64_t I32 = INT32_MAX;
    Defaulted bad;
    using T = Variant::Type;

    // Lives and currencies, each default taken from the value loaded before it.
    max_lives = read_int(p, "max_lives", START_LIVES, 1, I32, bad);
    lives = read_int(p, "lives", max_lives, 0, max_lives, bad);
    int loaded_gold = read_int(p, "gold", START_GOLD, 0, CURRENCY_MAX, bad);
    int loaded_diamonds = read_int(p, "diamonds", diamonds, 0, CURRENCY_MAX, bad);
    _persisted_gold = read_int(p, "persisted_gold", loaded_gold, 0, CURRENCY_MAX, bad);
    current_battle_start_gold = read_int(p, "current_battle_start_gold", _persisted_gold, 0, CURRENCY_MAX, bad);
    _write_gold(loaded_gold, false);
    _write_diamonds(loaded_diamonds);

    // Only stages that exist: the map of an unknown world shows stage 1 while the run says other.
    world = read_int(p, "world", 1, 1, _last_world_id(), bad);
    check_kind(p, "unlocked_stages", T::Array, bad);
    unlocked_stages.clear();
    for (const Variant& s : normalise_unlocked_stages(get("unlocked_stages"))) unlocked_stages.push_back(s.as_int32());
    if (unlocked_stages.empty()) unlocked_stages = {1};
    check_kind(p, "pending_stage_unlock_notice", T::String, bad);
    const Variant& notice = get("pending_stage_unlock_notice");
    pending_stage_unlock_notice = notice.is_string() ? notice.as_string() : std::string();
    // No more nodes done than the stage map has: a damaged count would show "NODOS 500/13".
    nodes_done = read_int(p, "nodes_done", 0, 0, StageNodeTable::progress_node_count(), bad);
    total_kills = read_int(p, "total_kills", 0, 0, I32, bad);
    check_kind(p, "relics", T::Array, bad);
    relics = get("relics").as_array();  // effects are already in the bundles and max_lives
    bool damaged_bundles = false, damaged_levels = false;
    check_kind(p, "tower_upgrades", T::Dictionary, bad);
    tower_upgrades = normalise_tower_upgrades(get("tower_upgrades"), damaged_bundles);
    if (damaged_bundles) bad.emplace_back("tower_upgrades");
    check_kind(p, "tower_upgrade_levels", T::Dictionary, bad);
    tower_upgrade_levels =
        normalise_upgrade_levels(get("tower_upgrade_levels"), GameData::SHOP_MAX_UPGRADE_LEVEL, damaged_levels);
    if (damaged_levels) bad.emplace_back("tower_upgrade_levels");
    last_battle_diamonds_gained = read_int(p, "last_battle_diamonds_gained", 0, 0, I32, bad);
    next_battle_start_gold_bonus = read_int(p, "next_battle_start_gold_bonus", 0, 0, CURRENCY_MAX, bad);
    phoenix_used = read_bool(p, "phoenix_used", false, bad);
    check_kind(p, "map_data", T::Dictionary, bad);
    map_data = get("map_data").as_dict();
    check_kind(p, "node_cache", T::Dictionary, bad);
    node_cache = get("node_cache").as_dict();
    current_node_id = read_int(p, "current_node_id", -1, INT32_MIN, I32, bad);
    check_kind(p, "node_stars", T::Dictionary, bad);
    node_stars = normalise_node_stars(get("node_stars"));
    current_node_lives_lost = read_int(p, "current_node_lives_lost", 0, 0, I32, bad);
    current_node_replay = read_bool(p, "current_node_replay", false, bad);
    // A carried fraction is below one diamond; more would pay out diamonds that were never earned.
    current_battle_replay_diamond_fraction =
        std::clamp(read_float(p, "current_battle_replay_diamond_fraction", 0.0, bad), 0.0, 1.0);

    // Tutorials: done in the settings file or in the save means done, and the pair is always
    // opposite. A first-time flag that is false also means done: older saves carry only that
    // flag, and an older version wrote such saves back with both flags false.
    for (const TutorialFlags& t : TUTORIAL_FLAGS) {
        const bool saved_done = read_bool(p, t.completed_key, false, bad) || !read_bool(p, t.first_key, true, bad);
        const bool done = this->*t.completed || saved_done;
        this->*t.completed = done;
        this->*t.first = !done;
    }

    check_kind(p, "debug_unlocked_towers_override", T::Array, bad);
    const Variant& towers = get("debug_unlocked_towers_override");
    set_debug_unlocked_towers(towers.is_array() ? towers.as_array() : eng::Array());

    // Store tokens. A mark that reads false is a token written before its grant: still to be
    // granted. A mark that is missing or unreadable counts as granted, since the grant's diamonds
    // were written in the same save as its mark and a second grant would pay the pack twice (the
    // copy kept of the file holds what was there). An entry of another shape is kept as it was
    // and counts as granted too.
    check_kind(p, "iap_ledger", T::Dictionary, bad);
    iap_ledger.clear();
    bool marks_defaulted = false;
    for (const auto& [token, entry] : get("iap_ledger").as_dict()) {
        const std::string shown = token.is_string() ? token.as_string() : token.to_text();
        const Variant* id = entry.is_dict() ? entry.as_dict().find(Variant("product_id")) : nullptr;
        if (!is_ledger_token(token) || !id || !id->is_string() || id->as_string().empty()) {
            eng::log_error("[Save] Registro de compra danado; se conserva y cuenta como concedido: token " + shown);
            iap_ledger.set(token, entry);
            continue;
        }
        const Variant* granted = entry.as_dict().find(Variant("granted"));
        const bool readable = granted && granted->is_bool();
        if (!readable) {
            marks_defaulted = true;
            eng::log_error("[Save] Compra sin marca legible; cuenta como concedida: token " + shown);
        }
        iap_ledger.set(token, Variant(Dictionary{{Variant("product_id"), *id},
                                                  {Variant("granted"), Variant(!readable || granted->as_bool())}}));
    }
    if (marks_defaulted) bad.emplace_back("iap_ledger");

    // Older saves have no pending reward; a mark that names no won battle of this map is dropped.
    pending_reward_node_id = read_int(p, "pending_reward_node_id", -1, -1, I32, bad);
    pending_reward_seed = read_int(p, "pending_reward_seed", 0, 0, I32, bad);
    if (!map_data.empty()) refresh_map_availability();
    if (pending_reward_node() == -1) clear_reward_pending();
    save_progression();
    lives_changed.emit(lives);
    run_started.emit();
    return bad;
}

}  // namespace game
