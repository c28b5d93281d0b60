// PremiumStorePopup: the shop's premium diamond popup ("Tienda Premium"): an overlay over the
// whole screen and a panel listing the store's diamond packs and one rewarded-video row, with
// the status texts of BillingManager and AdsManager. A press on a row only asks the service;
// the popup follows the services' signals. Built in code by the upgrade shop, which owns the
// "MAS DIAMANTES" button; also the root of its own scene "scenes/PremiumStorePopup", shown
// open over a plain backdrop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/ui/Control.hpp"

namespace eng {
class Button;
class Label;
class Panel;
class ScrollContainer;
class VBoxContainer;
class SceneRegistry;
}  // namespace eng

namespace game {

class AdsManager;
class BillingManager;

class PremiumStorePopup : public eng::Control {
public:
    static constexpr const char* SCENE_PATH = "scenes/PremiumStorePopup";
    static constexpr double PANEL_WIDTH = 460, PANEL_HEIGHT = 420;
    static constexpr int ROW_MIN_HEIGHT = 52;
    static constexpr int ROW_TEXT_MARGIN = 10;
    static constexpr int PANEL_MARGIN = 18, CONTENT_SPACING = 12;

    explicit PremiumStorePopup(std::string name = "PremiumStorePopup");
    const char* class_name() const override { return "PremiumStorePopup"; }
    static void register_scenes(eng::SceneRegistry& scenes);

    // Controls and service links, once; the rows are filled at once, the status line later.
    void build();
    // Overlay over the viewport, panel centred in it.
    void place(eng::Vector2 viewport);
    static eng::Rect2 panel_rect(eng::Vector2 viewport);
    // Rows whose captions wrap grow; the panel grows past panel_rect's height to hold every row
    // while the screen has room (up to its height less 72 px), and the rows scroll beyond that.
    void fit_to_content();
    void toggle();
    void show_popup();
    void hide_popup();
    bool is_open() const;
    void refresh_status();
    void rebuild_rows();
    // The shop's counter update without card refresh (after a grant); set by the host.
    std::function<void()> counter_update;

    eng::Button* overlay() const { return _overlay; }
    eng::Panel* panel() const { return _panel; }
    eng::Label* status_label() const { return _status; }
    eng::Button* close_button() const { return _close; }
    eng::ScrollContainer* rows_scroll() const { return _rows_scroll; }
    std::vector<eng::Button*> rows() const;
    std::string row_text(size_t index) const;

    bool standalone = false;  // its own scene: open at once over a backdrop

    void _enter_tree() override;
    void _process(double delta) override;

private:
    AdsManager* _ads() const;
    BillingManager* _billing() const;
    void _connect_services();
    void _add_row(const std::string& text, bool enabled, bool video, std::function<void()> on_press);
    void _after_grant();

    bool _built = false;
    eng::Vector2 _viewport;
    eng::Button* _overlay = nullptr;
    eng::Panel* _panel = nullptr;
    eng::Label* _title = nullptr;
    eng::Label* _status = nullptr;
    eng::ScrollContainer* _rows_scroll = nullptr;
    eng::VBoxContainer* _rows = nullptr;
    eng::Button* _close = nullptr;
};

}  // namespace game
