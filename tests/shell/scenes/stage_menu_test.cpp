/*
 * Opens the stage menu from the main menu and starts plays from it, plain or at full power,
 * checking what is paid, when it is paid and which of several competing inputs wins. The balance
 * and the full power setting are read back from their repositories, not from the screen. Many
 * tests send inputs with no frame between them, because the order within one frame is what they
 * examine.
 */
#include "services/data/diamond_consumer.h"
#include "services/data/play_setting.h"
#include "services/platform/format.h"
#include "tests/shell/menus_test.h"

namespace {

// Unlocks the two hardest difficulties, so that a test can open the menu of any of the four.
class StartScreen : public MenusTest {
protected:
    StartScreen() {
        launchToMainMenu();
        changePlayer([](Player& record) {
            record.unlock(Difficulty::Hard);
            record.unlock(Difficulty::VeryHard);
        });
    }

    // Needs the main menu on screen, since the difficulty buttons are tapped there.
    void open(const char* difficultyButton) {
        tap(difficultyButton);
        await("StageMenu");
    }

    static bool isFullPower() { return PlaySettingRepository{}.load()->isFullPower(); }

    // Goes straight to the engine's input without stepping the driver, so that Back falls in the
    // same frame as the tap before it.
    static void pressBackWithinFrame() { engine::input().sendKey(engine::KeyCode::BACK, false); }
};

TEST_F(StartScreen, ShowsTheDifficultyItsPriceAndItsClearedStages) {
    changePlayer([](Player& record) {
        // Stages are stored from 0 but shown from 1, so 0, 4 and 9 appear as 01, 05 and 10.
        for (const int stage : {0, 4, 9}) record.clearStage(Difficulty::Hard, Stage{stage});
    });
    for (auto [button, shown] : {std::pair{"button_easy", "EASY x30"},
                                 {"button_normal", "NORMAL x50"},
                                 {"button_hard", "HARD x70 01 05 10"},
                                 {"button_very_hard", "VERY HARD x100"}}) {
        open(button);
        std::string found = textOf("label_level") + " " + textOf("label_full_start");
        for (int stage = 1; stage <= 10; ++stage)
            if (shows(format("image_clear%02d", stage))) found += format(" %02d", stage);
        EXPECT_EQ(found, shown);
        driver->pressBack();
    }
}

TEST_F(StartScreen, APlainStartIsFreeResetsTheContinuePriceAndShutsTheOtherButtonsOut) {
    DiamondConsumer& prices = DiamondConsumer::instance();
    const unsigned firstPrice = prices.continueDiamondCount(Difficulty::Normal);
    // Counts one continue, so that the comparison with the first price at the end has something to
    // undo.
    prices.increaseContinueCount();

    open("button_normal");
    // Only the first tap may take effect: the second would charge for full power, and the third
    // would leave the menu.
    for (const char* button : {"button_start", "button_full_start", "button_back"}) tapWithinFrame(button);
    EXPECT_FALSE(isFullPower());
    await("GameScene");
    EXPECT_EQ(diamonds(), STARTING_DIAMONDS);
    EXPECT_EQ(prices.continueDiamondCount(Difficulty::Normal), firstPrice);
}

TEST_F(StartScreen, AFullPowerStartIsPaidOnceAndCannotBeLeftByBack) {
    open("button_hard");
    tapWithinFrame("button_full_start");
    // A second charge would leave the balance 140 lower instead of 70.
    tapWithinFrame("button_full_start");
    pressBackWithinFrame();
    EXPECT_TRUE(isFullPower());
    await("GameScene");
    EXPECT_EQ(diamonds(), STARTING_DIAMONDS - 70);
}

TEST_F(StartScreen, NorByBackJustAsItsInterstitialCloses) {
    changePlayer(&Player::doneReview);
    loadInterstitial();
    open("button_easy");
    tap("button_full_start");
    tapWithinFrame("standin_close");
    pressBackWithinFrame();
    await("GameScene");
}

TEST_F(StartScreen, AFullPowerStartIsPaidOnlyWhenItsPlayBegins) {
    changePlayer(&Player::doneReview);
    loadInterstitial();
    open("button_normal");
    tap("button_full_start");
    // The ad stands between the tap and the play, so the balance can be checked after the choice
    // but before the charge.
    await("standin_close");
    // The app may be ended while the ad shows.
    EXPECT_EQ(diamonds(), STARTING_DIAMONDS);
    tap("standin_close");
    await("GameScene");
    EXPECT_EQ(diamonds(), STARTING_DIAMONDS - 50);
}

TEST_F(StartScreen, AFullPowerStartWhoseBoardCannotBeSetUpCostsNothing) {
    // With a wrong key the board's setup fails, and the start ends at the error notice instead of
    // the game.
    engine::config::setText("archive.key", "NotTheRealKey");
    // The second round shows that a failed start leaves nothing behind that the next one would be
    // charged for.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        open("button_normal");
        tap("button_full_start");
        await("ResultScene");
        EXPECT_EQ(textOf("label_message_h"), "InGameScene setup error.");
        EXPECT_EQ(diamonds(), STARTING_DIAMONDS) << "attempt " << attempt;
        driver->pressBack();
        await("MainMenu");
    }
    EXPECT_EQ(player().totalDiamondCount(), 0U);
}

TEST_F(StartScreen, NorByAnEarlierBackWhoseInterstitialIsJustClosing) {
    loadInterstitial();
    open("button_easy");
    driver->pressBack();
    tapWithinFrame("standin_close");
    tapWithinFrame("button_full_start");
    // Looks at the scene after a fixed run of frames instead of awaiting it, so a game scene that
    // the earlier Back then replaced would not pass.
    driver->step(3 * FADE_FRAMES);
    EXPECT_EQ(diamonds(), STARTING_DIAMONDS - 30);
    EXPECT_TRUE(shows("GameScene"));
}

// A plain start has cost nothing, so unlike a full power start it can still be called off.
TEST_F(StartScreen, BackStillOverridesAPlainStart) {
    open("button_easy");
    tapWithinFrame("button_start");
    driver->pressBack();
    await("MainMenu");
}

TEST_F(StartScreen, TooFewDiamondsLeadToTheShopAndThenTheStartGoesThrough) {
    // One short of the price of 100.
    setDiamonds(99);
    open("button_very_hard");
    tap("button_full_start");
    EXPECT_FALSE(shows("DiaDialog/button_close"));
    driver->pressBack();
    tap("button_full_start");
    tap("button_no");
    EXPECT_EQ(diamonds(), 99U);
    EXPECT_FALSE(isFullPower());

    tap("button_full_start");
    tap("button_yes");
    EXPECT_FALSE(shows("DiaDialog"));
    tap("ShopDialog/button_300");
    tap("button_close");
    tap("button_full_start");
    await("GameScene");
    // 99 and the 300 from the shop make 399, less the price of 100.
    EXPECT_EQ(diamonds(), 299U);
}

}  // namespace
