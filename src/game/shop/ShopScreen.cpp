// ShopScreen: opening, the card build, purchases, the counter and leaving.
#include "game/shop/ShopScreen.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/shop/ShopCard.hpp"
#include "game/ui/TutorialPanel.hpp"

namespace game {

using eng::Dictionary;
using eng::Variant;

namespace {

ShopScreen::PremiumPopupFactory& popup_factory() {
    static ShopScreen::PremiumPopupFactory f;
    return f;
}

bool def_active(const Dictionary& def) { return !def.empty() && def.get("active", Variant(true)).truthy(); }

}  // namespace

const std::vector<std::string>& ShopScreen::SHOP_PROGRESSION_TOWER_IDS() {
    static const std::vector<std::string> ids = {"cannon", "flamethrower", "glacier", "prism", "archer", "lancer"};
    return ids;
}

ShopScreen::ShopScreen() : eng::Control(ROOT_NAME) {}
ShopScreen::~ShopScreen() = default;

void ShopScreen::set_premium_popup_factory(PremiumPopupFactory factory) { popup_factory() = std::move(factory); }

void ShopScreen::register_class(eng::ClassRegistry& reg) {
    reg.add_class<ShopScreen>("ShopScreen", "Control")
        .field("top_bar_rect", &ShopScreen::top_bar_rect)
        .field("top_bar_frame_rect", &ShopScreen::top_bar_frame_rect)
        .field("title_rect", &ShopScreen::title_rect)
        .field("diamonds_panel_rect", &ShopScreen::diamonds_panel_rect)
        .field("cards_area_rect", &ShopScreen::cards_area_rect)
        .field("back_button_rect", &ShopScreen::back_button_rect)
        .field("cards_grid_position", &ShopScreen::cards_grid_position)
        .field("cards_grid_scale", &ShopScreen::cards_grid_scale)
        .property_fn(
            "cards_grid_columns", Variant::Type::Int,
            [](ShopScreen& s, const Variant& v) { s.cards_grid_columns = int(std::clamp<int64_t>(v.as_int(3), 1, 6)); },
            [](const ShopScreen& s) { return Variant(int64_t(s.cards_grid_columns)); })
        .property_fn(
            "cards_grid_h_separation", Variant::Type::Int,
            [](ShopScreen& s, const Variant& v) {
                s.cards_grid_h_separation = int(std::clamp<int64_t>(v.as_int(10), 0, 80));
            },
            [](const ShopScreen& s) { return Variant(int64_t(s.cards_grid_h_separation)); })
        .property_fn(
            "cards_grid_v_separation", Variant::Type::Int,
            [](ShopScreen& s, const Variant& v) {
                s.cards_grid_v_separation = int(std::clamp<int64_t>(v.as_int(10), 0, 80));
            },
            [](const ShopScreen& s) { return Variant(int64_t(s.cards_grid_v_separation)); });
    reg.add_class<ShopCard>("ShopCard", "Control");
}

void ShopScreen::register_scenes(eng::SceneRegistry& scenes) {
    scenes.add(SCENE_PATH, [] {
        std::unique_ptr<eng::Node> n = eng::SceneFile::instance(SCENE_PATH);
        if (n && dynamic_cast<ShopScreen*>(n.get())) return n;
        // A missing or broken scene file still opens a working shop: the screen builds its
        // skeleton from the class defaults.
        eng::log_error(std::string("[Shop] ") + eng::SceneFile::resolve_path(SCENE_PATH) +
                       " no tiene la tienda en su raiz; se usa la tienda por defecto.");
        return std::unique_ptr<eng::Node>(std::make_unique<ShopScreen>());
    });
    scenes.add(ShopCard::SCENE_PATH, [] { return std::unique_ptr<eng::Node>(std::make_unique<ShopCard>()); });
}

ShopLayoutSettings ShopScreen::layout_settings() const {
    ShopLayoutSettings s;
    s.top_bar_rect = top_bar_rect;
    s.top_bar_frame_rect = top_bar_frame_rect;
    s.title_rect = title_rect;
    s.diamonds_panel_rect = diamonds_panel_rect;
    s.cards_area_rect = cards_area_rect;
    s.back_button_rect = back_button_rect;
    s.cards_grid_scale = cards_grid_scale;
    s.cards_grid_columns = cards_grid_columns;
    s.cards_grid_h_separation = cards_grid_h_separation;
    s.cards_grid_v_separation = cards_grid_v_separation;
    return s;
}

RunState* ShopScreen::_run_state() const { return get_tree() ? get_tree()->service<RunState>("RunState") : nullptr; }
GameData* ShopScreen::_game_data() const { return get_tree() ? get_tree()->service<GameData>("GameData") : nullptr; }
bool ShopScreen::_mobile() const {
    const auto* dp = get_tree() ? get_tree()->service<DisplayProfile>("DisplayProfile") : nullptr;
    return dp && dp->is_mobile_runtime();
}
bool ShopScreen::_compact() const {
    const auto* dp = get_tree() ? get_tree()->service<DisplayProfile>("DisplayProfile") : nullptr;
    const eng::Vector2 v = get_tree() ? get_tree()->get_viewport_size() : eng::Vector2();
    return dp ? dp->is_compact_layout(v) : DisplayProfile::compact_for(v, false);
}

// ---------------------------------------------------------------- opening

void ShopScreen::_enter_tree() {
    if (_opened) return;
    _opened = true;
    // Opened without the menu, the shop shows and sells from the saved run.
    if (RunState* rs = _run_state()) rs->adopt_saved_run();
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _ensure_skeleton();
    _apply_fixed_looks();
    _last_viewport = get_tree()->get_viewport_size();
    get_tree()->size_changed.connect(this, [this] { _on_viewport_resized(); });
    _apply_manual_layout();
    _update_counter(false);
    if (RunState* rs = _run_state()) {
        rs->diamonds_changed.connect(this, [this](int) { _update_counter(true); });
        rs->progress_saved.connect(this, [this](bool ok, const std::string& m) { _show_save_notice(ok, m); });
    }
    _back_button->pressed.connect(this, [this] { _on_back_pressed(); });
    _back_button->mouse_entered.connect(this, [this] {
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
    if (!_anchor.get()) _anchor = eng::NodeRef<eng::Node2D>(add_child(std::make_unique<eng::Node2D>(ANCHOR_NAME)));
    if (popup_factory()) {
        _popup = popup_factory()();
        if (_popup) _popup->create(*this);
    }
    _store_button->set_visible(_popup != nullptr);
    _apply_manual_layout();
    _begin_card_build();
}

void ShopScreen::_exit_tree() {
    // Freed during its tutorial (a scene change): the pause the tutorial set must not outlive it.
    if (_tutorial.get() && get_tree()) get_tree()->set_paused(false);
}

void ShopScreen::_process(double) {
    if (_resume_armed) {
        _resume_armed = false;
        _build_cards(_resume_revision, _resume_index);
    }
}

// ---------------------------------------------------------------- cards

std::vector<std::string> ShopScreen::_offered_ids() const {
    std::vector<std::string> ids;
    const GameData* gd = _game_data();
    for (const std::string& id : SHOP_PROGRESSION_TOWER_IDS())
        if (gd && def_active(gd->get_shop_character_def_for_tower(id))) ids.push_back(id);
    if (ids.empty()) ids = SHOP_PROGRESSION_TOWER_IDS();
    return ids;
}

Dictionary ShopScreen::card_data(const GameData& gd, const std::string& tower_id, double scale) {
    Dictionary d;
    d.set("tower_id", Variant(tower_id));
    d.set("character_def", Variant(gd.get_shop_character_def_for_tower(tower_id)));
    const Variant* stats = gd.TOWERS().find(Variant(tower_id));
    d.set("tower_stats", Variant(stats && stats->is_dict() ? stats->as_dict() : Dictionary()));
    d.set("upgrades", Variant(gd.get_shop_upgrade_defs_for_tower(tower_id)));
    d.set("max_level", Variant(int64_t(GameData::SHOP_MAX_UPGRADE_LEVEL)));
    d.set("visual_scale", Variant(scale));
    return d;
}

void ShopScreen::_begin_card_build() {
    ++_revision;
    _building = true;
    _resume_armed = false;
    for (size_t i = 0; i < _grid->get_child_count(); ++i) _grid->get_child(i)->queue_free();
    _grid_layout(_grid_scale, _grid_columns);
    const int rev = _revision;
    call_deferred([this, rev] { _build_cards(rev, 0); });
}

void ShopScreen::_build_cards(int rev, size_t start) {
    if (rev != _revision) return;
    GameData* gd = _game_data();
    const std::vector<std::string> ids = _offered_ids();
    const bool mobile = _mobile();
    const size_t batch = mobile ? size_t(MOBILE_CARD_BUILD_BATCH_SIZE) : std::max<size_t>(1, ids.size());
    for (size_t i = start; i < ids.size(); ++i) {
        if (rev != _revision) return;
        const std::string& id = ids[i];
        const Dictionary def = gd ? gd->get_shop_character_def_for_tower(id) : Dictionary();
        if (gd && def_active(def)) {
            auto card = std::make_unique<ShopCard>();
            card->set_name("Card_" + id);
            card->size_flags_horizontal = eng::SizeFlags::EXPAND | eng::SizeFlags::SHRINK_CENTER;
            card->setup(card_data(*gd, id, _grid_scale));
            card->upgrade_requested.connect(this, [this](ShopCard* c, const std::string& k) { _on_upgrade_requested(c, k); });
            card->upgrade_confirmed.connect(this,
                                            [this](ShopCard* c, const std::string& k) { _on_tutorial_upgrade_confirmed(c, k); });
            _grid->add_child(std::move(card));
        }
        if (mobile && (i + 1) % batch == 0 && i + 1 < ids.size()) {
            _grid_layout(_grid_scale, _grid_columns);
            _resume_revision = rev;
            _resume_index = i + 1;
            _resume_armed = false;
            // Next frame: _process runs before this frame's end-of-frame work only once the frame
            // has turned, so arm it at the end of this one.
            call_deferred([this, rev] {
                if (rev == _revision) _resume_armed = true;
            });
            return;
        }
    }
    _grid_layout(_grid_scale, _grid_columns);
    _building = false;
    RunState* rs = _run_state();
    if (rev == _revision && rs && rs->is_first_shop) call_deferred([this] { _start_first_shop_tutorial(); });
}

ShopCard* ShopScreen::find_card(const std::string& tower_id) const {
    if (!_grid) return nullptr;
    auto* c = dynamic_cast<ShopCard*>(_grid->find_child("Card_" + tower_id));
    return c && !c->is_queued_for_deletion() ? c : nullptr;
}

std::vector<ShopCard*> ShopScreen::cards() const {
    std::vector<ShopCard*> out;
    if (!_grid) return out;
    for (const auto& ch : _grid->get_children())
        if (auto* c = dynamic_cast<ShopCard*>(ch.get()); c && !c->is_queued_for_deletion()) out.push_back(c);
    return out;
}

// ---------------------------------------------------------------- purchase

void ShopScreen::_on_upgrade_requested(ShopCard* card, const std::string& kind) {
    RunState* rs = _run_state();
    GameData* gd = _game_data();
    if (!card || card->tower_id.empty() || !rs || !gd) return;
    const Dictionary def = gd->get_shop_upgrade_def(card->tower_id, kind);
    if (def.empty()) return;
    const int level = rs->get_tower_upgrade_level(RunState::get_tower_upgrade_key(card->tower_id, kind));
    const int top = GameData::SHOP_MAX_UPGRADE_LEVEL;
    const int base_cost = int(def.get("base_cost", Variant(int64_t(4))).as_int(4));
    const int cost = GameData::get_shop_upgrade_cost(base_cost, level);
    if (level >= top) {
        card->show_refusal(kind, ShopCard::refusal_text(level, top, cost, rs->diamonds));
        return;
    }
    const UpgradeMultipliers m = GameData::get_shop_upgrade_multipliers(def);
    if (!rs->buy_tower_upgrade(card->tower_id, kind, cost, m, top)) {
        card->show_refusal(kind, ShopCard::refusal_text(level, top, cost, rs->diamonds));
        return;
    }
    card->mark_recent_upgrade(kind);
    card->refresh();
    card->play_upgrade_effect(kind);
    // A failed save keeps the purchase in memory; the next save writes the whole run again.
    rs->save_grant(SAVE_TRIGGER);
    _update_counter(true, card, false);
}

void ShopScreen::_update_counter(bool refresh_cards, ShopCard* skip, bool relayout) {
    const RunState* rs = _run_state();
    if (_diamonds_label) _diamonds_label->set_text(std::to_string(rs ? rs->diamonds : 0));
    if (_popup) _popup->refresh_status();
    if (refresh_cards)
        for (ShopCard* c : cards())
            if (c != skip) c->refresh();
    if (relayout) _grid_layout(_grid_scale, _grid_columns);
}

// ---------------------------------------------------------------- leaving

void ShopScreen::_on_back_pressed() {
    if (_leaving || is_tutorial_running()) return;
    if (_popup) _popup->hide();
    _leaving = true;
    _back_button->set_disabled(true);
    _back_feedback(0.94, 0.95, 0.08);
    if (get_tree())
        if (auto* a = get_tree()->service<AudioManager>("AudioManager")) a->play_ui_click();
    auto timer = get_tree()->create_timer(LEAVE_DELAY, true);
    timer->timeout.connect(this, [this] {
        RunState* rs = _run_state();
        if (rs && rs->current_node_id != -1) rs->complete_node(rs->current_node_id);
        if (get_tree()) get_tree()->change_scene(MAP_SCENE_PATH);
    });
}

void ShopScreen::_on_store_button_pressed() {
    if (_leaving || is_tutorial_running() || !_popup) return;
    _popup->toggle();
}

}  // namespace game
