/*
 * Builds an overlay and a centred panel once, then regenerates the panel's rows from the billing
 * catalogue and the ad service when either reports a change. Purchases and videos end in signals,
 * not in return values: a grant runs counter_update and then refreshes status and rows, a failure
 * refreshes the status alone. Calls that arrive before build() find _built, _status or _rows unset
 * and do nothing, except show_popup(), which builds first. place() stores the viewport that
 * fit_to_content() measures against on each frame while the popup is open. Replaced rows linger
 * until the frame ends, so rows() filters them out.
 */
#include "game/shop/PremiumStorePopup.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "game/services/AdsManager.hpp"
#include "game/services/BillingManager.hpp"
#include "game/services/RunState.hpp"
#include "game/services/TreeService.hpp"
#include "game/shop/ShopSkeleton.hpp"

namespace game {

using eng::Color;
using eng::Rect2;
using eng::Vector2;

using shop_skeleton::flat;

namespace {
void fill(eng::Control* c) { c->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect); }
}  // namespace

PremiumStorePopup::PremiumStorePopup(std::string name) : eng::Control(std::move(name)) {
    mouse_filter = eng::MouseFilter::Ignore;  // only the overlay and the panel take presses
}

void PremiumStorePopup::register_scenes(eng::SceneRegistry& scenes) {
    scenes.add(SCENE_PATH, [] {
        auto p = std::make_unique<PremiumStorePopup>();
        // Set before the node reaches a tree, because _enter_tree() reads the flag and does
        // nothing for a popup that a host builds and places itself.
        p->standalone = true;
        return p;
    });
}

void PremiumStorePopup::_enter_tree() {
    if (!standalone) return;
    // Opened without the menu: the counter and the caps are those of the saved run.
    if (get_tree())
        if (RunState* rs = get_tree()->service<RunState>("RunState")) rs->adopt_saved_run();
    // Guards against a second entry into the tree, which would otherwise add another backdrop and
    // another size link. The backdrop goes in before build() so that the overlay and panel draw
    // above it.
    if (!_built) {
        auto* backdrop = add_child(std::make_unique<eng::ColorRect>("Backdrop"));
        backdrop->color = Color::from_hex("1B2A48");
        backdrop->mouse_filter = eng::MouseFilter::Ignore;
        fill(backdrop);
        build();
        // A hosted popup gets its size through the host's layout(); a standalone one has to follow
        // the window itself.
        get_tree()->size_changed.connect(this, [this] { place(get_tree()->get_viewport_size()); });
    }
    // Placement comes before showing, since show_popup() ends in fit_to_content(), which computes
    // from the stored viewport.
    place(get_tree()->get_viewport_size());
    show_popup();
}

void PremiumStorePopup::build() {
    if (_built) return;
    _built = true;

    // The shade is a button so that a press outside the panel closes the popup. It is added before
    // the panel, which therefore lies on top and keeps its own presses.
    _overlay = add_child(std::make_unique<eng::Button>("StoreOverlay"));
    _overlay->set_text("");
    auto shade = eng::StyleBoxFlat::make(Color(0, 0, 0, 0.55));
    // One style for all these states keeps the shade from changing under the pointer.
    for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "focus"})
        _overlay->add_theme_stylebox_override(state, shade);
    _overlay->focus_mode = eng::FocusMode::None;
    _overlay->set_visible(false);
    _overlay->pressed.connect(this, [this] { hide_popup(); });

    _panel = add_child(std::make_unique<eng::Panel>("StorePanel"));
    _panel->add_theme_stylebox_override("panel", flat("102341", "7DD5FF", 2, 22));
    _panel->set_visible(false);

    // The margin of 18 and the separation of 12 set below are the same numbers as PANEL_MARGIN and
    // CONTENT_SPACING, from which fit_to_content() computes the panel's height. They have to
    // change together.
    auto* margin = _panel->add_child(std::make_unique<eng::MarginContainer>("Margin"));
    fill(margin);
    for (const char* side : {"margin_left", "margin_right", "margin_top", "margin_bottom"})
        margin->add_theme_constant_override(side, 18);
    auto* box = margin->add_child(std::make_unique<eng::VBoxContainer>("Content"));
    box->add_theme_constant_override("separation", 12);

    _title = box->add_child(std::make_unique<eng::Label>("Title"));
    _title->set_text("Tienda Premium");
    _title->set_horizontal_alignment(eng::HAlign::Center);
    _title->add_theme_font_size_override("font_size", 28);
    _title->add_theme_color_override("font_color", Color::from_hex("FFF3D8"));

    _status = box->add_child(std::make_unique<eng::Label>("Status"));
    _status->set_autowrap_mode(eng::AutowrapMode::Word);
    _status->add_theme_font_size_override("font_size", 16);
    _status->add_theme_color_override("font_color", Color::from_hex("D7ECFF"));

    // The rows take the spare height and scroll inside it: the status texts wrap onto several
    // lines, and on a small screen the panel cannot hold four rows and the close button.
    _rows_scroll = box->add_child(std::make_unique<eng::ScrollContainer>("RowsScroll"));
    _rows_scroll->set_v_size_flags(eng::SizeFlags::EXPAND_FILL);
    _rows_scroll->horizontal_scroll_mode = eng::ScrollMode::Disabled;
    _rows = _rows_scroll->add_child(std::make_unique<eng::VBoxContainer>("Rows"));
    _rows->add_theme_constant_override("separation", 8);
    _rows->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);

    _close = box->add_child(std::make_unique<eng::Button>("CloseButton"));
    _close->set_text("CERRAR");
    _close->focus_mode = eng::FocusMode::None;
    shop_skeleton::style_button(_close, 20, 14, {"3A1720", "FFB0B8"}, {"562230", "FFD0D6"}, {"562230", "FFD0D6"});
    _close->set_custom_minimum_size(Vector2(0, 44));
    _close->pressed.connect(this, [this] { hide_popup(); });

    // Linked after the controls exist, because the handlers write to the status label and the
    // rows.
    _connect_services();
    rebuild_rows();
}

// Runs once, from build(), so the services have to be reachable at that moment for the popup to
// follow their signals. A null service is skipped here, while rows and status look it up afresh
// later.
void PremiumStorePopup::_connect_services() {
    // Owned by the popup: the links end when the shop (and the popup with it) leaves.
    if (BillingManager* bm = _billing()) {
        bm->catalog_updated.connect(this, [this] { rebuild_rows(), refresh_status(); });
        bm->status_message_changed.connect(this, [this](const std::string&) { refresh_status(), rebuild_rows(); });
        bm->purchase_completed.connect(this, [this](const std::string&, int) { _after_grant(); });
        bm->purchase_failed.connect(this, [this](const std::string&, const std::string&) { refresh_status(); });
    }
    if (AdsManager* ads = _ads()) {
        ads->availability_changed.connect(this, [this](bool) { rebuild_rows(), refresh_status(); });
        ads->status_message_changed.connect(this, [this](const std::string&) { refresh_status(), rebuild_rows(); });
        ads->rewarded_granted.connect(this, [this](int) { _after_grant(); });
        ads->rewarded_failed.connect(this, [this](const std::string&) { refresh_status(); });
    }
}

void PremiumStorePopup::_after_grant() {
    // An empty std::function throws when called, and a popup without a host has none set.
    if (counter_update) counter_update();
    refresh_status();  // the counter update of a standalone popup is only this
    rebuild_rows();
}

Rect2 PremiumStorePopup::panel_rect(Vector2 v) {
    // At 1280 x 720 the full 460 x 420 fits and lands at (410, 150). At 400 x 400 the size shrinks
    // to 352 x 328, leaving 24 px at the sides and 36 px above and below.
    const Vector2 size(std::min(PANEL_WIDTH, v.x - 48), std::min(PANEL_HEIGHT, v.y - 72));
    return Rect2(std::round((v.x - size.x) / 2), std::round((v.y - size.y) / 2), size.x, size.y);
}

void PremiumStorePopup::place(Vector2 viewport) {
    if (!_built) return;
    // A viewport passed before build() is not remembered, so place() has to follow it. The panel
    // goes back to its base size here, and an open popup grows again on the next frame.
    _viewport = viewport;
    set_position(Vector2(0, 0));
    set_size(viewport);
    _overlay->set_position(Vector2(0, 0));
    _overlay->set_size(viewport);
    const Rect2 r = panel_rect(viewport);
    _panel->set_position(r.position);
    _panel->set_size(r.size);
}

void PremiumStorePopup::_process(double) {
    // Checked per frame because caption heights depend on the wrapping, which can change with
    // texts and widths after the rows were made.
    if (is_open()) fit_to_content();
}

void PremiumStorePopup::fit_to_content() {
    if (!_built) return;
    for (eng::Button* row : rows()) {
        auto* label = dynamic_cast<eng::Label*>(row->find_child("Text"));
        if (!label) continue;
        // A caption 24 px high needs 24 + 20 = 44 and gets the minimum of 52; one of 46 px gets
        // 66.
        const double want =
            std::max<double>(ROW_MIN_HEIGHT, std::ceil(label->get_combined_minimum_size().y) + 2 * ROW_TEXT_MARGIN);
        // Written only on a difference, so a settled popup changes nothing from frame to frame.
        // The panel's rectangle below is treated alike.
        if (row->get_custom_minimum_size().y != want) row->set_custom_minimum_size(Vector2(0, want));
    }
    // Summed from the parts' own heights (their widths follow the panel's width only), so the
    // answer does not depend on the last layout of the rows' box.
    const Rect2 base = panel_rect(_viewport);
    // Three gaps separate the four parts: title, status, scroll area and close button. The box of
    // rows is measured instead of the scroll area around it, since the height sought is the one
    // that shows all rows without scrolling.
    const double needed = 2 * PANEL_MARGIN + 3 * CONTENT_SPACING + _title->get_combined_minimum_size().y +
                          _status->get_combined_minimum_size().y + _rows->get_combined_minimum_size().y +
                          _close->get_combined_minimum_size().y;
    // On a screen 720 high the base is 420 and the limit 648: a need of 500.2 gives 501, a need of
    // 900 gives 648 and the rest scrolls. std::clamp requires that the lower bound not exceed the
    // upper, which the inner max ensures.
    const double h = std::clamp(std::ceil(needed), base.size.y, std::max(base.size.y, _viewport.y - 72));
    const Rect2 r(base.position.x, std::round((_viewport.y - h) / 2), base.size.x, h);
    if (_panel->get_position() != r.position || _panel->get_size() != r.size) {
        _panel->set_position(r.position);
        _panel->set_size(r.size);
    }
}

// The panel's visibility is the open state itself; no separate flag has to be kept in step. Before
// build() the null panel counts as closed.
bool PremiumStorePopup::is_open() const { return _panel && _panel->is_visible(); }

void PremiumStorePopup::toggle() {
    if (is_open()) hide_popup();
    else show_popup();
}

void PremiumStorePopup::show_popup() {
    if (!_built) build();
    // Services that gave up after an error try once more now that the player looks.
    if (BillingManager* bm = _billing()) bm->on_store_popup_opened();
    if (AdsManager* ads = _ads()) ads->on_store_popup_opened();
    _overlay->set_visible(true);
    _panel->set_visible(true);
    // Rows and status are read after both services were notified, so whatever they change at once
    // is already shown. Fitting comes last because it measures the new texts.
    rebuild_rows();
    refresh_status();
    fit_to_content();
}

void PremiumStorePopup::hide_popup() {
    if (!_built) return;
    _overlay->set_visible(false);
    _panel->set_visible(false);
}

void PremiumStorePopup::refresh_status() {
    if (!_status) return;
    BillingManager* bm = _billing();
    AdsManager* ads = _ads();
    std::string text = "Compras: " + (bm ? bm->get_status_message() : std::string()) + "\nVideos: " +
                       (ads ? ads->get_status_message() : std::string());
    _status->set_text(text);
}

void PremiumStorePopup::rebuild_rows() {
    if (!_rows) return;
    // A row may be the one whose press brought us here: it goes at the end of the frame, hidden
    // and out of the box's layout until then.
    for (const auto& row : _rows->get_children()) {
        if (auto* c = dynamic_cast<eng::Control*>(row.get())) c->set_visible(false);
        row->queue_free();
    }
    BillingManager* bm = _billing();
    if (bm) {
        // A pack can be pressed only if the store as a whole is ready and the entry itself is
        // available.
        const bool store_ready = bm->is_available();
        for (const eng::Variant& entry : bm->get_catalog()) {
            const std::string id = entry.get_string("id");
            // Without an id there would be nothing to hand to purchase_product().
            if (id.empty()) continue;
            std::string price = entry.get_string("price_text");
            // The store's own price text comes first, then the catalogue's fallback, then "N/A".
            if (price.empty()) price = entry.get_string("fallback_price");
            if (price.empty()) price = "N/A";
            // A missing or non-integer amount is shown as +0.
            const eng::Variant* d = entry.as_dict().find(eng::Variant("diamonds"));
            char buf[512];
            std::snprintf(buf, sizeof buf, "%s  |  +%d diamantes  |  %s", entry.get_string("label", id).c_str(),
                          d && d->is_int() ? d->as_int32(0) : 0, price.c_str());
            // The blocked reason is appended to the string, not formatted into the buffer, so the
            // buffer's limit of 511 characters cannot cut it.
            std::string text = buf;
            const std::string why = entry.get_string("blocked_reason");
            if (!why.empty()) text += "\n" + why;
            // The id is captured by value, as the press comes long after this loop, and the
            // service is looked up again at that time.
            _add_row(text, store_ready && entry.get_bool("is_available"), false, [this, id] {
                if (BillingManager* b = _billing()) b->purchase_product(id);
            });
        }
    }
    // The video row follows the packs even without an ad service; it is then disabled and shows
    // +0.
    AdsManager* ads = _ads();
    char buf[160];
    std::snprintf(buf, sizeof buf, "Ver video recompensado  |  +%d diamantes", ads ? ads->get_reward_diamonds() : 0);
    _add_row(buf, ads && ads->is_available(), true, [this] {
        if (AdsManager* a = _ads()) a->show_rewarded_for_shop_bonus();
    });
}

void PremiumStorePopup::_add_row(const std::string& text, bool enabled, bool video, std::function<void()> on_press) {
    auto* row = _rows->add_child(std::make_unique<eng::Button>(video ? "VideoRow" : "PackRow"));
    row->focus_mode = eng::FocusMode::None;
    row->set_custom_minimum_size(Vector2(0, ROW_MIN_HEIGHT));
    const char* fill_n = video ? "2B4B18" : "173356";
    const char* border_n = video ? "B7EE6E" : "79BFFF";
    const char* fill_h = video ? "3A6420" : "224878";
    const char* border_h = video ? "D7FFA3" : "B1D7FF";
    row->add_theme_stylebox_override("normal", flat(fill_n, border_n, 2, 14));
    row->add_theme_stylebox_override("hover", flat(fill_h, border_h, 2, 14));
    row->add_theme_stylebox_override("pressed", flat(fill_h, border_h, 2, 14));
    // A row that cannot be used keeps its colours, faded, so the list still reads as one design.
    row->add_theme_stylebox_override("disabled", flat(fill_n, border_n, 2, 14, 0.45));
    row->set_disabled(!enabled);
    // The caption wraps at word boundaries, which a button's own text does not.
    auto* label = row->add_child(std::make_unique<eng::Label>("Text"));
    label->set_text(text);
    label->set_autowrap_mode(eng::AutowrapMode::Word);
    label->set_vertical_alignment(eng::VAlign::Center);
    // The caption covers the button, so it has to let presses through to it.
    label->mouse_filter = eng::MouseFilter::Ignore;
    label->add_theme_font_size_override("font_size", 17);
    label->add_theme_color_override("font_color", enabled ? Color::from_hex("F2F7FF") : Color::from_hex("8FA3BD"));
    // fit_to_content() adds this same margin twice to the caption's height.
    label->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect, ROW_TEXT_MARGIN);
    row->pressed.connect(this, std::move(on_press));
}

// Packs come in catalogue order with the video row last. The pointers go stale with the next
// rebuild_rows(), so fetch them again instead of storing them.
std::vector<eng::Button*> PremiumStorePopup::rows() const {
    std::vector<eng::Button*> out;
    if (!_rows) return out;
    for (const auto& n : _rows->get_children())
        if (auto* b = dynamic_cast<eng::Button*>(n.get()); b && !b->is_queued_for_deletion()) out.push_back(b);
    return out;
}

std::string PremiumStorePopup::row_text(size_t index) const {
    std::vector<eng::Button*> r = rows();
    if (index >= r.size()) return {};
    auto* label = dynamic_cast<eng::Label*>(r[index]->find_child("Text"));
    return label ? label->get_text() : std::string();
}

// Looked up on each call and not cached, as is the billing service below; the callers test for
// null.
AdsManager* PremiumStorePopup::_ads() const {
    return tree_service<AdsManager>(*this, "AdsManager");
}

BillingManager* PremiumStorePopup::_billing() const {
    return tree_service<BillingManager>(*this, "BillingManager");
}

}  // namespace game
