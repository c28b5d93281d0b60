// BuildTile records, BuildPad markers and the battle HUD layout resource.
#include <gtest/gtest.h>

#include "CombatTestFixture.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "engine/core/Log.hpp"
#include "game/combat/BuildPad.hpp"
#include "game/combat/BuildTile.hpp"
#include "game/combat/CombatClasses.hpp"
#include "game/combat/BattleHudLayout.hpp"

namespace {

using combat_test::CombatFixture;
using eng::Rect2;
using eng::Vector2;

// Takes the build cells and the HUD rectangles from plain records up to nodes made by class name.
// Tiles are tested for their edges and for who may occupy them, pads for their shape and for when
// they ask to be redrawn. The layout goes from a config file through load() into get_rect() and on
// into a controller's battle rect. The file test rewrites one path step by step (shipped, edited,
// saved, removed, broken), so its blocks depend on their order.
TEST(BuildTile, HitboxIncludesTopLeftEdgesOnly) {
    game::BuildTile t({2, 3}, {50, 60}, Rect2(10, 20, 30, 40));
    EXPECT_TRUE(t.contains_point({10, 20}));
    // The rect starts at (10, 20) and measures 30 by 40, so it ends at x = 40 and y = 60. Points
    // just short of both ends are inside.
    EXPECT_TRUE(t.contains_point({39.999, 59.999}));
    // The right and bottom edges are left out, so a point on an edge shared by two adjoining tiles
    // belongs to one of them.
    EXPECT_FALSE(t.contains_point({40, 30}));
    EXPECT_FALSE(t.contains_point({20, 60}));
    EXPECT_FALSE(t.contains_point({9.999, 30}));
}

TEST_F(CombatFixture, BuildTileHoldsOneLiveMage) {
    game::BuildTile t({1, 1}, {0, 0}, Rect2(0, 0, 10, 10));
    auto* a = cm_->tower_container->add_child(std::make_unique<eng::Node2D>("A"));
    auto* b = cm_->tower_container->add_child(std::make_unique<eng::Node2D>("B"));
    EXPECT_TRUE(t.can_build_tower());
    EXPECT_TRUE(t.build_tower(a));
    EXPECT_FALSE(t.can_build_tower());
    EXPECT_FALSE(t.build_tower(b));
    EXPECT_EQ(t.tower.get(), a);
    // A freed mage leaves the cell free.
    a->queue_free();
    // The node still exists here, as it is freed at the flush below. The tile must therefore look
    // at the mark for deletion, not just at whether its pointer is still set.
    EXPECT_TRUE(t.can_build_tower());
    tree_->flush();
    EXPECT_TRUE(t.build_tower(b));
    t.clear_tower();
    EXPECT_TRUE(t.can_build_tower());
    // The tile was cleared just before, so the refusal of b comes from this flag and not from a
    // mage standing there.
    t.buildable = false;
    EXPECT_FALSE(t.build_tower(b));
    EXPECT_FALSE(t.build_tower(nullptr));
}

TEST_F(CombatFixture, BuildPadIsAMarkerInItsGroup) {
    auto* pads = scene_->add_child(std::make_unique<eng::Node2D>("TowerPads"));
    auto* pad = pads->add_child(std::make_unique<game::BuildPad>());
    EXPECT_TRUE(pad->is_in_group("build_pads"));
    EXPECT_EQ(tree_->get_nodes_in_group("build_pads").size(), 1u);
    EXPECT_FALSE(pad->is_pickable());
    ASSERT_EQ(pad->shapes.size(), 1u);
    EXPECT_EQ(pad->shapes[0].size, Vector2(72.0, 72.0));
    // Nothing finds it by its shape.
    EXPECT_FALSE(pad->shape_has_point({0, 0}));

    // Taken as a baseline, because making the pad and adding it to the tree may already have asked
    // for redraws.
    const int before = pad->redraw_count();
    pad->configure({3, 2}, {400, 300}, {80, 64}, false);
    EXPECT_EQ(pad->cell_id, game::CellId(3, 2));
    EXPECT_EQ(pad->position, Vector2(400, 300));
    // Configuring resizes the existing shape. A second one added beside it would leave the old 72
    // by 72 area in place.
    ASSERT_EQ(pad->shapes.size(), 1u);
    EXPECT_EQ(pad->shapes[0].size, Vector2(80, 64));
    EXPECT_EQ(pad->shapes[0].offset, Vector2(0, 0));
    EXPECT_EQ(pad->redraw_count(), before + 1);
    // The pad was configured as free, so this changes nothing and must not cost a redraw. The call
    // with true below is a change and costs one.
    pad->set_occupied(false);
    EXPECT_EQ(pad->redraw_count(), before + 1);
    pad->set_occupied(true);
    EXPECT_TRUE(pad->is_occupied);
    EXPECT_EQ(pad->redraw_count(), before + 2);
}

TEST(BattleHudLayout, DefaultsAndIds) {
    game::BattleHudLayout layout;
    EXPECT_EQ(layout.get_rect("battle_area"), Rect2(0, 0, 1536, 1024));
    EXPECT_EQ(layout.get_rect("card_lancer"), Rect2(541, 773, 71, 69));
    EXPECT_EQ(layout.get_rect("nope"), Rect2());
    // Ids go without the "_rect" ending that the fields and the file keys carry, so the full
    // property name counts as unknown and gives an empty rect.
    EXPECT_EQ(layout.get_rect("battle_area_rect"), Rect2());
    // An unknown id is dropped without adding an entry: the list below still has 20 ids.
    layout.set_rect("nope", Rect2(1, 2, 3, 4));
    layout.set_rect("wave", Rect2(1, 2, 3, 4));
    EXPECT_EQ(layout.wave_rect, Rect2(1, 2, 3, 4));
    const auto ids = layout.get_ids();
    ASSERT_EQ(ids.size(), 20u);
    EXPECT_EQ(ids.front(), "battle_area");
    EXPECT_EQ(ids[18], "card_lancer");
    EXPECT_EQ(ids[19], "card_archer");
}

TEST_F(CombatFixture, HudLayoutFileIsReadAndWrittenByPropertyName) {
    // The shipped file holds the defaults, but for the grimoire and its cards, moved together to
    // the bottom right so they keep clear of the two-route battles' last stretch.
    auto shipped = game::BattleHudLayout::load();
    ASSERT_TRUE(shipped);
    game::BattleHudLayout defaults;
    // The shift is read from the shipped file, so the grimoire can be moved there without touching
    // this test, as long as its cards move by the same x.
    const double moved = shipped->grimoire_art_rect.position.x - defaults.grimoire_art_rect.position.x;
    EXPECT_GT(moved, 0);
    for (const std::string& id : defaults.get_ids()) {
        Rect2 want = defaults.get_rect(id);
        // The prefix test picks out the cards. Only x is shifted, so a change to their height or
        // size would still fail.
        if (id == "grimoire_art" || id.rfind("card_", 0) == 0) want.position.x += moved;
        EXPECT_EQ(shipped->get_rect(id), want) << id;
    }

    combat_test::write_text(hud_layout_path(),
                            "[battle_hud_layout]\n"
                            "battle_area_rect = Rect2(100, 50, 1336, 924)\n"
                            "gold_rect = \"wide\"\n");
    // Capturing starts before the load so that the complaint about gold_rect is caught. It stays
    // open to the end of the test and also catches the broken file's report.
    eng::LogCapture log;
    auto edited = game::BattleHudLayout::load();
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->get_rect("battle_area"), Rect2(100, 50, 1336, 924));
    EXPECT_EQ(edited->get_rect("gold"), defaults.gold_rect);  // bad value: default kept
    // The edited file has no key for lives, and a missing key falls back to the default just as a
    // bad value does.
    EXPECT_EQ(edited->get_rect("lives"), defaults.lives_rect);
    EXPECT_TRUE(log.contains("gold_rect"));

    edited->set_rect("message", Rect2(5, 6, 7, 8));
    ASSERT_EQ(edited->save(), eng::Error::OK);
    auto again = game::BattleHudLayout::load();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get_rect("message"), Rect2(5, 6, 7, 8));
    // Saving writes the values that came from the file along with the changed one, so the earlier
    // battle area survives the round trip.
    EXPECT_EQ(again->get_rect("battle_area"), Rect2(100, 50, 1336, 924));

    // A controller made now takes its battle rect from the file.
    auto cm = std::make_unique<game::CombatManager>();
    auto* fresh = scene_->add_child(std::move(cm));
    EXPECT_EQ(fresh->get_battle_rect(), Rect2(100, 50, 1336, 924));

    // Without the file the controller holds no layout and fits the field itself.
    std::filesystem::remove(hud_layout_path());
    // A missing file gives null, not a layout full of defaults, so callers can tell the two apart
    // and must check before use.
    EXPECT_EQ(game::BattleHudLayout::load(), nullptr);
    auto* bare = scene_->add_child(std::make_unique<game::CombatManager>());
    EXPECT_EQ(bare->battle_hud_layout, nullptr);
    EXPECT_EQ(bare->get_battle_rect(), Rect2(0, 0, 1536, 1024));

    // A file that is not a config file is reported, not fatal.
    combat_test::write_text(hud_layout_path(), "[battle_hud_layout\nbroken");
    // The section header lacks its closing bracket. The result is null, as for a missing file, but
    // this time something is logged.
    EXPECT_EQ(game::BattleHudLayout::load(), nullptr);
    EXPECT_TRUE(log.contains("BattleHudLayout"));
}


TEST_F(CombatFixture, SceneFilesCanMakeTheControllerAndPads) {
    eng::ClassRegistry reg;
    eng::register_engine_scene_classes(reg);
    game::register_combat_classes(reg);
    // Registering the same classes a second time must leave them usable, which the checks below
    // show after both calls.
    game::register_combat_classes(reg);
    EXPECT_TRUE(reg.is_class("BuildPad", "Area2D"));
    auto pad_node = reg.create("BuildPad");
    ASSERT_TRUE(pad_node);
    // The cell arrives as a Vector2 and has to be turned into a CellId on the way in.
    EXPECT_EQ(reg.set_property(*pad_node, "cell_id", Vector2(4, 2)), eng::Error::OK);
    EXPECT_EQ(reg.set_property(*pad_node, "pad_size", Vector2(60, 50)), eng::Error::OK);
    // The registry hands out a base node pointer, so ownership is released and wrapped again under
    // the real type. The cast holds because the node was created as "BuildPad". Its properties
    // were set before it entered the tree and must survive that step.
    auto* pad = scene_->add_child(std::unique_ptr<game::BuildPad>(static_cast<game::BuildPad*>(pad_node.release())));
    EXPECT_EQ(pad->cell_id, game::CellId(4, 2));
    ASSERT_EQ(pad->shapes.size(), 1u);
    EXPECT_EQ(pad->shapes[0].size, Vector2(60, 50));
    // Setting 60 by 50 on one pad must not leak into the default of the class.
    EXPECT_EQ(reg.get_property_default("BuildPad", "pad_size"), eng::Variant(Vector2(72.0, 72.0)));

    auto cm = reg.create("CombatManager");
    ASSERT_TRUE(cm);
    EXPECT_EQ(reg.set_property(*cm, "show_path_overlay", false), eng::Error::OK);
    EXPECT_FALSE(static_cast<game::CombatManager*>(cm.get())->should_show_path_overlay());
}

}  // namespace
