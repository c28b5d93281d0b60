// PostBattleScreen: the built-in layout. The two result scenes and the tree below their root are
// kept here as scene text too, so an empty or damaged scene file still gives a whole screen with
// its two buttons, and a file that lost some blocks gets them back.
#include <map>

#include "engine/core/Log.hpp"
#include "engine/scene/SceneFile.hpp"
#include "game/ui/PostBattleScreen.hpp"

namespace game {

namespace {

// Below the root, block for block as in data/scenes (comments left out).
const char* const TREE_HEAD = R"scene([node name="Backdrop" type="ColorRect" parent="."]
anchors_preset = 15
mouse_filter = 2

[node name="Aura" type="ColorRect" parent="."]
anchors_preset = 15
mouse_filter = 2

[node name="CenterWrap" type="Control" parent="."]
anchors_preset = 15
mouse_filter = 1

[node name="Panel" type="PanelContainer" parent="CenterWrap"]
position = Vector2(218, 262)
size = Vector2(1100, 500)
mouse_filter = 2

[node name="Margin" type="MarginContainer" parent="CenterWrap/Panel"]
anchors_preset = 15
mouse_filter = 1
theme_override_constants/margin_left = 28
theme_override_constants/margin_top = 6
theme_override_constants/margin_right = 28
theme_override_constants/margin_bottom = 10

[node name="VBox" type="VBoxContainer" parent="CenterWrap/Panel/Margin"]
mouse_filter = 1

[node name="ShieldSpace" type="Control" parent="CenterWrap/Panel/Margin/VBox"]
custom_minimum_size = Vector2(0, 176)
mouse_filter = 2

[node name="SealWrap" type="CenterContainer" parent="CenterWrap/Panel/Margin/VBox"]
mouse_filter = 2

[node name="MainSeal" type="PanelContainer" parent="CenterWrap/Panel/Margin/VBox/SealWrap"]
custom_minimum_size = Vector2(168, 168)
mouse_filter = 2

[node name="SealMargin" type="MarginContainer" parent="CenterWrap/Panel/Margin/VBox/SealWrap/MainSeal"]
mouse_filter = 2

[node name="MainSealLabel" type="Label" parent="CenterWrap/Panel/Margin/VBox/SealWrap/MainSeal/SealMargin"]
horizontal_alignment = 1
vertical_alignment = 1

[node name="Header" type="HBoxContainer" parent="CenterWrap/Panel/Margin/VBox"]
mouse_filter = 2

[node name="IconLabel" type="Label" parent="CenterWrap/Panel/Margin/VBox/Header"]

[node name="TextWrap" type="VBoxContainer" parent="CenterWrap/Panel/Margin/VBox/Header"]
size_flags_horizontal = 3
mouse_filter = 2

[node name="TitleLabel" type="Label" parent="CenterWrap/Panel/Margin/VBox/Header/TextWrap"]
horizontal_alignment = 1

[node name="SubtitleLabel" type="Label" parent="CenterWrap/Panel/Margin/VBox/Header/TextWrap"]
horizontal_alignment = 1
autowrap_mode = 1

[node name="WorldLabel" type="Label" parent="CenterWrap/Panel/Margin/VBox"]
horizontal_alignment = 1

[node name="SummaryLabel" type="Label" parent="CenterWrap/Panel/Margin/VBox"]
horizontal_alignment = 1
autowrap_mode = 1

[node name="Stats" type="HBoxContainer" parent="CenterWrap/Panel/Margin/VBox"]
mouse_filter = 2

[node name="NodesCard" type="PanelContainer" parent="CenterWrap/Panel/Margin/VBox/Stats"]
mouse_filter = 2

[node name="KillsCard" type="PanelContainer" parent="CenterWrap/Panel/Margin/VBox/Stats"]
mouse_filter = 2

[node name="RelicsCard" type="PanelContainer" parent="CenterWrap/Panel/Margin/VBox/Stats"]
mouse_filter = 2

[node name="StarsCard" type="PanelContainer" parent="CenterWrap/Panel/Margin/VBox/Stats"]
mouse_filter = 2

[node name="RewardTitle" type="Label" parent="CenterWrap/Panel/Margin/VBox"]

[node name="RewardDetail" type="Label" parent="CenterWrap/Panel/Margin/VBox"]

[node name="Rewards" type="HBoxContainer" parent="CenterWrap/Panel/Margin/VBox"]
mouse_filter = 2

)scene";

// One card of the rewards row: its caption over its value, in a margin.
std::string reward_card(const std::string& name, const std::string& caption) {
    // Parent paths are written in full from the root, as the scene format names them, and each
    // block ends with an empty line so that cards can be joined one after another. Name and
    // caption go into quoted strings unchanged, so neither may contain a quote or a backslash.
    const std::string row = "CenterWrap/Panel/Margin/VBox/Rewards";
    const std::string at = row + "/" + name;
    return "[node name=\"" + name + "\" type=\"PanelContainer\" parent=\"" + row + "\"]\n"
           "mouse_filter = 2\n\n"
           "[node name=\"CardMargin\" type=\"MarginContainer\" parent=\"" + at + "\"]\n"
           "mouse_filter = 2\n"
           "theme_override_constants/margin_left = 10\n"
           "theme_override_constants/margin_top = 8\n"
           "theme_override_constants/margin_right = 10\n"
           "theme_override_constants/margin_bottom = 8\n\n"
           "[node name=\"VBox\" type=\"VBoxContainer\" parent=\"" + at + "/CardMargin\"]\n"
           "mouse_filter = 2\n\n"
           "[node name=\"Caption\" type=\"Label\" parent=\"" + at + "/CardMargin/VBox\"]\n"
           "text = \"" + caption + "\"\n"
           "horizontal_alignment = 1\n\n"
           "[node name=\"Value\" type=\"Label\" parent=\"" + at + "/CardMargin/VBox\"]\n"
           "horizontal_alignment = 1\n\n";
}

// Follows the two reward cards, so the buttons become the last child of the VBox and end up at the
// bottom of the column.
const char* const TREE_TAIL = R"scene([node name="Buttons" type="HBoxContainer" parent="CenterWrap/Panel/Margin/VBox"]
theme_override_constants/separation = 18

[node name="PrimaryButton" type="Button" parent="CenterWrap/Panel/Margin/VBox/Buttons"]

[node name="SecondaryButton" type="Button" parent="CenterWrap/Panel/Margin/VBox/Buttons"]
)scene";

// Below the root, the whole tree.
const std::string& tree() {
    // Put together on the first call and kept for the rest of the program, so the returned
    // reference stays valid. The text has no root block of its own: its top nodes say parent="."
    // and each caller has to put a root in front.
    static const std::string text =
        TREE_HEAD + reward_card("LivesReward", "Vidas") + reward_card("GoldReward", "Oro") + TREE_TAIL;
    return text;
}

// Only the root block differs between the two results, and this one carries the values that are
// special to victory. tree() is appended to it unchanged.
const char* const VICTORY_ROOT = R"scene([node name="BattleVictory" type="PostBattleScreen"]
anchors_preset = 15
reward_title_offset_y = 18
rewards_offset_y = 34
buttons_offset_y = 42
rewards_row_x_offset = -94
diamond_card_offset = Vector2(376, 0)
result_mode = "victory"
primary_button_text = "Continuar"
secondary_button_text = "Volver al menu"
primary_scene_path = "scenes/RewardScreen"
secondary_scene_path = "scenes/Main"
reset_run_on_primary = false
reset_run_on_secondary = false
complete_node_on_primary = true
complete_node_on_secondary = true
)scene";

// Sets fewer keys than the victory root. What is left out, such as the button texts and scene
// paths, keeps the value the class starts with.
const char* const DEFEAT_ROOT = R"scene([node name="GameOver" type="PostBattleScreen"]
anchors_preset = 15
reward_title_offset_y = 18
rewards_offset_y = 34
buttons_offset_y = 42
result_mode = "defeat"
complete_node_on_primary = false
complete_node_on_secondary = false
)scene";

// Parses a text once and hands out the same result afterwards. The cache looks at the source label
// alone, so a label must belong to one text: a second text under a known label would be ignored
// and the first layout returned.
const eng::SceneFile& parsed(const std::string& text, const std::string& source) {
    static std::map<std::string, std::unique_ptr<eng::SceneFile>> cache;
    auto& f = cache[source];
    if (!f) {
        f = std::make_unique<eng::SceneFile>();
        f->parse(text, source);
    }
    return *f;
}

// Moves every node of `from` that `to` lacks (with all below it) into `to`, after the nodes that
// precede it in `from`, so the blocks keep their order.
void graft(eng::Node* from, eng::Node* to) {
    // The child list is copied first, because remove_child below changes the list that the loop
    // would otherwise be walking through.
    std::vector<eng::Node*> kids;
    for (const auto& c : from->get_children()) kids.push_back(c.get());
    eng::Node* previous = nullptr;
    for (eng::Node* c : kids) {
        // A child that is already there keeps its own properties and position; the match is by
        // name, not by type. Only its missing children are filled in, by the recursive call.
        if (eng::Node* have = to->find_child(c->get_name())) {
            graft(c, have);
            previous = have;
            continue;
        }
        // Ownership passes straight from the spare tree to the real one, along with everything
        // below the node. If `from` has A, B, C and `to` has A, C, then A is found, B is added at
        // the end and moved to index 1, and C is found: the order is A, B, C. With nothing before
        // it, a node goes to index 0.
        eng::Node* moved = to->add_child_node(from->remove_child(c));
        to->move_child(moved, previous ? static_cast<size_t>(previous->get_index() + 1) : 0);
        previous = moved;
    }
}

}  // namespace

std::string PostBattleScreen::builtin_scene_text(const std::string& scene_path) {
    // Any path other than the defeat scene's gets the victory root, so an unknown path still gives
    // a complete screen.
    return std::string(scene_path == DEFEAT_SCENE_PATH ? DEFEAT_ROOT : VICTORY_ROOT) + "\n" + tree();
}

std::unique_ptr<PostBattleScreen> PostBattleScreen::make_builtin(const std::string& scene_path) {
    // The path is part of the label, which keeps the victory and defeat texts apart in the cache
    // of parsed().
    const std::string source = "<built-in " + scene_path + ">";
    std::unique_ptr<eng::Node> n = parsed(builtin_scene_text(scene_path), source).instantiate();
    // Ownership is given up only once the cast has succeeded; otherwise n still frees the node on
    // return. The fallback below is named after the last part of the path, "scenes/X" giving "X".
    // Without a slash, rfind's npos plus 1 wraps to 0 and the whole path is used.
    if (auto* s = dynamic_cast<PostBattleScreen*>(n.get())) {
        (void)n.release();
        return std::unique_ptr<PostBattleScreen>(s);
    }
    // The class is not registered (a bare test tree): the screen still builds its own tree.
    auto s = std::make_unique<PostBattleScreen>(scene_path.substr(scene_path.rfind('/') + 1));
    // No scene text was applied to this object, so the mode has to be set by hand. Victory is left
    // to the value the class starts with.
    if (scene_path == DEFEAT_SCENE_PATH) s->result_mode = "defeat";
    return s;
}

void PostBattleScreen::_ensure_skeleton() {
    // The added root only gives the top nodes a parent to hang from. graft() moves its children
    // and leaves the root itself behind.
    const eng::SceneFile& f =
        parsed(std::string("[node name=\"Skeleton\" type=\"Control\"]\n") + tree(), "<built-in result tree>");
    // A fresh copy for each call, since graft() takes nodes out of it; the parsed file behind it
    // is shared and stays whole.
    std::unique_ptr<eng::Node> spare = f.instantiate();
    if (!spare) return;
    bool lacking = false;
    for (const eng::SceneNodeData& nd : f.nodes())
        if (!nd.parent.empty() && !get_node(nd.path())) lacking = true;
    // A complete scene leaves here untouched and without a warning, so the message in the log
    // marks a tree that was really filled in.
    if (!lacking) return;
    eng::log_warning("[PostBattleScreen] " + get_name() +
                     ": faltan nodos de la escena; se completan con la disposicion por defecto.");
    // What the screen already had stays behind in the spare tree and is freed with it at the end
    // of this method.
    graft(spare.get(), this);
}

}  // namespace game
