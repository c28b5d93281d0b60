// The debug preview switch of the menu screens: the flag is kept at once, and a screen already in
// the tree shows its preview state and lays itself out again.
#pragma once

#include <utility>

namespace game {

template <class ApplyState, class Layout>
void toggle_debug_preview(bool& preview, bool enabled, bool live, ApplyState&& apply_state, Layout&& layout) {
    preview = enabled;
    if (!live) return;
    std::forward<ApplyState>(apply_state)();
    std::forward<Layout>(layout)();
}

}  // namespace game
