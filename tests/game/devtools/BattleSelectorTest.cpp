// The battle selector and the two battle-scene variants: the selector's list, per-battle texts and
// launch; the all-enemies battle's seeding and waves; the route preview's rotation, loop and
// restart; and that no developer scene waits on the first-battle tutorial.
#include <filesystem>

#include "DevToolsFixture.hpp"
#include "engine/core/ConstantsFile.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OptionButton.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/debug/BattleAllEnemiesDebug.hpp"
#include "game/debug/BattleSelectorDebug.hpp"
#include "game/debug/EnemyRoutePreview.hpp"
#include "game/ui/HUD.hpp"

namespace devtools_test {

using game::BattleSelectorDebug;

namespace {

// A missing node or one that is no Label gives a marker with the path instead of a null access, so
// the failing comparison shows which label was not found.
std::string label_text(eng::Node* root, const char* path) {
    auto* l = dynamic_cast<eng::Label*>(root->get_node(path));
    return l ? l->get_text() : std::string("<missing " + std::string(path) + ">");
}

// Keeps order and duplicates, because the wave tests compare the order of the enemies too.
std::vector<std::string> strings_of(const eng::Array& a) {
    std::vector<std::string> out;
    for (const eng::Variant& v : a) out.push_back(v.as_string());
    return out;
}

}  // namespace

class BattleSelectorTest : public GameFixture {
protected:
    // Gives null when the current scene is of another class, so callers assert on the result
    // before using it.
    BattleSelectorDebug* open_selector() {
        open(BattleSelectorDebug::SCENE_PATH);
        return dynamic_cast<BattleSelectorDebug*>(tree_->get_current_scene());
    }
    // Battles count from 1 and list items from 0, so battle 12 is item 11. The signal is emitted
    // by hand so that the selector's handler runs whatever select() does on its own.
    void pick(BattleSelectorDebug* s, int battle) {
        s->selector()->select(battle - 1);
        s->selector()->item_selected.emit(battle - 1);
    }
    // Runs frames until the battle has started (the intel panel closes by itself), at most 10 s.
    bool wait_for_start(game::CombatScene* scene) {
        // One frame per pass, and 600 frames at 60 per second make the 10 s. A battle that has
        // already started costs no frame, and running out of time returns false.
        for (int i = 0; i < 600 && !scene->combat->is_started; ++i) frames(1);
        return scene->combat->is_started;
    }
    // The enemy table of the data copy replaced before the game starts.
    void write_enemy_table(const std::string& value) {
        const std::string path = data_dir_ + "/constants/GameData.consts";
        std::string text = testfiles::read_text(path);
        // A fatal assertion leaves only this helper, not the test that called it; the test goes on
        // with the table unchanged and is marked as failed.
        ASSERT_TRUE(eng::ConstantsFile::replace_value_text(text, "ENEMY_TYPES", value));
        testfiles::write_text(path, text);
    }
};

TEST_F(BattleSelectorTest, ListsTheTwelveBattlesAndDescribesEach) {
    start();
    BattleSelectorDebug* s = open_selector();
    ASSERT_NE(s, nullptr);
    eng::OptionButton* list = s->selector();
    // Fatal, because the checks below read items 10 and 11.
    ASSERT_EQ(list->get_item_count(), 12);
    EXPECT_EQ(list->get_item_text(0), "Batalla 1 - Combate");
    EXPECT_EQ(list->get_item_text(10), "Batalla 11 - Elite");
    EXPECT_EQ(list->get_item_text(11), "Batalla 12 - Jefe");
    EXPECT_EQ(list->get_selected(), 0);
    EXPECT_EQ(label_text(s, "UI/Panel/Margin/VBox/Info"), BattleSelectorDebug::INFO_TEXT);

    // A null layout means the test expects no fixed name for that battle; the summary check still
    // requires the shown layout to appear in it.
    struct Case {
        int battle;
        const char* type;
        const char* layout;
        bool double_route_sentence;
    };
    for (const Case& c : {Case{3, "Combate", "Mapa 1 / Clasico", false}, Case{4, "Combate", "Mapa 2 / Ruta Doble", true},
                          Case{11, "Elite", nullptr, true}, Case{12, "Jefe", nullptr, true}}) {
        pick(s, c.battle);
        EXPECT_EQ(s->get_selected_battle_number(), c.battle);
        EXPECT_EQ(label_text(s, "UI/Panel/Margin/VBox/Title"), "Tierra del Fuego: Batalla " + std::to_string(c.battle));
        EXPECT_EQ(label_text(s, "UI/Panel/Margin/VBox/TypeRow/TypeValue"), c.type);
        const std::string layout = label_text(s, "UI/Panel/Margin/VBox/LayoutRow/LayoutValue");
        if (c.layout) EXPECT_EQ(layout, c.layout) << c.battle;
        const std::string summary = label_text(s, "UI/Panel/Margin/VBox/SummaryValue");
        // Searching backwards from position 0 can match just there, so this is a check that the
        // summary starts with the text.
        EXPECT_EQ(summary.rfind("Tipo " + std::string(c.type) + ". Layout " + layout + ".", 0), 0u) << summary;
        // Compares presence with the expected flag, so the sentence must be missing for battle 3
        // as much as it must be there for 4, 11 and 12.
        EXPECT_EQ(summary.find("Desde esta etapa ya deberia entrar el mapa de doble ruta.") != std::string::npos,
                  c.double_route_sentence)
            << c.battle;
        const std::string enemies = label_text(s, "UI/Panel/Margin/VBox/EnemiesValue");
        EXPECT_NE(summary.find(" Pool actual: " + enemies + "."), std::string::npos) << summary;
        // Names are separated by commas, so two commas mean three enemies; the empty text needs
        // its own case, or it would count as one.
        const int enemy_count = enemies.empty() ? 0 : 1 + static_cast<int>(std::count(enemies.begin(), enemies.end(), ','));
        const std::string towers = label_text(s, "UI/Panel/Margin/VBox/TowersValue");
        const int tower_count = 1 + static_cast<int>(std::count(towers.begin(), towers.end(), ','));
        EXPECT_EQ(s->status_text(), "Lista para lanzar Batalla " + std::to_string(c.battle) + ". Enemigos: " +
                                        std::to_string(enemy_count) + ". Torres: " + std::to_string(tower_count) + ".");
    }
    pick(s, 12);
    EXPECT_NE(label_text(s, "UI/Panel/Margin/VBox/SummaryValue")
                  .find(" Esta prueba carga la pelea de jefe, ideal para afinar el pico maximo de dificultad."),
              std::string::npos);
}

TEST(BattleSelectorNames, TypesLayoutsAndSummarySentences) {
    struct Name {
        const char* id;
        const char* shown;
    };
    // The first two ids have names of their own. An unknown one is made readable, with spaces for
    // underscores and capital initials, and an empty one stays empty.
    for (const Name& n : {Name{"world1_dual_route", "Mapa 2 / Ruta Doble"}, Name{"world1_classic", "Mapa 1 / Clasico"},
                          Name{"world2_ice_cave", "World2 Ice Cave"}, Name{"", ""}})
        EXPECT_EQ(BattleSelectorDebug::layout_display_name(n.id), n.shown);
    // A type the selector has no name for, such as shop, falls back to the name of a normal
    // battle.
    for (const Name& n : {Name{"elite", "Elite"}, Name{"boss", "Jefe"}, Name{"combat", "Combate"}, Name{"shop", "Combate"}})
        EXPECT_EQ(BattleSelectorDebug::node_type_display_name(n.id), n.shown);
    // Empty enemy and tower texts leave out their sentences altogether, instead of ending the
    // summary with empty lists.
    EXPECT_EQ(BattleSelectorDebug::build_summary("elite", "world1_classic", 2, "", ""),
              "Tipo Elite. Layout Mapa 1 / Clasico. Esta prueba usa la version elite, con mas presion de vida, "
              "velocidad y cantidad.");
    EXPECT_EQ(BattleSelectorDebug::build_summary("combat", "world1_dual_route", 4, "Golem, Ifrit", "Mago Oscuro"),
              "Tipo Combate. Layout Mapa 2 / Ruta Doble. Esta prueba carga una batalla normal del avance principal. "
              "Desde esta etapa ya deberia entrar el mapa de doble ruta. Pool actual: Golem, Ifrit. Torres habilitadas: "
              "Mago Oscuro.");
}

TEST_F(BattleSelectorTest, FightOpensTheBossNodeInThePlainBattleSceneAndResetStays) {
    start();
    BattleSelectorDebug* s = open_selector();
    ASSERT_NE(s, nullptr);
    s->reset_debug_state();
    EXPECT_EQ(s->status_text(), BattleSelectorDebug::RESET_STATUS);
    // After a reset no node is chosen, which is stored as -1.
    EXPECT_EQ(run_state_->current_node_id, -1);
    EXPECT_EQ(scene_class(), "BattleSelectorDebug");

    pick(s, 12);
    tap(s->fight_button());
    // The frame lets the scene change take place before the class of the current scene is read.
    frames(1);
    EXPECT_EQ(scene_class(), "CombatScene");
    // Node ids are not battle numbers: battle 12 is node 13, with the 11 battles before it counted
    // as done.
    EXPECT_EQ(run_state_->current_node_id, 13);
    EXPECT_EQ(run_state_->nodes_done, 11);
}

TEST_F(BattleSelectorTest, AllEnemiesBattleSeedsAndReplacesTheWavesWhateverTheArguments) {
    // The arguments ask for another battle and a single enemy, so the checks below show which of
    // them the scene overrides and which it keeps.
    start({"--battle-test=2", "--focus-enemy=fire", "--auto-start", "--speed=2"});
    ASSERT_TRUE(run_state_->is_first_battle);  // fresh user folder: the tutorial would be due
    open(game::BattleAllEnemiesDebug::SCENE_PATH);
    auto* scene = dynamic_cast<game::BattleAllEnemiesDebug*>(tree_->get_current_scene());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(run_state_->current_node_id, 6);  // battle 5, not the argument's battle 2
    EXPECT_EQ(run_state_->gold, 2500);
    EXPECT_EQ(run_state_->lives, 99);
    EXPECT_EQ(run_state_->max_lives, 99);
    EXPECT_EQ(run_state_->get_unlocked_towers().size(), 6u);

    const eng::Array& rounds = scene->combat->rounds;
    ASSERT_EQ(rounds.size(), 6u);
    // Four waves feature one enemy each and two mix all five, which makes the six rounds. dorazuv
    // has no wave of its own and appears only in the mixed ones.
    const char* featured[] = {"red_orc", "centauro", "fire", "earth"};
    for (int i = 0; i < 4; ++i) {
        const eng::Dictionary& w = rounds[i].as_dict();
        EXPECT_EQ(strings_of(w.get_array("enemy_types")), std::vector<std::string>{featured[i]});
        EXPECT_EQ(w.get_int("count"), 8);
        EXPECT_EQ(w.get_int("leak_damage"), 1);
        EXPECT_EQ(w.get_string("hint").rfind("Debug focal: ", 0), 0u);
    }
    const std::vector<std::string> all{"centauro", "dorazuv", "earth", "fire", "red_orc"};
    for (int k = 0; k < 2; ++k) {
        const eng::Dictionary& w = rounds[4 + k].as_dict();
        EXPECT_EQ(strings_of(w.get_array("enemy_types")), all);
        EXPECT_EQ(w.get_int("count"), 5);
        // The second mixed wave is harder than the first: 26 health and 58 speed, then 36 and 66.
        EXPECT_DOUBLE_EQ(w.get_float("hp"), 26.0 + 10.0 * k);
        EXPECT_DOUBLE_EQ(w.get_float("speed"), 58.0 + 8.0 * k);
    }
    EXPECT_EQ(label_text(scene->hud, "UILayer/TopBar/ObjLabel"), game::BattleAllEnemiesDebug::OBJECTIVE_TEXT);
    // --auto-start and --speed= still apply, and the tutorial never holds the start back.
    ASSERT_TRUE(wait_for_start(scene));
    EXPECT_FALSE(tree_->is_paused());
    EXPECT_FALSE(scene->_is_battle_tutorial_active());
    EXPECT_DOUBLE_EQ(tree_->get_time_scale(), 2.0);
}

TEST_F(BattleSelectorTest, RoutePreviewRotatesEveryTypeAndStartsAloneOnAFreshFolder) {
    // No --auto-start this time: the preview has to start by itself. The speed argument is there
    // to show that it has no effect, as the time scale checked at the end is 1.0.
    start({"--battle-test=7", "--speed=3"});
    ASSERT_TRUE(run_state_->is_first_battle);
    open(game::EnemyRoutePreview::SCENE_PATH);
    auto* scene = dynamic_cast<game::EnemyRoutePreview*>(tree_->get_current_scene());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(run_state_->current_node_id, 1);  // battle 2 whatever the command line says
    EXPECT_EQ(run_state_->gold, 250);
    EXPECT_EQ(run_state_->lives, 999);

    const eng::Array& rounds = scene->combat->rounds;
    ASSERT_EQ(rounds.size(), 8u);
    const std::vector<std::string> sorted{"centauro", "dorazuv", "earth", "fire", "red_orc"};
    for (int w = 0; w < 8; ++w) {
        const eng::Dictionary& wave = rounds[w].as_dict();
        std::vector<std::string> expected;
        // Each wave starts one enemy later and wraps around: wave 1 runs dorazuv, earth, fire,
        // red_orc, centauro, and wave 5 starts at centauro again.
        for (size_t j = 0; j < sorted.size(); ++j) expected.push_back(sorted[(w % 5 + j) % 5]);
        EXPECT_EQ(strings_of(wave.get_array("enemy_types")), expected) << w;
        // The fallback of -1 differs from the expected 0, so a wave without the key fails instead
        // of passing by default.
        EXPECT_EQ(wave.get_int("leak_damage", -1), 0);
        EXPECT_EQ(wave.get_int("count"), 12 + w);
        // The interval falls from 0.82 to 0.82 - 0.035 * 7 = 0.575 in the last wave, which stays
        // above the floor of 0.5.
        EXPECT_DOUBLE_EQ(wave.get_float("spawn_interval"), std::max(0.5, 0.82 - 0.035 * w));
    }
    ASSERT_TRUE(wait_for_start(scene));
    EXPECT_FALSE(tree_->is_paused());
    EXPECT_DOUBLE_EQ(tree_->get_time_scale(), 1.0);
}

TEST_F(BattleSelectorTest, RoutePreviewCreditsItsDropsThenRestartsOnce) {
    start();
    open(game::EnemyRoutePreview::SCENE_PATH);
    auto* scene = dynamic_cast<game::EnemyRoutePreview*>(tree_->get_current_scene());
    ASSERT_NE(scene, nullptr);
    // Kept from before the win, because the credit is checked as an increase and not as a fixed
    // amount.
    const int diamonds = run_state_->diamonds;
    scene->combat->combat_won.emit();
    scene->combat->combat_won.emit();  // a second end asks for no second restart
    frames(1);
    EXPECT_NE(scene->hud->get_node("UILayer"), nullptr);
    EXPECT_EQ(tree_->get_current_scene(), scene);
    // With the frame above this makes 81 frames, about 1.35 s: past the 1.2 s after which the
    // drops are credited, but short of the further second before the restart, so the scene must
    // still be the old one.
    frames(80);  // past the 1.2 s show time: the drops are credited
    EXPECT_GT(run_state_->diamonds, diamonds);
    EXPECT_TRUE(scene->is_restart_requested());
    EXPECT_EQ(tree_->get_current_scene(), scene);
    // Brings the total to 143 frames, about 2.4 s, which is more than the 1.2 s and 1 s together.
    frames(62);  // and 1 s later the scene starts over
    auto* again = dynamic_cast<game::EnemyRoutePreview*>(tree_->get_current_scene());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, scene);
    // The new scene starts with the flag cleared, so its own end can ask for a restart again, as
    // the lost battle below does.
    EXPECT_FALSE(again->is_restart_requested());
    EXPECT_EQ(again->combat->rounds.size(), 8u);

    // A lost battle restarts after the one second alone: 62 frames are enough here, without the
    // wait for drops.
    again->combat->combat_lost.emit();
    frames(62);
    EXPECT_NE(tree_->get_current_scene(), again);
    EXPECT_EQ(scene_class(), "EnemyRoutePreview");
}

TEST_F(BattleSelectorTest, EmptyEnemyTableKeepsTheGeneratedWaves) {
    write_enemy_table("{}");
    start();
    open(game::EnemyRoutePreview::SCENE_PATH);
    auto* preview = dynamic_cast<game::EnemyRoutePreview*>(tree_->get_current_scene());
    ASSERT_NE(preview, nullptr);
    // Without this check an empty list of rounds would pass the loop below unseen.
    EXPECT_FALSE(preview->combat->rounds.empty());
    // The sentence marks the waves the preview writes, so its absence shows that the battle's own
    // waves were kept.
    for (const eng::Variant& w : preview->combat->rounds)
        EXPECT_NE(w.as_dict().get_string("hint"), "Preview general de animaciones sobre la ruta real de combate.");
    // The preview's seeding of the run does not depend on the enemy table; only the waves do.
    EXPECT_EQ(run_state_->lives, 999);

    open(game::BattleAllEnemiesDebug::SCENE_PATH);
    auto* all = dynamic_cast<game::BattleAllEnemiesDebug*>(tree_->get_current_scene());
    ASSERT_NE(all, nullptr);
    // Hints of the focal waves start with "Debug ", so no round may start that way when the table
    // is empty.
    for (const eng::Variant& w : all->combat->rounds)
        EXPECT_EQ(w.as_dict().get_string("hint").rfind("Debug ", 0), std::string::npos);
}

}  // namespace devtools_test
