/*
 * Swaps the user data folder and the run's state on enter and puts both back on leave. The _active
 * flag lets either be called twice: a second enter would otherwise record the sandbox's own folder
 * as the one to restore.
 */
#include "game/debug/layout/LayoutPreviewSandbox.hpp"

#include "engine/core/OS.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/services/RunState.hpp"

namespace game {

void LayoutPreviewSandbox::enter(RunState* run) {
    if (_active) return;
    _active = true;
    _previous_subfolder = eng::OS::get_user_data_subfolder();
    eng::OS::set_user_data_subfolder(USER_SUBFOLDER);
    _run = run;
    if (RunState* rs = _run.get()) {
        _first_reward = rs->is_first_reward;
        _first_shop = rs->is_first_shop;
        // Recorded before the two flags are cleared below.
        _run_record = rs->_build_save_payload();
        rs->is_first_reward = false;
        rs->is_first_shop = false;
    }
}

void LayoutPreviewSandbox::enter(const eng::Node& editor) {
    enter(editor.get_tree() ? editor.get_tree()->service<RunState>("RunState") : nullptr);
}

void LayoutPreviewSandbox::leave() {
    if (!_active) return;
    _active = false;
    eng::OS::set_user_data_subfolder(_previous_subfolder);
    if (RunState* rs = _run.get()) {
        rs->_apply_save_payload(_run_record);
        // Set after the payload, so the flags read on enter win over whatever it holds.
        rs->is_first_reward = _first_reward;
        rs->is_first_shop = _first_shop;
    }
    _run.reset();
}

}  // namespace game
