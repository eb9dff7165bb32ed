#include <thread>

#include "services/data/record_format.h"
#include "tests/services/services_test.h"

namespace {

class Repositories : public ServicesTest {
protected:
    template <class Repository, class Change>
    void expectSavedUnder(const char* key, Change change) {
        const auto record = Repository{}.load();
        change(*record);
        Repository{}.save(record.get());

        // A second connection sees only what has been flushed.
        EXPECT_EQ(engine::SettingsStore{folder.path("settings.db")}.read(key), packRecord(*record)) << key;
        relaunch();
        EXPECT_EQ(*Repository{}.load(), *record) << key;
    }
};

TEST_F(Repositories, ASavedRecordIsThereAtTheNextLaunch) {
    expectSavedUnder<PlayerDefaultRepository>("PLAYER", [](Player& record) { record.doneReview(); });
    expectSavedUnder<GameSettingRepository>("GAME_SETTING", [](GameSetting& record) { record.soundDisable(); });
    expectSavedUnder<BonusTimerRepository>("BONUS_TIMER", [](BonusTimer& record) { record.reset(); });
    expectSavedUnder<KoreaTermsRepository>("KOREA_TERMS", [](KoreaTerms& record) { record.agreeTermsOfService(); });
    expectSavedUnder<GdprRepository>("GDPR", [](Gdpr& record) { record.agree(); });
}

TEST_F(Repositories, TheStoreIsReadOnceAndLoadsAreCopies) {
    PlayerDefaultRepository{}.load()->subDiamond(1);
    EXPECT_THAT(stored("PLAYER"), IsEmpty());

    store("PLAYER", "\x81" + packed("diamond_count_") + "\x05");
    EXPECT_EQ(player(), Player{});
    relaunch();
    EXPECT_EQ(player().diamondCount(), 5U);
}

TEST_F(Repositories, AnUnreadableValueLoadsAsTheDefaultAndStaysUntilASave) {
    const std::string halfGood = "\x82" + packed("scores_") + "\x91\x07" + packed("reviewed_") + "\x01";
    store("PLAYER", halfGood);
    PlayerDefaultRepository players;
    EXPECT_EQ(player(), Player{});
    EXPECT_TRUE(players.isUnreadable());
    EXPECT_EQ(stored("PLAYER"), bytesOf(halfGood));

    players.save(players.load().get());
    EXPECT_FALSE(players.isUnreadable());
}

TEST_F(Repositories, StoreAndCacheAgreeAfterSavesFromTwoThreads) {
    const auto saveMany = [](unsigned score) {
        for (int round = 0; round < 20; ++round)
            PlayerDefaultRepository{}.update([&](Player& record) { record.score(Difficulty::Easy, score + round); });
    };
    std::thread other{saveMany, 1000};
    saveMany(2000);
    other.join();
    EXPECT_EQ(stored("PLAYER"), packRecord(player()));
}

}  // namespace
