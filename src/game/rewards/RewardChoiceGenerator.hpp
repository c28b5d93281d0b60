// RewardChoiceGenerator: builds the three offers of the reward chooser (diamonds, start gold
// for the next battle, and from battle 4 on a free level of a shop upgrade) from the reward
// context and the run's progress. Reads RunState and GameData, changes nothing; the chooser owns
// one per visit and gives it its random generator, so a seeded draw is repeatable.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/core/Variant.hpp"
#include "game/services/MageKind.hpp"

namespace game {

class GameData;
class RunState;

// One not-maxed upgrade of an unlocked, active mage.
struct UpgradeRewardCandidate {
    std::string tower_id;
    std::string tower_name;
    eng::Dictionary character_def;
    eng::Dictionary upgrade_def;
    int level = 0;
};

class RewardChoiceGenerator {
public:
    static constexpr int MAX_REWARD_CARDS = 3;
    static constexpr int UPGRADE_FALLBACK_DIAMONDS = 5;
    // Each mage kind names its upgrade card's picture.
    static constexpr const char* DARK_CARD_ART_PATH = MageKind::DARK_CARD_ART_PATH;
    static constexpr const char* FIRE_CARD_ART_PATH = MageKind::FIRE_CARD_ART_PATH;
    static constexpr const char* ICE_CARD_ART_PATH = MageKind::ICE_CARD_ART_PATH;
    static constexpr const char* LIGHT_CARD_ART_PATH = MageKind::LIGHT_CARD_ART_PATH;
    static constexpr const char* ARCHER_CARD_ART_PATH = MageKind::ARCHER_CARD_ART_PATH;
    static constexpr const char* LANCER_CARD_ART_PATH = MageKind::LANCER_CARD_ART_PATH;
    static const std::vector<std::string>& SHOP_PROGRESSION_TOWER_IDS();

    // `run` may be null (a fresh run's numbers then apply); `data` may be null (no upgrades).
    RewardChoiceGenerator(const RunState* run, const GameData* data, std::string context,
                          eng::RandomNumberGenerator* rng, eng::Color gold_glow_color = eng::Color::from_hex("F5D27A"));

    // Exactly MAX_REWARD_CARDS records in card order.
    eng::Array _generate_reward_choices() const;
    int _get_reward_battle_number() const;
    bool _can_offer_tower_upgrade_rewards() const { return _get_reward_battle_number() >= 4; }
    bool _rewards_are_forced_common() const { return _get_reward_battle_number() <= 4; }
    eng::Dictionary _build_diamond_reward(int amount) const;
    eng::Dictionary _build_next_battle_gold_reward(int amount) const;
    // Empty when no upgrade is left to offer.
    eng::Dictionary _build_tower_upgrade_reward() const;
    // Sorted by level, then mage id.
    std::vector<UpgradeRewardCandidate> _collect_tower_upgrade_candidates() const;
    std::vector<std::string> _get_reward_tower_ids() const;

    static std::string _rarity_text(const std::string& kind, int level);
    std::string _upgrade_palette_key(const std::string& tower_id, const eng::Color& accent) const;
    static std::string _accent_to_stage_palette(const eng::Color& c);
    // The mage kind's upgrade card picture; "" for a mage without one.
    std::string _get_upgrade_card_texture(const std::string& tower_id) const;
    // A colour unchanged, a text read as a colour, anything else `fallback`.
    static eng::Color _variant_to_color(const eng::Variant& v, const eng::Color& fallback);

    bool is_treasure() const { return _context == "treasure"; }

private:
    const RunState* _run;
    const GameData* _data;
    std::string _context;
    eng::RandomNumberGenerator* _rng;
    eng::Color _gold_glow;
};

}  // namespace game
