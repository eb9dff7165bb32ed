/*
 * Checks the rules that records keep in memory: counters stop at their limits, high scores never
 * fall through a lower score, waits are counted in whole seconds, and full power is used up once.
 * Time is moved by hand through the fixture, so the waits are exact. Stored starts far in the past
 * or future are tried as well, since a changed device clock can produce them.
 */
#include "services/data/record_format.h"
#include "tests/services/services_test.h"

namespace {

constexpr uint32_t MOST = 4'294'967'295;

using Records = ServicesTest;

TEST_F(Records, CountersStopAtTheirEnds) {
    Player rich;
    // A new player has 300, so this reaches MOST - 1, and the next 5 would wrap round to 3 if the
    // counter did not stop.
    rich.addDiamond(MOST - 301, false);
    EXPECT_EQ(rich.diamondCount(), MOST - 1);
    EXPECT_EQ(rich.totalDiamondCount(), 0U);
    rich.addDiamond(5, true);
    EXPECT_EQ(rich.diamondCount(), MOST);
    EXPECT_EQ(rich.totalDiamondCount(), 5U);
    rich.addDiamond(MOST, true);
    EXPECT_EQ(rich.totalDiamondCount(), MOST);

    Player poor;
    poor.subDiamond(500);
    EXPECT_EQ(poor.diamondCount(), 0U);

    Player regular;
    // The count is set through fields(), as reaching it by increments would take over four billion
    // calls.
    regular.fields([](std::string_view key, auto& value) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, uint32_t>)
            if (key == "play_count_") value = MOST;
    });
    regular.incrementPlayCount();
    EXPECT_EQ(regular.playCount(), MOST);
}

TEST_F(Records, TheFirstPlayLastsUntilTheSecondLaunchIsCounted) {
    Player record;
    // The counts seen are 0, 1 and 2, and only the last is no longer a first play.
    for (const bool first : {true, true, false}) {
        EXPECT_EQ(record.isFirstPlay(), first) << record.playCount();
        record.incrementPlayCount();
    }
}

TEST_F(Records, ALowerScoreLeavesTheHighScore) {
    Player record;
    record.score(Difficulty::Hard, 3'000'000'000);
    record.score(Difficulty::Hard, 100);
    EXPECT_EQ(record.score(Difficulty::Hard), 100U);
    EXPECT_EQ(record.highScore(Difficulty::Hard), 3'000'000'000U);
    EXPECT_EQ(record.highScore(Difficulty::Normal), 0U);
}

TEST_F(Records, TheClockCountsWholeSecondsFromItsStart) {
    // 999 ms still shows the start; 1500 ms more make 2499 ms, shown as 2 s.
    time.advance(999ms);
    EXPECT_EQ(Clock::instance().now(), LAUNCH_TIME);
    time.advance(1500ms);
    EXPECT_EQ(Clock::instance().now(), LAUNCH_TIME + 2s);
}

TEST_F(Records, TheBonusWaitCountsDown) {
    BonusTimer timer;
    // A timer that was never reset has nothing to wait for, which is why the first bonus comes at
    // once.
    EXPECT_EQ(timer.restOfWaitingSeconds(), 0U);
    timer.reset();
    // The steps add up. After 1799.5 s only 1799 whole seconds count, leaving 1; after 1800.2 s
    // the wait is 0 and stays there instead of wrapping below zero.
    for (const auto& [step, rest] : {std::pair{0ms, 1800U}, {1'799'500ms, 1U}, {700ms, 0U}, {5'000ms, 0U}}) {
        time.advance(step);
        EXPECT_EQ(timer.restOfWaitingSeconds(), rest);
    }
}

TEST_F(Records, TheBonusWaitHoldsForAnyStoredStart) {
    // A start 100 s ahead adds to the wait, giving 1900, while one 999 ms ahead adds nothing. The
    // extreme starts must neither overflow the subtraction nor the result, which ends at 2^31 - 1.
    const std::pair<Clock::TimePoint, uint32_t> cases[] = {
        {LAUNCH_TIME - 1'799'999'999us, 1}, {LAUNCH_TIME - 1800s, 0}, {LAUNCH_TIME + 999ms, 1800},
        {LAUNCH_TIME + 100s, 1900},         {Clock::NEVER, 0},        {Clock::TimePoint::max(), 2'147'483'647},
    };
    for (const auto& [start, rest] : cases) {
        EXPECT_EQ(timerStartedAt(start).restOfWaitingSeconds(), rest) << start.time_since_epoch().count();
    }
}

TEST_F(Records, FullPowerServesOnePlay) {
    const auto repository = PlaySettingRepository::create();
    const std::shared_ptr<PlaySetting> chosen = repository->load();
    chosen->difficulty(Difficulty::Hard);
    chosen->fullPower();
    repository->save(chosen);

    // A second repository object sees the saved choice, so the setting lives outside the object
    // that saved it. Consuming full power here changes only this copy.
    const std::shared_ptr<PlaySetting> taken = PlaySettingRepository::create()->load();
    EXPECT_EQ(taken->difficulty(), Difficulty::Hard);
    EXPECT_TRUE(taken->consumeFullPower());
    EXPECT_FALSE(taken->consumeFullPower());
    EXPECT_TRUE(repository->load()->isFullPower()) << "Loading hands out a copy.";

    repository->clear();
    EXPECT_EQ(repository->load()->difficulty(), Difficulty::Easy);
    EXPECT_FALSE(repository->load()->isFullPower());
}

}  // namespace
