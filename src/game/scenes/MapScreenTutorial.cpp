// MapScreen: the first-play tutorial on the map. Four steps spoken by the dark mage; the third
// waits for a press on the base (node 0), which the widget only announces; at the end the player
// gets 100 gold and the tutorial's node (2) is completed.
#include "engine/core/Log.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Panel.hpp"
#include "game/map/MapManager.hpp"
#include "game/scenes/MapScreen.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/ui/DarkMagePortrait.hpp"
#include "game/ui/TutorialPanel.hpp"

namespace game {

using eng::Array;
using eng::Dictionary;
using eng::Variant;

namespace {

Dictionary base_highlight() {
    return Dictionary{{"kind", "node"}, {"id", MapScreen::TUTORIAL_BASE_NODE_ID}, {"radius", 120.0}};
}

// The top bar's parts (counters, save and menu buttons) in window pixels: the panel's box keeps
// off them when it moves away from the base.
std::vector<eng::Rect2> top_bar_rects(const MapScreen& screen) {
    std::vector<eng::Rect2> out;
    const eng::Control* counters = screen.get_backing_panel();
    if (!counters) counters = screen.get_hud();
    for (const eng::Control* c : {counters, static_cast<const eng::Control*>(screen.get_save_button()),
                                  static_cast<const eng::Control*>(screen.get_menu_button())})
        if (c && c->is_visible_in_tree() && c->get_size().x > 0 && c->get_size().y > 0)
            out.push_back(c->get_screen_rect());
    return out;
}
}  // namespace

Array MapScreen::first_play_steps() {
    Array steps;
    steps.emplace_back(Dictionary{
        {"type", "dialogue"},
        {"lines", eng::varr("Escucha bien. Una horda inminente ya se mueve entre las grietas del mapa.",
                            "Antes de enviarte al frente, quiero mostrarte la base desde donde vas a lanzar la "
                            "defensa.")}});
    steps.emplace_back(Dictionary{
        {"type", "dialogue"},
        {"lines", eng::varr("Sigue la luz. Ese punto es tu base inicial y desde ahi empieza tu avance por el mapa.")},
        {"highlight", base_highlight()}});
    steps.emplace_back(Dictionary{
        {"type", "action"},
        {"lines", eng::varr("Ahora toca la base para confirmar que ya sabes identificarla.",
                            "No voy a dejarte avanzar hasta que la selecciones.")},
        {"action_id", FIRST_PLAY_TUTORIAL_ACTION_BASE},
        {"highlight", base_highlight()},
        {"wait_button_text", "Toca la base"}});
    steps.emplace_back(Dictionary{
        {"type", "dialogue"},
        {"lines", eng::varr("Bien. Ya reconoces el punto desde el que comienza tu defensa.",
                            "Cuando empiece la horda, prioriza al Mago Oscuro para sostener dano constante y "
                            "limpiar las primeras oleadas.")}});
    return steps;
}

TutorialPanel* MapScreen::get_tutorial_panel() const {
    auto* panel = dynamic_cast<TutorialPanel*>(eng::Node::from_instance_id(_panel_id));
    return panel && !panel->is_queued_for_deletion() ? panel : nullptr;
}

void MapScreen::start_tutorial_on_node(int node_id) {
    eng::SceneTree* tree = get_tree();
    if (!tree || !tree->scenes().has(ScenePaths::TUTORIAL_PANEL) || get_tutorial_panel()) return;
    _active_tutorial_node_id = node_id;
    std::unique_ptr<TutorialPanel> made = TutorialPanel::instance_from_scene(*tree);
    if (!made) {
        eng::log_error("MapScreen: " + std::string(ScenePaths::TUTORIAL_PANEL) + " no es el panel de tutorial.");
        return;
    }
    TutorialPanel* panel = add_child(std::move(made));  // last child: above the bar
    _panel_id = panel->get_instance_id();
    panel->tutorial_step_changed.connect(this, [this](const Dictionary& step) { _on_tutorial_step_changed(step); });
    panel->tutorial_finished.connect(this, [this] { _on_tutorial_finished(); });
    panel->set_keep_clear_regions(top_bar_rects(*this));
    // After a window resize the map and its bar are laid out anew (nodes hear of it before this
    // signal): the spotlight, the base's tap square and the bar's rectangles follow them.
    tree->size_changed.connect(this, [this] {
        TutorialPanel* p = get_tutorial_panel();
        if (!p) return;
        p->set_keep_clear_regions(top_bar_rects(*this));
        if (!p->get_current_step().empty()) _on_tutorial_step_changed(p->get_current_step());
    });
    panel->start_tutorial_sequence(DarkMagePortrait::SPEAKER_NAME, _portrait, first_play_steps());
}

void MapScreen::try_auto_start_tutorial() {
    RunState* rs = _run_state();
    if (!rs || rs->tutorial_completed || get_tutorial_panel()) return;
    if (!_map->find_node(RunState::FIRST_PLAY_TUTORIAL_NODE_ID)) return;
    start_tutorial_on_node(RunState::FIRST_PLAY_TUTORIAL_NODE_ID);
}

void MapScreen::_set_base_available(bool available) {
    RunState* rs = _run_state();
    if (!rs || rs->tutorial_completed) return;
    rs->set_tutorial_node_open(TUTORIAL_BASE_NODE_ID, available);
    _map->draw_map();
}

void MapScreen::_hold_base_open() {
    if (_awaited_action == FIRST_PLAY_TUTORIAL_ACTION_BASE) _set_base_available(true);
}

void MapScreen::_clear_panel_guidance() {
    if (TutorialPanel* panel = get_tutorial_panel()) panel->clear_guidance();
}

void MapScreen::_on_tutorial_step_changed(const Dictionary& step) {
    _awaited_action.clear();
    _map->clear_tutorial_highlight();
    _set_base_available(false);
    _clear_panel_guidance();
    if (step.empty()) return;
    if (step.get_string("type") == "action") {
        _awaited_action = step.get_string("action_id");
        if (_awaited_action == FIRST_PLAY_TUTORIAL_ACTION_BASE) _set_base_available(true);
    }
    const Variant highlight = step.get("highlight");
    if (!highlight.is_dict()) return;
    if (highlight.get_string("kind") != "node") return;
    const int id = static_cast<int>(highlight.get("id", Variant(-1)).as_int(-1));
    const double radius = highlight.get("radius", Variant(100.0)).as_float(100.0);
    _map->set_tutorial_highlight_node(id);
    _spotlight_anchor->set_position(_map->get_node_screen_position(id));
    TutorialPanel* panel = get_tutorial_panel();
    if (!panel) return;
    panel->move_spotlight(_spotlight_anchor, radius);
    if (!_awaited_action.empty()) {
        const eng::Rect2 square = _map->get_node_input_rect(id, 24.0);
        if (square.size.x > 0 && square.size.y > 0) panel->set_allowed_input_regions(std::vector<eng::Rect2>{square});
    }
}

void MapScreen::_base_action() {
    if (RunState* rs = _run_state()) rs->current_node_id = _active_tutorial_node_id;
    _awaited_action.clear();
    _map->clear_tutorial_highlight();
    _clear_panel_guidance();
    if (TutorialPanel* panel = get_tutorial_panel()) panel->complete_action_step(FIRST_PLAY_TUTORIAL_ACTION_BASE);
}

void MapScreen::_on_tutorial_finished() {
    // The gold, the mark, the node and the save in one step: the tutorial never counts as done
    // on disk without its gold and its node.
    if (RunState* rs = _run_state()) rs->complete_first_play_tutorial(_active_tutorial_node_id, FIRST_PLAY_GOLD);
    _awaited_action.clear();
    _map->clear_tutorial_highlight();
    _clear_panel_guidance();
    _map->show_run_progress();
    _active_tutorial_node_id = -1;
    _panel_id = 0;  // it fades out and frees itself
    refresh_map_state();
    update_counters();
}

}  // namespace game
