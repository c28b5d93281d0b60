/*
 * Turns root values into scene text and puts that text into the clipboard export or the scene
 * file. Both ways go through scene_value_source, which hands strings to escape_scene_string and
 * reals to format_number, so an export and a save write the same notation. The save applies its
 * edits one property after another inside the callback of DataFileWriter::rewrite.
 */
#include "game/debug/ScreenRectEditorUtils.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/Notation.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/Node.hpp"
#include "engine/ui/Control.hpp"
#include "game/debug/text/DataFileWriter.hpp"
#include "game/debug/text/SceneBlockRules.hpp"

namespace game {

void RootPropertySettings::set(const std::string& name, const eng::Variant& value) {
    // The test has to come before the value is stored, or a new name would look known and miss the
    // order. Setting a, b and then a again gives the order a, b with the newer value.
    if (!values.has(eng::Variant(name))) order.push_back(name);
    values.set(eng::Variant(name), value);
}

// Null for a name without a value; the export skips such a name and the save reports it.
const eng::Variant* RootPropertySettings::find(const std::string& name) const {
    return values.find(eng::Variant(name));
}

void ScreenRectEditorUtils::make_preview_passthrough(eng::Node* node) {
    if (!node) return;
    if (auto* c = dynamic_cast<eng::Control*>(node)) c->set_mouse_filter(eng::MouseFilter::Ignore);
    for (const auto& child : node->get_children()) make_preview_passthrough(child.get());
}

std::string ScreenRectEditorUtils::format_number(double value) {
    // NaN and infinity leave here because the cast to int64_t further down is undefined for them.
    if (!std::isfinite(value)) return eng::notation::format_float(value);
    // Works in whole thousandths: -12.3456 becomes -12345.6, plus 0.5 is -12345.1, and floor gives
    // -12346, written as -12.346.
    double scaled = std::floor(value * 1000.0 + 0.5);
    // The limit is on the scaled number, so it is reached at a value of about 9e12. Below it a
    // double still holds whole numbers exactly and the cast fits.
    if (std::fabs(scaled) >= 9.0e15) {
        // Beyond exact thousandths, and beyond what reads back as a whole number.
        return eng::notation::format_float(std::round(value));
    }
    int64_t m = static_cast<int64_t>(scaled);
    // Small negatives such as -0.0004 arrive here as 0 and so lose their sign.
    if (m == 0) return "0";
    bool negative = m < 0;
    // Digits are taken from the magnitude, since a negative operand would give a negative
    // remainder.
    uint64_t a = negative ? static_cast<uint64_t>(-m) : static_cast<uint64_t>(m);
    std::string out = negative ? "-" : "";
    out += std::to_string(a / 1000);
    unsigned frac = static_cast<unsigned>(a % 1000);
    if (frac != 0) {
        char digits[4];
        // The padding keeps the place of the digits: 1.05 has frac 50, printed as 050 and trimmed
        // to 05. Unpadded it would read 1.5. Three digits and the terminator fill the buffer.
        std::snprintf(digits, sizeof digits, "%03u", frac);
        std::string d(digits);
        while (!d.empty() && d.back() == '0') d.pop_back();
        out += "." + d;
    }
    return out;
}

std::string ScreenRectEditorUtils::escape_scene_string(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so backslashes added here are not escaped again. Bytes without a
    // case, UTF-8 sequences included, are copied as they are.
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::string ScreenRectEditorUtils::scene_value_source(const eng::Variant& v) {
    using T = eng::Variant::Type;
    switch (v.type()) {
        case T::String: return "\"" + escape_scene_string(v.as_string()) + "\"";
        case T::Int: return std::to_string(v.as_int());
        case T::Float: return format_number(v.as_float());
        case T::Bool: return v.as_bool() ? "true" : "false";
        case T::Vector2: {
            // Components are rounded one by one: (1.23456, 2) is written as Vector2(1.235, 2).
            auto p = v.as_vector2();
            return "Vector2(" + format_number(p.x) + ", " + format_number(p.y) + ")";
        }
        case T::Rect2: {
            auto r = v.as_rect2();
            return "Rect2(" + format_number(r.position.x) + ", " + format_number(r.position.y) + ", " +
                   format_number(r.size.x) + ", " + format_number(r.size.y) + ")";
        }
        case T::Color: {
            auto c = v.as_color();
            return "Color(" + format_number(c.r) + ", " + format_number(c.g) + ", " + format_number(c.b) + ", " +
                   format_number(c.a) + ")";
        }
        // Types without a case of their own use the engine's general notation.
        default: return eng::notation::write(v);
    }
}

std::string ScreenRectEditorUtils::build_export_text(const RootPropertySettings& settings,
                                                     const std::vector<std::string>& order) {
    std::string out;
    bool first = true;
    for (const auto& name : order) {
        const eng::Variant* v = settings.find(name);
        if (!v) continue;
        // The separator goes before an entry and not after it, so a skipped name leaves no blank
        // line.
        if (!first) out += '\n';
        first = false;
        out += name + " = " + scene_value_source(*v);
    }
    return out;
}

std::pair<long long, long long> ScreenRectEditorUtils::find_scene_root_block_range(const std::string& scene_text,
                                                                                   const std::string& root_name) {
    SceneBlock b = SceneBlockRules::find_named(scene_text, root_name);
    if (!b.found()) return {-1, -1};
    return {static_cast<long long>(b.begin), static_cast<long long>(b.end)};
}

std::string ScreenRectEditorUtils::replace_scene_root_property(const std::string& scene_text,
                                                               const std::string& root_name,
                                                               const std::string& property,
                                                               const std::string& value_text) {
    std::string out = scene_text;
    // The block is looked up in the copy that is edited, so its offsets match that text.
    SceneBlockRules::set_property(out, SceneBlockRules::find_named(out, root_name), property, value_text,
                                  {SceneBlockRules::Insert::UnderAnchor, "script ="});
    return out;
}

eng::Error ScreenRectEditorUtils::save_root_properties(const std::string& scene_path, const std::string& root_name,
                                                       const RootPropertySettings& settings,
                                                       const std::vector<std::string>& order) {
    auto result = DataFileWriter::rewrite(
        eng::SceneFile::resolve_path(scene_path), [&](std::string& text, TextEditReport& report) {
            if (!SceneBlockRules::find_named(text, root_name).found()) {
                report.not_found(root_name);
                return;
            }
            for (const auto& name : order) {
                const eng::Variant* v = settings.find(name);
                if (!v) {
                    // The loop goes on after a missing value, so one run reports each name that
                    // lacks one.
                    report.unread(name);
                    continue;
                }
                // Every replacement can change the length of the text, so the root block is
                // searched again for each property instead of reusing old offsets.
                text = replace_scene_root_property(text, root_name, name, scene_value_source(*v));
            }
        });
    // Reloaded after a successful rewrite alone; a failed save does not touch the cached scene.
    if (result.ok()) eng::SceneFile::reload(scene_path);
    return result.error();
}

}  // namespace game
