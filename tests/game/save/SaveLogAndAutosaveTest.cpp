// The save log (one line per attempt, failed ones included), the outcomes of a save that cannot
// be written, clearing the save, and the autosave on the application's pause, close and back.
#include <regex>

#include "engine/core/Log.hpp"
#include "engine/platform/App.hpp"
#include "game/save/SaveFixture.hpp"

using eng::Variant;
using namespace savetest;

namespace {
// A regex fragment for the start of a log line: date, T and time to the second in brackets, then
// one space. Tests append the rest and use regex_match, which must cover the whole line, so stray
// text before or after fails.
const char* const STAMP = R"(\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\] )";

// Puts a backslash before each regex metacharacter, so a path such as a.cfg becomes a\.cfg and its
// dot matches only a dot.
std::string quote_re(const std::string& s) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    // In the default replacement syntax only $ is special: the backslash is copied as it stands
    // and $& inserts the matched character.
    return std::regex_replace(s, special, R"(\$&)");
}
}  // namespace

// Three attempts run in turn: one succeeds, one is blocked at the file and one at its folder. The
// log grows 1, 2, 3, since clearing the save leaves earlier log lines in place.
TEST_F(SaveFixture, EachSaveAttemptLogsOneLine) {
    rs->enter_node(0, "combat");
    rs->nodes_done = 3;
    ASSERT_TRUE(rs->save_progress("manual_button"));
    ASSERT_EQ(log_lines().size(), 1u);
    std::string ok_line = std::string(STAMP) +
                          R"(\[OK\] trigger=manual_button world=1 node=0 nodes_done=3 path=user://saves/current_run\.cfg )" +
                          R"(detail=Partida guardada en el dispositivo\. path=)" + quote_re(save_file());
    EXPECT_TRUE(std::regex_match(log_lines()[0], std::regex(ok_line))) << log_lines()[0];
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], std::make_pair(true, std::string("Partida guardada en el dispositivo.")));

    // A folder where the file should be: both addresses fail, with the error code and the path.
    rs->clear_saved_progress();
    // The first save has to be gone by now, because create_directories cannot make a folder where
    // a regular file stands.
    fs::create_directories(save_file());
    EXPECT_FALSE(rs->save_progress("shop_upgrade_purchase"));
    ASSERT_EQ(log_lines().size(), 2u);
    std::string write_failed = std::string(STAMP) + R"(\[ERROR\] trigger=shop_upgrade_purchase world=1 node=0 )" +
                               R"(nodes_done=3 path=user://saves/current_run\.cfg detail=Error \d+ al guardar\. path=)" +
                               quote_re(save_file());
    EXPECT_TRUE(std::regex_match(log_lines()[1], std::regex(write_failed))) << log_lines()[1];
    // The signal carries a plain message; the error code and path appear only in the log.
    EXPECT_EQ(saved.back(), std::make_pair(false, std::string("No se pudo guardar la partida.")));
    // A folder at the save's path does not count as a save.
    EXPECT_FALSE(rs->has_saved_progress());
    EXPECT_FALSE(fs::exists(save_file() + ".tmp"));

    // A file where the save folder should be.
    fs::remove_all(user_dir_ + "/saves");
    write_text(user_dir_ + "/saves", "not a folder");
    // With no argument the trigger is "manual", as the expected line below shows.
    EXPECT_FALSE(rs->save_progress());
    ASSERT_EQ(log_lines().size(), 3u);
    std::string folder_failed = std::string(STAMP) + R"(\[ERROR\] trigger=manual world=1 node=0 nodes_done=3 )" +
                                R"(path=user://saves/current_run\.cfg detail=No se pudo preparar la carpeta de guardado\.)";
    EXPECT_TRUE(std::regex_match(log_lines()[2], std::regex(folder_failed))) << log_lines()[2];
    EXPECT_EQ(saved.back(), std::make_pair(false, std::string("No se pudo preparar la carpeta de guardado.")));
    // A failed save must not delete or replace whatever blocks its folder.
    EXPECT_EQ(read_text(user_dir_ + "/saves"), "not a folder");
}

// The file holds 12 diamonds and memory reaches 42 when the second write fails. Both must survive:
// memory still says 42, and a restart loads 12.
TEST_F(SaveFixture, FailedWriteKeepsTheOldFileAndTheFields) {
    rs->add_diamonds(12);
    ASSERT_TRUE(rs->save_progress());
    const std::string old_text = read_text(save_file());
    rs->add_diamonds(30);
    // The fault stays set until it is cleared. The save is checked with EXPECT, not ASSERT, so a
    // wrong result still reaches the line that clears it.
    eng::OS::set_write_fault_for_tests(eng::WriteFault::FailBeforeRename);
    EXPECT_FALSE(rs->save_progress());
    eng::OS::set_write_fault_for_tests(eng::WriteFault::None);
    EXPECT_EQ(read_text(save_file()), old_text);
    EXPECT_EQ(rs->diamonds, 42);
    EXPECT_EQ(log_lines().size(), 2u);

    restart();
    ASSERT_TRUE(rs->load_progress());
    EXPECT_EQ(rs->diamonds, 12);
}

// Logging is secondary: when its folder or its file cannot be opened, the save still succeeds and
// signals success, and the problem shows up only as an engine log message.
TEST_F(SaveFixture, LogThatCannotBeOpenedLeavesTheSaveAlone) {
    write_text(user_dir_ + "/logs", "a file where the log folder should be");
    eng::LogCapture capture;
    rs->add_diamonds(1);
    EXPECT_TRUE(rs->save_progress());
    EXPECT_TRUE(capture.contains("[Save] No se pudo preparar el directorio de logs: " + user_dir_ + "/logs"));

    fs::remove(user_dir_ + "/logs");
    // This also creates the parent logs folder, so preparing the folder now works and the failure
    // moves on to opening the file.
    fs::create_directories(log_file());  // a folder where the log file should be
    // Emptied so that the next check sees only messages from the second save.
    capture.clear();
    EXPECT_TRUE(rs->save_progress());
    EXPECT_TRUE(capture.contains("[Save] No se pudo abrir el log de guardado."));
    EXPECT_EQ(saved.size(), 2u);
    EXPECT_TRUE(saved[0].first && saved[1].first);
}

TEST_F(SaveFixture, LogLinesStayOneLinePerAttempt) {
    rs->add_diamonds(1);
    EXPECT_TRUE(rs->save_progress("iap_pack\nsmall"));
    // The line break in the trigger becomes a space in the log; written raw, it would split this
    // attempt into two lines.
    ASSERT_EQ(log_lines().size(), 1u);
    EXPECT_NE(log_lines()[0].find("trigger=iap_pack small "), std::string::npos);
    EXPECT_EQ(saved_trigger(), "iap_pack\nsmall");  // the file keeps it exactly
}

TEST_F(SaveFixture, ClearingTheSave) {
    rs->clear_saved_progress();  // nothing there: nothing happens
    EXPECT_FALSE(rs->has_saved_progress());
    EXPECT_FALSE(rs->can_resume_run());

    rs->add_diamonds(3);
    ASSERT_TRUE(rs->save_progress());
    EXPECT_TRUE(rs->has_saved_progress());
    restart();
    EXPECT_TRUE(rs->can_resume_run());  // a save on disk, nothing in memory
    rs->clear_saved_progress();
    EXPECT_FALSE(rs->has_saved_progress());
    EXPECT_FALSE(fs::exists(save_file()));

    // A new run writes its own save at once (it holds the diamonds that outlive the run).
    ASSERT_TRUE(rs->save_progress());
    rs->new_run();
    EXPECT_TRUE(rs->has_saved_progress());
    // The trigger tells the run's own save apart from the manual one made just before it.
    EXPECT_EQ(saved_trigger(), "new_run");
    ASSERT_TRUE(rs->save_progress());
    rs->reset_all_progress();
    // Unlike new_run, a full reset leaves no save behind.
    EXPECT_FALSE(rs->has_saved_progress());
}

TEST_F(SaveFixture, StageTriggersReachTheFile) {
    rs->map_data = eng::Dictionary{{"nodes", rstest::make_stage_nodes()}};
    rs->unlock_stage(2);
    EXPECT_EQ(saved_trigger(), "stage_unlock");
    rs->advance_to_stage(2);
    EXPECT_EQ(saved_trigger(), "advance_stage_2");
    // One line per call: unlocking and advancing each save exactly once.
    EXPECT_EQ(log_lines().size(), 2u);
}

// ---------------------------------------------------------------- autosave

TEST_F(SaveFixture, AutosaveOnlyWhenThereIsProgress) {
    // A fresh start: no run, no diamonds.
    for (eng::InputType t : {eng::InputType::AppPause, eng::InputType::AppClose, eng::InputType::AppBack})
        EXPECT_FALSE(route(t));
    EXPECT_FALSE(fs::exists(save_file()));
    // No log line either: with nothing to keep, the autosave does not even count as an attempt.
    EXPECT_FALSE(fs::exists(log_file()));

    // A single diamond is enough progress, even with no run started.
    rs->add_diamonds(1);
    const std::pair<eng::InputType, const char*> cases[] = {
        {eng::InputType::AppPause, "application_paused"},
        {eng::InputType::AppClose, "close_request"},
        {eng::InputType::AppBack, "go_back_request"},
    };
    for (const auto& [type, trigger] : cases) {
        EXPECT_FALSE(route(type)) << trigger;  // never consumed
        EXPECT_EQ(saved_trigger(), trigger);
    }
    EXPECT_EQ(log_lines().size(), 3u);

    // Other input saves nothing; a paused tree still autosaves.
    EXPECT_FALSE(route(eng::InputType::AppResume));
    tree->set_paused(true);
    route(eng::InputType::AppClose);
    // Three from the loop plus the close on the paused tree; the resume added none.
    EXPECT_EQ(log_lines().size(), 4u);
}

TEST_F(SaveFixture, AutosaveDuringAnAutosaveDoesNothing) {
    rs->add_diamonds(1);
    int nested = 0;
    // The signal fires while the autosave is still running, so the close routed here arrives
    // inside it. It must return without saving; a second save would signal again and push nested
    // past 1.
    rs->progress_saved.connect([&](bool, const std::string&) {
        ++nested;
        route(eng::InputType::AppClose);  // the window closes while the pause save runs
    });
    route(eng::InputType::AppPause);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(log_lines().size(), 1u);
    EXPECT_EQ(saved_trigger(), "application_paused");
    EXPECT_FALSE(rs->_autosave_in_progress);
    route(eng::InputType::AppBack);  // the guard is released afterwards
    // The listener is still connected, so this save gets a nested close too, yet the log grows by
    // only one.
    EXPECT_EQ(log_lines().size(), 2u);
}

namespace {
// A screen that takes every event for itself (a back button handler, a modal overlay).
class GreedyScreen : public eng::Node {
public:
    GreedyScreen() : eng::Node("Greedy") { set_process_input(true); }
    // Returning true marks the event as consumed, which route reports back to its caller.
    bool _input(const eng::InputEvent&) override { return true; }
};
}  // namespace

TEST_F(SaveFixture, AutosaveRunsEvenWhenAScreenConsumesTheRequest) {
    rs->add_diamonds(1);
    tree->get_root()->add_child(std::make_unique<GreedyScreen>());
    EXPECT_TRUE(route(eng::InputType::AppBack));  // the screen took it
    EXPECT_EQ(saved_trigger(), "go_back_request");
    EXPECT_EQ(log_lines().size(), 1u);
}

// Goes through App::dispatch instead of the fixture's route: a pressed Escape key must end in the
// same save as a back request.
TEST_F(SaveFixture, AppDeliversEscapeAndCloseToTheAutosave) {
    eng::AppOptions o;
    o.headless = true;
    eng::App app(o);
    rs->add_diamonds(1);
    eng::InputEvent esc;
    esc.type = eng::InputType::Key;
    esc.key = eng::Key::Escape;
    esc.pressed = true;
    app.dispatch(*tree, esc);
    EXPECT_EQ(saved_trigger(), "go_back_request");
    eng::InputEvent close;
    close.type = eng::InputType::AppClose;
    app.dispatch(*tree, close);
    EXPECT_EQ(saved_trigger(), "close_request");
}

TEST_F(SaveFixture, SavingFromAnEmptyUserFolderCreatesTheFolders) {
    // The running game goes before its folder is deleted; restart then sets up a fresh one.
    tree.reset();
    fs::remove_all(user_dir_);
    restart();
    rs->add_diamonds(1);
    EXPECT_TRUE(rs->save_progress());
    EXPECT_TRUE(fs::is_regular_file(save_file()));
    // The log's folder was deleted as well, so this line shows that it is created again too.
    EXPECT_EQ(log_lines().size(), 1u);
}
