/*
 * Generates one static table of named, typed fields with defaults, and keeps the values of a
 * config in a vector parallel to it, so the index found for a name serves both. Loading starts
 * from a config full of defaults and passes the stored values through set, which refuses a wrong
 * type and clamps whole numbers. Saving walks the same table, so the order in which build_fields
 * appends is also the order of the file. The table is built once and not changed afterwards, which
 * keeps indices and field pointers valid.
 */
#include "game/shop/ShopLayoutConfig.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/ConfigFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"

namespace game {

namespace {

using FieldType = ShopLayoutConfig::FieldType;
using Field = ShopLayoutConfig::Field;
using eng::Vector2;

// Zero-pads the panel number, so 3 becomes "03" in names such as panel03_position.
std::string two_digits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// The stem "grid" gives grid_position and then grid_size. A rename changes the key in saved files,
// and load then counts the new name as missing.
void add_pair(std::vector<Field>& out, const std::string& stem, Vector2 position, Vector2 size) {
    out.push_back({stem + "_position", FieldType::Vector2, position});
    out.push_back({stem + "_size", FieldType::Vector2, size});
}

// A piece repeated in each upgrade row; name goes into the field name, and size is the same in all
// rows.
struct RowPiece {
    const char* name;
    Vector2 row1_position;
    Vector2 size;
};

// Per panel and row, one position and size pair of this piece.
void add_row_piece(std::vector<Field>& out, const RowPiece& piece) {
    // Adds 48 fields: 6 panels, 4 rows, 2 fields each. For "stars", panel 3, row 2, the name is
    // panel03_upgrade2_stars_position and the default is (52, 97 + 34) = (52, 131).
    for (int panel = 1; panel <= 6; ++panel)
        for (int row = 1; row <= 4; ++row)
            add_pair(out, "panel" + two_digits(panel) + "_upgrade" + std::to_string(row) + "_" + piece.name,
                     piece.row1_position + Vector2(0, (row - 1) * ShopLayoutConfig::ROW_PITCH), piece.size);
}

// Names must be unique: index_of stops at the first match, so a second field of the same name
// could not be reached through get or set. Defaults are stored without passing through coerce, so
// each must already have its field's type and lie in its range.
std::vector<Field> build_fields() {
    using C = ShopLayoutConfig;
    std::vector<Field> f;
    f.push_back({"background_color", FieldType::Color, C::DEFAULT_BACKGROUND_COLOR});
    struct Pair {
        const char* stem;
        Vector2 position, size;
    };
    const Pair screen[] = {
        {"background", C::DEFAULT_BACKGROUND_POSITION, C::DEFAULT_BACKGROUND_SIZE},
        {"topbar", C::DEFAULT_TOPBAR_POSITION, C::DEFAULT_TOPBAR_SIZE},
        {"grid", C::DEFAULT_GRID_POSITION, C::DEFAULT_GRID_SIZE},
        {"back_button", C::DEFAULT_BACK_POSITION, C::DEFAULT_BACK_SIZE},
    };
    for (const Pair& p : screen) add_pair(f, p.stem, p.position, p.size);
    // The content group is an offset and a scale, not a rectangle.
    f.push_back({"content_group_offset", FieldType::Vector2, Vector2(0, 0)});
    f.push_back({"content_group_scale", FieldType::Vector2, Vector2(1, 1)});
    add_pair(f, "diamonds", C::DEFAULT_DIAMONDS_POSITION, C::DEFAULT_DIAMONDS_SIZE);

    const Vector2 panel_positions[] = {C::DEFAULT_PANEL_01_POSITION, C::DEFAULT_PANEL_02_POSITION,
                                       C::DEFAULT_PANEL_03_POSITION, C::DEFAULT_PANEL_04_POSITION,
                                       C::DEFAULT_PANEL_05_POSITION, C::DEFAULT_PANEL_06_POSITION};
    // Names count from 1 and the array from 0: i = 5 gives panel06 at x = 5 * 244 = 1220.
    for (int i = 0; i < 6; ++i) add_pair(f, "panel" + two_digits(i + 1), panel_positions[i], C::DEFAULT_PANEL_SIZE);

    for (const char* card : {"dark", "fire", "ice", "light", "archer", "lancer"})
        add_pair(f, std::string(card) + "_card_art", C::DEFAULT_CARD_ART_POSITION, C::DEFAULT_CARD_ART_SIZE);

    add_row_piece(f, {"stars", C::DEFAULT_STARS_POSITION, C::DEFAULT_STARS_SIZE});
    f.push_back({"panel06_stars_group_y_offset", FieldType::Real, 0.0});
    add_row_piece(f, {"icon", C::DEFAULT_ICON_POSITION, C::DEFAULT_ICON_SIZE});
    add_row_piece(f, {"plus", C::DEFAULT_PLUS_POSITION, C::DEFAULT_PLUS_SIZE});
    f.push_back({"plus_icon_offsets", FieldType::Map, eng::Dictionary()});
    f.push_back({"plus_icon_sizes", FieldType::Map, eng::Dictionary()});
    add_row_piece(f, {"cost", C::DEFAULT_COST_POSITION, C::DEFAULT_COST_SIZE});
    // The last two numbers are the range that coerce clamps to: 12 columns are stored as 8, and 0
    // as 1.
    f.push_back({"grid_columns", FieldType::Int, C::DEFAULT_GRID_COLUMNS, 1, 8});
    f.push_back({"grid_h_separation", FieldType::Int, C::DEFAULT_GRID_SEPARATION, 0, 80});
    f.push_back({"grid_v_separation", FieldType::Int, C::DEFAULT_GRID_SEPARATION, 0, 80});
    return f;
}

// A linear search by name. The result is signed so that -1 can mean "unknown"; callers must test
// it before casting to size_t.
ptrdiff_t index_of(const std::string& name) {
    const auto& fields = ShopLayoutConfig::FIELDS();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name) return static_cast<ptrdiff_t>(i);
    return -1;
}

// The value as stored for the field, or nil when it does not fit the field's type.
eng::Variant coerce(const Field& field, const eng::Variant& v) {
    switch (field.type) {
        case FieldType::Color: return v.is_color() ? v : eng::Variant();
        case FieldType::Vector2: return v.is_vector2() ? v : eng::Variant();
        case FieldType::Real: return v.is_number() ? eng::Variant(v.as_float()) : eng::Variant();
        // A real number is refused here, not rounded, whereas a Real field widens a whole number.
        case FieldType::Int:
            return v.is_int() ? eng::Variant(std::clamp<int64_t>(v.as_int(), field.min, field.max)) : eng::Variant();
        case FieldType::Map: return v.is_dict() ? v : eng::Variant();
    }
    return {};
}

}  // namespace

// Built on the first call, so static initialisation order does not matter. The reference stays
// valid until the program ends, which find_field relies on when it hands out pointers into the
// table.
const std::vector<ShopLayoutConfig::Field>& ShopLayoutConfig::FIELDS() {
    static const std::vector<Field> fields = build_fields();
    return fields;
}

std::vector<std::string> ShopLayoutConfig::field_names() {
    std::vector<std::string> names;
    for (const Field& f : FIELDS()) names.push_back(f.name);
    return names;
}

const ShopLayoutConfig::Field* ShopLayoutConfig::find_field(const std::string& name) {
    ptrdiff_t i = index_of(name);
    return i < 0 ? nullptr : &FIELDS()[static_cast<size_t>(i)];
}

// Must push in table order, since get, set and save use one index for both vectors.
ShopLayoutConfig::ShopLayoutConfig() {
    for (const Field& f : FIELDS()) values_.push_back(f.default_value);
}

eng::Variant ShopLayoutConfig::get(const std::string& name) const {
    ptrdiff_t i = index_of(name);
    return i < 0 ? eng::Variant() : values_[static_cast<size_t>(i)];
}

bool ShopLayoutConfig::set(const std::string& name, const eng::Variant& value) {
    ptrdiff_t i = index_of(name);
    if (i < 0) return false;
    // Nil from coerce means refusal, so a nil is never stored over a value and a failed set leaves
    // the old one in place.
    eng::Variant v = coerce(FIELDS()[static_cast<size_t>(i)], value);
    if (v.is_nil()) return false;
    values_[static_cast<size_t>(i)] = std::move(v);
    return true;
}

std::shared_ptr<ShopLayoutConfig> ShopLayoutConfig::load(const std::string& path) {
    eng::ConfigFile cfg;
    eng::Error err = cfg.load(path);
    if (err != eng::Error::OK) {
        // A missing file is an ordinary result here; load_or_default is the one that warns about
        // it.
        if (err != eng::Error::ERR_FILE_NOT_FOUND)
            eng::log_error("[ShopLayoutConfig] No se pudo leer " + path + ": " + cfg.last_error().text());
        return nullptr;
    }
    // Starts from the defaults, so a field that is absent or refused by set below needs no further
    // handling.
    auto config = std::make_shared<ShopLayoutConfig>();
    // Fields that the file lacks or holds with another type keep their defaults: one line names
    // them (the mistyped ones all, the missing ones the first few and how many), so a damaged
    // file is never read in silence.
    std::vector<std::string> mistyped, missing;
    for (const Field& f : FIELDS()) {
        if (!cfg.has_section_key(SECTION, f.name)) missing.push_back(f.name);
        else if (!config->set(f.name, cfg.get_value(SECTION, f.name))) mistyped.push_back(f.name);
    }
    if (!mistyped.empty() || !missing.empty()) {
        // With 9 names and shown = 6, the text is the first six followed by " y 3 mas".
        auto names = [](const std::vector<std::string>& list, size_t shown) {
            std::string out;
            for (size_t i = 0; i < list.size() && i < shown; ++i) out += (i ? ", " : "") + list[i];
            if (list.size() > shown) out += " y " + std::to_string(list.size() - shown) + " mas";
            return out;
        };
        std::string what;
        if (!mistyped.empty()) what = "de tipo incorrecto: " + names(mistyped, mistyped.size());
        if (!missing.empty())
            what += (what.empty() ? "" : "; ") + std::string("ausentes: ") + std::to_string(missing.size()) + " (" +
                    names(missing, 6) + ")";
        eng::log_warning("[ShopLayoutConfig] " + path + ": campos por defecto, " + what + ".");
    }
    return config;
}

// The existence check only decides the warning. load still runs, returns null for a missing or
// unreadable file, and the defaults take its place.
std::shared_ptr<ShopLayoutConfig> ShopLayoutConfig::load_or_default(const std::string& path) {
    if (!eng::OS::file_exists(path))
        eng::log_warning("[ShopLayoutConfig] " + path + " no existe; se usan los valores por defecto.");
    auto config = load(path);
    return config ? config : std::make_shared<ShopLayoutConfig>();
}

// Failure is only returned, not logged, so the caller has to look at the result.
eng::Error ShopLayoutConfig::save(const std::string& path) const {
    eng::ConfigFile cfg;
    const auto& fields = FIELDS();
    for (size_t i = 0; i < fields.size(); ++i) {
        // An empty map is written too (ConfigFile drops only nil), so the file lists every field.
        cfg.set_value(SECTION, fields[i].name, values_[i]);
    }
    return cfg.save(path);
}

}  // namespace game
