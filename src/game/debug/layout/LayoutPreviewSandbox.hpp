// LayoutPreviewSandbox: what a layout editor's preview may change outside the editor. While an
// editor is in the tree, user:// points into a folder of the editors' own inside the user data
// folder (so the reward preview's fresh runs and the save log never reach the player's run save),
// and the first-reward and first-shop tutorials count as done in memory (previews never start
// them). Everything goes back when the editor leaves the tree, the run in memory included, so a
// preview's seeded run is never saved as the player's once the game goes on.
#pragma once

#include <string>

#include "engine/core/Variant.hpp"
#include "engine/scene/Node.hpp"

namespace game {

class RunState;

class LayoutPreviewSandbox {
public:
    static constexpr const char* USER_SUBFOLDER = "layout_editors";

    LayoutPreviewSandbox() = default;
    LayoutPreviewSandbox(const LayoutPreviewSandbox&) = delete;
    LayoutPreviewSandbox& operator=(const LayoutPreviewSandbox&) = delete;
    // An editor that goes away without leaving the tree still gives everything back.
    ~LayoutPreviewSandbox() { leave(); }

    void enter(RunState* run);
    // With the run of `editor`'s tree (none outside a tree).
    void enter(const eng::Node& editor);
    void leave();
    bool active() const { return _active; }

private:
    bool _active = false;
    std::string _previous_subfolder;
    eng::NodeRef<RunState> _run;
    bool _first_reward = false, _first_shop = false;
    eng::Dictionary _run_record;
};

}  // namespace game
