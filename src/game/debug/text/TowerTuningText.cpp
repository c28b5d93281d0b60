/*
 * Carries a tower's look values between three forms: a dictionary entry, the tuning form's plain
 * numbers, and text. Reading fills gaps with defaults; saving goes back through a dictionary and
 * sets its keys one by one in the tower's section. Export is a separate path with fixed decimals,
 * meant for pasting, so its text may be rounded where a saved value is not.
 */
#include "game/debug/text/TowerTuningText.hpp"

#include "engine/core/Notation.hpp"
#include "game/debug/text/ConfigSectionRules.hpp"
#include "game/debug/text/SourceNotation.hpp"

namespace game {

namespace {
using eng::Variant;

// Whole numbers are accepted too, so an entry of 18 reads as 18.0. A value of another type counts
// as missing and gives the default.
double real(const eng::Dictionary& d, const char* key, double def) {
    const Variant* v = d.find(Variant(key));
    if (!v) return def;
    if (v->is_float()) return v->as_float();
    if (v->is_int()) return static_cast<double>(v->as_int());
    return def;
}
eng::Vector2 point(const eng::Dictionary& d, const char* key, eng::Vector2 def) {
    const Variant* v = d.find(Variant(key));
    return v && v->is_vector2() ? v->as_vector2() : def;
}
}  // namespace

TowerVisualForm TowerTuningText::read_form(const eng::Dictionary& e) {
    TowerVisualForm f;
    // A scale of (1.2, 1.5) becomes 1.2, and a later save writes (1.2, 1.2).
    f.scale = point(e, "sprite_scale", {1, 1}).x;
    eng::Vector2 off = point(e, "sprite_offset", {0, 0});
    f.sprite_x = off.x;
    f.sprite_y = off.y;
    f.anchor_x = real(e, "ground_anchor_x", 0.0);
    f.anchor_y = real(e, "ground_anchor_y", 18.0);
    f.bias_x = real(e, "anchor_x_bias", 0.0);
    f.bias_y = real(e, "anchor_y_bias", 0.0);
    f.shadow_scale = real(e, "shadow_scale", 1.26);
    f.shadow_alpha = real(e, "shadow_alpha", 1.35);
    f.shadow_offset_y = real(e, "shadow_offset_y", 1.0);
    return f;
}

// The keys must match those in read_form letter for letter, or a saved value would come back as
// its default.
eng::Dictionary TowerTuningText::build_override(const TowerVisualForm& f) {
    eng::Dictionary d;
    d.set(Variant("sprite_scale"), Variant(eng::Vector2(f.scale, f.scale)));
    d.set(Variant("sprite_offset"), Variant(eng::Vector2(f.sprite_x, f.sprite_y)));
    d.set(Variant("ground_anchor_x"), Variant(f.anchor_x));
    d.set(Variant("ground_anchor_y"), Variant(f.anchor_y));
    d.set(Variant("anchor_x_bias"), Variant(f.bias_x));
    d.set(Variant("anchor_y_bias"), Variant(f.bias_y));
    d.set(Variant("shadow_scale"), Variant(f.shadow_scale));
    d.set(Variant("shadow_alpha"), Variant(f.shadow_alpha));
    d.set(Variant("shadow_offset_y"), Variant(f.shadow_offset_y));
    return d;
}

// Scale and the shadow's scale and alpha get two decimals, the rest one: a scale of 1.256 is shown
// as 1.26, an anchor of 18.04 as 18.0.
std::string TowerTuningText::export_text(const TowerVisualForm& f) {
    auto line = [](const char* key, const std::string& v) { return "\"" + std::string(key) + "\": " + v + ","; };
    using N = SourceNotation;
    return line("sprite_scale", N::point({f.scale, f.scale}, 2)) + "\n" +
           line("sprite_offset", N::point({f.sprite_x, f.sprite_y}, 1)) + "\n" +
           line("ground_anchor_x", N::fixed(f.anchor_x, 1)) + "\n" + line("ground_anchor_y", N::fixed(f.anchor_y, 1)) +
           "\n" + line("anchor_x_bias", N::fixed(f.bias_x, 1)) + "\n" + line("anchor_y_bias", N::fixed(f.bias_y, 1)) +
           "\n" + line("shadow_scale", N::fixed(f.shadow_scale, 2)) + "\n" +
           line("shadow_alpha", N::fixed(f.shadow_alpha, 2)) + "\n" + line("shadow_offset_y", N::fixed(f.shadow_offset_y, 1));
}

void TowerTuningText::save_override(std::string& text, const std::string& tower_id, const TowerVisualForm& f) {
    // The same notation GameData reads back, so a saved value is exactly what the game gets.
    for (const auto& [k, v] : build_override(f))
        ConfigSectionRules::set_key(text, tower_id, k.as_string(), eng::notation::write(v));
}

DataFileWriter::Result TowerTuningText::save_override_file(const std::string& tower_id, const TowerVisualForm& f,
                                                           const std::string& path) {
    // The rule holds references to the arguments, so it is valid only during this call. It leaves
    // the report untouched.
    return DataFileWriter::rewrite(
        path, [&](std::string& text, TextEditReport&) { save_override(text, tower_id, f); }, true);
}

}  // namespace game
