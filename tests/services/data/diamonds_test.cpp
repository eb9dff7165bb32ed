/*
 * Checks what diamonds cost and how they are granted: the prices of continues and full-power
 * starts, the timed bonus and shop purchases. A new player's 300 diamonds are the base of the
 * balances expected after starts and bonuses. Tests that call relaunch() before reading the
 * balance check what reached the store, not only what the running game held.
 */
#include <thread>

#include "services/data/bonus_dia_presenter.h"
#include "services/platform/product_shop.h"
#include "tests/services/services_test.h"
#include "tests/support/store_commits.h"

namespace {

class Diamonds : public ServicesTest {
protected:
    DiamondConsumer& diamonds = DiamondConsumer::instance();
};

TEST_F(Diamonds, ContinuesGetDearerWithUseAndDifficulty) {
    using enum Difficulty;
    // Each row holds the difficulty, the continues already used, the plain price and the
    // full-power price. Hard climbs from 70 to 130, 150, 170 and 200 after 0, 2, 3, 4 and 5 uses,
    // still costs 200 after 16, and costs 500 after 17.
    const std::tuple<Difficulty, int, unsigned, unsigned> cases[] = {
        {Easy, 0, 30, 50},    {Normal, 0, 50, 100},  {Hard, 0, 70, 140},   {VeryHard, 0, 100, 200},
        {Hard, 2, 130, 260},  {Hard, 3, 150, 300},   {Hard, 4, 170, 340},  {Hard, 5, 200, 400},
        {Hard, 16, 200, 400}, {Hard, 17, 500, 1000}, {Easy, 18, 200, 400}, {VeryHard, 25, 500, 1000},
    };
    for (const auto& [difficulty, used, plain, fullPower] : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << indexOf(difficulty) << " after " << used);
        // The consumer is one shared instance, so the count left by the row before must be cleared
        // first.
        diamonds.resetContinueCount();
        for (int count = 0; count < used; ++count) diamonds.increaseContinueCount();
        EXPECT_EQ(diamonds.continueDiamondCount(difficulty), plain);
        EXPECT_EQ(diamonds.fullPowerContinueDiamondCount(difficulty), fullPower);
    }
}

TEST_F(Diamonds, FullPowerStartsArePaidAtOnce) {
    using enum Difficulty;
    // The balance carries over from row to row, so their order matters: 300 less 100, 70, 50 and
    // 30 leaves 50.
    for (const auto& [difficulty, left] : {std::pair{VeryHard, 200U}, {Hard, 130U}, {Normal, 80U}, {Easy, 50U}}) {
        diamonds.useFullPowerStartDiamond(difficulty);
        relaunch();
        EXPECT_EQ(player().diamondCount(), left);
    }
    // The 50 diamonds left are exactly the price for Normal, which is enough, and 20 short of the
    // 70 for Hard.
    EXPECT_TRUE(diamonds.hasFullPowerStartDiamond(Normal));
    EXPECT_FALSE(diamonds.hasFullPowerStartDiamond(Hard));
}

TEST_F(Diamonds, TheBonusComesAtOnceAndThenEveryHalfHourAcrossLaunches) {
    // The waits add up: 1799 s after the first grant is one second too early, and the next second
    // completes the 1800.
    for (const auto& [wait, granted] : {std::pair{0s, true}, {0s, false}, {1799s, false}, {1s, true}, {1s, false}}) {
        time.advance(wait);
        relaunch();
        EXPECT_EQ(BonusDiaPresenter::create()->requestBonus(), granted);
    }
    EXPECT_EQ(player().diamondCount(), 360U);
    EXPECT_EQ(player().totalDiamondCount(), 0U);
}

TEST_F(Diamonds, TheBonusTakesOneFlushSoThatNoKillCanTakeItUnpaid) {
    DiamondConsumer::instance().addDiamond(1, false);
    // With two commits, a kill between them could store the started wait without the 30 diamonds,
    // or the reverse.
    EXPECT_EQ(storeCommitsDuring([] { BonusDiaPresenter::create()->requestBonus(); }), 1U);
    relaunch();
    EXPECT_EQ(player().diamondCount(), 331U);
    EXPECT_EQ(storeCommitsDuring([] { BonusDiaPresenter::create()->requestBonus(); }), 0U);
}

TEST_F(Diamonds, APurchaseIsGrantedOnTheMainThread) {
    // The join ends the foreign thread before buyRequest() returns, so the balance checked next is
    // unchanged because the grant waits in the queue, not because the thread is slow.
    javaSide.define(java_classes::STORE_CLIENT, "purchase", [](const std::string& id) {
        std::thread{notices::consumeProductSuccess, id}.join();
    });
    const std::pair<const char*, unsigned> cases[] = {
        {"product01", 300},  {"product02", 500},  {"product03", 1100},
        {"product04", 3600}, {"product05", 6500}, {"product06", 15000},
        {"Product01", 0},    {"product1", 0},     {"", 0},
    };
    for (const auto& [id, grant] : cases) {
        const unsigned before = player().diamondCount();
        ProductShop::instance().buyRequest(id);
        EXPECT_EQ(player().diamondCount(), before) << id;
        engine::runMainThreadQueue();
        EXPECT_EQ(player().diamondCount(), before + grant) << id;
    }
    EXPECT_EQ(player().totalDiamondCount(), 0U);
}

}  // namespace
