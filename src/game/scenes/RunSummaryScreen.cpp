/*
 * Shows the totals of a run and leads back to the main scene. instance_scene builds the node tree
 * from the scene file or the built-in text; on the first entry into the tree the screen styles its
 * parts, copies the numbers from RunState into the labels and connects the button. _draw paints
 * the backdrop and card from the viewport size, apart from those nodes. Styling and filling find
 * the parts by node name and child order, so the scene text and this code have to change together.
 */
#include "game/scenes/RunSummaryScreen.hpp"

#include <array>
#include <cmath>

#include "engine/render/Canvas.hpp"
#include "engine/scene/BuiltInScene.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/ui/ControlLook.hpp"
#include "game/ui/TextTemplate.hpp"

namespace game {

using eng::Color;
using eng::Vector2;

namespace {

const Color TEXT_OUTLINE(0.03, 0.03, 0.02, 0.95);

const Color GOLD = Color::from_hex("E3B34A");
const Color CREAM = Color::from_hex("F6EBD7");

// One stat of the row: its value over its caption.
std::string stat_box(const std::string& stat, const std::string& caption) {
    // For "Nodes" this yields NodesBox holding NodesVal and then Caption. _enter_tree finds the
    // value by its name, while _apply_look takes the first child as the value, so both the name
    // and the order matter.
    const std::string box = stat + "Box";
    return "[node name=\"" + box + "\" type=\"VBoxContainer\" parent=\"Stats\"]\n"
           "custom_minimum_size = Vector2(220, 180)\n"
           "alignment = 1\n"
           "mouse_filter = 2\n\n"
           "[node name=\"" + stat + "Val\" type=\"Label\" parent=\"Stats/" + box + "\"]\n"
           "horizontal_alignment = 1\n\n"
           "[node name=\"Caption\" type=\"Label\" parent=\"Stats/" + box + "\"]\n"
           "text = \"" + caption + "\"\n"
           "horizontal_alignment = 1\n\n";
}

// A child of the root anchored to the screen's centre, its edges the offsets (left, right, top,
// bottom) from it; `before` and `after` are the properties written around the placement.
std::string centred_node(const std::string& name, const std::string& type, const std::string& before,
                         const std::array<const char*, 4>& offsets, const std::string& after) {
    // Offsets count from the centre, negative to the left and up: PlayAgain's -150, 150, 170, 236
    // make a 300 by 66 button starting 170 px below the middle.
    return "[node name=\"" + name + "\" type=\"" + type + "\" parent=\".\"]\n" + before +
           "anchor_left = 0.5\nanchor_right = 0.5\nanchor_top = 0.5\nanchor_bottom = 0.5\n"
           "offset_left = " + offsets[0] + "\noffset_right = " + offsets[1] + "\noffset_top = " + offsets[2] +
           "\noffset_bottom = " + offsets[3] + "\n" + after + "\n";
}

// The shipped data/scenes/RunSummaryScreen.scene, block for block (comments left out).
const std::string& builtin_scene() {
    // Built on the first call and kept. The boxes stand in the order nodes, kills, relics that
    // _enter_tree indexes, and the subtitle's two %d take nodes, then kills.
    static const std::string text =
        std::string("[node name=\"RunSummaryScreen\" type=\"RunSummaryScreen\"]\n"
                    "title_text = \"FIN DE LA RUN\"\n"
                    "subtitle_template = \"Completaste %d nodos y derrotaste a %d enemigos.\"\n"
                    "auto_new_run = true\n\n") +
        centred_node("PlayAgain", "Button", "text = \"Jugar de nuevo\"\n", {"-150.0", "150.0", "170.0", "236.0"}, "") +
        centred_node("TitleLabel", "Label", "", {"-420.0", "420.0", "-250.0", "-190.0"},
                     "horizontal_alignment = 1\nvertical_alignment = 1\nmouse_filter = 2\n") +
        centred_node("SubLabel", "Label", "", {"-420.0", "420.0", "-180.0", "-110.0"},
                     "horizontal_alignment = 1\nvertical_alignment = 1\nautowrap_mode = 1\nmouse_filter = 2\n") +
        centred_node("Stats", "HBoxContainer", "", {"-360.0", "360.0", "-80.0", "120.0"},
                     "alignment = 1\nmouse_filter = 2\n") +
        stat_box("Nodes", "Nodos") + stat_box("Kills", "Enemigos") + stat_box("Relics", "Reliquias");
    return text;
}

}  // namespace

std::string RunSummaryScreen::builtin_scene_text() { return builtin_scene(); }

std::unique_ptr<eng::Node> RunSummaryScreen::instance_scene() {
    return eng::instance_or_builtin(
        SCENE_PATH, "RunSummaryScreen",
        [](eng::Node& root) {
            auto* s = dynamic_cast<RunSummaryScreen*>(&root);
            return s && s->_find_play_again_button();  // its only way out
        },
        [] { return eng::instance_scene_text(builtin_scene(), "<built-in RunSummaryScreen>"); });
}

RunSummaryScreen::RunSummaryScreen() : eng::Node2D("RunSummaryScreen") {}

// Parts missing from the scene are passed over where they are looked up here, and cards are
// reached by position, so a box added to Stats gets the same frame.
void RunSummaryScreen::_apply_look() {
    // The scene places the parts; the screen gives them the game's colours.
    style_text(get_node_as<eng::Control>("TitleLabel"), 46, GOLD.lerp(Color(1, 1, 1, 1), 0.28), 4, TEXT_OUTLINE);
    style_text(get_node_as<eng::Control>("SubLabel"), 22, CREAM, 2, TEXT_OUTLINE);
    if (eng::Node* stats = get_node("Stats")) {
        // Three 220 px boxes and two gaps of 20 take 700 px, which fits the built-in row's 720.
        if (auto* row = dynamic_cast<eng::Control*>(stats)) row->add_theme_constant_override("separation", 20);
        for (size_t i = 0; i < stats->get_child_count(); ++i) {
            auto* card = dynamic_cast<eng::Control*>(stats->get_child(i));
            if (!card) continue;
            // The callback is stored in the card it points to, so the raw pointer does not outlive
            // its target. The size is read at each draw because layout can change it later.
            card->draw_callback = [card](eng::Canvas& c) {
                framed_box(Color(0.08, 0.1, 0.09, 0.86), 1, GOLD.with_alpha(0.5), 16)->draw(c, eng::Rect2(Vector2(), card->get_size()));
            };
            for (size_t k = 0; k < card->get_child_count(); ++k) {
                auto* l = dynamic_cast<eng::Label*>(card->get_child(k));
                if (!l) continue;
                if (k == 0) style_text(l, 52, GOLD.lerp(Color(1, 1, 1, 1), 0.28), 3, TEXT_OUTLINE);
                else {
                    style_text(l, 17, CREAM.with_alpha(0.72), 2, TEXT_OUTLINE);
                    l->set_uppercase(true);
                }
            }
        }
    }
    if (eng::Button* b = _find_play_again_button()) {
        b->set_focus_mode(eng::FocusMode::None);
        b->add_theme_stylebox_override("normal", framed_box(GOLD.with_alpha(0.16), 2, GOLD.with_alpha(0.85), 16));
        b->add_theme_stylebox_override("hover", framed_box(GOLD.with_alpha(0.28), 2, GOLD.with_alpha(0.85), 16));
        b->add_theme_stylebox_override("pressed", framed_box(GOLD.with_alpha(0.36), 2, GOLD.with_alpha(0.85), 16));
        b->add_theme_color_override("font_color", Color::from_hex("FFF3CF"));
        b->add_theme_font_size_override("font_size", 24);
    }
}

void RunSummaryScreen::_draw(eng::Canvas& c) {
    // The fixed size stands in only while the screen is outside a tree.
    const Vector2 vp = get_tree() ? get_tree()->get_viewport_size() : Vector2(1536, 1024);
    // A night sky falling to warm embers, with the card of the summary in the middle.
    const int bands = 24;
    for (int i = 0; i < bands; ++i) {
        // Dividing by bands - 1 lets the last band reach the full warm colour. Squaring holds the
        // dark longer: band 12 has u of about 0.52 but a blend of only 0.27.
        const double u = double(i) / (bands - 1);
        const Color col = Color(0.03, 0.04, 0.06, 1).lerp(Color(0.12, 0.07, 0.04, 1), u * u);
        // The extra pixel overlaps the next band, since heights such as 1024 / 24 are fractional
        // and could leave seams.
        c.draw_rect(eng::Rect2(0, vp.y * i / bands, vp.x, vp.y / bands + 1), col);
    }
    const Vector2 mid = vp * 0.5;
    c.draw_circle(mid + Vector2(0, -60), std::min(vp.x, vp.y) * 0.42, GOLD.with_alpha(0.05));
    // Sized around the built-in offsets: the title starts at -250, 30 px below the card's top, and
    // the button ends at 236, 24 px above its bottom at 260.
    const eng::Rect2 card(mid.x - 460, mid.y - 280, 920, 540);
    auto style = framed_box(Color(0.06, 0.08, 0.07, 0.9), 2, GOLD.with_alpha(0.8), 24);
    style->set_shadow_color(GOLD.with_alpha(0.16));
    style->set_shadow_size(16);
    style->draw(c, card);
    // Runs in the gap between the subtitle's end at -110 and the stats' start at -80.
    c.draw_line(Vector2(mid.x - 300, mid.y - 100), Vector2(mid.x + 300, mid.y - 100), GOLD.with_alpha(0.45), 2);
}

void RunSummaryScreen::register_class(eng::ClassRegistry& reg) {
    // These names are the property keys of the scene text. Both texts must be set before the
    // screen first enters the tree, as they are read there; auto_new_run is looked at only on the
    // press.
    reg.add_class<RunSummaryScreen>("RunSummaryScreen", "Node2D")
        .field("title_text", &RunSummaryScreen::title_text).default_value(eng::Variant(""))
        .field("subtitle_template", &RunSummaryScreen::subtitle_template).default_value(eng::Variant(""))
        .field("auto_new_run", &RunSummaryScreen::auto_new_run).default_value(eng::Variant(true));
}

// Takes the first direct child that is a Button, whatever its name; one nested deeper is not
// found. Callers must handle nullptr.
eng::Button* RunSummaryScreen::_find_play_again_button() const {
    for (size_t i = 0; i < get_child_count(); ++i)
        if (auto* b = dynamic_cast<eng::Button*>(get_child(i))) return b;
    return nullptr;
}

void RunSummaryScreen::_enter_tree() {
    // Values are read once: a later change of the run does not show here.
    if (_started) return;
    // Besides freezing the values, this keeps a second entry from connecting the button again,
    // which would handle one press twice.
    _started = true;
    _apply_look();
    // Without a tree or a RunState the screen still opens, with zeros.
    const RunState* rs = get_tree() ? get_tree()->service<RunState>("RunState") : nullptr;
    const int64_t nodes = rs ? rs->nodes_done : 0;
    const int64_t kills = rs ? rs->total_kills : 0;
    const int64_t relics = rs ? int64_t(rs->relics.size()) : 0;
    const auto set = [this](const char* path, const std::string& text) {
        if (auto* l = get_node_as<eng::Label>(path)) l->set_text(text);
    };
    set("TitleLabel", title_text);
    set("SubLabel", TextTemplate::fill_whole_numbers(subtitle_template, {nodes, kills}));
    if (eng::Node* stats = get_node("Stats")) {
        const char* names[] = {"NodesVal", "KillsVal", "RelicsVal"};
        const int64_t values[] = {nodes, kills, relics};
        // Box i must contain the label names[i]. If the boxes are reordered the look-up misses and
        // the label keeps its scene text; extra boxes are left alone.
        for (size_t i = 0; i < 3 && i < stats->get_child_count(); ++i)
            if (auto* l = stats->get_child(i)->get_node_as<eng::Label>(names[i])) l->set_text(std::to_string(values[i]));
    }
    if (eng::Button* b = _find_play_again_button()) b->pressed.connect(this, [this] { _on_play_again_pressed(); });
}

void RunSummaryScreen::_on_play_again_pressed() {
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    // The reset comes before the scene change so that the main scene starts on the new run. With
    // auto_new_run off, the finished run's state is left as it is.
    if (auto_new_run)
        if (auto* rs = tree->service<RunState>("RunState")) rs->new_run();
    tree->change_scene(ScenePaths::MAIN);
}

}  // namespace game
