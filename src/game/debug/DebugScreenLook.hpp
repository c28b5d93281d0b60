// DebugScreenLook: the look of the full-screen developer launchers (battle selector, stage node
// debugger): a dark rounded gold-bordered side panel, outlined labels and rounded flat buttons in
// their own colours, and the few texts and parts both launchers show alike. The F1/F2 overlays
// keep their own look (DebugPanelLook).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"

namespace eng {
class Button;
class ColorRect;
class Label;
class Control;
class Node;
}  // namespace eng

namespace game {

class DebugScreenLook {
public:
    static constexpr const char* GOLD = "D9B25F";
    static void style_panel(eng::Control& panel);
    static void style_bottom_bar(eng::Control& bar);
    static void style_title(eng::Label& label);
    // Smaller outlined label, wrapping at words when `wrap`.
    static void style_label(eng::Label& label, bool wrap = true, int size = 17);
    // Caption-like label of a row ("Tipo", "Layout").
    static void style_caption(eng::Label& label);
    // The captions' outlined gold text at `size`.
    static void style_gold_text(eng::Label& label, int size);
    // Flat rounded button in `base`, lighter on hover (none on mobile), darker pressed.
    static void style_button(eng::Button& button, const eng::Color& base);
    // The world's theme colour, C84A24 when the world has none.
    static eng::Color world_tint(const eng::Color* theme, double alpha);
    // The same for world `world` of the game data in `screen`'s tree.
    static eng::Color world_tint(const eng::Node& screen, int world, double alpha);
    // The launcher's selector (left-aligned), its action button and its reset button.
    static void style_controls(eng::Button& selector, eng::Button& action, eng::Button& reset);
    // BottomBar in the bar's look under `parent`, holding the StatusLabel; returns the label.
    static eng::Label* add_status_bar(eng::Control& parent);

    // ---- parts ----
    // The full-window "Backdrop" in `colour` under `screen`, letting the pointer through.
    static eng::ColorRect* add_backdrop(eng::Control& screen, const eng::Color& colour);
    // The full-window "UI" root of the panel and the bottom bar, letting the pointer through.
    static eng::Control* add_ui_root(eng::Control& screen);
    // "ButtonRow": the launcher's action button and "Resetear run" sharing the row's width.
    static void add_button_row(eng::Control& column, int separation, const char* action_name,
                               const char* action_caption, eng::Button*& action, eng::Button*& reset);

    // ---- texts ----
    // "world1_dual_route" -> "World1 Dual Route": an id the launcher has no name for.
    static std::string spaced_title(const std::string& id);
    // "a, b, c".
    static std::string join(const std::vector<std::string>& parts);
    // printf-style text of up to 511 characters.
    template <class... Args>
    static std::string format(const char* f, Args... args) {
        char buf[512];
        std::snprintf(buf, sizeof buf, f, args...);
        return buf;
    }
};

}  // namespace game
