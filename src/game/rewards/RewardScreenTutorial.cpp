// RewardScreen: the two-step first-reward tutorial over the tutorial panel.
#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/rewards/RewardCardView.hpp"
#include "game/rewards/RewardScreen.hpp"
#include "game/services/RunState.hpp"
#include "game/ui/DarkMagePortrait.hpp"
#include "game/ui/TutorialPanel.hpp"

namespace game {

using eng::Dictionary;
using eng::Variant;

// The panel is kept by instance id, not by pointer, so one that has been freed gives null here. A
// panel waiting for deletion counts as gone too.
TutorialPanel* RewardScreen::tutorial_panel() const {
    auto* p = dynamic_cast<TutorialPanel*>(eng::Node::from_instance_id(_panel_id));
    return p && !p->is_queued_for_deletion() ? p : nullptr;
}

// The handler _on_reward_tutorial_step_changed reads these keys; the highlight flag on the second
// step is what moves the spotlight to the cards.
eng::Array RewardScreen::_build_first_reward_tutorial_steps() {
    return eng::varr(
        Dictionary{{"type", "dialogue"},
                   {"lines", eng::varr("Has vencido, y ahora llega una decision importante.",
                                       "Estas tres cartas son recompensas aleatorias. Solo puedes reclamar una, asi "
                                       "que elige con cabeza.")}},
        Dictionary{{"type", "dialogue"},
                   {"lines", eng::varr("Observa las cartas iluminadas.",
                                       "Selecciona una recompensa para continuar hacia el mapa.")},
                   {"highlight_reward_cards", true}});
}

// Does nothing while a panel is alive or when the screen is outside the tree, so repeated calls
// cannot stack two tutorials.
void RewardScreen::_start_first_reward_tutorial() {
    if (tutorial_panel() || !get_tree()) return;
    _awaited_action.clear();
    std::unique_ptr<TutorialPanel> made = TutorialPanel::instance_from_scene(*get_tree());
    if (!made) made = std::make_unique<TutorialPanel>();
    TutorialPanel* panel = add_child(std::move(made));
    _panel_id = panel->get_instance_id();
    // Both signals are connected, and the id stored, before the sequence starts, so a step
    // announced during the start call already finds its handler and its panel.
    panel->tutorial_step_changed.connect(this, [this](const Dictionary& s) { _on_reward_tutorial_step_changed(s); });
    panel->tutorial_finished.connect(this, [this] { _on_reward_tutorial_finished(); });
    panel->start_tutorial_sequence(DarkMagePortrait::SPEAKER_NAME, DarkMagePortrait::texture(),
                                   _build_first_reward_tutorial_steps());
}

// The awaited action and the old guidance are cleared first, so nothing of the previous step
// lingers. An empty step ends there.
void RewardScreen::_on_reward_tutorial_step_changed(const Dictionary& step) {
    _awaited_action.clear();
    TutorialPanel* panel = tutorial_panel();
    if (!panel) return;
    panel->clear_guidance();
    if (step.empty()) return;
    if (step.get_bool("highlight_reward_cards", false)) _move_reward_tutorial_spotlight_to_cards(_get_reward_card_regions());
    if (step.get_string("type") == "action") {
        _awaited_action = step.get_string("action_id");
        const std::vector<eng::Rect2> regions = _get_reward_card_regions();
        panel->set_allowed_input_regions(regions);
        _move_reward_tutorial_spotlight_to_cards(regions);
    }
}

// Cards without an area are left out, as they would distort the spotlight. Each remaining
// rectangle grows by 14 px on every side: a card at (100, 200) of 180x260 gives (86, 186) and
// 208x288.
std::vector<eng::Rect2> RewardScreen::_get_reward_card_regions() const {
    std::vector<eng::Rect2> out;
    for (RewardCardView* c : _cards) {
        if (!c) continue;
        eng::Rect2 r = c->get_screen_rect();
        if (r.size.x <= 0 || r.size.y <= 0) continue;
        out.push_back(eng::Rect2(r.position - eng::Vector2(14, 14), r.size + eng::Vector2(28, 28)));
    }
    return out;
}

// The spotlight follows a node, so one anchor is created on first need and then moved, being found
// again by its id.
eng::Node2D* RewardScreen::_ensure_reward_tutorial_anchor() {
    if (auto* a = dynamic_cast<eng::Node2D*>(eng::Node::from_instance_id(_anchor_id)); a && !a->is_queued_for_deletion())
        return a;
    auto* a = add_child(std::make_unique<eng::Node2D>());
    a->set_name("RewardTutorialAnchor");
    _anchor_id = a->get_instance_id();
    return a;
}

void RewardScreen::_move_reward_tutorial_spotlight_to_cards(const std::vector<eng::Rect2>& regions) {
    TutorialPanel* panel = tutorial_panel();
    if (!panel || regions.empty()) return;
    // The union starts from the first region, so it covers the cards and nothing else.
    eng::Rect2 all = regions.front();
    for (const eng::Rect2& r : regions) all = all.merge(r);
    eng::Node2D* anchor = _ensure_reward_tutorial_anchor();
    // The anchor is a child of Root, whose origin is the window's: local = screen coordinates.
    anchor->set_global_position(all.position + all.size * 0.5);
    // The factor is a little over half the longer side: a union of 700x288 gives 0.55 * 700 = 385.
    panel->move_spotlight(anchor, 0.55 * std::max(all.size.x, all.size.y));
}

void RewardScreen::_complete_reward_tutorial_action(const std::string& action_id) {
    TutorialPanel* panel = tutorial_panel();
    if (!panel || action_id != _awaited_action) return;
    // Cleared before the panel is told, because completing the step may bring in the next one,
    // whose own awaited action must not be wiped afterwards.
    _awaited_action.clear();
    panel->complete_action_step(action_id);
}

void RewardScreen::_on_reward_tutorial_finished() {
    _awaited_action.clear();
    if (RunState* rs = _run_state()) rs->mark_first_reward_completed();
    _panel_id = 0;  // the panel frees itself
    if (get_tree()) get_tree()->set_paused(false);
    _paused_by_tutorial = false;
    // Back to Inherit, so the screen obeys the tree's pause again, which was lifted just above.
    set_process_mode(eng::ProcessMode::Inherit);
}

}  // namespace game
