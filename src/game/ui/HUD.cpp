/*
 * Builds the battle HUD in code, keeps it in step with CombatManager and RunState, and fits its
 * controls over painted art at any screen size. The constructor makes the bare controls; setup
 * connects the signals, styles and regroups the controls once, fills in the values and ends in
 * layout_for_viewport. Layout starts from reference rectangles in BattleHudLayout, which static
 * helpers map to the screen and place_control applies; an empty rectangle means "not available"
 * and triggers a fallback. The message line is placed apart, in the widest gap between enemy
 * routes. get_battle_hud_target_global_rect hands the final rectangles to others, such as the
 * tutorial.
 */
#include "game/ui/HUD.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/ui/ControlLook.hpp"

namespace game {

using eng::Rect2;
using eng::Vector2;

namespace {

// Written as a negated test so that NaN sizes count as empty too, along with zero and negative
// ones.
bool empty_rect(const Rect2& r) { return !(r.size.x > 0.0 && r.size.y > 0.0); }

// The parent owns the new node; the returned pointer is a plain view of it.
template <class T>
T* add(eng::Node* parent, const std::string& name) {
    return parent->add_child(std::make_unique<T>(name));
}

}  // namespace

const std::vector<double>& HUD::SPEEDS() {
    static const std::vector<double> v{1.0, 2.0, 3.0};
    return v;
}

// The order matters: GRIMOIRE_REFERENCE_CARD_RECT uses an id's position here as its index into the
// slot edges, so a further id needs a further edge there.
const std::vector<std::string>& HUD::GRIMOIRE_BASE_CARD_IDS() {
    static const std::vector<std::string> v{"cannon", "flamethrower", "glacier", "prism", "archer", "lancer"};
    return v;
}

const std::vector<std::string>& HUD::TOP_BUTTON_IDS() {
    static const std::vector<std::string> v{"start", "pause", "speed_1x", "speed_2x", "speed_3x", "restart", "back"};
    return v;
}

// Example: "glacier" is at index 2, so its card is at x 289, y 773, 71 wide and 69 high. An
// unknown id gives an empty rectangle.
Rect2 HUD::GRIMOIRE_REFERENCE_CARD_RECT(const std::string& id) {
    // Left edges of the six painted slots, in the order of GRIMOIRE_BASE_CARD_IDS.
    static constexpr double kSlotX[] = {120, 204, 289, 373, 457, 541};
    const std::vector<std::string>& ids = GRIMOIRE_BASE_CARD_IDS();
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) return {};
    return {kSlotX[it - ids.begin()], 773, 71, 69};
}

HUD::HUD() : eng::CanvasLayer("HUD") {
    layer = HUD_LAYER;
    // Hover holds run on real time; the effect clock is scaled by hand in _process.
    set_ignore_time_scale(true);
    build_skeleton();
}

HUD::~HUD() = default;

void HUD::build_skeleton() {
    // The scene skeleton: the set-up moves what it uses out of the two bars.
    _ui_layer = add<eng::Control>(this, "UILayer");
    fill_parent_ignoring_pointer(_ui_layer);
    _fx_layer = add<eng::Control>(this, "FXLayer");
    fill_parent_ignoring_pointer(_fx_layer);

    _top_bar = add<eng::HBoxContainer>(_ui_layer, "TopBar");
    _gold_label = add<eng::Label>(_top_bar, "GoldLabel");
    _lives_label = add<eng::Label>(_top_bar, "LivesLabel");
    _wave_label = add<eng::Label>(_top_bar, "WaveLabel");
    _enemy_count_label = add<eng::Label>(_top_bar, "EnemyCountLabel");
    _obj_label = add<eng::Label>(_top_bar, "ObjLabel");
    _controls_bar = add<eng::HBoxContainer>(_ui_layer, "ControlsBar");
    _start_btn = add<eng::Button>(_controls_bar, "StartBtn");
    _pause_btn = add<eng::Button>(_controls_bar, "PauseBtn");
    _speed_btn = add<eng::Button>(_controls_bar, "SpeedBtn");
    _restart_btn = add<eng::Button>(_controls_bar, "RestartBtn");
    _quit_btn = add<eng::Button>(_controls_bar, "QuitBtn");
    _start_btn->set_text("Iniciar");
    _pause_btn->set_text("Pausa");
    _speed_btn->set_text("1x");
    _restart_btn->set_text("Reiniciar");
    _quit_btn->set_text("Salir");
    _message_label = add<eng::Label>(_ui_layer, "MessageLabel");
    _mage_bar_label = add<eng::Label>(_ui_layer, "MageBarLabel");
    _mage_bar_label->set_text("Magos");
    _tower_shop = add<eng::GridContainer>(_ui_layer, "TowerShop");
    // The casts give all elements of the braced list one type, which the loop needs. Ignoring the
    // pointer keeps these containers from taking presses themselves.
    for (eng::Control* c : {static_cast<eng::Control*>(_top_bar), static_cast<eng::Control*>(_controls_bar),
                            static_cast<eng::Control*>(_mage_bar_label), _tower_shop})
        c->set_mouse_filter(eng::MouseFilter::Ignore);
}

// Services are found through the tree, so both lookups give null while the HUD is outside one, and
// callers need a fallback.
RunState* HUD::run_state() const { return get_tree() ? get_tree()->service<RunState>("RunState") : nullptr; }
GameData* HUD::game_data() const { return get_tree() ? get_tree()->service<GameData>("GameData") : nullptr; }
CombatManager* HUD::_combat_ptr() const { return _combat.valid() ? _combat.get() : nullptr; }

// Called from setup and from layout_for_viewport, whichever comes first; later calls keep the
// loaded layout.
void HUD::ensure_layout_loaded() {
    if (battle_hud_layout) return;
    // Never a HUD of empty rectangles: a missing file gives the built-in layout (and says so).
    battle_hud_layout = BattleHudLayout::load_or_default();
}

Rect2 HUD::layout_rect(const std::string& id) const {
    return battle_hud_layout ? battle_hud_layout->get_rect(id) : Rect2();
}

std::vector<std::string> HUD::get_battle_hud_target_ids() const {
    return battle_hud_layout ? battle_hud_layout->get_ids() : std::vector<std::string>{};
}

// Ownership travels from the old parent to the UI layer through the unique_ptr, so the HUD's raw
// pointers stay good. The control must have a parent; one already in the layer, such as the
// message label, is left alone.
void HUD::move_to_ui_layer(eng::Control* c) {
    if (!c || c->get_parent() == _ui_layer) return;
    eng::Node* parent = c->get_parent();
    std::unique_ptr<eng::Node> owned = parent->remove_child(c);
    _ui_layer->add_child_node(std::move(owned));
}

void HUD::setup(CombatManager* combat) {
    _combat = eng::NodeRef<CombatManager>(combat);
    ensure_layout_loaded();
    RunState* rs = run_state();
    std::string world_name = "Tierra", world_desc;
    if (GameData* gd = game_data()) {
        // Without RunState world 1 is used, and an empty name keeps the default. With no GameData
        // at all the opening message reads "Tierra: ".
        const WorldData& world = gd->get_world_def(rs ? rs->world : 1);
        if (!world.name.empty()) world_name = world.name;
        world_desc = world.description;
    }
    if (combat) {
        combat->wave_started.connect(this, [this](int i, int n) { _on_wave_started(i, n); });
        combat->wave_cleared.connect(this, [this](int i) { _on_wave_cleared(i); });
        combat->combat_won.connect(this, [this] { _on_combat_won(); });
        combat->combat_lost.connect(this, [this] { _on_combat_lost(); });
    }
    if (rs) {
        rs->gold_changed.connect(this, [this](int v) {
            if (_gold_label) _gold_label->set_text(std::to_string(v));
        });
        rs->lives_changed.connect(this, [this](int v) { write_lives(v); });
    }
    // Creating art and slots, moving controls and styling happen on the first call alone. The
    // values, shop buttons and layout after this block are renewed on every call.
    if (!_set_up) {
        connect_top_controls();
        build_art();
        build_speed_slots();
        // These must leave their bars before the bars are hidden below, because a hidden parent
        // hides its children as well.
        for (eng::Control* c : {static_cast<eng::Control*>(_lives_label), static_cast<eng::Control*>(_gold_label),
                                static_cast<eng::Control*>(_wave_label), static_cast<eng::Control*>(_message_label),
                                static_cast<eng::Control*>(_start_btn), static_cast<eng::Control*>(_pause_btn),
                                static_cast<eng::Control*>(_restart_btn), static_cast<eng::Control*>(_quit_btn)})
            move_to_ui_layer(c);
        for (eng::Control* c : {static_cast<eng::Control*>(_top_bar), _controls_bar, _tower_shop,
                                static_cast<eng::Control*>(_mage_bar_label), static_cast<eng::Control*>(_obj_label),
                                static_cast<eng::Control*>(_enemy_count_label), static_cast<eng::Control*>(_speed_btn)})
            c->hide();
        // One settings object is shared by the three counters, so layout_for_viewport can change
        // their font size in one place.
        _counter_style =
            eng::LabelSettings::make(COUNTER_FONT_SIZE, eng::Color::from_hex("FFE9A8"), 3, eng::Color(0.05, 0.08, 0.03, 0.95));
        for (eng::Label* l : {_lives_label, _gold_label, _wave_label}) {
            l->set_label_settings(_counter_style);
            l->set_horizontal_alignment(eng::HAlign::Center);
            l->set_vertical_alignment(eng::VAlign::Center);
            l->set_clip_text(false);
            l->set_mouse_filter(eng::MouseFilter::Ignore);
        }
        _message_style =
            eng::LabelSettings::make(MESSAGE_FONT_SIZE, eng::Color::from_hex("FFF0C8"), 2, eng::Color(0.03, 0.05, 0.02, 0.92));
        _message_label->set_label_settings(_message_style);
        _message_label->set_horizontal_alignment(eng::HAlign::Center);
        // Long wave hints wrap below the line instead of running off a narrow screen.
        _message_label->set_vertical_alignment(eng::VAlign::Top);
        _message_label->set_autowrap_mode(eng::AutowrapMode::Word);
        _message_label->set_mouse_filter(eng::MouseFilter::Ignore);
        style_top_controls();
    }
    for (eng::Button* b : {_start_btn, _pause_btn, _restart_btn, _quit_btn, _speed_btn}) b->set_text("");
    _pause_btn->set_disabled(false);
    // The signals report changes only, so the starting gold and lives are written by hand.
    if (rs) {
        _gold_label->set_text(std::to_string(rs->gold));
        write_lives(rs->lives);
    }
    build_shop_buttons();
    mark_speed_slot(_speed_index);
    // From here on a resize lays the HUD out; before this, _notification_resized ignores it
    // because the art and slots may not exist.
    _set_up = true;
    layout_for_viewport();
    set_message(world_name + ": " + world_desc);
}

void HUD::set_objective_text(const std::string& text) {
    if (_obj_label) _obj_label->set_text(text);
}

// Where the line sits depends on its text as well as on the routes: a longer text can need more
// lines and therefore a different gap.
void HUD::set_message(const std::string& text) {
    if (!_message_label) return;
    _message_label->set_text(text);
    // The arena hands its own routes over after the HUD's set-up; the line follows them.
    place_message();
}

std::string HUD::get_message() const { return _message_label ? _message_label->get_text() : std::string(); }

// Trims the message before storing it; "  Espera " has its first letter at 2 and its last at 7, so
// 6 characters are kept. A blank message leaves the stored one unchanged, so a caller can lock or
// unlock without repeating it.
void HUD::set_intro_locked(bool locked, const std::string& message) {
    _intro_locked = locked;
    std::string trimmed = message;
    const auto first = trimmed.find_first_not_of(" \t\n\r");
    if (first == std::string::npos)
        trimmed.clear();
    else
        trimmed = trimmed.substr(first, trimmed.find_last_not_of(" \t\n\r") - first + 1);
    if (!trimmed.empty()) _intro_lock_message = trimmed;
    _start_btn->set_disabled(locked);
    CombatManager* cm = _combat_ptr();
    // Unlocking alone does not free the pause button: it also needs a combat that has started.
    _pause_btn->set_disabled(locked || !cm || !cm->is_started);
}

// Shows value and maximum, such as "18/20". Without RunState the value stands in for the maximum,
// so 7 gives "7/7".
void HUD::write_lives(int value) {
    RunState* rs = run_state();
    if (_lives_label) _lives_label->set_text(std::to_string(value) + "/" + std::to_string(rs ? rs->max_lives : value));
}

// Runs every frame from _process, so the counters are right even where no change signal came.
// Without a combat manager it leaves the labels as they are.
void HUD::update_counters() {
    CombatManager* cm = _combat_ptr();
    RunState* rs = run_state();
    if (!cm) return;
    if (rs) {
        _gold_label->set_text(std::to_string(rs->gold));
        _lives_label->set_text(std::to_string(rs->lives) + "/" + std::to_string(rs->max_lives));
    }
    const WaveInfo info = cm->get_wave_info();
    // The wave index counts from zero: current 0 of 5 shows "1/5", and a negative index, with no
    // wave yet, shows "-/-".
    _wave_label->set_text(info.current >= 0 ? std::to_string(info.current + 1) + "/" + std::to_string(info.total)
                                            : std::string("-/-"));
}

// Announces the wave with its enemies and hint. An index out of range or a round that is not a
// dictionary leaves the wave empty, which ends as "Sin datos" and no hint. The "enemy_types" array
// is preferred, with "elements" as the substitute.
void HUD::_on_wave_started(int wave_index, int total) {
    CombatManager* cm = _combat_ptr();
    eng::Dictionary wave;
    if (cm && wave_index >= 0 && static_cast<size_t>(wave_index) < cm->rounds.size() &&
        cm->rounds[static_cast<size_t>(wave_index)].is_dict())
        wave = cm->rounds[static_cast<size_t>(wave_index)].as_dict();
    eng::Array entries;
    if (const eng::Variant* v = wave.find("enemy_types"); v && v->is_array())
        entries = v->as_array();
    else if (const eng::Variant* e = wave.find("elements"); e && e->is_array())
        entries = e->as_array();
    std::vector<std::string> names;
    GameData* gd = game_data();
    for (const eng::Variant& entry : entries) {
        const std::string id = entry.is_string() ? entry.as_string() : entry.to_display();
        const std::string name = gd ? gd->get_enemy_name(id) : id;
        // Compared by display name, not id, so two enemies with the same name are listed once; the
        // order of first appearance is kept.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    std::string summary;
    if (names.empty()) {
        summary = "Sin datos";
    } else if (names.size() <= 3) {
        for (size_t i = 0; i < names.size(); ++i) summary += (i ? " | " : "") + names[i];
    } else {
        // Keeps the line short: five names A to E become "A | B | C +2".
        summary = names[0] + " | " + names[1] + " | " + names[2] + " +" + std::to_string(names.size() - 3);
    }
    std::string msg = "Oleada " + std::to_string(wave_index + 1) + "/" + std::to_string(total) + ": " + summary;
    const std::string hint = wave.get("hint", eng::Variant("")).as_string();
    if (!hint.empty()) msg += ". " + hint;
    set_message(msg);
}

void HUD::_on_wave_cleared(int) { set_message("Oleada superada. Reacomoda tus magos."); }

void HUD::_on_combat_won() {
    set_message("Combate completado.");
    _start_btn->set_disabled(true);
    _pause_btn->set_disabled(true);
    clear_selected_tower();
}

void HUD::_on_combat_lost() {
    set_message("La base fue destruida.");
    _start_btn->set_disabled(true);
    _pause_btn->set_disabled(true);
    clear_selected_tower();
}

// The HUD ignores the time scale, so delta is real time. The effect clock applies the scale
// itself: 0.016 s at double speed adds 0.032 to _fx_time but 0.016 to _real_time.
void HUD::_process(double delta) {
    _real_time += delta;
    if (!_combat_ptr()) return;
    const double scale = get_tree() ? get_tree()->get_time_scale() : 1.0;
    _fx_time += delta * scale;
    update_counters();
    sync_speed_slots();
}

void HUD::_notification_resized() {
    if (_set_up) layout_for_viewport();
}

// ---------------------------------------------------------------- placement

Rect2 HUD::screen_rect() const {
    // Outside a tree the reference size stands in, so the placing code still has a real size to
    // work with.
    const Vector2 size = get_tree() ? get_tree()->get_viewport_size() : HUD_REFERENCE_VIEWPORT_SIZE;
    return Rect2(Vector2(), size);
}

Rect2 HUD::battle_rect() const {
    if (CombatManager* cm = _combat_ptr()) return cm->get_battle_rect();
    return screen_rect();
}

Rect2 HUD::hud_battle_rect() const {
    // On screens narrower than 4:3 the fitted battlefield reaches past the screen's sides; the
    // HUD keeps to the part that is on screen.
    const Rect2 b = battle_rect();
    const Rect2 v = screen_rect();
    const Rect2 in = b.intersection(v);
    // If field and screen do not overlap, the whole field is used, as an empty rectangle would
    // collapse the controls placed from it.
    return empty_rect(in) ? b : in;
}

// Scales x and y separately, so proportions can change, unlike in the fitted helpers below. On a
// field of half the reference size, (120, 773, 71, 69) becomes (60, 386.5, 35.5, 34.5) from the
// field's corner.
Rect2 HUD::reference_rect_to_screen_rect(const Rect2& r, const Rect2& b) {
    const double sx = b.size.x / HUD_REFERENCE_VIEWPORT_SIZE.x;
    const double sy = b.size.y / HUD_REFERENCE_VIEWPORT_SIZE.y;
    return Rect2(b.position.x + r.position.x * sx, b.position.y + r.position.y * sy, r.size.x * sx, r.size.y * sy);
}

// Follows height alone and never goes above 1, so a large field does not enlarge the art;
// HUD_MIN_SCALE is the lower limit. A height that is not positive gives 1 instead of a meaningless
// ratio.
double HUD::hud_scale(const Rect2& b) {
    if (!(b.size.y > 0)) return 1.0;
    return std::clamp(b.size.y / HUD_REFERENCE_VIEWPORT_SIZE.y, HUD_MIN_SCALE, 1.0);
}

// Fits the bar by one scale for both axes, the smallest that the field's height, the free width
// and the screen edges ask for. A bar 1000 wide with 800 available gets 0.8; if half_room is then
// 350, at most 700 fits and the scale drops to 0.7.
Rect2 HUD::top_bar_screen_rect(const Rect2& t, const Rect2& b, const Rect2& v) {
    if (empty_rect(t)) return {};
    const double k = hud_scale(b);
    // The floor of 320 keeps the scale positive when the margins use up a narrow field.
    const double available = std::max(320.0, b.size.x - 2 * HUD_TOP_SIDE_SAFE_MARGIN * k);
    double scale = std::min(k, available / std::max(1.0, t.size.x));
    const double centre = b.position.x + b.size.x / 2 + HUD_TOP_HORIZONTAL_OFFSET * k;
    // The rightward shift must not push the bar off a narrow screen.
    const double half_room = std::min(centre - v.position.x, v.position.x + v.size.x - centre) - HUD_SCREEN_EDGE_MARGIN;
    if (half_room > 0 && t.size.x * scale > 2 * half_room) scale = 2 * half_room / t.size.x;
    const Vector2 size = t.size * scale;
    return Rect2(std::floor(centre - size.x / 2), std::floor(b.position.y + HUD_TOP_MARGIN * k), std::floor(size.x),
                 std::floor(size.y));
}

// Keeps a child's share of the bar. With the art at (100, 10), 1000x100, a child at (300, 30),
// 200x50, starts 0.2 across and 0.2 down; in a fitted bar at the origin, 500x50, it becomes (100,
// 10, 100, 25).
Rect2 HUD::top_bar_child_screen_rect(const Rect2& t, const Rect2& c, const Rect2& f) {
    if (empty_rect(t) || empty_rect(c)) return {};
    const double tw = std::max(1.0, t.size.x), th = std::max(1.0, t.size.y);
    const Vector2 rel_pos((c.position.x - t.position.x) / tw, (c.position.y - t.position.y) / th);
    const Vector2 rel_size(c.size.x / tw, c.size.y / th);
    return Rect2(std::floor(f.position.x + rel_pos.x * f.size.x), std::floor(f.position.y + rel_pos.y * f.size.y),
                 std::floor(rel_size.x * f.size.x), std::floor(rel_size.y * f.size.y));
}

// Uses the scale the bar really got, taken from its fitted height, so both shrink together. The
// line is centred on the field whatever its reference x, and the gap below the bar never falls
// under 8 pixels.
Rect2 HUD::message_screen_rect(const Rect2& t, const Rect2& m, const Rect2& f, const Rect2& b) {
    if (empty_rect(m)) return {};
    const double k = f.size.y / std::max(1.0, t.size.y);
    const double width = std::min(b.size.x - 2 * HUD_MESSAGE_SIDE_SAFE_MARGIN, m.size.x * k);
    const double height = m.size.y * k;
    const double gap = std::max(8.0, (m.position.y - (t.position.y + t.size.y)) * k);
    return Rect2(std::floor(b.position.x + (b.size.x - width) / 2), std::floor(f.position.y + f.size.y + gap),
                 std::floor(width), std::floor(height));
}

// The size takes the strictest of three limits: field height, screen width and the share of screen
// height allowed. Ratios of 1, 0.9 and 0.75 give 0.75. The centre follows the field, but the
// bottom edge hangs from the screen.
Rect2 HUD::grimoire_screen_rect(const Rect2& g, const Rect2& v, const Rect2& b) {
    if (empty_rect(g)) return {};
    const double k = hud_scale(b);
    const double available = std::max(320.0, v.size.x - 2 * GRIMOIRE_SIDE_SAFE_MARGIN * k);
    const double highest = v.size.y * GRIMOIRE_MAX_HEIGHT_RATIO;
    const double scale =
        std::min({k, available / std::max(1.0, g.size.x), highest / std::max(1.0, g.size.y)});
    const Vector2 size = g.size * scale;
    const double centre = b.size.x > 0 ? b.position.x + (g.position.x + g.size.x / 2) / HUD_REFERENCE_VIEWPORT_SIZE.x * b.size.x
                                       : v.position.x + v.size.x / 2;
    double x = centre - size.x / 2;
    // Keep the side margins, or centre the grimoire on a screen too narrow for both.
    const double margin = GRIMOIRE_SIDE_SAFE_MARGIN * k;
    const double lo = v.position.x + margin;
    const double hi = v.position.x + v.size.x - margin - size.x;
    // std::clamp is undefined when its lower bound exceeds its upper one, so the too-narrow case
    // has to be handled separately.
    x = lo <= hi ? std::clamp(x, lo, hi) : v.position.x + (v.size.x - size.x) / 2;
    return Rect2(std::floor(x), std::floor(v.position.y + v.size.y - GRIMOIRE_BOTTOM_MARGIN * k - size.y),
                 std::floor(size.x), std::floor(size.y));
}

// The same proportional mapping as for the top bar's children, but without rounding, so the cards
// follow the drawn grimoire exactly.
Rect2 HUD::card_in_frame(const Rect2& g, const Rect2& k, const Rect2& a) {
    if (empty_rect(g) || empty_rect(k)) return {};
    const double gw = std::max(1.0, g.size.x), gh = std::max(1.0, g.size.y);
    return Rect2(a.position.x + (k.position.x - g.position.x) / gw * a.size.x,
                 a.position.y + (k.position.y - g.position.y) / gh * a.size.y, k.size.x / gw * a.size.x,
                 k.size.y / gh * a.size.y);
}

// Anchors go to the top left first, so that position and size are plain coordinates. The minimum
// sizes are cleared before set_size, since a leftover minimum could keep a control larger than its
// slot.
void HUD::place_control(eng::Control* c, const Rect2& r) {
    if (!c) return;
    c->set_anchors_preset(eng::LayoutPreset::TopLeft, true);
    if (auto* b = dynamic_cast<eng::Button*>(c)) b->set_custom_minimum_size(Vector2());
    c->set_custom_minimum_size(Vector2());
    c->set_position(r.position);
    c->set_size(r.size);
    // With the pivot in the middle, a scaled control grows evenly around its centre; it depends on
    // the size, so it is renewed at each placement.
    c->set_pivot_offset(r.size * 0.5);
}

// An empty fitted rectangle falls back to the direct mapping of the layout entry. If that entry is
// empty too, the control ends with no size at the field's corner.
void HUD::place_from_layout(eng::Control* c, const std::string& id, const Rect2& fitted) {
    place_control(c, empty_rect(fitted) ? reference_rect_to_screen_rect(layout_rect(id), hud_battle_rect()) : fitted);
}

// The order counts: the top bar is fitted before the children measured in it, the fonts are sized
// before the message is measured, and the grimoire is placed before the cards that read its
// rectangle.
void HUD::layout_for_viewport() {
    ensure_layout_loaded();
    const Rect2 b = hud_battle_rect();
    const Rect2 v = screen_rect();
    const Rect2 t = layout_rect("top_bar_art");
    const Rect2 f = top_bar_screen_rect(t, b, v);
    place_from_layout(_top_bar_art, "top_bar_art", f);
    const Rect2 g = layout_rect("grimoire_art");
    // The unclipped battlefield is passed here, so the grimoire's centre keeps its place on the
    // field even where the field reaches past the screen.
    place_from_layout(_grimoire_art, "grimoire_art", grimoire_screen_rect(g, v, battle_rect()));
    auto child = [&](eng::Control* c, const std::string& id) {
        place_from_layout(c, id, top_bar_child_screen_rect(t, layout_rect(id), f));
    };
    child(_start_btn, "start");
    child(_pause_btn, "pause");
    child(_restart_btn, "restart");
    child(_quit_btn, "back");
    child(_lives_label, "lives");
    child(_gold_label, "gold");
    child(_wave_label, "wave");
    // Text shrinks with the HUD on a short field, so it stays inside its painted boxes.
    const double k = hud_scale(b);
    // An unchanged size returns early and leaves the labels alone. Otherwise the shared style is
    // altered once and handed again to each label that uses it.
    auto resize_text = [k](const std::shared_ptr<eng::LabelSettings>& style, int size,
                           std::initializer_list<eng::Label*> labels) {
        const int wanted = DisplayProfile::shrunk_font_size(size, k);
        if (!style || style->font_size == wanted) return;
        style->font_size = wanted;
        for (eng::Label* l : labels)
            if (l) l->set_label_settings(style);
    };
    resize_text(_counter_style, COUNTER_FONT_SIZE, {_lives_label, _gold_label, _wave_label});
    resize_text(_message_style, MESSAGE_FONT_SIZE, {_message_label});
    place_message();
    static const char* slot_ids[3] = {"speed_1x", "speed_2x", "speed_3x"};
    for (size_t i = 0; i < _speed_buttons.size() && i < 3; ++i) child(_speed_buttons[i], slot_ids[i]);

    // Cards sit on the grimoire as drawn; a picture not yet placed falls back to the mapping.
    Rect2 frame = _grimoire_art ? _grimoire_art->get_rect() : Rect2();
    if (frame.size.x <= 2 || frame.size.y <= 2) frame = reference_rect_to_screen_rect(g, b);
    for (auto& [id, button] : _shop_buttons) {
        Rect2 r = card_in_frame(g, layout_rect("card_" + id), frame);
        // A card missing from the layout takes its painted slot from the built-in reference; an id
        // unknown to both keeps its present place.
        if (empty_rect(r)) r = card_in_frame(GRIMOIRE_REFERENCE_ART_RECT, GRIMOIRE_REFERENCE_CARD_RECT(id), frame);
        if (empty_rect(r)) continue;
        place_control(button, r);
    }
}

void HUD::refresh_layout() { layout_for_viewport(); }

std::vector<std::vector<Vector2>> HUD::routes_on_screen() const {
    std::vector<std::vector<Vector2>> out;
    CombatManager* cm = _combat_ptr();
    if (!cm) return out;
    // The layout's design points through the field as it is now: the walked routes may still be
    // those of the last screen size while a resize reaches the HUD first.
    if (cm->current_layout_data.routes_px && !cm->current_layout_data.routes_px->empty()) {
        const Rect2 field = cm->get_battle_rect();
        for (const WorldRoute& route : *cm->current_layout_data.routes_px) {
            std::vector<Vector2>& r = out.emplace_back();
            for (const Vector2& p : route) r.push_back(cm->design_to_screen(p, field));
        }
        return out;
    }
    // These points are copied without conversion, so they are taken to be in screen coordinates
    // already.
    for (const WorldRoute& route : cm->get_path_routes()) out.emplace_back(route.begin(), route.end());
    return out;
}

// Projects the routes' stretches inside the message's band onto the x axis, sorts them and sweeps
// for the widest gap. On a line from 0 to 1000, blocked ranges 200-300 and 250-500 leave 0-200 and
// 500-1000, so the message gets x 500 and width 500.
Rect2 HUD::message_clear_of_routes(const Rect2& m, double band_height, const std::vector<std::vector<Vector2>>& routes,
                                   double clearance) {
    if (empty_rect(m)) return m;
    const double top = m.position.y - clearance, bottom = m.position.y + std::max(band_height, m.size.y) + clearance;
    // The x ranges that some route covers within the band, widened by the clearance.
    std::vector<std::pair<double, double>> blocked;
    for (const auto& route : routes)
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            const Vector2 a = route[i], b = route[i + 1];
            double t0 = 0.0, t1 = 1.0;
            const double dy = b.y - a.y;
            // A level segment would divide by almost zero below; it blocks its full width if it
            // lies in the band and nothing otherwise.
            if (std::abs(dy) < 1e-9) {
                if (a.y < top || a.y > bottom) continue;
            } else {
                // Finds the fractions of the segment at which it enters and leaves the band. From
                // y 0 to 200 with a band of 50 to 100 these are 0.25 and 0.5; if x runs from 0 to
                // 400, it covers 100 to 200 before the clearance is added.
                double ta = (top - a.y) / dy, tb = (bottom - a.y) / dy;
                if (ta > tb) std::swap(ta, tb);
                t0 = std::max(t0, ta);
                t1 = std::min(t1, tb);
                if (t0 > t1) continue;
            }
            const double x0 = a.x + (b.x - a.x) * t0, x1 = a.x + (b.x - a.x) * t1;
            blocked.emplace_back(std::min(x0, x1) - clearance, std::max(x0, x1) + clearance);
        }
    std::sort(blocked.begin(), blocked.end());
    // The widest free span of the line; the whole line when no route reaches it.
    const double left = m.position.x, right = m.position.x + m.size.x;
    double best_from = left, best_to = left, from = left;
    auto consider = [&](double to) {
        // The strict comparison keeps the leftmost of equally wide gaps.
        if (to - from > best_to - best_from) best_from = from, best_to = to;
    };
    for (const auto& [x0, x1] : blocked) {
        if (x1 <= from) continue;
        // The ranges are sorted by left edge, so none of the later ones can reach the line either.
        if (x0 >= right) break;
        consider(std::min(x0, right));
        // Overlapping ranges may end earlier than one already passed; taking the maximum stops the
        // sweep from moving back.
        from = std::max(from, x1);
    }
    if (from < right) consider(right);
    if (best_to - best_from < 1.0) return m;  // roads everywhere: nowhere better to go
    // Rounds inward to stay within the gap: 200.4 to 499.7 becomes x 201 with width 298, ending at
    // 499.
    return Rect2(std::ceil(best_from), m.position.y, std::floor(best_to) - std::ceil(best_from), m.size.y);
}

void HUD::place_message() {
    if (!_message_label) return;
    const Rect2 b = hud_battle_rect();
    const Rect2 t = layout_rect("top_bar_art");
    const Rect2 f = top_bar_screen_rect(t, b, screen_rect());
    Rect2 m = message_screen_rect(t, layout_rect("message"), f, b);
    if (empty_rect(m)) m = reference_rect_to_screen_rect(layout_rect("message"), b);
    const double line = eng::Canvas::line_height(_message_label->text_style());
    // The clearance is a reference distance, so it scales with the height of the whole
    // battlefield, as the drawn roads do.
    const double clearance = MESSAGE_ROUTE_CLEARANCE * battle_rect().size.y / HUD_REFERENCE_VIEWPORT_SIZE.y;
    const std::vector<std::vector<Vector2>> routes = routes_on_screen();
    // The widest free span for one line of room, then for more while the text needs more lines
    // at that span's width than the room it was chosen for.
    Rect2 chosen = m;
    for (int lines = 1; lines <= MESSAGE_MAX_LINES; ++lines) {
        // More lines make a deeper band, which can meet more routes and change the gap. The label
        // has to be placed before its lines are counted, because wrapping depends on its width;
        // after MESSAGE_MAX_LINES tries the last place stands.
        chosen = message_clear_of_routes(m, line * lines, routes, clearance);
        place_control(_message_label, chosen);
        if (_message_label->get_line_count() <= lines) break;
    }
}

// ---------------------------------------------------------------- target rectangles

eng::Button* HUD::speed_button(int index) const {
    return index >= 0 && static_cast<size_t>(index) < _speed_buttons.size() ? _speed_buttons[static_cast<size_t>(index)]
                                                                             : nullptr;
}

// Null when the tower has no card. own_rect turns that into an empty rectangle, which the tutorial
// treats as no target.
eng::Button* HUD::shop_button(const std::string& tower_id) const {
    auto it = _shop_buttons.find(tower_id);
    return it == _shop_buttons.end() ? nullptr : it->second;
}

namespace {
// The control's own rectangle on screen, without the 1.03 scale of an active card.
Rect2 own_rect(const eng::Control* c) {
    if (!c) return {};
    Vector2 origin;
    // A control's position is relative to its parent, so the parent's global position is added;
    // under a parent that is not a Control the origin stays at zero.
    if (auto* parent = dynamic_cast<const eng::Control*>(c->get_parent())) origin = parent->get_global_position();
    return Rect2(origin + c->get_position(), c->get_size());
}
}  // namespace

Rect2 HUD::get_grimoire_card_global_rect(const std::string& tower_id) const { return own_rect(shop_button(tower_id)); }

Rect2 HUD::get_grimoire_art_global_rect() const { return own_rect(_grimoire_art); }

// Answers with where things are now, not with the layout's reference values. "battle_area" has no
// control and gives the whole battlefield, even the part beyond the screen; an unknown id gives an
// empty rectangle.
Rect2 HUD::get_battle_hud_target_global_rect(const std::string& id) const {
    if (id == "battle_area") return battle_rect();
    if (id == "top_bar_art") return own_rect(_top_bar_art);
    if (id == "message") return own_rect(_message_label);
    if (id == "lives") return own_rect(_lives_label);
    if (id == "gold") return own_rect(_gold_label);
    if (id == "wave") return own_rect(_wave_label);
    if (id == "start") return own_rect(_start_btn);
    if (id == "pause") return own_rect(_pause_btn);
    if (id == "restart") return own_rect(_restart_btn);
    if (id == "back") return own_rect(_quit_btn);
    if (id == "speed_1x") return own_rect(speed_button(0));
    if (id == "speed_2x") return own_rect(speed_button(1));
    if (id == "speed_3x") return own_rect(speed_button(2));
    if (id == "grimoire_art") return get_grimoire_art_global_rect();
    // rfind with start 0 tests for the prefix alone, and substr(5) removes it: "card_cannon" looks
    // up the card of "cannon".
    if (id.rfind("card_", 0) == 0) return get_grimoire_card_global_rect(id.substr(5));
    return {};
}

}  // namespace game
