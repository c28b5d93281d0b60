/*
 * Holds the one table that describes the editable properties of the result screens, and the rules
 * that go with each kind of value. A stored value passes through convert on its way in and through
 * value_text on its way out, both choosing by the row's kind. screen_default feeds the registered
 * class default through the same conversion, so loaded and default values obey the same rules.
 */
#include "game/debug/hud/ResultEditorProperties.hpp"

#include <cmath>

#include "engine/scene/ClassRegistry.hpp"
#include "game/debug/text/SceneVariantRules.hpp"

namespace game {

using eng::Variant;
using K = ResultFieldKind;

// Row order is the order of export and saving. A row gives the property name, its kind, whether
// only the defeat editor has it, the caption and the form fields; a Point row needs two field
// names, x first.
const std::vector<ResultProperty>& ResultEditorProperties::all() {
    // Built on the first call and constant from then on, which is why for_editor and find may hand
    // out pointers into it.
    static const std::vector<ResultProperty> rows = {
        {"subtitle_text", K::MultiText, false, "Subtitulo", {"SubtitleText"}},
        {"world_text_override", K::LineText, true, "Texto de mundo", {"WorldText"}},
        {"summary_text_override", K::MultiText, true, "Resumen", {"SummaryText"}},
        {"reward_title_text", K::LineText, true, "Titulo de recompensas", {"RewardTitleText"}},
        {"subtitle_font_size", K::Whole, false, "Fuente subtitulo", {"FontSizeSpin"}},
        {"content_separation", K::Whole, false, "Separacion contenido", {"ContentSepSpin"}},
        {"header_text_separation", K::Whole, false, "Separacion cabecera", {"HeaderSepSpin"}},
        {"frame_size_adjust", K::Point, false, "Marco: ajuste W/H", {"FrameMarginXSpin", "FrameMarginYSpin"}},
        {"frame_offset", K::Point, false, "Marco: offset X/Y", {"FrameOffsetXSpin", "FrameOffsetYSpin"}},
        {"frame_alpha", K::Alpha, false, "Marco: opacidad", {"FrameAlphaSpin"}},
        {"panel_offset", K::Point, false, "Panel: offset X/Y", {"PanelOffsetXSpin", "PanelOffsetYSpin"}},
        {"panel_min_size", K::Point, false, "Panel: minimo W/H", {"PanelWidthSpin", "PanelHeightSpin"}},
        {"content_offset", K::Point, false, "Contenido: offset X/Y", {"ContentOffsetXSpin", "ContentOffsetYSpin"}},
        {"content_block_size", K::Point, false, "Contenido: W/H", {"ContentWidthSpin", "ContentHeightSpin"}},
        {"center_shield_size", K::Point, false, "Escudo: W/H", {"ShieldWidthSpin", "ShieldHeightSpin"}},
        {"center_shield_y", K::WholeReal, false, "Escudo: Y", {"ShieldYSpin"}},
        {"reward_title_offset_y", K::Whole, false, "Titulo premios: Y", {"RewardTitleOffsetSpin"}},
        {"rewards_offset_y", K::Whole, false, "Premios: Y", {"RewardsOffsetSpin"}},
        {"rewards_row_x_offset", K::Whole, false, "Premios: X", {"RewardsXSpin"}},
        {"diamond_card_offset", K::Point, false, "Diamantes: X/Y", {"DiamondsXSpin", "DiamondsYSpin"}},
        {"diamond_card_size", K::Point, false, "Diamantes: W/H", {"DiamondsWSpin", "DiamondsHSpin"}},
        {"buttons_offset_y", K::Whole, false, "Botones: Y", {"ButtonsOffsetSpin"}},
        {"button_row_x_offset", K::Whole, false, "Botones: X", {"ButtonsXSpin"}},
    };
    return rows;
}

// The defeat editor gets the whole table; the victory editor gets it without the defeat_only rows,
// in the same order.
std::vector<const ResultProperty*> ResultEditorProperties::for_editor(bool defeat) {
    std::vector<const ResultProperty*> out;
    for (const ResultProperty& p : all())
        if (defeat || !p.defeat_only) out.push_back(&p);
    return out;
}

// Searches the whole table, including defeat_only rows, by exact name. Null when no row has it.
const ResultProperty* ResultEditorProperties::find(const std::string& name) {
    for (const ResultProperty& p : all())
        if (p.name == name) return &p;
    return nullptr;
}

namespace {

// Cuts toward zero: 12.9 becomes 12 and -3.7 becomes -3. NaN and infinity become 0, because
// converting them to an integer is undefined.
Variant whole_of(double v) { return Variant(static_cast<int64_t>(std::isfinite(v) ? std::trunc(v) : 0.0)); }

}  // namespace

Variant ResultEditorProperties::screen_default(const ResultProperty& p) {
    Variant d = eng::ClassRegistry::global().get_property_default("PostBattleScreen", p.name);
    // If the registered default does not fit the row's kind, text falls back to an empty string, a
    // point to (0, 0) and a number to 0.
    return convert(p, d, is_text(p) ? Variant(std::string()) : p.kind == K::Point ? Variant(eng::Vector2()) : Variant(0));
}

// The fallback is returned untouched, so the caller must pass one that already suits the row.
Variant ResultEditorProperties::convert(const ResultProperty& p, const Variant& v, const Variant& fallback) {
    switch (p.kind) {
        case K::LineText:
        case K::MultiText: return v.is_string() ? v : fallback;
        case K::Whole:
            // For a Whole row, 12 stays 12, a stored 12.9 becomes 12, and a text gives the
            // fallback.
            if (v.is_int()) return v;
            if (v.is_float()) return whole_of(v.as_float());
            return fallback;
        case K::Point: return v.is_vector2() ? v : fallback;
        case K::Alpha:
        case K::WholeReal:
            // A finite real is kept. NaN or infinity drops through both tests to the fallback,
            // while a stored whole number such as 1 becomes the real 1.0.
            if (v.is_float() && std::isfinite(v.as_float())) return v;
            if (v.is_int()) return Variant(static_cast<double>(v.as_int()));
            return fallback;
    }
    // Reached only by a kind outside the enum, as each named kind returns inside the switch.
    return fallback;
}

// The kind in memory and the notation are separate matters: a WholeReal stays a real in the
// settings but is written like a Whole. ResultScreenEditor also compares these texts to decide
// what has changed.
std::string ResultEditorProperties::value_text(const ResultProperty& p, const Variant& value) {
    using N = SceneVariantRules::ResultNotation;
    switch (p.kind) {
        case K::LineText:
        case K::MultiText: return SceneVariantRules::result_value_text(N::Text, value);
        case K::Whole:
        case K::WholeReal: return SceneVariantRules::result_value_text(N::Whole, value);
        case K::Point: return SceneVariantRules::result_value_text(N::Point, value);
        case K::Alpha: return SceneVariantRules::result_value_text(N::TwoDecimals, value);
    }
    return "null";
}

}  // namespace game
