/*
 * Builds the shared controls of the mage tools and holds their number rules. The builder functions
 * hand each new node to its parent, which owns it, and return a plain pointer so the tool can
 * fill, connect or place it later. Nothing is kept between calls: the fields, the export box and
 * the status label live in the tool that asked for them. The number functions build on
 * step_decimals, so a value is rounded and written by the same reading of its field's step.
 */
#include "game/debug/mage/MageToolForm.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/CanvasItem.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/SpinBox.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextEdit.hpp"
#include "game/debug/DebugPanelLook.hpp"
#include "game/debug/hud/EditorPanelKit.hpp"
#include "game/services/GameData.hpp"

namespace game {

using eng::Color;

// Multiplies the step by 1, 10, 100 and 1000 until the result is whole. For 0.25 that gives 0.25,
// 2.5, then 25, so the answer is 2. The sign of the step does not matter.
int MageToolForm::step_decimals(double step) {
    step = std::fabs(step);
    for (int d = 0; d < 4; ++d) {
        const double scaled = step * std::pow(10.0, d);
        // The tolerance is needed because a product such as 0.07 * 100 is not exactly 7 in binary
        // floating point.
        if (std::fabs(scaled - std::round(scaled)) < 1e-6) return d;
    }
    return 4;
}

int MageToolForm::written_decimals(double step) { return std::max(1, step_decimals(step)); }

double MageToolForm::round_to_step(double value, double step) {
    // Infinity and NaN have no decimals to round, so they go back unchanged.
    if (!std::isfinite(value)) return value;
    const double k = std::pow(10.0, step_decimals(step));
    return std::round(value * k) / k;
}

eng::CanvasLayer* MageToolForm::add_ui_layer(eng::Node& tool) {
    auto* ui = tool.add_child(std::make_unique<eng::CanvasLayer>("UI"));
    ui->layer = 40;
    ui->set_process_mode(eng::ProcessMode::Always);
    return ui;
}

eng::OptionButton* MageToolForm::add_mage_select(eng::Control& parent, double width) {
    auto* select = parent.add_child(std::make_unique<eng::OptionButton>("TowerSelect"));
    DebugPanelLook::style_button(*select);
    select->set_custom_minimum_size({width, 40});
    return select;
}

eng::TextEdit* MageToolForm::add_export_box(eng::Control& parent, double width, double height) {
    add_caption(parent, "ExportCaption", "Export (pegar en TOWERS)");
    auto* box = parent.add_child(std::make_unique<eng::TextEdit>("ExportBox"));
    box->editable = false;
    box->set_custom_minimum_size({width, height});
    box->add_theme_font_size_override("font_size", 14);
    return box;
}

eng::Label* MageToolForm::add_caption(eng::Control& parent, const char* name, const std::string& text) {
    auto* label = parent.add_child(std::make_unique<eng::Label>(name, text));
    label->set_label_settings(eng::LabelSettings::make(15, Color::from_hex("9FB3C8")));
    return label;
}

// Needs at least one entry in `fields`, because the cell width is divided by their number. The
// returned boxes stand in the order of `fields`, and callers pick them by index.
std::vector<eng::SpinBox*> MageToolForm::add_field_grid(eng::Control& parent, const char* grid_name,
                                                        const char* caption, const std::vector<Field>& fields,
                                                        double width) {
    add_caption(parent, (std::string(grid_name) + "Caption").c_str(), caption);
    eng::GridContainer* grid = EditorPanelKit::add_grid(parent, grid_name, int(fields.size()), 6, 2);
    // Takes the 6 px gaps between columns off before sharing the width: two fields in 380 px get
    // (380 - 6) / 2 = 187 px each.
    const double cell = (width - 6.0 * double(fields.size() - 1)) / double(fields.size());
    // Captions first (one row), then the fields (the next row).
    for (const Field& f : fields) {
        auto* l = grid->add_child(std::make_unique<eng::Label>(std::string(f.name) + "Label", f.caption));
        l->set_label_settings(eng::LabelSettings::make(13, Color::from_hex("C9D3E3")));
    }
    std::vector<eng::SpinBox*> spins;
    for (const Field& f : fields) {
        auto* s = grid->add_child(std::make_unique<eng::SpinBox>(f.name));
        s->set_min(f.min);
        s->set_max(f.max);
        s->set_step(f.step);
        s->set_custom_minimum_size({cell, 34});
        s->add_theme_font_size_override("font_size", 16);
        spins.push_back(s);
    }
    return spins;
}

// Returns the label, not the strip. A tool that has to move the strip reaches it as the label's
// parent.
eng::Label* MageToolForm::add_status_strip(eng::Node& ui) {
    auto* root = ui.add_child(std::make_unique<eng::Control>("BottomBarRoot"));
    root->set_mouse_filter(eng::MouseFilter::Ignore);
    auto* bar = root->add_child(std::make_unique<eng::Panel>("BottomBar"));
    auto style = eng::StyleBoxFlat::make(Color(0.05, 0.06, 0.08, 0.94));
    style->border_width[1] = 2;  // top edge
    style->border_color = Color::from_hex("4FD1C5");
    bar->add_theme_stylebox_override("panel", style);
    auto* label = bar->add_child(std::make_unique<eng::Label>("StatusLabel", ""));
    label->set_label_settings(eng::LabelSettings::make(17, Color::from_hex("E8EEF7")));
    label->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect, 0);
    // Must follow the preset, which sets the offsets to 0. The text then keeps 16 px free at the
    // left and right ends.
    label->set_offsets(16, 0, -16, 0);
    label->set_vertical_alignment(eng::VAlign::Center);
    label->set_autowrap_mode(eng::AutowrapMode::Word);
    return label;
}

std::string MageToolForm::tower_name(const GameData* gd, const std::string& id) {
    // A missing table, an unknown id, an entry that is not a dictionary and an empty name all end
    // in the id itself.
    const eng::Variant* entry = gd ? gd->TOWERS().find(id) : nullptr;
    const std::string name = entry && entry->is_dict() ? entry->as_dict().get("name", "").as_string() : "";
    return name.empty() ? id : name;
}

void MageToolForm::place_side_panel(eng::Control& panel, eng::Control* strip, const eng::Vector2& size,
                                    double panel_width, double strip_left) {
    // For a size of 1920 x 1080 and a 420 px panel, the panel starts at x 1500 and is 1020 px
    // high, and the strip takes the 60 px from y 1020 down.
    panel.set_position({size.x - panel_width, 0});
    // A window lower than the strip would give a negative height, hence the floor at 0.
    panel.set_size({panel_width, std::max(0.0, size.y - STATUS_HEIGHT)});
    if (!strip) return;
    strip->set_position({strip_left, size.y - STATUS_HEIGHT});
    strip->set_size({size.x - strip_left, STATUS_HEIGHT});
}

}  // namespace game
