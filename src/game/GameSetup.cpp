/*
 * Prepares a scene tree to run the game and picks the scene it opens with. register_game first
 * fills the class registry, then gives the tree its services, then its scenes. The registry is
 * shared by the whole process, while services and scenes belong to the tree passed in, so a second
 * tree gets its own set of both without registering the classes again.
 */
#include "game/GameSetup.hpp"

#include <memory>

#include "engine/scene/ClassRegistry.hpp"
#include "engine/core/OS.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/render/RenderClasses.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/UiClasses.hpp"
#include "engine/ui/MediaClasses.hpp"
#include "game/combat/CombatClasses.hpp"
#include "game/debug/DebugScenes.hpp"
#include "game/debug/DevTools.hpp"
#include "game/entities/EntityClasses.hpp"
#include "game/rewards/RewardScreen.hpp"
#include "game/scenes/BattleScenes.hpp"
#include "game/scenes/MapScreen.hpp"
#include "game/scenes/ResultScreens.hpp"
#include "game/scenes/RunFlowScenes.hpp"
#include "game/scenes/StartScreens.hpp"
#include "game/services/AdsManager.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/BillingManager.hpp"
#include "game/services/CameraManager.hpp"
#include "game/services/DesktopAdClient.hpp"
#include "game/services/DesktopBillingClient.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/ElementData.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/shop/PremiumStorePopupHost.hpp"
#include "game/shop/ShopScreen.hpp"
#include "game/shop/ShopScreenClassic.hpp"
#include "game/ui/EnemyIntelPanel.hpp"
#include "game/ui/PostBattleScreen.hpp"
#include "game/ui/TutorialPanel.hpp"

namespace game {

void add_services(eng::SceneTree& tree) {
    // GameData has to be added first: add_service takes ownership and hands back a plain pointer,
    // which ElementData receives in its constructor on the next line.
    auto* game_data = tree.add_service(std::make_unique<GameData>());
    tree.add_service(std::make_unique<ElementData>(game_data));
    tree.add_service(std::make_unique<RunState>());
    tree.add_service(std::make_unique<AudioManager>());
    tree.add_service(std::make_unique<DisplayProfile>());
    tree.add_service(std::make_unique<CameraManager>());
    // The store and ad platforms exist only on the phone; the desktop clients report so.
    tree.add_service(std::make_unique<AdsManager>(std::make_unique<DesktopAdClient>()));
    // As with the ads, the manager takes its client as a unique_ptr and so becomes its owner;
    // nothing here keeps a pointer to it.
    tree.add_service(std::make_unique<BillingManager>(std::make_unique<DesktopBillingClient>()));
#ifdef GAME_DEV_BUILD
    // A release configuration carries no developer tools at all.
    tree.add_service(std::make_unique<DevTools>());
#endif
}

void register_classes() {
    // Once per process: scene files and layout editors find every class by name.
    static bool done = false;
    // The flag is set before the work starts, not after it. When two trees are set up in one
    // process, the second register_game returns from here at once and goes on to add_services.
    if (done) return;
    done = true;
    auto& reg = eng::ClassRegistry::global();
    // Engine classes go ahead of the game's because game classes name them as bases; BuildPad, for
    // one, is added with the base "Area2D".
    eng::register_render_classes(reg);
    eng::register_ui_classes(reg);
    eng::register_media_classes(reg);
    register_combat_classes(reg);
    register_battle_scene_classes(reg);
    register_entity_classes(reg);
    register_start_screen_classes(reg);
    PostBattleScreen::register_class(reg);
    register_run_flow_classes(reg);
    ShopScreen::register_class(reg);
    ShopScreenClassic::register_class(reg);
    RewardScreen::register_class(reg);
}

void register_game(eng::SceneTree& tree) {
    register_classes();
    add_services(tree);
    // The list receives a factory, not a panel: each call of the lambda makes a new TutorialPanel,
    // owned by whoever called it.
    tree.scenes().add(TutorialPanel::SCENE_PATH, [] { return std::make_unique<TutorialPanel>(); });
    tree.scenes().add(EnemyIntelPanel::SCENE_PATH, [] { return std::make_unique<EnemyIntelPanel>(); });
    // Screens registered in code come first; data/scenes fills in the rest.
    register_battle_scenes(tree.scenes());
    register_map_scenes(tree.scenes());
    register_start_scenes(tree.scenes());
    register_result_scenes(tree.scenes());
    register_run_flow_scenes(tree.scenes());
    ShopScreen::register_scenes(tree.scenes());
    ShopScreenClassic::register_scenes(tree.scenes());
    PremiumStorePopupHost::install(tree.scenes());
    RewardScreen::register_scene(tree.scenes());
#ifdef GAME_DEV_BUILD
    // Kept ahead of the scene files, so debug scenes count among those registered in code.
    register_debug_scenes(tree.scenes());
#endif
    eng::SceneFile::register_scenes(tree.scenes());
}

std::string main_scene_path() {
    // A developer battle launch opens the battle directly.
    if (eng::OS::has_user_arg("--battle-test")) return ScenePaths::COMBAT_SCENE;
    // Without the flag the normal start scene is named. Only the path is returned; nothing is
    // loaded here.
    return ScenePaths::MAIN;
}

}  // namespace game
