// RunState's four tutorials: each one's completion and first-time fields with their keys, in the
// order the tutorial settings file and the run save list them.
#pragma once

#include "game/services/RunState.hpp"

namespace game {

struct TutorialFlags {
    bool RunState::*completed;
    bool RunState::*first;
    const char* completed_key;
    const char* first_key;
};

inline constexpr TutorialFlags TUTORIAL_FLAGS[] = {
    {&RunState::tutorial_completed, &RunState::is_first_play, "tutorial_completed", "is_first_play"},
    {&RunState::battle_tutorial_completed, &RunState::is_first_battle, "battle_tutorial_completed", "is_first_battle"},
    {&RunState::reward_tutorial_completed, &RunState::is_first_reward, "reward_tutorial_completed", "is_first_reward"},
    {&RunState::shop_tutorial_completed, &RunState::is_first_shop, "shop_tutorial_completed", "is_first_shop"},
};

}  // namespace game
