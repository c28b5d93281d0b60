/*
 * Carries out a projectile's impact: sound and visual effect first, then damage and status
 * effects, then removal of the bullet. _hit is the way in and picks the area or the single branch.
 * Both branches ask _takes_damage before the blow, credit the source tower through
 * _report_damage_to_source and end in _apply_effect. Enemies are held as NodeRef across a blow,
 * because a blow can end an enemy's life.
 */
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioStreamPlayer.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/entities/BattleRandom.hpp"
#include "game/entities/Bullet.hpp"
#include "game/entities/DamageRule.hpp"
#include "game/entities/Enemy.hpp"
#include "game/entities/Tower.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/CameraManager.hpp"
#include "game/services/TowerDef.hpp"

namespace game {

namespace {

// The first sound player below `node` in tree order.
eng::AudioStreamPlayer* first_sound_player(eng::Node* node) {
    // Depth first: a child is tested before its own descendants, and `node` itself is not tested.
    for (const auto& child : node->get_children()) {
        if (auto* p = dynamic_cast<eng::AudioStreamPlayer*>(child.get())) return p;
        if (auto* p = first_sound_player(child.get())) return p;
    }
    return nullptr;
}
}  // namespace

// Setting _dead first lets a bullet land once, however often this is called. With no area and no
// valid target it still plays its sound and effect and is freed, but deals nothing.
void Bullet::_hit(Enemy* tgt) {
    if (_dead) return;
    _dead = true;
    const GameData::Element element = GameData::get_element_enum(tower_element);
    eng::SceneTree* tree = get_tree();
    if (tree)
        if (auto* audio = tree->service<AudioManager>("AudioManager")) audio->play_projectile_impact(source_tower_id);
    _spawn_impact_effect(tgt);
    if (aoe_range > 0.0)
        _area_hit(element);
    else if (tgt && eng::NodeRef<Enemy>(tgt).valid())
        _single_hit(tgt, element);
    queue_free();
}

void Bullet::_spawn_impact_effect(Enemy* tgt) {
    switch (kind().impact_fx) {
        case MageKind::ImpactFx::VOID_BURST: _spawn_void_burst(); break;
        case MageKind::ImpactFx::DARK_EXPLOSION: {
            // A lost target moves the explosion to the bullet's own position.
            const bool exists = tgt && eng::NodeRef<Enemy>(tgt).valid();
            _spawn_dark_mage_impact_fx(exists ? tgt->get_global_position() : get_global_position());
            break;
        }
        case MageKind::ImpactFx::ARCHER_BURST: _spawn_archer_burst(); break;
        case MageKind::ImpactFx::NONE: break;
    }
}

void Bullet::_area_hit(GameData::Element element) {
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    const eng::Vector2 here = get_global_position();
    // aoe_range counts cells: 1.5 gives one and a half CELL_SIZE plus the epsilon, measured from
    // the bullet, and an enemy exactly at that distance is still hit.
    const double reach = aoe_range * TowerDef::CELL_SIZE + TowerDef::REACH_EPSILON;
    // The group may change while enemies die; take the list first, check each one as it comes.
    std::vector<eng::NodeRef<Enemy>> reached;
    std::vector<std::pair<Enemy*, eng::Vector2>> enemies;
    collect_enemy_positions(*tree, enemies);
    for (const auto& [e, at] : enemies)
        if (!e->is_queued_for_deletion() && here.distance_to(at) <= reach) reached.emplace_back(e);
    for (const eng::NodeRef<Enemy>& ref : reached) {
        Enemy* e = ref.get();
        if (!e) continue;
        // Asked before the blow: afterwards a killed enemy could already be marked as dying, and
        // the killing blow would go uncredited.
        const bool counts = _takes_damage(e);
        e->take_damage(damage, element);
        if (counts) _report_damage_to_source(damage);
        _apply_effect(e, damage);
    }
}

void Bullet::_single_hit(Enemy* tgt, GameData::Element element) {
    eng::NodeRef<Enemy> ref(tgt);
    DamageRule::Hit hit;
    hit.amount = damage;
    hit.vs_burning = kind().vs_burning;
    hit.vs_healthy = kind().vs_healthy;
    hit.burning = tgt->has_burn();
    hit.hp_ratio = tgt->get_hp_ratio();
    // Burn state and hp ratio were read before the blow, so the rule judges the enemy as the
    // bullet found it. _area_hit does not pass through this rule.
    const double final_damage = DamageRule::apply(DamageRule::Stage::IMPACT, hit).amount;
    const bool counts = _takes_damage(tgt);
    tgt->take_damage(final_damage, element);
    if (counts) _report_damage_to_source(final_damage);

    if (kind().second_hit) {
        Tower* src = source_tower.valid() ? source_tower.get() : nullptr;
        const double chance = src ? src->get_double_hit_chance() : 0.0;
        // A number is drawn only when the chance is above zero. With chance 0.25 a roll of 0.2
        // strikes again and 0.3 does not. The first blow may have killed the target, hence the
        // last two checks.
        if (chance > 0.0 && battle_rng_for(this).randf() < chance && ref.valid() &&
            !ref.get()->_is_dying) {
            ref.get()->take_damage(final_damage, element);
            _report_damage_to_source(final_damage);
        }
    }
    if (ref.valid()) _apply_effect(ref.get(), final_damage);
}

// An enemy in its death hold (or already arrived) ignores the hit: it is no damage of the mage,
// or the boss would pick its Stone Prison by hits that did nothing.
bool Bullet::_takes_damage(const Enemy* e) { return e && !e->_is_dying && !e->_has_reached_end; }

void Bullet::_report_damage_to_source(double amount) {
    // Written as a negation so that NaN is turned away along with zero and negative amounts.
    if (!(amount > 0.0)) return;
    if (Tower* src = source_tower.valid() ? source_tower.get() : nullptr) src->report_damage_dealt(amount);
}

void Bullet::_apply_effect(Enemy* enemy, double applied_damage) {
    if (!enemy || !eng::NodeRef<Enemy>(enemy).valid()) return;
    const double p = applied_damage > 0.0 ? applied_damage : damage;
    if (effect == "burn") {
        // With p = 40 and status_power 0.1 the power is raised to 0.2, which gives a burn of 8; a
        // status_duration of 0.5 becomes 1.5.
        enemy->apply_burn(std::max(1.0, p * std::max(status_power, 0.2)), std::max(status_duration, 1.5),
                          source_tower_id, p);
    } else if (effect == "chill") {
        enemy->apply_chill(std::clamp(status_power, 0.2, 0.9), std::max(status_duration, 1.0), p);
    } else if (effect == "frozen") {
        enemy->apply_frozen(std::max(status_duration, 1.5));
    }
    // The kind's own effect comes on top of `effect`, so one hit can apply both.
    switch (kind().on_hit) {
        case MageKind::OnHit::TIDE_CHILL: enemy->apply_chill(TIDE_CHILL_FACTOR, TIDE_CHILL_DURATION, p); break;
        case MageKind::OnHit::PUSHBACK: enemy->apply_pushback(GALE_PUSHBACK); break;
        case MageKind::OnHit::EXPOSE: enemy->apply_exposed(VOID_EXPOSE_DURATION, VOID_EXPOSE_MULT); break;
        case MageKind::OnHit::NONE: break;
    }
}

void Bullet::_spawn_dark_mage_impact_fx(const eng::Vector2& impact_global) {
    eng::SceneTree* tree = get_tree();
    eng::Node* parent = tree ? tree->get_current_scene() : nullptr;
    if (!parent) parent = get_parent();
    if (!parent || !DARK_MAGE_IMPACT_SCENE) return;
    std::unique_ptr<eng::Node2D> made = DARK_MAGE_IMPACT_SCENE();
    if (!made) return;
    eng::Node2D* fx = parent->add_child(std::move(made));
    fx->set_global_position(impact_global);
    fx->set_modulate(DARK_IMPACT_TINT);
    if (eng::AudioStreamPlayer* player = first_sound_player(fx)) {
        player->set_pitch_scale(DARK_IMPACT_PITCH);
        // A player that is already sounding is left alone, not restarted.
        if (player->get_stream() && !player->is_playing()) player->play();
    }
    if (tree)
        if (auto* cam = dynamic_cast<CameraManager*>(tree->get_root()->find_child("CameraManager")))
            cam->add_shake(DARK_IMPACT_SHAKE_INTENSITY, DARK_IMPACT_SHAKE_DURATION);
}

}  // namespace game
