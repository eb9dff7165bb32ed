/*
 * Plays whole launches of the game against a simulated cloud and checks that no diamond is lost or
 * given twice. The fixture's handlers stand on the Java side of the bridge, read its switches at
 * each call, log the request and reply through Answers at the timing under test. A launch reopens
 * the store, requests the check and steps it until both the check and the repository have settled.
 * The check either restores the cloud's player or uploads the local one, and a stored ledger of
 * grants the cloud is not known to hold lets a restore add them back. Later tests forge or damage
 * that ledger, and the last ones walk through every sequence of several kinds of launch.
 */
#include "services/data/bonus_dia_presenter.h"
#include "services/data/record_format.h"
#include "services/data/unbacked_grants.h"
#include "tests/services/answers.h"
#include "tests/services/services_test.h"
#include "tests/support/store_commits.h"
#include "tests/support/store_statement.h"

namespace {

using java_classes::STORAGE_CLIENT;

// A new Player already has a starting balance, so that is taken off first and the record ends with
// exactly the given number. The false keeps the amount out of the total won in play, which
// CarriesTheTotalWonInPlayToo relies on.
Player playerWith(unsigned diamonds) {
    Player record;
    record.subDiamond(record.diamondCount());
    record.addDiamond(diamonds, false);
    return record;
}

// A cloud that works unless the test says otherwise.
class CloudSync : public ServicesTest, public testing::WithParamInterface<Timing> {
protected:
    // The handlers look at the switches when they are called, so a test can change the cloud's
    // behaviour between two launches, or between two steps, without defining anything again.
    CloudSync() {
        javaSide.define(java_classes::GAMES_SERVICES, "silentSignInStatus", [this] { return signIn; });
        javaSide.define(STORAGE_CLIENT, "isAvailable", [this] { return available; });
        javaSide.define(STORAGE_CLIENT, "auth", [this] {
            calls.push_back("auth");
            answer("auth", authenticates ? notices::onAuthSuccess : notices::onAuthFailure);
        });
        // The answer is sent before the call returns, so with BeforeTheCallReturns the notice
        // arrives while the caller does not yet know that its request was accepted. What the
        // answer says is decided when it is delivered, because answerLoad() reads the blob only
        // then.
        javaSide.define(STORAGE_CLIENT, "load", [this] {
            calls.push_back("load");
            if (startsRequests) answer("load", [this] { answerLoad(); });
            return startsRequests;
        });
        // The blob changes at the request and not at the answer. Holding back the answer to a save
        // therefore gives an upload that has landed without the game knowing. A refused save
        // changes nothing and gets no answer.
        javaSide.define(STORAGE_CLIENT, "save", [this](const java::ByteArray& bytes) {
            calls.push_back("save");
            if (!startsRequests) return false;
            if (loadsAndSaves || failedSavesLand) blob = bytes;
            answer("save", loadsAndSaves ? notices::onSaveSuccess : notices::onSaveFailure);
            return true;
        });
        // 7 differs from both a new player's 300 and the cloud's 5000, so a balance tells which
        // record it came from.
        PlayerDefaultRepository{}.save(&local);
    }

    // An outcome parked in `late` is outside the reach of Answers, so no amount of stepping
    // delivers it. The test either calls it itself or drops it, as if the game had ended first.
    void answer(std::string_view request, std::function<void()> outcome) {
        if (request == stalled)
            late = std::move(outcome);
        else
            answers.send(std::move(outcome));
    }

    // The flag passed with a failure separates two cases: true means that the cloud was reached
    // and holds nothing, which completes the check, and false means that the load itself failed,
    // after which the next launch has to check again.
    void answerLoad() const {
        if (loadsAndSaves && blob) return notices::onLoadSuccess(*blob);
        notices::onLoadFailure(loadsAndSaves);
    }

    void step() {
        sync.progress();
        cloud.progress();
    }

    // Waits for both sides, since an idle check does not by itself mean that the repository's
    // request is over. A launch that never settles fails here once stepUntil() runs out of steps,
    // instead of hanging.
    void stepUntilResolved() {
        const auto resolved = [&] {
            return sync.status() == CloudDataSyncronizer::Idle && cloud.status() != CloudRepository::Loading &&
                   cloud.status() != CloudRepository::Saving;
        };
        EXPECT_TRUE(answers.stepUntil([&] { step(); }, resolved));
    }

    // Returns the requests that reached the Java side.
    std::vector<std::string> launch() {
        // The log is emptied on return, so each launch reports its own requests. A test that calls
        // syncRequest() directly leaves its requests in `calls` and must clear them before it
        // compares the next launch.
        relaunch();
        sync.syncRequest();
        stepUntilResolved();
        return std::exchange(calls, {});
    }

    // The mark says that a check has been completed, by a restore or by finding the cloud empty.
    // With it a launch normally uploads, and without it a launch loads. A mark set too early would
    // let a poorer local record overwrite the cloud's.
    static bool isMarked() { return GameSettingRepository{}.load()->isLoadedFromFirebase(); }
    // What a second connection to the store sees, which is only what has been flushed.
    engine::Bytes flushed(const char* key) const { return engine::SettingsStore{folder.path("settings.db")}.read(key); }

    const Player local = playerWith(7);
    const Player remote = playerWith(5000);

    // 1 lets the check go on, 0 and 3 keep it waiting, and 2 ends it before any request.
    int signIn = 1;
    bool available = true;
    bool authenticates = true;
    // Whether load and save are accepted at all. A refused request returns false and is never
    // answered, unlike one that is accepted and then fails through loadsAndSaves.
    bool startsRequests = true;
    bool loadsAndSaves = true;
    // Whether an upload that is answered with a failure has landed all the same.
    bool failedSavesLand = true;
    // No value means a cloud that holds nothing, which is a normal state. A value of zero bytes is
    // a copy that cannot be read, and the check treats it as damage.
    std::optional<engine::Bytes> blob = packRecord(remote);
    // The request whose answer is held back in `late` until the test sends it.
    std::string stalled;
    // Being set is the sign that the stalled request has been made, and tests step until they see
    // it. It has to be null again before the next stall, or that wait would end at once.
    std::function<void()> late;

    std::vector<std::string> calls;
    // Declared after the blob and the log, so it is destroyed before them and its threads are
    // joined while the data they read still exists.
    Answers answers{GetParam()};
    CloudDataSyncronizer& sync = CloudDataSyncronizer::instance();
    PlayerCloudRepository& cloud = PlayerCloudRepository::instance();
};

INSTANTIATE_TEST_SUITE_P(Answered, CloudSync, EVERY_TIMING);

TEST_P(CloudSync, TheFirstCheckRestoresAndLaterOnesUpload) {
    EXPECT_THAT(launch(), ElementsAre("auth", "load"));
    EXPECT_EQ(player(), remote);

    // 5000 less 30 is 4970, so the upload carries the restored balance and not the old local 7.
    DiamondConsumer::instance().useDiamond(30);
    EXPECT_THAT(launch(), ElementsAre("auth", "save"));
    EXPECT_EQ(cloud.status(), CloudRepository::Saved);
    EXPECT_EQ(player().diamondCount(), 4970U);
    EXPECT_EQ(blob, stored("PLAYER"));

    // The mark is still there, so this launch uploads too, and the failed answer must replace the
    // Saved of the launch before.
    loadsAndSaves = false;
    launch();
    EXPECT_EQ(cloud.status(), CloudRepository::Failed);
}

TEST_P(CloudSync, AnEmptyCloudGetsTheLocalRecordAtTheNextLaunch) {
    blob.reset();
    // Finding nothing completes the check, but the upload waits for the next launch: this one ends
    // after its load.
    EXPECT_THAT(launch(), ElementsAre("auth", "load"));
    EXPECT_EQ(player(), local);
    EXPECT_THAT(launch(), ElementsAre("auth", "save"));
    EXPECT_EQ(blob, packRecord(local));
}

TEST_P(CloudSync, ACheckThatFailsTouchesNothingAndIsTriedAgain) {
    // A Java side that cannot be asked to authenticate.
    java::InProcessBridge withoutAuth;
    // This bridge answers the two questions that come before authentication and defines no "auth",
    // so the check gets as far as asking and no further.
    withoutAuth.define(java_classes::GAMES_SERVICES, "silentSignInStatus", [this] { return signIn; });
    withoutAuth.define(STORAGE_CLIENT, "isAvailable", [this] { return available; });

    // Each fault strikes earlier than the ones before it.
    const std::tuple<const char*, std::function<void()>, size_t> cases[] = {
        {"a garbled blob", [&] { blob = bytesOf("\x93garbage"); }, 2},
        {"an empty blob", [&] { blob->clear(); }, 2},
        {"a failed load", [&] { loadsAndSaves = false; }, 2},
        {"a refused load", [&] { startsRequests = false; }, 2},
        {"failed authentication", [&] { authenticates = false; }, 1},
        {"no authentication to ask for", [&] { java::setBridge(&withoutAuth); }, 0},
        {"no storage", [&] { available = false; }, 0},
        {"no sign-in", [&] { available = true, signIn = 2; }, 0},
        {"no Java side", [&] { java::setBridge(nullptr); }, 0},
    };
    // The faults pile up, as a case does not undo the one before it. That is why the order
    // matters: a refused load placed after failed authentication would never be reached. Each
    // launch is a first check again because none of the failures leaves the mark, and the number
    // of requests falls from 2 to 1 to 0.
    for (const auto& [name, spoil, requests] : cases) {
        spoil();
        testing::internal::CaptureStderr();
        EXPECT_EQ(launch().size(), requests) << name;
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_EQ(player(), local) << name;
        EXPECT_FALSE(isMarked()) << name;
        // Only a copy that came and cannot be read is damage to speak of.
        const bool unreadable = name == std::string_view{"a garbled blob"} || name == std::string_view{"an empty blob"};
        EXPECT_EQ(logged.find("the cloud's copy of the player cannot be read") != std::string::npos, unreadable)
            << name;
    }
}

TEST_P(CloudSync, WaitsForTheSignInAndIgnoresASecondRequest) {
    sync.syncRequest();
    // Both values mean that the sign-in is still undecided, and neither may end the check or start
    // a request.
    for (const int pending : {0, 3}) {
        signIn = pending;
        step();
        EXPECT_EQ(sync.status(), CloudDataSyncronizer::WaitingForSignIn);
    }
    signIn = 1;
    step();
    // The second request must not restart the check, or "auth" would be logged twice. The status
    // is WaitingForAuth with every timing, because even an answer given within the call is taken
    // up only by a later step.
    sync.syncRequest();
    EXPECT_EQ(sync.status(), CloudDataSyncronizer::WaitingForAuth);
    stepUntilResolved();
    EXPECT_THAT(calls, ElementsAre("auth", "load"));
}

TEST_P(CloudSync, GivesUpInTimeAndIgnoresWhatAnswersLate) {
    const std::pair<const char*, std::function<void()>> stalls[] = {
        {"sign-in", [&] { signIn = 0, late = [&] { signIn = 1; }; }},
        {"auth", [&] { stalled = "auth"; }},
        {"load", [&] { stalled = "load"; }},
    };
    // The sign-in has no request that could be held back, so its stall sets `late` itself and the
    // wait below ends without a step. The other two are stepped until the named request arrives.
    for (const auto& [request, stall] : stalls) {
        relaunch();
        late = nullptr;
        stall();
        sync.syncRequest();
        ASSERT_TRUE(answers.stepUntil([&] { step(); }, [&] { return late != nullptr; })) << request;

        // One millisecond before the limit the check is still waiting, and at the limit it gives
        // up. The steps taken so far did not move the clock, so the time is measured from the
        // request for the check.
        time.advance(CloudDataSyncronizer::TIME_LIMIT - 1ms);
        step();
        EXPECT_NE(sync.status(), CloudDataSyncronizer::Idle) << request;
        time.advance(1ms);
        step();
        EXPECT_EQ(sync.status(), CloudDataSyncronizer::Idle) << request;

        // The answer now reaches a check that has already ended. It must neither restore the
        // cloud's 5000 over the local 7 nor leave the mark, or the next launch would upload the 7.
        late();
        stepUntilResolved();
        EXPECT_EQ(player(), local) << request;
        EXPECT_FALSE(isMarked()) << request;
        stalled.clear();
        signIn = 1;
    }
    // These requests were made without launch(), so they are still in the log.
    calls.clear();
    EXPECT_THAT(launch(), ElementsAre("auth", "load"));
    EXPECT_EQ(player(), remote);
}

TEST_P(CloudSync, APurchaseHandedOverDuringTheCheckIsStoredAtOnceAndKeptThroughTheRestore) {
    sync.syncRequest();
    notices::consumeProductSuccess("product04");
    // The notice leaves its work in the main thread's queue, and running the queue is what hands
    // over the 3600 diamonds.
    engine::runMainThreadQueue();
    // Read while the check is still open: 7 + 3600 = 3607 must already be flushed, so that a game
    // killed now has not lost the purchase. The restore then gives 5000 + 3600 = 8600, and the
    // relaunch shows that this sum was stored as well.
    EXPECT_EQ(unpackRecord<Player>(flushed("PLAYER")).value().diamondCount(), 7U + 3600U);
    stepUntilResolved();
    EXPECT_EQ(player().diamondCount(), 5000U + 3600U);
    relaunch();
    EXPECT_EQ(player().diamondCount(), 5000U + 3600U);
}

TEST_P(CloudSync, ADamagedLocalRecordIsRestoredInsteadOfUploaded) {
    launch();
    store("PLAYER", "\xC1");

    // The launch that meets the damage is offline, and saves a readable default over it.
    signIn = 2;
    // This launch replaces the damaged bytes, so the record alone no longer shows that anything
    // was lost. The next launch must load all the same, because uploading the default would wipe
    // out the cloud's 5000.
    launch();
    PlayerDefaultRepository{}.update([](Player& record) { record.incrementPlayCount(); });

    signIn = 1;
    EXPECT_THAT(launch(), ElementsAre("auth", "load"));
    EXPECT_EQ(player().diamondCount(), remote.diamondCount());
    EXPECT_EQ(player().playCount(), 1U) << "This install's launches are kept.";
    EXPECT_TRUE(isMarked());
}

TEST_P(CloudSync, ARecordLostWithPartOfTheStoreIsRestoredToo) {
    launch();
    // The file is edited directly, so the shared connection has to let go of it first.
    engine::SettingsStore::closeShared();
    // Spoils the key where the record's first byte follows it, which is in its row and not in the index.
    std::string file = engine::readTextFile(folder.path("settings.db")).value();
    const std::string key = "PLAYER\x89";
    // Each match loses its first letter, so it is not found again and the loop ends when no match
    // is left.
    for (size_t at; (at = file.find(key)) != file.npos;) file[at] = '?';
    folder.write("settings.db", file);
    relaunch();
    // The test needs exactly this state: the player gone and the mark still present. A check that
    // went by the mark alone would upload an empty player.
    ASSERT_THAT(stored("PLAYER"), IsEmpty());
    ASSERT_TRUE(isMarked());

    sync.syncRequest();
    stepUntilResolved();
    EXPECT_THAT(calls, ElementsAre("auth", "load"));
    EXPECT_EQ(player(), remote);
}

TEST_P(CloudSync, ARefusedRequestFailsWhateverCameBefore) {
    // The repository accepts one load at a time, so the second is refused while the first is open.
    // With no authentication the first then fails without reaching the Java side.
    EXPECT_TRUE(cloud.loadRequest());
    EXPECT_FALSE(cloud.loadRequest());
    stepUntilResolved();
    EXPECT_EQ(cloud.status(), CloudRepository::Failed);
    EXPECT_THAT(calls, IsEmpty()) << "Nothing is asked before authentication.";

    // The first launch loads and leaves the mark, and the second therefore uploads, which gives
    // the two earlier statuses in this order. A refused save must not take the client's old Saved
    // for its own result.
    for (const auto earlier : {FirebaseStorageClient::Loaded, FirebaseStorageClient::Saved}) {
        startsRequests = true;
        launch();
        ASSERT_EQ(FirebaseStorageClient::instance().status(), earlier);

        startsRequests = false;
        cloud.saveRequest(&local);
        stepUntilResolved();
        EXPECT_EQ(cloud.status(), CloudRepository::Failed);
        EXPECT_EQ(FirebaseStorageClient::instance().status(), earlier) << "The client stays usable.";
    }
}

// An install whose record so far came only from grants that the ledger counted.
class Ledger : public CloudSync {
protected:
    Ledger() {
        // Takes back the player that the base constructor saved. With none of the records stored,
        // the relaunch sees a new install, whose player starts with 300 diamonds that the ledger
        // does not count.
        store("PLAYER", "");
        relaunch();
    }

    // Goes through DiamondConsumer because that adds to the player and the ledger together. A
    // change made directly on the player's record would be missing from the ledger and so from a
    // later restore.
    static void buy(unsigned diamonds) { DiamondConsumer::instance().addDiamond(Item{diamonds}); }
    static UnbackedGrants ledger() { return *UnbackedGrantsRepository{}.load(); }
    // Ends the check and settles its upload.
    void launchAndSettle() {
        // launch() may stop once the repository has its result but before the ledger has heard of
        // it. One more step carries the confirmation there, or leaves the count alone if the
        // upload failed.
        launch();
        step();
    }
    // The check's upload lands, but the game is gone before the answer.
    void launchWhoseUploadLandsUnanswered() {
        // Needs an install whose check uploads, as otherwise no save is requested and the wait
        // fails. The save handler has already replaced the blob when `late` is set, and dropping
        // `late` loses the answer for good.
        stalled = "save";
        relaunch();
        sync.syncRequest();
        ASSERT_TRUE(answers.stepUntil([&] { step(); }, [&] { return late != nullptr; }));
        stalled.clear();
        late = nullptr;
        calls.clear();
    }
    // As start-up does once the check is over, so that each launch uploads other bytes.
    static void countLaunch() {
        PlayerDefaultRepository{}.update([](Player& record) { record.incrementPlayCount(); });
    }
    // Until the next launch.
    static void damage(const char* key) { store(key, "\xC1"); }
    // A new install again, and nothing in the cloud.
    void startAfresh() {
        // All four go together, since a player missing beside records that remain is taken for a
        // loss and not for a new install.
        for (const char* key : {"PLAYER", "UNBACKED_GRANTS", "GAME_SETTING", "BONUS_TIMER"}) store(key, "");
        blob.reset();
        relaunch();
    }
};

INSTANTIATE_TEST_SUITE_P(Answered, Ledger, EVERY_TIMING);

TEST_P(Ledger, ARestoreKeepsWhatThisInstallWasGivenOnceHoweverOftenItComes) {
    available = false;
    launch();
    for (int purchase = 0; purchase < 3; ++purchase) buy(300);
    PlayerDefaultRepository{}.update([](Player& record) { record.clearStage(Difficulty::Normal, Stage{1}); });
    ASSERT_EQ(player().diamondCount(), 1200U);

    // The new player's 300 and three purchases of 300 made 1200, of which the ledger counts 900.
    // The restore takes the cloud's 500 and adds the 900 to get 1400: the starting 300 is not
    // carried over, but the cleared stage is.
    blob = packRecord(playerWith(500));
    available = true;
    EXPECT_THAT(launch(), ElementsAre("auth", "load"));
    EXPECT_EQ(player().diamondCount(), 1400U);
    EXPECT_TRUE(player().isClearedStage(Difficulty::Normal, Stage{1}));
    EXPECT_TRUE(isMarked());

    // Not twice: each restore replaces the record.
    GameSettingRepository{}.update([](GameSetting& setting) { setting.clearLoadedFromFirebase(); });
    // Another restore again gives 500 + 900. Adding the ledger to the player already restored
    // would give 2300.
    launch();
    EXPECT_EQ(player().diamondCount(), 1400U);
}

TEST_P(Ledger, AnUploadThatLandedIsNotCarriedAgainEvenWithoutItsAnswer) {
    blob.reset();
    launch();
    buy(100);
    EXPECT_EQ(ledger().diamonds(), 100U);

    // The upload lands, but the game is gone before the answer.
    stalled = "save";
    relaunch();
    sync.syncRequest();
    ASSERT_TRUE(answers.stepUntil([&] { step(); }, [&] { return late != nullptr; }));
    EXPECT_TRUE(ledger().isSending());
    // Bought after the upload left with 400 diamonds, so these 30 are in the ledger but not in the
    // cloud.
    buy(30);
    store("PLAYER", "\xC1");
    relaunch();
    stalled.clear();
    // The cloud's 400 matches the noted upload, so its 100 leaves the ledger and only the 30 is
    // added: 430. Without the note, the 100 would be added a second time and give 530.
    launch();
    EXPECT_EQ(player().diamondCount(), 300U + 100U + 30U);
    EXPECT_EQ(ledger().diamonds(), 30U);
}

TEST_P(Ledger, AConfirmedUploadBacksTheGrantsAndAFailedOneLeavesThem) {
    blob.reset();
    launch();
    DiamondConsumer::instance().addDiamond(8, true);
    buy(100);
    // The confirmation clears the whole count, the 8 won in play as well as the 100 bought.
    launchAndSettle();
    EXPECT_EQ(ledger(), UnbackedGrants{});

    buy(50);
    // Here the failed upload has landed all the same, but a failure tells the ledger nothing
    // certain, so the 50 stays counted until a load shows what the cloud holds.
    loadsAndSaves = false;
    launchAndSettle();
    EXPECT_EQ(ledger().diamonds(), 50U);
}

TEST_P(Ledger, ADamagedRecordGetsItsGrantsBackWithNothingInTheCloudOrNoCloudAtAll) {
    for (const bool reachable : {true, false}) {
        blob.reset();
        available = true;
        // Brings the second round back to a new install, as the first has left a mark, a player
        // and a ledger behind.
        GameSettingRepository{}.update([](GameSetting& setting) { setting.clearLoadedFromFirebase(); });
        store("PLAYER", "");
        store("UNBACKED_GRANTS", "");
        relaunch();
        launch();
        buy(500);
        store("PLAYER", "\xC1");
        available = reachable;
        launch();
        // A new player's 300 and the ledger's 500 rebuild the 800, with or without a cloud.
        EXPECT_EQ(player().diamondCount(), 800U) << "reachable " << reachable;
        // Without a check, the next one that can be made still looks in the cloud.
        EXPECT_EQ(isMarked(), reachable) << "reachable " << reachable;
    }
}

TEST_P(Ledger, CarriesTheTotalWonInPlayToo) {
    available = false;
    launch();
    DiamondConsumer::instance().addDiamond(8, true);
    buy(100);
    Player elsewhere = playerWith(500);
    elsewhere.addDiamond(20, true);
    blob = packRecord(elsewhere);
    available = true;
    launch();
    // The cloud's 500 + 20 is joined by the ledger's 8 + 100. The total won is 20 + 8, because
    // purchases do not count towards it.
    EXPECT_EQ(player().diamondCount(), 520U + 108U);
    EXPECT_EQ(player().totalDiamondCount(), 28U);
}

TEST_P(Ledger, ADamagedLedgerKeepsTheLargerBalance) {
    available = false;
    launch();
    buy(700);
    store("UNBACKED_GRANTS", "\xC1");
    relaunch();
    blob = packRecord(playerWith(500));
    available = true;
    launch();
    // With the ledger unreadable, nothing says which part of the local 1000 the cloud's 500
    // already includes. Adding them could double a grant, so the larger of the two stands.
    EXPECT_EQ(player().diamondCount(), 1000U);
}

TEST_P(Ledger, DamagedSettingsLoseNothingWhetherTheCloudIsOlderOrRicher) {
    // Checked, with an upload of 300 that landed; then 200 bought.
    blob.reset();
    launch();
    launchAndSettle();
    buy(200);
    store("GAME_SETTING", "\xC1");
    // The damage takes the mark with it, so this launch loads. The cloud's 300 and the ledger's
    // 200 give back the 500, although the cloud's copy is the poorer one.
    launch();
    EXPECT_EQ(player().diamondCount(), 500U) << "an older cloud copy";

    // Never checked, and a richer copy in the cloud.
    ASSERT_TRUE(ledger().diamonds() == 200U);
    for (const char* key : {"PLAYER", "UNBACKED_GRANTS", "GAME_SETTING"}) store(key, "");
    relaunch();
    available = false;
    launch();
    buy(200);
    blob = packRecord(remote);
    store("GAME_SETTING", "\xC1");
    relaunch();
    available = true;
    launch();
    EXPECT_EQ(player().diamondCount(), 5000U + 200U) << "a richer cloud copy";
}

TEST_P(Ledger, APlayerLostFromAnInstallThatHasBeenPlayedIsRebuiltAndRestoredRatherThanUploaded) {
    for (const auto& [loss, statement] : PLAYER_LOSSES) {
        startAfresh();
        available = true;
        launch();
        for (int purchase = 0; purchase < 3; ++purchase) buy(300);
        launchAndSettle();
        ASSERT_EQ(unpackRecord<Player>(*blob).value().diamondCount(), 1200U) << loss;

        // The statement works on the file from outside, so the shared connection is closed before
        // it runs.
        engine::SettingsStore::closeShared();
        runOnStore(folder.path("settings.db"), statement);
        available = false;
        testing::internal::CaptureStderr();
        launch();
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::HasSubstr("the stored PLAYER is missing from an install that has been played"))
            << loss;
        // The confirmed upload emptied the ledger, so a rebuild without the cloud has just the new
        // player's 300. The other 900 is in the cloud's copy.
        EXPECT_EQ(player().diamondCount(), 300U) << loss << ": nothing was granted since the upload";
        buy(300);

        available = true;
        // An upload here would replace the cloud's 1200 with the rebuilt 600. The launch has to
        // load instead, making 1200 + 300 = 1500, and leaves the blob as it was until the next
        // launch uploads the sum.
        EXPECT_THAT(launch(), ElementsAre("auth", "load")) << loss;
        EXPECT_EQ(player().diamondCount(), 1500U) << loss;
        EXPECT_EQ(unpackRecord<Player>(*blob).value().diamondCount(), 1200U) << loss;
        launchAndSettle();
        EXPECT_EQ(unpackRecord<Player>(*blob).value().diamondCount(), 1500U) << loss;
    }
}

TEST_P(Ledger, ALostTimerMakesTheNextBonusWaitItsWholeTime) {
    available = false;
    launch();
    EXPECT_TRUE(BonusDiaPresenter::create()->requestBonus()) << "a new install's first bonus comes at once";
    const std::pair<const char*, const char*> losses[] = {
        {"damaged", "UPDATE settings SET value = x'C1' WHERE key = 'BONUS_TIMER'"},
        {"zero bytes", "UPDATE settings SET value = x'' WHERE key = 'BONUS_TIMER'"},
        {"no row", "DELETE FROM settings WHERE key = 'BONUS_TIMER'"},
    };
    for (const auto& [loss, statement] : losses) {
        // An hour is longer than the whole wait, so with its timer intact the bonus would be due.
        // The refusal below therefore comes from the loss.
        time.advance(1h);
        engine::SettingsStore::closeShared();
        runOnStore(folder.path("settings.db"), statement);
        launch();
        EXPECT_FALSE(BonusDiaPresenter::create()->requestBonus()) << loss;
        // 1000 s gone and 800 s left make a whole wait of 1800 s. The launch in between shows that
        // the restarted timer was stored, as a wait begun anew at each launch would never end.
        time.advance(1000s);
        launch();
        EXPECT_EQ(BonusTimerRepository{}.load()->restOfWaitingSeconds(), 800U) << loss << ": the wait goes on";
        time.advance(800s);
        EXPECT_TRUE(BonusDiaPresenter::create()->requestBonus()) << loss;
    }
    // One bonus from the new install and one after each of the three losses.
    EXPECT_EQ(player().diamondCount(), 300U + 4 * BonusDiaPresenter::BONUS_DIAMONDS);
}

TEST_P(Ledger, AStoreOfAnEarlierBuildKeepsTheFirstBonusItNeverTook) {
    // Earlier builds stored the timer only once a bonus was taken, and kept their count in another layout, or none.
    const std::pair<const char*, std::optional<engine::Bytes>> counts[] = {
        {"a count of an earlier layout",
         packRecord(UnbackedGrants::EarlierLayout{.diamonds_ = 300, .sent_player_ = {}})},
        {"no count", std::nullopt},
    };
    for (const auto& [build, count] : counts) {
        for (const char* key : {"PLAYER", "UNBACKED_GRANTS", "GAME_SETTING", "BONUS_TIMER"}) store(key, "");
        const engine::Bytes played = packRecord(playerWith(700));
        store("PLAYER", {reinterpret_cast<const char*>(played.data()), played.size()});
        if (count) store("UNBACKED_GRANTS", {reinterpret_cast<const char*>(count->data()), count->size()});
        available = false;
        testing::internal::CaptureStderr();
        // A played install without a timer is no loss when its count is of the earlier layout or
        // absent, so nothing is logged and the first bonus is still due.
        launch();
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::Not(testing::HasSubstr("BONUS_TIMER"))) << build;
        EXPECT_TRUE(BonusDiaPresenter::create()->requestBonus()) << build;

        // From now on the timer is stored, and losing it is damage.
        store("BONUS_TIMER", "");
        // The launch above stored a count of the present layout, which is how a missing timer is
        // now known for a loss. The balance shows that one bonus was given and not two.
        launch();
        EXPECT_FALSE(BonusDiaPresenter::create()->requestBonus()) << build;
        EXPECT_EQ(player().diamondCount(), 700U + BonusDiaPresenter::BONUS_DIAMONDS) << build;
    }
}

// A kill between two of its flushes would leave a store that the next launch tells apart otherwise: one whose count
// was stored and whose timer was not is no longer of an earlier build, and its first bonus would wait.
TEST_P(Ledger, TheStartUpCheckStoresAllThatStandsInForLostRecordsInOneFlush) {
    const std::pair<const char*, std::vector<std::pair<const char*, const char*>>> losses[] = {
        {"none", {}},
        {"everything", {{"PLAYER", ""}, {"UNBACKED_GRANTS", ""}, {"GAME_SETTING", ""}, {"BONUS_TIMER", ""}}},
        {"an earlier build's count and timer", {{"UNBACKED_GRANTS", ""}, {"BONUS_TIMER", ""}}},
        {"the player and the timer", {{"PLAYER", ""}, {"BONUS_TIMER", ""}}},
        {"the count, the player and the timer", {{"UNBACKED_GRANTS", ""}, {"PLAYER", ""}, {"BONUS_TIMER", ""}}},
        {"damage to the player, the count and the timer",
         {{"PLAYER", "\xC1"}, {"UNBACKED_GRANTS", "\xC1"}, {"BONUS_TIMER", "\xC1"}}},
    };
    for (const auto& [loss, values] : losses) {
        startAfresh();
        launch();
        buy(300);
        for (const auto& [key, value] : values) store(key, value);
        relaunch();
        testing::internal::CaptureStderr();
        // Calls the inspection alone, because a whole launch could add commits of its own. Intact
        // records must cost none, and any mix of losses exactly one.
        EXPECT_EQ(storeCommitsDuring([] { CloudDataSyncronizer::instance().inspectStoredRecords(); }),
                  values.empty() ? 0U : 1U)
            << loss;
        testing::internal::GetCapturedStderr();
    }
}

// The fields of a stored count, for forging one.
template <class T>
T& fieldOf(UnbackedGrants& grants, std::string_view name) {
    T* found = nullptr;
    // The visitor meets fields of several types, and the constexpr test keeps the assignment from
    // being compiled for the others. The caller must name a field that exists with exactly the
    // type T, since `found` is null otherwise.
    grants.fields([&]<class Field>(std::string_view key, Field& field) {
        if constexpr (std::is_same_v<Field, T>)
            if (key == name) found = &field;
    });
    return *found;
}

TEST(Counts, AreDamagedWhenTheirFieldsContradictEachOther) {
    UnbackedGrants counted;
    counted.grant(300, 8);
    // Each note holds the running totals at its upload: 300 with 8 won in the first and 330 with 8
    // won in the second. The forgeries below each break one relation between these numbers.
    counted.sent(packRecord(playerWith(308)));
    counted.grant(30, 0);
    counted.sent(packRecord(playerWith(338)));
    // The untouched count has to be readable, or the refusals below would prove nothing.
    ASSERT_EQ(unpackRecord<UnbackedGrants>(packRecord(counted)), counted);

    using Uploads = std::vector<UnbackedGrants::Upload>;
    const std::pair<const char*, std::function<void(UnbackedGrants&)>> forgeries[] = {
        {"won more than granted", [](auto& grants) { fieldOf<uint64_t>(grants, "won_diamonds_") = 331; }},
        {"sent more than it counts", [](auto& grants) { fieldOf<Uploads>(grants, "uploads_")[0].diamonds_ = 812; }},
        {"sent more won than it sent", [](auto& grants) { fieldOf<Uploads>(grants, "uploads_")[1].won_diamonds_ = 9; }},
        {"sent less than before", [](auto& grants) { fieldOf<Uploads>(grants, "uploads_")[1].diamonds_ = 299; }},
        {"sent nothing", [](auto& grants) { fieldOf<Uploads>(grants, "uploads_")[0].player_.clear(); }},
        {"more uploads than are noted",
         [](auto& grants) {
             Uploads& uploads = fieldOf<Uploads>(grants, "uploads_");
             // Copies the last note, so the added ones agree with the rest and their number alone
             // is wrong.
             uploads.resize(UnbackedGrants::MOST_UNCONFIRMED_UPLOADS + 1, uploads.back());
         }},
    };
    for (const auto& [name, forge] : forgeries) {
        UnbackedGrants forged = counted;
        forge(forged);
        EXPECT_FALSE(unpackRecord<UnbackedGrants>(packRecord(forged))) << name;
    }

    // Nothing wraps at the ends of the numbers, and a balance stops at its own.
    UnbackedGrants huge;
    huge.grant(UINT64_MAX - 5, 0);
    // Plain addition would wrap round to 4. The sum stops at the largest value instead, and the 20
    // won is cut to the 10 granted. The player's balance has 32 bits, so rebuilding stops at that
    // type's own limit.
    huge.grant(10, 20);
    EXPECT_EQ(huge.diamonds(), UINT64_MAX);
    EXPECT_EQ(huge.wonDiamonds(), 10U) << "a grant won in play is no larger than the grant";
    EXPECT_EQ(huge.rebuild().diamondCount(), UINT32_MAX);
}

TEST(Counts, AreReadFromTheLayoutOfEarlierBuilds) {
    UnbackedGrants::EarlierLayout earlier{.diamonds_ = 300,
                                          .won_diamonds_ = 8,
                                          .incomplete_ = true,
                                          .sent_diamonds_ = 200,
                                          .sent_won_diamonds_ = 8,
                                          .sent_while_incomplete_ = true,
                                          .sent_player_ = packRecord(playerWith(1))};
    const std::optional<UnbackedGrants> read = unpackRecord<UnbackedGrants>(packRecord(earlier));
    ASSERT_TRUE(read);
    UnbackedGrants landed = *read;
    // The bytes match the one upload noted in this layout, so its 200 comes off the 300 and its
    // note is dropped.
    landed.learnWhatLanded(packRecord(playerWith(1)));
    EXPECT_EQ(landed.diamonds(), 100U);
    EXPECT_EQ(landed.unconfirmedUploads(), 0U);

    earlier.sent_diamonds_ = 812;
    EXPECT_FALSE(unpackRecord<UnbackedGrants>(packRecord(earlier)));
}

TEST(Counts, ReadOnlyWhenTheirCheckMatches) {
    // 300 granted and nothing sent, as stored: the check is FNV-1a over the eight bytes, lowest first, of 300, 0, 0, 0.
    const auto storedWith = [](std::string_view diamonds) {
        // The s suffix keeps the zero byte, which a plain literal would lose because its text
        // would end there.
        return bytesOf("\x86" + packed("diamonds_") + std::string{diamonds} + packed("won_diamonds_") + "\x00"s +
                       packed("incomplete_") + "\xC2" + packed("rebuilt_player_") + "\xC2" + packed("uploads_") +
                       "\x90" + packed("check_") + "\xCF\xC2\x9B\x23\x03\xAF\xC9\xD4\x8E");
    };
    // 0x012C is 300. Below, 0x01 becomes 0x03 and gives 0x032C, which is 812. As nothing was sent,
    // no note contradicts the larger number.
    const std::optional<UnbackedGrants> read = unpackRecord<UnbackedGrants>(storedWith("\xCD\x01\x2C"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->diamonds(), 300U);
    // One flipped bit makes 812, with which every other field still agrees.
    EXPECT_FALSE(unpackRecord<UnbackedGrants>(storedWith("\xCD\x03\x2C")));
}

TEST_P(Ledger, AFlippedBitInACountIsDamageAndGivesNothingItDidNotCount) {
    // Where the bit flips: the note of the upload then says it sent more than is counted; the count's own 300 says 812
    // and agrees with its note, which only its check shows.
    const std::pair<const char*, bool> flips[] = {{"the note's", true}, {"the count's own", false}};
    for (const auto& [flip, inTheNote] : flips) {
        startAfresh();
        launch();
        buy(300);
        launchAndSettle();
        // The first 300 is confirmed and gone from the ledger, and the second goes out unanswered.
        // The same three bytes of 300 now stand twice: first as the count's own number and last in
        // the note of the upload.
        buy(300);
        launchWhoseUploadLandsUnanswered();
        engine::Bytes counted = stored("UNBACKED_GRANTS");
        const engine::Bytes threeHundred = bytesOf(packed("diamonds_") + "\xCD\x01\x2C");
        const auto found =
            inTheNote ? std::ranges::find_end(counted, threeHundred) : std::ranges::search(counted, threeHundred);
        ASSERT_NE(std::ranges::find_end(counted, threeHundred).begin(),
                  std::ranges::search(counted, threeHundred).begin())
            << "the count's and the note's";
        // The second byte from the end is the high byte of 300, so the flip makes it 812.
        found.end()[-2] ^= 0x02;
        store("UNBACKED_GRANTS", std::string{counted.begin(), counted.end()});
        damage("GAME_SETTING");
        relaunch();
        EXPECT_TRUE(UnbackedGrantsRepository{}.isUnreadable()) << flip;

        // The lost mark forces a load, and with no readable count the larger balance stands. Both
        // sides hold 900; trusting the flipped number could add up to 812 that was never bought.
        launch();
        EXPECT_EQ(player().diamondCount(), 900U) << flip;
        damage("PLAYER");
        launch();
        EXPECT_EQ(player().diamondCount(), 900U) << flip;
    }
}

TEST_P(Ledger, AnUploadThatLandedUnansweredIsNotGivenAgainAfterOthersFailed) {
    blob.reset();
    launch();
    launchAndSettle();
    buy(300);
    launchWhoseUploadLandsUnanswered();
    ASSERT_EQ(unpackRecord<Player>(*blob).value().diamondCount(), 600U);
    // Changes the player's bytes, so the failing upload below differs from the one that landed and
    // gets a note of its own.
    countLaunch();
    loadsAndSaves = failedSavesLand = false;
    launchAndSettle();
    buy(300);
    loadsAndSaves = true;
    damage("GAME_SETTING");
    // The cloud's 600 matches the first note, so 300 of the counted 600 is settled and the rest
    // makes 900. Had the failed upload replaced that note, the landed one would go unrecognised
    // and the result would be 1200.
    launch();
    EXPECT_EQ(player().diamondCount(), 900U);
}

TEST_P(Ledger, AsksTheCloudWhatLandedOnceEveryNoteOfAnUploadIsTaken) {
    blob.reset();
    launch();
    for (size_t upload = 0; upload < UnbackedGrants::MOST_UNCONFIRMED_UPLOADS; ++upload) {
        buy(100);
        launchWhoseUploadLandsUnanswered();
    }
    buy(100);
    // With no room for another note, an upload could land without a trace. The check therefore
    // loads first, settles the notes against the cloud's copy and then saves in the same launch.
    EXPECT_THAT(launch(), ElementsAre("auth", "load", "save"));
    step();
    EXPECT_EQ(ledger(), UnbackedGrants{});
    EXPECT_EQ(blob, packRecord(player()));

    // If the cloud cannot say, nothing is sent.
    for (size_t upload = 0; upload < UnbackedGrants::MOST_UNCONFIRMED_UPLOADS; ++upload)
        launchWhoseUploadLandsUnanswered();
    loadsAndSaves = false;
    EXPECT_THAT(launch(), ElementsAre("auth", "load"));
    loadsAndSaves = true;
    damage("GAME_SETTING");
    launch();
    // The starting 300 and five purchases of 100. One purchase is made for each note and one after
    // them, so this number takes MOST_UNCONFIRMED_UPLOADS to be 4 and has to change with it.
    EXPECT_EQ(player().diamondCount(), 800U);
}

// Launches of every kind in every order.
class LaunchOrders : public Ledger {
protected:
    // NAMES follows this order, and KINDS must stay last because it serves as the number of kinds.
    enum Kind { On, Off, Slow, Late, Failing, FailedButLanded, DamagedSettings, DamagedPlayer, LostPlayer, KINDS };
    static constexpr const char* NAMES[] = {
        "on",         "off", "slow", "late", "failing", "failed but landed", "damaged settings", "damaged player",
        "lost player"};

    // Sets every switch anew, so nothing carries over from the launch before. Slow loses the
    // answer to the authentication and Late the answer to an upload that has landed, while the
    // damaged and lost kinds spoil a record and then launch with a working cloud.
    void launchAs(Kind kind) {
        available = kind != Off;
        loadsAndSaves = kind != Failing && kind != FailedButLanded;
        failedSavesLand = kind == FailedButLanded;
        if (kind == DamagedSettings) damage("GAME_SETTING");
        if (kind == DamagedPlayer) damage("PLAYER");
        if (kind == LostPlayer) store("PLAYER", "");
        if (kind == Slow || kind == Late)
            launchCutShort(kind == Slow ? "auth" : "save");
        else
            launchAndSettle();
        countLaunch();
    }

    // From a new install, every order of this many launches of these kinds, each followed by a purchase; then two with
    // the cloud, one to restore if that is due and one to upload. The player and the cloud then hold all that was
    // bought.
    void walk(const std::vector<Kind>& kinds, int launches) {
        constexpr unsigned PACK = 300;
        const int count = int(kinds.size());
        int orders = 1;
        for (int launch = 0; launch < launches; ++launch) orders *= count;
        int wrong = 0;
        for (int order = 0; order < orders; ++order) {
            startAfresh();
            std::string walked;
            unsigned bought = 0;
            bool right = true;
            // Reads the order's number as digits in base `count`, lowest first. With nine kinds,
            // order 11 is 2 + 1 * 9 and walks slow, off, on.
            for (int launch = 0, rest = order; launch < launches; ++launch, rest /= count) {
                const Kind kind = kinds[rest % count];
                walked += std::string{NAMES[kind]} + ", ";
                testing::internal::CaptureStderr();
                launchAs(kind);
                testing::internal::GetCapturedStderr();
                buy(PACK);
                bought += PACK;
                // On the way the player may hold less, as when it was rebuilt without the cloud,
                // but holding more would mean that a grant was given twice.
                right = right && player().diamondCount() <= 300 + bought;
            }
            launchAs(On);
            launchAs(On);
            // A cloud that still has no blob at the end becomes an unreadable record, and so a
            // wrong order rather than a crash.
            const std::optional<Player> uploaded = unpackRecord<Player>(blob.value_or(engine::Bytes{}));
            right = right && player().diamondCount() == 300 + bought && uploaded &&
                    uploaded->diamondCount() == 300 + bought;
            EXPECT_TRUE(right) << walked << "end with " << player().diamondCount() << " of " << 300 + bought;
            wrong += !right;
        }
        std::cout << orders << " orders of " << launches << " launches, " << wrong << " wrong\n";
    }

    // The answer to this request never comes: the check gives up on it, or the game ends first.
    void launchCutShort(const char* request) {
        stalled = request;
        relaunch();
        sync.syncRequest();
        // The stalled request may not come up at all: a launch cut short at "save" makes none when
        // it is due to load. The check then simply ends, and that counts as over too.
        const auto over = [&] {
            return late || (sync.status() == CloudDataSyncronizer::Idle && cloud.status() != CloudRepository::Loading);
        };
        EXPECT_TRUE(answers.stepUntil([&] { step(); }, over));
        // Lets a check that is still waiting for its lost answer give up in the step that follows.
        time.advance(CloudDataSyncronizer::TIME_LIMIT);
        step();
        stalled.clear();
        late = nullptr;
    }
};

INSTANTIATE_TEST_SUITE_P(Answered, LaunchOrders, testing::Values(Timing::AfterSomeSteps));

TEST_P(LaunchOrders, NeitherLoseNorDoubleWhatWasBoughtInThreeLaunchesOfAnyKind) {
    std::vector<Kind> kinds;
    // A kind added before KINDS joins the walk by itself. Nine kinds in three launches are 729
    // orders, and each further launch multiplies that by nine.
    for (int kind = 0; kind < KINDS; ++kind) kinds.push_back(Kind(kind));
    walk(kinds, 3);
}

// A second note of an upload matters only from the fourth launch: one to check, one whose upload lands unanswered, one
// whose upload fails, and one that restores. A slow cloud does for the records what none does, and an upload that
// lands with a failed answer what a late one does, or a failing one before the first check; a lost player of a played
// install is rebuilt as a damaged one is.
TEST_P(LaunchOrders, NeitherLoseNorDoubleWhatWasBoughtInFourLaunchesOfTheKindsThatDiffer) {
    // Six kinds in four launches are 1296 orders, where all nine would make 6561.
    walk({On, Off, Late, Failing, DamagedSettings, DamagedPlayer}, 4);
}

using CloudStorage = ServicesTest;

TEST_F(CloudStorage, ANoticeOutlastsTheRefusalThatFollowsIt) {
    // The failure is reported from within the call that then returns false. A refusal otherwise
    // leaves the client's earlier status standing, but here the notice came first and its Failed
    // must remain.
    javaSide.define(STORAGE_CLIENT, "load", [] {
        notices::onLoadFailure(false);
        return false;
    });
    notices::onAuthSuccess();
    EXPECT_FALSE(FirebaseStorageClient::instance().load());
    EXPECT_EQ(FirebaseStorageClient::instance().status(), FirebaseStorageClient::Failed);
}

TEST_F(CloudStorage, LateBlobsDoNotDisturbTheOneBeingRead) {
    const Player record = playerWith(1);
    // The first blob is there before the thread starts, so loaded() has a record from the first
    // round on.
    notices::onLoadSuccess(packRecord(record));
    std::jthread javaThread{[&] {
        for (int round = 0; round < 200; ++round) notices::onLoadSuccess(packRecord(record));
    }};
    // Each read must give a whole record while the other thread keeps replacing the blob. The
    // record is the same every time, so any difference means that a read was disturbed.
    for (int round = 0; round < 200; ++round) EXPECT_EQ(*PlayerCloudRepository::instance().loaded(), record);
}

}  // namespace
