// A process killed on the reward chooser after a won battle: the next start's "Continuar" opens
// the chooser again with the same offer, the claim pays once, and the start after that is on
// the map.
#include <gtest/gtest.h>

#include "RoadFixture.hpp"
#include "game/debug/Stage1DebugBootstrap.hpp"

namespace road {
namespace {

class RewardPending : public RoadFixture {
protected:
    static constexpr Vector2 VIEW{1536, 1024};
    void seeded_map_at(int id) {
        tutorials_done(VIEW);
        ASSERT_FALSE(game::Stage1DebugBootstrap::seed_run_for_node(rs, id).empty());
        rs->current_node_id = -1;
        strong_mages();
        ASSERT_TRUE(rs->save_progress("test_seed"));
        kill_and_restart(VIEW);
        ASSERT_NO_FATAL_FAILURE(play_to_map("Continuar"));
    }
    // The menu's "Continuar" and the screen the run opens on after the loading screen.
    void continue_to(const std::string& expected) {
        game::Main* m = open_menu();
        ASSERT_NE(m, nullptr);
        frames(2);
        ASSERT_EQ(m->play_button()->get_text(), "Continuar");
        ASSERT_NO_FATAL_FAILURE(press_button(m->play_button(), "Continuar"));
        for (int i = 0; i < 200 && scene() != expected; ++i) frames(1);
        ASSERT_EQ(scene(), expected);
        frames(2);
    }
    std::string offer() const { return eng::notation::write(eng::Variant(reward_screen()->choices())); }
    // Everything a claim can grant.
    std::string holdings() const {
        return std::to_string(rs->diamonds) + " " + std::to_string(rs->next_battle_start_gold_bonus) + " " +
               eng::notation::write(eng::Variant(rs->tower_upgrade_levels));
    }
};

TEST_F(RewardPending, KilledOnTheChooserTheSameOfferComesBackAndIsClaimedOnce) {
    // A battle late enough that the offer holds a mage upgrade drawn at random.
    constexpr int NODE = 7;
    ASSERT_NO_FATAL_FAILURE(seeded_map_at(NODE));
    ASSERT_NO_FATAL_FAILURE(enter_node(NODE, "scenes/CombatScene"));
    play_battle("pending_battle", "scenes/BattleVictory");
    ASSERT_NO_FATAL_FAILURE(continue_from_victory("pending_result"));
    ASSERT_EQ(scene(), "scenes/RewardScreen");
    for (int i = 0; i < 200 && !reward_screen()->intro_finished(); ++i) frames(1);
    ASSERT_EQ(reward_screen()->cards().size(), 3u);
    const std::string offered = offer();
    const int nodes_done = rs->nodes_done;
    const std::string before = holdings();

    ASSERT_NO_FATAL_FAILURE(kill_and_restart(VIEW));
    ASSERT_NO_FATAL_FAILURE(continue_to("scenes/RewardScreen"));
    EXPECT_TRUE(rs->is_node_completed(NODE));
    EXPECT_EQ(rs->pending_reward_node(), NODE);
    EXPECT_EQ(holdings(), before) << "nothing granted before the claim";
    EXPECT_EQ(reward_screen()->context(), "combat");
    EXPECT_EQ(rs->current_node_id, NODE);
    EXPECT_EQ(offer(), offered) << "a restart must not re-roll the offer";

    // The upgrade card when there is one: it is the card a re-roll would change.
    size_t pick = 1;
    for (size_t i = 0; i < reward_screen()->choices().size(); ++i)
        if (reward_screen()->choices()[i].as_dict().get_string("claim_type") == "tower_upgrade") pick = i;
    const eng::Dictionary choice = reward_screen()->choices()[pick].as_dict();
    const int64_t diamonds = rs->diamonds;
    const int bonus = rs->next_battle_start_gold_bonus;
    const std::string level_key = choice.get_string("tower_id") + ":" + choice.get_string("upgrade_kind");
    const int64_t level = rs->tower_upgrade_levels.get(eng::Variant(level_key), eng::Variant(0)).as_int(0);
    ASSERT_NO_FATAL_FAILURE(choose_reward(pick, "pending_claim"));
    const std::string type = choice.get_string("claim_type");
    if (type == "diamonds") {
        EXPECT_EQ(rs->diamonds, diamonds + choice.get_int("amount", 0));
    } else if (type == "next_battle_gold") {
        EXPECT_EQ(rs->next_battle_start_gold_bonus, bonus + choice.get_int("amount", 0));
    } else {
        ASSERT_EQ(type, "tower_upgrade");
        const int64_t now = rs->tower_upgrade_levels.get(eng::Variant(level_key), eng::Variant(0)).as_int(0);
        EXPECT_EQ(now, level + 1) << level_key;
        EXPECT_EQ(rs->diamonds, diamonds);
    }
    EXPECT_EQ(rs->pending_reward_node_id, -1);
    EXPECT_EQ(rs->nodes_done, nodes_done) << "the node counts once";
    const std::string claimed = holdings();
    EXPECT_NE(claimed, before);

    // Claimed and saved: the next start goes to the map and grants nothing again.
    ASSERT_NO_FATAL_FAILURE(kill_and_restart(VIEW));
    ASSERT_NO_FATAL_FAILURE(continue_to("scenes/Map"));
    frames(30);
    EXPECT_EQ(scene(), "scenes/Map");
    EXPECT_EQ(rs->pending_reward_node_id, -1);
    EXPECT_EQ(holdings(), claimed);
    // A replay of the battle offers no second reward.
    ASSERT_NO_FATAL_FAILURE(enter_node(NODE, "scenes/CombatScene"));
    play_battle("pending_replay", "scenes/BattleVictory");
    ASSERT_NO_FATAL_FAILURE(continue_from_victory("pending_replay_result"));
    EXPECT_EQ(scene(), "scenes/Map");
    EXPECT_EQ(rs->pending_reward_node_id, -1);
}

}  // namespace
}  // namespace road
