/*
 * Runs one story event from entering the tree to the return to the map. Entering builds the
 * controls once, settles on an event, fills the labels and makes one button per option, so button
 * i always stands for option i of the chosen event. A press passes the checks in
 * _on_option_pressed, changes the run through _apply, then reaches _done, which completes the
 * node, saves and starts the timer back to the map. Every random draw, from the event to the
 * upgraded mage, uses the one generator, so a seed fixes the whole visit as long as the order of
 * draws stays the same.
 */
#include "game/scenes/EventScreen.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/render/Canvas.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "game/map/MapManager.hpp"
#include "game/map/MapStageArt.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/ui/ControlLook.hpp"

namespace game {

using eng::Color;
using eng::Vector2;

namespace {

const Color TEXT_OUTLINE(0.02, 0.02, 0.03, 0.9);

const Color GOLD = Color(0.76, 0.68, 0.4, 1);

}  // namespace

// The option texts state amounts that live elsewhere: in _apply, the helpers it calls, and the
// cost constants. "Ganas 30 oro pero pierdes 2 vidas", for example, pairs with add_gold(30) and
// lose_lives(2), so a change to one side needs the other. The table is a function static, so
// references into it stay valid while an effect runs.
const std::vector<EventScreen::EventDef>& EventScreen::EVENTS() {
    static const std::vector<EventDef> events = {
        {"Santuario", "Santuario Abandonado", "Energia elemental brilla ante vos. Que haces?",
         {{"Absorber", "Ganas 30 oro pero pierdes 2 vidas.", Effect::Absorb},
          {"Rezar", "60% de chance de obtener una reliquia.", Effect::Pray},
          {"Ignorar", "Sigues sin cambios.", Effect::None}}},
        {"Mercader", "El Mercader Errante", "Un mago te ofrece mejoras a cambio de oro o riesgo.",
         {{"Comprar (50 oro)", "Mejora aleatoria garantizada.", Effect::Buy},
          {"Robar", "50/50: mejora gratis o pierdes 3 vidas.", Effect::Steal},
          {"Rechazar", "Sigues tu camino.", Effect::None}}},
        {"Altar", "Altar de Sacrificio", "Poder a cambio de sangre.",
         {{"Sacrificar (4 vidas)", "Todas las torretas +15% dano permanente.", Effect::Sacrifice},
          {"Ignorar", "No vale el riesgo.", Effect::None}}},
        {"Estrella", "Estrella Fugaz", "Solo puedes pedir una cosa.",
         {{"Pedir oro", "Ganas 60 de oro.", Effect::AskGold},
          {"Pedir salud", "Recuperas 4 vidas.", Effect::AskHealth},
          {"Pedir poder", "Torreta aleatoria +30% dano, +20% vel.", Effect::AskPower}}},
    };
    return events;
}

// Draws pick by position in this list, so reordering it changes which mage a given seed yields.
const std::vector<std::string>& EventScreen::BUFF_TOWER_IDS() {
    static const std::vector<std::string> ids = {"cannon", "glacier", "flamethrower", "tide",
                                                 "gale",   "water_mage", "prism",    "void_t"};
    return ids;
}

// The event is drawn on entering the tree, so a seed set through rng() must come after
// construction and before that point.
EventScreen::EventScreen() : eng::Node2D("EventScreen") { _rng.randomize(); }
EventScreen::~EventScreen() = default;

// Null while the screen is outside a tree; callers check for it and skip their work.
RunState* EventScreen::_run_state() const {
    return get_tree() ? get_tree()->service<RunState>("RunState") : nullptr;
}

void EventScreen::_enter_tree() {
    // Opened without the menu, the choice lands on the saved run, never on a fresh one over it.
    if (RunState* rs = _run_state()) rs->adopt_saved_run();
    if (get_tree()) get_tree()->size_changed.connect(this, [this] { _layout_screen(); });
    _ensure_visuals();
    // The index stays set after the first entry, so entering the tree again keeps the same event
    // and does not add a second set of buttons.
    if (_event_index < 0) {
        const int n = int(EVENTS().size());
        // A forced index counts only from 0 to n - 1. With four events, 2 is used as given, while
        // -1 or 4 falls back to a random draw.
        _event_index = _forced_event >= 0 && _forced_event < n ? _forced_event : int(_rng.rand_index(size_t(n)));
        const EventDef& ev = EVENTS()[size_t(_event_index)];
        _icon->set_text(ev.icon);
        _title->set_text(ev.title);
        _desc->set_text(ev.desc);
        _build_options();
    }
    _layout_screen();
}

// The backdrop pointer doubles as the "already built" mark, so later calls return at once.
void EventScreen::_ensure_visuals() {
    if (_backdrop) return;
    auto backdrop = std::make_unique<eng::ColorRect>("Backdrop", Color(0.05, 0.05, 0.08, 0.76));
    backdrop->set_mouse_filter(eng::MouseFilter::Stop);
    _backdrop = add_child(std::move(backdrop));
    // Icon, title, description and options may already be children of the scene, so the backdrop
    // and the panel are moved to the first two places to stay behind them.
    move_child(_backdrop, 0);
    auto panel = std::make_unique<eng::Panel>("Panel");
    panel->set_mouse_filter(eng::MouseFilter::Ignore);
    panel->add_theme_stylebox_override(
        "panel", framed_box(Color(0.08, 0.08, 0.11, 0.78), 2, Color(0.76, 0.68, 0.4, 0.5), 24, Color(0, 0, 0, 0.3), 14));
    _panel = add_child(std::move(panel));
    move_child(_panel, 1);

    // Takes an existing child of that name, or adds one, so a scene that already holds the label
    // does not end up with two.
    const auto label = [this](const char* name) {
        auto* l = get_node_as<eng::Label>(name);
        if (!l) l = add_child(std::make_unique<eng::Label>(name));
        l->horizontal_alignment = eng::HAlign::Center;
        l->vertical_alignment = eng::VAlign::Center;
        l->set_mouse_filter(eng::MouseFilter::Ignore);
        return l;
    };
    _icon = label("Icon");
    _title = label("Title");
    _desc = label("Desc");
    _desc->set_autowrap_mode(eng::AutowrapMode::Word);
    style_text(_icon, 22, GOLD.lightened(0.2), 2, TEXT_OUTLINE);
    _icon->set_uppercase(true);
    style_text(_title, 36, Color::from_hex("F6EBD7"), 3, TEXT_OUTLINE);
    style_text(_desc, 21, Color::from_hex("D9D2C2"), 2, TEXT_OUTLINE);
    _options = get_node_as<eng::VBoxContainer>("Options");
    if (!_options) _options = add_child(std::make_unique<eng::VBoxContainer>("Options"));
    _options->alignment = eng::BoxAlignment::Center;
    _options->add_theme_constant_override("separation", 14);
    _options->set_mouse_filter(eng::MouseFilter::Ignore);
}

// Only buying and sacrificing have a condition. 49 gold blocks the purchase and 50 allows it; 4
// lives block the sacrifice and 5 allow it, leaving 1. Without a run nothing is blocked, and
// _apply then changes nothing.
std::string EventScreen::blocked_reason(const EventOption& opt) const {
    const RunState* rs = _run_state();
    if (!rs) return {};
    if (opt.fn == Effect::Buy && rs->gold < BUY_COST) return "Necesitas 50 oro.";
    if (opt.fn == Effect::Sacrifice && rs->lives <= SACRIFICE_LIVES) return "Necesitas mas de 4 vidas.";
    return {};
}

// Needs _event_index and _options to be set, and appends to _buttons, so it must run once per
// screen.
void EventScreen::_build_options() {
    const EventDef& ev = EVENTS()[size_t(_event_index)];
    for (size_t i = 0; i < ev.opts.size(); ++i) {
        const EventOption& opt = ev.opts[i];
        auto* b = _options->add_child(std::make_unique<eng::Button>("Option" + std::to_string(i)));
        b->set_custom_minimum_size(Vector2(620, 56));
        b->set_h_size_flags(eng::SizeFlags::SHRINK_CENTER);
        b->set_focus_mode(eng::FocusMode::None);
        b->add_theme_stylebox_override("normal", framed_box(Color(0.1, 0.1, 0.14, 0.9), 2, GOLD.with_alpha(0.55), 14));
        b->add_theme_stylebox_override("hover", framed_box(Color(0.16, 0.15, 0.14, 0.95), 2, GOLD.with_alpha(0.9), 14,
                                                    GOLD.with_alpha(0.25), 8));
        b->add_theme_stylebox_override("pressed", framed_box(Color(0.22, 0.19, 0.12, 0.95), 2, GOLD, 14));
        b->add_theme_stylebox_override("disabled", framed_box(Color(0.07, 0.07, 0.09, 0.7), 2, Color(0.4, 0.4, 0.44, 0.4), 14));
        // The caption wraps at word boundaries inside the button, so it is a label of its own.
        auto* caption = b->add_child(std::make_unique<eng::Label>("Caption"));
        caption->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect, 10);
        // The caption covers the button, so it must let the mouse through for presses to reach the
        // button beneath.
        caption->set_mouse_filter(eng::MouseFilter::Ignore);
        caption->horizontal_alignment = eng::HAlign::Center;
        caption->vertical_alignment = eng::VAlign::Center;
        caption->set_autowrap_mode(eng::AutowrapMode::Word);
        std::string text = "[" + opt.tag + "] " + opt.text;
        const std::string reason = blocked_reason(opt);
        // The reason adds a line to the caption, hence the taller button, 72 instead of 56. This
        // state is fixed when the button is built; the press handler checks the reason again.
        if (!reason.empty()) {
            b->set_disabled(true);
            b->set_custom_minimum_size(Vector2(620, 72));
            text += "\nNo disponible: " + reason;
        }
        caption->set_text(text);
        style_text(caption, 20, reason.empty() ? Color::from_hex("F6EBD7") : Color(0.62, 0.6, 0.58, 1), 2, TEXT_OUTLINE);
        // The index is captured by value, because the loop variable is gone by the time the button
        // is pressed.
        b->pressed.connect(this, [this, i] { _on_option_pressed(i); });
        _buttons.push_back(b);
    }
}

std::string EventScreen::get_option_caption(size_t i) const {
    eng::Button* b = get_option_button(i);
    auto* l = b ? b->get_node_as<eng::Label>("Caption") : nullptr;
    return l ? l->get_text() : std::string();
}

// Positions and widths are fractions of the window, while the text rows keep fixed heights. At
// 1536 x 1024 the options get 0.28 * 1024 = 286.72 in height, and three plain buttons with two
// gaps of 14 take 3 * 56 + 28 = 196. A longer list or taller buttons must still fit there.
void EventScreen::_layout_screen() {
    const Vector2 vp = get_tree() ? get_tree()->get_viewport_size() : Vector2(1536, 1024);
    const double w = vp.x, h = vp.y;
    const auto place = [](eng::Control* c, double x, double y, double cw, double ch) {
        if (!c) return;
        c->set_position(Vector2(x, y));
        c->set_size(Vector2(cw, ch));
    };
    place(_backdrop, 0, 0, w, h);
    place(_panel, 0.1 * w, 0.12 * h, 0.8 * w, 0.68 * h);
    place(_icon, 0.18 * w, 0.16 * h, 0.64 * w, 36);
    place(_title, 0.18 * w, 0.22 * h, 0.64 * w, 42);
    place(_desc, 0.2 * w, 0.3 * h, 0.6 * w, 60);
    place(_options, 0.18 * w, 0.43 * h, 0.64 * w, 0.28 * h);
}

void EventScreen::_draw(eng::Canvas& c) {
    // The world's map under the backdrop, so the event reads as a stop on the road.
    const Vector2 vp = get_tree() ? get_tree()->get_viewport_size() : Vector2(1536, 1024);
    // This tint stays when there is no game data or the world's theme_color is not a color.
    // Without a run, world 1 supplies the theme.
    Color tint = Color::from_hex("C84A24");
    if (GameData* gd = get_tree() ? get_tree()->service<GameData>("GameData") : nullptr) {
        const RunState* rs = _run_state();
        const eng::Variant theme = gd->get_world_data(rs ? rs->world : 1).get("theme_color");
        if (theme.is_color()) tint = theme.as_color();
    }
    if (eng::TextureRef tex = MapStageArt::texture(MapManager::NODE_SPECS(), tint)) {
        // Cover the window, keeping the picture's aspect.
        const double scale = std::max(vp.x / tex->width(), vp.y / tex->height());
        const Vector2 size(tex->width() * scale, tex->height() * scale);
        c.draw_texture_rect(*tex, eng::Rect2((vp - size) * 0.5, size));
    } else {
        c.draw_rect(eng::Rect2(Vector2(), vp), Color(0.06, 0.06, 0.08, 1));
    }
}

// ---------------------------------------------------------------- choices

void EventScreen::_on_option_pressed(size_t index) {
    // Only the first valid press counts. A press on a blocked option returns before _chosen is
    // set, so another option can still be taken.
    if (_chosen || _event_index < 0) return;
    const EventDef& ev = EVENTS()[size_t(_event_index)];
    if (index >= ev.opts.size()) return;
    if (!blocked_reason(ev.opts[index]).empty()) return;
    // Set before the effect runs, so a second press during the return delay cannot pay out again.
    _chosen = true;
    for (eng::Button* b : _buttons) b->set_disabled(true);
    _apply(ev.opts[index].fn);
    _done();
}

// Without a run no effect is applied, yet the caller still goes on to _done.
void EventScreen::_apply(Effect fn) {
    RunState* rs = _run_state();
    if (!rs) return;
    switch (fn) {
        case Effect::None: break;
        case Effect::Absorb:
            rs->add_gold(30);
            rs->lose_lives(2);
            break;
        case Effect::Pray: _try_random_relic(0.6); break;
        case Effect::Buy: _buy_upgrade(BUY_COST); break;
        case Effect::Steal: _steal_upgrade(); break;
        case Effect::Sacrifice: _sacrifice(); break;
        case Effect::AskGold: rs->add_gold(60); break;
        case Effect::AskHealth: rs->add_lives(4); break;
        case Effect::AskPower: _random_tower_buff(1.3, 1.2); break;
    }
}

void EventScreen::_try_random_relic(double chance) {
    RunState* rs = _run_state();
    GameData* gd = get_tree() ? get_tree()->service<GameData>("GameData") : nullptr;
    if (!rs || !gd) return;
    // A roll of 0.59 passes a chance of 0.6, and a roll of exactly 0.6 fails. A failed roll, or a
    // run that already owns every relic, grants nothing, and the choice is still used up.
    if (!(_rng.randf() < chance)) return;
    std::vector<std::string> candidates;
    for (const auto& [id, def] : gd->RELICS())
        if (!rs->has_relic(id.as_string())) candidates.push_back(id.as_string());
    if (candidates.empty()) return;
    const std::string& id = candidates[_rng.rand_index(candidates.size())];
    // A copy (values copy deeply), so the table keeps its own record.
    eng::Variant relic = gd->RELICS().get(eng::Variant(id));
    // The granted record carries its own id, which in the table is the key.
    relic.dict_mut().set(eng::Variant("id"), eng::Variant(id));
    rs->add_relic(relic);
}

// The gold is taken first, and a refused payment gives no upgrade.
void EventScreen::_buy_upgrade(int cost) {
    RunState* rs = _run_state();
    if (rs && rs->spend_gold(cost)) _random_tower_buff(1.25, 1.1);
}

// Rolls below 0.5 give the same upgrade as the purchase, for free; the rest cost 3 lives.
void EventScreen::_steal_upgrade() {
    RunState* rs = _run_state();
    if (!rs) return;
    if (_rng.randf() < 0.5) _random_tower_buff(1.25, 1.1);
    else rs->lose_lives(3);
}

void EventScreen::_sacrifice() {
    RunState* rs = _run_state();
    GameData* gd = get_tree() ? get_tree()->service<GameData>("GameData") : nullptr;
    // Game data is checked before any lives are taken, so the price is never paid without a mage
    // table to upgrade.
    if (!rs || !gd || rs->lives <= SACRIFICE_LIVES) return;
    rs->lose_lives(SACRIFICE_LIVES);
    // Covers every mage in the table, unlocked or not: damage times 1.15, with the rate multiplier
    // left at 1.
    for (const auto& [id, def] : gd->TOWERS()) rs->apply_tower_upgrade(id.as_string(), 1.15, 1.0);
}

std::vector<std::string> EventScreen::buff_candidates() const {
    const RunState* rs = _run_state();
    const StringList unlocked = rs ? rs->get_unlocked_towers() : StringList{};
    std::vector<std::string> out;
    for (const std::string& id : BUFF_TOWER_IDS())
        if (std::find(unlocked.begin(), unlocked.end(), id) != unlocked.end()) out.push_back(id);
    // None of the preferred ids is unlocked, so whatever the run has unlocked is used instead.
    // With the fallback below, the result is never empty.
    if (out.empty()) out.assign(unlocked.begin(), unlocked.end());
    // A run that reports no mages at all still gets its upgrade on one of the usual ids.
    if (out.empty()) out = BUFF_TOWER_IDS();
    return out;
}

// Returns the id that was upgraded, or an empty string without a run. The draw relies on
// buff_candidates giving at least one id.
std::string EventScreen::_random_tower_buff(double dmg_mul, double rate_mul) {
    RunState* rs = _run_state();
    if (!rs) return {};
    const std::vector<std::string> ids = buff_candidates();
    const std::string id = ids[_rng.rand_index(ids.size())];
    rs->apply_tower_upgrade(id, dmg_mul, rate_mul);
    return id;
}

void EventScreen::_done() {
    RunState* rs = _run_state();
    // An id of -1 means no node is current, so nothing is completed or saved here. Otherwise the
    // save comes last, after both the choice's effects and the completion.
    if (rs && rs->current_node_id != -1) {
        rs->complete_node_unsaved(rs->current_node_id);
        rs->save_grant("node_complete");
    }
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    // The timer can outlast the screen, so it holds a node reference rather than a bare pointer
    // and changes scene only if the screen still exists and is in the tree.
    eng::NodeRef<EventScreen> self(this);
    tree->create_timer(RETURN_DELAY)->timeout.connect([self] {
        EventScreen* screen = self.get();
        if (screen && screen->is_inside_tree()) screen->get_tree()->change_scene(ScenePaths::MAP);
    });
}

}  // namespace game
