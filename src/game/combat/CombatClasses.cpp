/*
 * Tells the class registry how to create the three combat node types and which of their values can
 * be set by name. Members whose type suits the registry are bound directly, while battle_texture
 * and cell_id go through a setter and getter that convert. The defaults for CombatManager and
 * BuildPad repeat the initial values in their headers, so change both together.
 */
#include "game/combat/CombatClasses.hpp"

#include <cmath>

#include "engine/scene/ClassRegistry.hpp"
#include "engine/ui/UiClasses.hpp"
#include "game/combat/BuildPad.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/combat/GridDrawer.hpp"

namespace game {

void register_combat_classes(eng::ClassRegistry& reg) {
    eng::register_ui_classes(reg);
    reg.add_class<CombatManager>("CombatManager", "Node2D")
        .field("show_path_overlay", &CombatManager::show_path_overlay)
        .default_value(true);
    reg.add_class<GridDrawer>("GridDrawer", "Node2D")
        .property_fn(
            "battle_texture", eng::Variant::Type::String,
            [](GridDrawer& g, const eng::Variant& v) {
                const std::string path = v.as_string();
                // An empty path clears the texture. The getter mirrors this: no texture reads back
                // as an empty string, which is also the default.
                g.battle_texture = path.empty() ? nullptr : eng::TextureCache::try_load(path);
            },
            [](const GridDrawer& g) { return eng::Variant(g.battle_texture ? g.battle_texture->key() : std::string()); })
        .default_value(std::string())
        .field("show_build_cells", &GridDrawer::show_build_cells)
        .default_value(false)
        .field("show_build_cell_labels", &GridDrawer::show_build_cell_labels)
        .default_value(false)
        .field("build_cell_visual_style", &GridDrawer::build_cell_visual_style)
        .default_value(std::string("rect"));
    reg.add_class<BuildPad>("BuildPad", "Area2D")
        .property_fn(
            "cell_id", eng::Variant::Type::Vector2,
            [](BuildPad& p, const eng::Variant& v) {
                const eng::Vector2 c = v.as_vector2();
                // Rounded to the nearest cell because a plain cast cuts towards zero: a stored
                // 2.9999 gives 3 here, where the cast alone would give 2.
                p.cell_id = CellId(static_cast<int>(std::lround(c.x)), static_cast<int>(std::lround(c.y)));
            },
            [](const BuildPad& p) { return eng::Variant(eng::Vector2(p.cell_id.x, p.cell_id.y)); })
        .default_value(eng::Vector2(0, 0))
        .field("is_occupied", &BuildPad::is_occupied)
        .default_value(false)
        .field("pad_size", &BuildPad::pad_size)
        .default_value(eng::Vector2(72.0, 72.0));
}

}  // namespace game
