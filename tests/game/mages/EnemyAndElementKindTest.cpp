// Enemy and element kinds: a new enemy-table entry alone takes its family's figure, death sound
// and kill gold; one row of a kind table makes a new kind that the look, the status looks, the
// sounds, the gold and the boss treat like the kind it copies, with no other code aware of it.
#include <gtest/gtest.h>

#include "MageTestSupport.hpp"
#include "engine/audio/AudioServer.hpp"
#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/render/Canvas.hpp"
#include "game/entities/BossDorazuv.hpp"
#include "game/rewards/RewardChoiceGenerator.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/GameData.hpp"
#include "support/OffscreenView.hpp"

namespace game::testing {
namespace {

const eng::Color TEAL(0.1, 0.7, 0.6, 1);

// A light field under the actors, so their shadows show.
class Ground : public eng::Node2D {
public:
    Ground() : eng::Node2D("Ground") { set_z_index(-100000); }
    void _draw(eng::Canvas& c) override { c.draw_rect(eng::Rect2(0, 0, 600, 600), eng::Color(0.6, 0.7, 0.5, 1)); }
};

class KindTest : public MageFixture {
protected:
    void add_services() override {
        MageFixture::add_services();
        audio = tree_->add_service(std::make_unique<AudioManager>(server));
        audio->rng().set_seed(7);
    }

    void add_enemy_type(const std::string& id, eng::Dictionary entry) {
        game_data_->shared_enemy_types()->set(id, eng::Variant(std::move(entry)));
    }
    // Enemies drawn from the same random phase, so two of them can be drawn alike.
    Enemy* enemy(const std::string& type, eng::Vector2 at = {300, 300}) {
        eng::RandomNumberGenerator::global().set_seed(11);
        return enemy_at(at, 100.0, type);
    }
    double death_volume(const std::string& type) {
        for (int i = 0; i < AudioManager::PLAYER_POOL_SIZE; ++i) audio->get_pool_player(i)->stop();
        audio->play_enemy_death(type);
        return audio->get_pool_player(0)->get_volume_db();
    }
    // The first frame of the figure painted for a type without art.
    static const eng::Image& figure(const Enemy& e) {
        const std::string key = "enemy_placeholder_" + e.enemy_type;
        return Enemy::cached_frames(key)->get_frame_texture(key, 0)->image();
    }
    static bool fire_overlay_shown(Enemy& e) {
        auto* fire = dynamic_cast<eng::CanvasItem*>(e.find_child("FireMain"));
        return fire && fire->is_visible();
    }

    eng::AudioServer server{22050};
    AudioManager* audio = nullptr;
};

TEST_F(KindTest, AnEnemyEntryAloneTakesItsFamilysFigureSoundAndGold) {
    struct Case {
        const char* id;
        const char* family;  // nullptr: none, the type is its own family
        double death_db;
        int gold_less;  // than a kill of a plain type
    };
    const Case cases[] = {
        {"ember_imp", "fire", -10.0, 0},
        {"moss_imp", "earth", -11.0, 1},
        {"wisp", nullptr, -12.0, 0},
    };
    for (const Case& c : cases) {
        eng::Dictionary entry{{"name", c.id}, {"color", TEAL}};
        if (c.family) entry.set("family", c.family);
        add_enemy_type(c.id, entry);
    }
    const int plain_gold = run_state->gold_for_kill("wisp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Enemy* e = enemy(c.id);
        EXPECT_EQ(e->kind().is_variant, c.family != nullptr);
        EXPECT_DOUBLE_EQ(death_volume(c.id), c.death_db);
        EXPECT_EQ(run_state->gold_for_kill(c.id), plain_gold - c.gold_less);
        // The ifrit's overlay and the golem's tread belong to their own types, not to a family.
        EXPECT_FALSE(fire_overlay_shown(*e));
        EXPECT_DOUBLE_EQ(e->get_golem_factor(), 1.0);
    }
    EXPECT_TRUE(fire_overlay_shown(*enemy("fire")));

    // The family's figure: the fire newcomer is painted as a type whose own row names the ifrit's
    // figure, and not as the plain wisp.
    game_data_->define_enemy_kind({.id = "ember_row", .figure = EnemyKind::Figure::IFRIT});
    add_enemy_type("ember_row", {{"name", "ember_row"}, {"color", TEAL}});
    const eng::Image& imp = figure(*enemy("ember_imp"));
    EXPECT_EQ(imp.data(), figure(*enemy("ember_row")).data());
    EXPECT_NE(imp.data(), figure(*enemy("wisp")).data());
}

TEST_F(KindTest, AnEnemyKindRowMakesANewBodyThatLooksSoundsAndPaysLikeTheOneItCopies) {
    // The golem's row and table entry under a new id: a stone body of its own family.
    EnemyKind::Row row = *EnemyKind::find_row("earth");
    row.id = "lava_golem";
    game_data_->define_enemy_kind(row);
    add_enemy_type("lava_golem", game_data_->ENEMY_TYPES().get_dict("earth"));

    Enemy* golem = enemy("earth");
    Enemy* lava = enemy("lava_golem");
    EXPECT_EQ(lava->kind().family, "lava_golem");
    EXPECT_TRUE(lava->kind().golem_hp);
    EXPECT_NE(lava->get_golem_factor(), 1.0);
    EXPECT_DOUBLE_EQ(lava->get_golem_factor(), golem->get_golem_factor());
    EXPECT_DOUBLE_EQ(death_volume("lava_golem"), death_volume("earth"));
    EXPECT_EQ(run_state->gold_for_kill("lava_golem"), run_state->gold_for_kill("earth"));

    // Drawn alike, chilled and exposed: figure, shadow, aura and status looks. (A burn's embers
    // are particles of their own random draws.)
    for (Enemy* e : {golem, lava}) {
        e->apply_chill(0.6, 5.0);
        e->apply_exposed(5.0, 1.2);
    }
    step(0.5);
    scene_->add_child(std::make_unique<Ground>());
    testfiles::OffscreenView view;
    ASSERT_TRUE(view.open(600, 600));
    lava->hide();
    const eng::Image golem_pic = view.draw(*tree_);
    golem->hide();
    lava->show();
    const eng::Image lava_pic = view.draw(*tree_);
    lava->hide();
    EXPECT_NE(golem_pic.data(), view.draw(*tree_).data());  // the golem was drawn at all
    EXPECT_EQ(golem_pic.data(), lava_pic.data());
}

TEST_F(KindTest, AnElementKindRowGivesANewElementItsThemeAndFrost) {
    game_data_->shared_elements()->set("rime", eng::Variant(eng::Dictionary{{"name", "Escarcha"}, {"color", TEAL}}));
    game_data_->define_element_kind(
        {.id = "rime", .card_theme = ElementTheme::Id::NATURE, .world_theme = ElementTheme::Id::NATURE, .frost = true});
    auto mage_entry = [](const char* element) {
        return eng::Variant(eng::Dictionary{{"name", "Mago"}, {"cost", 50}, {"element", element}, {"range", 4.0}});
    };
    game_data_->TOWERS().set("rime_mage", mage_entry("rime"));
    game_data_->TOWERS().set("ice_mage", mage_entry("ice"));
    game_data_->TOWERS().set("fire_mage", mage_entry("fire"));

    // Its mages' upgrade cards wear its theme; a mage of an element without a row goes by its accent.
    const RewardChoiceGenerator gen(run_state, game_data_, "combat", nullptr);
    const eng::Color red(0.9, 0.2, 0.1, 1);
    EXPECT_EQ(gen._upgrade_palette_key("rime_mage", red), "nature");
    game_data_->TOWERS().set("odd_mage", mage_entry("poison"));
    EXPECT_EQ(gen._upgrade_palette_key("odd_mage", red), RewardChoiceGenerator::_accent_to_stage_palette(red));

    // A frost element: its mage shows the ice mage's frost motes (drawn under the figure, which
    // is hidden here), and the heat pulse stops it.
    Tower* rime = mage_at("rime_mage", {300, 300});
    Tower* ice = mage_at("ice_mage", {300, 300});
    Tower* fire = mage_at("fire_mage", {300, 300});
    step(0.25);
    for (Tower* t : {rime, ice, fire})
        if (t->anim_sprite) t->anim_sprite->hide();
    scene_->add_child(std::make_unique<Ground>());
    testfiles::OffscreenView view;
    ASSERT_TRUE(view.open(600, 600));
    auto alone = [&](Tower* shown) {
        for (Tower* t : {rime, ice, fire}) t->set_visible(t == shown);
        return view.draw(*tree_);
    };
    const eng::Image rime_pic = alone(rime);
    EXPECT_EQ(rime_pic.data(), alone(ice).data());
    EXPECT_NE(rime_pic.data(), alone(fire).data());

    auto* boss = enemies->add_child(std::make_unique<BossDorazuv>());
    boss->position = {320, 300};
    boss->heat_pulse();
    EXPECT_TRUE(rime->is_disabled());
    EXPECT_TRUE(ice->is_disabled());
    EXPECT_FALSE(fire->is_disabled());
}

}  // namespace
}  // namespace game::testing
