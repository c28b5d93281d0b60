// RewardEditorRows: the reward screen editor's form as data, and its value rules. Seven tables
// (texts, layout, fonts, FX, backdrop, cards, colours) give 63 rows over the 58 exported settings
// of the reward screen's Root; a component row edits x or y of a 2D value. The property order,
// how a numeric row reads and stores its value, and the export text all live here, apart from
// the editor's widgets, so they can be checked on their own.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Variant.hpp"

namespace game {

struct RewardEditorRow {
    enum class Kind { Text, Number, Color };
    std::string property;
    std::string label;      // caption above the field; the property name when empty
    std::string component;  // "x" or "y" for one coordinate of a 2D value, "" for a whole value
    Kind kind = Kind::Number;
    double min = 0.0, max = 9999.0, step = 1.0;
    bool integer = false;  // stored as a whole number

    // "property:component" ("panel_min_size:x", "spark_count:").
    std::string key() const { return property + ":" + component; }
    std::string caption() const { return label.empty() ? property : label; }
};

class RewardEditorRows {
public:
    struct Section {
        std::string caption;
        std::vector<RewardEditorRow> rows;
    };
    // TEXT_FIELDS, LAYOUT_FIELDS, FONT_FIELDS, FX_FIELDS, BACKDROP_FIELDS, CARD_VISUAL_FIELDS,
    // COLOR_FIELDS, in form order.
    static const std::vector<Section>& sections();
    static std::vector<RewardEditorRow> all_rows();
    // Every property once, in the order of its first row (rows without a property skipped).
    static std::vector<std::string> property_order(const std::vector<Section>& sections);
    static const std::vector<std::string>& property_order();

    // The number a numeric row shows: the setting, or its x or y; 0 when missing or not a 2D value.
    static double numeric_value(const RewardEditorRow& row, const eng::Dictionary& settings);
    // Stores a number typed into a row: a whole row rounds it (halves away from zero) first; a
    // whole-value row stores an int or a real, a component row replaces x or y of its 2D value
    // ((0, 0) when missing).
    static void store_numeric(const RewardEditorRow& row, double value, eng::Dictionary& settings);

    // "name = value" per property of the order, joined by line feeds, none after the last.
    // A property without a setting is written with its plain text form ("null").
    static std::string export_text(const eng::Dictionary& settings, const std::vector<std::string>& order);
    static std::string value_text(const eng::Variant& value);
};

}  // namespace game
