/*
 * Holds the common ground of two shop screens: it finds or makes the node skeleton, dresses it,
 * gathers the data for a card, charges for a level and runs a timed exit to the map.
 * _ensure_skeleton has to run first, because the looks and the back button's connections use the
 * node pointers it stores without testing them. Services are looked up through the scene tree at
 * each use, so they come back null while the screen is outside a tree. _leaving ties the exit
 * together: _leave_to_map raises it, and the back button's pointer handlers stay quiet from then
 * on.
 */
#include "game/shop/ShopScreenBase.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/shop/ShopArt.hpp"
#include "game/shop/ShopCard.hpp"
#include "game/shop/ShopSkeleton.hpp"
#include "game/ui/ControlLook.hpp"

namespace game {

using eng::Color;
using eng::Dictionary;
using eng::Rect2;
using eng::Variant;
using eng::Vector2;

ShopScreenBase::ShopScreenBase() : eng::Control(ROOT_NAME) {}
ShopScreenBase::~ShopScreenBase() = default;

const std::vector<std::string>& ShopScreenBase::SHOP_PROGRESSION_TOWER_IDS() {
    // Made at the first call and shared afterwards, so the returned reference stays valid for
    // callers that hold it.
    static const std::vector<std::string> ids = {"cannon", "flamethrower", "glacier", "prism", "archer", "lancer"};
    return ids;
}

RunState* ShopScreenBase::_run_state() const {
    return get_tree() ? get_tree()->service<RunState>("RunState") : nullptr;
}
GameData* ShopScreenBase::_game_data() const {
    return get_tree() ? get_tree()->service<GameData>("GameData") : nullptr;
}
bool ShopScreenBase::_mobile() const {
    const auto* dp = get_tree() ? get_tree()->service<DisplayProfile>("DisplayProfile") : nullptr;
    return dp && dp->is_mobile_runtime();
}
bool ShopScreenBase::_compact() const {
    const auto* dp = get_tree() ? get_tree()->service<DisplayProfile>("DisplayProfile") : nullptr;
    const Vector2 v = get_tree() ? get_tree()->get_viewport_size() : Vector2();
    // Without the service the static rule decides from the viewport alone; outside a tree that
    // viewport is a default Vector2.
    return dp ? dp->is_compact_layout(v) : DisplayProfile::compact_for(v, false);
}

void ShopScreenBase::_add_screen_scene(eng::SceneRegistry& scenes, const char* path, const char* what,
                                       ScreenCheck is_screen, ScreenMaker make) {
    // The lambda can run after this call has returned, so it captures string copies instead of the
    // caller's raw pointers.
    const std::string p = path, w = what;
    scenes.add(p, [p, w, is_screen, make] {
        std::unique_ptr<eng::Node> n = eng::SceneFile::instance(p);
        // A null instance and a root of another type both fall through to make(); a rejected
        // instance is freed with n when the lambda returns.
        if (n && is_screen(n.get())) return n;
        eng::log_error("[Shop] " + eng::SceneFile::resolve_path(p) + " no tiene " + w +
                       " en su raiz; se usa la tienda por defecto.");
        return make();
    });
}

// ---------------------------------------------------------------- skeleton and looks

void ShopScreenBase::_ensure_skeleton() {
    using shop_skeleton::child;
    // Parents come before their children, since each lookup starts from a pointer stored by an
    // earlier line: _diamonds_label needs _counter_row, which needs _counter_margin, then
    // _diamonds_panel, _content and _top_bar.
    _background = child<eng::TextureRect>(this, "Background");
    _top_bar = child<eng::Control>(this, "TopBar");
    _frame = child<eng::TextureRect>(_top_bar, "Frame");
    _content = child<eng::Control>(_top_bar, "Content");
    _title = child<eng::Label>(_content, "Title");
    _diamonds_panel = child<eng::Panel>(_content, "DiamondsPanel");
    _counter_margin = child<eng::MarginContainer>(_diamonds_panel, "Margin");
    _counter_row = child<eng::HBoxContainer>(_counter_margin, "HBox");
    _diamond_icon = child<eng::TextureRect>(_counter_row, "Icon");
    _diamonds_label = child<eng::Label>(_counter_row, "DiamondsLabel");
    _cards_area = child<eng::MarginContainer>(this, "CardsArea");
    _scroll = child<eng::ScrollContainer>(_cards_area, "Scroll");
    _grid = child<eng::GridContainer>(_scroll, "CardsGrid");
    _back_button = child<eng::Button>(this, "BackButton");
    if (_back_button->get_text().empty()) _back_button->set_text("Volver al mapa");
}

void ShopScreenBase::_apply_shared_looks() {
    using shop_skeleton::flat;
    _background->set_texture(ShopArt::background());
    _background->stretch_mode = eng::StretchMode::KeepAspectCovered;
    _background->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _frame->set_texture(ShopArt::top_bar_frame());
    _frame->stretch_mode = eng::StretchMode::KeepAspectCentered;
    // Pictures take the size the layout gives them, not their own.
    for (eng::TextureRect* t : {_background, _frame, _diamond_icon}) t->set_expand_mode(eng::ExpandMode::IgnoreSize);
    _content->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);

    _counter_margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _counter_margin->add_theme_constant_override("margin_left", 10);
    _counter_margin->add_theme_constant_override("margin_right", 14);
    _counter_row->alignment = eng::BoxAlignment::Center;
    _counter_row->add_theme_constant_override("separation", 8);
    _diamond_icon->set_texture(ShopArt::diamond_icon());
    _diamond_icon->stretch_mode = eng::StretchMode::KeepAspectCentered;
    // With IgnoreSize the icon claims no room for its texture, so this minimum is what keeps its
    // 34 by 34 place in the row.
    _diamond_icon->set_custom_minimum_size(Vector2(34, 34));
    style_text(_diamonds_label, 24, Color::from_hex("F7FAFF"), 4, Color::from_hex("13203A"));
    _diamonds_label->vertical_alignment = eng::VAlign::Center;
    _diamonds_panel->add_theme_stylebox_override("panel", flat("1E2B4F", "7DD5FF", 2, 18));

    shop_skeleton::style_button(_back_button, 28, 16, {"2C160A", "F0C76E"}, {"4A2207", "FFD98B"}, {"5C2500", "FFD98B"});
    // Held off while the tutorial runs and once pressed: it keeps its normal look.
    _back_button->add_theme_color_override("font_disabled_color", Color::from_hex("FFF3D8"));
    _back_button->add_theme_stylebox_override("disabled", flat("2C160A", "F0C76E", 2, 16));
}

void ShopScreenBase::_place_rect(eng::Control* c, const Rect2& r) {
    for (eng::Side side : {eng::Side::Left, eng::Side::Top, eng::Side::Right, eng::Side::Bottom})
        c->set_anchor(side, 0.0, true);
    c->set_custom_minimum_size(Vector2(std::round(r.size.x), std::round(r.size.y)));
    // The edges are rounded, not the width, so two rects sharing an edge stay flush. With x 10.4
    // and width 20.4 the left edge lands on 10 and the right on 31 (from 30.8): 21 pixels wide
    // over a minimum of 20.
    c->set_offsets(std::round(r.position.x), std::round(r.position.y), std::round(r.right()), std::round(r.bottom()));
}

// ---------------------------------------------------------------- cards

bool ShopScreenBase::_offered(const Dictionary& def) { return !def.empty() && def.get("active", Variant(true)).truthy(); }

std::vector<std::string> ShopScreenBase::_offered_ids() const {
    std::vector<std::string> ids;
    const GameData* gd = _game_data();
    for (const std::string& id : SHOP_PROGRESSION_TOWER_IDS())
        if (gd && _offered(gd->get_shop_character_def_for_tower(id))) ids.push_back(id);
    // A missing GameData ends here too, since gd is tested inside the loop. The result is
    // therefore never empty, but after this fallback it holds ids that _offered refused, so a
    // caller that needs offered mages only must test again.
    if (ids.empty()) ids = SHOP_PROGRESSION_TOWER_IDS();
    return ids;
}

Dictionary ShopScreenBase::card_data(const GameData& gd, const std::string& tower_id, double scale) {
    Dictionary d;
    d.set("tower_id", Variant(tower_id));
    d.set("character_def", Variant(gd.get_shop_character_def_for_tower(tower_id)));
    const Variant* stats = gd.TOWERS().find(Variant(tower_id));
    // A tower with no entry, or with one that is not a dictionary, gets an empty dictionary, so
    // the tower_stats key is present for every card.
    d.set("tower_stats", Variant(stats && stats->is_dict() ? stats->as_dict() : Dictionary()));
    d.set("upgrades", Variant(gd.get_shop_upgrade_defs_for_tower(tower_id)));
    d.set("max_level", Variant(int64_t(GameData::SHOP_MAX_UPGRADE_LEVEL)));
    d.set("visual_scale", Variant(scale));
    return d;
}

std::vector<ShopCard*> ShopScreenBase::cards() const {
    std::vector<ShopCard*> out;
    if (!_grid) return out;
    // Read afresh from the grid at each call, in child order, so there is no second list to keep
    // in step when cards are added or removed. Children of other types are skipped.
    for (const auto& ch : _grid->get_children())
        if (auto* c = dynamic_cast<ShopCard*>(ch.get()); c && !c->is_queued_for_deletion()) out.push_back(c);
    return out;
}

ShopCard* ShopScreenBase::find_card(const std::string& tower_id) const {
    // The first match wins; null means the mage has no live card in the grid.
    for (ShopCard* c : cards())
        if (c->tower_id == tower_id) return c;
    return nullptr;
}

// ---------------------------------------------------------------- purchase

bool ShopScreenBase::_pay_for_upgrade(ShopCard* card, const std::string& kind) {
    RunState* rs = _run_state();
    GameData* gd = _game_data();
    if (!card || card->tower_id.empty() || !rs || !gd) return false;
    const Dictionary def = gd->get_shop_upgrade_def(card->tower_id, kind);
    if (def.empty()) return false;
    const int level = rs->get_tower_upgrade_level(RunState::get_tower_upgrade_key(card->tower_id, kind));
    const int top = GameData::SHOP_MAX_UPGRADE_LEVEL;
    // A definition without base_cost is priced from 4.
    const int base_cost = int(def.get("base_cost", Variant(int64_t(4))).as_int(4));
    // Worked out even at the top level, because the refusal text below takes the cost as well.
    const int cost = GameData::get_shop_upgrade_cost(base_cost, level);
    // The order of the test matters: at the top level the || stops before buy_tower_upgrade, so
    // RunState is not asked to charge anything. Below it, RunState makes the purchase, and its
    // false is treated as a refusal.
    if (level >= top || !rs->buy_tower_upgrade(card->tower_id, kind, cost, GameData::get_shop_upgrade_multipliers(def), top)) {
        card->show_refusal(kind, ShopCard::refusal_text(level, top, cost, rs->diamonds));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- back button and leaving

void ShopScreenBase::_connect_back_button() {
    // Unlike the pointer handlers below, the press is passed on without a look at _leaving, so the
    // screen's override has to test it, as ShopScreenClassic does.
    _back_button->pressed.connect(this, [this] { _on_back_pressed(); });
    _back_button->mouse_entered.connect(this, [this] {
        // Tested before the sound, so a pointer entering during the exit neither plays the hover
        // nor replaces the exit's feedback.
        if (_leaving) return;
        if (get_tree())
            if (auto* a = get_tree()->service<AudioManager>("AudioManager")) a->play_ui_hover();
        _back_feedback(1.06, 1.0, 0.14);
    });
    _back_button->mouse_exited.connect(this, [this] {
        if (!_leaving) _back_feedback(1.0, 1.0, 0.14);
    });
    _back_button->button_down.connect(this, [this] {
        if (!_leaving) _back_feedback(0.95, 0.96, 0.08);
    });
}

void ShopScreenBase::_back_feedback(double scale, double alpha, double seconds) {
    if (!get_tree() || !_back_button) return;
    // Two tweens on the same scale and opacity would pull against each other, so a new feedback
    // ends the one still running.
    if (_back_tween) _back_tween->kill();
    const double target = _back_feedback_scale(scale);
    _back_tween = get_tree()->create_tween(_back_button);
    // Scale and opacity move together over the same time instead of one after the other.
    _back_tween->set_parallel(true);
    _back_tween->tween_property(_back_button, &eng::Control::get_scale, &eng::Control::set_scale, Vector2(target, target),
                                seconds)
        .set_trans(eng::Trans::Back)
        .set_ease(eng::Ease::Out);
    // Linear keeps the opacity from overshooting; the Back curve above does overshoot, so a hover
    // swells a little past 1.06 before settling on it.
    _back_tween->tween_property(_back_button, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate,
                                Color(1, 1, 1, alpha), seconds)
        .set_trans(eng::Trans::Linear);
}

void ShopScreenBase::_leave_to_map() {
    if (!get_tree()) return;
    // Raised before the wait begins, so input arriving in that time already finds the screen
    // leaving. The feedback two lines down still plays, because _back_feedback itself does not
    // test the flag.
    _leaving = true;
    _back_button->set_disabled(true);
    // At 0.08 s this ends within LEAVE_DELAY's 0.12 s, so the press is seen whole before the scene
    // changes.
    _back_feedback(0.94, 0.95, 0.08);
    if (auto* a = get_tree()->service<AudioManager>("AudioManager")) a->play_ui_click();
    auto timer = get_tree()->create_timer(LEAVE_DELAY, true);
    timer->timeout.connect(this, [this] {
        // Looked up again because this runs after the delay. A current_node_id of -1 means there
        // is no node to complete; otherwise it is completed before the map opens. A screen that
        // must leave its node uncompleted needs another way out.
        RunState* rs = _run_state();
        if (rs && rs->current_node_id != -1) rs->complete_node(rs->current_node_id);
        if (get_tree()) get_tree()->change_scene(ScenePaths::MAP);
    });
}

}  // namespace game
