/*
 * Guides the player through a live battle by pairing a TutorialPanel, which speaks the steps, with
 * the HUD, which supplies the screen rectangles they point at. _start_first_battle_tutorial
 * connects the panel's signals and starts the sequence; each step change then resets the guidance,
 * may move the spotlight and, for an action step, stores the awaited action id. A HUD report or a
 * direct call to _complete_battle_tutorial_action with that id clears it and tells the panel to go
 * on. The awaited id also decides what _should_block_battle_input lets through. Nodes are looked
 * up through NodeRefs, which may be empty.
 */
#include "game/ui/FirstBattleTutorial.hpp"

#include <cmath>
#include <limits>

#include "engine/input/InputEvent.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/GuiState.hpp"
#include "game/services/RunState.hpp"
#include "game/ui/DarkMagePortrait.hpp"
#include "game/ui/HUD.hpp"
#include "game/ui/TutorialPanel.hpp"
#include "game/ui/TutorialStep.hpp"

namespace game {

using eng::Array;
using eng::Dictionary;
using eng::Variant;

FirstBattleTutorial::FirstBattleTutorial(eng::Node2D* scene_root, HUD* hud) : _scene(scene_root), _hud(hud) {}

TutorialPanel* FirstBattleTutorial::get_panel() const { return _battle_tutorial_panel.get(); }
eng::Node2D* FirstBattleTutorial::get_anchor() const { return _battle_tutorial_anchor.get(); }

// Without a scene the reference stays empty, so a caller has to check the anchor again after this
// returns.
void FirstBattleTutorial::_ensure_battle_tutorial_anchor() {
    if (_battle_tutorial_anchor.valid()) return;
    eng::Node2D* scene = _scene.get();
    if (!scene) return;
    _battle_tutorial_anchor = eng::NodeRef<eng::Node2D>(scene->add_child(std::make_unique<eng::Node2D>(ANCHOR_NAME)));
}

Array FirstBattleTutorial::_build_first_battle_tutorial_steps() {
    // Packs the HUD's side of a step into its extra data, under the keys
    // _on_battle_tutorial_step_changed reads back. Null, empty and zero values are left out: no
    // target means no spotlight move, and a target without a radius gets DEFAULT_SPOTLIGHT_RADIUS.
    auto step = [](TutorialStep s, const char* target, Array allowed, double radius) {
        if (target) s.extra.set("hud_target_id", target);
        if (!allowed.empty()) s.extra.set("hud_allowed_targets", std::move(allowed));
        if (radius > 0) s.extra.set("spotlight_radius", radius);
        return Variant(s.to_dictionary());
    };
    // Built ahead of the list because it carries one key the helper does not set: hud_message,
    // shown in the HUD's message line when the step begins.
    TutorialStep affinities = TutorialStep::dialogue(
        {"Recuerda las afinidades: Fuego castiga a Planta, Hielo ralentiza y controla, Luz remata objetivos sanos y "
         "el Vacio expone enemigos para que sufran mas dano.",
         "Si entiendes la interfaz y los elementos, ya estas listo para defender la linea."});
    affinities.extra.set("hud_message",
                         "Elementos: Fuego > Planta | Hielo ralentiza | Luz castiga objetivos sanos | Vacio expone y "
                         "amplifica dano.");
    return Array{
        step(TutorialStep::dialogue(
                 {"Ahora escucha con atencion. Esta es la interfaz de batalla y cada segundo importa.",
                  "Voy a guiarte por los controles esenciales antes de dejarte pelear por tu cuenta."}),
             nullptr, {}, 0),
        step(TutorialStep::action(TUTORIAL_ACTION_START_WAVE,
                                  {"Primero, este control desata la oleada.",
                                   "Presiona Iniciar cuando el foco llegue alli."},
                                  "Presiona Iniciar"),
             "start", eng::varr("start"), 120.0),
        step(TutorialStep::action(TUTORIAL_ACTION_SPEED,
                                  {"Aqui regulas el ritmo del combate. Puedes acelerar a 1x, 2x o 3x, y pausar si "
                                   "necesitas respirar.",
                                   "Cambia la velocidad una vez para continuar."},
                                  "Cambia la velocidad"),
             "speed_2x", eng::varr("speed_1x", "speed_2x", "speed_3x", "pause"), 170.0),
        step(TutorialStep::action(TUTORIAL_ACTION_SELECT_DARK_MAGE,
                                  {"Abajo tienes el grimorio. Selecciona la carta del Mago Oscuro para prepararlo."},
                                  "Selecciona al Mago Oscuro"),
             "card_cannon", eng::varr("card_cannon"), 120.0),
        step(TutorialStep::action(TUTORIAL_ACTION_PLACE_DARK_MAGE,
                                  {"Con el Mago Oscuro seleccionado, toca una base libre del campo para invocarlo."},
                                  "Invoca al Mago Oscuro"),
             "battle_area", eng::varr("battle_area"), 260.0),
        step(affinities, "message", {}, 260.0),
    };
}

void FirstBattleTutorial::_start_first_battle_tutorial() {
    if (_battle_tutorial_panel.get()) return;
    eng::Node2D* scene = _scene.get();
    // The tree is needed below for the panel's scene, the resize signal and, at the end, RunState
    // and the unpausing.
    if (!scene || !scene->get_tree()) return;
    _battle_tutorial_active = true;
    _battle_tutorial_wait_action.clear();

    eng::SceneTree* tree = scene->get_tree();
    std::unique_ptr<TutorialPanel> panel = TutorialPanel::instance_from_scene(*tree);
    if (!panel) panel = std::make_unique<TutorialPanel>();
    // The scene takes ownership here; the raw pointer serves the rest of this method, and later
    // calls go through the NodeRef.
    TutorialPanel* p = scene->add_child(std::move(panel));
    _battle_tutorial_panel = eng::NodeRef<TutorialPanel>(p);

    // Connected before start_tutorial_sequence, so a first step announced during that call is not
    // missed. The callbacks capture this object, which must therefore outlive the connections.
    p->tutorial_step_changed.connect(scene, [this](const Dictionary& d) { _on_battle_tutorial_step_changed(d); });
    p->tutorial_finished.connect(scene, [this] { _on_battle_tutorial_finished(); });
    // A window resize lays the HUD out anew (before this signal): the spotlight and the allowed
    // rectangles of the current step follow its targets.
    tree->size_changed.connect(scene, [this] {
        // The resize connection can outlast the tutorial; by then the panel reference is empty and
        // nothing happens. During an action step the replay clears the awaited id and sets the
        // same one again.
        TutorialPanel* panel = _battle_tutorial_panel.get();
        if (panel && !panel->get_current_step().empty()) _on_battle_tutorial_step_changed(panel->get_current_step());
    });
    // Blocking off: presses outside the box pass, so the HUD's controls stay usable; the
    // scene holds its own press mapping back instead (the gate below).
    p->set_layout_preset("combat_compact");
    p->set_portrait_scale(2.0);
    p->set_blocking_enabled(false);
    p->start_tutorial_sequence(DarkMagePortrait::SPEAKER_NAME, DarkMagePortrait::texture(),
                               _build_first_battle_tutorial_steps());
}

void FirstBattleTutorial::_clear_battle_tutorial_guidance() {
    if (TutorialPanel* p = _battle_tutorial_panel.get()) p->clear_guidance();
}

// Whatever the last step awaited or highlighted is dropped first, so a dialogue step leaves
// nothing awaited and an empty step acts as a plain reset.
void FirstBattleTutorial::_on_battle_tutorial_step_changed(const Dictionary& step_data) {
    _battle_tutorial_wait_action.clear();
    _clear_battle_tutorial_guidance();
    if (step_data.empty()) return;
    HUD* hud = _hud.get();
    const std::string message = step_data.get("hud_message").as_string();
    if (!message.empty() && hud) hud->set_message(message);
    const std::string target = step_data.get("hud_target_id").as_string();
    if (!target.empty())
        _move_battle_tutorial_spotlight_to_target(target,
                                                  step_data.get("spotlight_radius").as_float(DEFAULT_SPOTLIGHT_RADIUS));
    // Dialogue steps end here with no awaited id, and with that the gate blocks every mouse button
    // and touch press.
    if (step_data.get("type").as_string() != TutorialStep::TYPE_ACTION) return;
    _battle_tutorial_wait_action = step_data.get("action_id").as_string();
    _set_battle_tutorial_allowed_targets(step_data.get_array("hud_allowed_targets"));
}

void FirstBattleTutorial::_move_battle_tutorial_spotlight_to_target(const std::string& target_id, double radius) {
    HUD* hud = _hud.get();
    TutorialPanel* p = _battle_tutorial_panel.get();
    if (!hud || !p) return;
    const eng::Rect2 r = hud->get_battle_hud_target_global_rect(target_id);
    // An unknown id or a control that does not exist gives a rectangle without area; the step then
    // runs with no spotlight instead of one at the screen's corner.
    if (!r.has_area()) return;
    _ensure_battle_tutorial_anchor();
    eng::Node2D* anchor = _battle_tutorial_anchor.get();
    if (!anchor) return;
    // The HUD's rectangle is in screen pixels; the anchor lives on the battlefield's canvas
    // (under the camera and the shake offset), so the point is taken back through that view.
    anchor->set_global_position(eng::canvas_to_screen(anchor).affine_inverse().xform(r.center()));
    p->move_spotlight(anchor, radius);
}

// Turns target ids into press regions, skipping empty ids and targets without area. A 100x40
// button becomes a 124x64 region with the growth of 12 on every side. If nothing usable remains,
// the panel still receives the empty list.
void FirstBattleTutorial::_set_battle_tutorial_allowed_targets(const Array& target_ids) {
    HUD* hud = _hud.get();
    TutorialPanel* p = _battle_tutorial_panel.get();
    if (!hud || !p) return;
    Array regions;
    for (const Variant& id : target_ids) {
        const std::string s = id.as_string();
        if (s.empty()) continue;
        const eng::Rect2 r = hud->get_battle_hud_target_global_rect(s);
        if (r.has_area()) regions.emplace_back(r.grow(ALLOWED_REGION_GROWTH));
    }
    p->set_allowed_input_regions(regions);
}

// Matches the HUD's own action names to the awaited id; reports that do not fit the current step
// are ignored. Choosing the card counts only for tower "cannon", so "prism" leaves the step
// waiting. Placing the mage has no branch here and needs a direct call to
// _complete_battle_tutorial_action.
void FirstBattleTutorial::_on_hud_tutorial_action(const std::string& action_id, const Dictionary& payload) {
    const std::string& wait = _battle_tutorial_wait_action;
    if (wait == TUTORIAL_ACTION_START_WAVE && action_id == "start_wave")
        _complete_battle_tutorial_action(wait);
    else if (wait == TUTORIAL_ACTION_SPEED && action_id == "speed_changed")
        _complete_battle_tutorial_action(wait);
    else if (wait == TUTORIAL_ACTION_SELECT_DARK_MAGE && action_id == "tower_selected" &&
             payload.get("tower_id").as_string() == DARK_MAGE_TOWER_ID)
        _complete_battle_tutorial_action(wait);
}

void FirstBattleTutorial::_complete_battle_tutorial_action(const std::string& action_id) {
    TutorialPanel* p = _battle_tutorial_panel.get();
    // A repeated report fails this test, because the first one has already cleared or replaced the
    // awaited id.
    if (!p || action_id.empty() || action_id != _battle_tutorial_wait_action) return;
    const std::string id = action_id;  // the reference is cleared next
    // Cleared before the panel is told: if complete_action_step announces the next step during the
    // call, that step's awaited id must not be wiped afterwards.
    _battle_tutorial_wait_action.clear();
    p->complete_action_step(id);
}

void FirstBattleTutorial::_on_battle_tutorial_finished() {
    _battle_tutorial_wait_action.clear();
    _battle_tutorial_active = false;
    // Has to come before the panel reference is reset below, since it reaches the panel through
    // that reference.
    _clear_battle_tutorial_guidance();
    eng::Node2D* scene = _scene.get();
    eng::SceneTree* tree = scene ? scene->get_tree() : nullptr;
    if (tree)
        if (auto* rs = tree->service<RunState>("RunState")) rs->mark_first_battle_completed();
    // Drops the reference alone; with it empty, _start_first_battle_tutorial can run again.
    _battle_tutorial_panel.reset();
    if (tree) tree->set_paused(false);
}

eng::Vector2 FirstBattleTutorial::_get_pointer_position(const eng::InputEvent& ev) {
    if (ev.is_pointer()) return ev.position;
    const double inf = std::numeric_limits<double>::infinity();
    return {inf, inf};
}

// Outside the placing step every mouse button and touch event is held back, while other event
// types pass. In the placing step a left click or touch passes if it falls inside the battlefield,
// and other mouse buttons stay blocked.
bool FirstBattleTutorial::_should_block_battle_input(const eng::InputEvent& ev) const {
    const bool button = ev.type == eng::InputType::MouseButton;
    const bool touch = ev.type == eng::InputType::Touch;
    if (_battle_tutorial_wait_action != TUTORIAL_ACTION_PLACE_DARK_MAGE) return button || touch;
    if (button && ev.button != eng::MouseButton::Left) return true;
    if (!button && !touch) return false;
    const eng::Vector2 p = _get_pointer_position(ev);
    // Infinity from _get_pointer_position means there is no point to test, so the event is not
    // blocked.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    HUD* hud = _hud.get();
    const eng::Rect2 area = hud ? hud->get_battle_hud_target_global_rect("battle_area") : eng::Rect2();
    return !area.has_point(p);
}

}  // namespace game
