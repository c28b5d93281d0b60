// RewardThemeBuilder: the style factory of the reward chooser and its cards. It builds the flat
// rounded boxes of panels, cards, buttons and badges and the chooser's theme, which the chooser
// applies to its tree (the engine has no inherited themes, so apply_theme walks the controls).
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"

namespace eng {
class Control;
class Image;
class StyleBoxFlat;
}  // namespace eng

namespace game {

struct RewardTheme {
    std::shared_ptr<eng::StyleBoxFlat> panel, card, button_normal, button_hover, button_pressed;
    eng::Color button_text, label_text, label_shadow, rich_text;
    eng::Vector2 label_shadow_offset{2, 2};
};

class RewardThemeBuilder {
public:
    static constexpr eng::Color GOLD{0xc9 / 255.0, 0xa4 / 255.0, 0x4c / 255.0, 1};
    static constexpr eng::Color GOLD_LIGHT{0xf5 / 255.0, 0xd2 / 255.0, 0x7a / 255.0, 1};
    static constexpr eng::Color BG_DARK{0x0f / 255.0, 0x1a / 255.0, 0x17 / 255.0, 1};
    static constexpr eng::Color CARD_BG{0x1c / 255.0, 0x2a / 255.0, 0x25 / 255.0, 1};
    static constexpr eng::Color TEXT_WHITE{1, 1, 1, 1};
    static constexpr eng::Color TEXT_GRAY{0xbf / 255.0, 0xbf / 255.0, 0xbf / 255.0, 1};

    std::shared_ptr<eng::StyleBoxFlat> make_panel_style(const eng::Color& bg_color, const eng::Color& border_color,
                                                        int border_width = 3, int radius = 14,
                                                        const eng::Color& shadow_color = eng::Color(0, 0, 0, 0.24),
                                                        int shadow_size = 14) const;
    std::shared_ptr<eng::StyleBoxFlat> make_card_style(const eng::Color& bg_color, const eng::Color& border_color,
                                                       double shadow_alpha = 0.26) const;
    std::shared_ptr<eng::StyleBoxFlat> make_button_style(const eng::Color& bg_color,
                                                         const eng::Color& border_color) const;
    std::shared_ptr<eng::StyleBoxFlat> make_badge_style(const eng::Color& bg_color,
                                                        const eng::Color& border_color) const;
    RewardTheme create_theme() const;
    // Puts the theme's colours and boxes on every label, button and panel box under `root`
    // that has no override of its own.
    static void apply_theme(const RewardTheme& theme, eng::Control* root);

    // Gradient pictures, white with the shape in the alpha. Stops are (position, opacity) pairs
    // in ascending position; a radial gradient runs from `center` (fractions of the picture) to
    // `end`, a vertical one from the top edge to the bottom one.
    using Stops = std::vector<std::pair<double, double>>;
    static eng::Image radial_gradient(int w, int h, eng::Vector2 center, eng::Vector2 end, const Stops& stops);
    static eng::Image vertical_gradient(int w, int h, const Stops& stops);
    static eng::Image vertical_color_gradient(int w, int h, const eng::Color& top, const eng::Color& bottom);
    static double stop_value(const Stops& stops, double t);
};

}  // namespace game
