/*
 * Gives a class registry the name, parent name and stored fields of each battlefield actor. Plain
 * members are bound by member pointer, while a drop's cell goes through a pair of functions that
 * convert it to and from a Vector2.
 */
#include "game/entities/EntityClasses.hpp"

#include <cmath>

#include "engine/scene/ClassRegistry.hpp"
#include "game/entities/BossDorazuv.hpp"
#include "game/entities/Bullet.hpp"
#include "game/entities/DiamondDrop.hpp"
#include "game/entities/Enemy.hpp"
#include "game/entities/Tower.hpp"
#include "game/vfx/Explosion.hpp"
#include "game/vfx/FloatingText.hpp"

namespace game {

void register_entity_classes(eng::ClassRegistry& reg) {
    reg.add_class<Enemy>("Enemy", "Node2D")
        .field("enemy_type", &Enemy::enemy_type)
        .default_value("earth")
        .field("max_hp", &Enemy::max_hp)
        .default_value(10.0)
        .field("hp", &Enemy::hp)
        .default_value(10.0)
        .field("base_speed", &Enemy::base_speed)
        .default_value(80.0);
    // The boss names Enemy as its parent instead of Node2D and adds no fields here; Enemy itself
    // is registered just before it.
    reg.add_class<BossDorazuv>("BossDorazuv", "Enemy");
    reg.add_class<DiamondDrop>("DiamondDrop", "Node2D")
        .field("amount", &DiamondDrop::amount)
        .default_value(1)
        .property_fn(
            "cell", eng::Variant::Type::Vector2,
            [](DiamondDrop& d, const eng::Variant& v) {
                // The cell travels as two floating-point numbers, so each is rounded to the
                // nearest whole one. A stored 2.9999 becomes 3, where a bare cast to int would cut
                // it to 2.
                const eng::Vector2 c = v.as_vector2();
                d.cell = CellId(static_cast<int>(std::lround(c.x)), static_cast<int>(std::lround(c.y)));
            },
            [](const DiamondDrop& d) { return eng::Variant(eng::Vector2(d.cell.x, d.cell.y)); })
        .default_value(eng::Vector2(INVALID_CELL.x, INVALID_CELL.y));
    reg.add_class<Explosion>("Explosion", "Node2D");
    reg.add_class<FloatingText>("FloatingText", "Node2D");
    reg.add_class<Tower>("Tower", "Node2D")
        .field("target_mode", &Tower::target_mode)
        .default_value(static_cast<int64_t>(Tower::TargetMode::WEAKEST));
    reg.add_class<Bullet>("Bullet", "Area2D");
}

}  // namespace game
