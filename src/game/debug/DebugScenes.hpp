// Developer tools' scenes, registered only in development builds. Each tool family registers its
// own scenes in its own file so adding a tool never touches the game's set-up.
#pragma once

namespace eng {
class SceneRegistry;
}

namespace game {

void register_debug_scenes(eng::SceneRegistry& scenes);

// One per tool family, each defined beside its tools.
void register_battle_selector_tools(eng::SceneRegistry& scenes);  // battle selector, crowd, route preview
void register_stage_node_tools(eng::SceneRegistry& scenes);       // stage node debugger and editor
void register_route_tools(eng::SceneRegistry& scenes);            // dual-route, enemy route, fire anchor
void register_grid_tools(eng::SceneRegistry& scenes);             // build grid, path, boss route, pads
void register_mage_tools(eng::SceneRegistry& scenes);             // mage tuning and ground anchor
void register_hud_tools(eng::SceneRegistry& scenes);              // result, battle HUD, boss HUD editors
void register_layout_tools(eng::SceneRegistry& scenes);           // reward, shop, start-screen editors

}  // namespace game
