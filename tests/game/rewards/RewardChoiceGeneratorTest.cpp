// Reward choice generation over a real RunState and the shipped tables: amounts, kinds and
// rarities by battle number and context, the upgrade candidates and their repeatable draw.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/RandomNumberGenerator.hpp"
#include "game/GameSetup.hpp"
#include "game/rewards/RewardChoiceGenerator.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ServiceTreeFixture.hpp"

namespace {

using game::RewardChoiceGenerator;
using game::RunState;

class RewardChoiceTest : public game::testing::ServiceTreeFixture {
protected:
    RewardChoiceTest() {
        folder_prefix_ = "game-rewards";
        data_files_ = {"constants/GameData.consts", "constants/MapManager.consts", "constants/CombatManager.consts"};
    }
    void SetUp() override {
        ServiceTreeFixture::SetUp();
        tree_ = std::make_unique<eng::SceneTree>();
        game::register_game(*tree_);
        rs_ = tree_->service<RunState>("RunState");
        gd_ = tree_->service<game::GameData>("GameData");
        rs_->new_run();
    }
    // No current node: the number follows the completed battles.
    void at_battle(int n) {
        rs_->current_node_id = -1;
        rs_->node_cache = eng::Dictionary{};
        for (int i = 0; i < n - 1; ++i)
            rs_->node_cache.set(eng::Variant(int64_t(100 + i)),
                                eng::Variant(eng::Dictionary{{"entered", true}, {"completed", true}, {"type", "combat"}}));
    }
    eng::Array generate(const std::string& ctx, uint64_t seed = 7) {
        eng::RandomNumberGenerator rng(seed);
        return RewardChoiceGenerator(rs_, gd_, ctx, &rng)._generate_reward_choices();
    }
    RunState* rs_ = nullptr;
    game::GameData* gd_ = nullptr;
};

TEST_F(RewardChoiceTest, AmountsKindsAndRaritiesForBattlesOneToTwelve) {
    struct Row {
        int n;
        const char* ctx;
        int d, g;
        const char *rd, *rg;
        int third;  // diamonds of the third card, 0 for an upgrade
    };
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
            if (r.n == 4) EXPECT_EQ(c[2].get_string("rarity"), "common");
        }
    }
}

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
    for (const char* k : {"damage", "rate", "speed"}) {
        EXPECT_EQ(RewardChoiceGenerator::_rarity_text(k, 0), "common") << k;
        EXPECT_EQ(RewardChoiceGenerator::_rarity_text(k, 1), "rare") << k;
    }
    RewardChoiceGenerator gen(rs_, gd_, "combat", nullptr);
    const std::pair<const char*, const char*> mages[] = {{"cannon", "water"}, {"flamethrower", "fire"},
                                                         {"glacier", "water"}, {"prism", "gold"},
                                                         {"archer", "nature"}, {"lancer", "gold"}};
    for (const auto& [id, key] : mages) {
        const eng::Color accent = RewardChoiceGenerator::_variant_to_color(
            gd_->get_shop_character_def_for_tower(id).get("accent"), eng::Color::from_hex("F5D27A"));
        EXPECT_EQ(gen._upgrade_palette_key(id, accent), key) << id;
    }
}

}  // namespace
