/*
 * Counts which enemy types a battle brings, orders them, and shows them as a centred panel of
 * cards that fades in, stays a moment and fades out. Entering the tree runs theme, texts, cards,
 * layout and intro in that order; the layout reads the column count that the card step sets.
 * _enemy_ids and _enemy_order carry the result from counting to card building, and resolved_ says
 * whether the counting has been done. After that, callbacks drive it: the timer starts the exit,
 * and the end of the fade-out emits intro_finished and queues the panel for deletion. Meanwhile
 * _process keeps the panel fitted to the screen.
 */
#include "game/ui/EnemyIntelPanel.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "engine/core/Log.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/CenterContainer.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/ui/ControlLook.hpp"

namespace game {

using eng::Color;
using eng::Vector2;

namespace {

// Appends to `out` the ids of `ids` that `known` accepts, each once, in their order.
template <class Known>
void add_known_ids(const eng::Array& ids, const Known& known, std::vector<std::string>& out) {
    for (const eng::Variant& v : ids) {
        // `out` may already hold ids from an earlier list, so duplicates are dropped across calls
        // as well as within one list. The first appearance fixes the position.
        std::string id = v.as_string();
        if (!known(id)) continue;
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    }
}

}  // namespace

EnemyIntelPanel::EnemyIntelPanel() : eng::CanvasLayer("EnemyIntelPanel") {
    layer = LAYER;
    // Runs through the tutorial's pause; the timer and fades use real time.
    set_process_mode(eng::ProcessMode::Always);
    set_ignore_time_scale(true);
    // The nodes exist from construction on, so the getters and _enter_tree can use the node
    // pointers without waiting for the tree.
    build_skeleton();
}

EnemyIntelPanel::~EnemyIntelPanel() = default;

// Builds the bare node tree once; colours, sizes and texts come later, in _enter_tree. Each parent
// takes ownership of its child through the unique_ptr, and the members keep plain pointers to
// nodes that live as long as this panel keeps them.
void EnemyIntelPanel::build_skeleton() {
    auto* root = add_child(std::make_unique<eng::Control>("UIRoot"));
    fill_parent_ignoring_pointer(root);
    ui_root_ = root;

    overlay_ = root->add_child(std::make_unique<eng::ColorRect>("Overlay"));
    fill_parent_ignoring_pointer(overlay_);

    // The wrapper is a sibling of the overlay, not its parent, so the scale _fit_to_screen puts on
    // it shrinks the panel while the overlay still covers the whole screen.
    auto* center = root->add_child(std::make_unique<eng::CenterContainer>("CenterWrap"));
    fill_parent_ignoring_pointer(center);
    center_wrap_ = center;

    panel_ = center->add_child(std::make_unique<eng::PanelContainer>("Panel"));
    panel_->set_mouse_filter(eng::MouseFilter::Ignore);
    margin_ = panel_->add_child(std::make_unique<eng::MarginContainer>("Margin"));
    margin_->set_mouse_filter(eng::MouseFilter::Ignore);
    vbox_ = margin_->add_child(std::make_unique<eng::VBoxContainer>("VBox"));
    vbox_->set_mouse_filter(eng::MouseFilter::Ignore);
    auto* header = vbox_->add_child(std::make_unique<eng::VBoxContainer>("Header"));
    header->set_mouse_filter(eng::MouseFilter::Ignore);
    title_label_ = header->add_child(std::make_unique<eng::Label>("TitleLabel"));
    subtitle_label_ = header->add_child(std::make_unique<eng::Label>("SubtitleLabel"));
    cards_grid_ = vbox_->add_child(std::make_unique<eng::GridContainer>("CardsGrid"));
    cards_grid_->set_mouse_filter(eng::MouseFilter::Ignore);
}

eng::Control* EnemyIntelPanel::get_panel() const { return panel_; }

// Null while the panel is outside a tree or the service is not found, so callers test the result
// before using it.
GameData* EnemyIntelPanel::game_data() const {
    return get_tree() ? get_tree()->service<GameData>("GameData") : nullptr;
}

RunState* EnemyIntelPanel::run_state() const {
    return get_tree() ? get_tree()->service<RunState>("RunState") : nullptr;
}

// ---------------------------------------------------------------- configuration and counts

void EnemyIntelPanel::configure_for_battle(int world_id, const eng::Dictionary& node_data,
                                           const eng::Array& battle_rounds) {
    // World numbers start at 1; zero or a negative number becomes 1.
    _world_id = std::max(1, world_id);
    _node_data = node_data;        // Variant copies are deep
    _battle_rounds = battle_rounds;
    configured_ = true;
    // Forgets the result of an earlier call. If GameData cannot be reached yet, resolved_ stays
    // false and _build_cards does the counting when the panel enters the tree.
    resolved_ = false;
    _enemy_ids.clear();
    _enemy_order.clear();
    if (game_data()) {
        _enemy_ids = _resolve_battle_enemy_ids();
        _enemy_order = build_enemy_order(_enemy_ids);
        resolved_ = true;
    }
}

// The filter for every source of ids. Without GameData no id is known, so the extraction methods
// return empty lists rather than unchecked ids.
bool EnemyIntelPanel::is_known_enemy(const std::string& id) const {
    GameData* gd = game_data();
    return gd && !id.empty() && gd->ENEMY_TYPES().has(id);
}

// Lists a type once however often the wave names it, which lets the caller add one per wave. A
// round that is not a dictionary, or whose "enemy_types" is not an array, gives an empty list.
std::vector<std::string> EnemyIntelPanel::_extract_enemy_ids_from_round(const eng::Variant& round_data) const {
    std::vector<std::string> out;
    if (!round_data.is_dict()) return out;
    const eng::Variant types = round_data.as_dict().get("enemy_types", eng::Variant());
    const auto known = [this](const std::string& id) { return is_known_enemy(id); };
    if (types.is_array()) add_known_ids(types.as_array(), known, out);
    return out;
}

std::vector<std::string> EnemyIntelPanel::_extract_enemy_ids_from_node_data() const {
    std::vector<std::string> out;
    const auto known = [this](const std::string& id) { return is_known_enemy(id); };
    // The three lists are merged in this order, not tried as alternatives; an id found in two of
    // them is kept once.
    for (const char* key : {"enemy_types", "enemy_ids", "enemy_pool"}) {
        const eng::Variant list = _node_data.get(key, eng::Variant());
        if (list.is_array()) add_known_ids(list.as_array(), known, out);
    }
    return out;
}

// Used only to ask what the world has unlocked. Without RunState the answer is battle 1, the
// earliest stage.
int EnemyIntelPanel::_resolve_battle_number() const {
    RunState* rs = run_state();
    if (!rs) return 1;
    const eng::Variant id = _node_data.get("id", eng::Variant());
    // Node id 0 is valid. A missing, non-integer or negative id falls through to the run's current
    // battle.
    if (id.is_int() && id.as_int() >= 0) return rs->get_battle_number_for_node(int(id.as_int()));
    return rs->get_current_battle_number();
}

// Tries the sources from most to least exact and stops at the first that yields a known enemy. For
// waves {a, a, b} and {a} the first source gives a = 2 and b = 1, since the repeat inside a wave
// does not count. The later sources have no wave data, so each id gets 1. Without GameData the
// result is empty.
EnemyWaveCounts EnemyIntelPanel::_resolve_battle_enemy_ids() const {
    EnemyWaveCounts counts;
    GameData* gd = game_data();
    if (!gd) return counts;
    // 1. The waves: one count per wave that brings the type.
    for (const eng::Variant& round : _battle_rounds)
        for (const std::string& id : _extract_enemy_ids_from_round(round)) ++counts[id];
    if (!counts.empty()) return counts;
    // 2. The node record's own enemy lists.
    for (const std::string& id : _extract_enemy_ids_from_node_data()) counts[id] = 1;
    if (!counts.empty()) return counts;
    // 3. What the world has unlocked by this battle, plus its boss on a boss node.
    for (const std::string& id : gd->get_unlocked_enemy_types(_world_id, _resolve_battle_number()))
        if (is_known_enemy(id)) counts[id] = 1;
    if (_node_data.get("type", eng::Variant()).as_string() == "boss") {
        // The boss may already be among the unlocked types; assigning 1 instead of adding keeps
        // its count the same.
        const std::string& boss = gd->get_world_def(_world_id).boss_enemy_type;
        if (is_known_enemy(boss)) counts[boss] = 1;
    }
    return counts;
}

// Walks both texts together, taking a digit run as one number and any other character in lower
// case. "orc2" comes before "orc10" because the run "2" is shorter than "10", although '2' is
// greater than '1' as a character.
bool EnemyIntelPanel::natural_less(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const unsigned char ca = a[i], cb = b[j];
        if (std::isdigit(ca) && std::isdigit(cb)) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            // Compare the runs as numbers without overflow: strip leading zeros, then length.
            size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0') ++si;
            while (sj + 1 < ej && b[sj] == '0') ++sj;
            // With leading zeros gone, the longer run is the larger number, and runs of equal
            // length compare correctly as text. The stripping leaves at least one digit, so "000"
            // becomes "0".
            const size_t li = ei - si, lj = ej - sj;
            if (li != lj) return li < lj;
            const int cmp = a.compare(si, li, b, sj, lj);
            if (cmp != 0) return cmp < 0;
            // Equal numbers: both positions jump past their whole run, which may differ in length,
            // as in "07" and "7".
            i = ei;
            j = ej;
            continue;
        }
        const int la = std::tolower(ca), lb = std::tolower(cb);
        if (la != lb) return la < lb;
        ++i;
        ++j;
    }
    // At least one text is used up here, so the one with nothing left sorts first: "orc" before
    // "orc2".
    if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
    return a < b;  // equal ignoring case: a fixed order all the same
}

std::vector<std::string> EnemyIntelPanel::build_enemy_order(const EnemyWaveCounts& counts) {
    std::vector<std::string> ids;
    for (const auto& [id, n] : counts) ids.push_back(id);
    // natural_less separates any two different ids, so the order is fully determined. Counts
    // {orc10: 1, orc2: 1, troll: 3} give troll, orc2, orc10.
    std::stable_sort(ids.begin(), ids.end(), [&](const std::string& x, const std::string& y) {
        const int cx = counts.at(x), cy = counts.at(y);
        if (cx != cy) return cx > cy;
        return natural_less(x, y);
    });
    return ids;
}

// The minimum is applied last and so wins over the screen: with two columns a 500 px screen gives
// 420, while a 400 px screen leaves 320 and still gives 360. _fit_to_screen then handles what does
// not fit.
double EnemyIntelPanel::panel_width_for(double screen_width, int columns) {
    const double target = columns <= 1 ? PANEL_SINGLE_COLUMN_WIDTH : PANEL_TWO_COLUMN_WIDTH;
    const double available = screen_width - 2.0 * PANEL_MARGIN;
    return std::max(PANEL_MIN_WIDTH, std::min({PANEL_MAX_WIDTH, available, target}));
}

// ---------------------------------------------------------------- entering the tree

void EnemyIntelPanel::_enter_tree() {
    // The order of the calls below matters: the cards set the grid's columns, the layout picks the
    // width from them, and the intro comes last, on a finished panel.
    layer = LAYER;
    shown_time_ = 0.0;
    _apply_panel_theme();
    _refresh_copy();
    _build_cards();
    _layout_panel();
    _play_intro_sequence();
}

void EnemyIntelPanel::_apply_panel_theme() {
    overlay_->set_color(Color(0.02, 0.03, 0.05, 0.78));

    auto box = eng::StyleBoxFlat::make(Color(0.05, 0.07, 0.10, 0.96));
    // Corners 0 and 1 are the top pair and 2 and 3 the bottom pair, the same numbering rounded_box
    // uses for the cards.
    box->set_border_width_all(3);
    box->set_border_color(Color(0.90, 0.72, 0.38, 0.95));
    box->set_corner_radius(0, 28);
    box->set_corner_radius(1, 28);
    box->set_corner_radius(2, 24);
    box->set_corner_radius(3, 24);
    box->set_shadow_color(Color(0, 0, 0, 0.42));
    box->set_shadow_size(24);
    panel_->add_theme_stylebox_override("panel", box);
    panel_->set_h_size_flags(eng::SizeFlags::SHRINK_CENTER);
    panel_->set_v_size_flags(eng::SizeFlags::SHRINK_CENTER);

    // Inner breathing room of the box (the box itself has no content margins).
    margin_->add_theme_constant_override("margin_left", 28);
    margin_->add_theme_constant_override("margin_right", 28);
    margin_->add_theme_constant_override("margin_top", 24);
    margin_->add_theme_constant_override("margin_bottom", 26);
    margin_->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    vbox_->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    vbox_->add_theme_constant_override("separation", 18);

    title_label_->set_label_settings(eng::LabelSettings::make(38, Color::from_hex("FFF2CB")));
    subtitle_label_->set_label_settings(eng::LabelSettings::make(18, Color::from_hex("D8E6EF")));
    // Wrapping lets the long sentence follow the panel's width instead of forcing the panel to be
    // as wide as the text.
    subtitle_label_->set_autowrap_mode(eng::AutowrapMode::Word);

    cards_grid_->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    cards_grid_->add_theme_constant_override("h_separation", 18);
    cards_grid_->add_theme_constant_override("v_separation", 18);
}

void EnemyIntelPanel::_refresh_copy() {
    title_label_->set_text("Panel de Inteligencia");
    // Stays in the text when GameData is out of reach or the world has no name.
    std::string world_name = "Zona";
    if (GameData* gd = game_data()) {
        const std::string& n = gd->get_world_def(_world_id).name;
        if (!n.empty()) world_name = n;
    }
    subtitle_label_->set_text("Amenazas detectadas en " + world_name +
                              ". Aprovecha sus debilidades antes de soltar la primera oleada.");
}

void EnemyIntelPanel::_build_cards() {
    // Dropped now, not at the end of the frame, so the grid never lays out stale cards.
    while (!cards_grid_->get_children().empty())
        cards_grid_->remove_child(cards_grid_->get_children().back().get());
    // Counts again when nothing was resolved earlier or when the earlier result was empty, as the
    // services may be reachable only now.
    if (_enemy_ids.empty() || !resolved_) {
        _enemy_ids = _resolve_battle_enemy_ids();
        _enemy_order = build_enemy_order(_enemy_ids);
        resolved_ = true;
    }
    // Last source: the world's general enemy list, each known id with a count of 1. If that is
    // empty too, the panel shows its heading without cards.
    if (_enemy_ids.empty()) {
        if (GameData* gd = game_data())
            for (const std::string& id : gd->get_world_enemy_intel(_world_id))
                if (is_known_enemy(id)) _enemy_ids[id] = 1;
        _enemy_order = build_enemy_order(_enemy_ids);
    }
    // Must be set before _layout_panel, which turns one column into the 400 px width and two into
    // 860 px.
    cards_grid_->set_columns(_enemy_order.size() == 1 ? 1 : 2);
    for (const std::string& id : _enemy_order) {
        auto it = _enemy_ids.find(id);
        cards_grid_->add_child(_build_enemy_card(id, it == _enemy_ids.end() ? 1 : it->second));
    }
}

void EnemyIntelPanel::_layout_panel() {
    if (!get_tree()) return;
    const double screen_w = get_tree()->get_viewport_size().x;
    // Remembered so that _process can tell a changed screen width from an unchanged one.
    last_screen_width_ = screen_w;
    const double w = panel_width_for(screen_w, cards_grid_->get_columns());
    // This is only a lower limit: height 0 leaves the height to the content, and wide cards can
    // still push the panel past w.
    panel_->set_custom_minimum_size(Vector2(w, 0));
    _fit_to_screen();
}

// Two cards side by side need about 1000 px (picture frames of 208 px plus their texts), more
// than the panel width leaves on a narrow screen; without this the centred panel would run off
// both edges. The whole panel is scaled down so it keeps the screen width
// minus the side margins (never below the narrowest panel) and a small margin above and below.
void EnemyIntelPanel::_fit_to_screen() {
    if (!get_tree() || !center_wrap_ || !panel_) return;
    const Vector2 screen = get_tree()->get_viewport_size();
    const Vector2 need = panel_->get_combined_minimum_size();
    double f = 1.0;
    // The smaller of the two ratios wins. On an 800 x 600 screen, a panel that needs 1000 x 700
    // gets 720 / 1000 = 0.72 by width and 568 / 700 = 0.81 by height, so f is 0.72. Starting from
    // 1 means the panel is never enlarged.
    if (need.x > 0) f = std::min(f, std::max(PANEL_MIN_WIDTH, screen.x - 2.0 * PANEL_MARGIN) / need.x);
    if (need.y > 0 && screen.y > 2.0 * PANEL_V_MARGIN) f = std::min(f, (screen.y - 2.0 * PANEL_V_MARGIN) / need.y);
    // The lower limit keeps f above zero, as the offsets below divide by it. With f = 0.72 on an
    // 800 px wide screen the box becomes about 1111 px wide, and 1111 x 0.72 is 800 again.
    fit_scale_ = std::max(0.1, f);
    // The centring box grows to screen / f and is scaled by f about its top-left corner, so it
    // still covers the screen exactly and centres a panel that fits inside it.
    center_wrap_->set_offsets(0, 0, screen.x / fit_scale_ - screen.x, screen.y / fit_scale_ - screen.y);
    center_wrap_->set_pivot_offset(Vector2());
    center_wrap_->set_scale(Vector2(fit_scale_, fit_scale_));
}

// ---------------------------------------------------------------- showing

void EnemyIntelPanel::_play_intro_sequence() {
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    // The starting values are set before the tweens are made, so the panel does not appear at full
    // strength first.
    overlay_->set_modulate(Color(1, 1, 1, 0));
    panel_->set_modulate(Color(1, 1, 1, 0));
    panel_->set_scale(Vector2(0.97, 0.97));

    auto fade_in = tree->create_tween(this);
    // Parallel, so both fades and the growth from 0.97 to full size run together over the same
    // 0.18 s.
    fade_in->set_pause_mode(eng::TweenPauseMode::Process).set_ignore_time_scale(true).set_parallel(true);
    fade_in->tween_property(overlay_, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate,
                            Color(1, 1, 1, 1), INTRO_FADE_DURATION);
    fade_in->tween_property(panel_, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate,
                            Color(1, 1, 1, 1), INTRO_FADE_DURATION);
    fade_in->tween_property(panel_, &eng::Control::get_scale, &eng::Control::set_scale, Vector2(1, 1),
                            INTRO_FADE_DURATION)
        .set_trans(eng::Trans::Sine)
        .set_ease(eng::Ease::Out);

    // The wait is 3.0 - 0.32 = 2.68 s, so the fade-out ends at the 3 s mark. The fade-in is part
    // of that time, not added to it.
    auto timer = tree->create_timer(std::max(0.0, DISPLAY_DURATION - EXIT_FADE_DURATION), true, true);
    timer->timeout.connect(this, [this] { _start_exit(); });
}

void EnemyIntelPanel::_start_exit() {
    // A second call would start a competing set of tweens and a second finished callback; the flag
    // lets only the first one through.
    if (_dismiss_started || !get_tree()) return;
    _dismiss_started = true;
    auto fade_out = get_tree()->create_tween(this);
    fade_out->set_pause_mode(eng::TweenPauseMode::Process).set_ignore_time_scale(true).set_parallel(true);
    fade_out->tween_property(overlay_, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate,
                             Color(1, 1, 1, 0), EXIT_FADE_DURATION)
        .set_trans(eng::Trans::Sine)
        .set_ease(eng::Ease::In);
    fade_out->tween_property(panel_, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate,
                             Color(1, 1, 1, 0), EXIT_FADE_DURATION)
        .set_trans(eng::Trans::Sine)
        .set_ease(eng::Ease::In);
    fade_out->tween_property(panel_, &eng::Control::get_scale, &eng::Control::set_scale, Vector2(0.985, 0.985),
                             EXIT_FADE_DURATION)
        .set_trans(eng::Trans::Sine)
        .set_ease(eng::Ease::In);
    // Connected to the tween as a whole, so the panel goes away only after all three parallel
    // parts are done.
    fade_out->finished.connect(this, [this] { _finish_exit(); });
}

void EnemyIntelPanel::_finish_exit() {
    if (finished_) return;
    // Set before the signal, so a listener that leads back here does not emit it twice. The panel
    // is still intact while listeners run, because queue_free comes last.
    finished_ = true;
    intro_finished.emit();
    visible = false;
    queue_free();
}

void EnemyIntelPanel::_process(double delta) {
    shown_time_ += delta;
    if (!get_tree()) return;
    // Scale about the panel's centre, and size again when the screen width changes.
    panel_->set_pivot_offset(panel_->get_size() * 0.5);
    // Only a new width can change the panel's minimum width. Height changes and cards whose size
    // settles later are caught by _fit_to_screen, which runs every frame on either path.
    if (get_tree()->get_viewport_size().x != last_screen_width_) _layout_panel();
    else _fit_to_screen();
}

}  // namespace game
