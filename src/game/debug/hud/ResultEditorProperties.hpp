// ResultEditorProperties: the root properties of the battle result screens that the result
// editors edit (23 in the defeat editor, 20 in the victory editor), in export and save order,
// with their form fields, the value each takes when the scene does not set it (the screen's own
// default) and the notation each is written in.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Variant.hpp"

namespace game {

enum class ResultFieldKind {
    LineText,   // one-line text field
    MultiText,  // text field of several lines
    Whole,      // whole number, one field
    Point,      // 2D point, two fields, written as whole numbers
    Alpha,      // real, written with two decimals
    WholeReal,  // real, written as a whole number
};

struct ResultProperty {
    std::string name;
    ResultFieldKind kind = ResultFieldKind::Whole;
    bool defeat_only = false;
    std::string label;
    std::vector<std::string> fields;  // form field node names (x first for a point)
};

class ResultEditorProperties {
public:
    static const std::vector<ResultProperty>& all();
    // The rows an editor shows, in table order.
    static std::vector<const ResultProperty*> for_editor(bool defeat);
    static const ResultProperty* find(const std::string& name);

    static bool is_text(const ResultProperty& p) {
        return p.kind == ResultFieldKind::LineText || p.kind == ResultFieldKind::MultiText;
    }
    // What the result screen itself uses when its scene leaves the property out.
    static eng::Variant screen_default(const ResultProperty& p);
    // A stored scene value in the property's kind (texts as text, whole numbers truncated, reals
    // as reals, points as stored); `fallback` when the value is of no usable type.
    static eng::Variant convert(const ResultProperty& p, const eng::Variant& stored, const eng::Variant& fallback);
    // The value as the export text and the save write it.
    static std::string value_text(const ResultProperty& p, const eng::Variant& value);
};

}  // namespace game
