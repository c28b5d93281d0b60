/*
 * Turns the run's progress into the records behind the reward cards. The battle number drives the
 * result: it sets the diamond and gold amounts, opens the upgrade card from battle 4 and keeps
 * rarities common up to that same battle. The upgrade card has a chain of its own, in which mage
 * ids yield candidates, a sort fixes their order and one random index picks from them. The
 * builders share card_record, so RewardScreen shows and claims the records through the same keys.
 * The only state a call moves on is the borrowed random generator.
 */
#include "game/rewards/RewardChoiceGenerator.hpp"

#include <algorithm>
#include <cstdio>

#include "game/services/AssetPaths.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/ui/TextCase.hpp"

namespace game {

namespace {

using eng::Color;
using eng::Dictionary;
using eng::Variant;

// Formats into a fixed buffer: snprintf cuts a longer text to 255 bytes. A std::string has to be
// passed as c_str(), since the values go through C varargs.
std::string fmt(const char* f, auto... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, f, args...);
    return buf;
}

// Record of a count-up that ends at the new total, not at the amount: with 12 diamonds owned and a
// reward of 5 it runs from 12 to 17. The start is widened to 64 bits before the addition, so a
// large total cannot overflow int.
Dictionary counter(int from, int amount, const char* prefix, double duration) {
    return Dictionary{{Variant("from"), Variant(int64_t(from))},
                      {Variant("to"), Variant(int64_t(from) + amount)},
                      {Variant("prefix"), Variant(prefix)},
                      {Variant("duration"), Variant(duration)}};
}

// What every reward card shows and claims, in the order the chooser reads it; a card adds what
// only its kind has after these.
struct CardFace {
    // The builders fill this struct by position, so a new or moved field must be matched in each
    // brace list. RewardScreen picks the claim by claim_type, while type goes on to the card.
    const char* claim_type;
    const char* type;
    std::string icon_path, glyph, title, description, footer_text, summary;
    int64_t amount;
    Color accent;
    std::string palette_key, rarity;
};

Dictionary card_record(const CardFace& f) {
    return Dictionary{
        {Variant("claim_type"), Variant(f.claim_type)},
        {Variant("type"), Variant(f.type)},
        {Variant("icon_path"), Variant(f.icon_path)},
        {Variant("glyph"), Variant(f.glyph)},
        {Variant("title"), Variant(f.title)},
        {Variant("description"), Variant(f.description)},
        {Variant("footer_text"), Variant(f.footer_text)},
        {Variant("summary"), Variant(f.summary)},
        {Variant("amount"), Variant(f.amount)},
        {Variant("accent"), Variant(f.accent)},
        {Variant("palette_key"), Variant(f.palette_key)},
        {Variant("rarity"), Variant(f.rarity)},
    };
}

}  // namespace

// Used when the run is absent or has no unlocked mage. The order carries no weight, because the
// candidates are sorted by level and id later.
const std::vector<std::string>& RewardChoiceGenerator::SHOP_PROGRESSION_TOWER_IDS() {
    static const std::vector<std::string> ids{"cannon", "flamethrower", "glacier", "prism", "archer", "lancer"};
    return ids;
}

// Keeps plain pointers: run, data and rng stay the caller's and must outlive this object. rng may
// be null too; the upgrade pick is then the first candidate.
RewardChoiceGenerator::RewardChoiceGenerator(const RunState* run, const GameData* data, std::string context,
                                             eng::RandomNumberGenerator* rng, eng::Color gold_glow_color)
    : _run(run), _data(data), _context(std::move(context)), _rng(rng), _gold_glow(gold_glow_color) {}

// Node id -1 stands for no current node, and then the run's own battle count is used. The floor of
// 1 keeps the amounts at their battle 1 level even when the run reports 0.
int RewardChoiceGenerator::_get_reward_battle_number() const {
    if (!_run) return 1;
    if (_run->current_node_id != -1) return std::max(1, _run->get_battle_number_for_node(_run->current_node_id));
    return std::max(1, _run->get_current_battle_number());
}

// Battle 1 of a combat gives d = 4 + 1 = 5 and g = 24 + 14 = 38; a treasure adds 2 and 18, so 7
// and 56. Diamonds come first, and RewardScreen preselects index 0.
eng::Array RewardChoiceGenerator::_generate_reward_choices() const {
    const int n = _get_reward_battle_number();
    const int t = is_treasure() ? 1 : 0;
    const int d = std::max(4, 4 + n + 2 * t);
    const int g = std::max(25, 24 + 14 * n + 18 * t);
    eng::Array out;
    out.push_back(Variant(_build_diamond_reward(d)));
    out.push_back(Variant(_build_next_battle_gold_reward(g)));
    if (_can_offer_tower_upgrade_rewards()) {
        Dictionary up = _build_tower_upgrade_reward();
        if (!up.empty()) out.push_back(Variant(std::move(up)));
    }
    // Fillers alternate by slot and grow with it. Without an upgrade card c is 2 here, so battle 1
    // gets a second diamond card of 5 + 2 * 2 = 9.
    while (static_cast<int>(out.size()) < MAX_REWARD_CARDS) {
        const int c = static_cast<int>(out.size());
        out.push_back(Variant(c % 2 == 0 ? _build_diamond_reward(d + 2 * c) : _build_next_battle_gold_reward(g + 10 * c)));
    }
    while (static_cast<int>(out.size()) > MAX_REWARD_CARDS) out.pop_back();
    return out;
}

Dictionary RewardChoiceGenerator::_build_diamond_reward(int amount) const {
    std::string rarity = "common";
    // In a combat, battle 5 gives 9 diamonds, hence rare, and battle 6 gives 10, hence epic; up to
    // battle 4 the amount has no say.
    if (!_rewards_are_forced_common()) rarity = amount >= 10 ? "epic" : amount >= 7 ? "rare" : "common";
    Dictionary card = card_record({"diamonds", "diamonds", AssetPaths::DIAMOND_ICON.res(), "DI", fmt("+%d DIAMANTES", amount),
                                   "Aumenta tu reserva arcana para futuras mejoras y compras.", "",
                                   fmt("+%d diamantes", amount), amount, Color::from_hex("2DD4FF"), "water", rarity});
    card.set("counter", counter(_run ? _run->diamonds : 0, amount, "TOTAL: ", 0.42));
    return card;
}

Dictionary RewardChoiceGenerator::_build_next_battle_gold_reward(int amount) const {
    std::string rarity = "common";
    if (!_rewards_are_forced_common() && amount >= 60) rarity = "rare";
    Dictionary card = card_record({"next_battle_gold", "gold", AssetPaths::GOLD_CHEST_ICON.res(), "OR", fmt("+%d ORO INICIAL", amount),
                                   "Empieza la proxima batalla con mas economia para desplegar antes.", "",
                                   fmt("+%d oro inicial", amount), amount, Color::from_hex("D6A84A"), "gold", rarity});
    card.set("counter", counter(_run ? _run->get_next_battle_start_gold_bonus() : 0, amount, "PROX: +", 0.46));
    return card;
}

std::vector<std::string> RewardChoiceGenerator::_get_reward_tower_ids() const {
    std::vector<std::string> ids;
    if (_run)
        for (const std::string& id : _run->get_unlocked_towers())
            if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    if (ids.empty()) ids = SHOP_PROGRESSION_TOWER_IDS();
    return ids;
}

// Walks the mages, then their upgrade definitions, and keeps the pairs that can still rise. A mage
// without a shop character or with active set to false is skipped as a whole; a missing active key
// counts as true.
std::vector<UpgradeRewardCandidate> RewardChoiceGenerator::_collect_tower_upgrade_candidates() const {
    std::vector<UpgradeRewardCandidate> out;
    if (!_data) return out;
    for (const std::string& id : _get_reward_tower_ids()) {
        Dictionary character = _data->get_shop_character_def_for_tower(id);
        if (character.empty() || !character.get_bool("active", true)) continue;
        for (const Variant& u : _data->get_shop_upgrade_defs_for_tower(id)) {
            const Dictionary& def = u.as_dict();
            const std::string kind = def.get_string("kind");
            if (kind.empty()) continue;
            const int level = _run ? _run->get_tower_upgrade_level(RunState::get_tower_upgrade_key(id, kind)) : 0;
            if (level >= GameData::SHOP_MAX_UPGRADE_LEVEL) continue;
            out.push_back({id, _data->get_tower_name(id), character, def, level});
        }
    }
    // Least upgraded first. The sort is stable, so two upgrades of one mage at the same level keep
    // their definition order and a seeded index lands on the same upgrade again.
    std::stable_sort(out.begin(), out.end(), [](const UpgradeRewardCandidate& a, const UpgradeRewardCandidate& b) {
        if (a.level != b.level) return a.level < b.level;
        return a.tower_id < b.tower_id;
    });
    return out;
}

Dictionary RewardChoiceGenerator::_build_tower_upgrade_reward() const {
    if (!_can_offer_tower_upgrade_rewards()) return {};
    const std::vector<UpgradeRewardCandidate> candidates = _collect_tower_upgrade_candidates();
    if (candidates.empty()) return {};
    // One draw over the whole list, with the same chance for each candidate whatever its level. An
    // empty list has returned already, so last is at least 0.
    const int64_t last = static_cast<int64_t>(candidates.size()) - 1;
    const int64_t pick = _rng ? _rng->randi_range(0, last) : 0;
    const UpgradeRewardCandidate& c = candidates[static_cast<size_t>(std::clamp<int64_t>(pick, 0, last))];

    std::string kind = c.upgrade_def.get_string("kind", "damage");
    if (kind.empty()) kind = "damage";
    std::string label = c.upgrade_def.get_string("label", "Mejora");
    if (label.empty()) label = "Mejora";
    std::string tag = c.upgrade_def.get_string("tag", "UP");
    if (tag.empty()) tag = "UP";
    const int level = c.level;
    const UpgradeMultipliers m = GameData::get_shop_upgrade_multipliers(c.upgrade_def);

    // Accent by preference: the shop character's, then the tower's colour, then the gold glow. A
    // character accent that is present but unreadable goes straight to the gold glow, without
    // trying the tower.
    Color accent = _gold_glow;
    if (const Variant* a = c.character_def.find(Variant("accent")); a && !a->is_nil())
        accent = _variant_to_color(*a, _gold_glow);
    else if (_data) {
        const TowerDef def = _data->get_tower_def(c.tower_id);
        if (def.color) accent = *def.color;
    }
    const int max_level = GameData::SHOP_MAX_UPGRADE_LEVEL;
    Dictionary card = card_record(
        {"tower_upgrade", "upgrade", _get_upgrade_card_texture(c.tower_id), tag, upper_case(label),
         fmt("%s recibe un nivel gratis para %s.", c.tower_name.c_str(), lower_case(label).c_str()),
         fmt("NIVEL %d -> %d/%d", level, level + 1, max_level), fmt("%s para %s", label.c_str(), c.tower_name.c_str()), 1,
         accent, _upgrade_palette_key(c.tower_id, accent),
         _rewards_are_forced_common() ? std::string("common") : _rarity_text(kind, level)});
    card.set("tower_id", c.tower_id);
    card.set("upgrade_kind", kind);
    // The multipliers travel in the record, and the claim hands them to grant_tower_upgrade
    // without looking the definition up again.
    card.set("dmg_mul", m.dmg_mul);
    card.set("rate_mul", m.rate_mul);
    card.set("range_mul", m.range_mul);
    card.set("speed_mul", m.speed_mul);
    card.set("status_mul", m.status_mul);
    card.set("max_level", int64_t(max_level));
    card.set("fallback_diamonds", int64_t(UPGRADE_FALLBACK_DIAMONDS));
    card.set("level", int64_t(level));
    return card;
}

// level is the one already owned: a first damage level is common, a second one rare, while burn or
// slow are epic at any level.
std::string RewardChoiceGenerator::_rarity_text(const std::string& kind, int level) {
    if (kind == "multishot" || kind == "double_hit" || kind == "burn" || kind == "slow" || kind == "range") return "epic";
    if (kind == "rate" || kind == "damage" || kind == "speed") return level >= 1 ? "rare" : "common";
    return "common";
}

// The element's own card theme wins; the accent decides only without data or when the element has
// none.
std::string RewardChoiceGenerator::_upgrade_palette_key(const std::string& tower_id, const Color& accent) const {
    if (_data)
        if (const ElementTheme* theme = _data->get_element_kind(_data->get_tower_def(tower_id).element)->card_theme)
            return theme->key;
    return _accent_to_stage_palette(accent);
}

// The strongest channel decides and ties go to the earlier test, so a grey becomes water. Colours
// led by red split by strength: (0.9, 0.5, 0.1) is fire, (0.5, 0.3, 0.1) is gold.
std::string RewardChoiceGenerator::_accent_to_stage_palette(const Color& c) {
    if (c.b >= c.r && c.b >= c.g) return "water";
    if (c.g >= c.r && c.g >= c.b) return "nature";
    if (c.r > 0.7 && c.g > 0.35) return "fire";
    return "gold";
}

std::string RewardChoiceGenerator::_get_upgrade_card_texture(const std::string& id) const {
    return _data ? _data->get_mage_kind(id)->reward_card_art : MageKind::build(id).reward_card_art;
}

Color RewardChoiceGenerator::_variant_to_color(const Variant& v, const Color& fallback) {
    if (v.is_color()) return v.as_color(fallback);
    if (v.is_string()) return Color::from_hex(v.as_string(), fallback);
    return fallback;
}

}  // namespace game
