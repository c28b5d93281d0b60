/*
 * Runs the boss battle on top of CombatScene: it fits the field to the arena geometry, holds the
 * fight behind an intro and ends it with a crystal. Design coordinates from the geometry become
 * build tiles and pads, and also curves on the path nodes, which are sampled back into enemy
 * routes. The battle starts only after the intro has finished and faded. The flags _arena_ready,
 * _intro_finished, _boss_outro_seen and _leaving let each stage happen once, since several signals
 * can reach it. Resizing repeats the field steps in the same order as the setup.
 */
#include "game/scenes/BossArena.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Curve2D.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Path2D.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/Control.hpp"
#include "game/combat/BuildPad.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/combat/GridDrawer.hpp"
#include "game/entities/LegendaryCrystal.hpp"
#include "game/scenes/BossIntro.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/BattleDebugBootstrap.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/ui/HUD.hpp"

namespace game {

using eng::Vector2;

namespace {

// The position in this list is the index into _geometry.routes, so the order must match the
// geometry's.
const char* PATH_NAMES[3] = {"Path_North", "Path_West", "Path_East"};

// Straight segments through the points, a sample at most every `step` px, the points included.
std::vector<Vector2> sample_polyline(const std::vector<Vector2>& pts, double step) {
    std::vector<Vector2> out;
    if (pts.empty()) return out;
    out.push_back(pts.front());
    for (size_t i = 1; i < pts.size(); ++i) {
        const Vector2 a = pts[i - 1], b = pts[i];
        const double len = a.distance_to(b);
        // Rounded up so no piece is longer than the step: 100 px with a step of 30 gives 4 pieces
        // of 25. The minimum of 1 covers two equal points, whose length is 0.
        const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
        // Starts at 1 because the segment's first point is already in the list, as the start or as
        // the end of the previous segment.
        for (int k = 1; k <= n; ++k) out.push_back(a.lerp(b, double(k) / n));
    }
    return out;
}

}  // namespace

BossArena::BossArena() : BossArena("BossArena") {}
BossArena::BossArena(std::string name) : CombatScene(std::move(name)) { _fx_rng.randomize(); }
BossArena::~BossArena() = default;

BossIntro* BossArena::intro() const { return dynamic_cast<BossIntro*>(_boss_intro_video.get()); }
LegendaryCrystal* BossArena::legendary_crystal() const {
    return dynamic_cast<LegendaryCrystal*>(_legendary_crystal.get());
}

// The base goes first, because the setup then replaces the layout, texture and routes held by its
// combat manager.
void BossArena::_ready() {
    CombatScene::_ready();
    _setup_boss_arena();
}

void BossArena::_apply_debug_battle_override(const BattleDebugArgs& args) {
    CombatScene::_apply_debug_battle_override(args);
    RunState* rs = get_tree() ? get_tree()->service<RunState>("RunState") : nullptr;
    if (!rs) return;
    std::string type;
    // Without a current node the type stays empty, which is not "boss", so the seeding below goes
    // ahead.
    if (const eng::Dictionary* node = rs->get_current_node()) type = node->get("type", eng::Variant("")).as_string();
    if (type == "boss") return;
    // Opened by itself (--scene=scenes/BossArena), the arena would fight whatever node the run
    // stands on, golems and no boss: it seeds the boss node as --battle-test= seeds a battle.
    const std::vector<BattleDebugBootstrap::BattleNodeRef> nodes = BattleDebugBootstrap::get_battle_nodes();
    // Battle numbers count from 1, so a boss at index 6 is battle 7. If no node is a boss, the
    // last one is taken.
    int number = static_cast<int>(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].type == "boss") {
            number = static_cast<int>(i) + 1;
            break;
        }
    BattleDebugBootstrap::seed_run_for_battle(rs, number, std::max(1, rs->world));
}

void BossArena::reload_geometry() { _geometry = BossArenaGeometry::load(); }

// The order matters: the geometry is loaded before anything reads it, the layout is rebuilt before
// the pads are made from its tiles, and the paths get their curves before the routes are sampled
// from them.
void BossArena::_setup_boss_arena() {
    if (_arena_ready) return;
    _arena_ready = true;
    reload_geometry();
    combat->set_enemy_speed_multiplier(BOSS_ENEMY_SPEED_MULTIPLIER);
    for (int r : {BOSS_SHORT_ROUTE_INDEX, BOSS_MID_ROUTE_INDEX, BOSS_LONG_ROUTE_INDEX}) {
        // Only the short route has its own speed and spawn factors; the other two are set to the
        // neutral 1.0.
        const bool north = r == BOSS_SHORT_ROUTE_INDEX;
        combat->set_route_enemy_speed_multiplier(r, north ? BOSS_SHORT_ROUTE_SPEED_MULTIPLIER : 1.0);
        combat->set_route_spawn_interval_multiplier(r, north ? BOSS_SHORT_ROUTE_SPAWN_INTERVAL_MULTIPLIER : 1.0);
        combat->set_route_spawn_gap_multiplier(r, north ? BOSS_SHORT_ROUTE_SPAWN_GAP_MULTIPLIER : 1.0);
    }
    _apply_boss_arena_texture();
    combat->show_path_overlay = false;
    _apply_boss_build_layout();
    _rebuild_tower_pads();
    if (auto* audio = get_tree()->service<AudioManager>("AudioManager")) audio->stop_music();
    _configure_boss_hud();
    // The controls stay hidden until _reveal_boss_battle shows them after the intro.
    _set_battle_controls_visible(false);
    _build_boss_paths();
    _apply_boss_paths_to_combat(false);
    if (!_size_connected) {
        _size_connected = true;
        get_tree()->size_changed.connect(this, [this] { _on_boss_viewport_size_changed(); });
    }
    // Deferred so that the intro layer is added after the current setup has finished.
    call_deferred([this] { _start_boss_intro_video(); });
}

// The battle UI, its effects layer and the boss HUD switch together; any of them may be absent.
void BossArena::_set_battle_controls_visible(bool visible) {
    if (eng::Control* ui = hud->ui_layer()) ui->set_visible(visible);
    if (eng::Control* fx = hud->fx_layer()) fx->set_visible(visible);
    if (eng::Control* root = boss_hud_root()) root->set_visible(visible);
}

// ---------------------------------------------------------------- field

void BossArena::_apply_boss_arena_texture() {
    if (!combat) return;
    // Without the packaged picture the backdrop draws its generated ground.
    eng::TextureRef tex = eng::TextureCache::try_load(std::string("res://") + ARENA_TEXTURE_PATH);
    combat->current_battle_texture = tex;
    if (auto* grid = dynamic_cast<GridDrawer*>(find_child("Grid"))) {
        grid->battle_texture = tex;
        grid->show_build_cells = true;
        grid->show_build_cell_labels = false;
        grid->build_cell_visual_style = "circle";
        // Without the painted arena the generated ground is scorched: warm and dark.
        grid->set_modulate(tex ? eng::Color(1, 1, 1, 1) : SCORCHED_GROUND_TINT);
        // The grid's fields were written directly, so the repaint has to be requested.
        grid->request_repaint();
    }
}

void BossArena::_apply_boss_build_layout() {
    if (!combat) return;
    // Two sets of rows come from the same spots: the painted pads as they are, and the stands
    // where towers are placed, shifted by the placement offset and rounded to whole pixels.
    const PointRows pad_rows = BossArenaGeometry::group_rows(_geometry.build_spots);
    std::vector<Vector2> stands;
    for (const Vector2& s : _geometry.build_spots)
        stands.emplace_back(std::round(s.x + _geometry.placement_offset.x), std::round(s.y + _geometry.placement_offset.y));
    // Works on a copy, so layout fields not set here keep their current values.
    BattleLayoutData data = combat->current_layout_data;
    data.design_size = combat->get_design_size();
    data.routes_px = _geometry.routes;
    data.build_tile_rows_px = pad_rows;
    data.build_placement_rows_px = BossArenaGeometry::group_rows(stands);
    data.build_cell_size_px = BOSS_PAD_CELL_SIZE_PX;
    // The stands already contain the offset, so zero is passed on; otherwise it would count twice.
    // A spot at (100.4, 200) with an offset of (0, -12) is already a stand at (100, 188).
    data.build_placement_offset_px = Vector2(0, 0);
    combat->current_layout_data = data;
    // Must follow the assignment above, as the rebuild works from the current layout data.
    combat->rebuild_battle_layout();
}

// Replaces all pads with one for each build tile, so it has to run after the layout has been
// rebuilt.
void BossArena::_rebuild_tower_pads() {
    auto* pads = dynamic_cast<eng::Node2D*>(find_child("TowerPads"));
    if (!pads || !combat) return;
    for (const auto& c : pads->get_children()) c->queue_free();
    // Freed pads leave at the end of the frame; new ones must not collide with their names.
    std::vector<eng::Node*> old;
    for (const auto& c : pads->get_children()) old.push_back(c.get());
    for (eng::Node* n : old) n->set_name(n->get_name() + "_old");
    std::vector<CellId> cells;
    for (const auto& [cell, tile] : combat->build_tiles) cells.push_back(cell);
    // Sorted by row, then by column, so the pads' order in the tree does not depend on the
    // container: cell (3, 0) comes before (0, 1).
    std::sort(cells.begin(), cells.end(), [](const CellId& a, const CellId& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    for (const CellId& cell : cells) {
        BuildTileRef tile = combat->get_build_tile(cell);
        if (!tile) continue;
        auto pad = std::make_unique<BuildPad>();
        pad->set_name("TowerPad_" + std::to_string(cell.x) + "_" + std::to_string(cell.y));
        BuildPad* p = pads->add_child(std::move(pad));
        // Uses the raw pointer from add_child, since the unique_ptr was moved away. The last
        // argument marks pads whose cell already holds a tower, which matters when a resize
        // rebuilds them in mid-battle.
        p->configure(cell, tile->world_position, tile->hitbox.size, combat->get_tower_at(cell) != nullptr);
    }
}

// Converts each route from design to screen coordinates for the current battle rectangle, so it
// must run again after a resize. Every call makes a new curve, and a path node that is absent is
// skipped.
void BossArena::_build_boss_paths() {
    if (!combat) return;
    const eng::Rect2 rect = combat->get_battle_rect();
    for (int i = 0; i < 3; ++i) {
        auto* path = dynamic_cast<eng::Path2D*>(find_child(PATH_NAMES[i]));
        if (!path) continue;
        auto curve = std::make_shared<eng::Curve2D>();
        for (const Vector2& p : _geometry.routes[size_t(i)]) curve->add_point(combat->design_to_screen(p, rect));
        path->set_curve(curve);
    }
}

// Takes the routes from the path nodes rather than from the geometry, so a node's own transform is
// included. update_existing is false at setup and true after a resize, when enemies may already be
// walking.
void BossArena::_apply_boss_paths_to_combat(bool update_existing) {
    if (!combat) return;
    std::vector<WorldRoute> routes;
    for (const char* name : PATH_NAMES) {
        auto* path = dynamic_cast<eng::Path2D*>(find_child(name));
        if (!path || !path->curve) continue;
        std::vector<Vector2> pts;
        for (int k = 0; k < path->curve->get_point_count(); ++k) pts.push_back(path->curve->get_point_position(k));
        WorldRoute route;
        const eng::Transform2D xf = path->get_transform();
        // Sampling is done in the curve's own coordinates, then each sample goes through the
        // node's transform.
        for (const Vector2& p : sample_polyline(pts, ROUTE_SAMPLE_STEP)) route.push_back(xf.xform(p));
        // A route needs a start and an end, so anything shorter is dropped.
        if (route.size() >= 2) routes.push_back(std::move(route));
    }
    // With no usable path, the combat manager keeps the routes it has.
    if (routes.empty()) return;
    combat->set_debug_path_routes(routes, update_existing);
}

// ---------------------------------------------------------------- intro gate

void BossArena::_start_boss_intro_video() {
    // Refuses a second intro while one is showing and after one has finished.
    if (_boss_intro_video.valid() || _boss_intro_layer.valid() || _intro_finished) return;
    auto layer = std::make_unique<eng::CanvasLayer>("BossIntroLayer");
    layer->layer = INTRO_LAYER;
    // The intro keeps running even while the tree is paused.
    layer->set_process_mode(eng::ProcessMode::Always);
    eng::CanvasLayer* l = add_child(std::move(layer));
    _boss_intro_layer = eng::NodeRef<eng::CanvasLayer>(l);
    eng::SceneTree* tree = get_tree();
    std::unique_ptr<eng::Node> video =
        tree->scenes().has(ScenePaths::BOSS_INTRO) ? tree->scenes().instantiate(ScenePaths::BOSS_INTRO) : nullptr;
    if (!video) video = std::make_unique<BossIntro>();
    // Cast before the move below, which leaves video empty; the node itself lives on under the
    // layer, so this pointer stays usable.
    auto* as_intro = dynamic_cast<BossIntro*>(video.get());
    eng::Node* shown = l->add_child_node(std::move(video));
    _boss_intro_video = eng::NodeRef<eng::Node>(shown);
    if (as_intro)
        as_intro->intro_finished.connect(this, [this] { _on_boss_intro_video_finished(); });
    else
        _on_boss_intro_video_finished();  // an intro that cannot report its end must not hold the battle
}

void BossArena::_on_boss_intro_video_finished() {
    // The end may be reported more than once; only the first report starts the fade.
    if (_intro_finished) return;
    _intro_finished = true;
    auto tw = get_tree()->create_tween(this);
    if (auto* overlay = dynamic_cast<eng::CanvasItem*>(_boss_intro_video.get())) {
        tw->tween_property(overlay, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate,
                           eng::Color(1, 1, 1, 0), INTRO_FADE_DURATION)
            .set_trans(eng::Trans::Sine)
            .set_ease(eng::Ease::Out);
    }
    // Runs after the fade, or straight away if the intro cannot be faded. The battle is revealed
    // before the intro is queued for deletion, and the references are emptied so nothing reaches
    // for the old nodes.
    tw->tween_callback([this] {
        _reveal_boss_battle();
        if (eng::Node* v = _boss_intro_video.get()) v->queue_free();
        if (eng::CanvasLayer* l = _boss_intro_layer.get()) l->queue_free();
        _boss_intro_video = {};
        _boss_intro_layer = {};
    });
}

// Combat starts last, once effects, controls, music and message are in place.
void BossArena::_reveal_boss_battle() {
    _ensure_ash_particles();
    _ensure_lava_burst_timer();
    _set_battle_controls_visible(true);
    if (auto* audio = get_tree()->service<AudioManager>("AudioManager")) audio->play_boss_music();
    hud->set_message(REVEAL_MESSAGE);
    // The check prevents starting a battle that is already running.
    if (!combat->is_started) combat->start_combat();
}

// ---------------------------------------------------------------- ending

void BossArena::_on_combat_won() {
    // An ending already under way must not be replaced by a second result.
    if (_ending || _leaving) return;
    RunState* rs = get_tree()->service<RunState>("RunState");
    // Survival comes first: clearing the last wave does not count if the run did not survive the
    // battle.
    if (rs && !rs->did_survive_current_battle()) {
        _on_combat_lost();
        return;
    }
    // The crystal ends the fight; the controller's victory only means the last wave cleared.
    if (_boss_outro_seen) return;
    // The outro flag is known to be false here, so a boss that was seen has not been through its
    // outro.
    if (_boss_seen) {
        // The boss walked out and the waves ran dry: no outro, no crystal, the battle is lost.
        eng::log_info("[BossArena] El jefe escapo; la batalla termina en derrota.");
        _on_combat_lost();
        return;
    }
    // Waves without a boss: the crystal all the same, so the node can be finished.
    _on_boss_outro_completed();
}

void BossArena::_on_boss_outro_completed() {
    if (_boss_outro_seen) return;
    // Set before the crystal appears; from then on _on_combat_won returns before its defeat
    // branch, so a late end of the waves cannot turn the win into a loss.
    _boss_outro_seen = true;
    _spawn_legendary_crystal();
    hud->set_message(CRYSTAL_MESSAGE);
}

void BossArena::_spawn_legendary_crystal() {
    if (_legendary_crystal.valid()) return;
    eng::SceneTree* tree = get_tree();
    std::unique_ptr<eng::Node> made =
        tree->scenes().has(ScenePaths::LEGENDARY_CRYSTAL) ? tree->scenes().instantiate(ScenePaths::LEGENDARY_CRYSTAL)
                                                          : LegendaryCrystal::make_default();
    // Kept as a plain pointer because ownership moves to the parent below. A scene that is not a
    // Node2D cannot be placed, so it is discarded.
    auto* node = dynamic_cast<eng::Node2D*>(made.get());
    if (!node) return;
    // The crystal joins the other collectibles when their container exists and otherwise hangs
    // from the arena.
    eng::Node* parent = combat && combat->collectible_container ? static_cast<eng::Node*>(combat->collectible_container)
                                                                : static_cast<eng::Node*>(this);
    parent->add_child_node(std::move(made));
    // Placed after it has a parent, because a global position depends on the parent's transform.
    if (combat) node->set_global_position(combat->get_battle_rect().center());
    _legendary_crystal = eng::NodeRef<eng::Node>(node);
    if (auto* crystal = dynamic_cast<LegendaryCrystal*>(node))
        crystal->collected.connect(this, [this](LegendaryCrystal* c) { _on_legendary_crystal_collected(c); });
}

void BossArena::_on_legendary_crystal_collected(LegendaryCrystal* /*crystal*/) {
    if (_leaving) return;
    // Set at once, so a second pickup or a late victory signal cannot pay out or change the scene
    // again.
    _leaving = true;
    RunState* rs = get_tree()->service<RunState>("RunState");
    if (combat) {
        // Every diamond still on the field, the boss's own drop included, then the node's
        // completion diamonds, before the session is closed.
        combat->collect_all_diamond_drops();
        if (rs) {
            combat->spawn_completion_diamond_drops(rs->get_battle_completion_diamond_reward("boss"));
            combat->collect_all_diamond_drops();
        }
    }
    if (rs) {
        // The session closes only after both collections above, so their diamonds still belong to
        // this battle. The node is completed and the stage unlocked before the scene switch.
        rs->finish_current_battle_diamond_session();
        rs->complete_node(rs->current_node_id);
        rs->unlock_stage(2);
    }
    _switch_to(ScenePaths::VICTORY);  // the stage victory screen offers the next stage
}

// ---------------------------------------------------------------- frame, resize, leaving

void BossArena::_process(double delta) {
    CombatScene::_process(delta);
    // Occupancy is copied from the combat grid every frame, so the pads follow towers being built
    // or removed without a signal for it.
    if (auto* pads = find_child("TowerPads"))
        for (const auto& c : pads->get_children())
            if (auto* pad = dynamic_cast<BuildPad*>(c.get())) pad->set_occupied(combat->grid.has(pad->cell_id));
    _tick_effects(delta);
}

// Repeats the setup's field steps in their order, pads after layout and routes after curves, then
// lays out the particles and the HUD for the new size.
void BossArena::_on_boss_viewport_size_changed() {
    _apply_boss_arena_texture();
    _apply_boss_build_layout();
    _rebuild_tower_pads();
    _build_boss_paths();
    _apply_boss_paths_to_combat(true);
    _layout_ash_particles();
    _layout_boss_hud();
}

void BossArena::_exit_tree() {
    _lava_time_left = -1.0;
    // The intro node sits under this layer and is freed with it, so its reference only needs
    // clearing.
    if (eng::CanvasLayer* l = _boss_intro_layer.get()) l->queue_free();
    _boss_intro_layer = {};
    _boss_intro_video = {};
    CombatScene::_exit_tree();
}

}  // namespace game
