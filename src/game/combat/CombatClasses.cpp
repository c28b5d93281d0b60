#include "game/combat/CombatClasses.hpp"

#include <cmath>

#include "engine/core/ClassRegistry.hpp"
#include "engine/ui/UiClasses.hpp"
#include "game/combat/BuildPad.hpp"
#include "game/combat/CombatManager.hpp"

namespace game {

void register_combat_classes(eng::ClassRegistry& reg) {
    eng::register_ui_classes(reg);
    reg.add_class<CombatManager>("CombatManager", "Node2D")
        .field("show_path_overlay", &CombatManager::show_path_overlay)
        .default_value(true);
    reg.add_class<BuildPad>("BuildPad", "Area2D")
        .property_fn(
            "cell_id", eng::Variant::Type::Vector2,
            [](BuildPad& p, const eng::Variant& v) {
                const eng::Vector2 c = v.as_vector2();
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
