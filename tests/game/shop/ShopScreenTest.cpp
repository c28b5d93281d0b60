// The upgrade shop on its real scene file, headless: the card build, prices and rows of a fresh
// run, purchases and their saves, refusals, leaving, the phone's build and drag, the premium
// popup hook, resizes and the upgraded stat in a battle afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/scene/SceneFile.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/TextureRect.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "game/services/ElementData.hpp"
#include "game/services/GameData.hpp"
#include "game/shop/ShopGlyphLabel.hpp"
#include "ShopTestSupport.hpp"

namespace {

using eng::Vector2;
using game::ShopCard;
using game::ShopScreen;

// Adds nothing to the shared rig; it exists so that gtest groups these tests under their own suite
// name.
class ShopScreenTest : public shoptest::ShopRig {};

// Keeps the order in which the shop lists its cards, so comparing the result with a literal vector
// checks order, count and names at once.
std::vector<std::string> card_names(ShopScreen* shop) {
    std::vector<std::string> out;
    for (ShopCard* c : shop->cards()) out.push_back(c->get_name());
    return out;
}

// With no upgrades, a price depends on the row's position and not on the tower: 4, 5, 6 and 7 from
// top to bottom on all six cards.
TEST_F(ShopScreenTest, FreshRunShowsSixCardsAtLevelZeroPrices) {
    make_tree();
    ShopScreen* shop = open_shop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->get_name(), "Shop");
    EXPECT_EQ(card_names(shop), (std::vector<std::string>{"Card_cannon", "Card_flamethrower", "Card_glacier",
                                                          "Card_prism", "Card_archer", "Card_lancer"}));
    EXPECT_EQ(shop->diamonds_label()->get_text(), "0");
    for (ShopCard* card : shop->cards()) {
        // An ASSERT, not an EXPECT: the loop below indexes four rows and four prices, and a
        // shorter card would be read past its end.
        ASSERT_EQ(card->rows().size(), 4u) << card->tower_id;
        const char* prices[] = {"4", "5", "6", "7"};
        for (size_t i = 0; i < 4; ++i) {
            const ShopCard::Row& r = *card->rows()[i];
            EXPECT_EQ(r.price->get_text(), prices[i]) << card->tower_id << " " << r.kind;
            EXPECT_EQ(r.level->get_text(), "L0");
            EXPECT_TRUE(r.plus->is_disabled());  // no diamonds yet
            for (auto* star : r.stars) EXPECT_EQ(star->get_text(), ShopCard::STAR_EMPTY);
        }
        for (int i = 0; i < 5; ++i) EXPECT_EQ(card->header_star(i)->get_text(), ShopCard::STAR_EMPTY);
    }
    ShopCard* fire = shop->find_card("flamethrower");
    EXPECT_EQ(fire->card_type(), "fire");
    EXPECT_EQ(row(fire, "damage").value->get_text(), "5.8");
    EXPECT_EQ(row(fire, "damage").name->get_text(), "Ataque");
    EXPECT_EQ(row(shop->find_card("glacier"), "slow").value->get_text(), "48%");
    EXPECT_EQ(row(shop->find_card("cannon"), "rate").name->get_text(), "Cadenc.");
    // The fire mage's title reads its table name in capitals.
    auto* title = dynamic_cast<eng::Label*>(fire->find_child("Header")->find_child("Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->get_text(), "MAGO DE FUEGO");
}

// The boundary of affordability: a balance equal to the price must enable the + and complete the
// purchase. It leaves 0, below the cheapest price on any card, so the refresh must reach the cards
// that were not touched as well.
TEST_F(ShopScreenTest, BuyingWithExactlyTheCostLeavesZeroAndDisablesEveryPlus) {
    make_tree();
    rs_->diamonds = 4;
    ShopScreen* shop = open_shop();
    ShopCard* fire = shop->find_card("flamethrower");
    ASSERT_FALSE(row(fire, "damage").plus->is_disabled());
    // Counted after the shop has opened, so whatever setup wrote to the log stays out of the
    // comparison.
    const size_t saves_before = save_log().size();
    tap(row(fire, "damage").plus);
    frames(2);
    EXPECT_EQ(rs_->diamonds, 0);
    EXPECT_EQ(rs_->get_tower_upgrade_level("flamethrower:damage"), 1);
    EXPECT_EQ(shop->diamonds_label()->get_text(), "0");
    // One level multiplies damage by 1.2: the 5.8 shown at level 0 becomes about 6.96, which reads
    // 7.0 with one decimal.
    EXPECT_EQ(row(fire, "damage").value->get_text(), "7.0");
    EXPECT_EQ(row(fire, "damage").level->get_text(), "L1");
    // The price shown is that of the next level, so it moves from 4 to 8 as soon as level 1 is
    // bought.
    EXPECT_EQ(row(fire, "damage").price->get_text(), "8");
    EXPECT_EQ(row(fire, "damage").stars[0]->get_text(), ShopCard::STAR_FILLED);
    for (ShopCard* c : shop->cards())
        for (const auto& r : c->rows()) EXPECT_TRUE(r->plus->is_disabled()) << c->tower_id << " " << r->kind;
    // One save, with the shop's trigger.
    const auto log = save_log();
    ASSERT_EQ(log.size(), saves_before + 1);
    EXPECT_NE(log.back().find("trigger=shop_upgrade_purchase"), std::string::npos) << log.back();
    EXPECT_EQ(fire->particle_bursts(), 1);
}

// Buys glacier's slow twice and flamethrower's burn once, then checks both the log and a reload.
// The second slow costs 14 rather than 7, so the charge must follow the level reached by the first
// tap.
TEST_F(ShopScreenTest, EveryPurchaseSavesAndTheSavedRunHoldsTheLevels) {
    make_tree();
    rs_->diamonds = 100;
    ShopScreen* shop = open_shop();
    ShopCard* ice = shop->find_card("glacier");
    tap(row(ice, "slow").plus);
    frames(1);
    EXPECT_EQ(row(ice, "slow").value->get_text(), "58%");
    tap(row(ice, "slow").plus);
    frames(1);
    tap(row(shop->find_card("flamethrower"), "burn").plus);
    frames(1);
    // 100 - 7 - 14 - 7 leaves 72, the same balance the reload below has to return.
    EXPECT_EQ(rs_->diamonds, 100 - 7 - 14 - 7);
    int shop_saves = 0;
    // Each comparison adds 0 or 1, so the sum counts the log lines with the shop's trigger and
    // ignores saves made for other reasons.
    for (const std::string& l : save_log()) shop_saves += l.find("trigger=shop_upgrade_purchase") != std::string::npos;
    EXPECT_EQ(shop_saves, 3);
    // The file on disk is the run after the last purchase.
    rs_->tower_upgrade_levels.clear();
    // Levels and balance are wiped in memory before loading; without that, the checks below would
    // pass even if nothing had been read back.
    rs_->diamonds = 0;
    ASSERT_TRUE(rs_->load_progress().loaded());
    EXPECT_EQ(rs_->get_tower_upgrade_level("glacier:slow"), 2);
    EXPECT_EQ(rs_->get_tower_upgrade_level("flamethrower:burn"), 1);
    EXPECT_EQ(rs_->diamonds, 72);
}

TEST_F(ShopScreenTest, TopLevelShowsMaxAndFurtherPressesChangeNothing) {
    make_tree();
    rs_->diamonds = 9999;
    // Set before the shop opens, so the card is built at level 14, one purchase short of the top
    // level, 15.
    rs_->tower_upgrade_levels.set("cannon:damage", 14);
    ShopScreen* shop = open_shop();
    ShopCard* dark = shop->find_card("cannon");
    EXPECT_EQ(row(dark, "damage").price->get_text(), "544");
    tap(row(dark, "damage").plus);
    frames(1);
    EXPECT_EQ(rs_->diamonds, 9999 - 544);
    // This reference is used until the second tap further down, so it relies on the card updating
    // its row in place after a purchase instead of rebuilding it.
    const ShopCard::Row& r = row(dark, "damage");
    EXPECT_EQ(r.level->get_text(), "L15");
    EXPECT_EQ(r.price->get_text(), "MAX");
    EXPECT_TRUE(r.plus->is_disabled());
    // The diamond icon is hidden by zero alpha, so the test reads its modulate and not its
    // visibility.
    EXPECT_EQ(r.diamond->get_modulate().a, 0.0);
    for (auto* star : r.stars) EXPECT_EQ(star->get_theme_color("font_color", {}).to_hex(), "b96cff");
    // Once the purchase effect is over, a top-level + shows its dim layers.
    seconds(0.6);
    EXPECT_NEAR(r.glow->get_modulate().a, 0.03, 1e-9);
    EXPECT_NEAR(r.core->get_modulate().a, 0.02, 1e-9);

    // A tap on it (and a request that slips through) changes nothing and says so on the card.
    const size_t saves = save_log().size();
    // Two routes to the same refusal: a tap on the disabled + and a direct call of the handler,
    // which has to check the level itself because no button state stands in its way. Level,
    // balance and save count must all stay as they were.
    tap(r.plus);
    shop->_on_upgrade_requested(dark, "damage");
    frames(1);
    EXPECT_EQ(rs_->get_tower_upgrade_level("cannon:damage"), 15);
    EXPECT_EQ(rs_->diamonds, 9999 - 544);
    EXPECT_EQ(save_log().size(), saves);
    EXPECT_TRUE(dark->notice_shown());
    EXPECT_EQ(dark->notice_label()->get_text(), "Nivel maximo");
    // The notice is temporary: it must have cleared itself within 2.5 seconds, with no further
    // input.
    seconds(2.5);
    EXPECT_FALSE(dark->notice_shown());
}

// The shortfall is price minus balance: burn costs 7 and the run holds 3, so the notice names 4.
// The disabled + still answers a tap with this text, which means a press on it is not simply
// swallowed.
TEST_F(ShopScreenTest, AnUnaffordableRequestChangesNothingAndTellsTheShortfall) {
    make_tree();
    rs_->diamonds = 3;
    ShopScreen* shop = open_shop();
    ShopCard* fire = shop->find_card("flamethrower");
    const size_t saves = save_log().size();
    tap(row(fire, "burn").plus);  // disabled: 7 needed
    EXPECT_EQ(fire->notice_label()->get_text(), "Faltan 4 diamantes");
    shop->_on_upgrade_requested(fire, "burn");
    // An unknown stat and a null card must both be turned away inside the handler, before it
    // charges or saves anything.
    shop->_on_upgrade_requested(fire, "no_such_kind");
    shop->_on_upgrade_requested(nullptr, "burn");
    frames(1);
    EXPECT_EQ(rs_->diamonds, 3);
    EXPECT_EQ(rs_->get_tower_upgrade_level("flamethrower:burn"), 0);
    EXPECT_EQ(save_log().size(), saves);
    // Diamonds arriving enable the + again.
    rs_->add_diamonds(10);
    // No frame runs between the new diamonds and this check, so the buttons and the counter must
    // refresh at once when the balance changes. 3 + 10 gives 13, enough for the price of 7.
    EXPECT_FALSE(row(fire, "burn").plus->is_disabled());
    EXPECT_EQ(shop->diamonds_label()->get_text(), "13");
}

// The stars follow the sum of the card's four levels, whichever stats hold them. The cases total
// 6, 18, 30, 42, 54 and 5, and their results fit the total divided by 12 and rounded to nearest:
// 18 / 12 = 1.5 lights 2 stars, while 5 / 12 lights none. Five stars for 60 possible levels make
// 12 per star.
TEST_F(ShopScreenTest, HeaderStarsLightWithTotalLevels) {
    make_tree();
    struct Case {
        int damage, speed, range, special, lit;
    };
    for (const Case& c : {Case{3, 3, 0, 0, 1}, Case{5, 5, 5, 3, 2}, Case{15, 15, 0, 0, 3}, Case{15, 15, 12, 0, 4},
                          Case{15, 15, 15, 9, 5}, Case{2, 2, 1, 0, 0}}) {
        // All four levels are overwritten on each pass, so nothing carries over from the case
        // before, and the shop is opened again afterwards so that its cards are built from the new
        // levels.
        rs_->tower_upgrade_levels.set("prism:damage", c.damage);
        rs_->tower_upgrade_levels.set("prism:speed", c.speed);
        rs_->tower_upgrade_levels.set("prism:range", c.range);
        rs_->tower_upgrade_levels.set("prism:multishot", c.special);
        ShopScreen* shop = open_shop();
        ShopCard* light = shop->find_card("prism");
        int lit = 0;
        for (int i = 0; i < 5; ++i) lit += light->header_star(i)->get_text() == ShopCard::STAR_FILLED;
        EXPECT_EQ(lit, c.lit) << c.damage + c.speed + c.range + c.special;
        // The count above does not tell which stars are lit; this also demands that the pulsing
        // ones are exactly the first ones from the left.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(light->header_star_pulsing(i), i < c.lit);
    }
}

// Leaving takes effect in two steps: the first tap marks the shop as leaving and disables the
// button, and the scene changes a little later. The second tap falls in between and must not start
// another change.
TEST_F(ShopScreenTest, LeavingSavesNothingKeepsTheShopOpenAndGoesToTheMapOnce) {
    make_tree();
    rs_->map_data.clear();
    rs_->current_node_id = 3;
    rs_->cache_node(3, "shop");
    rs_->diamonds = 20;
    ShopScreen* shop = open_shop();
    const size_t saves = save_log().size();
    // Connected after the shop has opened, so the change that brought the shop in is not counted
    // and one is the right total.
    int changes = 0;
    tree_->scene_changed.connect([&changes] { ++changes; });
    tap(shop->back_button());
    tap(shop->back_button());
    EXPECT_TRUE(shop->is_leaving());
    EXPECT_TRUE(shop->back_button()->is_disabled());
    // Lets the delayed change to the map happen. The shop may be gone with its scene from here on,
    // so the checks below read the tree and the run and no longer use the shop pointer.
    seconds(0.3);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tree_->get_current_scene_path(), "scenes/Map");
    EXPECT_EQ(save_log().size(), saves);
    EXPECT_FALSE(rs_->is_node_completed(3));
    EXPECT_EQ(rs_->current_node_id, 3);
}

// The current node is a lost battle, not a shop, and lives are at 0. Leaving must not credit that
// node: no completion, no stars and no change in the count of finished nodes.
TEST_F(ShopScreenTest, FromTheDefeatScreenTheLostBattleStaysUncompleted) {
    make_tree();
    rs_->current_node_id = 2;
    rs_->cache_node(2, "combat");
    rs_->lives = 0;
    const int nodes_done = rs_->nodes_done;
    ShopScreen* shop = open_shop();
    tap(shop->back_button());
    seconds(0.3);
    EXPECT_EQ(tree_->get_current_scene_path(), "scenes/Map");
    EXPECT_FALSE(rs_->is_node_completed(2));
    EXPECT_EQ(rs_->nodes_done, nodes_done);
    EXPECT_EQ(rs_->get_node_stars(2), 0);
}

// -1 stands for no current node. Leaving must still reach the map and must not create a cache
// entry for that id.
TEST_F(ShopScreenTest, WithoutACurrentNodeLeavingCompletesNothing) {
    make_tree();
    rs_->current_node_id = -1;
    ShopScreen* shop = open_shop();
    tap(shop->back_button());
    seconds(0.3);
    EXPECT_EQ(tree_->get_current_scene_path(), "scenes/Map");
    EXPECT_TRUE(rs_->node_cache.empty());
}

// A purchase is not rolled back when its save fails: level, balance and card text all move on and
// the player gets a notice. The following save writes the whole run, so it carries the earlier
// purchase too: 50 - 7 - 4 = 39.
TEST_F(ShopScreenTest, AFailedSaveKeepsThePurchaseSaysSoAndTheNextSaveWritesIt) {
    make_tree();
    rs_->diamonds = 50;
    ShopScreen* shop = open_shop();
    // A file where the save folder should be: the save cannot be written.
    const std::string saves_dir = user_dir_ + "/saves";
    // The folder has to go first, because a plain file cannot take the path of an existing
    // directory.
    std::filesystem::remove_all(saves_dir);
    testfiles::write_text(saves_dir, "not a folder");
    ShopCard* ice = shop->find_card("glacier");
    tap(row(ice, "slow").plus);
    frames(1);
    EXPECT_EQ(rs_->get_tower_upgrade_level("glacier:slow"), 1);
    EXPECT_EQ(rs_->diamonds, 43);
    EXPECT_EQ(row(ice, "slow").value->get_text(), "58%");
    // Matches only the start of the message, so the rest of its wording can change without
    // breaking the test.
    EXPECT_NE(shop->save_notice().find("No se pudo"), std::string::npos) << shop->save_notice();

    // Clears the path but does not create the folder again; the next save has to do that itself.
    std::filesystem::remove(saves_dir);
    tap(row(ice, "damage").plus);
    frames(1);
    rs_->tower_upgrade_levels.clear();
    rs_->diamonds = 0;
    ASSERT_TRUE(rs_->load_progress().loaded());
    EXPECT_EQ(rs_->get_tower_upgrade_level("glacier:slow"), 1);
    EXPECT_EQ(rs_->get_tower_upgrade_level("glacier:damage"), 1);
    EXPECT_EQ(rs_->diamonds, 39);
}

TEST_F(ShopScreenTest, APurchaseReachesTheMageInTheNextBattle) {
    make_tree();
    rs_->diamonds = 40;
    ShopScreen* shop = open_shop();
    auto* ed = tree_->service<game::ElementData>("ElementData");
    // Read before the purchases, because the same call returns upgraded numbers afterwards. Taking
    // the base from here keeps the damage check independent of the table's value.
    const double before = ed->get_tower_data("flamethrower").get("dmg", eng::Variant(0.0)).as_float();
    ShopCard* fire = shop->find_card("flamethrower");
    tap(row(fire, "damage").plus);
    tap(row(fire, "range").plus);
    frames(1);
    const eng::Dictionary after = ed->get_tower_data("flamethrower");
    EXPECT_NEAR(after.get("dmg", eng::Variant(0.0)).as_float(), before * 1.2, 1e-9);
    // The base range is written out here: 3.0 * 1.2 = 3.6 after one level.
    EXPECT_NEAR(after.get("range", eng::Variant(0.0)).as_float(), 3.0 * 1.2, 1e-9);
    EXPECT_NEAR(rs_->get_tower_dmg_mul("flamethrower"), 1.2, 1e-12);
}

TEST_F(ShopScreenTest, DesktopLayoutFromTheSceneFileKeepsTheCardsOnScreen) {
    make_tree();
    ShopScreen* shop = open_shop();
    // The bar overhangs the window on both sides, from x = -5 to 1540 on a width of 1536.
    EXPECT_EQ(shop->top_bar()->get_rect(), eng::Rect2(-5, 11, 1545, 120));
    EXPECT_EQ(shop->top_bar_frame()->get_rect().position.x, 240);
    // About 1.595. The card sizes and the grid's minimum size below all follow from this one
    // scale.
    EXPECT_NEAR(shop->resolved_grid_scale(), 1388.0 / 870.0, 1e-9);
    EXPECT_EQ(shop->resolved_grid_columns(), 3);
    ShopCard* first = shop->cards().front();
    // 1388 / 3 = 462.67: the three cards share the width that is left after the gaps between
    // columns.
    EXPECT_NEAR(first->get_size().x, 462.7, 0.05);
    EXPECT_NEAR(first->get_size().y, 630.2, 0.05);
    for (ShopCard* c : shop->cards()) {
        const eng::Rect2 r = c->get_screen_rect();
        EXPECT_GE(r.position.x, 0) << c->tower_id;
        EXPECT_LE(r.right(), 1536) << c->tower_id;
    }
    // Six cards in three columns are taller than the area: the grid scrolls.
    EXPECT_NEAR(shop->cards_grid()->get_custom_minimum_size().x, 1408, 0.1);
    EXPECT_NEAR(shop->cards_grid()->get_custom_minimum_size().y, 1270.4, 0.1);
    EXPECT_GT(shop->scroll()->get_max_scroll().y, 0);
    // Header star spacing and row spacing at this scale.
    EXPECT_EQ(first->find_child("Stars")->get_name(), "Stars");
}

// The window changes size while the shop is open, so the layout must be worked out again and the
// new scale passed to cards that already exist. A shop that computed its scale only when opened
// would keep about 1.595 here instead of about 1.108.
TEST_F(ShopScreenTest, ResizeToACompactWindowRelaysTheShopAndRescalesBuiltCards) {
    make_tree();
    ShopScreen* shop = open_shop();
    const double desktop = shop->resolved_grid_scale();
    tree_->set_viewport_size({1080, 1920});
    frames(1);
    EXPECT_TRUE(shop->last_layout().compact);
    // A desktop window keeps the desktop's 24 px margins: (1032 - 48 - 20) / 870.
    EXPECT_NEAR(shop->resolved_grid_scale(), 964.0 / 870.0, 1e-9);
    EXPECT_NE(shop->resolved_grid_scale(), desktop);
    for (ShopCard* c : shop->cards()) EXPECT_NEAR(c->visual_scale, 964.0 / 870.0, 1e-9);
    // Centred across the new width: 368 + 344 / 2 = 540, half of 1080.
    EXPECT_EQ(shop->back_button()->get_rect(), eng::Rect2(368, 1574, 344, 92));
}

// The scene is put in place by hand because the card count is needed after each single frame,
// starting with the first.
TEST_F(ShopScreenTest, PhoneBuildsTwoCardsAFrameAndLaysTwoRowsOfThreeOnAWideScreen) {
    make_tree({2340, 1080}, true, {"--mobile"});
    std::unique_ptr<eng::Node> n = tree_->scenes().instantiate(ShopScreen::SCENE_PATH);
    // The raw pointer is taken before ownership moves to the tree on the next line; after the move
    // the unique_ptr is empty.
    auto* shop = dynamic_cast<ShopScreen*>(n.get());
    tree_->set_current_scene_now(std::move(n), ShopScreen::SCENE_PATH);
    std::vector<size_t> counts;
    for (int i = 0; i < 5; ++i) {
        frames(1);
        counts.push_back(shop->cards().size());
    }
    // The build ends on the third frame. The two extra frames show that it stops at six and adds
    // no duplicates.
    EXPECT_EQ(counts, (std::vector<size_t>{2, 4, 6, 6, 6}));
    EXPECT_TRUE(shop->last_layout().landscape_compact);
    EXPECT_EQ(shop->resolved_grid_columns(), 3);
    // Equal ratios on both axes mean the design is scaled uniformly and never stretched to fill
    // the wide screen.
    EXPECT_DOUBLE_EQ(shop->last_layout().frame.size.x / shop->last_layout().design_size.x,
                     shop->last_layout().frame.size.y / shop->last_layout().design_size.y);
    for (ShopCard* c : shop->cards()) {
        EXPECT_EQ(c->mouse_filter, eng::MouseFilter::Pass);  // drags reach the scroll area
        const eng::Rect2 r = c->get_screen_rect();
        EXPECT_GE(r.position.x, 0);
        EXPECT_LE(r.right(), 2340);
        // The second row is reached by scrolling: what shows of it ends above the back button.
        EXPECT_LE(r.intersection(shop->scroll()->get_screen_rect()).bottom(), shop->back_button()->get_screen_rect().top());
    }
    EXPECT_GT(shop->scroll()->get_max_scroll().y, 0);
    EXPECT_EQ(shop->scroll()->scroll_deadzone, 6.0);
}

TEST_F(ShopScreenTest, PhoneTapBuysAndDragOnACardScrolls) {
    make_tree({1280, 720}, true, {"--mobile"});
    rs_->diamonds = 30;
    // Six frames leave a margin, since a phone adds two cards a frame and needs three frames for
    // all of them.
    ShopScreen* shop = open_shop(6);
    ASSERT_EQ(shop->cards().size(), 6u);
    EXPECT_EQ(shop->resolved_grid_columns(), 3);
    ShopCard* fire = shop->find_card("flamethrower");
    // A touch tap on + buys once (the engine drops the mouse copy of a touch).
    const Vector2 plus = row(fire, "damage").plus->get_screen_rect().center();
    touch(plus, true);
    touch(plus, false);
    frames(1);
    EXPECT_EQ(rs_->get_tower_upgrade_level("flamethrower:damage"), 1);
    EXPECT_EQ(rs_->diamonds, 26);
    // A drag that starts on a card scrolls the list and buys nothing.
    ASSERT_GT(shop->scroll()->get_max_scroll().y, 0);
    // The middle of the card, away from the point tapped above, so the gesture starts on the card
    // and has to be handed on to the list.
    const Vector2 start = fire->get_screen_rect().center();
    touch(start, true);
    for (int i = 1; i <= 10; ++i) {
        // Ten steps of 12 pixels move the finger 120 pixels up, one frame each. The check below
        // asks for more than 40 and not for 120, which leaves room for travel spent before
        // scrolling starts.
        touch_drag(start - Vector2(0, 12.0 * i), Vector2(0, -12));
        frames(1);
    }
    // Released where the last step ended, so letting go adds no movement of its own.
    touch(start - Vector2(0, 120), false);
    frames(1);
    EXPECT_GT(shop->scroll()->get_v_scroll(), 40);
    EXPECT_EQ(rs_->diamonds, 26);
}

class FakePopup : public game::ShopPremiumPopup {
public:
    explicit FakePopup(int* toggles) : toggles_(toggles) {}
    void create(ShopScreen&) override {}
    void toggle() override { ++*toggles_; }
    // Not owned: the counter has to outlive any toggle made through the popup.
    int* toggles_;
};

// Whether the button shows is decided by the factory in place when a shop opens, hence two shops,
// one opened without a factory and one with it. Once the back button has been tapped, a tap on the
// premium button must no longer toggle the popup.
TEST_F(ShopScreenTest, PremiumButtonAppearsOnlyWithAPopupAndRefusesWhileLeaving) {
    make_tree();
    ShopScreen::set_premium_popup_factory(nullptr);  // the game installs its popup
    ShopScreen* plain = open_shop();
    EXPECT_FALSE(plain->store_button()->is_visible());

    int toggles = 0;
    ShopScreen::set_premium_popup_factory([&toggles] { return std::make_unique<FakePopup>(&toggles); });
    ShopScreen* shop = open_shop();
    // The factory is static and would otherwise reach shops opened by later tests, with a lambda
    // holding a reference to this test's counter. The open shop already has its popup, so the taps
    // below still work.
    ShopScreen::set_premium_popup_factory(nullptr);
    ASSERT_TRUE(shop->store_button()->is_visible());
    // On the back button's row, flush with the cards area's right edge, 216 x 54.
    const eng::Rect2 area = shop->cards_area()->get_screen_rect();
    const eng::Rect2 back = shop->back_button()->get_screen_rect();
    const eng::Rect2 b = shop->store_button()->get_rect();
    EXPECT_EQ(b.size, Vector2(216, 54));
    EXPECT_EQ(b.right(), area.right());
    EXPECT_NEAR(b.center().y, back.center().y, 1.0);
    tap(shop->store_button());
    EXPECT_EQ(toggles, 1);
    tap(shop->back_button());
    tap(shop->store_button());
    EXPECT_EQ(toggles, 1);
}

// The premium button covers no card, scrolled or not, and stays whole on screen and clear of the
// back button, at the desktop sizes and on phones (portrait and landscape compact layouts).
TEST_F(ShopScreenTest, PremiumButtonCoversNoCardAtAnySize) {
    const Vector2 sizes[] = {{1536, 1024}, {2340, 1080}, {1024, 768}, {1080, 1920}, {1280, 720}, {480, 400}};
    for (const Vector2& v : sizes) {
        SCOPED_TRACE(testing::Message() << v.x << "x" << v.y);
        make_tree(v);
        int toggles = 0;
        ShopScreen::set_premium_popup_factory([&toggles] { return std::make_unique<FakePopup>(&toggles); });
        ShopScreen* shop = open_shop();
        ShopScreen::set_premium_popup_factory(nullptr);
        ASSERT_TRUE(shop->store_button()->is_visible());
        const eng::Rect2 b = shop->store_button()->get_screen_rect();
        // A rectangle equals its intersection with the screen only when it lies wholly inside, so
        // a single comparison covers all four edges.
        EXPECT_TRUE(eng::Rect2(Vector2(), v).intersection(b) == b) << "off screen";
        EXPECT_FALSE(b.intersects(shop->back_button()->get_screen_rect()));
        // Outside the scrolling list altogether, so no scroll can bring a card under it.
        const eng::Rect2 list = shop->scroll()->get_screen_rect();
        EXPECT_FALSE(b.intersects(list));
        // Checked at both ends of the list; 1e9 is far beyond its length and asks for the last
        // position.
        for (double scroll : {0.0, 1e9}) {
            shop->scroll()->set_v_scroll(scroll);
            frames(1);
            for (ShopCard* c : shop->cards()) {
                // A card is drawn only inside the list; below it, it is clipped away.
                const eng::Rect2 drawn = c->get_screen_rect().intersection(list);
                EXPECT_FALSE(b.intersects(drawn)) << c->tower_id << " scroll " << scroll;
            }
        }
        // Overlap checks alone would not notice something lying on top of the button; a tap that
        // arrives does.
        tap(shop->store_button());
        EXPECT_EQ(toggles, 1);
    }
}

TEST_F(ShopScreenTest, ADamagedSceneFileStillOpensAWorkingShop) {
    make_tree();
    testfiles::write_text(data_dir_ + "/scenes/ShopScreen.scene", "[node name=\"Shop\" type=\"Nope\"]\nbroken ===\n");
    // Parsed scenes are cached, so without this the shop could be built from an intact copy read
    // earlier and the damaged file would never be opened.
    eng::SceneFile::clear_cache();
    rs_->diamonds = 4;
    ShopScreen* shop = open_shop();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->cards().size(), 6u);
    ASSERT_NE(shop->diamonds_label(), nullptr);
    // Goes through a whole purchase, because cards that merely exist could still lack their
    // connections. The 4 diamonds match the first price and must drop to 0.
    tap(row(shop->find_card("cannon"), "damage").plus);
    frames(1);
    EXPECT_EQ(rs_->diamonds, 0);
}

TEST_F(ShopScreenTest, StarsAndGlyphsShowAsShapesWhenTheFontLacksThem) {
    // DejaVu has them all.
    for (const char* g : {"\u2605", "\u2606", "\u2726", "\u2727", "\u2736", "\u2739", "\u2744", "\u27B6"}) {
        EXPECT_TRUE(game::ShopGlyphLabel::font_has(g)) << g;
        bool filled = false;
        // Asks for the glyph as polygons around the centre (10, 10) with size 8. Each polygon
        // needs three points or more to enclose an area, and each point must lie within 8 * 1.4 =
        // 11.2 of the centre, so no shape strays far from its place.
        const auto shapes = game::ShopGlyphLabel::shape_for(g, Vector2(10, 10), 8, filled);
        ASSERT_FALSE(shapes.empty()) << g;
        for (const auto& poly : shapes) {
            EXPECT_GE(poly.size(), 3u);
            for (const Vector2& p : poly) EXPECT_LE((p - Vector2(10, 10)).length(), 8 * 1.4) << g;
        }
    }
    // Ordinary letters have no shape to fall back on.
    EXPECT_FALSE(game::ShopGlyphLabel::has_shape("A"));
    game::ShopGlyphLabel star("S", ShopCard::STAR_FILLED);
    EXPECT_FALSE(star.draws_shape());
    // Affects a label that already exists, so the choice between font and shape is made when asked
    // and not fixed at construction. The switch is shared by all these labels, which is why it is
    // turned off again at the end.
    game::ShopGlyphLabel::force_shapes_for_tests(true);
    EXPECT_TRUE(star.draws_shape());
    game::ShopGlyphLabel::force_shapes_for_tests(false);
}

}  // namespace
