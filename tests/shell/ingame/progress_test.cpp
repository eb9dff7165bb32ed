/*
 * Checks what cleared stages bring in diamonds, unlocks, achievements and records. StageRules
 * works out the gains of a clear and hands them to an InSaveData queue, which holds them until
 * sendRequestProcess writes them to the store and posts them to the games services. The tests read
 * both ends: the stored player, and the lists that PlayTest fills from the bridge. Spending is the
 * exception, since it lowers the balance at once.
 */
#include <gmock/gmock.h>

#include "services/data/diamond_consumer.h"
#include "shell/ingame/in_save_data.h"
#include "shell/ingame/stage_rules.h"
#include "tests/shell/ingame/play_test.h"
#include "tests/support/store_commits.h"

namespace {

using ProgressTest = PlayTest;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

TEST_F(ProgressTest, EachMilestoneFallsOnItsOwnClear) {
    // By the number of stages cleared in the play.
    using Events = std::vector<std::pair<int, std::string>>;
    // Where two events share a clear, they stand in the order in which the loop records them: the
    // posts first, then the unlocks.
    const std::pair<Difficulty, Events> cases[]{
        {Difficulty::Easy,
         {{1, "Clear1stStageInEasyLevel"},
          {5, "Clear5thStageInEasyLevel"},
          {10, "Clear10thStageInEasyLevel"},
          {20, "ClearEasyLevel2Times"}}},
        {Difficulty::VeryHard,
         {{3, "Clear3rdStageInVeryHardLevel"},
          {10, "Clear10thStageInVeryHardLevel"},
          {20, "ClearVeryHardLevel2Times"}}},
        {Difficulty::Hard,
         {{5, "Clear5thStageInHardLevel"},
          {5, "very hard opens"},
          {10, "Clear10thStageInHardLevel"},
          {20, "ClearHardLevel2Times"}}},
        {Difficulty::Normal,
         {{5, "Clear5thStageInNormalLevel"},
          {10, "Clear10thStageInNormalLevel"},
          {10, "hard opens"},
          {20, "ClearNormalLevel2Times"}}},
    };
    for (const auto& [difficulty, expected] : cases) {
        // The rules start afresh with each difficulty but the store does not, so an unlock made in
        // one case is still there in the next.
        StageRules rules{difficulty};
        InSaveData queue;
        Events events;
        // Thirty-one clears reach one stage into the fourth lap, which shows that nothing more is
        // posted after the twentieth.
        for (int clears = 1; clears <= 31; ++clears) {
            const Player before = player();
            // The tenth clear counts as lap 1, stage 0 already, and the thirty-first as lap 3,
            // stage 1.
            rules.applyClear(clears / 10, clears % 10, queue);
            queue.sendRequestProcess();
            for (const auto& post : std::exchange(achievements, {})) events.emplace_back(clears, post.first);
            // Counts just the change from locked to unlocked, so a level that is open already adds
            // no event on later laps.
            const auto opens = [&](Difficulty level) { return before.isLocked(level) && player().isUnlocked(level); };
            if (opens(Difficulty::Hard)) events.emplace_back(clears, "hard opens");
            if (opens(Difficulty::VeryHard)) events.emplace_back(clears, "very hard opens");
        }
        EXPECT_EQ(events, expected);
    }
}

TEST_F(ProgressTest, EveryLapPaysTheSameAndIsGreetedOnce) {
    StageRules rules;
    InSaveData queue;
    int lap = 0;
    for (const char* greeting : {"Go for the second lap!", "Go three laps!", "Good luck!", "Good luck!"}) {
        std::vector<int> rewards;
        for (int stage = 1; stage <= 10; ++stage) {
            // No message comes within a lap. At the first stage of a later lap this also shows
            // that the greeting taken below is not given twice.
            EXPECT_EQ(rules.takeLapMessage(lap, stage - 1), std::nullopt);
            // The lap goes up before its tenth clear is applied, which gives the same numbering as
            // clears / 10 and clears % 10.
            if (stage == 10) ++lap;
            rewards.push_back(rules.applyClear(lap, stage % 10, queue).value().diamonds);
        }
        EXPECT_THAT(rewards, ElementsAre(3, 5, 5, 5, 8, 8, 10, 10, 15, 20));
        EXPECT_EQ(rules.takeLapMessage(lap, 0), greeting);
    }
    rules.applyClear(lap, 1, queue);
    EXPECT_EQ(rules.getBestStage(), 10);
    // The ten rewards add up to 89, so four laps and the first clear of the fifth make 4 * 89 + 3
    // = 359.
    EXPECT_EQ(rules.getDiamondsEarned(), 4 * 89 + 3);
}

TEST_F(ProgressTest, OnlyAFairScoreThatBeatsTheRecordIsStored) {
    struct Case {
        uint32_t record;
        std::vector<uint32_t> requests;
        uint32_t posted;
    };
    // A score that is no multiple of ten is refused, which is why 999999 loses to 123450. A stored
    // 123459 breaks the same rule, so the lower 123450 may replace it. A zero in posted means that
    // the record stays and nothing is sent.
    const Case cases[]{
        {0, {0}, 0},           {0, {123449}, 0},      {0, {123440, 123450, 999999, 100}, 123450},
        {123450, {123450}, 0}, {123450, {123440}, 0}, {123459, {123450}, 123450},
    };
    for (const Case& test : cases) {
        Player start;
        start.score(Difficulty::Hard, test.record);
        PlayerDefaultRepository{}.save(&start);
        {
            // No call flushes this queue, so the requests must have taken effect by the time it
            // goes out of scope.
            InSaveData queue;
            for (const uint32_t score : test.requests) queue.requestSetScore(2, score);
        }
        EXPECT_EQ(player().score(Difficulty::Hard), test.posted ? test.posted : test.record);
        EXPECT_EQ(std::exchange(scores, {}), (test.posted ? Posts{{"HighScoreRankingHard", test.posted}} : Posts{}));
    }
}

TEST_F(ProgressTest, TheQueueKeepsEachThingOnceAndWritesItOnce) {
    InSaveData queue;
    EXPECT_TRUE(queue.requestSaveAchievements(4));
    EXPECT_FALSE(queue.requestSaveAchievements(4));
    EXPECT_FALSE(queue.requestSaveAchievements(-1));
    // The last number is how many stages are cleared: none is refused, three are taken, and two
    // add nothing to the three that wait already.
    EXPECT_FALSE(queue.requestClearStage(1, 0, 0));
    EXPECT_TRUE(queue.requestClearStage(1, 0, 3));
    EXPECT_FALSE(queue.requestClearStage(1, 0, 2));
    queue.requestAddDiamond(8);
    queue.requestUseDiamond(50);
    // Of the 300 diamonds at the start the 50 are gone at once, while the 8 wait for the flush.
    EXPECT_EQ(diamonds(), 250U);
    EXPECT_THAT(achievements, IsEmpty());

    queue.sendRequestProcess();
    // If the first flush left its requests in the queue, this one would pay the 8 again and reach
    // 266.
    queue.sendRequestProcess();
    EXPECT_EQ(diamonds(), 258U);
    EXPECT_THAT(achievements, ElementsAre(Pair("Clear3rdStageInVeryHardLevel", 100)));
    // Stages count from zero, so three cleared ones are 0 to 2.
    EXPECT_TRUE(player().isClearedStage(Difficulty::Normal, Stage{2}));
    EXPECT_FALSE(player().isClearedStage(Difficulty::Normal, Stage{3}));
}

// A kill between two flushes once kept the diamonds and left the hard difficulty locked.
TEST_F(ProgressTest, TheEndOfAPlayIsOneFlush) {
    // This diamond is part of the balance, 300 + 1 + 20 = 321, but not of the 20 that wonDiamonds
    // reports.
    DiamondConsumer::instance().addDiamond(1, false);
    InSaveData queue;
    queue.requestAddDiamond(20);
    queue.requestUnlockHardLevel();
    queue.requestSetScore(0, 5000);
    queue.requestClearStage(0, 0, 10);
    EXPECT_EQ(storeCommitsDuring([&] { queue.sendRequestProcess(); }), 1U);
    EXPECT_EQ(diamonds(), 321U);
    EXPECT_TRUE(player().isUnlocked(Difficulty::Hard));
    EXPECT_EQ(player().highScore(Difficulty::Easy), 5000U);
    EXPECT_TRUE(player().isClearedStage(Difficulty::Easy, Stage::Last));
    EXPECT_EQ(UnbackedGrantsRepository{}.load()->wonDiamonds(), 20U);
}

}  // namespace
