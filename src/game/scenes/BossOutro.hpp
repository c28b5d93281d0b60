// BossOutro: the video overlay that plays after the boss's death ("scenes/BossOutro"). The boss
// adds it on its layer "BossOutroLayer" and leaves the field on outro_completed (BossOutroView).
#pragma once

#include "game/entities/CombatHooks.hpp"
#include "game/scenes/BossVideoOverlay.hpp"
#include "game/services/ScenePaths.hpp"

namespace game {

class BossOutro : public BossVideoOverlay, public BossOutroView {
public:
    static constexpr const char* SCENE_PATH = ScenePaths::BOSS_OUTRO;
    static constexpr const char* VIDEO_PATH = "assets/video/Golem_exploding_obsidian.ogv";

    BossOutro();
    const char* class_name() const override { return "BossOutro"; }
    static Texts outro_texts();

protected:
    void _emit_end() override { outro_completed.emit(); }
};

}  // namespace game
