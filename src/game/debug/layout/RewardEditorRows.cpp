/*
 * Holds the reward editor's form as a table of rows and turns settings into field values and back.
 * The table drives the rest: the form makes one field per row, and the property order taken from
 * it decides what is read from the scene, exported and saved. Rows with a component share one 2D
 * setting, so reading picks a coordinate out of it and storing puts one back without disturbing
 * the other. Nothing here touches a widget; the settings dictionary is passed in by the caller.
 */
#include "game/debug/layout/RewardEditorRows.hpp"

#include <algorithm>
#include <cmath>

#include "game/debug/ScreenRectEditorUtils.hpp"

namespace game {

using eng::Variant;
using Row = RewardEditorRow;
using K = RewardEditorRow::Kind;

namespace {

// The limits and step of text and colour rows are filler, since the form reads them for number
// rows only.
Row text(const char* p, const char* l) { return Row{p, l, "", K::Text, 0, 9999, 1, false}; }
// The integer flag makes store_numeric round the value; c is "x" or "y" for one coordinate, or
// empty when the setting is a single number.
Row whole(const char* p, const char* c, const char* l, double lo, double hi) {
    return Row{p, l, c, K::Number, lo, hi, 1, true};
}
// Real rows have no component, so each of them stands for a whole setting.
Row real(const char* p, const char* l, double lo, double hi, double step) {
    return Row{p, l, "", K::Number, lo, hi, step, false};
}
Row color(const char* p, const char* l) { return Row{p, l, "", K::Color, 0, 9999, 1, false}; }

// Works on the magnitude and puts the sign back: 2.5 gives floor(3.0) = 3, and -2.5 gives
// -floor(3.0) = -3, where a plain floor(v + 0.5) would give -2.
double round_half_away(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

}  // namespace

// Built on the first call and kept, so references to it stay valid. Property names must match the
// settings of the scene's Root: a name whose value reads as nil there leaves the settings
// incomplete, which disables Copy and Save. The two rows of a 2D setting use the same property
// name with "x" and "y". Moving a row moves its field, and can also move its line in the export.
const std::vector<RewardEditorRows::Section>& RewardEditorRows::sections() {
    static const std::vector<Section> table{
        {"Texts",
         {text("combat_eyebrow_text", "Combat eyebrow"), text("combat_title_text", "Combat title"),
          text("combat_status_text", "Combat status"), text("treasure_eyebrow_text", "Treasure eyebrow"),
          text("treasure_title_text", "Treasure title"), text("treasure_status_text", "Treasure status"),
          text("continue_button_text", "Continue text")}},
        {"Layout",
         {whole("frame_margin_size", "x", "Frame margin X", 0, 240),
          whole("frame_margin_size", "y", "Frame margin Y", 0, 160),
          whole("panel_min_size", "x", "Panel min W", 640, 1600),
          whole("panel_min_size", "y", "Panel min H", 360, 1200),
          whole("panel_padding_horizontal", "", "Panel padding H", 0, 160),
          whole("panel_padding_top", "", "Panel padding top", 0, 160),
          whole("panel_padding_bottom", "", "Panel padding bottom", 0, 160),
          whole("layout_separation", "", "Layout separation", 0, 80),
          whole("title_stack_separation", "", "Title separation", 0, 40),
          whole("rewards_separation", "", "Rewards separation", 0, 80),
          whole("reward_card_size", "x", "Card width", 140, 320),
          whole("reward_card_size", "y", "Card height", 180, 420),
          whole("continue_button_min_size", "x", "Button width", 160, 420),
          whole("continue_button_min_size", "y", "Button height", 48, 120)}},
        {"Fonts",
         {whole("eyebrow_font_size", "", "Eyebrow font", 10, 48), whole("title_font_size", "", "Title font", 18, 96),
          whole("status_font_size", "", "Status font", 10, 48), whole("hint_font_size", "", "Hint font", 10, 36),
          whole("continue_button_font_size", "", "Button font", 12, 48),
          whole("eyebrow_tracking_spaces", "", "Eyebrow tracking", 0, 4),
          whole("title_tracking_spaces", "", "Title tracking", 0, 4),
          whole("status_tracking_spaces", "", "Status tracking", 0, 4)}},
        {"FX",
         {whole("spark_count", "", "Spark count", 0, 64), real("spark_alpha_min", "Spark alpha min", 0, 0.5, 0.01),
          real("spark_alpha_max", "Spark alpha max", 0, 0.5, 0.01),
          real("intro_title_delay", "Intro title delay", 0, 1, 0.01),
          real("intro_card_stagger", "Intro card stagger", 0, 1, 0.01),
          real("intro_button_delay", "Intro button delay", 0, 1, 0.01),
          real("continue_button_pulse_strength", "Button pulse strength", 0, 0.08, 0.001),
          real("continue_button_pulse_speed", "Button pulse speed", 0.1, 6, 0.1)}},
        {"Backdrop",
         {real("map_backdrop_alpha", "Map alpha", 0, 1, 0.01), real("map_backdrop_scale", "Map scale", 1, 1.4, 0.01),
          whole("map_backdrop_blur_divisor", "", "Map blur", 2, 16),
          real("map_backdrop_zoom_strength", "Map zoom amount", 0, 0.2, 0.001),
          real("map_backdrop_zoom_speed", "Map zoom speed", 0.1, 4, 0.1),
          real("panel_glow_alpha", "Panel glow alpha", 0, 1, 0.01),
          real("panel_gradient_alpha", "Gradient alpha", 0, 1, 0.01),
          whole("panel_glow_padding", "x", "Glow pad X", 0, 320), whole("panel_glow_padding", "y", "Glow pad Y", 0, 240),
          real("panel_glow_pulse_strength", "Glow pulse amount", 0, 0.2, 0.001),
          real("panel_glow_pulse_speed", "Glow pulse speed", 0.1, 4, 0.1)}},
        {"Cards",
         {real("card_top_highlight_alpha", "Card top alpha", 0, 0.4, 0.01),
          whole("card_top_highlight_height", "", "Card top height", 12, 48),
          real("card_glow_strength", "Card glow strength", 0, 3, 0.01),
          real("card_glow_pulse_speed", "Card glow speed", 0.1, 6, 0.1),
          real("card_glow_pulse_amount", "Card glow amount", 0, 0.4, 0.01),
          real("card_glow_overlay_alpha", "Card glow alpha", 0, 1, 0.01),
          real("card_inner_shadow_alpha", "Card shadow alpha", 0, 1, 0.01),
          whole("card_inner_shadow_size", "", "Card shadow size", 0, 16)}},
        {"Colors",
         {color("backdrop_combat_color", "Backdrop combat"), color("backdrop_treasure_color", "Backdrop treasure"),
          color("ambient_combat_color", "Ambient combat"), color("ambient_treasure_color", "Ambient treasure"),
          color("gold_glow_color", "Gold glow"), color("panel_glow_color", "Panel glow color"),
          color("panel_gradient_tint", "Gradient tint")}},
    };
    return table;
}

std::vector<RewardEditorRow> RewardEditorRows::all_rows() {
    std::vector<RewardEditorRow> out;
    for (const Section& s : sections()) out.insert(out.end(), s.rows.begin(), s.rows.end());
    return out;
}

// Keeps the first occurrence and drops repeats, so the rows panel_min_size x and y give one entry,
// at the place of the x row. The search also covers earlier sections, so a property repeated in a
// later table is not listed again.
std::vector<std::string> RewardEditorRows::property_order(const std::vector<Section>& secs) {
    std::vector<std::string> out;
    for (const Section& s : secs)
        for (const Row& r : s.rows)
            if (!r.property.empty() && std::find(out.begin(), out.end(), r.property) == out.end())
                out.push_back(r.property);
    return out;
}

const std::vector<std::string>& RewardEditorRows::property_order() {
    // Worked out once from the fixed table, as each refresh, check and save walks this list.
    static const std::vector<std::string> order = property_order(sections());
    return order;
}

// Never fails: a missing setting, or one whose type does not fit the row, reads as 0. An int
// setting is widened to double, because the spin boxes work in doubles.
double RewardEditorRows::numeric_value(const Row& row, const eng::Dictionary& settings) {
    const Variant* v = settings.find(Variant(row.property));
    if (!v) return 0.0;
    if (row.component.empty()) return v->is_int() ? double(v->as_int()) : v->is_float() ? v->as_float() : 0.0;
    if (!v->is_vector2()) return 0.0;
    return row.component == "x" ? v->as_vector2().x : v->as_vector2().y;
}

// Rounding comes before the split into whole values and coordinates, so it holds for both. With
// frame_margin_size at (10, 20), typing 12.5 in the x row rounds to 13 and stores (13, 20).
void RewardEditorRows::store_numeric(const Row& row, double value, eng::Dictionary& settings) {
    if (row.integer) value = round_half_away(value);
    if (row.component.empty()) {
        // A whole row must store an int Variant and not a real one, so that the setting keeps its
        // type when it is set on the screen or written as text.
        settings.set(Variant(row.property), row.integer ? Variant(int64_t(value)) : Variant(value));
        return;
    }
    const Variant* v = settings.find(Variant(row.property));
    // Works on a copy of the current vector, which preserves the other coordinate, and then stores
    // the vector as a whole. A component other than "x" counts as y.
    eng::Vector2 p = v && v->is_vector2() ? v->as_vector2() : eng::Vector2();
    (row.component == "x" ? p.x : p.y) = value;
    settings.set(Variant(row.property), Variant(p));
}

// Both the export box and the saved scene lines take their text from here, so what is copied and
// what is saved read alike.
std::string RewardEditorRows::value_text(const Variant& v) { return ScreenRectEditorUtils::scene_value_source(v); }

std::string RewardEditorRows::export_text(const eng::Dictionary& settings, const std::vector<std::string>& order) {
    std::string out;
    for (size_t i = 0; i < order.size(); ++i) {
        const Variant* v = settings.find(Variant(order[i]));
        // The line feed goes before each entry except the first, which leaves none at the end; an
        // empty order gives an empty string.
        if (i) out += "\n";
        out += order[i] + " = " + value_text(v ? *v : Variant());
    }
    return out;
}

}  // namespace game
