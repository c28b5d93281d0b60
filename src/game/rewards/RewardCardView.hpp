// RewardCardView: one card of the reward chooser (scene "scenes/ui/RewardCard"): a framed card
// with a rarity badge, an icon or a glyph, title, description and a footer that shows a fixed
// text or counts up after the reveal. A tinted glow pulses behind it (additive, shared clock),
// it grows under the pointer, thickens its border when selected and emits `chosen` on a press
// or a tap while its interaction is enabled. Holds no reward logic; the chooser owns the cards.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Variant.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/Signal.hpp"
#include "engine/ui/Control.hpp"
#include "game/rewards/RewardThemeBuilder.hpp"

namespace eng {
class ColorRect;
class Label;
class MarginContainer;
class Panel;
class PanelContainer;
class TextureRect;
class Tween;
}  // namespace eng

namespace game {

struct RewardCardColors {
    eng::Color base, light, dark, bg;
};

class RewardCardView : public eng::Control {
public:
    static constexpr double HOVER_SCALE = 1.08;
    static constexpr double SELECTED_SCALE = 1.0;
    static constexpr double SELECTED_HOVER_SCALE = 1.08;
    static constexpr const char* SCENE_PATH = "scenes/ui/RewardCard";
    static constexpr double GLOW_REACH = 34.0;  // px the glow picture reaches past the card

    RewardCardView();
    const char* class_name() const override { return "RewardCardView"; }

    // The four palettes by key; "gold" for an unknown one.
    static RewardCardColors palette(const std::string& key);
    static std::string accent_palette(const eng::Color& accent);
    static std::string rarity_word(const std::string& rarity);

    void setup(eng::TextureRef icon, const std::string& title, const std::string& desc,
               const eng::Dictionary& meta = {});
    void play_reveal();
    void set_selected(bool value);
    void flash_highlight();
    void set_interaction_enabled(bool value);
    // The chooser's layout scale: the card's text, icon frame, badge and inner spacing follow
    // the card's size, so a small screen's card still holds its texts.
    void set_layout_scale(double scale);
    double layout_scale() const { return _layout_scale; }

    eng::Signal<RewardCardView*> chosen;

    // ---- state (the chooser and tests) ----
    std::string palette_key_in_use() const;
    bool is_selected() const { return _selected; }
    bool is_hovered_card() const { return _hovered; }
    bool is_interaction_enabled() const { return _interaction; }
    double target_scale() const;
    double visual(const char* key, double def) const { return _visuals.get_float(eng::Variant(key), def); }
    const eng::Dictionary& counter() const { return _counter; }
    eng::Label* title_label() const { return _title; }
    eng::Label* description_label() const { return _desc; }
    eng::Label* footer_label() const { return _footer; }
    eng::Label* badge_label() const { return _badge_text; }
    eng::Label* icon_fallback() const { return _fallback; }
    eng::TextureRect* icon_rect() const { return _icon; }
    eng::TextureRect* glow_overlay() const { return _glow; }
    eng::ColorRect* flash_rect() const { return _flash; }
    eng::Panel* card_panel() const { return _panel; }
    eng::PanelContainer* icon_frame() const { return _icon_frame; }
    eng::PanelContainer* rarity_badge() const { return _badge; }
    std::shared_ptr<eng::StyleBoxFlat> card_style() const { return _card_style; }

    void _on_mouse_entered();
    void _on_mouse_exited();

protected:
    void _ready() override;
    void _process(double delta) override;
    void _resized() override;
    bool _gui_input(const eng::InputEvent& ev) override;

private:
    void _build_tree();
    void _apply_styles();
    void _apply_metrics();
    int _scaled(int value, int minimum) const;
    void _animate_scale(double seconds);
    void _update_pivots();
    void _start_counter();
    std::string _counter_text(double value) const;

    RewardThemeBuilder _styles;
    eng::Color _accent = RewardThemeBuilder::GOLD;
    std::string _type = "neutral", _rarity = "common", _palette_key;
    eng::Dictionary _counter, _visuals;
    std::string _footer_text;
    bool _selected = false, _hovered = false, _interaction = true, _built = false;
    double _layout_scale = 1.0;
    eng::MarginContainer* _margin = nullptr;
    eng::Control* _vbox = nullptr;
    std::shared_ptr<eng::StyleBoxFlat> _card_style;
    std::shared_ptr<eng::Tween> _scale_tween, _counter_tween, _reveal_tween, _flash_tween;

    eng::TextureRect* _glow = nullptr;
    eng::Panel* _panel = nullptr;
    eng::TextureRect* _top = nullptr;
    eng::ColorRect* _flash = nullptr;
    eng::PanelContainer* _badge = nullptr;
    eng::Label* _badge_text = nullptr;
    eng::PanelContainer* _icon_frame = nullptr;
    eng::TextureRect* _icon = nullptr;
    eng::Label* _fallback = nullptr;
    eng::Label *_title = nullptr, *_desc = nullptr, *_footer = nullptr;
};

}  // namespace game
