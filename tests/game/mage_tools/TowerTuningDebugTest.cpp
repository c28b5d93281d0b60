// The mage visual tuning scene: the seeded battle and its preview mage, live tuning of every mage
// of one type, Save into the tuning file's own section, Reload from the file, the pointer rules.
#include <cmath>

#include "MageToolsFixture.hpp"
#include "engine/core/ConfigFile.hpp"
#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/SpinBox.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/debug/mage/BattleTowerTuningDebug.hpp"
#include "game/ui/HUD.hpp"

namespace mage_tools_test {

using game::BattleTowerTuningDebug;
using game::CellId;
using game::Tower;
using eng::Vector2;

constexpr const char* TUNING_FILE = "resources/debug/tower_tuning_overrides.cfg";

class TowerTuningDebugTest : public MageToolsFixture {
protected:
    BattleTowerTuningDebug* open_tool() {
        start();
        auto* tool = open<BattleTowerTuningDebug>(BattleTowerTuningDebug::SCENE_PATH);
        EXPECT_NE(tool, nullptr);
        return tool;
    }
    static std::vector<Tower*> mages(BattleTowerTuningDebug& tool) {
        std::vector<Tower*> out;
        for (const auto& c : tool.combat()->tower_container->get_children())
            if (auto* t = dynamic_cast<Tower*>(c.get()); t && !t->is_queued_for_deletion()) out.push_back(t);
        return out;
    }
    // Places `id` on the first free build cell other than the preview's; the cell.
    static CellId place(BattleTowerTuningDebug& tool, const std::string& id) {
        for (const auto& [cell, p] : tool.combat()->get_build_cell_centers()) {
            if (cell == tool.preview_cell()) continue;
            if (tool.combat()->place_tower(id, cell)) return cell;
        }
        ADD_FAILURE() << "no free cell for " << id;
        return CellId(-999, -999);
    }
    static double scale_x(const eng::Dictionary& entry) { return entry.get("sprite_scale", Vector2()).as_vector2().x; }
};

TEST_F(TowerTuningDebugTest, OpensOnASeededBattleWithTheArcherPreviewNearestTheCentre) {
    BattleTowerTuningDebug* tool = open_tool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(run_state_->gold, 1000);
    EXPECT_EQ(run_state_->get_unlocked_towers().size(), 6u);
    EXPECT_FALSE(run_state_->is_first_battle);
    const std::vector<std::string> tunable = {"cannon", "flamethrower", "glacier", "prism", "archer", "lancer"};
    EXPECT_EQ(tool->tunable(), tunable);
    EXPECT_EQ(tool->tower_select()->get_item_count(), 6);
    EXPECT_EQ(tool->tower_select()->get_item_text(4), "Arquero");
    EXPECT_EQ(tool->tower_select()->get_selected(), 4);
    EXPECT_EQ(tool->selected(), "archer");
    EXPECT_EQ(tool->status_text(), "Campo de batalla listo para tunear personajes.");

    Tower* preview = tool->preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->get_name(), "DebugPreview_archer");
    EXPECT_TRUE(preview->is_in_group(BattleTowerTuningDebug::PREVIEW_GROUP));
    EXPECT_EQ(preview->tower_id, "archer");
    // Not a placed mage: free, and its cell stays free in the controller.
    EXPECT_FALSE(tool->combat()->grid.has(tool->preview_cell()));
    EXPECT_EQ(run_state_->gold, 1000);

    // It stands on the stand point nearest the battle rectangle's centre.
    const Vector2 centre = tool->combat()->get_battle_rect().center();
    const auto points = tool->combat()->get_build_cell_centers();
    double best = 1e9;
    for (const auto& [cell, p] : points) best = std::min(best, p.distance_to(centre));
    ASSERT_NE(points.find(tool->preview_cell()), nullptr);
    EXPECT_NEAR(points.find(tool->preview_cell())->distance_to(centre), best, 0.1);
    EXPECT_EQ(preview->get_global_position(), *points.find(tool->preview_cell()));

    // Placing a mage there sends the next preview to another cell, no nearer than the first.
    const CellId first = tool->preview_cell();
    ASSERT_TRUE(tool->combat()->place_tower("cannon", first));
    tool->spawn_preview();
    frames(1);
    EXPECT_NE(tool->preview_cell(), first);
    EXPECT_GE(points.find(tool->preview_cell())->distance_to(centre), best - 0.1);
    EXPECT_EQ(tool->combat()->tower_container->find_child("DebugPreview_archer") != nullptr, true);

    tool->remove_preview();
    frames(1);
    EXPECT_EQ(tool->preview(), nullptr);
    EXPECT_EQ(tool->combat()->tower_container->find_child("DebugPreview_archer"), nullptr);
}

TEST(TowerTuningPreviewCell, NearestFreeCellWithTiesByRowThenColumn) {
    using game::CellMap;
    const Vector2 centre(0, 0);
    struct Case {
        const char* what;
        std::vector<std::pair<CellId, Vector2>> cells;
        std::vector<CellId> taken;
        CellId expected;
    };
    const std::vector<Case> cases = {
        {"nearest of all free", {{{1, 1}, {50, 0}}, {{2, 1}, {20, 0}}, {{3, 1}, {30, 0}}}, {}, {2, 1}},
        {"nearest taken: next", {{{1, 1}, {50, 0}}, {{2, 1}, {20, 0}}, {{3, 1}, {30, 0}}}, {{2, 1}}, {3, 1}},
        {"all taken: nearest anyway", {{{1, 1}, {50, 0}}, {{2, 1}, {20, 0}}}, {{1, 1}, {2, 1}}, {2, 1}},
        // 100.00 and 100.05 px count as equal: the smaller row wins over the nearer point.
        {"tie by row", {{{1, 3}, {100.0, 0}}, {{5, 2}, {0, 100.05}}}, {}, {5, 2}},
        {"tie by column", {{{4, 2}, {100.0, 0}}, {{3, 2}, {0, 100.05}}}, {}, {3, 2}},
        {"0.2 px apart is no tie", {{{1, 3}, {100.0, 0}}, {{5, 2}, {0, 100.2}}}, {}, {1, 3}},
        {"no cells", {}, {}, {-999, -999}},
    };
    for (const Case& c : cases) {
        CellMap<Vector2> map;
        for (const auto& [cell, p] : c.cells) map.set(cell, p);
        auto taken = [&](const CellId& cell) {
            for (const CellId& t : c.taken)
                if (t == cell) return true;
            return false;
        };
        EXPECT_EQ(BattleTowerTuningDebug::pick_preview_cell(map, centre, taken),
                  c.expected)
            << c.what;
    }
}

TEST_F(TowerTuningDebugTest, AScaleChangeReachesEveryMageOfTheTypeAndOnlyThem) {
    BattleTowerTuningDebug* tool = open_tool();
    ASSERT_NE(tool, nullptr);
    place(*tool, "archer");
    place(*tool, "cannon");
    frames(1);
    const double cannon_scale = scale_x(tower("cannon"));

    tool->spin("ScaleSpin")->set_value(1.5);  // as the field reports a change
    const eng::Dictionary record = tool->current_override();
    EXPECT_EQ(record.get("sprite_scale", Vector2()).as_vector2(), Vector2(1.5, 1.5));
    EXPECT_EQ(tower("archer").get("sprite_scale", Vector2()).as_vector2(), Vector2(1.5, 1.5));
    int archers = 0;
    for (Tower* t : mages(*tool)) {
        if (t->tower_id == "archer") {
            ++archers;
            EXPECT_NEAR(t->_base_scale.x, 1.5 * Tower::VISUAL_SCALE_MULT, 1e-9) << t->get_name();
            EXPECT_NEAR(t->_base_scale.y, 1.5 * Tower::VISUAL_SCALE_MULT, 1e-9);
        } else {
            EXPECT_NEAR(t->_base_scale.x, cannon_scale * Tower::VISUAL_SCALE_MULT, 1e-9) << t->get_name();
        }
    }
    EXPECT_EQ(archers, 2);  // the preview and the placed one
    EXPECT_NEAR(scale_x(tower("cannon")), cannon_scale, 1e-12);
    EXPECT_NE(tool->export_text().find("\"sprite_scale\": Vector2(1.50, 1.50),"), std::string::npos);

    // A mage of the type placed afterwards shows the tuned values once its frame ends.
    tool->spin("AnchorYSpin")->set_value(12.5);
    place(*tool, "archer");
    frames(1);
    for (Tower* t : mages(*tool))
        if (t->tower_id == "archer") {
            EXPECT_NEAR(t->_base_scale.x, 1.5 * Tower::VISUAL_SCALE_MULT, 1e-9);
            EXPECT_EQ(t->_get_draw_tower_data().get("ground_anchor_y", 0.0).as_float(), 12.5);
        }

    // Switching away and back shows the archer's tuning, though nothing was saved.
    tool->select_tower_index(0);
    EXPECT_EQ(tool->selected(), "cannon");
    EXPECT_NEAR(tool->spin("ScaleSpin")->get_value(), cannon_scale, 1e-9);
    tool->select_tower_index(4);
    EXPECT_EQ(tool->spin("ScaleSpin")->get_value(), 1.5);
    EXPECT_EQ(tool->spin("AnchorYSpin")->get_value(), 12.5);
    EXPECT_FALSE(std::filesystem::exists(data_path(TUNING_FILE)));
    tool->select_tower_index(99);  // outside the list: ignored
    EXPECT_EQ(tool->selected(), "archer");
}

TEST_F(TowerTuningDebugTest, SaveWritesOnlyTheMagesSectionAndANewStartShowsIt) {
    // An existing file with another mage's section and a comment, which must stay as written.
    const std::string archer_section =
        "# tuned by hand\n[archer]\nsprite_scale = Vector2(0.3, 0.3)\nshadow_alpha = 1.1\n";
    write(TUNING_FILE, archer_section);
    BattleTowerTuningDebug* tool = open_tool();
    ASSERT_NE(tool, nullptr);
    tool->select_tower_index(0);  // cannon
    tool->spin("ScaleSpin")->set_value(0.37);
    tool->save();
    EXPECT_EQ(tool->status_text(), "Guardado Mago Oscuro en overrides.");

    const std::string text = read(TUNING_FILE);
    EXPECT_EQ(text.substr(0, archer_section.size()), archer_section);
    eng::ConfigFile cfg;
    ASSERT_EQ(cfg.load(data_path(TUNING_FILE)), eng::Error::OK);
    // Kept at the field's precision: 0.37, not 0.37000000000000005.
    EXPECT_NE(text.find("sprite_scale = Vector2(0.37, 0.37)"), std::string::npos) << text;
    EXPECT_EQ(cfg.get_section_keys("cannon").size(), 9u);
    EXPECT_EQ(cfg.get_value("archer", "shadow_alpha").as_float(), 1.1);

    // Saving again leaves one section holding the last values.
    tool->spin("ScaleSpin")->set_value(0.41);
    tool->save();
    const std::string twice = read(TUNING_FILE);
    EXPECT_EQ(twice.find("[cannon]"), twice.rfind("[cannon]"));
    EXPECT_NE(twice.find("Vector2(0.41, 0.41)"), std::string::npos);
    EXPECT_EQ(twice.find("0.37"), std::string::npos);

    // A new program start: GameData applies the file, and a new battle's cannon shows the scale.
    start();
    EXPECT_EQ(tower("cannon").get("sprite_scale", Vector2()).as_vector2(), Vector2(0.41, 0.41));
    auto* again = open<BattleTowerTuningDebug>(BattleTowerTuningDebug::SCENE_PATH);
    ASSERT_NE(again, nullptr);
    const CellId cell = place(*again, "cannon");
    Tower* cannon = dynamic_cast<Tower*>(again->combat()->get_tower_at(cell));
    ASSERT_NE(cannon, nullptr);
    EXPECT_NEAR(cannon->_base_scale.x, 0.41 * Tower::VISUAL_SCALE_MULT, 1e-9);
}

TEST_F(TowerTuningDebugTest, ReloadAppliesTheFileAsItIsNowAndDropsUnsavedTuning) {
    BattleTowerTuningDebug* tool = open_tool();
    ASSERT_NE(tool, nullptr);
    const double archer_scale = scale_x(game_data_->get_tower_base_data("archer"));
    tool->select_tower_index(0);
    tool->spin("ScaleSpin")->set_value(0.9);
    tool->select_tower_index(4);
    tool->spin("ScaleSpin")->set_value(0.6);
    // Edited outside the tool: only the cannon has a section.
    write(TUNING_FILE, "[cannon]\nsprite_scale = Vector2(0.8, 0.8)\nground_anchor_y = 5.0\n");
    tool->select_tower_index(0);
    tool->reload();
    EXPECT_EQ(tool->status_text(), "Valores recargados desde overrides.");
    EXPECT_EQ(tool->spin("ScaleSpin")->get_value(), 0.8);
    EXPECT_EQ(tool->spin("AnchorYSpin")->get_value(), 5.0);
    EXPECT_EQ(tower("cannon").get("sprite_scale", Vector2()).as_vector2(), Vector2(0.8, 0.8));
    EXPECT_NEAR(scale_x(tower("archer")), archer_scale, 1e-12);
    EXPECT_NEAR(tool->preview()->_base_scale.x, 0.8 * Tower::VISUAL_SCALE_MULT, 1e-9);
}

TEST_F(TowerTuningDebugTest, AFailedSaveChangesOnlyTheStatus) {
    BattleTowerTuningDebug* tool = open_tool();
    ASSERT_NE(tool, nullptr);
    // A folder where the file should be: nothing can be read or written there.
    std::filesystem::create_directories(data_path(TUNING_FILE));
    const eng::Dictionary before = tower("archer");
    tool->save();
    EXPECT_EQ(tool->status_text().rfind("No pude guardar el override del personaje.", 0), 0u) << tool->status_text();
    EXPECT_EQ(tower("archer"), before);
    EXPECT_TRUE(std::filesystem::is_directory(data_path(TUNING_FILE)));
}

TEST_F(TowerTuningDebugTest, PointerPlacesAndRemovesButNeverThePreviewNorOverThePanel) {
    BattleTowerTuningDebug* tool = open_tool();
    ASSERT_NE(tool, nullptr);
    game::HUD* hud = tool->hud();
    const auto points = tool->combat()->get_build_cell_centers();
    const Vector2 at_preview = *points.find(tool->preview_cell());

    // A right press on the preview removes nothing.
    mouse(eng::MouseButton::Right, true, at_preview);
    mouse(eng::MouseButton::Right, false, at_preview);
    frames(1);
    ASSERT_NE(tool->preview(), nullptr);

    // A left press places the mage chosen in the grimoire, and the press is not consumed.
    hud->_on_shop_button_pressed("glacier");
    CellId free_cell(-999, -999);
    for (const auto& [cell, p] : points)
        if (cell != tool->preview_cell() && p.x < 1536 - BattleTowerTuningDebug::PANEL_WIDTH - 60 && p.y < 700) {
            free_cell = cell;
            break;
        }
    ASSERT_NE(free_cell, CellId(-999, -999));
    const Vector2 at = *points.find(free_cell);
    const int gold = run_state_->gold;
    mouse(eng::MouseButton::Left, true, at);
    mouse(eng::MouseButton::Left, false, at);
    ASSERT_NE(tool->combat()->get_tower_at(free_cell), nullptr);
    EXPECT_LT(run_state_->gold, gold);

    // The same cell again: it is taken.
    mouse(eng::MouseButton::Left, true, at);
    mouse(eng::MouseButton::Left, false, at);
    EXPECT_EQ(hud->get_message(), "No puedes invocar ese personaje en esa casilla.");

    // Right press on the placed mage takes it back with part of its price.
    const int before_refund = run_state_->gold;
    mouse(eng::MouseButton::Right, true, at);
    frames(1);
    EXPECT_EQ(tool->combat()->get_tower_at(free_cell), nullptr);
    EXPECT_GT(run_state_->gold, before_refund);
    EXPECT_EQ(hud->get_message(), "Mago retirado. Recuperaste parte del oro.");

    // Inside the right-most 420 px nothing is placed, whatever lies under it.
    const int count = int(mages(*tool).size());
    for (const auto& [cell, p] : points)
        if (p.x >= 1536 - BattleTowerTuningDebug::PANEL_WIDTH) {
            mouse(eng::MouseButton::Left, true, p);
            mouse(eng::MouseButton::Left, false, p);
        }
    frames(1);
    EXPECT_EQ(int(mages(*tool).size()), count);
}

}  // namespace mage_tools_test

namespace mage_tools_test {

TEST_F(TowerTuningDebugTest, ThePanelWorksWhilePausedFollowsTheWindowAndOutlivesTheBattle) {
    BattleTowerTuningDebug* tool = open_tool();
    ASSERT_NE(tool, nullptr);
    tree_->set_paused(true);
    auto* reload = dynamic_cast<eng::Control*>(tool->side_panel()->find_child("ReloadButton", true));
    ASSERT_NE(reload, nullptr);
    const Vector2 at = reload->get_global_rect().center();
    mouse(eng::MouseButton::Left, true, at);
    mouse(eng::MouseButton::Left, false, at);
    EXPECT_EQ(tool->status_text(), "Valores recargados desde overrides.");
    tree_->set_paused(false);

    tree_->set_viewport_size({2340, 1080});
    frames(1);
    EXPECT_EQ(tool->side_panel()->get_position(), Vector2(2340 - BattleTowerTuningDebug::PANEL_WIDTH, 0));
    EXPECT_EQ(tool->side_panel()->get_size().y, 1080 - BattleTowerTuningDebug::STATUS_HEIGHT);

    tool->combat()->combat_won.emit();
    EXPECT_EQ(tool->status_text(), "Victoria debug. Ajustes siguen activos en esta sesion.");
    EXPECT_EQ(tool->hud()->get_message(),
              "Combate ganado en debug. Puedes seguir ajustando personajes o reiniciar la escena.");
    frames(120);  // no result screen takes over
    EXPECT_EQ(tree_->get_current_scene(), tool);
    tool->combat()->combat_lost.emit();
    EXPECT_EQ(tool->status_text(), "Derrota debug. Puedes recolocar y seguir tuneando.");
    tool->spin("ShadowAlphaSpin")->set_value(0.5);
    EXPECT_EQ(tower("archer").get("shadow_alpha", 0.0).as_float(), 0.5);
}

}  // namespace mage_tools_test
