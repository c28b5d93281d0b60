/*
 * Builds three constant tables and answers questions about them: damage factors, tower records and
 * hint texts. Elements, enemy types and the towers' `element` field share the same ids, which is
 * what lets one table be looked up with a value from another. Tower records are combined with the
 * run's multipliers at each request, so an upgrade shows up on the next call without touching the
 * tables. Unknown ids give a neutral result instead of an error.
 */
#include "game/services/older/ElementData.hpp"

#include "game/services/older/RunState.hpp"

namespace game::older {

using eng::Color;
using eng::Dictionary;
using eng::Variant;

namespace {

// The hex text is turned into a colour here, so readers of the table get a colour value.
Dictionary element(const char* name, const char* sym, const char* hex) {
    return Dictionary{{"name", name}, {"sym", sym}, {"color", Color::from_hex(hex)}};
}

// `res` and `weak` map an attacking element to a damage factor: below 1 in `res`, above 1 in
// `weak`. An element in neither is neutral.
Dictionary enemy(const char* name, const char* hex, const char* sym, double hp, double spd, Dictionary res,
                 Dictionary weak, const char* tip) {
    return Dictionary{{"name", name}, {"color", Color::from_hex(hex)}, {"sym", sym},   {"hp_mul", hp},
                      {"spd_mul", spd}, {"res", res},                   {"weak", weak}, {"tip", tip}};
}

// The rows below are filled by position, so a field added or moved here must be added or moved in
// each row too. Several neighbours share the type double, and the compiler would accept them
// swapped.
struct TowerRow {
    const char *id, *name, *icon, *hex;
    int cost, max_hp;
    const char* element;
    double range, rate, dmg, aoe, bullet_speed, bullet_radius;
    const char *effect, *label;
};

}  // namespace

// A local static is built at the first call, so other static objects may use the table during
// their own start-up. The same holds for the two tables below.
const Dictionary& ElementData::ELEMENTS() {
    static const Dictionary t = {
        {"earth", element("Tierra", "\u2B1F", "3B6D11")},   {"fire", element("Fuego", "\u25B2", "D85A30")},
        {"water", element("Agua", "\u25C8", "185FA5")},     {"wind", element("Viento", "\u224B", "0F6E56")},
        {"ice", element("Hielo", "\u2726", "5BC8F5")},      {"light", element("Luz", "\u2605", "BA7517")},
        {"dark", element("Oscuridad", "\u25C9", "534AB7")},
    };
    return t;
}

// The outer keys are enemy types but use the element ids. The `tip` text repeats the `res` and
// `weak` lists in words, so a change to either list needs the text changed too.
const Dictionary& ElementData::ENEMY_TYPES() {
    static const Dictionary t = {
        {"earth", enemy("Gólem", "5C8A2A", "\u2B1F", 2.0, 0.7, {{"water", 0.4}, {"earth", 0.4}, {"dark", 0.5}},
                        {{"fire", 2.2}, {"wind", 2.0}, {"ice", 1.6}},
                        "Resiste agua, tierra y oscuridad. Débil al fuego, al viento y al hielo.")},
        {"fire", enemy("Ifrit", "D85A30", "\u25B2", 1.0, 1.2, {{"fire", 0.3}, {"light", 0.6}, {"dark", 0.6}},
                       {{"water", 2.2}, {"ice", 2.4}}, "Resiste fuego, luz y oscuridad. Débil al agua y al hielo.")},
        {"water", enemy("Leviatán", "185FA5", "\u25C8", 1.2, 1.0, {{"water", 0.35}, {"ice", 0.5}, {"earth", 0.6}},
                        {{"wind", 2.2}, {"light", 2.0}, {"fire", 1.5}},
                        "Resiste agua, hielo y tierra. Débil al viento, a la luz y al fuego.")},
        {"wind", enemy("Sílfide", "1D9E75", "\u224B", 0.65, 1.7, {{"wind", 0.3}, {"ice", 0.5}},
                       {{"earth", 2.0}, {"dark", 2.2}, {"fire", 1.4}},
                       "Resiste viento y hielo. Débil a la tierra, a la oscuridad y al fuego.")},
        {"ice", enemy("Glacial", "378ADD", "\u2726", 1.4, 0.8, {{"ice", 0.3}, {"water", 0.5}, {"wind", 0.6}},
                      {{"fire", 2.4}, {"earth", 1.8}, {"light", 1.6}},
                      "Resiste hielo, agua y viento. Débil al fuego, a la tierra y a la luz.")},
        {"light", enemy("Serafín", "C9921A", "\u2605", 1.1, 1.1, {{"light", 0.3}, {"fire", 0.5}},
                        {{"dark", 2.5}, {"water", 1.8}, {"ice", 1.5}},
                        "Resiste luz y fuego. Débil a la oscuridad, al agua y al hielo.")},
        {"dark", enemy("Sombra", "534AB7", "\u25C9", 1.3, 1.0, {{"dark", 0.3}, {"wind", 0.5}, {"ice", 0.6}},
                       {{"light", 2.5}, {"fire", 1.8}, {"earth", 1.5}},
                       "Resiste oscuridad, viento y hielo. Débil a la luz, al fuego y a la tierra.")},
    };
    return t;
}

// The rows are plain data; the lambda turns them into dictionaries once, at the first call. The
// cannon has an empty element, which makes it neutral against each enemy type.
const Dictionary& ElementData::TOWER_TYPES() {
    static const Dictionary t = [] {
        const TowerRow rows[] = {
            {"cannon", "Cañón", "\U0001F52B", "5F5E5A", 60, 6, "", 3.0, 1.32, 2.2, 0.0, 340.0, 4.0, "", "C"},
            {"freeze", "Congelar", "\u2744\uFE0F", "4A90C4", 40, 0, "ice", 0.0, 0.0, 0.0, 3.0, 0.0, 0.0, "frozen", "\u2744"},
            {"glacier", "Mago Glacial", "\U0001F9CA", "5BC8F5", 90, 5, "ice", 3.5, 1.6, 2.2, 0.0, 300.0, 5.0, "chill", "G"},
            {"flamethrower", "Mago Fuego", "\U0001F525", "D85A30", 80, 5, "fire", 2.5, 0.66, 5.5, 0.0, 400.0, 4.0, "burn", "F"},
            {"tide", "Marea", "\U0001F30A", "185FA5", 85, 5, "water", 4.0, 1.65, 1.9, 0.8, 260.0, 5.0, "", "T"},
            {"water_mage", "Mago Agua", "\U0001F30A", "1A7FC1", 95, 5, "water", 4.5, 1.4, 2.8, 0.0, 380.0, 5.0, "chill", "W"},
            {"gale", "Vendaval", "\U0001F300", "0F6E56", 100, 4, "wind", 5.0, 1.98, 1.8, 0.0, 520.0, 3.0, "", "V"},
            {"prism", "Prisma", "\u2728", "BA7517", 120, 4, "light", 4.5, 0.77, 3.3, 0.0, 560.0, 3.0, "", "P"},
            {"void_t", "Vacío", "\U0001F311", "534AB7", 130, 4, "dark", 3.5, 0.66, 4.4, 1.2, 240.0, 6.0, "", "X"},
        };
        Dictionary out;
        for (const TowerRow& r : rows) {
            Dictionary d{{"name", r.name},       {"icon", r.icon},     {"color", Color::from_hex(r.hex)},
                         {"cost", r.cost},       {"max_hp", r.max_hp}, {"element", r.element},
                         {"range", r.range},     {"rate", r.rate},     {"dmg", r.dmg},
                         {"aoe", r.aoe},         {"bullet_speed", r.bullet_speed},
                         {"bullet_radius", r.bullet_radius},           {"effect", r.effect},
                         {"label", r.label}};
            // Only the freeze record has `duration`, so readers of other towers must expect the
            // key to be missing. The id is wrapped in a string to compare its text and not its
            // address.
            if (std::string(r.id) == "freeze") d.set("duration", Variant(3.0));
            out.set(Variant(r.id), Variant(std::move(d)));
        }
        return out;
    }();
    return t;
}

// Looks up the enemy type first, then the tower's element in its two lists. Fire against "ice"
// finds 2.4 in `weak`; water against "ice" is not there and finds 0.5 in `res`; dark is in neither
// and gives 1.0.
double ElementData::get_damage_multiplier(const std::string& tower_element, const std::string& enemy_type) const {
    if (tower_element.empty()) return 1.0;
    const Variant* e = ENEMY_TYPES().find(Variant(enemy_type));
    if (!e) return 1.0;
    // A weakness wins over a resistance listed for the same element.
    const Variant weak = e->get("weak", Variant(Dictionary()));
    // The pointer refers into the local `weak`, so the value has to be read before that local goes
    // away.
    if (const Variant* w = weak.as_dict().find(Variant(tower_element))) return w->as_float(1.0);
    const Variant res = e->get("res", Variant(Dictionary()));
    if (const Variant* r = res.as_dict().find(Variant(tower_element))) return r->as_float(1.0);
    return 1.0;
}

// Gives the record as it stands in the current run. An unknown id gives an empty dictionary, so
// callers should check for that before reading fields.
Dictionary ElementData::get_tower_data(const std::string& tower_type) const {
    const Variant* t = TOWER_TYPES().find(Variant(tower_type));
    if (!t) return Dictionary();
    Dictionary d = t->as_dict();  // a copy: callers may change it
    // Without a run state both factors are 1.0 and the table values come back unchanged.
    const double dmg_mul = _run_state ? _run_state->get_tower_dmg_mul(tower_type) : 1.0;
    const double rate_mul = _run_state ? _run_state->get_tower_rate_mul(tower_type) : 1.0;
    // Each call starts from the table value, so factors do not pile up between calls. A
    // flamethrower with a 1.4 damage factor gives 5.5 * 1.4 = 7.7.
    d.set("dmg", Variant(d.get("dmg", Variant(0.0)).as_float(0.0) * dmg_mul));
    d.set("rate", Variant(d.get("rate", Variant(0.0)).as_float(0.0) * rate_mul));
    return d;
}

// Names the enemy and its strongest weakness. For "earth" the factors are fire 2.2, wind 2.0 and
// ice 1.6, so the text is "Gólem (débil: Fuego)". An unknown type is returned as it came.
std::string ElementData::get_effective_hint(const std::string& enemy_type) const {
    const Variant* e = ENEMY_TYPES().find(Variant(enemy_type));
    if (!e) return enemy_type;
    const std::string name = e->get("name", Variant("")).as_string();
    const Variant weak = e->get("weak", Variant(Dictionary()));
    std::string best;
    double best_factor = 0.0;
    // The comparison is strict, so of two equal factors the first one met wins. The test for an
    // empty `best` accepts the first weakness whatever its factor.
    for (const auto& [el, f] : weak.as_dict())
        if (best.empty() || f.as_float(0.0) > best_factor) {
            best = el.as_string();
            best_factor = f.as_float(0.0);
        }
    // An enemy without weaknesses gets its bare name, with no empty brackets.
    if (best.empty()) return name;
    const Variant* el = ELEMENTS().find(Variant(best));
    // An element missing from the table is shown by its id.
    const std::string el_name = el ? el->get("name", Variant(best)).as_string() : best;
    return name + " (débil: " + el_name + ")";
}

}  // namespace game::older
