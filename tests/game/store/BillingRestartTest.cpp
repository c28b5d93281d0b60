// A paid pack survives a killed game at every step: the game is dropped mid-purchase and
// started again over the same user folder and the same store, and the player ends with exactly
// one pack, the store with the token consumed.
#include "engine/core/Log.hpp"
#include "game/store/StoreFixture.hpp"
#include "support/TestFiles.hpp"

namespace storetest {

class BillingRestartTest : public StoreFixture {
protected:
    // Saves from the n-th on (counting from 1) never reach the disk, as if the game died there.
    void kill_at_save(int n) {
        auto count = std::make_shared<int>(0);
        rs->progress_saved.connect([count, n](bool, const std::string&) {
            if (++*count == n - 1) eng::OS::set_write_fault_for_tests(eng::WriteFault::FailBeforeRename);
        });
        if (n == 1) eng::OS::set_write_fault_for_tests(eng::WriteFault::FailBeforeRename);
    }

    // The next start: the store connects, reports what it still owns and consumes on request.
    void restart_and_settle() {
        eng::OS::set_write_fault_for_tests(eng::WriteFault::None);
        restart();
        connect_store();
        while (billing_client->answer_consume(true)) pump();
        pump();
    }
};

TEST_F(BillingRestartTest, KilledAtAnyStepTheGameGrantsExactlyOnePack) {
    enum Step { BeforeLedgerWrite, AfterLedgerWrite, AfterGrantSaved, AfterConsumed };
    const char* names[] = {"before the ledger write", "after the ledger write, before the grant's save",
                           "after the grant's save, before the consumption", "after the consumption"};
    for (Step step : {BeforeLedgerWrite, AfterLedgerWrite, AfterGrantSaved, AfterConsumed}) {
        SCOPED_TRACE(names[step]);
        store = std::make_shared<FakeStore>();
        rs = nullptr;
        tree_.reset();
        std::filesystem::remove_all(user_dir_);
        std::filesystem::create_directories(user_dir_);
        start();
        rs->_write_diamonds(5);
        ASSERT_TRUE(rs->save_progress("setup"));
        connect_store();

        if (step == BeforeLedgerWrite) kill_at_save(1);
        if (step == AfterLedgerWrite) kill_at_save(2);
        billing_client->bought("tok-9", {MEDIUM});
        pump();
        if (step == AfterConsumed) {
            ASSERT_TRUE(billing_client->answer_consume(true));
            pump();
        }
        // The game dies here (nothing after this point reaches the disk or the store).
        restart_and_settle();
        EXPECT_EQ(rs->diamonds, 5 + 220);
        EXPECT_TRUE(store->owned.empty());
        EXPECT_EQ(store->consumed, 1);
        EXPECT_EQ(logged_count("iap.completed"), step <= AfterLedgerWrite ? 1 : 0);

        // And once more: nothing is left to grant.
        restart_and_settle();
        EXPECT_EQ(rs->diamonds, 5 + 220);
        EXPECT_EQ(logged_count("iap.completed"), 0);
        EXPECT_TRUE(rs->iap_ledger.empty());
    }
}

TEST_F(BillingRestartTest, ARefusedConsumptionIsFinishedAtTheNextStartWithoutASecondGrant) {
    start();
    connect_store();
    billing_client->bought("tok-1", {LARGE});
    pump();
    ASSERT_TRUE(billing_client->answer_consume(false));
    pump();
    EXPECT_EQ(rs->diamonds, 600);
    restart_and_settle();
    EXPECT_EQ(rs->diamonds, 600);
    EXPECT_EQ(store->consumed, 1);
    EXPECT_EQ(logged_count("iap.completed"), 0);
}

TEST_F(BillingRestartTest, APackPaidInAnEarlierRunIsGrantedOverTheLoadedSave) {
    // The player's run is on disk; the store still owns a pack that run never saw.
    start();
    rs->_write_diamonds(40);
    rs->nodes_done = 3;
    ASSERT_TRUE(rs->save_progress("setup"));
    store->owned["paid-yesterday"] = FakeStore::Purchase{{SMALL}, game::billing::PURCHASED};

    restart();  // nothing has loaded the save yet when the store answers
    connect_store();
    EXPECT_EQ(rs->diamonds, 120);
    EXPECT_EQ(rs->nodes_done, 3);  // the run was loaded, not replaced
    EXPECT_TRUE(logged(std::string("iap.completed:") + SMALL + ":80"));
    std::vector<std::string> triggers = save_triggers();
    ASSERT_FALSE(triggers.empty());
    EXPECT_EQ(triggers.back(), "iap_diamonds_pack_small");
    ASSERT_TRUE(billing_client->answer_consume(true));
    pump();
    EXPECT_TRUE(store->owned.empty());
}

TEST_F(BillingRestartTest, AFailedSaveRollsTheGrantBackAndTheStoreIsAskedAgain) {
    start();
    connect_store();
    kill_at_save(2);
    billing_client->bought("tok-1", {SMALL});
    pump();
    // The grant could not be written: no diamonds, no consumption, no completion.
    EXPECT_EQ(rs->diamonds, 0);
    EXPECT_TRUE(billing_client->consume_requests.empty());
    EXPECT_EQ(logged_count("iap.completed"), 0);
    EXPECT_EQ(bm->get_status_message(), "No se pudo guardar la compra; se reintentara.");
    // The disk works again; the retry clock asks the store, which still owns the token.
    eng::OS::set_write_fault_for_tests(eng::WriteFault::None);
    for (int i = 0; i < 6; ++i) tree_->process_frame(1.0);
    billing_client->owned_answer();
    pump();
    EXPECT_EQ(rs->diamonds, 80);
    ASSERT_TRUE(billing_client->answer_consume(true));
    pump();
    EXPECT_EQ(store->consumed, 1);
}

// A ledger record whose granted mark is missing or unreadable was saved with its diamonds (the
// mark and the grant reach the disk in one write): it counts as granted and is only consumed.
// A record of another shape is kept and counts as granted too. A token whose mark reads false
// was written before its grant and is still granted once.
TEST_F(BillingRestartTest, ARecordWithoutItsMarkIsNeverGrantedAgainWhileAPendingTokenIs) {
    using eng::Dictionary;
    using eng::Variant;
    start();
    rs->_write_diamonds(100);
    rs->iap_ledger = Dictionary{{"tok-no-mark", Dictionary{{"product_id", SMALL}}},
                                {"tok-bad-mark", Dictionary{{"product_id", SMALL}, {"granted", "si"}}},
                                {"tok-odd", Variant(5)},
                                {"tok-pending", Dictionary{{"product_id", SMALL}, {"granted", false}}}};
    ASSERT_TRUE(rs->save_progress("setup"));
    std::string bytes;
    ASSERT_EQ(eng::OS::read_file(rs->get_save_storage_path(), bytes), eng::Error::OK);
    for (const char* t : {"tok-no-mark", "tok-bad-mark", "tok-odd", "tok-pending"})
        store->owned[t] = FakeStore::Purchase{{SMALL}, game::billing::PURCHASED};

    restart();
    eng::LogCapture log;
    const game::SaveLoadOutcome out = rs->load_progress();
    ASSERT_TRUE(out);
    EXPECT_EQ(rs->iap_ledger.get(Variant("tok-no-mark")).get("granted", Variant()), Variant(true));
    EXPECT_EQ(rs->iap_ledger.get(Variant("tok-bad-mark")).get("granted", Variant()), Variant(true));
    EXPECT_EQ(rs->iap_ledger.get(Variant("tok-odd")), Variant(5));  // kept as it was
    EXPECT_EQ(rs->iap_ledger.get(Variant("tok-pending")).get("granted", Variant()), Variant(false));
    for (const char* t : {"tok-no-mark", "tok-bad-mark", "tok-odd"}) EXPECT_TRUE(log.contains(t)) << t;
    EXPECT_FALSE(log.contains("tok-pending"));
    // The save's copy keeps the records as they were.
    ASSERT_FALSE(out.kept_copy.empty());
    EXPECT_EQ(testfiles::read_text(out.kept_copy), bytes);

    // The store reports all four: one pack is granted, four are consumed.
    connect_store();
    while (billing_client->answer_consume(true)) pump();
    pump();
    EXPECT_EQ(rs->diamonds, 100 + 80);
    EXPECT_EQ(logged_count("iap.completed"), 1);
    EXPECT_TRUE(store->owned.empty());
    EXPECT_EQ(store->consumed, 4);
    restart_and_settle();
    EXPECT_EQ(rs->diamonds, 180);
    EXPECT_EQ(logged_count("iap.completed"), 0);
}

}  // namespace storetest
