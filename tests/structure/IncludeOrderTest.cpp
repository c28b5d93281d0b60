/*
 * Checks the include order of src/ at three levels. The real source tree is scanned and must give
 * no faults, a table puts single pairs of file and include to include_fault, and a small tree
 * written to a temporary folder tests the scan itself. include_order_faults asks include_fault
 * about the includes it reads, so a wrong rule shows up in the table, while a failure in the
 * temporary tree alone points at how files are found and read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "structure/IncludeOrder.hpp"
#include "support/TestFiles.hpp"

namespace {

// Joins the faults so that one failing run prints each offending include with its file and line. A
// new folder in src/engine or src/game fails here once a file in it includes anything, until the
// folder is listed in engine_order() or game_order().
TEST(IncludeOrder, SourceTreeFollowsTheFolderOrder) {
    auto faults = structure::include_order_faults(std::filesystem::path(GAME_SOURCE_DIR) / "src");
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << "includes against the folder order (see README, Layout):\n" << all;
}

TEST(IncludeOrder, RuleTable) {
    struct Case {
        const char* file;
        const char* target;
        bool allowed;
    };
    // Only the path text counts, so none of these files has to exist. Within one area the ranks
    // decide: engine/input is 2 and engine/ui is 6, so input may not include ui. GameSetup.cpp
    // gets rank 11, one past debug at 10, and may include every game folder.
    const Case cases[] = {
        {"engine/ui/Button.cpp", "engine/render/Canvas.hpp", true},
        {"engine/ui/Button.cpp", "engine/ui/Control.hpp", true},
        {"engine/ui/Button.cpp", "Control.hpp", true},
        {"engine/render/Canvas.cpp", "engine/platform/SdlRenderDevice.hpp", false},
        {"engine/core/X.cpp", "engine/scene/Node.hpp", false},
        {"engine/input/X.cpp", "engine/ui/Control.hpp", false},
        {"engine/video/X.cpp", "engine/ui/Control.hpp", false},
        {"engine/platform/App.cpp", "engine/ui/GuiState.hpp", true},
        {"engine/platform/App.cpp", "<SDL.h>", true},
        {"engine/render/Image.cpp", "<SDL_image.h>", false},
        {"game/ui/HUD.cpp", "<SDL.h>", false},
        {"game/ui/HUD.cpp", "<vector>", true},
        {"engine/scene/Node.cpp", "game/services/RunState.hpp", false},
        {"game/combat/GridDrawer.cpp", "engine/platform/SdlRenderDevice.hpp", false},
        {"game/combat/GridDrawer.cpp", "engine/render/RenderDevice.hpp", true},
        {"game/combat/CombatManager.hpp", "game/ui/BattleHudLayout.hpp", false},
        {"game/entities/Tower.hpp", "game/combat/CellId.hpp", false},
        {"game/ui/HUD.cpp", "game/combat/CombatManager.hpp", true},
        {"game/ui/X.hpp", "game/scenes/CombatScene.hpp", false},
        {"game/scenes/CombatScene.cpp", "game/debug/Tool.hpp", false},
        {"game/debug/launchers/Tool.cpp", "game/scenes/CombatScene.hpp", true},
        {"game/shop/Card.cpp", "game/upgrades/Def.hpp", true},
        {"game/upgrades/Def.cpp", "game/shop/Card.hpp", false},
        {"game/GameSetup.cpp", "game/debug/Tool.hpp", true},
        {"game/GameSetup.cpp", "engine/platform/App.hpp", false},
        {"main.cpp", "engine/platform/App.hpp", true},
        // A folder with no place in the order fails until it is given one.
        {"game/newthing/X.cpp", "game/services/RunState.hpp", false},
        {"game/ui/X.cpp", "game/newthing/Y.hpp", false},
        {"engine/gpu/X.cpp", "engine/core/Log.hpp", false},
    };
    for (const Case& c : cases) {
        std::string why = structure::include_fault(c.file, c.target);
        EXPECT_EQ(why.empty(), c.allowed) << c.file << " -> " << c.target << ": " << why;
    }
}

// The scan reads real files: quoted and angled includes, spaces after '#', and line numbers.
TEST(IncludeOrder, ScanReportsFileLineAndTarget) {
    std::string root = testfiles::make_temp_folder("include-order");
    // With an empty root the paths below would start at the top of the file system.
    ASSERT_FALSE(root.empty());
    testfiles::write_text(root + "/engine/core/Ok.cpp", "#include \"engine/core/Log.hpp\"\n#include <string>\n");
    testfiles::write_text(root + "/engine/render/Bad.cpp",
                          "// a comment\n#include \"engine/render/Canvas.hpp\"\n#  include \"engine/platform/App.hpp\"\n");
    testfiles::write_text(root + "/game/vfx/Sdl.hpp", "#pragma once\n#include <SDL.h>\n");
    // Would be a third fault if read, as vfx is below scenes; the scan skips it for its extension.
    testfiles::write_text(root + "/game/vfx/notes.txt", "#include \"game/scenes/X.hpp\"\n");
    auto faults = structure::include_order_faults(root);
    // Stops here on a wrong count, since the next checks index the list.
    ASSERT_EQ(faults.size(), 2u);
    // The scan sorts its files, so engine comes before game. Only the start of each line is
    // compared, which leaves the wording of the reason free.
    EXPECT_EQ(faults[0].rfind("engine/render/Bad.cpp:3: engine/platform/App.hpp: ", 0), 0u) << faults[0];
    EXPECT_EQ(faults[1].rfind("game/vfx/Sdl.hpp:2: <SDL.h>: ", 0), 0u) << faults[1];
    std::filesystem::remove_all(root);
}

}  // namespace
