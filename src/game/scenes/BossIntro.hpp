// BossIntro: the video overlay that plays before the boss battle ("scenes/BossIntro"). The boss
// arena shows it on its layer "BossIntroLayer" and opens the battle on intro_finished.
#pragma once

#include "engine/scene/Signal.hpp"
#include "game/scenes/BossVideoOverlay.hpp"
#include "game/services/ScenePaths.hpp"

namespace game {

class BossIntro : public BossVideoOverlay {
public:
    static constexpr const char* SCENE_PATH = ScenePaths::BOSS_INTRO;
    static constexpr const char* VIDEO_PATH = "assets/video/Obsidiana_golem_walking.ogv";

    BossIntro();
    const char* class_name() const override { return "BossIntro"; }
    static Texts intro_texts();

    // Once, after the fade to black that follows the video, or 0.35 s after the fallback notice.
    eng::Signal<> intro_finished;

protected:
    void _emit_end() override { intro_finished.emit(); }
};

}  // namespace game
