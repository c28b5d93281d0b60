// MapScreen: building and styling the top bar, its layout, the counters, routing a chosen node,
// saving and the status line.
#include "game/scenes/MapScreen.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "game/map/MapManager.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/ui/ControlLook.hpp"
#include "game/ui/DarkMagePortrait.hpp"

namespace game {

using eng::Color;
using eng::Dictionary;
using eng::Variant;
using eng::Vector2;

namespace {


// The rim is the fill lightened by 22%, so it follows whichever world colour the fill was made
// from.
std::shared_ptr<eng::StyleBoxFlat> button_box(const Color& bg) {
    return framed_box(bg, 2, bg.lightened(0.22), 16, Color(0, 0, 0, 0.26), 5);
}

// Three fills cover five states: hover_pressed looks like pressed, and focus looks like normal, so
// a focused button does not stand out from a resting one. It replaces all five boxes, so any
// change to a single box must come after this call.
void style_button(eng::Button* b, const Color& normal, const Color& hover, const Color& pressed) {
    const Color text = Color::from_hex("FFF6E8");
    for (const char* name : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color",
                             "font_focus_color"})
        b->add_theme_color_override(name, text);
    b->add_theme_constant_override("h_separation", 8);
    b->add_theme_stylebox_override("normal", button_box(normal));
    b->add_theme_stylebox_override("hover", button_box(hover));
    b->add_theme_stylebox_override("pressed", button_box(pressed));
    b->add_theme_stylebox_override("hover_pressed", button_box(pressed));
    b->add_theme_stylebox_override("focus", button_box(normal));
}

// The format must take the icon first and then up to three ints, in that order. Unused trailing
// numbers are passed as 0 and snprintf ignores them, so "%s %d" needs only a. Text beyond 95
// characters is cut, not written past the buffer.
std::string format_counter(const char* fmt, const char* icon, int a, int b = 0, int c = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, icon, a, b, c);
    return buf;
}

}  // namespace

// ---------------------------------------------------------------- building

MapScreen::MapScreen() : eng::Node2D("Map") { _build_nodes(); }

MapScreen::~MapScreen() = default;

// Runs from the constructor, before the node is in a tree, so it only creates nodes and asks for
// no service. Colours, texts that depend on the run, and positions wait for _ready. The members
// are plain pointers to children that were handed over to add_child.
void MapScreen::_build_nodes() {
    // The scene's skeleton: the widget, the counters, the two buttons and the status line.
    auto map = std::make_unique<MapManager>();
    map->set_z_index(-1);  // beneath the top bar's backing panel, which is the root's first child
    _map = add_child(std::move(map));

    auto hud = std::make_unique<eng::HBoxContainer>("HUD");
    _hud = add_child(std::move(hud));
    _lives_label = _hud->add_child(std::make_unique<eng::Label>("LivesLabel"));
    _gold_label = _hud->add_child(std::make_unique<eng::Label>("GoldLabel"));
    _nodes_label = _hud->add_child(std::make_unique<eng::Label>("NodesLabel"));

    _save_btn = add_child(std::make_unique<eng::Button>("SaveBtn", "Guardar partida"));
    _menu_btn = add_child(std::make_unique<eng::Button>("MenuBtn", "Volver al menu"));
    _stage_btn = add_child(std::make_unique<eng::Button>("StageBtn", "IR A STAGE 2"));
    // Stays hidden until _style finds that a next stage is open.
    _stage_btn->hide();
    _status_label = add_child(std::make_unique<eng::Label>("SaveStatusLabel"));
}

// Null while the screen is outside a tree, as is _audio, so callers check the result before use.
RunState* MapScreen::_run_state() const { return get_tree() ? get_tree()->service<RunState>("RunState") : nullptr; }
AudioManager* MapScreen::_audio() const {
    return get_tree() ? get_tree()->service<AudioManager>("AudioManager") : nullptr;
}

// The order matters: the world colour is needed by _style, the label settings made there are
// needed by the layout and the counters, and the map must have nodes before its state is refreshed
// and counted.
void MapScreen::_ready() {
    RunState* rs = _run_state();
    if (AudioManager* audio = _audio()) audio->play_menu_music();
    const GameData* gd = get_tree()->service<GameData>("GameData");
    // Without a run the first world's definition is used. A world with no theme colour, or no
    // GameData at all, gets the fallback colour on the next line.
    const WorldData* world = gd ? &gd->get_world_def(rs ? rs->world : 1) : nullptr;
    _world_color = world && world->has_theme_color ? world->theme_color : Color::from_hex("C84A24");
    _portrait = DarkMagePortrait::texture();  // the packaged picture, else the generated one

    _style();
    if (rs) {
        // A map is generated only when the run holds none, so a restored run keeps its nodes and
        // the progress on them.
        const eng::Array* list = rs->map_nodes();
        if (!list || list->empty()) _map->generate_map();
    }
    // Connected after the map is generated, so signals sent during generation do not reach the
    // counters; the explicit update further down fills them once.
    _connect();
    layout_top_bar();
    // Created only if missing, like the backing panel in _style, so running _ready again adds no
    // second one.
    if (!_spotlight_anchor) {
        auto anchor = std::make_unique<eng::Node2D>("TutorialSpotlightAnchor");
        _spotlight_anchor = add_child(std::move(anchor));
    }
    refresh_map_state();
    update_counters();
    // A battle's reward left unclaimed (the game closed on its chooser) is offered again first;
    // the notice and the tutorial wait for the map's next entry.
    if (rs && rs->pending_reward_node() != -1) {
        // The pending node becomes the current one before the scene changes; -1 means that no
        // reward is waiting. This path returns with _entered still false, so a resize arriving
        // before the screen is replaced lays nothing out.
        rs->current_node_id = rs->pending_reward_node();
        get_tree()->change_scene(ScenePaths::REWARD_SCREEN);
        return;
    }
    _show_stage_unlock_notice();
    _entered = true;
    // Deferred, so the tutorial's start is tried after _ready has finished and not in the middle
    // of it.
    call_deferred([this] { try_auto_start_tutorial(); });
}

// Makes the shared label settings and styles every control of the bar. It must run before
// layout_top_bar and before any status message, since both work from the settings made here.
void MapScreen::_style() {
    _label_style =
        eng::LabelSettings::make(COUNTER_FONT_SIZE, Color::from_hex("FFF4DD"), 3, Color(0.04, 0.06, 0.1, 0.9));
    // _label_style stays as the untouched pattern. This copy is the one the three counters share
    // and _fit_counters shrinks, so the full size is still known for the next fit and for the
    // status line.
    _counter_style = std::make_shared<eng::LabelSettings>(*_label_style);

    if (!_backing) {
        auto panel = std::make_unique<eng::Panel>("TopBarBacking");
        panel->set_mouse_filter(eng::MouseFilter::Ignore);
        auto box = eng::StyleBoxFlat::make(Color(0x2A / 255.0, 0x18 / 255.0, 0x0F / 255.0, 0.9));
        box->set_border_width_all(2);
        box->set_border_color(_world_color.lightened(0.2));
        box->set_corner_radius_all(18);
        box->set_shadow_color(Color(0, 0, 0, 0.28));
        box->set_shadow_size(8);
        panel->add_theme_stylebox_override("panel", box);
        _backing = add_child(std::move(panel));
        // The panel is created after the labels and buttons, so it has to be moved to the front of
        // the child list to be drawn behind them.
        move_child(_backing, 0);
    }

    _hud->add_theme_constant_override("separation", 14);
    _hud->set_mouse_filter(eng::MouseFilter::Ignore);
    for (eng::Label* l : {_lives_label, _gold_label, _nodes_label}) {
        l->set_label_settings(_counter_style);
        l->set_mouse_filter(eng::MouseFilter::Ignore);
        // A smaller font stays on the backing panel's middle line.
        l->set_vertical_alignment(eng::VAlign::Center);
    }
    // The status line has a settings copy of its own, so its tint leaves the counters alone.
    auto status_style = std::make_shared<eng::LabelSettings>(*_label_style);
    status_style->font_color = Color::from_hex(STATUS_OK_COLOR);
    _status_label->set_label_settings(status_style);
    _status_label->set_mouse_filter(eng::MouseFilter::Ignore);
    _status_label->set_horizontal_alignment(eng::HAlign::Right);
    _status_label->set_text("");
    _status_label->hide();

    // The boxes start a pixel below the bar's top and end at its bottom, 45 px in all.
    _menu_btn->set_custom_minimum_size(Vector2(MENU_BUTTON_WIDTH, MAP_TOP_BUTTON_HEIGHT - 1));
    style_button(_menu_btn, _world_color.darkened(0.18), _world_color.lightened(0.06), _world_color.darkened(0.3));
    _save_btn->set_custom_minimum_size(Vector2(SAVE_BUTTON_WIDTH, MAP_TOP_BUTTON_HEIGHT - 1));
    style_button(_save_btn, _world_color.darkened(0.08), _world_color.lightened(0.12), _world_color.darkened(0.26));
    // The way on stands out from the bar's other two: a gold rim.
    _stage_btn->set_custom_minimum_size(Vector2(STAGE_BUTTON_WIDTH, MAP_TOP_BUTTON_HEIGHT - 1));
    style_button(_stage_btn, _world_color.darkened(0.1), _world_color.lightened(0.1), _world_color.darkened(0.3));
    // Has to follow style_button, which would replace these boxes and lose the gold rim.
    for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "focus"})
        if (auto box = _stage_btn->get_theme_stylebox(state))
            box->set_border_color(Color::from_hex("F0C76E"));
    // 0 means that no stage is open. The caption then falls back to 2, but the button is hidden,
    // so that number is not seen.
    const int next = next_open_stage();
    _stage_btn->set_text("IR A STAGE " + std::to_string(next > 0 ? next : 2));
    _stage_btn->set_visible(next > 0);
}

// The counter handlers ignore the values the signals carry: update_counters reads everything again
// from the run, so one function serves lives, gold and map changes alike.
void MapScreen::_connect() {
    _map->node_selected.connect(this, [this](const Dictionary& node) { route_node(node); });
    _map->map_updated.connect(this, [this] { update_counters(); });
    // A plain callback slot, not a signal: assigning another function here would replace this one.
    _map->on_press_started = [this] { _hold_base_open(); };
    if (RunState* rs = _run_state()) {
        rs->lives_changed.connect(this, [this](int) { update_counters(); });
        rs->gold_changed.connect(this, [this](int) { update_counters(); });
        rs->progress_saved.connect(this, [this](bool ok, const std::string& msg) { on_progress_saved(ok, msg); });
    }
    _menu_btn->pressed.connect(this, [this] { on_menu_pressed(); });
    _save_btn->pressed.connect(this, [this] { on_save_pressed(); });
    _stage_btn->pressed.connect(this, [this] { on_stage_pressed(); });
    for (eng::Button* b : {_menu_btn, _save_btn, _stage_btn})
        b->mouse_entered.connect(this, [this] {
            if (AudioManager* audio = _audio()) audio->play_ui_hover();
        });
}

// ---------------------------------------------------------------- layout and counters

void MapScreen::_notification_resized() {
    // Until _ready has completed there is nothing to keep in step, because _ready does the first
    // layout itself.
    if (!_entered) return;
    _map->layout_nodes();  // the bar follows the map rectangle, whichever hears of the change first
    layout_top_bar();
}

// Places the buttons from the map's right edge inwards, menu first and then save, and fits the
// stage button in last. Everything hangs on the visible map rectangle, so the map has to be laid
// out before this runs.
void MapScreen::layout_top_bar() {
    const eng::Rect2 R = _map->get_visible_map_bounds();
    const double right = R.position.x + R.size.x;
    // The bar starts 52 px above the map but never higher than 14 px from the top: a map at y =
    // 100 gives 48, and one at y = 50 gives 14 instead of -2. _place_counters repeats this
    // formula, and the two must stay equal or the counters and buttons drift apart.
    const double top = std::max(14.0, R.position.y - 52.0);
    // The constant is a minimum width. A caption that needs more room widens its button, and the
    // save button then shifts left by the same amount.
    const double menu_w = std::max(_menu_btn->get_combined_minimum_size().x, MENU_BUTTON_WIDTH);
    const double save_w = std::max(_save_btn->get_combined_minimum_size().x, SAVE_BUTTON_WIDTH);
    const double bottom = top + MAP_TOP_BUTTON_HEIGHT;
    const double menu_right = right - MAP_TOP_BUTTON_RIGHT_MARGIN;
    const double menu_left = menu_right - menu_w;
    const double save_right = menu_left - MAP_TOP_BUTTON_GAP;
    const double save_left = save_right - save_w;

    // Must come before the stage button is placed, because it sets the backing panel's right edge,
    // which is read further down.
    _place_counters();
    _save_btn->set_offsets(save_left, top + 1, save_right, bottom);
    _save_btn->set_pivot_offset(_save_btn->get_size() * 0.5);
    _menu_btn->set_offsets(menu_left, top + 1, menu_right, bottom);
    _status_label->set_offsets(save_left, bottom + 5, menu_right, bottom + 29);
    // Left of "Guardar partida" when the bar has room beside the counters, else under the status
    // line, on the right.
    const double stage_w = std::max(_stage_btn->get_combined_minimum_size().x, STAGE_BUTTON_WIDTH);
    const double counters_right = _backing ? _backing->get_offset(eng::Side::Right) : R.position.x + BACKING_WIDTH;
    double stage_right = save_left - MAP_TOP_BUTTON_GAP, stage_top = top + 1;
    // The button needs its full width plus one gap on each side. When that would run into the
    // counters it drops to the right end below the bar: the status line ends at bottom + 29 and
    // the button starts at bottom + 33, leaving 4 px between them.
    if (stage_right - stage_w < counters_right + MAP_TOP_BUTTON_GAP) {
        stage_right = menu_right;
        stage_top = bottom + 33;
    }
    _stage_btn->set_offsets(stage_right - stage_w, stage_top, stage_right, stage_top + MAP_TOP_BUTTON_HEIGHT - 1);
}

// Shrinks the counters' font one step at a time until the row fits COUNTERS_WIDTH, and returns the
// width reached. At the smallest font the row may still be wider, and the caller then has to make
// room for the excess.
double MapScreen::_fit_counters() {
    // Three labels have two gaps between them: 28 px at the separation of 14 that _style sets.
    const double gaps = 2.0 * _hud->get_theme_constant("separation", 14);
    auto row_width = [&] {
        double w = gaps;
        for (eng::Label* l : {_lives_label, _gold_label, _nodes_label}) w += l->get_combined_minimum_size().x;
        return w;
    };
    const int wanted = _label_style ? _label_style->font_size : COUNTER_FONT_SIZE;
    // Starts from the full size each time and not from the last result, so the counters grow back
    // once their text gets shorter. The minimum font size ends the loop even when nothing fits.
    for (int size = wanted;; --size) {
        _counter_style->font_size = size;
        // The labels share one settings object; setting it again makes each measure anew.
        for (eng::Label* l : {_lives_label, _gold_label, _nodes_label}) l->set_label_settings(_counter_style);
        const double w = row_width();
        if (w <= COUNTERS_WIDTH || size <= COUNTER_MIN_FONT_SIZE) return w;
    }
}

void MapScreen::_place_counters() {
    // Without the counter settings, before _style has run, there is nothing to measure.
    if (!_counter_style) return;
    const eng::Rect2 R = _map->get_visible_map_bounds();
    const double top = std::max(14.0, R.position.y - 52.0);
    // Zero when the row fits. If the smallest font still needs 20 px more, both the counter row
    // and its backing grow by 20, so the text does not run out over the panel's edge.
    const double extra = std::max(0.0, _fit_counters() - COUNTERS_WIDTH);
    const double left = R.position.x + COUNTERS_LEFT;
    _hud->set_offsets(left, top + 6, left + COUNTERS_WIDTH + extra, top + 38);
    if (_backing) _backing->set_offsets(R.position.x, top, R.position.x + BACKING_WIDTH + extra, top + 46);
}

// Writes the three texts from the run and then places them again, since a longer number can change
// the font size that fits. The count of nodes done comes from the run, while the total comes from
// the map widget.
void MapScreen::update_counters() {
    RunState* rs = _run_state();
    if (!rs) return;
    _lives_label->set_text(format_counter("%s %d/%d", HEART_ICON, rs->lives, rs->max_lives));
    _gold_label->set_text(format_counter("%s %d", COIN_ICON, rs->gold));
    _nodes_label->set_text(
        format_counter("%s %d/%d   * %d", NODE_ICON, rs->nodes_done, _map->get_total_node_count(), rs->get_total_stars()));
    _place_counters();
}

// Availability is worked out first and the tutorial's override is laid on top, as the other order
// could undo it. Only then does the map take the nodes and draw them, so it shows the final state.
void MapScreen::refresh_map_state() {
    RunState* rs = _run_state();
    if (!rs) return;
    rs->refresh_map_availability();
    // Until the tutorial is completed the base stays closed, except while the tutorial is waiting
    // for the player to press it.
    if (!rs->tutorial_completed && _awaited_action != FIRST_PLAY_TUTORIAL_ACTION_BASE) _set_base_available(false);
    _map->use_run_state_nodes();
    _map->draw_map();
}

// ---------------------------------------------------------------- routing

void MapScreen::route_node(const Dictionary& node) {
    // A node without an id becomes -1, the value that stands for no node elsewhere in this screen.
    const int id = static_cast<int>(node.get("id", Variant(-1)).as_int(-1));
    const std::string type = node.get_string("type");
    // While the tutorial waits for the base, pressing it carries out the tutorial's step and skips
    // the routing by type. Other nodes, and the base at any other time, go by their type below.
    if (_awaited_action == FIRST_PLAY_TUTORIAL_ACTION_BASE && id == TUTORIAL_BASE_NODE_ID) {
        _base_action();
        return;
    }
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    // change_scene logs one line for a screen that is not registered; the map then stays.
    if (type == "combat" || type == "elite")
        tree->change_scene(ScenePaths::COMBAT_SCENE);
    else if (type == "boss")
        tree->change_scene(ScenePaths::BOSS_ARENA);
    else if (type == "treasure")
        tree->change_scene(ScenePaths::REWARD_SCREEN);
    else if (type == "shop")
        tree->change_scene(ScenePaths::SHOP_SCREEN);
    else if (type == "event")
        start_tutorial_on_node(id);
    else
        eng::log_info("[Map] Nodo " + std::to_string(id) + " de tipo '" + type + "' sin pantalla; el mapa sigue.");
}

// ---------------------------------------------------------------- saving and the status line

void MapScreen::on_menu_pressed() {
    if (AudioManager* audio = _audio()) audio->play_ui_click();
    // Saved before the scene change is asked for, while the map is still the current screen.
    if (RunState* rs = _run_state()) rs->save_progress("map_to_main");
    if (get_tree()) get_tree()->change_scene(ScenePaths::MAIN);
}

void MapScreen::on_save_pressed() {
    if (AudioManager* audio = _audio()) audio->play_ui_click();
    // A slight dip as the answer to the press. When the result arrives, on_progress_saved starts a
    // new animation that ends this one and brings the opacity back to full.
    _animate_save_button(0.96, 0.92, 0.08);
    if (RunState* rs = _run_state()) rs->save_progress("manual_button");
}

// Looks only at the stage right after the current world: in world 1 it returns 2 if that is
// unlocked, else 0. It also returns 0 without a run, so callers test for a value above 0.
int MapScreen::next_open_stage() const {
    const RunState* rs = _run_state();
    if (!rs) return 0;
    const int next = rs->world + 1;
    return rs->is_stage_unlocked(next) ? next : 0;
}

// The stage is checked again at the press instead of trusting the button's caption, which was set
// when the screen was styled.
void MapScreen::on_stage_pressed() {
    const int next = next_open_stage();
    RunState* rs = _run_state();
    if (!rs || next <= 0 || !get_tree()) return;
    if (AudioManager* audio = _audio()) audio->play_ui_click();
    _stage_btn->set_disabled(true);  // one press only; the new map replaces this one
    // The run must advance first: the scene path is this same screen, and the new instance reads
    // the world from the run in its _ready to choose its colour and its map.
    rs->advance_to_stage(next);
    get_tree()->change_scene(SCENE_PATH);
}

// On success the given message is replaced by one that names where the game was saved; on failure
// it is shown as received. Without a DisplayProfile the device counts as not mobile.
void MapScreen::on_progress_saved(bool ok, const std::string& message) {
    std::string text = message;
    if (ok) {
        const DisplayProfile* dp = get_tree() ? get_tree()->service<DisplayProfile>("DisplayProfile") : nullptr;
        const bool mobile = dp ? dp->is_mobile_runtime() : false;
        text = std::string("Partida guardada") + (mobile ? " en el celular." : " localmente.");
    }
    _animate_save_button(ok ? 1.04 : 1.0, 1.0, 0.16);
    show_status_message(text, Color::from_hex(ok ? STATUS_OK_COLOR : STATUS_FAIL_COLOR));
    // Every save refreshes availability first, which may have closed the tutorial's base.
    _hold_base_open();
}

// Animates scale and opacity together from wherever they are now. An earlier tween is ended first,
// or two would drive the same properties at once.
void MapScreen::_animate_save_button(double scale, double opacity, double seconds) {
    if (_save_tween) _save_tween->kill();
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    // Set again at each use, so the button scales about its centre even if its width has changed
    // since the last layout.
    _save_btn->set_pivot_offset(_save_btn->get_size() * 0.5);
    _save_tween = tree->create_tween(_save_btn);
    _save_tween->set_parallel(true);
    _save_tween->tween_property(_save_btn, &eng::Control::get_scale, &eng::Control::set_scale, Vector2(scale, scale),
                                seconds)
        .set_trans(eng::Trans::Back)
        .set_ease(eng::Ease::Out);
    // Only the alpha is changed; the button's present tint is kept as the target's other channels.
    Color target = _save_btn->get_modulate();
    target.a = opacity;
    _save_tween->tween_property(_save_btn, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate, target,
                                seconds)
        .set_trans(eng::Trans::Linear);
}

// Shows a line that hides itself after STATUS_SHOW_SECONDS. It needs _label_style, so _style must
// have run. The copy is made from that pattern, so the line keeps its full font size even when the
// counters have shrunk.
void MapScreen::show_status_message(const std::string& text, const Color& tint) {
    // Each message takes a new number, which its timer remembers. If message 2 arrives while
    // message 1 is still showing, the first timer finds 2 instead of 1 and leaves the newer text
    // alone.
    const int revision = ++_status_revision;
    auto style = std::make_shared<eng::LabelSettings>(*_label_style);
    style->font_color = tint;
    _status_label->set_label_settings(style);
    _status_label->set_text(text);
    _status_label->show();
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    // The timer belongs to the tree and can outlast this screen, for example after a move to
    // another scene. The callback therefore holds a node reference and checks it, where a bare
    // this could point to a destroyed screen.
    eng::NodeRef<MapScreen> self(this);
    tree->create_timer(STATUS_SHOW_SECONDS, true)->timeout.connect([self, revision] {
        MapScreen* screen = self.get();
        if (!screen || screen->_status_revision != revision) return;  // a newer message owns the line
        screen->_status_label->hide();
        screen->_status_label->set_text("");
    });
}

void MapScreen::_show_stage_unlock_notice() {
    RunState* rs = _run_state();
    if (!rs) return;
    const std::string notice = rs->consume_stage_unlock_notice();
    // An empty notice means there is nothing to announce. The notice uses the same line as the
    // save results, so a save made while it is showing replaces it.
    if (!notice.empty()) show_status_message(notice, Color::from_hex(STATUS_NOTICE_COLOR));
}

// ---------------------------------------------------------------- registration

void register_map_scenes(eng::SceneRegistry& scenes) {
    // Registers a function that builds the screen, not an instance, so opening the path again
    // gives a new MapScreen, which is what on_stage_pressed relies on.
    scenes.add(MapScreen::SCENE_PATH, [] { return std::make_unique<MapScreen>(); });
}

}  // namespace game
