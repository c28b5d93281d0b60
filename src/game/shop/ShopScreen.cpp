// ShopScreen: opening, the card build, purchases, the counter and leaving.
#include "game/shop/ShopScreen.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/shop/ShopCard.hpp"
#include "game/ui/TutorialPanel.hpp"

namespace game {

using eng::Dictionary;
using eng::Variant;

namespace {

// One factory for the whole program, shared by every ShopScreen and empty until one is installed.
ShopScreen::PremiumPopupFactory& popup_factory() {
    static ShopScreen::PremiumPopupFactory f;
    return f;
}

}  // namespace

ShopScreen::ShopScreen() = default;
ShopScreen::~ShopScreen() = default;

// The factory is read only while a shop opens, so installing one later does not give a popup to a
// shop already on screen.
void ShopScreen::set_premium_popup_factory(PremiumPopupFactory factory) { popup_factory() = std::move(factory); }

// The whole-number properties go through setters that clamp, so a scene value cannot give the grid
// zero columns or a negative gap: columns stay within 1 .. 6 and both separations within 0 .. 80.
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
    _add_screen_scene<ShopScreen>(scenes, SCENE_PATH, "la tienda");
    scenes.add(ShopCard::SCENE_PATH, [] { return std::unique_ptr<eng::Node>(std::make_unique<ShopCard>()); });
}

// Gathers the screen's properties into the plain struct the layout arithmetic takes. A setting
// added to ShopLayoutSettings must be copied here too, or the layout silently uses the struct's
// default.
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

// ---------------------------------------------------------------- opening

void ShopScreen::_enter_tree() {
    // Entering the tree a second time must not connect the signals again or build a second set of
    // nodes and cards.
    if (_opened) return;
    _opened = true;
    // Opened without the menu, the shop shows and sells from the saved run.
    if (RunState* rs = _run_state()) rs->adopt_saved_run();
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _ensure_skeleton();
    _ensure_own_nodes();
    _apply_fixed_looks();
    // Nodes come before the first layout and the counter, which work on them. The cards do not
    // exist yet, so the counter update below skips refreshing them.
    _last_viewport = get_tree()->get_viewport_size();
    get_tree()->size_changed.connect(this, [this] { _on_viewport_resized(); });
    _apply_manual_layout();
    _update_counter(false);
    if (RunState* rs = _run_state()) {
        rs->diamonds_changed.connect(this, [this](int) { _update_counter(true); });
        rs->progress_saved.connect(this, [this](bool ok, const std::string& m) { _show_save_notice(ok, m); });
    }
    _connect_back_button();
    if (!_anchor.get()) _anchor = eng::NodeRef<eng::Node2D>(add_child(std::make_unique<eng::Node2D>(ANCHOR_NAME)));
    // The popup is created after the first layout pass. The factory may be unset or return null;
    // in both cases _popup stays null, and the store button is hidden below.
    if (popup_factory()) {
        _popup = popup_factory()();
        if (_popup) _popup->create(*this);
    }
    _store_button->set_visible(_popup != nullptr);
    // A second pass, because the first ran before the popup existed and so could not place it.
    _apply_manual_layout();
    _begin_card_build();
}

void ShopScreen::_exit_tree() {
    // Freed during its tutorial (a scene change): the pause the tutorial set must not outlive it.
    if (_tutorial.get() && get_tree()) get_tree()->set_paused(false);
}

void ShopScreen::_process(double) {
    // Disarmed before building, so one arming runs one batch; _build_cards schedules the next
    // arming itself if ids remain.
    if (_resume_armed) {
        _resume_armed = false;
        _build_cards(_resume_revision, _resume_index);
    }
}

// ---------------------------------------------------------------- cards

void ShopScreen::_begin_card_build() {
    // The new number invalidates work already queued: if a batch of revision 4 is waiting, it
    // finds _revision at 5 and returns without adding cards. Clearing _resume_armed stops a resume
    // that was already due.
    ++_revision;
    _building = true;
    _resume_armed = false;
    // Walking by index relies on queue_free leaving the children in the grid for now; removing
    // them at once would shift the rest and skip every second card.
    for (size_t i = 0; i < _grid->get_child_count(); ++i) _grid->get_child(i)->queue_free();
    _grid_layout(_grid_scale, _grid_columns);
    const int rev = _revision;
    call_deferred([this, rev] { _build_cards(rev, 0); });
}

// Adds cards from index start on. Desktop builds all of them in one call; mobile stops after each
// batch and continues from _process, so the work is spread over frames. A call whose rev is no
// longer current does nothing.
void ShopScreen::_build_cards(int rev, size_t start) {
    if (rev != _revision) return;
    GameData* gd = _game_data();
    const std::vector<std::string> ids = _offered_ids();
    const bool mobile = _mobile();
    const size_t batch = mobile ? size_t(MOBILE_CARD_BUILD_BATCH_SIZE) : std::max<size_t>(1, ids.size());
    for (size_t i = start; i < ids.size(); ++i) {
        // Checked for each card as well, so a rebuild begun while this loop runs ends it before
        // another card is added.
        if (rev != _revision) return;
        const std::string& id = ids[i];
        const Dictionary def = gd ? gd->get_shop_character_def_for_tower(id) : Dictionary();
        // An id that is not offered gets no card but still counts towards the batch, so a batch
        // can add fewer cards than its size. Without GameData the grid stays empty.
        if (gd && _offered(def)) {
            auto card = std::make_unique<ShopCard>();
            card->set_name("Card_" + id);
            card->size_flags_horizontal = eng::SizeFlags::EXPAND | eng::SizeFlags::SHRINK_CENTER;
            card->setup(card_data(*gd, id, _grid_scale));
            card->upgrade_requested.connect(this, [this](ShopCard* c, const std::string& k) { _on_upgrade_requested(c, k); });
            card->upgrade_confirmed.connect(this,
                                            [this](ShopCard* c, const std::string& k) { _on_tutorial_upgrade_confirmed(c, k); });
            _grid->add_child(std::move(card));
        }
        // With a batch of 2 and 6 ids, the loop pauses after indices 1 and 3 but not after 5: the
        // last test fails there, and the build finishes in the same call.
        if (mobile && (i + 1) % batch == 0 && i + 1 < ids.size()) {
            _grid_layout(_grid_scale, _grid_columns);
            _resume_revision = rev;
            _resume_index = i + 1;
            _resume_armed = false;
            // Next frame: _process runs before this frame's end-of-frame work only once the frame
            // has turned, so arm it at the end of this one.
            call_deferred([this, rev] {
                // A rebuild may have started since this was queued; arming then would undo the
                // reset made by _begin_card_build.
                if (rev == _revision) _resume_armed = true;
            });
            return;
        }
    }
    _grid_layout(_grid_scale, _grid_columns);
    // Reached only when the last id is done. The early returns for an old revision leave the flag
    // set, because a newer build is then in charge of it.
    _building = false;
    RunState* rs = _run_state();
    // Waits for the last batch, so the tutorial starts with the cards in place; deferring it lets
    // this build return first.
    if (rev == _revision && rs && rs->is_first_shop) call_deferred([this] { _start_first_shop_tutorial(); });
}

// ---------------------------------------------------------------- purchase

void ShopScreen::_on_upgrade_requested(ShopCard* card, const std::string& kind) {
    // Payment comes first: when it is refused, the card is neither marked nor refreshed and
    // nothing is saved.
    if (!_pay_for_upgrade(card, kind)) return;
    card->mark_recent_upgrade(kind);
    card->refresh();
    card->play_upgrade_effect(kind);
    // A failed save keeps the purchase in memory; the next save writes the whole run again.
    if (RunState* rs = _run_state()) rs->save_grant(SAVE_TRIGGER);
    // The buying card was refreshed above, before its effect started, so it is skipped here. The
    // other cards are refreshed against the new balance, and the grid is not laid out again.
    _update_counter(true, card, false);
}

// The label and the popup are updated on every call; the flags govern only the cards and the grid.
// Without a RunState the counter shows 0.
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
    // Ignored once leaving has begun or while the tutorial runs. The popup is hidden before the
    // change to the map starts.
    if (_leaving || is_tutorial_running()) return;
    if (_popup) _popup->hide();
    _leave_to_map();
}

void ShopScreen::_on_store_button_pressed() {
    // The button is hidden when there is no popup, but the handler tests for it as well, since
    // toggle is called through the pointer.
    if (_leaving || is_tutorial_running() || !_popup) return;
    _popup->toggle();
}

}  // namespace game
