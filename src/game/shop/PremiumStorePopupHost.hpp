// PremiumStorePopupHost: puts the premium diamond popup into the upgrade shop. It implements the
// shop's popup hook by forwarding to a PremiumStorePopup control that it adds to the shop's root,
// and feeds the popup's grants back into the shop's diamond counter.
#pragma once

#include "engine/scene/Node.hpp"
#include "game/shop/PremiumStorePopup.hpp"
#include "game/shop/ShopPremiumPopup.hpp"

namespace eng {
class SceneRegistry;
}

namespace game {

class PremiumStorePopupHost : public ShopPremiumPopup {
public:
    // The popup's own scene and the shop's popup factory, for every shop opened from now on.
    static void install(eng::SceneRegistry& scenes);

    void create(ShopScreen& shop) override;
    void layout(eng::Vector2 viewport, const eng::Rect2& cards_area, bool compact) override;
    void toggle() override;
    void hide() override;
    bool is_open() const override;
    void refresh_status() override;

    // Null once the shop (and the popup with it) has left the tree.
    PremiumStorePopup* popup() const { return _popup.get(); }

private:
    eng::NodeRef<PremiumStorePopup> _popup;
};

}  // namespace game
