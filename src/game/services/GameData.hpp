// GameData: the global service that holds the design tables (elements, enemy types, mages,
// worlds with their battle schedules, relics, upgrade shop, diamond packs, rewarded video) and
// the pure lookups over them. The tables are read from data/constants/GameData.consts when the
// service is made, and again on request after a developer tool rewrote that file.
//
// Lookups never fail: an id missing from a table gives a stated default. World, element and
// enemy records are the tables' own (read only); shop, store and ad lookups return copies.
// The tower table is the one table that changes at run time (developer tuning file and tools);
// ElementData shares it (same object), so every change shows through both services.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Variant.hpp"
#include "engine/scene/Node.hpp"
#include "game/services/ConstantsFiles.hpp"
#include "game/services/DataPath.hpp"
#include "game/services/ElementDef.hpp"
#include "game/services/ElementKind.hpp"
#include "game/services/EnemyKind.hpp"
#include "game/services/IapProductDef.hpp"
#include "game/services/MageKind.hpp"
#include "game/services/RelicDef.hpp"
#include "game/services/RewardedAdConfig.hpp"
#include "game/services/ShopCharacterDef.hpp"
#include "game/services/TowerDef.hpp"
#include "game/services/UpgradeMultipliers.hpp"
#include "game/services/WorldData.hpp"

namespace game {

using StringList = std::vector<std::string>;
struct EnemyTypeDef;

// A number no table version of this program had before (tables start on one and move to
// another at every edit, so a record read from any table knows whether it is current).
uint64_t next_table_version();

class GameData : public eng::Node {
public:
    // Attack element of a hit. Only these five elements can land weakness hits.
    enum class Element { NONE, FUEGO, HIELO, VIENTO, LUZ, OSCURIDAD };

    static constexpr double ELEMENTAL_WEAKNESS_CRIT_MULTIPLIER = 1.5;
    static constexpr int SHOP_MAX_UPGRADE_LEVEL = 15;
    static constexpr double SHOP_STAR_UPGRADE_PERCENT = 0.2;
    static constexpr double SHOP_STAR_UPGRADE_MULT = 1.0 + SHOP_STAR_UPGRADE_PERCENT;
    // Price factor by the level an upgrade has before the purchase (0..14).
    static constexpr std::array<int, 15> SHOP_UPGRADE_COST_MULTIPLIERS = {1,  2,  4,  8,  16,  24,  32, 40,
                                                                          48, 56, 72, 88, 104, 120, 136};
    static constexpr const char* CONSTANTS_PATH = ConstantsFiles::GAME_DATA;
    // In the game data folder; the tower tuning tool rewrites it.
    static constexpr DataPath TOWER_TUNING_OVERRIDES_PATH{"resources/debug/tower_tuning_overrides.cfg"};

    GameData();
    const char* class_name() const override { return "GameData"; }
    // Takes the defaults snapshot of the tower table and applies the tuning file.
    void _enter_tree() override;

    // Rereads the constants file (after a developer tool rewrote it). The tower table keeps its
    // object: its entries are replaced by the file's, the defaults snapshot is taken again from
    // them and the tuning file is applied on top. A table the file lacks or cannot give keeps
    // its current contents; the result is the first error met (OK when every table loaded).
    eng::Error reload_constants();

    // ---- tables ----
    const eng::Dictionary& ELEMENTS() const { return *elements_; }
    const eng::Dictionary& ENEMY_TYPES() const { return *enemy_types_; }
    // Live tower table; developer tools may write entries directly. Taking it writable counts
    // as an edit: its version moves, so records read from it are read again.
    eng::Dictionary& TOWERS() {
        touch_towers();
        return *towers_;
    }
    const eng::Dictionary& TOWERS() const { return *towers_; }
    // Changes with every edit of the tower table (never the same number for two contents, nor
    // for two tables of one program).
    uint64_t towers_version() const { return *towers_version_; }
    void touch_towers();
    const eng::Dictionary& ENEMY_VARIANTS_BY_FAMILY() const { return enemy_variants_by_family_; }
    const eng::Array& UNLOCK_BY_TIER() const { return unlock_by_tier_; }
    const eng::Dictionary& WORLDS() const { return worlds_; }
    const eng::Dictionary& RELICS() const { return relics_; }
    const eng::Array& SHOP_CHARACTER_DEFS() const { return shop_character_defs_; }
    const eng::Array& IAP_PRODUCT_DEFS() const { return iap_product_defs_; }
    const eng::Dictionary& REWARDED_AD_CONFIG() const { return rewarded_ad_config_; }
    // Shared handles, so ElementData holds the very same tables.
    std::shared_ptr<eng::Dictionary> shared_elements() const { return elements_; }
    std::shared_ptr<eng::Dictionary> shared_enemy_types() const { return enemy_types_; }
    std::shared_ptr<eng::Dictionary> shared_towers() const { return towers_; }
    std::shared_ptr<uint64_t> shared_towers_version() const { return towers_version_; }

    // ---- elements and enemy types ----
    // The record of an element id (no name and no colour for an id not in the table).
    ElementDef get_element_def(const std::string& element_id) const;
    // The record of an enemy type, built when the table loads (an id not in the table gets a
    // record of defaults). The handle stays valid across a reload of the constants file.
    std::shared_ptr<const EnemyTypeDef> get_enemy_type_def(const std::string& enemy_type) const;
    // The kind records of an element and of an enemy type, built when the tables load (an id that
    // only a later entry brings gets its record on first use; a type without a table entry is its
    // own family, and its record is not kept, since the entry may come later).
    ElementKindRef get_element_kind(const std::string& element_id) const;
    EnemyKindRef get_enemy_kind(const std::string& enemy_type) const;
    // `data`'s record, or without the tables the type's own (it is then its own family).
    static EnemyKindRef enemy_kind_of(const GameData* data, const std::string& enemy_type);
    // `data`'s record, or without the tables the element's built-in one.
    static ElementKindRef element_kind_of(const GameData* data, const std::string& element_id);
    // Adds a row to this service's kind tables, before the built-in rows (a row of the same id
    // replaces the built-in one): a kind the code does not know yet. Records built before keep
    // their rows, so define a kind before its enemies and mages are made.
    void define_element_kind(const ElementKind::Row& row);
    void define_enemy_kind(const EnemyKind::Row& row);
    static Element get_element_enum(const std::string& element_id);
    static std::string get_element_id_from_enum(Element element);
    // An Element member as the tables write it: its name ("HIELO") or its position (2).
    static Element element_from_member(const eng::Variant& member);
    // Advisory factor of a mage element against an enemy type ("weak", else "res", else 1.0).
    double get_damage_multiplier(const std::string& tower_element, const std::string& enemy_type) const;
    bool is_enemy_weak_to_element(const std::string& enemy_type, Element element) const;
    double get_enemy_elemental_crit_multiplier(const std::string& enemy_type, Element element) const;
    std::string get_enemy_family(const std::string& enemy_type) const;
    std::string get_enemy_name(const std::string& enemy_type) const;
    std::string get_enemy_tip(const std::string& enemy_type) const;
    // Element ids of the type's "weak" map, highest factor first (ties keep table order).
    StringList get_enemy_weakness_elements(const std::string& enemy_type) const;
    StringList get_enemy_weakness_names(const std::string& enemy_type) const;
    // "Fuerte ante: %s | Debil ante: %s" over the given mages (every mage when empty).
    std::string get_enemy_matchup_notice(const std::string& enemy_type, const StringList& tower_ids = {},
                                         int max_entries = 2) const;
    // Prefix, tip and matchup notice of a wave, joined by blanks.
    std::string get_enemy_hint_for_towers(const std::string& enemy_type, const StringList& tower_ids = {},
                                          const std::string& prefix_hint = "") const;
    StringList get_enemy_pool_for_family(const std::string& family, int max_entries = 99,
                                         const eng::Dictionary& world = {}) const;
    // Enemy types battle `battle_number` of a world may field; unlocks accumulate in table order.
    StringList get_unlocked_enemy_types(int world_id, int battle_number) const;
    StringList get_world_enemy_intel(int world_id) const;

    // ---- worlds and battle schedules ----
    // The world's record, built when the table loads (an entry added later gets its record on
    // first use); world 1's record for an id not in the table, a record of defaults without it.
    const WorldData& get_world_def(int world_id) const;
    // The authored entry of get_world_def.
    const eng::Dictionary& get_world_data(int world_id) const;
    // {layout, texture}, plus "battle" when a layout unlock was reached (the last reached wins).
    eng::Dictionary get_battle_layout_info(int world_id, int battle_number) const;
    std::string get_battle_layout_id(int world_id, int battle_number) const;
    std::string get_battle_texture_path(int world_id, int battle_number) const;
    // The mages offered in a battle; the last unlock entry reached wins (no accumulation).
    StringList get_unlocked_towers_for_battle(int world_id, int battle_number) const;
    // The world's element_bonus for "<element>_vs_<enemy type>", 1.0 when absent.
    double get_world_damage_multiplier(int world_id, const std::string& tower_element,
                                       const std::string& enemy_type) const;

    // ---- mages and the developer tuning file ----
    // The kind record of a tower id, built once when the tables load (also for an id that only
    // a later entry or a developer tool brings: a plain projectile mage).
    MageKindRef get_mage_kind(const std::string& tower_id) const;
    // `data`'s record, or without the tables the id's own.
    static MageKindRef mage_kind_of(const GameData* data, const std::string& tower_id);
    std::string get_tower_name(const std::string& tower_id) const;
    // The live entry as a record; every default for an id not in the table.
    TowerDef get_tower_def(const std::string& tower_id) const;
    std::string get_tower_summary(const std::string& tower_id) const;
    // Deep copy of the authored entry (taken before any tuning); empty for an unknown id.
    eng::Dictionary get_tower_base_data(const std::string& tower_id);
    // Restores the authored values, then applies the tuning file when it exists.
    void reload_tower_tuning_overrides();
    // Writes the keys into the tower's section of the tuning file and, on success, applies them
    // to the live entry. ERR_DOES_NOT_EXIST for an unknown tower; when the existing file cannot be
    // read it is left alone (its other sections would be lost) and its read error is returned.
    eng::Error save_tower_tuning_override(const std::string& tower_id, const eng::Dictionary& override_data);
    // Absolute path of the tuning file in the game data folder.
    static std::string get_tower_tuning_overrides_path();

    // ---- relics, upgrade shop, store and rewarded video ----
    // Records built when the tables load, in table order; nullptr for an id not in its table.
    const std::vector<RelicDef>& get_relic_defs() const { return relic_defs_; }
    const RelicDef* find_relic_def(const std::string& relic_id) const;
    const std::vector<ShopCharacterDef>& get_shop_characters() const { return shop_characters_; }
    // The first shop mage whose tower (its own id when it has none) is `tower_id`.
    const ShopCharacterDef* find_shop_character_for_tower(const std::string& tower_id) const;
    const ShopUpgradeDef* find_shop_upgrade(const std::string& tower_id, const std::string& kind) const;
    const std::vector<IapProductDef>& get_iap_products() const { return iap_products_; }
    const IapProductDef* find_iap_product(const std::string& product_id) const;
    const RewardedAdConfig& get_rewarded_ad() const { return rewarded_ad_; }

    // The dictionary lookups below are copies of the records' authored entries.
    eng::Array get_shop_character_defs() const;
    eng::Dictionary get_shop_character_def_for_tower(const std::string& tower_id) const;
    eng::Array get_shop_upgrade_defs_for_tower(const std::string& tower_id) const;
    eng::Dictionary get_shop_upgrade_def(const std::string& tower_id, const std::string& kind) const;
    // Diamonds for the next level; `level` is the level before the purchase (clamped to 0..14).
    static int get_shop_upgrade_cost(int base_cost, int level);
    static UpgradeMultipliers get_upgrade_multipliers(const ShopUpgradeDef& upgrade);
    static UpgradeMultipliers get_shop_upgrade_multipliers(const eng::Dictionary& upgrade_def);
    eng::Array get_iap_product_defs() const;
    StringList get_iap_product_ids() const;
    eng::Dictionary get_iap_product_def(const std::string& product_id) const;
    int get_iap_product_diamond_amount(const std::string& product_id) const;
    eng::Dictionary get_rewarded_ad_config() const;

private:
    eng::Error load_constants();
    void take_tower_snapshot();
    void restore_towers_from_snapshot();
    void apply_tower_override(const std::string& tower_id, const eng::Dictionary& values);
    const eng::Dictionary* find_enemy(const std::string& enemy_type) const;
    void build_records();
    void build_enemy_kinds();
    // Logs each key of a table entry that no record reads, once per table, id and key.
    void report_unknown_keys(const char* table, const std::string& id, const std::vector<std::string>& keys);

    std::shared_ptr<eng::Dictionary> elements_ = std::make_shared<eng::Dictionary>();
    std::shared_ptr<eng::Dictionary> enemy_types_ = std::make_shared<eng::Dictionary>();
    std::shared_ptr<eng::Dictionary> towers_ = std::make_shared<eng::Dictionary>();
    std::shared_ptr<uint64_t> towers_version_ = std::make_shared<uint64_t>(next_table_version());
    eng::Dictionary enemy_variants_by_family_;
    eng::Array unlock_by_tier_;
    eng::Dictionary worlds_;
    eng::Dictionary relics_;
    eng::Array shop_character_defs_;
    eng::Array iap_product_defs_;
    eng::Dictionary rewarded_ad_config_;

    mutable std::map<std::string, std::shared_ptr<const EnemyTypeDef>> enemy_defs_;
    // Handles, so a reference handed out stays put while later entries get their records.
    mutable std::map<int, std::shared_ptr<WorldData>> world_defs_;
    std::vector<RelicDef> relic_defs_;
    std::vector<ShopCharacterDef> shop_characters_;
    std::vector<IapProductDef> iap_products_;
    RewardedAdConfig rewarded_ad_;
    mutable std::map<std::string, MageKindRef> mage_kinds_;
    // Records read from the tower table, kept while its version stands (the HUD's cards read
    // theirs every frame).
    mutable std::map<std::string, TowerDef, std::less<>> tower_defs_;
    mutable uint64_t tower_defs_version_ = 0;
    mutable std::map<std::string, ElementKindRef> element_kinds_;
    mutable std::map<std::string, EnemyKindRef> enemy_kinds_;
    std::vector<ElementKind::Row> element_kind_rows_;
    std::vector<EnemyKind::Row> enemy_kind_rows_;
    std::set<std::string> reported_unknown_keys_;

    // Authored tower entries, taken once (again only after reload_constants).
    eng::Dictionary tower_snapshot_;
    bool has_tower_snapshot_ = false;
};

}  // namespace game
