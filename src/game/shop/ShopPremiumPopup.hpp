// ShopPremiumPopup: what the upgrade shop needs of its premium diamond popup ("MAS DIAMANTES").
// The shop owns the button and asks the popup to build, place, open, close and refresh itself;
// the popup is installed by a factory (ShopScreen::set_premium_popup_factory), so the shop works
// and shows no button while no popup is installed.
#pragma once

#include "engine/core/Math.hpp"

namespace game {

class ShopScreen;

class ShopPremiumPopup {
public:
    virtual ~ShopPremiumPopup() = default;
    // Once, while the shop opens (after its cards area exists): its controls and service links.
    virtual void create(ShopScreen& shop) = 0;
    // At the end of every layout pass: viewport size, the cards area's screen rectangle and
    // whether the layout is compact.
    virtual void layout(eng::Vector2 viewport, const eng::Rect2& cards_area, bool compact) { (void)viewport, (void)cards_area, (void)compact; }
    // The "MAS DIAMANTES" press; the shop has already refused it while leaving or in its tutorial.
    virtual void toggle() = 0;
    virtual void hide() {}
    virtual bool is_open() const { return false; }
    // Every counter update of the shop.
    virtual void refresh_status() {}
};

}  // namespace game
