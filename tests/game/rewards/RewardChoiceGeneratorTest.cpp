// Reward choice generation over a real RunState and the shipped tables: amounts, kinds and
// rarities by battle number and context, the upgrade candidates and their repeatable draw.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/RandomNumberGenerator.hpp"
#include "game/GameSetup.hpp"
#include "game/rewards/RewardChoiceGenerator.hpp"
#include "game/rewards/RewardScreen.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ServiceTreeFixture.hpp"

namespace {

using game::RewardChoiceGenerator;
using game::RewardScreen;
using game::RunState;

// Exercises the reward generator directly, without a scene. For each test the fixture builds a
// service tree and starts a new run, and the test shapes that run before asking for choices.
// at_battle fixes the battle number through the node cache, generate then runs a chooser on a
// known seed, and the derived candidate fixture adds unlocked towers and upgrade levels. The run
// has to be shaped before generate is called, because amounts, counters and candidates are worked
// out from its state at that moment.
class RewardChoiceTest : public game::testing::ServiceTreeFixture {
protected:
    RewardChoiceTest() {
        folder_prefix_ = "game-rewards";
        data_files_ = {"constants/GameData.consts", "constants/MapManager.consts", "constants/CombatManager.consts"};
    }
    void SetUp() override {
        ServiceTreeFixture::SetUp();
        tree_ = std::make_unique<eng::SceneTree>();
        // Registration comes before the lookups, since they ask this new tree for the game's
        // services.
        game::register_game(*tree_);
        rs_ = tree_->service<RunState>("RunState");
        gd_ = tree_->service<game::GameData>("GameData");
        rs_->new_run();
    }
    // No current node: the number follows the completed battles.
    void at_battle(int n) {
        // The n - 1 completed combat entries stand for the battles already won, and the battle
        // number comes out one higher: at_battle(4) writes the keys 100, 101 and 102. With n = 1
        // the cache stays empty. Replacing the whole cache lets a loop call this for one battle
        // number after another without adding up old entries.
        rs_->current_node_id = -1;
        rs_->node_cache = eng::Dictionary{};
        for (int i = 0; i < n - 1; ++i)
            rs_->node_cache.set(eng::Variant(int64_t(100 + i)),
                                eng::Variant(eng::Dictionary{{"entered", true}, {"completed", true}, {"type", "combat"}}));
    }
    // Every call seeds its own random generator, so two calls with the same seed over an unchanged
    // run draw the same upgrade. The chooser only gets a pointer to this local; it is a temporary
    // and is gone before rng is.
    eng::Array generate(const std::string& ctx, uint64_t seed = 7) {
        eng::RandomNumberGenerator rng(seed);
        return RewardChoiceGenerator(rs_, gd_, ctx, &rng)._generate_reward_choices();
    }
    // Plain pointers to services of tree_, fetched anew in SetUp and not deleted here.
    RunState* rs_ = nullptr;
    game::GameData* gd_ = nullptr;
};

// Rarity does not follow from the amount alone: 10 diamonds are common as the treasure of battle 4
// but epic as the combat reward of battle 6. The gold card stops at rare from battle 5 on.
TEST_F(RewardChoiceTest, AmountsKindsAndRaritiesForBattlesOneToTwelve) {
    struct Row {
        int n;
        const char* ctx;
        int d, g;
        const char *rd, *rg;
        int third;  // diamonds of the third card, 0 for an upgrade
    };
    // The amounts rise in straight lines with n. Combat pays 4 + n diamonds and 24 + 14n gold;
    // treasure adds 2 diamonds and 18 gold. Battle 6 gives 4 + 6 = 10 and 24 + 84 = 108 in combat,
    // 12 and 126 as treasure. Up to battle 3 the third card holds the first card's diamonds plus
    // 4, and from battle 4 it is an upgrade.
    const Row rows[] = {
        {1, "combat", 5, 38, "common", "common", 9},       {1, "treasure", 7, 56, "common", "common", 11},
        {2, "combat", 6, 52, "common", "common", 10},      {2, "treasure", 8, 70, "common", "common", 12},
        {3, "combat", 7, 66, "common", "common", 11},      {3, "treasure", 9, 84, "common", "common", 13},
        {4, "combat", 8, 80, "common", "common", 0},       {4, "treasure", 10, 98, "common", "common", 0},
        {5, "combat", 9, 94, "rare", "rare", 0},           {5, "treasure", 11, 112, "epic", "rare", 0},
        {6, "combat", 10, 108, "epic", "rare", 0},         {6, "treasure", 12, 126, "epic", "rare", 0},
        {7, "combat", 11, 122, "epic", "rare", 0},         {7, "treasure", 13, 140, "epic", "rare", 0},
        {8, "combat", 12, 136, "epic", "rare", 0},         {8, "treasure", 14, 154, "epic", "rare", 0},
        {9, "combat", 13, 150, "epic", "rare", 0},         {9, "treasure", 15, 168, "epic", "rare", 0},
        {10, "combat", 14, 164, "epic", "rare", 0},        {10, "treasure", 16, 182, "epic", "rare", 0},
        {11, "combat", 15, 178, "epic", "rare", 0},        {11, "treasure", 17, 196, "epic", "rare", 0},
        {12, "combat", 16, 192, "epic", "rare", 0},        {12, "treasure", 18, 210, "epic", "rare", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.n) + " " + r.ctx);
        at_battle(r.n);
        const eng::Array c = generate(r.ctx);
        // Stops the test on a wrong count, because the checks below index the three cards.
        ASSERT_EQ(c.size(), 3u);
        EXPECT_EQ(c[0].get_string("title"), "+" + std::to_string(r.d) + " DIAMANTES");
        EXPECT_EQ(c[0].get_int("amount"), r.d);
        EXPECT_EQ(c[0].get_string("rarity"), r.rd);
        EXPECT_EQ(c[1].get_string("title"), "+" + std::to_string(r.g) + " ORO INICIAL");
        EXPECT_EQ(c[1].get_string("claim_type"), "next_battle_gold");
        EXPECT_EQ(c[1].get_string("rarity"), r.rg);
        if (r.third) {
            EXPECT_EQ(c[2].get_string("claim_type"), "diamonds");
            EXPECT_EQ(c[2].get_int("amount"), r.third);
        } else {
            EXPECT_EQ(c[2].get_string("claim_type"), "tower_upgrade");
            // Later rows leave the upgrade's rarity open; only battle 4 fixes it here.
            if (r.n == 4) EXPECT_EQ(c[2].get_string("rarity"), "common");
        }
    }
}

// The counters run from the run's current totals, not from zero. Combat at battle 2 pays 6
// diamonds, so a run holding 10 counts from 10 to 16.
TEST_F(RewardChoiceTest, CountersStartAtWhatTheRunHolds) {
    at_battle(2);
    rs_->diamonds = 10;
    rs_->next_battle_start_gold_bonus = 20;
    const eng::Array c = generate("combat");
    EXPECT_EQ(c[0].get_dict("counter").get_int("from"), 10);
    EXPECT_EQ(c[0].get_dict("counter").get_int("to"), 16);
    EXPECT_EQ(c[0].get_dict("counter").get_string("prefix"), "TOTAL: ");
    EXPECT_EQ(c[1].get_dict("counter").get_int("from"), 20);
    EXPECT_EQ(c[1].get_dict("counter").get_string("prefix"), "PROX: +");
}

TEST_F(RewardChoiceTest, RarityOfUpgradeKindsAndPaletteOfTheSixMages) {
    for (const char* k : {"multishot", "double_hit", "burn", "slow", "range"}) {
        EXPECT_EQ(RewardChoiceGenerator::_rarity_text(k, 0), "epic") << k;
    }
    // The second argument lifts these kinds from common to rare, while the kinds above are epic
    // already at 0.
    for (const char* k : {"damage", "rate", "speed"}) {
        EXPECT_EQ(RewardChoiceGenerator::_rarity_text(k, 0), "common") << k;
        EXPECT_EQ(RewardChoiceGenerator::_rarity_text(k, 1), "rare") << k;
    }
    // No random generator is needed, as the palette lookup draws nothing.
    RewardChoiceGenerator gen(rs_, gd_, "combat", nullptr);
    const std::pair<const char*, const char*> mages[] = {{"cannon", "water"}, {"flamethrower", "fire"},
                                                         {"glacier", "water"}, {"prism", "gold"},
                                                         {"archer", "nature"}, {"lancer", "gold"}};
    for (const auto& [id, key] : mages) {
        // The hex colour is the fallback handed to the conversion. The palette key is then asked
        // for with both the tower id and the accent.
        const eng::Color accent = RewardChoiceGenerator::_variant_to_color(
            gd_->get_shop_character_def_for_tower(id).get("accent"), eng::Color::from_hex("F5D27A"));
        EXPECT_EQ(gen._upgrade_palette_key(id, accent), key) << id;
    }
}

// Prism and archer unlocked, prism listed first so that the id order is seen: every upgrade at
// level 3, except prism's multishot and archer's range at 1 and prism's range maxed.
class RewardCandidateTest : public RewardChoiceTest {
protected:
    void SetUp() override {
        RewardChoiceTest::SetUp();
        // The repeated "prism" and the empty id are there to be dropped: the reward tower ids must
        // come out as prism, archer, in the order of first appearance.
        rs_->debug_unlocked_towers_override = {"prism", "archer", "prism", ""};
        // Sets the common level first; the three calls after the loop then overwrite single kinds,
        // so they have to stay below it.
        for (const char* id : {"prism", "archer"})
            for (const eng::Variant& u : gd_->get_shop_upgrade_defs_for_tower(id))
                set_level(id, u.get_string("kind"), 3);
        set_level("prism", "multishot", 1);
        set_level("archer", "range", 1);
        // 15 is the maximum level, which takes this upgrade out of the candidates.
        set_level("prism", "range", 15);
    }
    // Writes straight into the run's level map under the joined tower and kind key. Nothing is
    // bought or saved, and the kind is not checked against the tower's table.
    void set_level(const std::string& id, const std::string& kind, int level) {
        rs_->tower_upgrade_levels.set(eng::Variant(RunState::get_tower_upgrade_key(id, kind)), eng::Variant(int64_t(level)));
    }
    // Flattens candidates to text such as "archer:range@1", so that one comparison covers tower,
    // kind, level and order.
    static std::vector<std::string> keys(const std::vector<game::UpgradeRewardCandidate>& cs) {
        std::vector<std::string> out;
        for (const auto& c : cs) out.push_back(c.tower_id + ":" + c.upgrade_def.get_string("kind") + "@" + std::to_string(c.level));
        return out;
    }
};

// Prism's fourth upgrade is "multishot": it has no "rate", so a level written under
// "prism:rate" changes no candidate.
TEST_F(RewardCandidateTest, CandidatesSortByLevelThenMageIdKeepingTableOrder) {
    RewardChoiceGenerator gen(rs_, gd_, "combat", nullptr);
    EXPECT_EQ(gen._get_reward_tower_ids(), (std::vector<std::string>{"prism", "archer"}));
    // Two towers with four upgrades each make eight, less prism's maxed range leaves seven. The
    // level 1 entries come first, archer before prism although prism was unlocked first. Within
    // one tower and level the table order stays: damage, speed, multishot.
    const std::vector<std::string> want{"archer:range@1",    "prism:multishot@1", "archer:damage@3",
                                        "archer:speed@3",    "archer:multishot@3", "prism:damage@3",
                                        "prism:speed@3"};
    EXPECT_EQ(keys(gen._collect_tower_upgrade_candidates()), want);

    // Level 0 would sort ahead of the whole list if the key were taken for an upgrade.
    set_level("prism", "rate", 0);
    EXPECT_EQ(keys(gen._collect_tower_upgrade_candidates()), want);
}

TEST_F(RewardCandidateTest, SeededDrawIsRepeatableAndReachesEveryCandidate) {
    // From battle 4 on the third card is an upgrade, which the loop below reads at index 2.
    at_battle(6);
    RewardChoiceGenerator probe(rs_, gd_, "combat", nullptr);
    const std::vector<game::UpgradeRewardCandidate> cs = probe._collect_tower_upgrade_candidates();
    ASSERT_EQ(cs.size(), 7u);
    std::set<std::string> seen;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        // Both arrays stay alive for the whole pass, as a and b below refer into them.
        const eng::Array first = generate("combat", seed), second = generate("combat", seed);
        const eng::Dictionary& a = first[2].as_dict();
        const eng::Dictionary& b = second[2].as_dict();
        const std::string key = a.get_string("tower_id") + ":" + a.get_string("upgrade_kind");
        ASSERT_EQ(key, b.get_string("tower_id") + ":" + b.get_string("upgrade_kind")) << seed;
        // The index is one uniform draw of the chooser's generator over the sorted list.
        eng::RandomNumberGenerator twin(seed);
        // Both bounds are included, so 0 to 6 covers the seven candidates. If the chooser drew
        // anything else before the index, this twin would fall out of step and the keys would
        // differ.
        const auto& c = cs[static_cast<size_t>(twin.randi_range(0, 6))];
        ASSERT_EQ(key, c.tower_id + ":" + c.upgrade_def.get_string("kind")) << seed;
        seen.insert(key);
    }
    // The seeds are fixed, so this result does not change from run to run.
    EXPECT_EQ(seen.size(), 7u);
}

TEST_F(RewardCandidateTest, UpgradeRecordTextsAndTheDiamondFallbackWhenAllAreMaxed) {
    at_battle(6);
    for (const char* id : {"prism", "archer"})
        for (const eng::Variant& u : gd_->get_shop_upgrade_defs_for_tower(id)) set_level(id, u.get_string("kind"), 15);
    // Leaves a single candidate, so the texts checked below do not depend on the seed.
    set_level("prism", "multishot", 1);
    const eng::Array choices = generate("combat");
    eng::Dictionary up = choices[2].as_dict();
    EXPECT_EQ(up.get_string("claim_type"), "tower_upgrade");
    EXPECT_EQ(up.get_string("type"), "upgrade");
    EXPECT_EQ(up.get_string("title"), "DISPAROS MULTIPLES");
    EXPECT_EQ(up.get_string("description"), "Mago de Luz recibe un nivel gratis para disparos multiples.");
    EXPECT_EQ(up.get_string("footer_text"), "NIVEL 1 -> 2/15");
    EXPECT_EQ(up.get_string("summary"), "Disparos multiples para Mago de Luz");
    EXPECT_EQ(up.get_string("glyph"), "MUL");
    EXPECT_EQ(up.get_string("rarity"), "epic");
    EXPECT_EQ(up.get_string("palette_key"), "gold");
    EXPECT_EQ(up.get_string("icon_path"), RewardChoiceGenerator::LIGHT_CARD_ART_PATH);
    EXPECT_EQ(up.get_int("max_level"), 15);
    // The diamonds paid instead if the upgrade has reached its maximum by the time it is claimed.
    EXPECT_EQ(up.get_int("fallback_diamonds"), 5);
    EXPECT_FALSE(up.has(eng::Variant("counter")));

    // Nothing left below 15: the third card is a second diamond choice of D + 4 (D = 10 at 6).
    set_level("prism", "multishot", 15);
    const eng::Array c = generate("combat");
    EXPECT_EQ(c[2].get_string("claim_type"), "diamonds");
    EXPECT_EQ(c[2].get_int("amount"), 14);
    EXPECT_EQ(c[2].get_string("rarity"), "epic");
}

TEST_F(RewardChoiceTest, BattleNumberOfTheCurrentNode) {
    // Four battles won, node 5 current: as the sixth battle node, or as a treasure node after four.
    RewardScreen::seed_preview_run(*rs_, "combat");
    // Completed battles plus one would give 5 here. The 6 shows that a current battle node is
    // numbered by its own place, while the treasure node below does go by the four wins.
    EXPECT_EQ(RewardChoiceGenerator(rs_, gd_, "combat", nullptr)._get_reward_battle_number(), 6);
    RewardScreen::seed_preview_run(*rs_, "treasure");
    EXPECT_EQ(RewardChoiceGenerator(rs_, gd_, "treasure", nullptr)._get_reward_battle_number(), 5);
    // Without a run state the number falls back to 1.
    EXPECT_EQ(RewardChoiceGenerator(nullptr, gd_, "combat", nullptr)._get_reward_battle_number(), 1);
}

}  // namespace
