// ShopLayoutConfig: the design-pixel layout of the six-panels-in-a-row shop (1536x1024 canvas;
// positions inside a panel are relative to its top-left corner). A plain resource stored as a
// ConfigFile; every field has a default, and the field list is generated from the piece tables
// in ShopLayoutConfig.cpp rather than written out one by one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"

namespace game {

class ShopLayoutConfig {
public:
    static constexpr const char* RESOURCE_PATH = "res://resources/shop/shop_layout_config.cfg";
    static constexpr const char* SECTION = "shop_layout_config";

    static constexpr eng::Color DEFAULT_BACKGROUND_COLOR = eng::Color::from_rgba8(0x10, 0x13, 0x21);
    static constexpr eng::Vector2 DEFAULT_BACKGROUND_POSITION{0, 0};
    static constexpr eng::Vector2 DEFAULT_BACKGROUND_SIZE{1536, 1024};
    static constexpr eng::Vector2 DEFAULT_TOPBAR_POSITION{40, 22};
    static constexpr eng::Vector2 DEFAULT_TOPBAR_SIZE{1456, 240};
    static constexpr eng::Vector2 DEFAULT_GRID_POSITION{40, 108};
    static constexpr eng::Vector2 DEFAULT_GRID_SIZE{1456, 794};
    static constexpr eng::Vector2 DEFAULT_BACK_POSITION{648, 944};
    static constexpr eng::Vector2 DEFAULT_BACK_SIZE{240, 46};
    static constexpr eng::Vector2 DEFAULT_DIAMONDS_POSITION{1112, 18};
    static constexpr eng::Vector2 DEFAULT_DIAMONDS_SIZE{210, 60};

    static constexpr eng::Vector2 DEFAULT_PANEL_SIZE{232, 250};
    // One row, a pitch of 232 + a gap of 12.
    static constexpr double PANEL_PITCH = 244;
    static constexpr eng::Vector2 DEFAULT_PANEL_01_POSITION{0 * PANEL_PITCH, 0};
    static constexpr eng::Vector2 DEFAULT_PANEL_02_POSITION{1 * PANEL_PITCH, 0};
    static constexpr eng::Vector2 DEFAULT_PANEL_03_POSITION{2 * PANEL_PITCH, 0};
    static constexpr eng::Vector2 DEFAULT_PANEL_04_POSITION{3 * PANEL_PITCH, 0};
    static constexpr eng::Vector2 DEFAULT_PANEL_05_POSITION{4 * PANEL_PITCH, 0};
    static constexpr eng::Vector2 DEFAULT_PANEL_06_POSITION{5 * PANEL_PITCH, 0};

    static constexpr eng::Vector2 DEFAULT_CARD_ART_POSITION{0, 0};
    static constexpr eng::Vector2 DEFAULT_CARD_ART_SIZE{232, 250};

    // Upgrade-row pieces: the row-1 position; rows below lie ROW_PITCH further down.
    static constexpr double ROW_PITCH = 34;
    static constexpr eng::Vector2 DEFAULT_STARS_SIZE{118, 30};
    static constexpr eng::Vector2 DEFAULT_STARS_POSITION{52, 97};
    static constexpr eng::Vector2 DEFAULT_ICON_SIZE{36, 28};
    static constexpr eng::Vector2 DEFAULT_ICON_POSITION{14, 96};
    static constexpr eng::Vector2 DEFAULT_PLUS_SIZE{30, 30};
    static constexpr eng::Vector2 DEFAULT_PLUS_POSITION{182, 94};
    static constexpr eng::Vector2 DEFAULT_COST_SIZE{38, 29};
    static constexpr eng::Vector2 DEFAULT_COST_POSITION{144, 97};

    static constexpr int DEFAULT_GRID_COLUMNS = 6;
    static constexpr int DEFAULT_GRID_SEPARATION = 12;

    enum class FieldType { Color, Vector2, Real, Int, Map };
    struct Field {
        std::string name;
        FieldType type;
        eng::Variant default_value;
        int min = 0, max = 0;  // whole-number fields only
    };
    // Every field in file and editor order.
    static const std::vector<Field>& FIELDS();
    static std::vector<std::string> field_names();
    // Null for an unknown name.
    static const Field* find_field(const std::string& name);

    ShopLayoutConfig();  // every default

    // Nil for an unknown name.
    eng::Variant get(const std::string& name) const;
    // False (nothing changed) for an unknown name or a value of the wrong type; whole numbers are
    // kept within their range, and a real field takes an integer too.
    bool set(const std::string& name, const eng::Variant& value);
    eng::Vector2 get_vector2(const std::string& name) const { return get(name).as_vector2(); }
    int get_int(const std::string& name) const { return get(name).as_int32(); }

    // Reads the file afresh (no cache), so an edited file shows at once. Null when the file is
    // missing (not logged) or unreadable (logged); a missing or mistyped field keeps its default,
    // and one line names the file and the fields defaulted.
    static std::shared_ptr<ShopLayoutConfig> load(const std::string& path = RESOURCE_PATH);
    // As load, but never null: the defaults when the file cannot be read (a missing file logged too).
    static std::shared_ptr<ShopLayoutConfig> load_or_default(const std::string& path = RESOURCE_PATH);
    // Writes every field in order (atomic).
    eng::Error save(const std::string& path = RESOURCE_PATH) const;

private:
    std::vector<eng::Variant> values_;  // parallel to FIELDS()
};

}  // namespace game
