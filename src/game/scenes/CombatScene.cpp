/*
 * Runs one battle from its setup to the change of scene. The constructor builds the grid, combat
 * manager, HUD and tutorial helper; _ready sets up combat from the run's current node, connects
 * the signals and keeps the HUD locked until the enemy panel reports its end. Opening that gate
 * starts the tutorial or, if asked for, the battle itself. Presses on the field become placement,
 * removal or drop collection, and a leaked life shakes and tints the view. A win or a loss
 * schedules one delayed scene change, guarded by _ending.
 */
#include "game/scenes/CombatScene.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/ColorRect.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/combat/GridDrawer.hpp"
#include "game/services/BattleDebugBootstrap.hpp"
#include "game/entities/BossDorazuv.hpp"
#include "game/entities/DiamondDrop.hpp"
#include "game/entities/Enemy.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/ui/ControlLook.hpp"
#include "game/ui/FirstBattleTutorial.hpp"
#include "game/ui/HUD.hpp"
#if __has_include("game/entities/Tower.hpp")
#include "game/entities/Tower.hpp"
// Defined only when the tower header exists, so the scene also builds without it; build_children
// then leaves tower_scene unassigned.
#define COMBAT_SCENE_HAS_TOWER 1
#endif

namespace game {

using eng::Color;
using eng::Dictionary;
using eng::Variant;

namespace {

// A whole number at the start of the text (as the argument gives it); 0 without one.
int leading_int(const std::string& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 10)); }
// The whole text as a finite number; std::nullopt for "", "fast", "2x" or "nan".
std::optional<double> whole_float(const std::string& s) {
    // Has to be refused up front: strtod reads nothing from an empty text, leaves end on the
    // terminator and returns 0, which would pass the test below.
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

CombatScene::CombatScene() : CombatScene("CombatScene") {}

CombatScene::CombatScene(std::string name) : eng::Node2D(std::move(name)) {
    set_process_unhandled_input(true);
    build_children();
}

CombatScene::~CombatScene() = default;

void CombatScene::build_children() {
    // Backdrop first so it draws behind the controller's actors.
    add_child(std::make_unique<GridDrawer>("Grid"));
    combat = add_child(std::make_unique<CombatManager>());
    // These are factories, not instances: each call makes a new node and hands its ownership to
    // the caller.
    combat->enemy_scene = [] { return std::unique_ptr<eng::Node>(std::make_unique<Enemy>()); };
    combat->boss_scene = [] { return std::unique_ptr<eng::Node>(std::make_unique<BossDorazuv>()); };
    combat->diamond_drop_scene = [] { return std::unique_ptr<eng::Node>(std::make_unique<DiamondDrop>()); };
#ifdef COMBAT_SCENE_HAS_TOWER
    combat->tower_scene = [] { return std::unique_ptr<eng::Node>(std::make_unique<Tower>()); };
#endif
    hud = add_child(std::make_unique<HUD>());
    // The effects layer belongs to the HUD, and the tutorial helper also takes the HUD pointer, so
    // the HUD must be created before both.
    fx_layer = hud->fx_layer();
    _battle_tutorial = std::make_unique<FirstBattleTutorial>(this, hud);
}

BattleDebugArgs CombatScene::parse_debug_args(const std::vector<std::string>& args) {
    BattleDebugArgs out;
    auto value_of = [](const std::string& arg, const std::string& prefix, std::string& value) {
        // A backward search from position 0 can match only at the start, which makes this a prefix
        // test.
        if (arg.rfind(prefix, 0) != 0) return false;
        value = arg.substr(prefix.size());
        return true;
    };
    // Arguments that match nothing are skipped, and a later valid repeat replaces an earlier one.
    // "--battle-test=abc" gives battle 1, since leading_int yields 0 and the maximum raises it.
    for (const std::string& arg : args) {
        std::string v;
        if (value_of(arg, "--battle-test=", v))
            out.battle_test = std::max(1, leading_int(v));
        else if (value_of(arg, "--focus-enemy=", v))
            out.focus_enemy = v;
        else if (arg == "--auto-start")
            out.auto_start = true;
        else if (value_of(arg, "--speed=", v)) {
            // A bad factor keeps the default speed rather than crawling at the minimum.
            const std::optional<double> speed = whole_float(v);
            if (speed && *speed >= MIN_DEBUG_SPEED)
                out.speed = *speed;
            else
                eng::log_warning("--speed=" + v + " no es un factor valido (minimo 0.1); se mantiene la velocidad normal.");
        }
    }
    return out;
}

BattleDebugArgs CombatScene::_collect_debug_args() { return parse_debug_args(eng::OS::get_user_args()); }

void CombatScene::_apply_debug_battle_override(const BattleDebugArgs& args) {
    // An unset value means the argument was not given, so the run is left as it is.
    if (!args.battle_test) return;
    RunState* rs = get_tree()->service<RunState>("RunState");
    if (!rs) return;
    BattleDebugBootstrap::seed_run_for_battle(rs, *args.battle_test, std::max(1, rs->world));
}

void CombatScene::_apply_debug_combat_override(const BattleDebugArgs& args) {
    // Only the first round is changed. With no rounds, or a first entry that is not a dictionary,
    // the request is dropped without a message.
    if (!args.focus_enemy || combat->rounds.empty() || !combat->rounds[0].is_dict()) return;
    const std::string& id = *args.focus_enemy;
    GameData* gd = get_tree()->service<GameData>("GameData");
    // An id the enemy table does not know would spawn defaults under a made-up name.
    if (gd && !gd->ENEMY_TYPES().has(eng::Variant(id))) {
        eng::log_warning("--focus-enemy=" + id + " no es un enemigo de la tabla; se mantienen las oleadas.");
        return;
    }
    RunState* rs = get_tree()->service<RunState>("RunState");
    // A reference into the manager's rounds, so the writes below change the wave that will be
    // fought.
    Dictionary& wave = combat->rounds[0].dict_mut();
    wave.set("enemy_types", Variant(eng::Array{Variant(id)}));
    // Without GameData the id stands in for its own family.
    wave.set("elements", Variant(eng::Array{Variant(gd ? gd->get_enemy_family(id) : id)}));
    // Raises small waves and leaves larger ones alone: a count of 2 becomes 4, 9 stays 9, and a
    // missing count reads as 0 and becomes 4.
    wave.set("count", std::max<int64_t>(4, wave.get("count", Variant(0)).as_int(0)));
    wave.set("hint", gd ? gd->get_enemy_hint_for_towers(id, rs ? rs->get_unlocked_towers() : StringList{}) : std::string());
}

void CombatScene::_ready() {
    eng::SceneTree* tree = get_tree();
    RunState* rs = tree->service<RunState>("RunState");
    if (auto* audio = tree->service<AudioManager>("AudioManager")) audio->play_prep_music();
    // The time scale belongs to the tree and not to this scene, so it is reset here on entry and
    // again in _exit_tree.
    tree->set_time_scale(1.0);
    const BattleDebugArgs args = _collect_debug_args();
    // Seeding comes before the gold check and the reading of the current node, because both work
    // on the run it prepares.
    _apply_debug_battle_override(args);
    if (rs) rs->restore_gold_if_needed();
    // Stays empty without a run or a current node, and setup_combat is then given an empty
    // dictionary.
    Dictionary node_data;
    if (rs)
        if (const Dictionary* node = rs->get_current_node()) node_data = *node;
    combat->setup_combat(node_data);
    // Placed after setup_combat but before the HUD and the enemy panel are set up, so both are
    // given the edited first round.
    _apply_debug_combat_override(args);
    hud->setup(combat);
    combat->combat_won.connect(this, [this] { _on_combat_won(); });
    combat->combat_lost.connect(this, [this] { _on_combat_lost(); });
    combat->life_leaked.connect(this, [this](int damage) { _on_life_leaked(damage); });
    _ensure_damage_overlay();
    _battle_tutorial->_ensure_battle_tutorial_anchor();
    hud->tutorial_action.connect(
        this, [this](const std::string& id, const Dictionary& payload) { _on_hud_tutorial_action(id, payload); });
    // The pending values must be set before the panel is shown, because _finish_enemy_intro_gate
    // reads them as soon as the intro ends.
    _pending_auto_start = args.auto_start.value_or(false);
    _pending_auto_start_speed = args.speed.value_or(1.0);
    _pending_first_battle_tutorial = rs && rs->is_first_battle && _has_first_battle_tutorial();
    _enemy_intro_ready = false;
    _show_enemy_intro_panel(node_data);
    // Already true when there is no panel or the panel cannot report its end. Otherwise the gate
    // waits for _on_enemy_intro_finished.
    if (_enemy_intro_ready) _finish_enemy_intro_gate();
}

void CombatScene::_ensure_damage_overlay() {
    // Without an effects layer the overlay stays null, and _on_life_leaked then shakes the field
    // without a tint. A repeated call does not add a second overlay.
    if (_damage_overlay || !fx_layer) return;
    _damage_overlay = fx_layer->add_child(std::make_unique<eng::ColorRect>("DamageOverlay", Color(0.72, 0.08, 0.05, 0)));
    fill_parent_ignoring_pointer(_damage_overlay);
}

void CombatScene::_show_enemy_intro_panel(const Dictionary& node_data) {
    _enemy_intro_ready = false;
    hud->set_intro_locked(true, HUD::DEFAULT_INTRO_LOCK_MESSAGE);
    eng::SceneTree* tree = get_tree();
    std::unique_ptr<eng::Node> panel =
        tree->scenes().has(ScenePaths::ENEMY_INTEL_PANEL) ? tree->scenes().instantiate(ScenePaths::ENEMY_INTEL_PANEL) : nullptr;
    if (!panel) {
        _enemy_intro_ready = true;
        return;
    }
    // The panel is connected and configured while still outside the tree, so its data is in place
    // before add_child_node takes ownership of it.
    if (auto* view = dynamic_cast<EnemyIntelPanelView*>(panel.get())) {
        view->intro_finished.connect(this, [this] { _on_enemy_intro_finished(); });
        RunState* rs = tree->service<RunState>("RunState");
        view->configure_for_battle(rs ? rs->world : 1, node_data, combat->rounds);
    }
    _enemy_intro_panel = eng::NodeRef<eng::Node>(add_child_node(std::move(panel)));
    // A panel that cannot report its end must not keep the HUD locked.
    if (!dynamic_cast<EnemyIntelPanelView*>(_enemy_intro_panel.get())) _enemy_intro_ready = true;
}

void CombatScene::_on_enemy_intro_finished() {
    _enemy_intro_ready = true;
    _enemy_intro_panel.reset();
    _finish_enemy_intro_gate();
}

void CombatScene::_finish_enemy_intro_gate() {
    hud->set_intro_locked(false);
    // The tutorial takes priority and cancels a requested auto start. Each flag is cleared before
    // it is acted on, so a second call cannot start the tutorial or the battle again.
    if (_pending_first_battle_tutorial) {
        _pending_first_battle_tutorial = false;
        _pending_auto_start = false;
        get_tree()->set_paused(true);
        _start_first_battle_tutorial();
        return;
    }
    if (_pending_auto_start) {
        _pending_auto_start = false;
        combat->start_combat();
        // The requested speed is applied together with the auto start; it is 1.0 when no valid
        // factor was given.
        if (_pending_auto_start_speed > 0) combat->set_speed(_pending_auto_start_speed);
    }
}

void CombatScene::_on_hud_tutorial_action(const std::string& action_id, const Dictionary& payload) {
    _battle_tutorial->_on_hud_tutorial_action(action_id, payload);
}

void CombatScene::_start_first_battle_tutorial() { _battle_tutorial->_start_first_battle_tutorial(); }

bool CombatScene::_should_block_battle_input(const eng::InputEvent& ev) {
    return _battle_tutorial->_should_block_battle_input(ev);
}

void CombatScene::_complete_battle_tutorial_action(const std::string& action_id) {
    _battle_tutorial->_complete_battle_tutorial_action(action_id);
}

bool CombatScene::_is_battle_tutorial_active() const { return _battle_tutorial->is_active(); }

bool CombatScene::_unhandled_input(const eng::InputEvent& ev) {
    // The answer of map_press is dropped: false is returned even for a press that placed or
    // removed a tower.
    map_press(ev);
    return false;
}

bool CombatScene::map_press(const eng::InputEvent& ev) {
    // The tutorial's filter comes first, so a press it blocks can neither remove a tower nor
    // collect a drop.
    if (_is_battle_tutorial_active() && _should_block_battle_input(ev)) return false;
    // A right press is used up even over an empty cell and never reaches the tap handling below.
    if (ev.type == eng::InputType::MouseButton && ev.pressed && ev.button == eng::MouseButton::Right) {
        const CellId cell = combat->cell_from_position(ev.position);
        if (combat->get_tower_at(cell)) {
            combat->remove_tower(cell);
            hud->set_message("Mago retirado. Recuperaste parte del oro.");
        }
        return true;
    }
    const bool tap = ev.pressed && (ev.type == eng::InputType::Touch ||
                                    (ev.type == eng::InputType::MouseButton && ev.button == eng::MouseButton::Left));
    if (!tap) return false;
    // Drops are tried before cells, so a tap on a diamond lying over a free cell collects it and
    // places nothing.
    if (combat->try_collect_diamond_at(ev.position)) {
        hud->set_message("Recogiste un diamante.");
        return true;
    }
    // After the win or the defeat a tap only picks up drops; "Combate completado." stays.
    if (combat->is_done || combat->is_over) return true;
    const CellId cell = combat->cell_from_position(ev.position);
    const std::string selected = hud->get_selected_tower();
    // Every refusal gets the same message, and the tap still counts as handled.
    if (!combat->place_tower(selected, cell)) {
        hud->set_message("No puedes invocar ese mago en esa casilla.");
        return true;
    }
    GameData* gd = get_tree()->service<GameData>("GameData");
    hud->set_message((gd ? gd->get_tower_name(selected) : selected) + " invocado.");
    // Reached only after a successful placement, so a refused tap cannot complete the tutorial
    // step.
    if (selected == FirstBattleTutorial::DARK_MAGE_TOWER_ID) _complete_battle_tutorial_action("battle_place_dark_mage");
    return true;
}

void CombatScene::_on_life_leaked(int damage) {
    // Damage 1 gives a strength of 14; damage 5 would give 30 and is capped at 28. A new leak
    // replaces the strength and restarts the time, so shakes do not add up.
    _shake_strength = std::min(28.0, 10.0 + 4.0 * damage);
    _shake_time = DAMAGE_SHAKE_DURATION;
    if (auto* audio = get_tree()->service<AudioManager>("AudioManager")) audio->play_life_leak_alarm();
    if (!_damage_overlay) return;
    // Damage 1 gives an opacity of 0.20, and the cap of 0.32 is reached at damage 4.
    const double alpha = std::min(0.32, 0.16 + 0.04 * std::max(0, damage));
    _damage_overlay->set_modulate(Color(1, 1, 1, 1));
    _damage_overlay->color = Color(0.78, 0.08, 0.06, alpha);
    // The old fade must stop first, or two tweens would write the overlay's opacity at the same
    // time.
    if (_flash_tween) _flash_tween->kill();
    _flash_tween = get_tree()->create_tween(this);
    eng::NodeRef<eng::ColorRect> overlay(_damage_overlay);
    _flash_tween
        ->tween_method<double>(
            [overlay](const double& a) {
                if (eng::ColorRect* o = overlay.get()) o->color.a = a;
            },
            alpha, 0.0, DAMAGE_OVERLAY_FADE_DURATION)
        .set_trans(eng::Trans::Sine)
        .set_ease(eng::Ease::Out);
}

void CombatScene::_process(double delta) {
    if (_shake_time <= 0) {
        // With no shake left the node is held at its base offset, so a position set from elsewhere
        // is undone on the next frame. To move the field, change _base_offset.
        if (position != _base_offset) position = _base_offset;
        return;
    }
    if (!(delta > 0.0)) return;  // paused: the field holds still
    _shake_time = std::max(0.0, _shake_time - delta);
    // The swing shrinks in step with the time left: a strength of 14 at half the duration allows 7
    // sideways and 4.9 up or down. Each offset is taken from the base and not from the last
    // position, so the field cannot drift.
    const double intensity = _shake_strength * (_shake_time / DAMAGE_SHAKE_DURATION);
    position = _base_offset + eng::Vector2(_rng.randf_range(-intensity, intensity),
                                           _rng.randf_range(-0.7 * intensity, 0.7 * intensity));
}

void CombatScene::_switch_to(const std::string& path) {
    if (eng::SceneTree* tree = get_tree()) tree->change_scene(path);
}

void CombatScene::_on_combat_won() {
    eng::SceneTree* tree = get_tree();
    RunState* rs = tree->service<RunState>("RunState");
    // A win reported for a run that did not survive is handled as a defeat. _on_combat_lost makes
    // its own _ending test, so this cannot schedule a second ending.
    if (rs && !rs->did_survive_current_battle()) {
        _on_combat_lost();
        return;
    }
    if (_ending) return;
    _ending = true;
    // Read now and captured by value, so the callback uses the type of the battle that was won. It
    // stays empty without a run or node, which leads to the ordinary victory scene.
    std::string type;
    if (rs)
        if (const Dictionary* node = rs->get_current_node()) type = node->get("type", Variant("")).as_string();
    if (rs) combat->spawn_completion_diamond_drops(rs->get_battle_completion_diamond_reward(type));
    // During this delay map_press still lets the player tap the drops spawned above.
    auto timer = tree->create_timer(END_HANDOFF_DELAY, true, false);
    timer->timeout.connect(this, [this, type] {
        eng::SceneTree* t = get_tree();
        RunState* run = t->service<RunState>("RunState");
        // Drops nobody tapped are gathered before the diamond session is closed.
        combat->collect_all_diamond_drops();
        if (run) run->finish_current_battle_diamond_session();
        // Only a boss win with lives left completes its node here; a win of another type goes to
        // the battle victory scene with the node not completed by this callback.
        if (type == "boss" && run && run->lives > 0) run->complete_node(run->current_node_id);
        _switch_to(type == "boss" ? ScenePaths::VICTORY : ScenePaths::BATTLE_VICTORY);
    });
}

void CombatScene::_on_combat_lost() {
    if (_ending) return;
    _ending = true;
    auto timer = get_tree()->create_timer(END_HANDOFF_DELAY, true, false);
    timer->timeout.connect(this, [this] {
        // A defeat closes the diamond session too, but does not gather the drops still on the
        // field.
        if (auto* run = get_tree()->service<RunState>("RunState")) run->finish_current_battle_diamond_session();
        _switch_to(ScenePaths::GAME_OVER);
    });
}

void CombatScene::_exit_tree() {
    // The tree outlives this scene, so a battle speed left in place would carry over into the next
    // one.
    if (eng::SceneTree* tree = get_tree()) tree->set_time_scale(1.0);
    position = _base_offset;
}

}  // namespace game
