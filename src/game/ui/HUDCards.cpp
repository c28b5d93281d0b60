// HUD: the grimoire's six mage cards, their selection, overlay looks and hover tracking.
#include <algorithm>

#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/ElementData.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/ui/HUD.hpp"

namespace game {

using eng::Color;

namespace {

Color lightened(const Color& c, double f) {
    return Color(c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a);
}

}  // namespace

// The same grey covers two cases: no GameData service, and a tower definition that carries no
// colour.
Color HUD::card_accent(const std::string& tower_id) const {
    GameData* gd = game_data();
    if (!gd) return Color::from_hex("79808A");
    return gd->get_tower_def(tower_id).color.value_or(Color::from_hex("79808A"));
}

void HUD::style_card(eng::Button* b, const Color& a) {
    b->set_focus_mode(eng::FocusMode::None);
    b->mouse_default_cursor_shape = eng::CursorShape::PointingHand;
    for (const char* name : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color",
                             "font_focus_color", "font_disabled_color"})
        b->add_theme_color_override(name, Color(0, 0, 0, 0));
    b->add_theme_stylebox_override("normal", make_overlay_style(Color(0, 0, 0, 0), a.with_alpha(0), 22, 0));
    b->add_theme_stylebox_override("hover", make_overlay_style(a.with_alpha(0.14), a.with_alpha(0.92), 22, 0.34));
    // One style box is shared by pressed, hover_pressed and focus, so a later change to it shows
    // in all three states.
    auto pressed = make_overlay_style(a.with_alpha(0.22), lightened(a, 0.16), 22, 0.5);
    b->add_theme_stylebox_override("pressed", pressed);
    b->add_theme_stylebox_override("hover_pressed", pressed);
    b->add_theme_stylebox_override("focus", pressed);
    b->add_theme_stylebox_override("disabled", make_overlay_style(Color(0, 0, 0, 0.08), Color(0, 0, 0, 0), 26, 0));
    // The modulate alpha scales every style above, so a card stays almost invisible, hover style
    // included, until set_card_look raises it to 1.0.
    b->set_modulate(Color(1, 1, 1, 0.02));
}

// Drops the look holds and the hovered id together with the buttons, so neither refers to a card
// that is gone. _selected_tower is left alone, which lets build_shop_buttons restore the choice on
// the new cards.
void HUD::clear_shop_buttons() {
    for (auto& [id, b] : _shop_buttons) {
        _holds.erase("card:" + id);
        if (b) b->queue_free();
    }
    _shop_buttons.clear();
    _hovered_shop_button.clear();
}

void HUD::build_shop_buttons() {
    clear_shop_buttons();
    RunState* rs = run_state();
    GameData* gd = game_data();
    // Without a RunState the list is empty, so every card is built disabled.
    const StringList unlocked = rs ? rs->get_unlocked_towers() : StringList{};
    ElementData* ed = get_tree() ? get_tree()->service<ElementData>("ElementData") : nullptr;
    for (const std::string& id : GRIMOIRE_BASE_CARD_IDS()) {
        auto* b = _ui_layer->add_child(std::make_unique<eng::Button>("Card_" + id));
        b->set_toggle_mode(true);
        b->set_text("");
        b->set_tooltip_text(ed ? ed->get_tower_battle_summary(id) : id);
        const bool known = gd && gd->TOWERS().has(id);
        const bool enabled = known && std::find(unlocked.begin(), unlocked.end(), id) != unlocked.end();
        b->set_disabled(!enabled);
        b->set_pressed_no_signal(id == _selected_tower);
        style_card(b, card_accent(id));
        // The id is captured by value, so the handler owns its copy after the loop has ended.
        b->mouse_entered.connect(this, [this, id] {
            if (get_tree())
                if (auto* audio = get_tree()->service<AudioManager>("AudioManager")) audio->play_ui_hover();
            _hovered_shop_button = id;
            set_card_look(id, true);
        });
        eng::NodeRef<eng::Button> ref(b);
        b->mouse_exited.connect(this, [this, id, ref] {
            // Cleared only if it still names this card: when another card's enter signal came
            // first, its id must survive.
            if (_hovered_shop_button == id) _hovered_shop_button.clear();
            // A card that is toggled on keeps its bright look when the pointer leaves.
            if (!(ref.valid() && ref->is_pressed())) set_card_look(id, false);
        });
        b->pressed.connect(this, [this, id] { _on_shop_button_pressed(id); });
        _shop_buttons[id] = b;
    }
    // Runs after the loop because set_card_look needs the button to be registered; a selected id
    // with no card changes nothing.
    if (_selected_tower.size()) set_card_look(_selected_tower, true);
}

// Sets the look at once and records a hold for it in _holds, measured on _real_time. At _real_time
// 10.0 an active card gets until 10.12 and glow_until 10.14; an inactive one gets 10.16 and 10.18.
// The "card:" prefix keeps these keys apart from the bare ids that set_top_look stores in the same
// map.
void HUD::set_card_look(const std::string& tower_id, bool active) {
    eng::Button* b = shop_button(tower_id);
    if (!b) return;
    b->set_modulate(Color(1, 1, 1, active ? 1.0 : 0.02));
    b->set_scale(active ? eng::Vector2(1.03, 1.03) : eng::Vector2(1, 1));
    LookHold& h = _holds["card:" + tower_id];
    h.until = _real_time + (active ? 0.12 : 0.16);
    h.glow_until = _real_time + (active ? 0.14 : 0.18);
    h.glow_value = active ? 0.95 : 0.0;
}

// Dims every card, even one under the pointer, and emits no action.
void HUD::clear_selected_tower() {
    _selected_tower.clear();
    for (auto& [id, b] : _shop_buttons) {
        b->set_pressed_no_signal(false);
        set_card_look(id, false);
    }
}

void HUD::_on_shop_button_pressed(const std::string& tower_id) {
    eng::Button* pressed = shop_button(tower_id);
    if (!pressed || pressed->is_disabled()) return;
    // Once the battle is won or lost no mage can be placed, so no card is chosen either.
    if (CombatManager* cm = _combat_ptr(); cm && (cm->is_done || cm->is_over)) {
        // The click has already flipped the toggle, so it is put back without a signal;
        // _selected_tower keeps its value.
        pressed->set_pressed_no_signal(false);
        return;
    }
    _selected_tower = tower_id;
    for (auto& [id, b] : _shop_buttons) {
        if (id == tower_id) continue;
        b->set_pressed_no_signal(false);
        set_card_look(id, false);
    }
    // A second click on the selected card toggles it off; forcing it on again means a click can't
    // deselect.
    pressed->set_pressed_no_signal(true);
    set_card_look(tower_id, true);
    GameData* gd = game_data();
    ElementData* ed = get_tree() ? get_tree()->service<ElementData>("ElementData") : nullptr;
    const std::string name = gd ? gd->get_tower_name(tower_id) : tower_id;
    set_message(name + ": " + (ed ? ed->get_tower_battle_summary(tower_id) : tower_id));
    // Emitted last, so listeners find the selection, the card looks and the message already
    // updated.
    emit_action("tower_selected", eng::Dictionary{{"tower_id", tower_id}});
}

}  // namespace game
