// Entry point: builds the tree, registers services and scenes, runs the loop.
#include <iostream>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"
#include "engine/core/StartupTrace.hpp"
#include "engine/platform/App.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/GameSetup.hpp"
#include "game/debug/checks/CommandLineChecks.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/vfx/PosterArt.hpp"

int main(int argc, char** argv) {
    eng::StartupTrace::mark("main");
    eng::OS::init(argc, argv);
    eng::AppOptions options;
    std::string error;
    if (!eng::AppOptions::parse(eng::OS::get_cmdline_args(), options, error)) {
        eng::log_error("[App] " + error);
        return 2;
    }
    // Saves and settings live there: a folder that cannot be made is no place to start a run.
    if (!eng::OS::dir_exists(eng::OS::get_user_data_dir())) {
        eng::log_error("[App] --user-data: cannot use the folder " + eng::OS::get_user_data_dir());
        return 2;
    }
    if (eng::OS::is_headless()) options.headless = true;
    // --check=NAME runs one developer check as the main loop instead of the game.
    using Checks = game::CommandLineChecks;
    const std::string check = Checks::requested();
#ifndef GAME_DEV_BUILD
    // Some checks seed a run of their own, which would replace the player's save.
    if (!check.empty()) {
        eng::log_error("[App] --check: developer checks exist only in development builds");
        return 2;
    }
#endif
    if (!check.empty()) {
        if (!Checks::is_known(check)) {
            Checks::print_list(std::cerr, check);
            return 2;
        }
        game::register_classes();
        if (!Checks::runs_in_tree(check)) return Checks::run_probe(check, std::cout);
        if (!Checks::wants_window(check)) options.headless = true;
    }
    // The menu's painted poster is the slowest part of a first start: begun now, it is painted
    // while the window, the services and the menu are set up.
    if (check.empty() && (options.scene.empty() || options.scene == game::ScenePaths::MAIN) &&
        game::main_scene_path() == game::ScenePaths::MAIN)
        game::PosterArt::prepare_menu_poster();
    // However main ends (a start that fails returns at once), the painting ends first.
    struct FinishPoster {
        ~FinishPoster() { game::PosterArt::finish_menu_poster(); }
    } finish_poster;
    eng::App app(options);
    if (!app.init()) return 1;
    eng::StartupTrace::mark("engine");
    eng::SceneTree tree;
    tree.set_viewport_size(app.viewport_size());
    game::register_game(tree);
    eng::StartupTrace::mark("services");
    if (!check.empty()) {
        tree.set_current_scene_now(Checks::make_scene(check, std::cout), "checks/" + check);
    } else if (app.start_scene(tree, game::main_scene_path()) != eng::Error::OK) {
        return 1;
    }
    eng::StartupTrace::mark("scene");
    return app.run(tree);
}
