// ShopScreen: the first-shop tutorial, spoken by the dark mage over the live screen.
#include <algorithm>

#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GuiState.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "game/services/RunState.hpp"
#include "game/shop/ShopCard.hpp"
#include "game/shop/ShopScreen.hpp"
#include "game/ui/DarkMagePortrait.hpp"
#include "game/ui/TutorialPanel.hpp"
#include "game/ui/TutorialStep.hpp"

namespace game {

using eng::Array;
using eng::Dictionary;
using eng::Variant;

TutorialPanel* ShopScreen::tutorial_panel() const { return _tutorial.get(); }
eng::Node2D* ShopScreen::tutorial_anchor() const { return _anchor.get(); }

// Three steps, of which only the second carries the two extra entries. They travel inside the
// step's dictionary and come back through _on_tutorial_step_changed, which reads them by the same
// keys.
Array ShopScreen::build_tutorial_steps() {
    TutorialStep focus = TutorialStep::dialogue(
        {"Mira la mejora del Mago de Fuego.",
         "Estas mejoras pueden aumentar dano, rango o velocidad de ataque para todas tus futuras batallas."});
    focus.extra.set("shop_focus_tower", Variant(TUTORIAL_FOCUS_TOWER));
    focus.extra.set("allow_upgrade_explore", Variant(true));
    return Array{
        Variant(TutorialStep::dialogue(
                    {"Escucha bien: el Oro se gasta dentro de la batalla para invocar magos y reaccionar a la horda.",
                     "El Diamante, en cambio, se gasta aqui en la tienda y sirve para fortalecer tu arsenal de forma "
                     "permanente entre combates."})
                    .to_dictionary()),
        Variant(focus.to_dictionary()),
        Variant(TutorialStep::dialogue({"Excelente eleccion. Siento como el mana se estabiliza. Ahora, volvamos al mapa y "
                                        "acabemos con esos invasores."})
                    .to_dictionary()),
    };
}

// Checks all it needs before it touches the screen's state. A missing card leads to one deferred
// retry, and the flag passed along prevents a further one.
void ShopScreen::_start_first_shop_tutorial(bool retried) {
    eng::SceneTree* tree = get_tree();
    if (!tree || _tutorial.get() || _leaving) return;
    if (!find_card(TUTORIAL_FOCUS_TOWER)) {
        // The fire mage's card may come a frame later; without it the tutorial waits for the
        // next visit (the flag stays).
        if (!retried) call_deferred([this] { _start_first_shop_tutorial(true); });
        return;
    }
    std::unique_ptr<TutorialPanel> panel = TutorialPanel::instance_from_scene(*tree);
    // The panel is obtained before the pause, so a failure here leaves the shop running with its
    // back button usable.
    if (!panel) return;

    // The tree is paused next, and this mode keeps the screen and the children that inherit it
    // working meanwhile. _on_tutorial_finished undoes the mode, the pause and the disabled button
    // together.
    set_process_mode(eng::ProcessMode::Always);
    tree->set_paused(true);
    _back_button->set_disabled(true);
    TutorialPanel* p = add_child(std::move(panel));
    _tutorial = eng::NodeRef<TutorialPanel>(p);
    // Both signals are connected before the sequence starts, so a step announced during the start
    // is not missed.
    p->tutorial_step_changed.connect(this, [this](const Dictionary& d) { _on_tutorial_step_changed(d); });
    p->tutorial_finished.connect(this, [this] { _on_tutorial_finished(); });
    // The spotlight and the allowed region follow the card after a resize.
    tree->size_changed.connect(this, [this] {
        // Sends the current step through the same handler again, which measures the card anew.
        // Once the tutorial has ended the reference is empty and nothing happens.
        if (TutorialPanel* tp = _tutorial.get(); tp && !tp->get_current_step().empty())
            _on_tutorial_step_changed(tp->get_current_step());
    });
    const std::vector<eng::Rect2> keep = {_layout.top_bar};
    p->set_keep_clear_regions(keep);
    p->start_tutorial_sequence(DarkMagePortrait::SPEAKER_NAME, DarkMagePortrait::texture(), build_tutorial_steps());
}

void ShopScreen::_on_tutorial_step_changed(const Dictionary& step) {
    TutorialPanel* p = _tutorial.get();
    if (!p) return;
    // Old guidance goes first, so a step without a tower, or one whose card is not found, shows
    // neither spotlight nor region from the step before.
    p->clear_guidance();
    const std::string tower = step.get("shop_focus_tower", Variant("")).as_string();
    if (step.empty() || tower.empty()) return;
    ShopCard* card = find_card(tower);
    if (!card) return;
    // Bring the card into view first, so the spotlight lands on it.
    if (_scroll) _scroll->ensure_control_visible(card);
    eng::Rect2 focus = card->get_upgrade_button_global_rect();
    // Falls back to the whole card when its upgrade button has no area.
    if (!focus.has_area()) focus = card->get_screen_rect();
    if (eng::Node2D* anchor = _anchor.get()) {
        // The focus is in screen pixels while the anchor lives on its canvas, so the point goes
        // through the inverse of the canvas transform; otherwise a shifted or scaled canvas would
        // put the spotlight off the button.
        anchor->set_global_position(eng::canvas_to_screen(anchor).affine_inverse().xform(focus.center()));
        // The longer side sets the size: a button of 200 x 60 gives 144.
        p->move_spotlight(anchor, std::max(focus.size.x, focus.size.y) * 0.72);
    }
    // Only a step that asks for it opens a region for input, here the button with 14 pixels more
    // on each side: 200 x 60 becomes 228 x 88.
    if (step.get("allow_upgrade_explore", Variant(false)).truthy())
        p->set_allowed_input_regions(std::vector<eng::Rect2>{focus.grow(14)});
}

void ShopScreen::_on_tutorial_upgrade_confirmed(ShopCard* card, const std::string&) {
    TutorialPanel* p = _tutorial.get();
    if (!p || !card) return;
    p->play_portrait_power_pulse();
    // Replaces the region around the button with the whole card and a 10 pixel rim.
    p->set_allowed_input_regions(std::vector<eng::Rect2>{card->get_screen_rect().grow(10)});
}

void ShopScreen::_on_tutorial_finished() {
    if (RunState* rs = _run_state()) rs->mark_first_shop_completed();
    // Dropping the reference makes the resize handler and the other tutorial callbacks return
    // early from here on.
    _tutorial.reset();
    // If the screen is already leaving, the button stays disabled so that it cannot be pressed a
    // second time.
    if (_back_button) _back_button->set_disabled(_leaving);
    if (get_tree()) get_tree()->set_paused(false);
    set_process_mode(eng::ProcessMode::Inherit);
}

}  // namespace game
