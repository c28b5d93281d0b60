// The tower table, the shared table of ElementData and the developer tuning file.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "ServiceTreeFixture.hpp"
#include "engine/core/ConfigFile.hpp"
#include "engine/core/Log.hpp"

namespace game {
namespace {

using eng::Dictionary;
using eng::Vector2;

// Gives each test the game's services. start_services() has to run before game_data_ or
// element_data_ is used. The tuning file is read during that call, so a test that wants it in
// force from the start writes it first; a file written later needs
// reload_tower_tuning_overrides().
class TowerTable : public testing::ServiceTreeFixture {};

TEST_F(TowerTable, ElevenMagesInOrderWithTheirGameplayValues) {
    start_services();
    struct Row {
        const char* id;
        const char* name;
        int cost;
        const char* element;
        double range, rate, dmg;
        const char* effect;
    } rows[] = {
        {"cannon", "Mago Oscuro", 60, "", 3.6, 1.32, 3.2, ""},
        {"freeze", "Sello Glacial", 40, "ice", 0.0, 0.0, 0.0, "frozen"},
        {"glacier", "Mago Glacial", 90, "ice", 4.2, 1.12, 2.6, "chill"},
        {"lancer", "Lancero", 75, "", 4.0, 1.02, 4.1, ""},
        {"archer", "Arquero", 70, "", 5.6, 1.72, 2.5, ""},
        {"flamethrower", "Mago de Fuego", 80, "fire", 3.0, 0.792, 5.8, "burn"},
        {"tide", "Mago de Marea", 85, "water", 4.8, 1.65, 1.9, ""},
        {"water_mage", "Mago de Agua", 100, "water", 5.4, 1.4, 2.8, "chill"},
        {"gale", "Mago de Vendaval", 100, "wind", 6.0, 1.98, 1.8, ""},
        {"prism", "Mago de Luz", 80, "light", 5.4, 1.1, 4.5, ""},
        {"void_t", "Mago del Vacio", 130, "dark", 4.2, 0.66, 4.4, ""},
    };
    const Dictionary& towers = game_data_->TOWERS();
    // Stops the test on a wrong count, since the loop below walks rows by position and a twelfth
    // tower would read past the array. The order of the table is therefore part of what is
    // checked, not just its contents.
    ASSERT_EQ(towers.size(), 11u);
    size_t i = 0;
    for (const auto& [id, entry] : towers) {
        const Row& r = rows[i++];
        EXPECT_EQ(id.as_string(), r.id);
        EXPECT_EQ(entry.get("name").as_string(), r.name);
        EXPECT_EQ(game_data_->get_tower_name(r.id), r.name);
        // The stored type is checked apart from the value, so a cost authored as 60.0 fails here
        // even where as_int() would give 60.
        EXPECT_TRUE(entry.get("cost").is_int()) << r.id;
        EXPECT_EQ(entry.get("cost").as_int(), r.cost) << r.id;
        EXPECT_EQ(entry.get("element").as_string(), r.element) << r.id;
        EXPECT_DOUBLE_EQ(entry.get("range").as_float(), r.range) << r.id;
        EXPECT_DOUBLE_EQ(entry.get("rate").as_float(), r.rate) << r.id;
        EXPECT_DOUBLE_EQ(entry.get("dmg").as_float(), r.dmg) << r.id;
        EXPECT_EQ(entry.get("effect").as_string(), r.effect) << r.id;
    }
    const eng::Variant& freeze = towers.get("freeze", {});
    EXPECT_TRUE(freeze.get("on_path").as_bool());
    EXPECT_DOUBLE_EQ(freeze.get("freeze_aoe_range").as_float(), 3.0);
    EXPECT_DOUBLE_EQ(freeze.get("freeze_duration").as_float(), 3.0);
    EXPECT_EQ(towers.get("prism", {}).get("target_mode").as_int(), 1);
    // The key has to be absent, not present with a zero, so code that reads this entry supplies
    // its own default.
    EXPECT_FALSE(towers.get("glacier", {}).has("target_mode"));
    EXPECT_EQ(towers.get("cannon", {}).get("sprite_offset").as_vector2(), Vector2(-3, 0));
    EXPECT_DOUBLE_EQ(towers.get("cannon", {}).get("anchor_y_bias").as_float(), 26.0);
    EXPECT_EQ(game_data_->UNLOCK_BY_TIER().size(), 5u);
    EXPECT_EQ(game_data_->UNLOCK_BY_TIER()[4].as_array().back().as_string(), "void_t");
}

TEST_F(TowerTable, DefaultsForUnknownTowers) {
    start_services();
    // An unknown id is no error: the name falls back to the id itself, the summary to an empty
    // text and the base data to an empty dictionary.
    EXPECT_EQ(game_data_->get_tower_name("ballista"), "ballista");
    EXPECT_EQ(game_data_->get_tower_summary("ballista"), "");
    EXPECT_TRUE(game_data_->get_tower_base_data("ballista").empty());
    EXPECT_EQ(game_data_->get_tower_summary("freeze"),
              "Hechizo congelar. Se coloca sobre el camino y congela en area durante 3 segundos.");
}

TEST_F(TowerTable, ElementDataSharesTheTowerTable) {
    start_services();
    // Compares addresses, not contents. Two equal copies would pass a comparison of values and
    // then drift apart at the first edit through either service.
    EXPECT_EQ(&element_data_->TOWER_TYPES(), &game_data_->TOWERS());
    EXPECT_EQ(&element_data_->ENEMY_TYPES(), &game_data_->ENEMY_TYPES());
    EXPECT_EQ(&element_data_->ELEMENTS(), &game_data_->ELEMENTS());
    element_data_->TOWER_TYPES()["cannon"].dict_mut().set("cost", 61);
    EXPECT_EQ(game_data_->TOWERS().get("cannon", {}).get("cost").as_int(), 61);
    game_data_->TOWERS().set("ballista", Dictionary{{"name", "Balista"}});
    // Erases the first entry on purpose: the reload has to bring it back at the front, not append
    // it after the others, which the check of begin() below shows.
    game_data_->TOWERS().erase("cannon");
    EXPECT_TRUE(element_data_->TOWER_TYPES().has("ballista"));
    // A reload drops what tools added and restores the authored entries, in the same object.
    game_data_->reload_tower_tuning_overrides();
    EXPECT_FALSE(element_data_->TOWER_TYPES().has("ballista"));
    EXPECT_EQ(element_data_->TOWER_TYPES().get("cannon", {}).get("cost").as_int(), 60);
    EXPECT_EQ(element_data_->TOWER_TYPES().begin()->first.as_string(), "cannon");
    // The reload must refill the existing dictionary. A new object in its place would leave
    // whoever holds the old reference with stale entries.
    EXPECT_EQ(&element_data_->TOWER_TYPES(), &game_data_->TOWERS());
}

// The records handed out are kept between reads: every way the table changes gives the new
// values at the next read.
TEST_F(TowerTable, RecordsFollowEveryEditOfTheTable) {
    start_services();
    struct Edit {
        const char* how;
        // Each edit takes the new cost as its argument, so every pass writes a value that no
        // earlier pass left behind.
        std::function<void(GameData&, ElementData&, int)> apply;
    };
    const Edit edits[] = {
        {"entry set through the writable table",
         [](GameData& gd, ElementData&, int c) { gd.TOWERS()["cannon"].dict_mut().set("cost", c); }},
        {"entry set through ElementData's table",
         [](GameData&, ElementData& ed, int c) { ed.TOWER_TYPES()["cannon"].dict_mut().set("cost", c); }},
        {"whole entry replaced", [](GameData& gd, ElementData&, int c) {
             // Reads through the const table, so the set() below is the only writable access in
             // this edit. Starting from the current entry keeps the tower's other keys when the
             // whole entry is replaced.
             Dictionary e = std::as_const(gd).TOWERS().find("cannon")->as_dict();
             e.set("cost", c);
             gd.TOWERS().set("cannon", e);
         }},
        {"tuning saved", [](GameData& gd, ElementData&, int c) {
             // A failed ASSERT leaves only this lambda; the loop still goes on to compare the
             // cost.
             ASSERT_EQ(gd.save_tower_tuning_override("cannon", Dictionary{{"cost", c}}), eng::Error::OK);
         }},
    };
    int cost = 100;
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.how);
        // This read matters as much as the one after the edit: it makes the service build the
        // record, so a kept record that misses the change is caught. The costs written are 100,
        // 101, 102 and 103, so the values expected before each edit are 60 (authored), 100, 101
        // and 102.
        EXPECT_EQ(game_data_->get_tower_def("cannon").cost, cost == 100 ? 60 : cost - 1);
        e.apply(*game_data_, *element_data_, cost);
        EXPECT_EQ(game_data_->get_tower_def("cannon").cost, cost);
        ++cost;
    }
    // The authored values with the tuning file over them, and an entry that only now exists.
    testing::write_text(tuning_path(), "[cannon]\ncost = 77\n");
    // The last edit left the cost at 103. Writing the file changes nothing in memory; the reload
    // picks up the 77.
    game_data_->reload_tower_tuning_overrides();
    EXPECT_EQ(game_data_->get_tower_def("cannon").cost, 77);
    // Asks for the tower before it exists, which yields a record named after the id. Were that
    // fallback kept, the read after the set() would still say "ballista" instead of "Balista".
    EXPECT_EQ(game_data_->get_tower_def("ballista").name, "ballista");
    game_data_->TOWERS().set("ballista", Dictionary{{"name", "Balista"}});
    EXPECT_EQ(game_data_->get_tower_def("ballista").name, "Balista");
}

TEST_F(TowerTable, TuningFileAppliesAtStartUpOverTheAuthoredValues) {
    // Written before the services start, with one key for a known tower and a section for a tower
    // that has no authored entry.
    testing::write_text(tuning_path(),
                        "[cannon]\nanchor_y_bias = 30.0\n\n[ballista]\nsprite_scale = Vector2(2, 2)\n");
    start_services();
    const eng::Variant& cannon = game_data_->TOWERS().get("cannon", {});
    EXPECT_DOUBLE_EQ(cannon.get("anchor_y_bias").as_float(), 30.0);
    EXPECT_DOUBLE_EQ(element_data_->TOWER_TYPES().get("cannon", {}).get("anchor_y_bias").as_float(), 30.0);
    // Tuning is laid over the entry key by key: the file names only anchor_y_bias, so the other
    // bias and the cost keep their authored values.
    EXPECT_DOUBLE_EQ(cannon.get("anchor_x_bias").as_float(), 4.0);
    EXPECT_EQ(cannon.get("cost").as_int(), 60);
    // A section in the file tunes an existing tower but does not create one.
    EXPECT_FALSE(game_data_->TOWERS().has("ballista"));
    // The base data stays the authored 26.0 while the live table says 30.0, so a tool can still
    // tell a tuned value from its origin.
    EXPECT_DOUBLE_EQ(game_data_->get_tower_base_data("cannon").get("anchor_y_bias").as_float(), 26.0);
}

TEST_F(TowerTable, SaveReloadRoundTripKeepsOtherSections) {
    testing::write_text(tuning_path(),
                        "[lancer]\nsprite_scale = Vector2(0.5, 0.5)\n\n[prism]\nshadow_alpha = 0.9\n");
    start_services();
    ASSERT_EQ(game_data_->TOWERS().get("lancer", {}).get("sprite_scale").as_vector2(), Vector2(0.5, 0.5));

    // Neither key is in the file yet, and the file's sprite_scale is not in here, so the save has
    // to merge the two sets.
    Dictionary ov{{"ground_anchor_y", 12.5}, {"sprite_offset", Vector2(3, -4)}};
    ASSERT_EQ(game_data_->save_tower_tuning_override("lancer", ov), eng::Error::OK);
    // Live at once, through both services.
    EXPECT_DOUBLE_EQ(element_data_->TOWER_TYPES().get("lancer", {}).get("ground_anchor_y").as_float(), 12.5);
    EXPECT_EQ(game_data_->TOWERS().get("lancer", {}).get("sprite_scale").as_vector2(), Vector2(0.5, 0.5));

    eng::ConfigFile cfg;
    ASSERT_EQ(cfg.load(tuning_path()), eng::Error::OK);
    EXPECT_EQ(cfg.get_sections(), (std::vector<std::string>{"lancer", "prism"}));
    // The key already in the file comes first, then the new ones in the order of ov. A save that
    // replaced the section would lose sprite_scale.
    EXPECT_EQ(cfg.get_section_keys("lancer"),
              (std::vector<std::string>{"sprite_scale", "ground_anchor_y", "sprite_offset"}));
    EXPECT_DOUBLE_EQ(cfg.get_value("prism", "shadow_alpha").as_float(), 0.9);

    // A developer tool edits the entry directly; a reload brings back authored + file.
    game_data_->TOWERS()["lancer"].dict_mut().set("ground_anchor_y", 99.0);
    // Neither direct edit is saved to the file. The reload must undo both: ground_anchor_y goes
    // from 99.0 back to the saved 12.5, and the cost, which the file does not mention, from 1 to
    // the authored 80.
    game_data_->TOWERS()["prism"].dict_mut().set("cost", 1);
    game_data_->reload_tower_tuning_overrides();
    const eng::Variant& lancer = element_data_->TOWER_TYPES().get("lancer", {});
    EXPECT_DOUBLE_EQ(lancer.get("ground_anchor_y").as_float(), 12.5);
    EXPECT_EQ(lancer.get("sprite_offset").as_vector2(), Vector2(3, -4));
    EXPECT_EQ(game_data_->TOWERS().get("prism", {}).get("cost").as_int(), 80);
    EXPECT_DOUBLE_EQ(game_data_->TOWERS().get("prism", {}).get("shadow_alpha").as_float(), 0.9);
    // Saving writes to the file and the live table but leaves the authored base at 0.0.
    EXPECT_DOUBLE_EQ(game_data_->get_tower_base_data("lancer").get("ground_anchor_y").as_float(), 0.0);

    // A new start of the game sees the saved tuning.
    start_services();
    EXPECT_DOUBLE_EQ(element_data_->TOWER_TYPES().get("lancer", {}).get("ground_anchor_y").as_float(), 12.5);
}

TEST_F(TowerTable, SaveCreatesTheFolderAndRefusesUnknownTowers) {
    start_services();
    EXPECT_EQ(game_data_->save_tower_tuning_override("ballista", Dictionary{{"sprite_scale", Vector2(1, 1)}}),
              eng::Error::ERR_DOES_NOT_EXIST);
    // Checked before the valid save below, which does create the file: a refused save must leave
    // nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(tuning_path()));
    ASSERT_EQ(game_data_->save_tower_tuning_override("archer", Dictionary{{"shadow_scale", 2.5}}), eng::Error::OK);
    EXPECT_TRUE(std::filesystem::exists(tuning_path()));
    EXPECT_DOUBLE_EQ(game_data_->TOWERS().get("archer", {}).get("shadow_scale").as_float(), 2.5);
}

TEST_F(TowerTable, MalformedTuningFileLeavesTheAuthoredValues) {
    // The first assignment is well formed; the errors come after it, an empty value and an
    // unclosed section header.
    testing::write_text(tuning_path(), "[cannon]\nanchor_y_bias = 30.0\ncost = \n[broken\n");
    // Has to exist before the services start, because the message is logged while they load the
    // file.
    eng::LogCapture log;
    start_services();
    // One bad line discards the whole file: even the valid 30.0 that precedes the error is not
    // applied.
    EXPECT_DOUBLE_EQ(game_data_->TOWERS().get("cannon", {}).get("anchor_y_bias").as_float(), 26.0);
    EXPECT_TRUE(log.contains("No pude cargar tower_tuning_overrides.cfg: " +
                             std::to_string(eng::error_code(eng::Error::ERR_PARSE_ERROR))))
        << (log.lines().empty() ? "" : log.lines().back());
}

TEST_F(TowerTable, NoTuningFileLogsNothing) {
    eng::LogCapture log;
    start_services();
    // front() is evaluated only when the check fails, and then there is at least one line to show.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_DOUBLE_EQ(game_data_->TOWERS().get("cannon", {}).get("anchor_y_bias").as_float(), 26.0);
}

TEST_F(TowerTable, SaveOverAnUnreadableFileKeepsItAndFails) {
    // The damage sits in [prism] while the save below is for lancer, so the refusal does not
    // depend on which section is being saved.
    const std::string broken = "[cannon]\nanchor_y_bias = 30.0\n[prism]\nshadow_alpha = (\n";
    testing::write_text(tuning_path(), broken);
    start_services();
    eng::Error err = game_data_->save_tower_tuning_override("lancer", Dictionary{{"ground_anchor_y", 5.0}});
    EXPECT_NE(err, eng::Error::OK);
    // The text must be unchanged to the byte. Writing out only what could be parsed would destroy
    // the developer's other values.
    EXPECT_EQ(testing::read_text(tuning_path()), broken);
    // A failed save is not applied in memory either, so the live table and the file do not
    // disagree.
    EXPECT_DOUBLE_EQ(game_data_->TOWERS().get("lancer", {}).get("ground_anchor_y").as_float(), 0.0);
}

}  // namespace
}  // namespace game
