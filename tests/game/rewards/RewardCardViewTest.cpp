// One reward card on a bare tree: what setup shows, the counter after the reveal, the palette
// rules, selection and hover, presses and taps with interaction on and off, and the layout scale
// that keeps a small card's texts inside it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Control.hpp"
#include "engine/ui/InputRouter.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "game/rewards/RewardCardView.hpp"

namespace {

using eng::Color;
using eng::Dictionary;
using eng::Variant;
using eng::Vector2;
using game::RewardCardView;

// Exposes the card's own input answer: a press it does not take must stay unconsumed.
struct ProbeCard : RewardCardView {
    using RewardCardView::_gui_input;
};

// Holds one tree for the whole test and puts cards on a plain root control that fills the
// viewport, so presses can be routed to them by position. chosen_ adds up over all cards of a test
// and is not reset between them.
class RewardCardViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree_.set_viewport_size(Vector2(1536, 1024));
        auto root = std::make_unique<eng::Control>("Screen");
        root->set_size(Vector2(1536, 1024));
        // Taken before the root is moved into the tree, which owns it afterwards.
        screen_ = root.get();
        tree_.set_current_scene_now(std::move(root));
    }
    // The defaults give a card of the design size with ordinary texts. Size and position are set
    // before setup(), and one frame runs afterwards so that the layout is done when the test reads
    // it. The returned card belongs to the screen.
    ProbeCard* add_card(const Dictionary& meta, const std::string& title = "+10 DIAMANTES",
                        const std::string& desc = "Aumenta tu reserva arcana para futuras mejoras y compras.",
                        Vector2 size = {242, 290}) {
        auto* card = screen_->add_child(std::make_unique<ProbeCard>());
        card->set_position(Vector2(100, 100));
        card->set_size(size);
        // No icon is passed, so each of these cards shows its fallback glyph.
        card->setup(nullptr, title, desc, meta);
        card->chosen.connect([this](RewardCardView*) { ++chosen_; });
        frames(1);
        return card;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree_.process_frame(1.0 / 60.0);
    }
    // Rounds to the nearest whole frame: 0.4 s gives 24 frames, and 0.08 + 0.21 s gives 17.
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    static eng::InputEvent press(eng::InputType type, Vector2 at, eng::MouseButton b = eng::MouseButton::Left) {
        eng::InputEvent ev;
        ev.type = type;
        ev.button = b;
        ev.pressed = true;
        ev.position = at;
        return ev;
    }
    // The casts make the numbers 64-bit integers inside the Variant. Duration is in seconds and
    // does not include the wait before the count begins.
    static Dictionary counter(int from, int to) {
        return Dictionary{{"from", Variant(int64_t(from))},
                          {"to", Variant(int64_t(to))},
                          {"prefix", "TOTAL: "},
                          {"duration", 0.42}};
    }

    eng::SceneTree tree_;
    eng::Control* screen_ = nullptr;
    int chosen_ = 0;
};

TEST_F(RewardCardViewTest, CounterStartsAtFromAndCountsUpAfterTheReveal) {
    RewardCardView* card = add_card(Dictionary{{"type", "diamonds"}, {"counter", Variant(counter(10, 17))}});
    EXPECT_EQ(card->footer_label()->get_text(), "TOTAL: 10");
    EXPECT_TRUE(card->footer_label()->is_visible());
    card->play_reveal();
    frames(3);  // 0.05 s: the count waits 0.08 s
    EXPECT_EQ(card->footer_label()->get_text(), "TOTAL: 10");
    // Brings the total to 20 frames, a third of a second. The count started after 0.08 s and lasts
    // 0.42 s, so it is a little past its middle and must show neither end value.
    seconds(0.08 + 0.21);
    const std::string mid = card->footer_label()->get_text();
    EXPECT_NE(mid, "TOTAL: 10");
    EXPECT_NE(mid, "TOTAL: 17");
    // Now at 38 frames, about 0.63 s, which is past the end of the count at 0.50 s.
    seconds(0.3);
    EXPECT_EQ(card->footer_label()->get_text(), "TOTAL: 17");
    // Revealed: opaque, at its resting scale, the flash faded.
    EXPECT_NEAR(card->get_modulate().a, 1.0, 1e-6);
    EXPECT_NEAR(card->get_scale().x, 1.0, 1e-3);
    EXPECT_NEAR(card->flash_rect()->get_modulate().a, 0.0, 1e-6);
}

TEST_F(RewardCardViewTest, FooterGlyphAndTextsFromSetup) {
    struct Row {
        Dictionary meta;
        bool footer_visible;
        std::string footer, glyph;
    };
    // A footer made only of spaces counts as none, and a glyph loses its outer spaces, or becomes
    // "?" when nothing is left. In the last row the counter wins over footer_text, and without a
    // prefix it shows the bare start value 4.
    const Row rows[] = {
        {Dictionary{{"footer_text", "   "}}, false, "   ", "?"},
        {Dictionary{{"footer_text", "NIVEL 0 -> 1/15"}, {"glyph", "  VEL "}}, true, "NIVEL 0 -> 1/15", "VEL"},
        {Dictionary{{"glyph", "   "}}, false, "", "?"},
        {Dictionary{{"counter", Variant(Dictionary{{"from", Variant(int64_t(4))}})}, {"footer_text", "x"}}, true, "4",
         "?"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.footer + "|" + r.glyph);
        RewardCardView* card = add_card(r.meta, "Rango", "Mago de Fuego recibe un nivel gratis para rango.");
        EXPECT_EQ(card->footer_label()->is_visible(), r.footer_visible);
        // The text is compared only for a visible footer; what a hidden one holds does not matter.
        if (r.footer_visible) EXPECT_EQ(card->footer_label()->get_text(), r.footer);
        EXPECT_EQ(card->icon_fallback()->get_text(), r.glyph);
        EXPECT_TRUE(card->icon_fallback()->is_visible());  // no icon given
        // Setup puts the title in capitals but leaves the description as it was given.
        EXPECT_EQ(card->title_label()->get_text(), "RANGO");
        EXPECT_EQ(card->description_label()->get_text(), "Mago de Fuego recibe un nivel gratis para rango.");
        // The frame after queue_free() lets the removal happen, so the next row's card does not
        // share the screen with this one.
        card->queue_free();
        frames(1);
    }
}

TEST_F(RewardCardViewTest, PaletteByKeyTypeAccentAndRarity) {
    struct Row {
        Dictionary meta;
        const char* key;
    };
    // The rows show the order of the rules. An explicit palette_key beats the type, and an unknown
    // one such as "lava" gives gold. The upgrade type goes by its accent: green 0.8 leads to
    // nature, blue 0.9 to water, strong red to fire. Types gold and diamonds have palettes of
    // their own, even with a legendary rarity; rarity decides for neutral or missing types.
    const Row rows[] = {
        {Dictionary{{"type", "upgrade"}, {"accent", Variant(Color::from_hex("FF7A2F"))}}, "fire"},
        {Dictionary{{"type", "upgrade"}, {"accent", Variant(Color(0.2, 0.8, 0.3))}}, "nature"},
        {Dictionary{{"type", "upgrade"}, {"accent", Variant(Color(0.3, 0.3, 0.9))}}, "water"},
        {Dictionary{{"type", "upgrade"}, {"accent", "#4CAF50"}}, "nature"},  // a colour text
        {Dictionary{{"type", "upgrade"}}, "fire"},  // the default accent #c9a44c: red 0.79, blue 0.30
        {Dictionary{{"type", "neutral"}, {"rarity", "epic"}}, "nature"},
        {Dictionary{{"rarity", "legendary"}}, "fire"},
        {Dictionary{{"rarity", "rare"}}, "water"},
        {Dictionary{{"type", "diamonds"}}, "water"},
        {Dictionary{{"type", "gold"}, {"rarity", "legendary"}}, "gold"},
        {Dictionary{{"type", "diamonds"}, {"palette_key", "fire"}}, "fire"},
        {Dictionary{{"type", "diamonds"}, {"palette_key", "lava"}}, "gold"},
    };
    for (const Row& r : rows) {
        RewardCardView* card = add_card(r.meta);
        EXPECT_EQ(card->palette_key_in_use(), r.key) << r.key;
        // The box takes the palette's bg and base.
        const game::RewardCardColors p = RewardCardView::palette(r.key);
        EXPECT_EQ(card->card_style()->bg_color, p.bg) << r.key;
        EXPECT_EQ(card->card_style()->border_color, p.base) << r.key;
        card->queue_free();
        frames(1);
    }
}

TEST_F(RewardCardViewTest, RarityWordOnTheBadge) {
    // An unknown rarity such as "mythic" gets the same word as a common one, so the badge is not
    // left blank.
    const std::pair<const char*, const char*> rows[] = {
        {"legendary", "LEGEND"}, {"epic", "EPICO"}, {"rare", "RARO"}, {"common", "COMUN"}, {"mythic", "COMUN"}};
    for (const auto& [rarity, word] : rows) {
        RewardCardView* card = add_card(Dictionary{{"rarity", rarity}});
        frames(1);
        EXPECT_EQ(card->badge_label()->get_text(), word) << rarity;
        card->queue_free();
        frames(1);
    }
}

TEST_F(RewardCardViewTest, SelectionThickensTheBorderKeepsTheSizeAndFlashesOnce) {
    RewardCardView* card = add_card(Dictionary{{"type", "gold"}});
    EXPECT_EQ(card->card_style()->border_width[0], 2);
    card->set_selected(true);
    // Read without a frame in between: the flash starts at 0.36 in the call itself and then fades.
    EXPECT_NEAR(card->flash_rect()->get_modulate().a, 0.36, 1e-6);
    // The border grows from 2 to 3 on all four sides, while the scale is checked below to return
    // to 1.
    for (double w : card->card_style()->border_width) EXPECT_EQ(w, 3);
    EXPECT_EQ(card->card_style()->shadow_size, 14);
    seconds(0.4);
    EXPECT_NEAR(card->get_scale().x, 1.0, 1e-6);  // selected is not larger
    EXPECT_NEAR(card->flash_rect()->get_modulate().a, 0.0, 1e-6);

    card->set_selected(true);  // already selected: no flash
    EXPECT_NEAR(card->flash_rect()->get_modulate().a, 0.0, 1e-6);

    card->_on_mouse_entered();
    // The target changes at once and the scale follows over the next frames. A hovered card is
    // also raised to z index 4, so its enlarged edge lies over its neighbours.
    EXPECT_DOUBLE_EQ(card->target_scale(), 1.08);
    seconds(0.3);
    EXPECT_NEAR(card->get_scale().x, 1.08, 1e-3);
    EXPECT_EQ(card->get_z_index(), 4);
    // Deselecting while the pointer is still on the card resets the border only; size and z index
    // go back when the pointer leaves.
    card->set_selected(false);
    EXPECT_EQ(card->card_style()->border_width[0], 2);
    card->_on_mouse_exited();
    seconds(0.3);
    EXPECT_NEAR(card->get_scale().x, 1.0, 1e-3);
    EXPECT_EQ(card->get_z_index(), 0);
}

TEST_F(RewardCardViewTest, PressesAndTapsChooseOnlyWhileEnabled) {
    ProbeCard* card = add_card(Dictionary{{"type", "diamonds"}});
    const Vector2 at = card->get_global_rect().center();

    card->set_interaction_enabled(false);
    // Calls the card directly to see its answer. Counting choices alone would not tell an ignored
    // press from one that was swallowed.
    EXPECT_FALSE(card->_gui_input(press(eng::InputType::MouseButton, at)));  // not consumed
    EXPECT_FALSE(card->_gui_input(press(eng::InputType::Touch, at)));
    eng::route_input(tree_, press(eng::InputType::Touch, at));
    EXPECT_EQ(chosen_, 0);
    // A hover cannot begin while interaction is off, in contrast to one that had begun before,
    // checked at the end.
    card->_on_mouse_entered();
    EXPECT_FALSE(card->is_hovered_card());

    card->set_interaction_enabled(true);
    eng::route_input(tree_, press(eng::InputType::MouseButton, at, eng::MouseButton::Right));
    EXPECT_EQ(chosen_, 0);
    eng::route_input(tree_, press(eng::InputType::MouseButton, at));
    EXPECT_EQ(chosen_, 1);
    // The second choice is counted too: the card does not lock itself after the first, so whoever
    // listens to the signal has to switch interaction off to get a single choice.
    eng::route_input(tree_, press(eng::InputType::Touch, at));  // a phone's tap
    EXPECT_EQ(chosen_, 2);

    // Disabling keeps a hover that began before; leaving still ends it.
    card->_on_mouse_entered();
    card->set_interaction_enabled(false);
    EXPECT_TRUE(card->is_hovered_card());
    card->_on_mouse_exited();
    EXPECT_FALSE(card->is_hovered_card());
}

// At layout scale 0.7 (a 1024 x 768 screen) the card is 169 x 203; with the design font sizes
// the title wrapped and the description hung below the card.
TEST_F(RewardCardViewTest, LayoutScaleKeepsTheTextsInsideASmallCard) {
    struct Row {
        double scale;
        int title, desc, footer, badge, glyph, icon;
    };
    // The numbers are the design sizes times the scale, rounded: at 0.7 the title is 14, the
    // description 9.8 and so 10, the icon 67.2 and so 67. The badge is the exception: 12 * 0.7 =
    // 8.4 would round to 8, but it is held at 9 to stay readable.
    const Row rows[] = {{1.0, 20, 14, 13, 12, 26, 96}, {0.7, 14, 10, 9, 9, 18, 67}, {1.3, 26, 18, 17, 16, 34, 125}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scale);
        const Vector2 size(std::round(242 * r.scale), std::round(290 * r.scale));
        RewardCardView* card = add_card(Dictionary{{"type", "gold"}, {"counter", Variant(counter(0, 112))}},
                                        "+112 ORO INICIAL",
                                        "Empieza la proxima batalla con mas economia para desplegar antes.", size);
        // The scale is set on a card that already has its texts, so it must restyle existing
        // labels. The frames after it let the new font sizes work through the layout before the
        // rects are read.
        card->set_layout_scale(r.scale);
        frames(3);
        EXPECT_EQ(card->title_label()->get_label_settings()->font_size, r.title);
        EXPECT_EQ(card->description_label()->get_label_settings()->font_size, r.desc);
        EXPECT_EQ(card->footer_label()->get_label_settings()->font_size, r.footer);
        EXPECT_EQ(card->badge_label()->get_label_settings()->font_size, r.badge);
        EXPECT_EQ(card->icon_fallback()->get_label_settings()->font_size, r.glyph);
        EXPECT_EQ(card->icon_frame()->get_custom_minimum_size(), Vector2(r.icon, r.icon));

        const eng::Rect2 box = card->get_global_rect();
        const eng::Rect2 title = card->title_label()->get_global_rect();
        const eng::Rect2 desc = card->description_label()->get_global_rect();
        const eng::Rect2 footer = card->footer_label()->get_global_rect();
        // One line is lower than twice the font size and two lines are higher, so this limit
        // catches a wrapped title at each scale.
        EXPECT_LE(title.size.y, card->title_label()->get_label_settings()->font_size * 2.0);  // one line
        // With the next check this forms a chain: the description ends above the footer, and the
        // footer ends inside the card. The half pixel allows for rounding in the layout.
        EXPECT_LE(desc.position.y + desc.size.y, footer.position.y + 0.5);
        EXPECT_LE(footer.position.y + footer.size.y, box.position.y + box.size.y + 0.5);
        card->queue_free();
        frames(1);
    }
}

}  // namespace
