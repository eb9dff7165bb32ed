#include "services/data/record_format.h"
#include "services/data/unbacked_grants.h"
#include "tests/services/answers.h"
#include "tests/services/services_test.h"

namespace {

using java_classes::STORAGE_CLIENT;

Player playerWith(unsigned diamonds) {
    Player record;
    record.subDiamond(record.diamondCount());
    record.addDiamond(diamonds, false);
    return record;
}

// A cloud that works unless the test says otherwise.
class CloudSync : public ServicesTest, public testing::WithParamInterface<Timing> {
protected:
    CloudSync() {
        javaSide.define(java_classes::GAMES_SERVICES, "silentSignInStatus", [this] { return signIn; });
        javaSide.define(STORAGE_CLIENT, "isAvailable", [this] { return available; });
        javaSide.define(STORAGE_CLIENT, "auth", [this] {
            calls.push_back("auth");
            answer("auth", authenticates ? notices::onAuthSuccess : notices::onAuthFailure);
        });
        javaSide.define(STORAGE_CLIENT, "load", [this] {
            calls.push_back("load");
            if (startsRequests) answer("load", [this] { answerLoad(); });
            return startsRequests;
        });
        javaSide.define(STORAGE_CLIENT, "save", [this](const java::ByteArray& bytes) {
            calls.push_back("save");
            if (!startsRequests) return false;
            blob = bytes;
            answer("save", loadsAndSaves ? notices::onSaveSuccess : notices::onSaveFailure);
            return true;
        });
        PlayerDefaultRepository{}.save(&local);
    }

    void answer(std::string_view request, std::function<void()> outcome) {
        if (request == stalled)
            late = std::move(outcome);
        else
            answers.send(std::move(outcome));
    }

    void answerLoad() const {
        if (loadsAndSaves && blob) return notices::onLoadSuccess(*blob);
        notices::onLoadFailure(loadsAndSaves);
    }

    void step() {
        sync.progress();
        cloud.progress();
    }

    void stepUntilResolved() {
        const auto resolved = [&] {
            return sync.status() == CloudDataSyncronizer::Idle && cloud.status() != CloudRepository::Loading &&
                   cloud.status() != CloudRepository::Saving;
        };
        EXPECT_TRUE(answers.stepUntil([&] { step(); }, resolved));
    }

    // Returns the requests that reached the Java side.
    std::vector<std::string> launch() {
        relaunch();
        sync.syncRequest();
        stepUntilResolved();
        return std::exchange(calls, {});
    }

    static bool isMarked() { return GameSettingRepository{}.load()->isLoadedFromFirebase(); }
    // What a second connection to the store sees, which is only what has been flushed.
    engine::Bytes flushed(const char* key) const { return engine::SettingsStore{folder.path("settings.db")}.read(key); }

    const Player local = playerWith(7);
    const Player remote = playerWith(5000);

    int signIn = 1;
    bool available = true;
    bool authenticates = true;
    bool startsRequests = true;
    bool loadsAndSaves = true;
    std::optional<engine::Bytes> blob = packRecord(remote);
    // The request whose answer is held back in `late` until the test sends it.
    std::string stalled;
    std::function<void()> late;

    std::vector<std::string> calls;
    Answers answers{GetParam()};
    CloudDataSyncronizer& sync = CloudDataSyncronizer::instance();
    PlayerCloudRepository& cloud = PlayerCloudRepository::instance();
};

INSTANTIATE_TEST_SUITE_P(Answered, CloudSync, EVERY_TIMING);

TEST_P(CloudSync, TheFirstCheckRestoresAndLaterOnesUpload) {
    EXPECT_THAT(launch(), ElementsAre("auth", "load"));
    EXPECT_EQ(player(), remote);

    DiamondConsumer::instance().useDiamond(30);
    EXPECT_THAT(launch(), ElementsAre("auth", "save"));
    EXPECT_EQ(cloud.status(), CloudRepository::Saved);
    EXPECT_EQ(player().diamondCount(), 4970U);
    EXPECT_EQ(blob, stored("PLAYER"));

    loadsAndSaves = false;
    launch();
    EXPECT_EQ(cloud.status(), CloudRepository::Failed);
}

TEST_P(CloudSync, AnEmptyCloudGetsTheLocalRecordAtTheNextLaunch) {
    blob.reset();
    EXPECT_THAT(launch(), ElementsAre("auth", "load"));
    EXPECT_EQ(player(), local);
    EXPECT_THAT(launch(), ElementsAre("auth", "save"));
    EXPECT_EQ(blob, packRecord(local));
}

TEST_P(CloudSync, ACheckThatFailsTouchesNothingAndIsTriedAgain) {
    // A Java side that cannot be asked to authenticate.
    java::InProcessBridge withoutAuth;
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
    for (const int pending : {0, 3}) {
        signIn = pending;
        step();
        EXPECT_EQ(sync.status(), CloudDataSyncronizer::WaitingForSignIn);
    }
    signIn = 1;
    step();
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
    for (const auto& [request, stall] : stalls) {
        relaunch();
        late = nullptr;
        stall();
        sync.syncRequest();
        ASSERT_TRUE(answers.stepUntil([&] { step(); }, [&] { return late != nullptr; })) << request;

        time.advance(CloudDataSyncronizer::TIME_LIMIT - 1ms);
        step();
        EXPECT_NE(sync.status(), CloudDataSyncronizer::Idle) << request;
        time.advance(1ms);
        step();
        EXPECT_EQ(sync.status(), CloudDataSyncronizer::Idle) << request;

        late();
        stepUntilResolved();
        EXPECT_EQ(player(), local) << request;
        EXPECT_FALSE(isMarked()) << request;
        stalled.clear();
        signIn = 1;
    }
    calls.clear();
    EXPECT_THAT(launch(), ElementsAre("auth", "load"));
    EXPECT_EQ(player(), remote);
}

TEST_P(CloudSync, APurchaseHandedOverDuringTheCheckIsStoredAtOnceAndKeptThroughTheRestore) {
    sync.syncRequest();
    notices::consumeProductSuccess("product04");
    engine::runMainThreadQueue();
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
    engine::SettingsStore::closeShared();
    // Spoils the key where the record's first byte follows it, which is in its row and not in the index.
    std::string file = engine::readTextFile(folder.path("settings.db")).value();
    const std::string key = "PLAYER\x89";
    for (size_t at; (at = file.find(key)) != file.npos;) file[at] = '?';
    folder.write("settings.db", file);
    relaunch();
    ASSERT_THAT(stored("PLAYER"), IsEmpty());
    ASSERT_TRUE(isMarked());

    sync.syncRequest();
    stepUntilResolved();
    EXPECT_THAT(calls, ElementsAre("auth", "load"));
    EXPECT_EQ(player(), remote);
}

TEST_P(CloudSync, ARefusedRequestFailsWhateverCameBefore) {
    EXPECT_TRUE(cloud.loadRequest());
    EXPECT_FALSE(cloud.loadRequest());
    stepUntilResolved();
    EXPECT_EQ(cloud.status(), CloudRepository::Failed);
    EXPECT_THAT(calls, IsEmpty()) << "Nothing is asked before authentication.";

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
        store("PLAYER", "");
        relaunch();
    }

    static void buy(unsigned diamonds) { DiamondConsumer::instance().addDiamond(Item{diamonds}); }
    static UnbackedGrants ledger() { return *UnbackedGrantsRepository{}.load(); }
    // Ends the check and settles its upload.
    void launchAndSettle() {
        launch();
        step();
    }
};

INSTANTIATE_TEST_SUITE_P(Answered, Ledger, EVERY_TIMING);

TEST_P(Ledger, ARestoreKeepsWhatThisInstallWasGivenOnceHoweverOftenItComes) {
    available = false;
    launch();
    for (int purchase = 0; purchase < 3; ++purchase) buy(300);
    PlayerDefaultRepository{}.update([](Player& record) { record.clearStage(Difficulty::Normal, Stage{1}); });
    ASSERT_EQ(player().diamondCount(), 1200U);

    blob = packRecord(playerWith(500));
    available = true;
    EXPECT_THAT(launch(), ElementsAre("auth", "load"));
    EXPECT_EQ(player().diamondCount(), 1400U);
    EXPECT_TRUE(player().isClearedStage(Difficulty::Normal, Stage{1}));
    EXPECT_TRUE(isMarked());

    // Not twice: each restore replaces the record.
    GameSettingRepository{}.update([](GameSetting& setting) { setting.clearLoadedFromFirebase(); });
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
    buy(30);
    store("PLAYER", "\xC1");
    relaunch();
    stalled.clear();
    launch();
    EXPECT_EQ(player().diamondCount(), 300U + 100U + 30U);
    EXPECT_EQ(ledger().diamonds(), 30U);
}

TEST_P(Ledger, AConfirmedUploadBacksTheGrantsAndAFailedOneLeavesThem) {
    blob.reset();
    launch();
    DiamondConsumer::instance().addDiamond(8, true);
    buy(100);
    launchAndSettle();
    EXPECT_EQ(ledger(), UnbackedGrants{});

    buy(50);
    loadsAndSaves = false;
    launchAndSettle();
    EXPECT_EQ(ledger().diamonds(), 50U);
}

TEST_P(Ledger, ADamagedRecordGetsItsGrantsBackWithNothingInTheCloudOrNoCloudAtAll) {
    for (const bool reachable : {true, false}) {
        blob.reset();
        available = true;
        GameSettingRepository{}.update([](GameSetting& setting) { setting.clearLoadedFromFirebase(); });
        store("PLAYER", "");
        store("UNBACKED_GRANTS", "");
        relaunch();
        launch();
        buy(500);
        store("PLAYER", "\xC1");
        available = reachable;
        launch();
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
    EXPECT_EQ(player().diamondCount(), 1000U);
}

TEST_P(Ledger, DamagedSettingsLoseNothingWhetherTheCloudIsOlderOrRicher) {
    // Checked, with an upload of 300 that landed; then 200 bought.
    blob.reset();
    launch();
    launchAndSettle();
    buy(200);
    store("GAME_SETTING", "\xC1");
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

using CloudStorage = ServicesTest;

TEST_F(CloudStorage, ANoticeOutlastsTheRefusalThatFollowsIt) {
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
    notices::onLoadSuccess(packRecord(record));
    std::jthread javaThread{[&] {
        for (int round = 0; round < 200; ++round) notices::onLoadSuccess(packRecord(record));
    }};
    for (int round = 0; round < 200; ++round) EXPECT_EQ(*PlayerCloudRepository::instance().loaded(), record);
}

}  // namespace
