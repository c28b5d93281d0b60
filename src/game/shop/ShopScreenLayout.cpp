// ShopScreen: its own nodes above the scene's, the looks of the fixed parts, the layout pass, the
// back button's feedback on a phone and the save notice.
#include <algorithm>
#include <cmath>

#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/shop/ShopCard.hpp"
#include "game/shop/ShopSkeleton.hpp"
#include "game/shop/ShopScreen.hpp"
#include "game/ui/ControlLook.hpp"

namespace game {

using eng::Color;
using eng::Rect2;
using eng::Vector2;

using shop_skeleton::child;
using shop_skeleton::flat;

// Takes the nodes by name or makes them, so the pointers set here are valid for the styling and
// layout that follow. It has to run before _apply_fixed_looks, which uses both without a null
// check.
void ShopScreen::_ensure_own_nodes() {
    // A caption already set in the scene wins over this one.
    if (_title->get_text().empty()) _title->set_text("TIENDA DE MEJORAS");
    // Above the scene's nodes: the premium popup's button and the save notice.
    _store_button = child<eng::Button>(this, "StoreButton");
    _store_button->set_text("MAS DIAMANTES");
    _store_button->pressed.connect(this, [this] { _on_store_button_pressed(); });
    _save_notice = child<eng::Label>(this, "SaveNotice");
    _save_notice->set_visible(false);
}

void ShopScreen::_apply_fixed_looks() {
    const bool mobile = _mobile();
    _apply_shared_looks();
    // These parts only show something, so they let the pointer pass and cannot swallow a press or
    // a drag meant for a control beneath them.
    for (eng::Control* c : std::initializer_list<eng::Control*>{_background, _top_bar, _frame, _content, _title,
                                                               _diamonds_panel, _counter_margin, _counter_row,
                                                               _diamond_icon, _diamonds_label, _save_notice})
        c->mouse_filter = eng::MouseFilter::Ignore;
    _title->horizontal_alignment = eng::HAlign::Center;
    _title->vertical_alignment = eng::VAlign::Center;
    if (!_title->get_theme_font_size("font_size", 0)) _title->add_theme_font_size_override("font_size", 40);
    _title->add_theme_color_override("font_color", Color::from_hex("FFE7B0"));
    _title->add_theme_color_override("font_outline_color", Color::from_hex("2A1405"));
    _title->add_theme_constant_override("outline_size", 6);

    _back_button->focus_mode = eng::FocusMode::None;

    shop_skeleton::style_button(_store_button, 24, 18, {"24446B", "7DD5FF"}, {"2B598C", "B1EEFF"}, {"183655", "7DD5FF"});
    _store_button->focus_mode = eng::FocusMode::None;

    _scroll->horizontal_scroll_mode = eng::ScrollMode::Disabled;
    _scroll->vertical_scroll_mode = eng::ScrollMode::Auto;
    // A drag has to travel this many pixels before it scrolls; the smaller figure makes a finger's
    // drag take hold sooner.
    _scroll->scroll_deadzone = mobile ? 6.0 : 12.0;
    _scroll->set_clip_contents(true);
    // The scroll area takes the presses that cards let pass (a phone's cards), so it holds the
    // drag that follows.
    _scroll->mouse_filter = eng::MouseFilter::Stop;
    // Kept as theme constants on the cards area because the layout pass reads them back from there
    // to find the room left for the grid.
    const Vector2 m = mobile ? ShopLayout::MOBILE_CARDS_AREA_MARGINS : ShopLayout::CARDS_AREA_MARGINS;
    const int mx = int(m.x), my = int(m.y);
    _cards_area->add_theme_constant_override("margin_left", mx);
    _cards_area->add_theme_constant_override("margin_right", mx);
    _cards_area->add_theme_constant_override("margin_top", my);
    _cards_area->add_theme_constant_override("margin_bottom", my);
    _cards_area->mouse_filter = eng::MouseFilter::Pass;
    _grid->mouse_filter = eng::MouseFilter::Pass;

    _save_notice->horizontal_alignment = eng::HAlign::Center;
    style_text(_save_notice, 20, Color::from_hex("FFB4A8"), 4, Color::from_hex("240606"));
}

// Computes every rectangle from the viewport, then places the nodes. The order matters: the cards
// area may still be replaced by the landscape grid, and the store button and the popup are placed
// against the final one.
void ShopScreen::_apply_manual_layout() {
    if (!_top_bar || !get_tree()) return;
    const Vector2 v = get_tree()->get_viewport_size();
    const ShopLayoutSettings s = layout_settings();
    _layout = ShopLayout::compute(v, _compact(), s);
    _place_rect(_top_bar, _layout.top_bar);
    _place_rect(_frame, _layout.top_bar_frame);
    _place_rect(_title, _layout.title);
    _place_rect(_diamonds_panel, _layout.diamonds_panel);
    _place_rect(_back_button, _layout.back_button);
    // The pivot in the middle makes a change of the button's scale grow or shrink it evenly around
    // its centre.
    _back_button->set_pivot_offset(_layout.back_button.size * 0.5);
    // A desktop window smaller than the canvas shrinks the back button; its caption shrinks with
    // it, or the caption would widen the button off its place.
    const double back_k =
        _layout.compact ? 1.0 : std::min(1.0, _layout.back_button.size.y / std::max(1.0, s.back_button_rect.size.y));
    // With a canvas height of 64, a slot 48 high gives a factor of 0.75 and a caption of 21; the
    // floor of 14 keeps it readable.
    _back_button->add_theme_font_size_override("font_size", std::max(14, int(std::round(28 * back_k))));
    // The title and the counter scale with the top bar.
    const double bar_scale = _layout.top_bar.size.y / std::max(1.0, _layout.top_bar_canvas.size.y) *
                             (_layout.compact ? 1.0 : 1.0);
    // Growth stops at 1.6 times, which gives 38, and shrinking stops at 14.
    _diamonds_label->add_theme_font_size_override("font_size", std::max(14, int(std::round(24 * std::min(1.6, bar_scale)))));
    // A title slot 71 high gives the plain size, 44 in compact and 40 otherwise. The cap of 1.6
    // limits them to 70 and 64.
    _title->add_theme_font_size_override(
        "font_size", std::max(18, int(std::round((_layout.compact ? 44 : 40) * std::min(1.6, _layout.title.size.y / 71.0)))));
    // The icon is a square of 60 percent of the counter's height, so a panel 60 high asks for 36;
    // it never asks for less than 18.
    _diamond_icon->set_custom_minimum_size(Vector2(1, 1) * std::max(18.0, std::round(_layout.diamonds_panel.size.y * 0.6)));

    const Vector2 margins(
        _cards_area->get_theme_constant("margin_left", 0) + _cards_area->get_theme_constant("margin_right", 0),
        _cards_area->get_theme_constant("margin_top", 0) + _cards_area->get_theme_constant("margin_bottom", 0));
    // In landscape the grid decides scale, columns and the cards area together, so its area must
    // replace the computed one before anything is placed by it. Otherwise the column count is
    // fixed and the scale follows from the width inside the margins.
    if (ShopLayout::is_landscape(v)) {
        const ShopLayout::Grid g = ShopLayout::landscape_grid(_layout, v, margins, s);
        _grid_scale = g.scale;
        _grid_columns = g.columns;
        _layout.cards_area = g.cards_area;
    } else {
        _grid_columns = std::max(1, cards_grid_columns);
        _grid_scale = ShopLayout::grid_scale(_layout.cards_area.size.x - margins.x, _grid_columns, _layout.compact, s);
    }
    _place_rect(_cards_area, _layout.cards_area);
    _grid_layout(_grid_scale, _grid_columns);

    // The premium popup's button: on the back button's row, flush with the cards area's right edge,
    // so it never covers a card (on the cards' header it hid the top-right card's title).
    // The back button's text may make it wider than its slot on a very small window.
    const Rect2 ba(_layout.back_button.position, 
                   Vector2(std::max(_layout.back_button.size.x, _back_button->get_combined_minimum_size().x),
                           std::max(_layout.back_button.size.y, _back_button->get_combined_minimum_size().y)));
    // Compact enlarges the store button: its full width is 242 instead of 216.
    const double k = _layout.compact ? 1.12 : 1.0;
    const double gap = 16, edge = 8;
    const double full = std::round(216 * k);
    // A very small window leaves less room than that beside the back button: the side with more
    // room and a smaller button.
    const double right_room = v.x - edge - (ba.right() + gap);
    const double left_room = ba.left() - gap - edge;
    // The right side wins whenever the full width fits there, even if the left has more room; only
    // when it does not fit are the two sides compared.
    const bool right = right_room >= full || right_room >= left_room;
    // The chosen room shrinks the button down to half size at most. A room of 144 against a full
    // width of 216 gives 2/3, so a button of 144 x 36 with a caption of 16.
    const double fit = std::clamp((right ? right_room : left_room) / full, 0.5, 1.0);
    const Vector2 bs(std::round(216 * k * fit), std::round(54 * k * fit));
    _store_button->add_theme_font_size_override("font_size", std::max(12, int(std::round(24 * fit))));
    // On the right the button lines up with the cards' right edge, unless that would bring it
    // closer than the gap to the back button; on the left it mirrors this. The window's edge is
    // applied last and overrides both.
    const double bx = right ? std::min(std::max(_layout.cards_area.right() - bs.x, ba.right() + gap), v.x - bs.x)
                            : std::max(std::min(_layout.cards_area.left(), ba.left() - gap - bs.x), 0.0);
    // Centred on the back button's row, pushed down if it would reach into the cards area, and
    // finally held inside the window, which takes precedence.
    const double by = std::max(0.0, std::min(std::max(ba.center().y - bs.y / 2, _layout.cards_area.bottom()), v.y - bs.y));
    _place_rect(_store_button, Rect2(std::round(bx), std::round(by), bs.x, bs.y));
    // The save notice sits between the cards and the back button.
    _place_rect(_save_notice, Rect2(0, std::round(ba.top() - 30), v.x, 26));
    if (_popup) _popup->layout(v, _layout.cards_area, _layout.compact);
}

// The scale goes into each card's visual scale and minimum size while node scales stay at 1, so
// the container measures the cards at the size they are drawn. The separations are not scaled.
void ShopScreen::_grid_layout(double scale, int columns) {
    if (!_grid) return;
    _grid->set_columns(std::max(1, columns));
    _grid->add_theme_constant_override("h_separation", cards_grid_h_separation);
    _grid->add_theme_constant_override("v_separation", cards_grid_v_separation);
    _grid->set_scale(Vector2(1, 1));
    const std::vector<ShopCard*> list = cards();
    for (ShopCard* c : list) c->set_visual_scale(scale);
    if (list.empty()) {
        // Clears the size left by an earlier set of cards, which would otherwise keep an empty
        // grid large.
        _grid->set_custom_minimum_size(Vector2());
        return;
    }
    const Vector2 card = ShopLayout::CARD_BASE_SIZE * scale;
    for (ShopCard* c : list) {
        c->set_scale(Vector2(1, 1));
        c->set_custom_minimum_size(card);
    }
    const int n = std::max(1, columns);
    // Rounds up so a partly filled last row counts: 7 cards in 4 columns give (7 + 3) / 4 = 2
    // rows.
    const int rows = int((list.size() + size_t(n) - 1) / size_t(n));
    _grid->set_custom_minimum_size(Vector2(card.x * n + cards_grid_h_separation * (n - 1),
                                           card.y * rows + cards_grid_v_separation * (rows - 1)));
}

void ShopScreen::_notification_resized() {}

void ShopScreen::_on_viewport_resized() {
    if (!get_tree()) return;
    const Vector2 v = get_tree()->get_viewport_size();
    // Runs the layout only when a side changed by at least half a pixel, so repeated signals for
    // the same size cost nothing.
    if (std::fabs(v.x - _last_viewport.x) < 0.5 && std::fabs(v.y - _last_viewport.y) < 0.5) return;
    _last_viewport = v;
    _apply_manual_layout();
}

// On a phone the factor is always 1, so the back button keeps its size whatever scale is asked
// for.
double ShopScreen::_back_feedback_scale(double scale) const { return _mobile() ? 1.0 : scale; }

// A failure stays on screen with no timer. A success is announced only while a failure notice is
// showing, so ordinary saves stay silent.
void ShopScreen::_show_save_notice(bool ok, const std::string& message) {
    if (!_save_notice || !get_tree()) return;
    // A fade still running from an earlier success must stop first, or its callback would hide and
    // empty the message set now.
    if (_notice_tween) _notice_tween->kill();
    if (ok) {
        // A later save that works wrote the purchases the failed one missed.
        if (_save_notice->is_visible()) {
            _save_notice->add_theme_color_override("font_color", Color::from_hex("B8F5C0"));
            _save_notice->set_text("Mejoras guardadas.");
            // Full opacity again, as a stopped fade may have left the label partly transparent.
            _save_notice->set_modulate(Color(1, 1, 1, 1));
            _notice_tween = get_tree()->create_tween(_save_notice);
            _notice_tween->tween_interval(1.2);
            _notice_tween->tween_property(_save_notice, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate,
                                          Color(1, 1, 1, 0), 0.4);
            // The callback holds a node reference rather than the bare pointer, so it does nothing
            // if the label is gone by then.
            _notice_tween->tween_callback([n = eng::NodeRef<eng::Label>(_save_notice)] {
                if (auto* l = n.get()) {
                    l->set_visible(false);
                    l->set_text("");
                }
            });
        }
        return;
    }
    _save_notice->add_theme_color_override("font_color", Color::from_hex("FFB4A8"));
    _save_notice->set_text(message + " La mejora sigue activa; se guardara en el proximo guardado.");
    _save_notice->set_visible(true);
    _save_notice->set_modulate(Color(1, 1, 1, 1));
}

// Gives the text only while the notice is visible; otherwise the string is empty.
std::string ShopScreen::save_notice() const {
    return _save_notice && _save_notice->is_visible() ? _save_notice->get_text() : std::string();
}

}  // namespace game
