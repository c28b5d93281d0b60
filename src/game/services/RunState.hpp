// RunState: the one mutable model of the game. It holds the run in progress (lives, battle gold,
// relics, the stage map and the current node) and the player's permanent progress (diamonds,
// tower upgrade bundles and levels, unlocked stages, tutorial flags), and every economy rule
// that changes them. A global service named "RunState", a child of the root; it finds
// GameData as a sibling by name. Fields are public: battle code and developer tools write a
// few of them directly (such writes emit nothing).
//
// Code is split by responsibility: RunState.cpp (lifecycle, gold, lives, diamonds, relics,
// upgrades, tutorial marks), RunStateMap.cpp (nodes, stars, availability, stages),
// RunStateRewards.cpp (battle numbering, gold and diamond amounts), RunStateDesign.cpp (values
// read from GameData), RunStateSave.cpp and RunStateSaveLoad.cpp (save file, tutorial settings,
// save log, autosave).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/RandomNumberGenerator.hpp"
#include "game/services/RelicEffects.hpp"
#include "engine/core/Variant.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/Signal.hpp"
#include "game/services/GameData.hpp"
#include "game/services/KeptCopies.hpp"
#include "game/services/UpgradeMultipliers.hpp"

namespace eng {
class ConfigFile;
struct InputEvent;
}  // namespace eng

namespace game {

// Typed view of one tower's permanent multipliers (stored as a Dictionary in tower_upgrades).
struct TowerUpgradeBundle {
    double dmg_mul = 1.0;
    double rate_mul = 1.0;
    double range_mul = 1.0;
    double speed_mul = 1.0;   // projectile speed
    double status_mul = 1.0;  // status power
};

// What load_progress found in the run save file and what it did about it.
struct SaveLoadOutcome {
    enum class Kind {
        NoSave,      // no file at either address: nothing changed
        Loaded,      // applied (possibly with defaulted keys)
        Unreadable,  // not a save: nothing applied, the file moved aside
    };
    Kind kind = Kind::NoSave;
    // Payload keys present with a value of the wrong type, loaded with their defaults.
    std::vector<std::string> defaulted_keys;
    // Payload keys that the file lacks, loaded with their defaults (keys that older saves lack by
    // design are not listed).
    std::vector<std::string> missing_keys;
    // Absolute path of the byte copy kept beside the save ("" when none was needed or made).
    std::string kept_copy;

    bool loaded() const { return kind == Kind::Loaded; }
    explicit operator bool() const { return loaded(); }
};

class RunState : public eng::Node {
public:
    RunState();
    const char* class_name() const override { return "RunState"; }

    // ---- constants ----
    static constexpr int CURRENCY_MAX = 9999;  // gold, diamonds and the start-gold bonus
    static constexpr int START_LIVES = 20;
    static constexpr int START_GOLD = 100;
    static constexpr int FIRST_PLAY_TUTORIAL_NODE_ID = 2;
    static constexpr double BATTLE_GOLD_MULTIPLIER = 0.5;
    static constexpr double STAGE4_GOLD_GENERATION_MULT = 2.0;
    static constexpr double STAGE4_PASSIVE_GOLD_MULT = 1.5;
    static constexpr int BASE_BATTLE_START_GOLD = 80;
    static constexpr int BATTLE_START_GOLD_STEP = 20;
    static constexpr int STAGE4_BATTLE_START_GOLD = 340;  // floor of battle 4; the step follows
    static constexpr double REPLAY_BATTLE_DIAMOND_RATIO = 0.2;

    // ---- run fields ----
    int lives = START_LIVES;
    int max_lives = START_LIVES;
    int gold = START_GOLD;         // 0..9999
    int diamonds = 0;              // 0..9999
    int _persisted_gold = START_GOLD;  // last gold committed by the gold operations
    int current_battle_start_gold = START_GOLD;
    int world = 1;
    std::vector<int> unlocked_stages{1};  // sorted ascending
    std::string pending_stage_unlock_notice;
    int nodes_done = 0;   // first completions of non-shop nodes in this stage
    int total_kills = 0;  // written directly by enemies and the boss
    eng::Array relics;    // RelicDef records, each with "id"
    eng::Dictionary tower_upgrades;        // tower id -> {dmg_mul, rate_mul, range_mul, speed_mul, status_mul}
    eng::Dictionary tower_upgrade_levels;  // "tower:kind" -> level
    int last_battle_diamonds_gained = 0;
    int next_battle_start_gold_bonus = 0;  // 0..9999
    bool phoenix_used = false;             // written directly by the battle controller
    // {"nodes": [MapNode...]}; {} = no map yet. The map widget works on these records in place.
    eng::Dictionary map_data;
    eng::Dictionary node_cache;  // node id (int) -> {entered, completed, type}
    int current_node_id = -1;
    // A won battle whose reward is not claimed yet (-1 = none) and the seed of its offer: set in
    // the save that completes the node, cleared in the claim's, so a process killed on the reward
    // chooser reopens it with the same cards.
    int pending_reward_node_id = -1;
    int pending_reward_seed = 0;
    eng::Dictionary node_stars;  // node id (int) -> best stars 0..3
    int current_node_lives_lost = 0;
    bool current_node_replay = false;
    double current_battle_replay_diamond_fraction = 0.0;
    StringList debug_unlocked_towers_override;
    // Store purchases seen by BillingManager: purchase token -> {"product_id": String,
    // "granted": bool}. It travels in the run save with the diamonds, so a grant and its mark
    // reach the disk in one write; it outlives new runs like the diamonds do.
    eng::Dictionary iap_ledger;

    // Tutorial pairs, always written together with opposite values.
    bool is_first_play = true, tutorial_completed = false;
    bool is_first_battle = true, battle_tutorial_completed = false;
    bool is_first_reward = true, reward_tutorial_completed = false;
    bool is_first_shop = true, shop_tutorial_completed = false;

    // ---- signals ----
    eng::Signal<int> lives_changed;
    eng::Signal<int> gold_changed;      // every gold write, also when the value is unchanged
    eng::Signal<int> diamonds_changed;  // every diamond write, also when the value is unchanged
    eng::Signal<const eng::Dictionary&> relic_added;
    eng::Signal<bool, const std::string&> progress_saved;
    eng::Signal<> run_started;

    // ---- run lifecycle ----
    void new_run();
    void reset_all_progress();
    bool has_active_run() const;
    bool can_resume_run() const;

    // ---- gold ----
    void add_gold(int64_t amount);
    bool spend_gold(int64_t amount);
    void restore_gold_if_needed();
    void restore_current_battle_start_gold();
    void add_next_battle_start_gold_bonus(int64_t amount);
    int get_next_battle_start_gold_bonus() const { return next_battle_start_gold_bonus; }
    int get_persisted_gold() const { return _persisted_gold; }
    int get_current_battle_start_gold() const { return current_battle_start_gold; }
    // The one gold write: clamps to 0..9999, stores, commits unless asked not to, emits.
    void _write_gold(int64_t value, bool commit = true);

    // ---- diamonds ----
    void add_diamonds(int64_t amount);
    bool spend_diamonds(int64_t amount);
    // The one diamond write: clamps to 0..9999, stores, emits.
    void _write_diamonds(int64_t value);

    // ---- lives ----
    void add_lives(int amount);
    void lose_lives(int amount);
    bool did_survive_current_battle() const { return lives > 0; }

    // ---- relics ----
    bool has_relic(const std::string& id_to_check) const;
    // The sum of `amount` over the owned relics' lasting effects of one kind (RelicEffects).
    int relic_bonus(RelicEffect::Kind kind) const;
    // Whether an owned relic has a lasting effect of this kind.
    bool has_relic_effect(RelicEffect::Kind kind) const;
    // A relic id (string) or a RelicDef record; anything else is ignored.
    void add_relic(const eng::Variant& relic);

    // ---- tower upgrades ----
    void apply_upgrade(const std::string& tower_type, double dmg_mul, double rate_mul, double range_mul = 1.0,
                       double speed_mul = 1.0, double status_mul = 1.0);
    void apply_tower_upgrade(const std::string& tower_type, double dmg_mul, double rate_mul,
                             double range_mul = 1.0, double speed_mul = 1.0, double status_mul = 1.0) {
        apply_upgrade(tower_type, dmg_mul, rate_mul, range_mul, speed_mul, status_mul);
    }
    double get_tower_dmg_mul(const std::string& tower_type) const;
    double get_tower_rate_mul(const std::string& tower_type) const;
    double get_tower_range_mul(const std::string& tower_type) const;
    double get_tower_projectile_speed_mul(const std::string& tower_type) const;
    double get_tower_status_power_mul(const std::string& tower_type) const;
    TowerUpgradeBundle get_tower_upgrade_bundle(const std::string& tower_type) const;
    static std::string get_tower_upgrade_key(const std::string& tower_type, const std::string& upgrade_kind);
    int get_tower_upgrade_level(const std::string& upgrade_key) const;
    // One shop purchase paid in diamonds; false (nothing paid) at the level limit or when short.
    bool buy_tower_upgrade(const std::string& tower_type, const std::string& upgrade_kind, int64_t cost,
                           double dmg_mul, double rate_mul, double range_mul = 1.0, double speed_mul = 1.0,
                           double status_mul = 1.0, int max_level = GameData::SHOP_MAX_UPGRADE_LEVEL);
    // The same level without payment (reward cards).
    bool grant_tower_upgrade(const std::string& tower_type, const std::string& upgrade_kind, double dmg_mul,
                             double rate_mul, double range_mul = 1.0, double speed_mul = 1.0,
                             double status_mul = 1.0, int max_level = GameData::SHOP_MAX_UPGRADE_LEVEL);
    // The same two taking the factors of GameData::get_shop_upgrade_multipliers.
    bool buy_tower_upgrade(const std::string& tower_type, const std::string& upgrade_kind, int64_t cost,
                           const UpgradeMultipliers& m, int max_level = GameData::SHOP_MAX_UPGRADE_LEVEL);
    bool grant_tower_upgrade(const std::string& tower_type, const std::string& upgrade_kind,
                             const UpgradeMultipliers& m, int max_level = GameData::SHOP_MAX_UPGRADE_LEVEL);

    // ---- tutorial marks ----
    void mark_first_play_completed();
    void mark_first_battle_completed();
    void mark_first_reward_completed();
    void mark_first_shop_completed();

    // ---- map nodes, stars, stages ----
    // The MapNode list of map_data, in map order; null while there is no map. The map widget
    // works on these records in place.
    eng::Array* map_nodes();
    const eng::Array* map_nodes() const;
    eng::Dictionary* find_map_node(int id);
    const eng::Dictionary* find_map_node(int id) const;
    void enter_node(int id, const std::string& type);
    void cache_node(int id, const std::string& type);
    void complete_node(int id);
    // The same without the save, for a caller that saves the completion together with what it
    // grants (a reward claim), so a killed process keeps both or neither.
    void complete_node_unsaved(int id) { _complete_node(id, false); }
    bool is_replayable_battle_node(int id) const;
    // The pending reward's node when it names a completed battle of this map, else -1.
    int pending_reward_node() const;
    // Marks the current node's reward as pending with a fresh seed (saved by the completion).
    void mark_reward_pending(int id);
    void clear_reward_pending() { pending_reward_node_id = -1, pending_reward_seed = 0; }
    int get_node_stars(int id);
    int get_total_stars();
    void refresh_map_availability();
    // The first-play tutorial's hold on the map: while it waits for a press on a node, that node
    // alone is open (it is not visited); otherwise the tutorial locks apply. No effect once the
    // tutorial is completed.
    void set_tutorial_node_open(int id, bool open);
    // The end of the first-play tutorial on the map: its gold, the tutorial marked done, its
    // node completed, and the run saved at once (trigger "map_tutorial_complete").
    void complete_first_play_tutorial(int node_id, int64_t gold);
    void unlock_stage(int stage_id);
    void advance_to_stage(int stage_id);
    bool is_stage_unlocked(int stage_id) const;
    std::string consume_stage_unlock_notice();
    void _backfill_missing_node_stars();

    // ---- battle numbering ----
    static bool is_battle_node_type(const std::string& node_type);
    // The stored MapNode record of the current node (changes reach the map); null when none.
    eng::Dictionary* get_current_node();
    const eng::Dictionary* get_current_node() const;
    bool is_node_completed(int id) const;
    int get_completed_battle_count() const;
    int get_battle_number_for_node(int id) const;
    int get_current_battle_number() const;
    int get_progress_tier() const;

    // ---- gold amounts (change nothing) ----
    int get_battle_gold_reward(int64_t base_amount) const;
    int get_battle_passive_gold_reward(int64_t base_amount) const;
    int gold_for_kill(const std::string& enemy_type = "", int wave_index = 0) const;
    int get_battle_start_gold_floor_for_battle(int battle_number) const;
    int get_battle_start_gold_floor() const;

    // ---- diamonds of a battle ----
    int get_battle_completion_diamond_reward(const std::string& node_type) const;
    int award_battle_completion_diamonds(const std::string& node_type);
    static int get_enemy_diamond_reward(const std::string& enemy_type) { return enemy_type.empty() ? 0 : 1; }
    int get_scaled_current_battle_diamond_reward(int64_t base_amount);
    void add_battle_diamonds(int64_t amount);
    void reset_battle_rewards() { last_battle_diamonds_gained = 0; }
    int finish_current_battle_diamond_session();

    // ---- towers offered ----
    StringList get_unlocked_towers() const;
    void set_debug_unlocked_towers(const eng::Array& tower_ids);

    // ================================================================ run save file
    // The run save, the tutorial settings and the save log, all in the user data folder. Each
    // file is addressed by its user:// path and, as a fallback, by the same path made absolute.
    // Code: RunStateSave.cpp (files, log, autosave), RunStateSaveLoad.cpp (payload).
    static constexpr const char* RUN_SAVE_PATH = "user://saves/current_run.cfg";
    static constexpr const char* TUTORIAL_SETTINGS_PATH = "user://settings/tutorial.cfg";
    static constexpr const char* RUN_SAVE_LOG_PATH = "user://logs/save_events.log";
    // Byte copies of saves that could not be loaded as they were, each under its own number
    // ("current_run.cfg.unreadable.3"), newest highest; a handful of each kind is kept.
    static constexpr const char* UNREADABLE_SAVE_COPY_PREFIX = "user://saves/current_run.cfg.unreadable.";
    static constexpr const char* DEFAULTED_SAVE_COPY_PREFIX = "user://saves/current_run.cfg.defaulted.";
    static constexpr int MAX_KEPT_SAVE_COPIES = KeptCopies::MAX_KEPT;
    // The same for a tutorial settings file that is rewritten after it could not be read as it was.
    static constexpr const char* UNREADABLE_TUTORIAL_COPY_PREFIX = "user://settings/tutorial.cfg.unreadable.";
    static constexpr const char* DEFAULTED_TUTORIAL_COPY_PREFIX = "user://settings/tutorial.cfg.defaulted.";
    static constexpr int SAVE_VERSION = 1;  // written, never read back

    // Writes the whole run save file; logs one line and emits progress_saved either way.
    // Virtual so that run-state tests can record saves instead of writing files.
    virtual bool save_progress(const std::string& trigger = "manual");
    // Reads the run save file and applies it. A file that cannot be read or whose payload is not
    // a record changes nothing and is moved aside (a numbered byte copy, then the save removed),
    // so a new run cannot overwrite it; a file that loads only with some keys defaulted (of the
    // wrong type, or missing where every save has them) is applied and a byte copy is kept beside
    // it; a file without a payload loads as a fresh run and is moved aside. Converts to true when
    // the run was applied.
    SaveLoadOutcome load_progress();
    // Absolute paths of the kept copies with that prefix, oldest first.
    std::vector<std::string> kept_save_copies(const char* prefix) const;
    // For a screen or service that changes the player's run without the menu having loaded it (a
    // screen opened directly): loads the saved run first, as the menu does, when no run is in
    // memory. True when a save written now holds the player's run (the run in memory was loaded
    // from the file or written to it, or there is no saved run); false when a saved run exists
    // that the run in memory did not come from, which nothing may then save over.
    bool adopt_saved_run();
    // A grant's save (videos, store packs, reward claims, shop purchases, event choices):
    // adopt_saved_run, then save_progress. A save over a run it did not load is not written and
    // is reported as a failed save (log line, progress_saved false).
    bool save_grant(const std::string& trigger);
    virtual bool has_saved_progress() const;  // at either address
    virtual void clear_saved_progress();      // deletes the save at both addresses
    std::string get_save_storage_path() const;  // absolute path of the save file
    std::string get_save_log_path() const;      // absolute path of the save log
    // Tutorial flags: read once when the service enters the tree; written by the tutorial marks.
    void load_tutorial_settings();
    bool save_tutorial_settings();
    virtual bool save_progression();  // = save_tutorial_settings
    // The application's pause, close and back requests save the run when there is progress to
    // save; a request arriving during such a save starts no second one. True when it wrote.
    bool autosave(const std::string& trigger);
    bool _has_progress_to_save() const { return has_active_run(); }
    bool _autosave_in_progress = false;

    // The 36-key record of the whole run (deep copies) and its application with the load
    // defaults and clamps; emits gold_changed, diamonds_changed, lives_changed, run_started.
    // Returns the keys whose stored value had the wrong type and took its default.
    eng::Dictionary _build_save_payload() const;
    std::vector<std::string> _apply_save_payload(const eng::Dictionary& payload);
    // The payload keys that `payload` lacks, less those that older saves lack by design.
    std::vector<std::string> _missing_save_keys(const eng::Dictionary& payload) const;

    void _enter_tree() override;
    void _on_application_request(const eng::InputEvent& ev);

    // Source of the replay bonus diamond; tests seed it.
    eng::RandomNumberGenerator& rng() { return _rng; }

protected:
    GameData* _game_data() const;

private:
    // Design values read from GameData, with the defaults used when it is absent.
    eng::Dictionary _relic_def(const std::string& id) const;   // copy with "id" added; {} when unknown
    std::string _relic_id_for_name(const std::string& name) const;
    int _cannon_cost() const;

    void _reset_run_fields();
    void _apply_relic_effect(const std::string& id);
    std::string _cached_type(int id) const;

    // Save file helpers (RunStateSave.cpp).
    eng::Error _write_save_file(const eng::ConfigFile& file, std::string& written_path) const;
    void _append_save_log(bool success, const std::string& trigger, const std::string& detail) const;
    // The map record of the save file on disk when it holds a map with nodes; empty otherwise.
    eng::Dictionary _saved_map_with_nodes() const;
    // A byte copy of the file at `path` under the next number of `prefix`; drops the oldest
    // copies past the limit. Returns the copy's absolute path, "" when none could be made.
    std::string _keep_save_copy(const std::string& path, const char* prefix) const;
    void _complete_node(int id, bool save);
    // The save file holds the run in memory: loaded from it, written by it, or deleted.
    bool _save_holds_this_run = false;
    // Design values of GameData (RunStateDesign.cpp).
    StringList _all_tower_ids() const;
    int _last_world_id() const;

    eng::RandomNumberGenerator _rng;
};

}  // namespace game
