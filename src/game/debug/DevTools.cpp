/*
 * Waits for the toggle key in a development build, builds the overlay on first need and turns its
 * buttons into jumps. The table _entries drives it: the constructor fills it, build_overlay makes
 * a button per entry, and refresh_buttons enables those whose scene is registered. A press goes to
 * jump, which checks the scene, has the run prepared and changes scene last. The node pointers
 * stay null until the overlay is built, and the tree owns what they point to.
 */
#include "game/debug/DevTools.hpp"

#include "engine/core/OS.hpp"
#include "engine/core/Variant.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "game/debug/DebugPanelLook.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/services/TreeService.hpp"

namespace game {

using eng::Array;
using eng::Dictionary;
using eng::Variant;

namespace {

Dictionary map_node(int id, const char* type, bool completed, bool visited, bool available) {
    return Dictionary{{"id", id},           {"type", type},           {"completed", completed},
                      {"visited", visited}, {"available", available}, {"locked", false}};
}

// `entered` is true even for the uncompleted node that a jump leads into.
Variant cache_entry(bool completed, const char* type) {
    return Variant(Dictionary{{"entered", true}, {"completed", completed}, {"type", type}});
}

}  // namespace

const std::vector<eng::Key>& DevTools::PANEL_TOGGLE_KEYS() {
    static const std::vector<eng::Key> keys{eng::Key::F2};
    return keys;
}

DevTools::DevTools() : eng::Node("DevTools") {
    // A caption is also its button's node name and the key button() searches by, so captions must
    // differ. The button pointers stay null until build_overlay fills them.
    _entries = {{"IR AL JEFE", ScenePaths::BOSS_ARENA, Prep::Boss, false},
                {"IR AL MAPA", ScenePaths::MAP, Prep::Map, false},
                {"IR AL NIVEL 1", ScenePaths::COMBAT_SCENE, Prep::Level1, false},
                {"TIERRAS HELADAS", STAGE2_SCENE_PATH, Prep::Stage2, true}};
}

void DevTools::_enter_tree() {
    if (!eng::OS::is_debug_build()) return;
    // Keeps the key working while the game is paused; the layer gets the same mode so that its
    // buttons do too.
    set_process_mode(eng::ProcessMode::Always);
    set_process_input(true);
    set_input_first(true);
    // The switcher is built when first asked for: most starts never open it.
}

RunState* DevTools::run_state() const {
    return tree_service<RunState>(*this, "RunState");
}

void DevTools::build_overlay() {
    if (_built || !eng::OS::is_debug_build() || !is_inside_tree()) return;
    // Set only past the guard, so a call made before the node is in the tree does not use up the
    // single build.
    _built = true;
    auto layer = std::make_unique<eng::CanvasLayer>("DevToolsLayer");
    layer->layer = OVERLAY_LAYER;
    layer->visible = false;
    layer->set_process_mode(eng::ProcessMode::Always);
    _layer = add_child(std::move(layer));

    auto* panel = _layer->add_child(std::make_unique<eng::PanelContainer>("SceneSwitcherPanel"));
    panel->set_position({16, 16});
    DebugPanelLook::style_panel(*panel);
    _panel = panel;
    auto* col = panel->add_child(std::make_unique<eng::VBoxContainer>("VBox"));
    col->add_theme_constant_override("separation", 8);
    auto* title = col->add_child(std::make_unique<eng::Label>("Title", "DEV TOOLS"));
    DebugPanelLook::style_title(*title);
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        auto* b = col->add_child(std::make_unique<eng::Button>(e.caption, e.caption));
        DebugPanelLook::style_button(*b);
        // The handler keeps the index and looks the entry up at the press, so the entries must
        // keep their order once the buttons exist.
        b->pressed.connect(this, [this, i] {
            const Entry& entry = _entries[i];
            // Stops a press signalled by code as well, not just a click, when the button is
            // disabled.
            if (!entry.button || entry.button->is_disabled()) return;
            jump(entry.path, entry.prep);
        });
        e.button = b;
    }
    _status = col->add_child(std::make_unique<eng::Label>("StatusLabel", "F2 abre el switcher."));
    DebugPanelLook::style_status(*_status, 260);
    // Gives the buttons their state at once, since an accessor can build the overlay without it
    // being opened.
    refresh_buttons();
}

void DevTools::refresh_buttons() {
    eng::SceneTree* tree = get_tree();
    for (Entry& e : _entries) {
        if (!e.button) continue;
        const bool exists = !e.path.empty() && tree && tree->scenes().has(e.path);
        const bool disabled = e.always_disabled || !exists;
        e.button->set_disabled(disabled);
        // Written in every case, so a button whose scene has since been registered loses its old
        // explanation.
        e.button->set_tooltip_text(!disabled         ? std::string()
                                   : e.path.empty() ? std::string("Escena no disponible todavia.")
                                                    : std::string("No se encontro la escena."));
    }
}

bool DevTools::is_overlay_visible() const { return _layer && _layer->visible; }

eng::CanvasLayer* DevTools::layer() {
    build_overlay();
    return _layer;
}

std::string DevTools::status_text() {
    build_overlay();
    // Where the overlay may not be built there is no label, and the text is empty.
    return _status ? _status->get_text() : std::string();
}

eng::Button* DevTools::button(const std::string& caption) {
    build_overlay();
    for (const Entry& e : _entries)
        if (e.caption == caption) return e.button;
    return nullptr;
}

void DevTools::set_status(const std::string& text) {
    build_overlay();
    if (_status) _status->set_text(text);
}

bool DevTools::_input(const eng::InputEvent& ev) {
    if (!eng::OS::is_debug_build() || ev.type != eng::InputType::Key || !ev.pressed) return false;
    bool toggle_key = false;
    for (eng::Key k : PANEL_TOGGLE_KEYS()) toggle_key = toggle_key || ev.key == k;
    if (!toggle_key) return false;
    // A held key's repeats pass on untouched.
    if (ev.echo) return false;
    build_overlay();
    // Still null when the build was refused; the key then passes on as unused.
    if (!_layer) return false;
    _layer->visible = !_layer->visible;
    if (_layer->visible) {
        // Scenes are registered after the services start; look again on every opening.
        refresh_buttons();
        // Replaces whatever message an earlier jump left; closing leaves the text alone.
        set_status("F2 cierra el switcher. Usa estos saltos solo en debug.");
    }
    return true;
}

void DevTools::jump(const std::string& scene_path, Prep prep) {
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    // Checked before anything is prepared, so a failed jump leaves the run, the pause and the
    // speed as they were.
    if (scene_path.empty() || !tree->scenes().has(scene_path)) {
        set_status("Escena no disponible: " + scene_path);
        return;
    }
    prepare(prep);
    // Pause and time scale belong to the tree, not the scene, so without these two lines a paused
    // or sped-up battle would pass them on to the next scene.
    tree->set_paused(false);
    tree->set_time_scale(1.0);
    tree->change_scene(scene_path);
}

void DevTools::prepare(Prep prep) {
    RunState* rs = run_state();
    switch (prep) {
        case Prep::Boss:
            if (rs) prepare_boss(*rs);
            set_status("Salto preparado: Boss Arena con 500 de oro y 3 magos.");
            break;
        case Prep::Map:
            // A run that already has a map is kept, so this jump does not throw away its progress;
            // only an empty map starts a new run.
            if (rs && rs->map_data.empty()) rs->new_run();
            set_status("Salto preparado: Mapa global.");
            break;
        case Prep::Level1:
            if (rs) prepare_level1(*rs);
            set_status("Salto preparado: primera batalla.");
            break;
        case Prep::Stage2:
            set_status("Placeholder listo para la Stage 2.");
            break;
    }
}

void DevTools::prepare_boss(RunState& rs) {
    // Comes first so that the world, towers and map below are written over the fresh run and not
    // reset by it.
    rs.new_run();
    rs.world = 1;
    rs.unlocked_stages = {1};
    rs.set_debug_unlocked_towers(eng::varr("cannon", "flamethrower", "glacier"));
    Array nodes;
    for (int id : {101, 102, 104}) nodes.push_back(Variant(map_node(id, "combat", true, true, false)));
    // Slips the elite node in at index 2: 101, 102, 104 becomes 101, 102, 103, 104, and the boss
    // node 105 then goes on the end.
    nodes.insert(nodes.begin() + 2, Variant(map_node(103, "elite", true, true, false)));
    nodes.push_back(Variant(map_node(105, "boss", false, false, true)));
    rs.map_data = Dictionary{{"nodes", nodes}};
    rs.enter_node(105, "boss");
    // Written after enter_node, so that these entries stand over any it makes for node 105.
    for (int id : {101, 102, 104}) rs.node_cache.set(Variant(id), cache_entry(true, "combat"));
    rs.node_cache.set(Variant(103), cache_entry(true, "elite"));
    rs.node_cache.set(Variant(105), cache_entry(false, "boss"));
    // Tops up and never takes away: 120 gold gets 380 more, while 600 stays 600.
    if (rs.gold < BOSS_JUMP_GOLD) rs.add_gold(BOSS_JUMP_GOLD - rs.gold);
    rs.lives_changed.emit(rs.lives);
    rs.diamonds_changed.emit(rs.diamonds);
}

// The same order as the boss jump with a map of one open node, 1, which becomes the current one.
// Gold is raised to at least 180, so 100 gets 80 more.
void DevTools::prepare_level1(RunState& rs) {
    rs.new_run();
    rs.world = 1;
    rs.set_debug_unlocked_towers(eng::varr("cannon"));
    rs.map_data = Dictionary{{"nodes", Array{Variant(map_node(1, "combat", false, false, true))}}};
    rs.enter_node(1, "combat");
    rs.node_cache.set(Variant(1), cache_entry(false, "combat"));
    if (rs.gold < LEVEL1_JUMP_GOLD) rs.add_gold(LEVEL1_JUMP_GOLD - rs.gold);
    rs.lives_changed.emit(rs.lives);
}

}  // namespace game
