// ElementData: the global service that turns design tables into what a battle uses. It holds
// the element, enemy and tower tables of GameData (the same objects, not copies: tuning the
// tower table shows here at once) and passes GameData's damage lookups through.
// Made after GameData, from it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Variant.hpp"
#include "engine/scene/Node.hpp"
#include "game/services/GameData.hpp"
#include "game/services/TowerDef.hpp"

namespace game {

class ElementData : public eng::Node {
public:
    explicit ElementData(GameData* game_data);
    const char* class_name() const override { return "ElementData"; }

    // ---- tables of GameData ----
    const eng::Dictionary& ELEMENTS() const { return *elements_; }
    const eng::Dictionary& ENEMY_TYPES() const { return *enemy_types_; }
    // GameData's TOWERS itself; taken writable, it counts as an edit (as there).
    eng::Dictionary& TOWER_TYPES() {
        *tower_types_version_ = next_table_version();
        return *tower_types_;
    }
    const eng::Dictionary& TOWER_TYPES() const { return *tower_types_; }
    // GameData's towers_version(): moves with every edit of the table.
    uint64_t tower_types_version() const { return *tower_types_version_; }

    // ---- lookups passed through to GameData (1.0 without it) ----
    double get_world_damage_multiplier(int world_id, const std::string& tower_element,
                                       const std::string& enemy_type) const;
    double get_damage_multiplier(const std::string& tower_element, const std::string& enemy_type) const;

    // "%s (debil: %s)": the enemy's name and its strongest weakness (first of equal factors).
    std::string get_effective_hint(const std::string& enemy_type) const;

    // ---- effective stats of this run (ElementDataStats.cpp) ----
    // A deep copy of the tower's entry with dmg, rate, range, bullet_speed and status_power
    // multiplied by the RunState service's upgrade bundle (unchanged without RunState); an
    // empty record for an id not in the table.
    eng::Dictionary get_tower_data(const std::string& tower_id) const;
    // The same effective stats as a record (every default of an unknown id).
    TowerDef get_tower_stats(const std::string& tower_id) const;
    // The raw table entry as a record, without the run's upgrades.
    TowerDef get_tower_def(const std::string& tower_id) const;
    // "Dano %.1f | Vel %.2f | Alc %.1f" of the effective stats, under the tower's summary when
    // it has one; the id itself for an unknown tower.
    std::string get_tower_battle_summary(const std::string& tower_id) const;

private:
    eng::NodeRef<GameData> game_data_;
    std::shared_ptr<eng::Dictionary> elements_;
    std::shared_ptr<eng::Dictionary> enemy_types_;
    std::shared_ptr<eng::Dictionary> tower_types_;
    std::shared_ptr<uint64_t> tower_types_version_;
};

}  // namespace game
