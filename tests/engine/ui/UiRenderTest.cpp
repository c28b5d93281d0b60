// Every control in one scene, drawn headless through the Renderer and saved as a PNG under
// TEST_ARTIFACTS_DIR; a few pixels are checked so a broken renderer or style box fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/render/RenderDevice.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ButtonGroup.hpp"
#include "engine/ui/CenterContainer.hpp"
#include "engine/ui/ColorPickerButton.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/HFlowContainer.hpp"
#include "engine/ui/HSlider.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LineEdit.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/ProgressBar.hpp"
#include "engine/ui/RichTextLabel.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "engine/ui/SpinBox.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextEdit.hpp"
#include "engine/ui/TextureRect.hpp"

using namespace eng;

namespace {

// build() and the pixel checks share these, so a colour is changed in one place. Keep them further
// apart than the tolerance given to near(), or a probe could match the wrong element.
const Color BG = Color::from_hex("1A1D22");
const Color BOX_FILL = Color::from_hex("2B3A55");
const Color BOX_BORDER = Color::from_hex("F2C14E");
const Color SWATCH = Color::from_hex("3FB27F");
const Color RING = Color::from_hex("E85D75");
const Color LINE = Color::from_hex("5BC8F5");

// Compares the 8-bit channels one by one and leaves alpha out. With the default tolerance, BG's
// red of 26 accepts 20 to 32, still well short of BOX_FILL's 43.
bool near(const Color& a, const Color& b, int tol = 6) {
    return std::abs(a.r8() - b.r8()) <= tol && std::abs(a.g8() - b.g8()) <= tol && std::abs(a.b8() - b.b8()) <= tol;
}

// Moves the node into its parent, which owns it from then on, and returns a pointer of the
// concrete type so that build() can go on setting it up.
template <class T>
T* add(Node* parent, std::unique_ptr<T> n) {
    return parent->add_child(std::move(n));
}

std::unique_ptr<Label> label(const std::string& name, const std::string& text, int size = 15) {
    auto l = std::make_unique<Label>(name, text);
    l->add_theme_font_size_override("font_size", size);
    l->add_theme_color_override("font_color", Color::from_hex("E8EAED"));
    return l;
}

// The scene: a styled box with every widget, containers on the right, and raw shapes.
void build(Node* root) {
    // Added first and stretched over the whole viewport, so it lies under everything else; the
    // checks for bare areas expect its colour.
    auto* bg = add(root, std::make_unique<ColorRect>("Background", BG));
    bg->set_anchors_and_offsets_preset(LayoutPreset::FullRect);

    auto box_style = StyleBoxFlat::make(BOX_FILL);
    // The probes in EveryControlDrawsHeadless depend on these figures: the 4 px border, the 18 px
    // radius and content margin, and the shadow moved 6 px down. Changing one means checking the
    // sampled offsets there.
    box_style->set_border_width_all(4);
    box_style->set_border_color(BOX_BORDER);
    box_style->set_corner_radius_all(18);
    box_style->set_shadow_color(Color(0, 0, 0, 0.55));
    box_style->set_shadow_size(14);
    box_style->set_shadow_offset({0, 6});
    box_style->set_content_margin_all(18);
    auto* panel = add(root, std::make_unique<PanelContainer>("Box"));
    panel->add_theme_stylebox_override("panel", box_style);
    // Content with a larger minimum would make the box bigger than this, so the test reads the
    // final rectangle back and does not repeat the numbers.
    panel->set_rect(Rect2(30, 30, 380, 540));
    auto* col = add(panel, std::make_unique<VBoxContainer>("Column"));
    col->add_theme_constant_override("separation", 10);

    auto* title = add(col, label("Title", "Opciones", 26));
    title->add_theme_color_override("font_color", Color::from_hex("FFE7AA"));
    // The dark outline and the pale fill are what the pixel count over the title looks for.
    title->add_theme_constant_override("outline_size", 3);
    title->add_theme_color_override("font_outline_color", Color(0.08, 0.05, 0.02, 0.95));
    title->horizontal_alignment = HAlign::Center;

    auto* row = add(col, std::make_unique<HBoxContainer>("Buttons"));
    row->add_theme_constant_override("separation", 8);
    auto* play = add(row, std::make_unique<Button>("Play", "Jugar"));
    play->size_flags_horizontal = SizeFlags::EXPAND_FILL;
    auto* off = add(row, std::make_unique<Button>("Off", "Apagado"));
    off->set_disabled(true);
    auto group = ButtonGroup::create();
    auto* t1 = add(row, std::make_unique<Button>("X1", "1x"));
    auto* t2 = add(row, std::make_unique<Button>("X2", "2x"));
    t1->set_button_group(group);
    t2->set_button_group(group);
    t2->set_pressed(true);

    // A button styled the way the screens do it.
    auto styled = std::make_unique<Button>("Close", "Cerrar");
    auto normal = StyleBoxFlat::make(Color::from_hex("7A3D17"));
    normal->set_border_width_all(2);
    normal->set_border_color(Color::from_hex("7A3D17").lightened(0.22));
    normal->set_corner_radius_all(16);
    normal->set_shadow_color(Color(0, 0, 0, 0.24));
    normal->set_shadow_size(6);
    normal->set_content_margin_all(8);
    styled->add_theme_stylebox_override("normal", normal);
    styled->add_theme_color_override("font_color", Color::from_hex("FFF4DE"));
    styled->set_custom_minimum_size({0, 40});
    // The move empties styled, so all of its setup has to come before this line.
    add(col, std::move(styled));

    auto* vol_row = add(col, std::make_unique<HBoxContainer>("Volume"));
    add(vol_row, label("VolumeLabel", "Volumen general"));
    auto* slider = add(vol_row, std::make_unique<HSlider>("Slider"));
    slider->size_flags_horizontal = SizeFlags::EXPAND_FILL;
    slider->size_flags_vertical = SizeFlags::SHRINK_CENTER;
    slider->set_value_no_signal(78);

    auto* bar = add(col, std::make_unique<ProgressBar>("Progress"));
    bar->set_value(65);
    bar->set_custom_minimum_size({0, 22});

    auto* edit = add(col, std::make_unique<LineEdit>("Seed"));
    edit->set_text("semilla 1234");
    auto* ph = add(col, std::make_unique<LineEdit>("Empty"));
    ph->placeholder_text = "Escribe aqui...";

    auto* misc = add(col, std::make_unique<HBoxContainer>("Misc"));
    misc->add_theme_constant_override("separation", 8);
    auto* spin = add(misc, std::make_unique<SpinBox>("Spin"));
    spin->set_max(10);
    spin->set_value(3);
    spin->suffix = "olas";
    auto* opt = add(misc, std::make_unique<OptionButton>("Speed"));
    opt->add_item("Normal");
    opt->add_item("Rapida");
    opt->size_flags_horizontal = SizeFlags::EXPAND_FILL;
    auto* pick = add(misc, std::make_unique<ColorPickerButton>("Tint"));
    pick->set_pick_color(Color::from_hex("8A4DFF"));
    pick->set_custom_minimum_size({44, 0});

    auto* rich = add(col, std::make_unique<RichTextLabel>("Rich"));
    rich->set_fit_content(true);
    rich->add_theme_font_size_override("font_size", 15);
    rich->set_text("[center][color=#FF8A80]Fuego[/color] vence a [b]Hielo[/b][/center]\nEl texto largo se ajusta al ancho de la caja.");

    auto* wide = add(col, label("Wrapped", "Ajusta el sonido del juego. El cambio se guarda automaticamente.", 14));
    wide->set_autowrap_mode(AutowrapMode::Word);

    auto* export_box = add(col, std::make_unique<TextEdit>("ExportBox"));
    export_box->editable = false;
    export_box->set_custom_minimum_size({0, 96});
    export_box->set_text("const NODE_SPECS: Array = [\n\t{ id: 1, pos: Vector2(412, 640) },\n\t{ id: 2, pos: Vector2(530, 588) },\n]");

    // Right column: grid, flow, scroll list, picture.
    auto* right = add(root, std::make_unique<VBoxContainer>("Right"));
    right->set_rect(Rect2(440, 30, 330, 540));
    right->add_theme_constant_override("separation", 12);
    auto* grid = add(right, std::make_unique<GridContainer>("Grid"));
    grid->set_columns(4);
    for (int i = 0; i < 8; ++i) {
        // Only the first of the eight swatches gets SWATCH, so a match at Swatch0 cannot come from
        // a neighbour.
        auto sw = std::make_unique<ColorRect>("Swatch" + std::to_string(i), i == 0 ? SWATCH : Color::from_hex("3A4150"));
        sw->set_custom_minimum_size({60, 30});
        add(grid, std::move(sw));
    }
    auto* flow = add(right, std::make_unique<HFlowContainer>("Flow"));
    for (const char* t : {"Cannon", "Fuego", "Hielo", "Luz", "Arquero", "Lancero"}) add(flow, std::make_unique<Button>(t, t));

    auto* scroll = add(right, std::make_unique<ScrollContainer>("Scroll"));
    scroll->set_custom_minimum_size({0, 120});
    auto* list = add(scroll, std::make_unique<VBoxContainer>("List"));
    list->size_flags_horizontal = SizeFlags::EXPAND_FILL;
    for (int i = 0; i < 8; ++i) add(list, label("Row" + std::to_string(i), "Fila " + std::to_string(i + 1)));

    auto* center = add(right, std::make_unique<CenterContainer>("PictureBox"));
    center->set_custom_minimum_size({0, 90});
    auto* pic = add(center, std::make_unique<TextureRect>("Picture"));
    Image img(32, 16, Color::from_hex("F0B84A"));
    img.fill_rect(0, 0, 16, 8, Color::from_hex("5E2B10"));
    img.fill_rect(16, 8, 16, 8, Color::from_hex("5E2B10"));
    pic->set_texture(Texture::from_image(img, "test:checker"));
    pic->set_expand_mode(ExpandMode::IgnoreSize);
    pic->stretch_mode = StretchMode::KeepAspectCentered;
    // This minimum, not the 32x16 texture, gives the control its size. Kept to its 2:1 aspect, the
    // picture covers 160x80 of it, leaving 5 px at the top and bottom.
    pic->set_custom_minimum_size({160, 90});

    // Raw shapes: a wide polyline and a ring.
    auto* shapes = add(root, std::make_unique<Node2D>("Shapes"));
    // The node stays at the origin, so these are viewport pixels. The shapes lie within the right
    // column's rectangle, and its widgets must stay clear of the points sampled as background:
    // (720, 520) in the ring's hole and (500, 458) under the line.
    shapes->draw_callback = [](Canvas& c) {
        c.draw_polyline({{460, 470}, {540, 430}, {620, 480}, {700, 440}}, LINE, 8);
        c.draw_ring({720, 520}, 18, 30, RING);
    };
}

}  // namespace

TEST(UiRender, EveryControlDrawsHeadless) {
    // Device and viewport have the same size, so layout coordinates serve directly as pixel
    // coordinates in the checks.
    auto dev = RenderDevice::create_offscreen(800, 600);
    ASSERT_TRUE(dev);
    SceneTree tree;
    tree.set_viewport_size({800, 600});
    build(tree.get_root());
    tree.process_frame(1.0 / 60);  // containers settle
    Renderer renderer(dev.get());
    renderer.draw(tree);
    Image img = dev->read_pixels();
    // The folder must exist before the PNG is written. Saving comes ahead of the pixel checks, so
    // the picture is there to look at when a probe fails.
    std::filesystem::create_directories(TEST_ARTIFACTS_DIR);
    EXPECT_EQ(img.save_png(std::string(TEST_ARTIFACTS_DIR) + "/ui_controls.png"), Error::OK);

    auto* box = tree.get_root()->get_node_as<Control>("Box");
    // The fill probe, 10 px in from the left, is past the 4 px border and short of the 18 px
    // content margin, so no widget covers it.
    Rect2 r = box->get_global_rect();
    // Fill inside, border on the edge, rounded corner shows the background, shadow below.
    EXPECT_TRUE(near(img.get_pixel(int(r.left()) + 10, int(r.top()) + 300), BOX_FILL)) << "fill";
    EXPECT_TRUE(near(img.get_pixel(int(r.left()) + 1, int(r.center().y)), BOX_BORDER)) << "left border";
    EXPECT_TRUE(near(img.get_pixel(int(r.center().x), int(r.bottom()) - 2), BOX_BORDER)) << "bottom border";
    // One pixel in from both sides is about 24 px from the centre of the corner's 18 px arc, so it
    // lies outside the rounded box.
    EXPECT_FALSE(near(img.get_pixel(int(r.left()) + 1, int(r.top()) + 1), BOX_BORDER)) << "rounded corner";
    // BG's channels add up to 26 + 29 + 34 = 89, and the shadow must bring the sum below that. The
    // box's bottom edge has to stay above 594 for this sample to fall inside the 600 px high
    // image.
    Color under = img.get_pixel(int(r.center().x), int(r.bottom()) + 6);
    EXPECT_LT(under.r8() + under.g8() + under.b8(), BG.r8() + BG.g8() + BG.b8()) << "shadow";

    // Paths are made of the names given in build(), so renaming a node there breaks the lookup
    // here.
    auto* sw = tree.get_root()->get_node_as<Control>("Right/Grid/Swatch0");
    Rect2 s = sw->get_global_rect();
    EXPECT_TRUE(near(img.get_pixel(int(s.center().x), int(s.center().y)), SWATCH, 1)) << "colour rect";

    // 24 is halfway between the ring's radii of 18 and 30.
    EXPECT_TRUE(near(img.get_pixel(720 + 24, 520), RING)) << "ring";
    EXPECT_TRUE(near(img.get_pixel(720, 520), BG)) << "ring hole";
    // The 8 px line through (500, 450): covered a few pixels either side, not beyond.
    EXPECT_TRUE(near(img.get_pixel(500, 447), LINE, 20)) << "wide polyline";
    // The segment from (460, 470) to (540, 430) passes y = 450 at x = 500. Because of the slope,
    // its half width of 4 measures about 4.5 straight up and down, so it covers roughly 445.5 to
    // 454.5: 447 and 451 are in, 458 is out.
    EXPECT_TRUE(near(img.get_pixel(500, 451), LINE, 20)) << "wide polyline is wide";
    EXPECT_TRUE(near(img.get_pixel(500, 458), BG)) << "polyline ends at its width";

    // The outlined title has both its fill colour and dark outline pixels.
    auto* title = tree.get_root()->get_node_as<Label>("Box/Column/Title");
    Rect2 t = title->get_global_rect();
    int fill = 0, outline = 0;
    for (int y = int(t.top()); y < int(t.bottom()); ++y)
        for (int x = int(t.left()); x < int(t.right()); ++x) {
            Color p = img.get_pixel(x, y);
            if (near(p, Color::from_hex("FFE7AA"), 24)) ++fill;
            // Blended at 0.95 over BOX_FILL, the outline comes to about (22, 15, 9), well under
            // these limits, while the box itself is kept out by its blue of 85.
            if (p.r8() < 40 && p.g8() < 30 && p.b8() < 30) ++outline;
        }
    EXPECT_GT(fill, 40);
    EXPECT_GT(outline, 40);
}

// Buttons that did not change are drawn from what they recorded; every way their look can
// change draws them anew: each step's frame matches the same tree drawn with replaying off,
// twice (the second from what the first recorded).
TEST(UiRender, ButtonsRecordedWhileUnchangedDrawAnewOnEveryChange) {
    SceneTree tree;
    tree.set_viewport_size({160, 80});
    auto scene = std::make_unique<Control>("Scene");
    // Taken before the move into the tree, which leaves scene empty.
    Control* root = scene.get();
    tree.set_current_scene_now(std::move(scene), "scenes/Test");
    auto* b = add(root, std::make_unique<Button>("B", "Listo"));
    b->set_position({10, 10});
    b->set_size({110, 40});
    // box and pressed_box stay reachable here after the button has been given them, so later steps
    // can alter the same object without any call on the button.
    auto box = StyleBoxFlat::make(BOX_FILL);
    box->set_border_width_all(2);
    box->set_border_color(BOX_BORDER);
    box->set_corner_radius_all(6);
    b->add_theme_stylebox_override("normal", box);
    auto pressed_box = StyleBoxFlat::make(SWATCH);
    b->add_theme_stylebox_override("pressed", pressed_box);
    // No step in the table touches this button, so it should go on being replayed while the other
    // one changes.
    auto* other = add(root, std::make_unique<Button>("Other", "Otro"));
    other->set_position({10, 55});
    other->set_size({60, 20});

    auto on_dev = RenderDevice::create_offscreen(160, 80), off_dev = RenderDevice::create_offscreen(160, 80);
    ASSERT_TRUE(on_dev && off_dev);
    // Both renderers draw the same tree to devices of equal size; off never replays and so
    // supplies the reference picture.
    Renderer on(on_dev.get()), off(off_dev.get());
    off.set_replay(false);
    // The first pass must notice the change; the second may use what the first recorded and must
    // still match. ASSERT leaves only the lambda, so after a mismatch the test fails but the
    // remaining steps still run. Comparing inside ASSERT_TRUE keeps the pixel data out of the
    // failure message.
    auto same_as_unreplayed = [&](const std::string& what) {
        for (int pass = 0; pass < 2; ++pass) {
            on.draw(tree);
            off.draw(tree);
            ASSERT_TRUE(on_dev->read_pixels().data() == off_dev->read_pixels().data()) << what << ", pass " << pass;
        }
    };
    same_as_unreplayed("first frames");
    EXPECT_EQ(on.last_replayed_count(), 2u) << "both buttons drawn from what they recorded";

    // Declared outside the table so that one step can assign the texture and a later one repaint
    // that same object.
    auto icon = Texture::from_image(Image(8, 8, RING));
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // Steps pile up on one button, so their order matters. Edits to box must come before "another
    // box" replaces it, the pressed box must be altered between "toggled on" and "toggled off",
    // and the icon must be assigned before it is repainted. Elsewhere those edits would not reach
    // the button's current look and would test nothing.
    const Change changes[] = {
        {"caption", [&] { b->set_text("Listo!"); }},
        {"box filled anew in place", [&] { box->set_bg_color(RING); }},
        {"box border in place", [&] { box->set_border_width(3, 6); }},
        {"box corners in place", [&] { box->set_corner_radius(0, 14); }},
        {"box shadow in place", [&] {
             box->set_shadow_size(4);
             box->shadow_offset = {2, 2};
         }},
        {"box content margin", [&] { box->set_content_margin(0, 30); }},
        {"another box", [&] { b->add_theme_stylebox_override("normal", StyleBoxFlat::make(LINE)); }},
        {"font colour", [&] { b->add_theme_color_override("font_color", SWATCH); }},
        {"font size", [&] { b->add_theme_font_size_override("font_size", 22); }},
        {"outline", [&] { b->add_theme_constant_override("outline_size", 2); }},
        {"aligned left", [&] { b->alignment = HAlign::Left; }},
        {"resized", [&] { b->set_size({90, 36}); }},
        {"toggled on", [&] {
             b->set_toggle_mode(true);
             b->set_pressed_no_signal(true);
         }},
        {"pressed box in place", [&] { pressed_box->set_bg_color(BOX_BORDER); }},
        {"toggled off", [&] { b->set_pressed_no_signal(false); }},
        {"disabled", [&] { b->set_disabled(true); }},
        {"enabled", [&] { b->set_disabled(false); }},
        {"icon", [&] { b->set_icon(icon); }},
        {"icon repainted", [&] { icon->update(Image(8, 8, LINE)); }},
        {"icon spacing", [&] { b->add_theme_constant_override("h_separation", 12); }},
        {"flat", [&] { b->flat = true; }},
        {"moved", [&] { b->set_position({14, 8}); }},
    };
    for (const Change& c : changes) {
        c.apply();
        same_as_unreplayed(c.what);
    }
    EXPECT_GE(on.last_replayed_count(), 1u) << "the unchanged button still replays";
    // A callback may draw what the button does not know: never replayed.
    other->draw_callback = [](Canvas& c) { c.draw_rect(Rect2(0, 0, 3, 3), Color(1, 1, 1, 1)); };
    // A key of 0 stands for a button that is not to be recorded, so the callback has to run in
    // both passes for the frames to match.
    EXPECT_EQ(other->draw_key(), 0u);
    same_as_unreplayed("with a callback");
}
