// RunState: entering and completing map nodes, stars, node availability and stages.
#include <algorithm>
#include <cstdio>

#include "engine/core/RandomNumberGenerator.hpp"
#include "game/services/RunState.hpp"

namespace game {

namespace {
// node_cache and node_stars are keyed by this 64-bit integer form, so the lookups and inserts in
// this file go through here to agree on the key type.
eng::Variant key(int id) { return eng::Variant(static_cast<int64_t>(id)); }

// A node without an id entry reads as -1, which the star backfill filters out with its >= 0 test.
int node_id(const eng::Dictionary& n) { return static_cast<int>(n.get("id", eng::Variant(-1)).as_int(-1)); }
std::string node_type(const eng::Dictionary& n) { return n.get("type", eng::Variant("")).as_string(); }

// Entries that are not numbers are skipped before they are read as an id, so a stray text in a
// list matches no node.
bool list_has(const eng::Variant& list, int id) {
    for (const eng::Variant& v : list.as_array())
        if (v.is_number() && v.as_int() == id) return true;
    return false;
}

// Without lives the result is 0 whatever was lost. Otherwise no loss gives 3 stars, one or two
// lost lives give 2, and three or more give 1.
int stars_for(int lives, int lives_lost) {
    if (lives <= 0) return 0;
    if (lives_lost <= 0) return 3;
    if (lives_lost <= 2) return 2;
    return 1;
}
}  // namespace

// ---------------------------------------------------------------- map lookups

eng::Array* RunState::map_nodes() {
    // Null when the map has no nodes array, as after advance_to_stage clears map_data; callers
    // test for it before iterating.
    eng::Variant* n = map_data.find(eng::Variant("nodes"));
    return n && n->is_array() ? &n->array_mut() : nullptr;
}

const eng::Array* RunState::map_nodes() const {
    const eng::Variant* n = map_data.find(eng::Variant("nodes"));
    return n && n->is_array() ? &n->as_array() : nullptr;
}

// The pointer leads into map_data itself, so a write through it changes the map. It must not be
// kept across map_data.clear() or a change to the nodes array. If two nodes share an id, the first
// one is returned.
eng::Dictionary* RunState::find_map_node(int id) {
    eng::Array* nodes = map_nodes();
    if (!nodes) return nullptr;
    for (eng::Variant& n : *nodes)
        if (n.is_dict() && node_id(n.as_dict()) == id) return &n.dict_mut();
    return nullptr;
}

const eng::Dictionary* RunState::find_map_node(int id) const {
    const eng::Array* nodes = map_nodes();
    if (!nodes) return nullptr;
    for (const eng::Variant& n : *nodes)
        if (n.is_dict() && node_id(n.as_dict()) == id) return &n.as_dict();
    return nullptr;
}

// A node that was never cached gives an empty type, which is_battle_node_type rejects.
std::string RunState::_cached_type(int id) const {
    const eng::Variant* e = node_cache.find(key(id));
    return e ? e->get("type", eng::Variant("")).as_string() : std::string();
}

// ---------------------------------------------------------------- nodes

void RunState::enter_node(int id, const std::string& type) {
    restore_gold_if_needed();
    current_node_id = id;
    current_node_lives_lost = 0;
    // Set before the start gold is worked out: a completed battle keeps its own place number only
    // while this flag is true, and the gold floor depends on that number.
    current_node_replay = is_battle_node_type(type) && is_node_completed(id);
    current_battle_replay_diamond_fraction = 0.0;

    // Other nodes skip this block, so a stored start gold bonus waits through shops and events
    // until the next battle uses it up.
    if (is_battle_node_type(type)) {
        lives = max_lives;
        lives_changed.emit(lives);
        reset_battle_rewards();
        // The node is already current, so its own place on the map numbers the battle.
        int64_t start = static_cast<int64_t>(get_battle_start_gold_floor()) + next_battle_start_gold_bonus;
        next_battle_start_gold_bonus = 0;
        // The sum stays in 64 bits until it is clamped, so a large bonus cannot overflow int and a
        // negative one cannot push the start gold below 0.
        current_battle_start_gold = static_cast<int>(std::clamp<int64_t>(start, 0, CURRENCY_MAX));
        _write_gold(current_battle_start_gold);
    }
    cache_node(id, type);
}

void RunState::cache_node(int id, const std::string& type) {
    // An existing entry is kept as it is. Writing it again on a second visit would reset completed
    // to false, and the node would lose its replay state and its place in the battle count.
    if (node_cache.has(key(id))) return;
    node_cache.set(key(id), eng::Variant(eng::Dictionary{
                                {"entered", true}, {"completed", false}, {"type", eng::Variant(type)}}));
}

// Every completed node is saved at once: a process lost right after a won battle or an event
// must not take the node, its gold and its diamonds with it.
void RunState::complete_node(int id) { _complete_node(id, true); }

// Shops and lost battles leave early with only the availability refreshed. With save false the
// caller has to write the save itself.
void RunState::_complete_node(int id, bool save) {
    // Both values are read before anything changes. Read after the cache update, was_completed
    // would be true even on a first completion and nodes_done would not go up.
    const bool was_completed = is_node_completed(id);
    const bool cached = node_cache.has(key(id));
    std::string type = cached ? _cached_type(id) : std::string();
    eng::Dictionary* map_node = find_map_node(id);
    // The map's type wins over the cached one, which serves only for a node that is not on the
    // map.
    if (map_node) type = node_type(*map_node);

    if (type == "shop") {  // shops are never completed
        refresh_map_availability();
        return;
    }
    if (is_battle_node_type(type) && lives <= 0) {  // a lost battle
        refresh_map_availability();
        return;
    }

    int earned = stars_for(lives, current_node_lives_lost);
    // The best result is kept: a node with 3 stars replayed with two lives lost earns 2 and stays
    // at 3.
    int old = static_cast<int>(node_stars.get(key(id), eng::Variant(0)).as_int(0));
    node_stars.set(key(id), eng::Variant(std::max(old, earned)));

    if (cached) {
        eng::Variant& entry = node_cache[key(id)];
        if (entry.is_dict()) entry.dict_mut().set("completed", eng::Variant(true));
    }
    if (map_node) {
        // visited has to be set before the refresh below, which uses it to treat the node as
        // finished instead of applying the connection rule.
        map_node->set("visited", eng::Variant(true));
        map_node->set("available", eng::Variant(is_battle_node_type(type)));  // battles stay open for replay
        map_node->set("locked", eng::Variant(false));
    }
    // A node completed without being entered gets its entry here, already completed. The refresh
    // needs it, because is_node_completed reads the cache and not the map.
    if (!cached)
        node_cache.set(key(id), eng::Variant(eng::Dictionary{
                                    {"entered", true}, {"completed", true}, {"type", eng::Variant(type)}}));
    // A replay does not count again; nodes_done feeds the progress tier and the base gold per
    // kill.
    if (!was_completed) nodes_done += 1;

    // From here on get_current_battle_number gives the next battle's number, and the fraction of a
    // replay is gone. Rewards based on this battle, and finish_current_battle_diamond_session,
    // have to run before completion.
    current_node_lives_lost = 0;
    current_node_replay = false;
    current_battle_replay_diamond_fraction = 0.0;
    refresh_map_availability();
    if (save) save_progress("node_complete");
}

// ---------------------------------------------------------------- first-play tutorial

void RunState::set_tutorial_node_open(int id, bool open) {
    // Once the tutorial is done, the regular availability rules own these flags. Until then, what
    // is set here lasts only to the next refresh_map_availability, which save_progress also runs.
    if (tutorial_completed) return;
    eng::Dictionary* n = find_map_node(id);
    if (!n) return;
    n->set("available", eng::Variant(open));
    n->set("locked", eng::Variant(!open));
    n->set("visited", eng::Variant(false));
}

// The tutorial's gold and node would otherwise wait for the next save, while the tutorial itself
// counts as done for good: a lost process would restart the run without them.
void RunState::complete_first_play_tutorial(int node_id, int64_t gold_amount) {
    add_gold(gold_amount);
    mark_first_play_completed();
    // An id of -1 means there is no node to complete; the gold and the tutorial mark are still
    // saved. Passing false below leaves the writing to the final save, which then holds gold and
    // node together.
    if (node_id != -1) {
        current_node_id = node_id;
        _complete_node(node_id, false);
    }
    save_progress("map_tutorial_complete");
}

int RunState::pending_reward_node() const {
    // The stored id counts only while it names a completed battle on the present map. After
    // advance_to_stage clears the map, an old id therefore gives -1.
    const int id = pending_reward_node_id;
    if (id < 0) return -1;
    const eng::Dictionary* n = find_map_node(id);
    const std::string type = n ? node_type(*n) : std::string();
    return n && is_battle_node_type(type) && is_node_completed(id) ? id : -1;
}

void RunState::mark_reward_pending(int id) {
    // The seed is drawn once, here, and kept next to the id. The range starts at 1, so a drawn
    // seed is never 0 and fits in an int.
    pending_reward_node_id = id;
    pending_reward_seed = static_cast<int>(eng::RandomNumberGenerator::global().randi_range(1, INT32_MAX));
}

bool RunState::is_replayable_battle_node(int id) const {
    std::string type;
    if (node_cache.has(key(id)))
        type = _cached_type(id);
    else if (const eng::Dictionary* n = find_map_node(id))
        type = node_type(*n);
    return is_battle_node_type(type) && is_node_completed(id);
}

// ---------------------------------------------------------------- stars

void RunState::_backfill_missing_node_stars() {
    // Saves made before stars existed: every node done counts three stars.
    std::vector<int> done;
    // Ids are collected from the cache and from the visited map nodes, so one node can be listed
    // twice. That does no harm: the first pass writes 3 stars and the second finds them and leaves
    // them.
    for (const auto& [k, v] : node_cache) {
        if (!k.is_number() || k.as_int() < 0 || !v.is_dict()) continue;
        const eng::Dictionary& e = v.as_dict();
        if (e.get("completed", eng::Variant(false)).as_bool() && node_type(e) != "shop")
            done.push_back(static_cast<int>(k.as_int()));
    }
    if (const eng::Array* nodes = map_nodes()) {
        for (const eng::Variant& n : *nodes) {
            if (!n.is_dict()) continue;
            const eng::Dictionary& d = n.as_dict();
            if (node_id(d) >= 0 && node_type(d) != "shop" && d.get("visited", eng::Variant(false)).as_bool())
                done.push_back(node_id(d));
        }
    }
    // A stored 0 is treated like a missing value, while 1 or 2 stars that were really earned are
    // kept.
    for (int id : done)
        if (node_stars.get(key(id), eng::Variant(0)).as_int(0) == 0) node_stars.set(key(id), eng::Variant(3));
}

int RunState::get_node_stars(int id) {
    // Reading stars can also write them, which is why this method is not const.
    _backfill_missing_node_stars();
    return static_cast<int>(node_stars.get(key(id), eng::Variant(0)).as_int(0));
}

int RunState::get_total_stars() {
    _backfill_missing_node_stars();
    int64_t sum = 0;
    for (const auto& [k, v] : node_stars) sum += v.as_int(0);
    return static_cast<int>(sum);
}

// ---------------------------------------------------------------- availability

void RunState::refresh_map_availability() {
    // Flags are worked out anew from the stored progress instead of being adjusted, so the refresh
    // can be repeated freely. The stars are backfilled even when there is no map.
    _backfill_missing_node_stars();
    eng::Array* nodes = map_nodes();
    if (!nodes || nodes->empty()) return;

    auto set_flags = [](eng::Dictionary& n, bool available, bool locked) {
        n.set("available", eng::Variant(available));
        n.set("locked", eng::Variant(locked));
    };

    if (!tutorial_completed) {
        // First play: only the tutorial's node is open; shops are closed too.
        for (eng::Variant& v : *nodes) {
            if (!v.is_dict()) continue;
            eng::Dictionary& n = v.dict_mut();
            if (node_type(n) == "shop") {
                n.set("visited", eng::Variant(false));
                set_flags(n, false, true);
            } else if (node_id(n) == FIRST_PLAY_TUTORIAL_NODE_ID) {
                set_flags(n, true, false);
                n.set("visited", eng::Variant(false));
            } else {
                set_flags(n, false, true);
            }
        }
        // Leaving here keeps the regular rules below from opening shops and start nodes during the
        // tutorial.
        return;
    }

    for (eng::Variant& v : *nodes) {
        if (!v.is_dict()) continue;
        eng::Dictionary& n = v.dict_mut();
        const int id = node_id(n);
        if (node_type(n) == "shop") {  // always open, any number of times
            n.set("visited", eng::Variant(false));
            set_flags(n, true, false);
            // With completed cleared, a shop does not satisfy is_node_completed, so its
            // connections open no node and a requires list naming it is not met.
            eng::Variant* e = node_cache.find(key(id));
            if (e && e->is_dict()) e->dict_mut().set("completed", eng::Variant(false));
            continue;
        }
        // A finished battle stays available for replay. Another finished node ends up neither
        // available nor locked, which sets it apart from one not reached yet.
        if (n.get("visited", eng::Variant(false)).as_bool()) {
            set_flags(n, is_replayable_battle_node(id), false);
            continue;
        }
        // Start nodes need no predecessor: they are open until completed and are not locked in
        // either case.
        if (id == 0 || n.get("starts_available", eng::Variant(false)).as_bool()) {
            set_flags(n, !is_node_completed(id), false);
            continue;
        }
        bool open = false;
        // With requires holding 3 and 5, completing only 3 leaves the node locked, since all of
        // them are needed. Without a list, one completed node that connects here is enough.
        const eng::Variant* required = n.find(eng::Variant("requires"));
        if (required && !required->as_array().empty()) {
            // A requires list replaces the connection rule.
            open = true;
            for (const eng::Variant& r : required->as_array())
                if (!is_node_completed(static_cast<int>(r.as_int(-1)))) open = false;
        } else {
            for (const eng::Variant& o : *nodes) {
                if (!o.is_dict()) continue;
                const eng::Dictionary& od = o.as_dict();
                // Connections are read from the completed node towards this one; a link listed
                // only on this node does not open it.
                if (is_node_completed(node_id(od)) && list_has(od.get("connections", eng::Variant()), id)) {
                    open = true;
                    break;
                }
            }
        }
        set_flags(n, open, !open);
    }
}

// ---------------------------------------------------------------- stages

void RunState::unlock_stage(int stage_id) {
    // Returning early for a known stage keeps unlocked_stages free of duplicates and raises the
    // notice only on the first unlock.
    if (stage_id <= 0 || is_stage_unlocked(stage_id)) return;
    unlocked_stages.push_back(stage_id);
    std::sort(unlocked_stages.begin(), unlocked_stages.end());
    char buf[96];
    std::snprintf(buf, sizeof buf, "Nuevo camino desbloqueado: Stage %d al norte.", stage_id);
    pending_stage_unlock_notice = buf;
    save_progression();
    // Without a map in memory the run file is left alone, so an unlock does not write an empty run
    // over the stored one.
    if (!map_data.empty()) save_progress("stage_unlock");
}

void RunState::advance_to_stage(int stage_id) {
    if (stage_id <= 0) return;
    // Runs while the old map is still in memory, so a save made here holds the old stage. The save
    // at the end replaces it with the reset run.
    unlock_stage(stage_id);
    world = stage_id;
    lives = max_lives;
    // The floor is asked for battle 1 directly, because the node cache still holds the old stage
    // here and would give a later battle number.
    current_battle_start_gold = std::max(_persisted_gold, get_battle_start_gold_floor_for_battle(1));

    current_node_id = -1;
    current_node_lives_lost = 0;
    current_node_replay = false;
    current_battle_replay_diamond_fraction = 0.0;
    last_battle_diamonds_gained = 0;
    next_battle_start_gold_bonus = 0;
    phoenix_used = false;
    nodes_done = 0;
    total_kills = 0;
    // The three are cleared together: cache and stars know a node only by its id, so leftovers
    // would attach to nodes of the next map that use the same ids.
    map_data.clear();
    node_cache.clear();
    node_stars.clear();

    lives_changed.emit(lives);
    save_progress("advance_stage_" + std::to_string(stage_id));
}

bool RunState::is_stage_unlocked(int stage_id) const {
    return std::find(unlocked_stages.begin(), unlocked_stages.end(), stage_id) != unlocked_stages.end();
}

std::string RunState::consume_stage_unlock_notice() {
    std::string notice = std::move(pending_stage_unlock_notice);
    // A moved-from string has no guaranteed content; clearing it makes a second call return an
    // empty notice.
    pending_stage_unlock_notice.clear();
    return notice;
}

}  // namespace game
