// The pending battle reward in the run save: read back when it names a won battle of the map,
// dropped otherwise, and absent from older saves without changing how they load.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/save/SaveFixture.hpp"

namespace savetest {
namespace {

using eng::Dictionary;
using eng::Variant;

TEST_F(SaveFixture, PendingRewardLoadsOnlyForAWonBattleOfTheMap) {
    play_a_rich_run();  // battles 0 and 1 won, node 4 entered, not done
    rs->pending_reward_node_id = 1;
    rs->pending_reward_seed = 777;
    const Dictionary good = rs->_build_save_payload();
    struct Case {
        const char* name;
        Variant node, seed;  // nil = key left out
        int want_node, want_seed;
        bool defaulted;
    };
    const Case cases[] = {
        {"a won battle and its seed", Variant(1), Variant(777), 1, 777, false},
        {"older save without the keys", Variant(), Variant(), -1, 0, false},
        {"node as text", Variant("1"), Variant(777), 1, 777, false},
        {"damaged node", Variant("uno"), Variant(777), -1, 0, true},
        {"node of another kind", Variant(eng::varr(1)), Variant(777), -1, 0, true},
        {"a battle not won yet", Variant(4), Variant(777), -1, 0, false},
        {"a shop", Variant(3), Variant(777), -1, 0, false},
        {"no such node", Variant(99), Variant(777), -1, 0, false},
        {"below none", Variant(-8), Variant(777), -1, 0, false},
        {"damaged seed keeps the reward", Variant(1), Variant("x"), 1, 0, true},
        {"negative seed", Variant(1), Variant(-5), 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        Dictionary p = good;
        p.erase(Variant("pending_reward_node_id"));
        p.erase(Variant("pending_reward_seed"));
        if (!c.node.is_nil()) p.set(Variant("pending_reward_node_id"), c.node);
        if (!c.seed.is_nil()) p.set(Variant("pending_reward_seed"), c.seed);
        write_payload(p);
        const game::SaveLoadOutcome out = rs->load_progress();
        ASSERT_TRUE(out);
        EXPECT_EQ(rs->pending_reward_node_id, c.want_node);
        EXPECT_EQ(rs->pending_reward_node(), c.want_node);
        EXPECT_EQ(rs->pending_reward_seed, c.want_seed);
        const bool flagged = !out.defaulted_keys.empty();
        EXPECT_EQ(flagged, c.defaulted);
        // The rest of the run loads as it always did.
        EXPECT_TRUE(rs->is_node_completed(1));
        EXPECT_EQ(rs->current_node_id, 4);
        EXPECT_EQ(rs->diamonds, 321);
    }
}

TEST_F(SaveFixture, ANewRunDropsThePendingReward) {
    play_a_rich_run();
    rs->mark_reward_pending(1);
    EXPECT_EQ(rs->pending_reward_node(), 1);
    EXPECT_GT(rs->pending_reward_seed, 0);
    rs->new_run();
    EXPECT_EQ(rs->pending_reward_node_id, -1);
    restart();
    ASSERT_TRUE(rs->load_progress());
    EXPECT_EQ(rs->pending_reward_node_id, -1);
}

}  // namespace
}  // namespace savetest
