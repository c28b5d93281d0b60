/*
 * Checks the values that widgets and their helpers compute: texture placement, parsed and wrapped
 * text, clamped ranges, box outlines and label settings. Most tests call static functions or plain
 * getters on objects built on the spot, with no scene tree, and no test shares state with another.
 * Text sizes are compared with other measured sizes instead of fixed pixel counts, so the font in
 * use doesn't decide the result. The last test draws a box into an offscreen device and reads its
 * pixels back.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderDevice.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LineEdit.hpp"
#include "engine/ui/ProgressBar.hpp"
#include "engine/ui/RichTextLabel.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextLayout.hpp"
#include "engine/ui/TextureRect.hpp"

using namespace eng;

TEST(TextureRectPlacement, StretchModes) {
    // The rect is 2:1 and the texture square, so the two axis scales differ: 200/50 = 4 and 100/50
    // = 2. The aspect modes that fit take 2, giving 100x100, centred at x = (200 - 100) / 2 = 50.
    // The covering mode takes 4, so only 100/4 = 25 texture rows show, starting at (50 - 25) / 2 =
    // 12.5.
    const Vector2 rect(200, 100), tex(50, 50);
    struct Case {
        StretchMode mode;
        Rect2 dest, src;
    };
    const Case cases[] = {
        {StretchMode::Scale, {0, 0, 200, 100}, {0, 0, 50, 50}},
        {StretchMode::Keep, {0, 0, 50, 50}, {0, 0, 50, 50}},
        {StretchMode::KeepCentered, {75, 25, 50, 50}, {0, 0, 50, 50}},
        {StretchMode::KeepAspect, {0, 0, 100, 100}, {0, 0, 50, 50}},
        {StretchMode::KeepAspectCentered, {50, 0, 100, 100}, {0, 0, 50, 50}},
        // Covers the rect; the texture's middle half-height band is shown.
        {StretchMode::KeepAspectCovered, {0, 0, 200, 100}, {0, 12.5, 50, 25}},
    };
    for (const Case& c : cases) {
        auto p = TextureRect::place(c.mode, rect, tex);
        // The mode is printed because every case fails on the same source line.
        EXPECT_EQ(p.dest, c.dest) << int(c.mode);
        EXPECT_EQ(p.src, c.src) << int(c.mode);
    }
    // A zero-size texture never divides by zero.
    auto p = TextureRect::place(StretchMode::KeepAspectCovered, rect, Vector2());
    EXPECT_EQ(p.dest, Rect2(0, 0, 200, 100));
}

TEST(RichText, BbcodeSubsetParses) {
    const Color base(1, 1, 1, 1);
    auto paras = RichTextLabel::parse("[center]Hola [color=#FF0000]rojo[/color] y [b]fuerte[/b][/center]\nfin [i]x[/i]", base);
    ASSERT_EQ(paras.size(), 2u);
    EXPECT_EQ(paras[0].align, HAlign::Center);
    // The spans are "Hola ", "rojo", " y " and "fuerte": each change of style starts a new one,
    // and spaces beside a tag stay in the text.
    ASSERT_EQ(paras[0].spans.size(), 4u);
    EXPECT_EQ(paras[0].spans[0].text, "Hola ");
    EXPECT_EQ(paras[0].spans[1].text, "rojo");
    EXPECT_EQ(paras[0].spans[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(paras[0].spans[2].color, base);
    EXPECT_TRUE(paras[0].spans[3].bold);
    EXPECT_EQ(paras[1].align, HAlign::Left);
    // Unknown tags stay as typed; a tag never closed is just text.
    EXPECT_EQ(paras[1].spans[0].text, "fin [i]x[/i]");
    // Two different cases: the colour tag is complete but has no end tag, so it applies up to the
    // end of the text, while "[b" lacks its bracket and stays as characters.
    auto open = RichTextLabel::parse("a [color=#00FF00]b [b", base);
    EXPECT_EQ(open.back().spans.back().text, "b [b");
    EXPECT_EQ(open.back().spans.back().color, Color(0, 1, 0, 1));
    // Bad colour text falls back to the current colour.
    auto bad = RichTextLabel::parse("[color=zz]x[/color]", base);
    EXPECT_EQ(bad[0].spans[0].color, base);
}

TEST(RichText, CountsFitsAndWraps) {
    RichTextLabel r;
    r.set_text("[center][b]Año[/b] nuevo[/center]");
    EXPECT_EQ(r.get_parsed_text(), "Año nuevo");
    // Tags don't count, and ñ counts once although it takes two bytes in UTF-8.
    EXPECT_EQ(r.get_total_character_count(), 9);
    r.set_fit_content(true);
    // At 2000 wide the text stays on one line, so the height read next is that of a single line.
    r.set_size({2000, 0});
    double one = r.get_combined_minimum_size().y;
    EXPECT_GT(one, 0);
    r.set_text("uno dos tres cuatro cinco seis siete ocho nueve diez");
    r.set_size({80, 0});
    EXPECT_GT(r.get_line_count(), 2);
    // The height was set to 0, yet the size must cover all wrapped lines because fit_content is
    // on. The 0.5 allows for rounding.
    EXPECT_GE(r.get_size().y, one * r.get_line_count() - 0.5);
}

TEST(TextHelpers, WrapUpperAndUtf8) {
    TextStyle st;
    st.size = 16;
    // The limit is the exact width of "mm mm", so that line just fits. The ten-letter word is
    // wider than the limit and has to be broken inside, which gives at least three lines.
    double w = Canvas::measure_text("mm mm", st).x;
    auto lines = wrap_text("mm mm mmmmmmmmmm", st, w);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "mm mm");
    for (auto& l : lines) EXPECT_LE(Canvas::measure_text(l, st).x, w + 0.5) << l;
    // ÷ lies among the accented lower-case letters in Unicode but has no upper case; shifting that
    // whole range by 32 would turn it into ×.
    EXPECT_EQ(utf8_upper("año débil ÷"), "AÑO DÉBIL ÷");
    EXPECT_EQ(utf8_length("año"), 3u);
    // The bytes are a at 0, ñ at 1 and 2, o at 3. Stepping back from 3 must skip the continuation
    // byte at 2 and land on 1.
    EXPECT_EQ(utf8_prev("año", 3), 1u);
    Label l("L", "vida");
    l.set_uppercase(true);
    EXPECT_EQ(l.get_lines(), std::vector<std::string>{"VIDA"});
}

TEST(Ranges, ClampSnapAndBadBounds) {
    ProgressBar p;
    p.set_max(10);
    p.set_step(0.5);
    // 3.3 / 0.5 = 6.6, which rounds to 7 steps, so 3.5.
    p.set_value(3.3);
    EXPECT_DOUBLE_EQ(p.get_value(), 3.5);
    p.set_value(-4);
    EXPECT_DOUBLE_EQ(p.get_value(), 0);
    p.set_min(20);  // above max: max follows
    EXPECT_DOUBLE_EQ(p.get_max(), 20);
    EXPECT_DOUBLE_EQ(p.get_value(), 20);
    EXPECT_DOUBLE_EQ(p.get_as_ratio(), 0);  // an empty range has no ratio, not NaN
    p.set_step(-1);
    EXPECT_DOUBLE_EQ(p.get_step(), 0);
}

TEST(LineEditLimits, MaxLengthCountsCharactersNotBytes) {
    LineEdit e;
    e.max_length = 4;
    // The text has 8 characters in 12 bytes. A limit of 4 bytes would end inside the second ñ.
    e.set_text("ñañañaña");
    EXPECT_EQ(e.get_text(), "ñaña");
    e.set_text("ab");
    // "ab" leaves room for two characters. The newline is dropped without using any of it, so both
    // ñ fit and "xyz" is cut.
    e.insert_text_at_caret("ñ\nñxyz");
    EXPECT_EQ(e.get_text(), "abññ");
}

TEST(StyleBox, OutlineKeepsRadiiInsideTheRect) {
    // A radius of 100 can't fit a 40x20 rect, so it has to be reduced or the points would leave
    // the box. With 4 segments each corner gives 5 points, also the one with radius 0, hence 20.
    double radii[4] = {100, 0, 5, 5};
    auto pts = StyleBoxFlat::rounded_outline(Rect2(10, 10, 40, 20), radii, 4);
    ASSERT_EQ(pts.size(), 20u);
    for (auto& p : pts) {
        EXPECT_GE(p.x, 10 - 1e-9);
        EXPECT_LE(p.x, 50 + 1e-9);
        EXPECT_GE(p.y, 10 - 1e-9);
        EXPECT_LE(p.y, 30 + 1e-9);
    }
    StyleBoxFlat s;
    s.set_border_width_all(2);
    EXPECT_EQ(s.get_minimum_size(), Vector2(4, 4));
    // Side 0 is the left. Its margin replaces the border width there instead of adding to it: x =
    // 10, width = 100 - 10 - 2 = 88, while top and bottom keep the border's 2.
    s.set_content_margin(0, 10);
    EXPECT_EQ(s.content_rect(Rect2(0, 0, 100, 50)), Rect2(10, 2, 88, 46));
}

TEST(LabelLook, SharedSettingsWinOverOverrides) {
    Label a("A", "120"), b("B", "3/20");
    a.add_theme_font_size_override("font_size", 40);
    // This is the height at the override size of 40. The shared settings ask for 18, so the later
    // height must be lower even though the override is still set.
    double small = a.get_combined_minimum_size().y;
    auto look = LabelSettings::make(18, Color::from_hex("FFE9A8"), 3, Color(0.05, 0.08, 0.03, 0.95));
    a.set_label_settings(look);
    b.set_label_settings(look);
    EXPECT_EQ(a.text_style().size, 18);
    EXPECT_EQ(b.text_style().outline_size, 3);
    EXPECT_EQ(b.text_style().color, Color::from_hex("FFE9A8"));
    EXPECT_LT(a.get_combined_minimum_size().y, small);
    // Two lines with extra spacing: one more line height plus the spacing.
    Label two("Two", "a\nb");
    two.set_label_settings(LabelSettings::make(18, Color(1, 1, 1, 1)));
    double base = two.get_combined_minimum_size().y;
    auto spaced = LabelSettings::make(18, Color(1, 1, 1, 1));
    // Font size and text match the settings measured for base, so only the single gap between the
    // two lines can change the height.
    spaced->line_spacing = 6;
    two.set_label_settings(spaced);
    EXPECT_DOUBLE_EQ(two.get_combined_minimum_size().y, base + 6);
}

TEST(StyleBoxDraw, PerSideBorderColoursAndRoundedCorners) {
    auto dev = RenderDevice::create_offscreen(100, 100);
    ASSERT_TRUE(dev);
    Canvas canvas(dev.get());
    canvas.clear(Color(0, 0, 0, 1));
    StyleBoxFlat s(Color(0, 0, 1, 1));
    s.set_border_width_all(6);
    s.set_border_color(Color(1, 1, 1, 1));
    // Sides 0 and 1, left and top, get their own colours after the common one is set; the right
    // edge is sampled below to show that it still uses the common white.
    s.set_border_color_side(0, Color(1, 0, 0, 1));
    s.set_border_color_side(1, Color(0, 1, 0, 1));
    s.set_corner_radius(2, 20);  // bottom-right only
    // Blended edge pixels would upset the exact 0 and 255 checks below.
    s.anti_aliasing = false;
    s.draw(canvas, Rect2(10, 10, 80, 80));
    Image img = dev->read_pixels();
    auto at = [&](int x, int y) { return img.get_pixel(x, y); };
    EXPECT_EQ(at(12, 50).r8(), 255);  // left: red
    EXPECT_EQ(at(12, 50).g8(), 0);
    EXPECT_EQ(at(50, 12).g8(), 255);  // top: green
    EXPECT_EQ(at(50, 12).r8(), 0);
    EXPECT_EQ(at(87, 50).b8(), 255);  // right: the common colour (white)
    EXPECT_EQ(at(87, 50).r8(), 255);
    EXPECT_EQ(at(50, 50).b8(), 255);  // fill
    EXPECT_EQ(at(50, 50).r8(), 0);
    // The corner's circle has its centre at (70, 70) and radius 20. This pixel is about 26 away,
    // so the black from clear() remains.
    EXPECT_EQ(at(88, 88).b8(), 0);    // cut-off round corner
    EXPECT_EQ(at(11, 88).r8(), 255);  // square corner keeps its pixel
}
