#include "game/shop/PremiumStorePopupHost.hpp"

#include <memory>

#include "game/shop/ShopScreen.hpp"

namespace game {

void PremiumStorePopupHost::install(eng::SceneRegistry& scenes) {
    PremiumStorePopup::register_scenes(scenes);
    ShopScreen::set_premium_popup_factory([] { return std::make_unique<PremiumStorePopupHost>(); });
}

void PremiumStorePopupHost::create(ShopScreen& shop) {
    // After the scene's nodes and the shop's button, so the overlay and panel draw above them.
    auto* popup = shop.add_child(std::make_unique<PremiumStorePopup>());
    // The popup is the shop's child: the shop outlives every call of this.
    popup->counter_update = [&shop] { shop._update_counter(false); };
    popup->build();
    _popup = popup;
}

void PremiumStorePopupHost::layout(eng::Vector2 viewport, const eng::Rect2&, bool) {
    if (PremiumStorePopup* p = popup()) p->place(viewport);
}

void PremiumStorePopupHost::toggle() {
    if (PremiumStorePopup* p = popup()) p->toggle();
}

void PremiumStorePopupHost::hide() {
    if (PremiumStorePopup* p = popup()) p->hide_popup();
}

bool PremiumStorePopupHost::is_open() const {
    const PremiumStorePopup* p = popup();
    return p && p->is_open();
}

void PremiumStorePopupHost::refresh_status() {
    if (PremiumStorePopup* p = popup()) p->refresh_status();
}

}  // namespace game
