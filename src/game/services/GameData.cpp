// GameData: reading the constants file, start-up, and the element and enemy lookups.
#include "game/services/GameData.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/Log.hpp"
#include "game/services/EnemyTypeDef.hpp"

namespace game {

using eng::Array;
using eng::Dictionary;
using eng::Variant;

namespace {


// Serves both directions, id to member and back. Element ids without a row, such as "water" and
// "earth", become NONE in get_element_enum.
const std::pair<const char*, GameData::Element> kElementIds[] = {
    {"", GameData::Element::NONE},       {"fire", GameData::Element::FUEGO}, {"ice", GameData::Element::HIELO},
    {"wind", GameData::Element::VIENTO}, {"light", GameData::Element::LUZ},  {"dark", GameData::Element::OSCURIDAD},
};
// The order must be that of the Element enum, because element_from_member casts the position:
// "HIELO" at index 2 becomes member 2.
const char* const kElementMemberNames[] = {"NONE", "FUEGO", "HIELO", "VIENTO", "LUZ", "OSCURIDAD"};

std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

std::string capitalize(const std::string& s) {
    if (s.empty()) return s;
    std::string out = s;
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

std::string join(const StringList& parts, const std::string& sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

bool contains(const StringList& list, const std::string& s) { return std::find(list.begin(), list.end(), s) != list.end(); }

}  // namespace

GameData::GameData() : eng::Node("GameData") { load_constants(); }

// The snapshot has to be taken before the tuning overrides are applied, so that it holds the
// authored tower entries and not the tuned ones.
void GameData::_enter_tree() {
    take_tower_snapshot();
    reload_tower_tuning_overrides();
}

// Takes each table on its own: a missing or mistyped one is logged and the rest still load. The
// return value is the first error met, so a caller can see a failure although most tables were
// filled.
eng::Error GameData::load_constants() {
    // A private reader, not the shared cache: the data folder may change between runs of tests,
    // and a reload must see the file as it is on disk now.
    eng::ConstantsFile file;
    eng::Error err = file.load(CONSTANTS_PATH);
    // Only a file that cannot be found or read ends the load here, with tables and records
    // untouched. After another error the reading goes on with whatever the file object can still
    // give.
    if (err == eng::Error::ERR_FILE_NOT_FOUND || err == eng::Error::ERR_FILE_CANT_READ) {
        eng::log_error(std::string("[GameData] No pude leer ") + CONSTANTS_PATH + ": " +
                       std::to_string(eng::error_code(err)));
        return err;
    }
    // Starting from the load's own error keeps it as the result; report() sets ERR_INVALID_DATA
    // only while this is still OK.
    eng::Error first_error = err;
    // A null `v` means the name is not defined in the file; otherwise it is there with the wrong
    // type, and `what` names the expected one.
    auto report = [&](const char* name, const Variant* v, const char* what) {
        eng::log_error(std::string("[GameData] ") + CONSTANTS_PATH + ": " + name +
                       (v ? std::string(" no es ") + what + "." : std::string(" no esta definido.")));
        if (first_error == eng::Error::OK) first_error = eng::Error::ERR_INVALID_DATA;
    };
    auto take_dict = [&](const char* name, Dictionary& into) {
        const Variant* v = file.find(name);
        if (v && v->is_dict()) into = v->as_dict();
        else report(name, v, "un diccionario");
    };
    auto take_array = [&](const char* name, Array& into) {
        const Variant* v = file.find(name);
        if (v && v->is_array()) into = v->as_array();
        else report(name, v, "una lista");
    };
    // A table the file cannot give keeps what it held. The shared tables are filled in place:
    // ElementData holds these very objects.
    take_dict("ELEMENTS", *elements_);
    take_dict("ENEMY_TYPES", *enemy_types_);
    take_dict("TOWERS", *towers_);
    // The assignment above went straight to the shared table, so the version has to be moved
    // separately for those who compare it. It moves even if TOWERS could not be read.
    touch_towers();
    take_dict("ENEMY_VARIANTS_BY_FAMILY", enemy_variants_by_family_);
    take_array("UNLOCK_BY_TIER", unlock_by_tier_);
    take_dict("WORLDS", worlds_);
    take_dict("RELICS", relics_);
    take_array("SHOP_CHARACTER_DEFS", shop_character_defs_);
    take_array("IAP_PRODUCT_DEFS", iap_product_defs_);
    take_dict("REWARDED_AD_CONFIG", rewarded_ad_config_);
    // Comes after all the tables, because the records are read from them. It also runs after a
    // partial failure, so the records match what the tables hold now.
    build_records();
    return first_error;
}

// Derives the typed records from the raw tables, on the first load and on each reload. What
// depends on entries is made again; element and mage kinds depend on the id and on rows in code,
// so those already cached are kept.
void GameData::build_records() {
    for (const auto& [k, v] : *elements_) {
        const std::string id = k.as_string();
        if (!element_kinds_.count(id)) get_element_kind(id);
        report_unknown_keys("ELEMENTS", id, ElementDef::unknown_keys(v.as_dict()));
    }
    // Clearing drops only the map's share: whoever still holds an old record through its
    // shared_ptr can go on reading it.
    enemy_defs_.clear();
    for (const auto& [k, v] : *enemy_types_) {
        const std::string id = k.as_string();
        enemy_defs_[id] = std::make_shared<const EnemyTypeDef>(EnemyTypeDef::from(id, v.as_dict()));
        report_unknown_keys("ENEMY_TYPES", id, EnemyTypeDef::unknown_keys(v.as_dict()));
    }
    // Must follow the loop above, since each kind takes its family and is_boss from the new
    // enemy_defs_.
    build_enemy_kinds();
    for (const auto& [k, v] : *towers_) {
        const std::string id = k.as_string();
        if (!mage_kinds_.count(id)) mage_kinds_[id] = std::make_shared<const MageKind>(MageKind::build(id));
        report_unknown_keys("TOWERS", id, TowerDef::unknown_keys(v.as_dict()));
    }
    // A reload replaces the world records in place, so references handed out stay valid.
    for (const auto& [k, v] : worlds_) {
        // World ids are integer keys; an entry with another key type, or one that is not a
        // dictionary, gets no record.
        if (!k.is_int() || !v.is_dict()) continue;
        const int id = k.as_int32();
        // Indexing creates an empty slot for a new world, which is then allocated; a filled slot
        // is assigned into. Slots are not cleared, so a world that a reloaded file no longer lists
        // keeps its record.
        auto& slot = world_defs_[id];
        WorldData made = WorldData::from(id, v.as_dict());
        if (slot) *slot = std::move(made);
        else slot = std::make_shared<WorldData>(std::move(made));
        report_unknown_keys("WORLDS", std::to_string(id), WorldData::unknown_keys(v.as_dict()));
    }
    // Unlike the world records, this list and the shop and product lists below are emptied and
    // refilled, so references to their items do not survive a reload.
    relic_defs_.clear();
    for (const auto& [k, v] : relics_) {
        if (!v.is_dict()) continue;
        relic_defs_.push_back(RelicDef::from(k.as_string(), v.as_dict()));
        report_unknown_keys("RELICS", k.as_string(), RelicDef::unknown_keys(v.as_dict()));
    }
    shop_characters_.clear();
    for (const Variant& v : shop_character_defs_) {
        if (!v.is_dict()) continue;
        shop_characters_.push_back(ShopCharacterDef::from(v.as_dict()));
        // The reference holds for this pass only: the next push_back may move the vector's
        // storage.
        const ShopCharacterDef& c = shop_characters_.back();
        report_unknown_keys("SHOP_CHARACTER_DEFS", c.id, ShopCharacterDef::unknown_keys(c.entry));
        for (const ShopUpgradeDef& u : c.upgrades)
            report_unknown_keys("SHOP_CHARACTER_DEFS", c.id + "/" + u.kind, ShopUpgradeDef::unknown_keys(u.entry));
    }
    iap_products_.clear();
    for (const Variant& v : iap_product_defs_) {
        if (!v.is_dict()) continue;
        iap_products_.push_back(IapProductDef::from(v.as_dict()));
        report_unknown_keys("IAP_PRODUCT_DEFS", iap_products_.back().id, IapProductDef::unknown_keys(v.as_dict()));
    }
    rewarded_ad_ = RewardedAdConfig::from(rewarded_ad_config_);
    report_unknown_keys("REWARDED_AD_CONFIG", "", RewardedAdConfig::unknown_keys(rewarded_ad_config_));
}

void GameData::report_unknown_keys(const char* table, const std::string& id, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        // insert() reports whether the path is new, so each table/id/key is warned about once,
        // however often the constants are reloaded.
        if (!reported_unknown_keys_.insert(std::string(table) + "/" + id + "/" + key).second) continue;
        eng::log_warning(std::string("[GameData] ") + CONSTANTS_PATH + ": " + table + " '" + id +
                         "' tiene una clave desconocida: " + key);
    }
}

ElementDef GameData::get_element_def(const std::string& element_id) const {
    return ElementDef::from(element_id, elements_->get_dict(element_id));
}

// Fills the cache from a const method. The reference creates an empty slot for a new id and the
// next line fills it, so even an id without a table entry is built only once.
ElementKindRef GameData::get_element_kind(const std::string& element_id) const {
    ElementKindRef& kind = element_kinds_[element_id];
    if (!kind) kind = std::make_shared<const ElementKind>(ElementKind::build(element_id, element_kind_rows_));
    return kind;
}

// Keeps at most one row per id: an earlier row of the same id goes before the new one is added.
void GameData::define_element_kind(const ElementKind::Row& row) {
    std::erase_if(element_kind_rows_, [&](const ElementKind::Row& r) { return r.id == row.id; });
    element_kind_rows_.push_back(row);
    // Forgetting the cached kind makes the next get_element_kind build it from the new row.
    // References already handed out keep the old kind.
    element_kinds_.erase(row.id);
}

void GameData::build_enemy_kinds() {
    enemy_kinds_.clear();
    for (const auto& [id, def] : enemy_defs_)
        enemy_kinds_[id] = std::make_shared<const EnemyKind>(EnemyKind::build(id, def->family, def->is_boss, enemy_kind_rows_));
}

// Kinds of loaded types are ready in the map. For the rest the type's record supplies family and
// is_boss, which for an id without an entry are the id itself and false.
EnemyKindRef GameData::get_enemy_kind(const std::string& enemy_type) const {
    auto it = enemy_kinds_.find(enemy_type);
    if (it != enemy_kinds_.end()) return it->second;
    const std::shared_ptr<const EnemyTypeDef> def = get_enemy_type_def(enemy_type);
    auto made = std::make_shared<const EnemyKind>(EnemyKind::build(enemy_type, def->family, def->is_boss, enemy_kind_rows_));
    // Kept only for an id with an entry, in step with get_enemy_type_def: an entry added later may
    // name another family, and a cached kind would hide it.
    if (enemy_types_->has(enemy_type)) enemy_kinds_[enemy_type] = made;
    return made;
}

// Without a GameData the id serves as its own family and the built-in rows still apply, so "fire"
// has its flame body and death sound even then.
EnemyKindRef GameData::enemy_kind_of(const GameData* data, const std::string& enemy_type) {
    return data ? data->get_enemy_kind(enemy_type)
                : std::make_shared<const EnemyKind>(EnemyKind::build(enemy_type, enemy_type, false));
}

ElementKindRef GameData::element_kind_of(const GameData* data, const std::string& element_id) {
    return data ? data->get_element_kind(element_id) : std::make_shared<const ElementKind>(ElementKind::build(element_id));
}

void GameData::define_enemy_kind(const EnemyKind::Row& row) {
    std::erase_if(enemy_kind_rows_, [&](const EnemyKind::Row& r) { return r.id == row.id; });
    enemy_kind_rows_.push_back(row);
    // A family row reaches every type of the family.
    build_enemy_kinds();
}

MageKindRef GameData::get_mage_kind(const std::string& tower_id) const {
    MageKindRef& kind = mage_kinds_[tower_id];
    if (!kind) kind = std::make_shared<const MageKind>(MageKind::build(tower_id));
    return kind;
}

MageKindRef GameData::mage_kind_of(const GameData* data, const std::string& tower_id) {
    return data ? data->get_mage_kind(tower_id) : std::make_shared<const MageKind>(MageKind::build(tower_id));
}

// Does not return null: a caller may use the record at once. An id without an entry gets its own
// id as name and family, factor lists that are empty and multipliers of 1.0.
std::shared_ptr<const EnemyTypeDef> GameData::get_enemy_type_def(const std::string& enemy_type) const {
    auto it = enemy_defs_.find(enemy_type);
    if (it != enemy_defs_.end()) return it->second;
    // An entry added through the shared table after the load gets its record on first use; an
    // id without an entry gets a record of defaults that is not kept (the entry may come later).
    const Variant* entry = enemy_types_->find(enemy_type);
    auto made = std::make_shared<const EnemyTypeDef>(EnemyTypeDef::from(enemy_type, entry ? entry->as_dict() : Dictionary{}));
    if (entry) enemy_defs_[enemy_type] = made;
    return made;
}

eng::Error GameData::reload_constants() {
    // Back to the authored entries first: when the file cannot give TOWERS, the table keeps
    // those, and the tuned values never become the new snapshot.
    if (has_tower_snapshot_) restore_towers_from_snapshot();
    eng::Error err = load_constants();
    // The file's tower entries are the new authored values.
    has_tower_snapshot_ = false;
    tower_snapshot_.clear();
    take_tower_snapshot();
    // Overrides come last, laid over the entries just loaded; the snapshot taken one step earlier
    // stays free of them.
    reload_tower_tuning_overrides();
    return err;
}

// ---- elements and enemy types ----

GameData::Element GameData::get_element_enum(const std::string& element_id) {
    for (const auto& [id, member] : kElementIds)
        if (element_id == id) return member;
    return Element::NONE;
}

std::string GameData::get_element_id_from_enum(Element element) {
    for (const auto& [id, member] : kElementIds)
        if (member == element) return id;
    return "";
}

// Accepts the number or the member name of an element. Numbers outside the enum, such as -1, give
// NONE, and so do element ids: "fire" is not a member name, "FUEGO" is.
GameData::Element GameData::element_from_member(const Variant& v) {
    if (v.is_int()) {
        int64_t i = v.as_int();
        if (i >= 0 && i <= static_cast<int64_t>(GameData::Element::OSCURIDAD)) return static_cast<GameData::Element>(i);
        return GameData::Element::NONE;
    }
    std::string s = v.as_string();
    for (int i = 0; i < 6; ++i)
        if (s == kElementMemberNames[i]) return static_cast<GameData::Element>(i);
    return GameData::Element::NONE;
}

// Gives null for an unknown id and for an entry that is not a dictionary. The pointer leads into
// the shared table, so it should not be kept across an edit or reload.
const Dictionary* GameData::find_enemy(const std::string& enemy_type) const {
    const Variant* v = enemy_types_->find(enemy_type);
    return v && v->is_dict() ? &v->as_dict() : nullptr;
}

double GameData::get_damage_multiplier(const std::string& tower_element, const std::string& enemy_type) const {
    if (tower_element.empty()) return 1.0;
    const std::shared_ptr<const EnemyTypeDef> e = get_enemy_type_def(enemy_type);
    // weak is searched before res and the first match ends the search: fire at 1.5 in weak and 0.5
    // in res gives 1.5. An element in neither list is neutral, 1.0.
    for (const auto* list : {&e->weak, &e->res})
        for (const auto& [id, factor] : *list)
            if (id == tower_element) return factor;
    return 1.0;
}

bool GameData::is_enemy_weak_to_element(const std::string& enemy_type, Element element) const {
    return get_enemy_type_def(enemy_type)->is_weak_to(element);
}

// Goes by weakness_elements, not by the weak factors, so an element can raise the damage
// multiplier without giving the crit, and the other way round.
double GameData::get_enemy_elemental_crit_multiplier(const std::string& enemy_type, Element element) const {
    return is_enemy_weak_to_element(enemy_type, element) ? ELEMENTAL_WEAKNESS_CRIT_MULTIPLIER : 1.0;
}

std::string GameData::get_enemy_family(const std::string& enemy_type) const {
    return get_enemy_type_def(enemy_type)->family;
}

std::string GameData::get_enemy_name(const std::string& enemy_type) const {
    return get_enemy_type_def(enemy_type)->name;
}

std::string GameData::get_enemy_tip(const std::string& enemy_type) const {
    return get_enemy_type_def(enemy_type)->tip;
}

StringList GameData::get_enemy_weakness_elements(const std::string& enemy_type) const {
    std::vector<std::pair<std::string, double>> entries;
    // Held for the loop: the record of an id without an entry is not kept by the table, and a
    // range over a member of a temporary outlives the temporary.
    const std::shared_ptr<const EnemyTypeDef> def = get_enemy_type_def(enemy_type);
    for (const auto& [id, factor] : def->weak)
        if (!id.empty()) entries.emplace_back(id, factor);
    // Strongest first, and the stable sort keeps table order among equals: ice 1.2, fire 1.5, wind
    // 1.2 becomes fire, ice, wind.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    StringList out;
    for (auto& [id, f] : entries) out.push_back(id);
    return out;
}

StringList GameData::get_enemy_weakness_names(const std::string& enemy_type) const {
    StringList out;
    for (const std::string& id : get_enemy_weakness_elements(enemy_type)) {
        // An element without a name in its table shows its id with a capital: "ice" becomes "Ice".
        out.push_back(get_element_def(id).name.value_or(capitalize(id)));
    }
    return out;
}

// Sorts the towers' elements into those the enemy resists and those it suffers from, then names up
// to max_entries towers on each side. The result is empty for an unknown enemy or when every
// matchup is neutral.
std::string GameData::get_enemy_matchup_notice(const std::string& enemy_type, const StringList& tower_ids,
                                               int max_entries) const {
    if (!find_enemy(enemy_type)) return "";
    StringList inspect = tower_ids;
    // An empty tower list stands for all towers of the table, not for none.
    if (inspect.empty())
        for (const auto& [k, v] : *towers_) inspect.push_back(k.as_string());

    struct Pick {
        std::string name;
        double factor;
    };
    std::vector<Pick> strong, weak;
    StringList seen_elements;
    for (const std::string& tid : inspect) {
        const Variant* entry = towers_->find(tid);
        if (!entry) continue;
        std::string element = entry->get("element", "").as_string();
        // Each element is judged once and is represented by the first tower that has it, so the
        // order of tower_ids decides which name appears.
        if (element.empty() || contains(seen_elements, element)) continue;
        seen_elements.push_back(element);
        double f = get_damage_multiplier(element, enemy_type);
        // Seen from the enemy's side: a factor of 0.5 makes it strong against the tower, 1.5 weak.
        // From 0.98 to 1.02 the matchup counts as neutral and is not mentioned.
        if (f < 0.98) strong.push_back({get_tower_name(tid), f});
        else if (f > 1.02) weak.push_back({get_tower_name(tid), f});
    }
    if (strong.empty() && weak.empty()) return "";
    // The two lists sort in opposite directions, lowest factor first here and highest first below,
    // so the cut in names_of keeps the most marked matchups of each.
    std::stable_sort(strong.begin(), strong.end(), [](const Pick& a, const Pick& b) { return a.factor < b.factor; });
    std::stable_sort(weak.begin(), weak.end(), [](const Pick& a, const Pick& b) { return a.factor > b.factor; });

    auto names_of = [&](const std::vector<Pick>& list) {
        StringList names;
        // The limit is raised to 0 before the cast; a negative one would otherwise turn into a
        // huge size_t and lift the cut altogether.
        const size_t n = std::min(list.size(), static_cast<size_t>(std::max(0, max_entries)));
        for (size_t i = 0; i < n; ++i) {
            // A skipped name does not make room for a later one.
            if (list[i].name.empty() || contains(names, list[i].name)) continue;
            names.push_back(list[i].name);
        }
        return join(names, ", ");
    };
    StringList parts;
    std::string s = names_of(strong), w = names_of(weak);
    if (!s.empty()) parts.push_back("Fuerte ante: " + s);
    if (!w.empty()) parts.push_back("Debil ante: " + w);
    return join(parts, " | ");
}

// Joins prefix, the type's own tip and the matchup notice with spaces, leaving out empty parts so
// that no double gaps appear.
std::string GameData::get_enemy_hint_for_towers(const std::string& enemy_type, const StringList& tower_ids,
                                                const std::string& prefix_hint) const {
    StringList parts;
    const std::string prefix = trim(prefix_hint);
    if (!prefix.empty()) parts.push_back(prefix);
    const std::string tip = trim(get_enemy_tip(enemy_type));
    // A caller may pass the tip itself as the prefix; the comparison after trimming keeps it from
    // being shown twice.
    if (!tip.empty() && tip != prefix) parts.push_back(tip);
    const std::string notice = get_enemy_matchup_notice(enemy_type, tower_ids, 2);
    if (!notice.empty()) parts.push_back(notice);
    return trim(join(parts, " "));
}

StringList GameData::get_enemy_pool_for_family(const std::string& family, int max_entries,
                                               const Dictionary& world) const {
    Array pool;
    const Variant variants = world.get("enemy_variants");
    // The world's own variants win over the general table, and a family in neither is a pool of
    // just itself.
    if (variants.has(family)) pool = variants.get_array(family);
    else if (enemy_variants_by_family_.has(family)) pool = enemy_variants_by_family_.get_array(family);
    else pool = eng::varr(family);
    // A list that is present but empty also falls back to the family, so the pool has at least one
    // entry before the limit is applied.
    if (pool.empty()) pool = eng::varr(family);
    StringList out;
    for (const Variant& v : pool) {
        // A max_entries of 0 or less stops before the first entry and gives an empty list.
        if (static_cast<int>(out.size()) >= max_entries) break;
        out.push_back(v.as_string());
    }
    return out;
}

// Uses the world's unlock list if it has one and then ignores enemy_pool. Without unlocks the pool
// is returned whole whatever the battle, and a world with neither gives "earth".
StringList GameData::get_unlocked_enemy_types(int world_id, int battle_number) const {
    const WorldData& world = get_world_def(world_id);
    if (!world.has_enemy_unlocks) {
        if (!world.has_enemy_pool) return {"earth"};
        return world.enemy_pool;
    }
    StringList out;
    for (const WorldEnemyUnlock& u : world.enemy_unlocks) {
        // An unlock counts from its own battle on: one at battle 3 is skipped in battle 2 and
        // included in battle 3.
        if (battle_number < u.battle) continue;
        if (!u.enemy.empty() && !contains(out, u.enemy)) out.push_back(u.enemy);
    }
    // Before the first unlock the list's first enemy stands in: with unlocks at battles 3 and 5,
    // battle 1 still gets the enemy of the first row. "earth" covers an empty list or an empty
    // first id.
    if (out.empty()) {
        const std::string first = world.enemy_unlocks.empty() ? "" : world.enemy_unlocks.front().enemy;
        out.push_back(first.empty() ? "earth" : first);
    }
    return out;
}

// Collects what a world can show over all its battles, so unlock battles are not compared here.
StringList GameData::get_world_enemy_intel(int world_id) const {
    const WorldData& world = get_world_def(world_id);
    StringList out;
    auto add = [&](const std::string& id) {
        // Ids missing from the enemy table are left out, and a repeated id keeps its first place:
        // a boss that is also in the pool is not moved to the end.
        if (!id.empty() && enemy_types_->has(id) && !contains(out, id)) out.push_back(id);
    };
    for (const WorldEnemyUnlock& u : world.enemy_unlocks) add(u.enemy);
    for (const std::string& id : world.enemy_pool) add(id);
    add(world.boss_enemy_type);
    return out;
}

}  // namespace game
