/*
 * Builds a small control scene from its text form and checks it through both typed getters and the
 * registry's property access. Classes are registered first, because instantiate() is handed the
 * registry to turn type names into nodes; the tree then lays the result out at two widths.
 */
#include <gtest/gtest.h>

#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiClasses.hpp"

using namespace eng;

TEST(UiClasses, SceneFileBuildsAnchoredControlsWithTextSettings) {
    ClassRegistry reg;
    register_engine_scene_classes(reg);
    register_ui_classes(reg);
    register_ui_classes(reg);  // twice is harmless
    EXPECT_TRUE(reg.is_class("HBoxContainer", "Control"));
    EXPECT_TRUE(reg.is_class("Label", "CanvasItem"));

    SceneFile f;
    ASSERT_EQ(f.parse(R"(
[node name="Root" type="Control"]
anchor_right = 1.0
anchor_bottom = 1.0

[node name="Bar" type="HBoxContainer" parent="."]
anchor_left = 1.0
anchor_right = 1.0
offset_left = -300.0
offset_top = 10.0
offset_right = -10.0
offset_bottom = 50.0
theme_override_constants/separation = 12

[node name="Gold" type="Label" parent="Bar"]
text = "120"
font_size = 18
font_color = Color(1, 0.91, 0.66, 1)
outline_size = 3
horizontal_alignment = 1
tooltip_text = "Oro"
mouse_filter = 2

[node name="Start" type="Button" parent="Bar"]
text = "Jugar"
disabled = true
visible = false
)"),
              Error::OK);
    auto node = f.instantiate({}, &reg);
    ASSERT_TRUE(node);
    SceneTree tree;
    tree.set_viewport_size({1000, 600});
    Node* root = tree.get_root()->add_child_node(std::move(node));
    auto* bar = root->get_node_as<HBoxContainer>("Bar");
    auto* gold = root->get_node_as<Label>("Bar/Gold");
    auto* start = root->get_node_as<Button>("Bar/Start");
    // Stops here if a path or type does not match, since the lines below dereference all three.
    ASSERT_TRUE(bar && gold && start);
    // Both horizontal anchors are at the right edge, so x runs from 1000 - 300 = 700 to 1000 - 10
    // = 990. At a width of 1200 the left edge becomes 900.
    EXPECT_EQ(bar->get_rect(), Rect2(700, 10, 290, 40));
    EXPECT_EQ(bar->get_separation(), 12);
    EXPECT_EQ(gold->get_text(), "120");
    EXPECT_EQ(gold->text_style().size, 18);
    EXPECT_EQ(gold->text_style().outline_size, 3);
    // The scene text stores enums as numbers: 1 reads back as Center here, and 2 as Ignore for the
    // mouse filter.
    EXPECT_EQ(gold->horizontal_alignment, HAlign::Center);
    EXPECT_EQ(gold->mouse_filter, MouseFilter::Ignore);
    EXPECT_TRUE(start->is_disabled());
    EXPECT_FALSE(start->is_visible());
    EXPECT_EQ(reg.get_property(*gold, "font_size").as_int(), 18);
    EXPECT_EQ(reg.get_property(*bar, "offset_left").as_float(), -300.0);

    tree.set_viewport_size({1200, 600});
    EXPECT_EQ(bar->get_position().x, 900);
    EXPECT_EQ(reg.set_property(*gold, "text", Variant("95")), Error::OK);
    EXPECT_EQ(gold->get_text(), "95");
    // Out-of-range values from a hand-edited file are bounded, not obeyed.
    reg.set_property(*gold, "font_size", Variant(int64_t(1000000)));
    EXPECT_EQ(gold->text_style().size, 512);
    reg.set_property(*gold, "font_size", Variant(int64_t(-4)));
    EXPECT_EQ(gold->text_style().size, 1);
    auto* grid = reg.create("GridContainer").release();
    // release() left the node without an owner and it never joins a tree, so this frees it when
    // the test ends.
    std::unique_ptr<Node> own(grid);
    reg.set_property(*grid, "columns", Variant(int64_t(-3)));
    EXPECT_EQ(reg.get_property(*grid, "columns").as_int(), 1);
}
