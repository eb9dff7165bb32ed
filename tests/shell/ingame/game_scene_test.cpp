/*
 * Plays the game scene through its buttons, the back key and trips to the background, and checks
 * the scene state, the labels, the diamond balance and the player's records. Tests enter by
 * startPlay() or enterScene(), then step frames by hand, so many step counts mark the moment at
 * which something may or may not have happened yet. Rewards and scores are queued during a play
 * and written when the app goes to the background or the play ends, which is why the same values
 * are read before and after such a moment. Unless a test sets another balance, it counts from 300
 * diamonds.
 */
#include <gmock/gmock.h>

#include "platform/engine/system/config.h"
#include "services/platform/localization.h"
#include "shell/app/game_application.h"
#include "shell/ingame/in_game_reward.h"
#include "tests/shell/ingame/play_test.h"

namespace {

using engine::Point;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

class GameSceneTest : public PlayTest {
protected:
    // The last step runs one frame in the foreground, so that whatever the return sets off, such
    // as the pause menu, is there when the caller looks.
    void visitBackground() {
        driver->goToBackground();
        driver->step(5);
        driver->returnToForeground();
        driver->step();
    }

    void continueWith(std::string_view button) {
        tap(button);
        waitForShip();
    }

    // The status counts stages from zero, so 1 means that the first stage is over and the second
    // has been reached. A fatal assertion ends only this helper, and the calling test goes on with
    // its next line.
    void clearFirstStage() {
        ASSERT_TRUE(driver->waitUntil([this] { return host().getStatus().stage == 1; }, 1500));
    }
};

TEST_F(GameSceneTest, PausesAndResumesByButtonsAndBack) {
    startPlay();
    EXPECT_TRUE(isAudible());
    for (const char* closer : {"button_close", "button_continue"}) {
        tap("Button_pause");
        EXPECT_EQ(state(), State::PauseMenu);
        // The pause button must not answer while its own menu is open.
        EXPECT_FALSE(driver->tap("Button_pause"));
        tap(closer);
        EXPECT_EQ(state(), State::Play);
    }

    driver->pressBack();
    EXPECT_TRUE(shows("InGameMenu"));
    // The picture is kept while the menu is open and compared with a later one, which shows that
    // the board stands still and is not merely muted.
    const std::vector<engine::Pixel> frozen = driver->screenshot().pixels;
    EXPECT_FALSE(isAudible());
    EXPECT_TRUE(driver->screenshot().pixels == frozen);
    driver->pressBack();
    EXPECT_FALSE(shows("InGameMenu"));
    EXPECT_TRUE(isAudible());
}

TEST_F(GameSceneTest, ADeclinedQuestionReturnsToTheMenuWhereBackRepeatsIt) {
    startPlay();
    tap("Button_pause");
    tap("button_retry");
    // Each pass must begin with the question open. The first pass gets it from the retry button,
    // the later ones from the back key at the end of the loop, which asks again after a refusal
    // instead of closing the menu as it otherwise does.
    for (const char* refusal : {"button_no", "button_close", ""}) {
        EXPECT_EQ(state(), State::YesNoDialog);
        EXPECT_EQ(textOf("InDialog/label_message"), Localization::text("MSG_RETRY"));
        *refusal ? tap(refusal) : driver->pressBack();
        EXPECT_EQ(state(), State::PauseMenu);
        driver->pressBack();
    }
}

TEST_F(GameSceneTest, ARetryIsANewPlayWithoutThePaidFullPower) {
    startPlay(Difficulty::Easy, true);
    EXPECT_EQ(word(SHIP_POWER), 40);
    tap("Button_pause");
    tap("button_retry");
    tap("button_yes");
    // A retry passes through the result scene before the new ship appears, so waiting for the ship
    // alone could still find the old play.
    ASSERT_TRUE(driver->waitFor("ResultScene"));
    waitForShip();
    EXPECT_EQ(word(SHIP_POWER), 0);
}

TEST_F(GameSceneTest, LeavingByTheMenuKeepsTheRewardsButNeitherScoreNorStages) {
    startPlay();
    clearFirstStage();
    driver->step(30);
    EXPECT_EQ(textOf("label_message"), "STAGE1 CLEAR");
    EXPECT_EQ(textOf("label_reward"), "3");
    tap("Button_pause");
    tap("button_menu");
    EXPECT_EQ(textOf("InDialog/label_message"), Localization::text("MSG_EXIT_MAIN_MENU"));
    // The popup already shows 3, but the reward is only queued: the balance stays at 300 until the
    // play is left, then becomes 303.
    EXPECT_EQ(diamonds(), 300U);
    EXPECT_THAT(achievements, IsEmpty());

    tap("button_yes");
    ASSERT_TRUE(driver->waitFor("MainMenu"));
    EXPECT_EQ(diamonds(), 303U);
    EXPECT_EQ(player().totalDiamondCount(), 3U);
    EXPECT_THAT(achievements, ElementsAre(Pair("Clear1stStageInEasyLevel", 100)));
    // Leaving by the menu drops the score and the cleared stage, while the diamonds and the
    // achievement are kept.
    EXPECT_THAT(scores, IsEmpty());
    EXPECT_FALSE(player().isClearedStage(Difficulty::Easy, Stage{0}));
}

TEST_F(GameSceneTest, TheBackgroundWritesWhatIsQueuedSoFarAndLeavingDoesNotWriteItAgain) {
    startPlay();
    clearFirstStage();
    // No step is run before the checks, so the queue has to be written while the app goes to the
    // background, not in some later frame.
    driver->goToBackground();
    EXPECT_EQ(diamonds(), 303U);
    EXPECT_EQ(player().totalDiamondCount(), 3U);
    EXPECT_THAT(achievements, ElementsAre(Pair("Clear1stStageInEasyLevel", 100)));
    driver->returnToForeground();
    driver->step();
    // Closes the pause menu that the return to the foreground has opened.
    tap("button_close");

    // The cleared stages and the score are queued as the continue is offered, and closing its dialog adds nothing.
    loseGame(0x4567);
    visitBackground();
    EXPECT_TRUE(player().isClearedStage(Difficulty::Easy, Stage{0}));
    // The title keeps its score as decimal digits in hex nibbles and without the final zero:
    // 0x4567 reads as 4567 and counts as 45670.
    EXPECT_EQ(player().highScore(Difficulty::Easy), 45670U);
    EXPECT_THAT(scores, ElementsAre(Pair("HighScoreRankingEasy", 45670)));
    tap("button_close");
    ASSERT_TRUE(driver->waitFor("ResultScene"));
    // The same values as before the result scene prove that the queue was emptied by the first
    // write. A second write would give 306 diamonds or a repeated entry in one of the lists.
    EXPECT_EQ(player().highScore(Difficulty::Easy), 45670U);
    EXPECT_EQ(diamonds(), 303U);
    EXPECT_EQ(player().totalDiamondCount(), 3U);
    EXPECT_THAT(achievements, ElementsAre(Pair("Clear1stStageInEasyLevel", 100)));
    EXPECT_THAT(scores, ElementsAre(Pair("HighScoreRankingEasy", 45670)));
}

TEST_F(GameSceneTest, AGameOverRecordsScoreAndStagesBeforeTheResultShows) {
    startPlay();
    clearFirstStage();
    loseGame(0x4567);
    // Back on the continue dialog declines the offer and so ends the play.
    driver->pressBack();
    ASSERT_TRUE(driver->waitFor("ResultScene"));
    EXPECT_EQ(textOf("label_score_value"), "45,670");
    EXPECT_EQ(textOf("label_high_score_value"), "45,670");
    EXPECT_EQ(textOf("label_diamond_value"), "3");
    EXPECT_THAT(scores, ElementsAre(Pair("HighScoreRankingEasy", 45670)));
    EXPECT_TRUE(player().isClearedStage(Difficulty::Easy, Stage{0}));
    // Only the stage that was completed counts, not the one in which the ship was lost.
    EXPECT_FALSE(player().isClearedStage(Difficulty::Easy, Stage{1}));

    // The title shows it in the next play.
    enterScene();
    // The record goes back to the title in the title's own form, so 45670 becomes 0x4567 again.
    EXPECT_EQ(word(0x31282), 0x4567);
}

TEST_F(GameSceneTest, ContinuesGetDearerAndTheBestScoreBetweenThemCounts) {
    startPlay(Difficulty::Normal);
    loseGame(0x0900);
    // The plain price rises from 50 to 70 with the second continue, and the one with full power is
    // double each time. The balance follows: 300 - 100 = 200, then 200 - 70 = 130.
    EXPECT_EQ(textOf("label_yes"), "50");
    EXPECT_EQ(textOf("label_yes_full"), "100");
    continueWith("button_yes_full");
    EXPECT_EQ(diamonds(), 200U);
    EXPECT_EQ(word(SHIP_POWER), 40);

    loseGame(0x0100);
    EXPECT_EQ(textOf("label_yes"), "70");
    EXPECT_EQ(textOf("label_yes_full"), "140");
    continueWith("button_yes");
    EXPECT_EQ(diamonds(), 130U);
    EXPECT_EQ(word(SHIP_POWER), 0);

    // Nothing is submitted while the play goes on. Quitting then sends one entry with the better
    // of the two scores, 9000 rather than 1000.
    EXPECT_THAT(scores, IsEmpty());
    quit();
    EXPECT_THAT(scores, ElementsAre(Pair("HighScoreRankingNormal", 9000)));
}

TEST_F(GameSceneTest, EachContinuePromptKeepsTheBestScoreEvenIfTheGameEndsThere) {
    startPlay(Difficulty::Normal);
    loseGame(0x0900);
    visitBackground();
    continueWith("button_yes");
    loseGame(0x0800);
    visitBackground();
    // The second prompt comes with 8000, which is below the 9000 already written, so neither the
    // records change nor is a second entry submitted.
    EXPECT_EQ(player().highScore(Difficulty::Normal), 9000U);
    EXPECT_EQ(player().score(Difficulty::Normal), 9000U);
    EXPECT_THAT(scores, ElementsAre(Pair("HighScoreRankingNormal", 9000)));

    continueWith("button_yes");
    loseGame(0x1000);
    // Closed with the question still open.
    quit();
    EXPECT_THAT(scores, ElementsAre(Pair("HighScoreRankingNormal", 9000), Pair("HighScoreRankingNormal", 10000)));
    // A fresh launch after quitting shows that the 10000 was stored and not just held in memory.
    launch(onLibraryLoad);
    EXPECT_EQ(player().highScore(Difficulty::Normal), 10000U);
    EXPECT_EQ(player().score(Difficulty::Normal), 10000U);
}

TEST_F(GameSceneTest, APaidContinueGoesThroughBlackAndIsChargedOnceItBegins) {
    startPlay();
    loseGame();
    tap("button_yes");
    // Once the continue is accepted, a press on the other offer and the back key must change
    // nothing, or the charge below would not be exactly 30.
    driver->tapAt(middleOf("button_yes_full"));
    driver->pressBack();
    driver->step(29);
    EXPECT_EQ(colorAt(middleOf("button_yes")), engine::BLACK);
    // The dialog state and the full balance hold through 29 + 27 = 56 frames after the presses,
    // and three frames later the play runs and 30 diamonds are gone. Charging any earlier would
    // cost the player a continue that might not begin.
    driver->step(27);
    EXPECT_EQ(state(), State::ContinueDialog);
    EXPECT_EQ(diamonds(), 300U);
    driver->step(3);
    EXPECT_EQ(state(), State::Play);
    EXPECT_EQ(diamonds(), 270U);
    // The picture has to come back out of the black as well, which takes some more frames after
    // the play has resumed.
    driver->step(30);
    EXPECT_NE(colorAt(middleOf("Button_pause")), engine::BLACK);
}

TEST_F(GameSceneTest, AContinueThatNeverBeginsCostsNothing) {
    for (const char* button : {"button_yes", "button_yes_full"}) {
        startPlay();
        loseGame();
        tap(button);
        driver->step(30);
        // Left in the dark, as when the app is ended.
        engine::scenes().replace(engine::create<engine::Scene>());
        // Gives the replacement frames to run in, so that a charge made on leaving the scene would
        // show in the balance. The second button starts from 300 again only if the first cost
        // nothing.
        driver->step(2);
        EXPECT_EQ(diamonds(), 300U) << button;
    }
}

TEST_F(GameSceneTest, ABalanceThatNoLongerCoversAPaidContinueWhenItWouldBeginOffersTheShop) {
    startPlay();
    loseGame();
    tap("button_yes");
    driver->step(30);
    // The balance covered the price of 30 when the button was pressed, but it drops to 10 while
    // the screen is dark. The price must therefore be checked again at the moment of charging.
    setDiamonds(10);
    driver->step(35);
    EXPECT_EQ(state(), State::DiamondDialog);
    EXPECT_EQ(diamonds(), 10U);
    // The title must still be halted at its game over, since the continue has not been granted.
    EXPECT_TRUE(host().isEmulatorExecuteEnd());
    // The shop offer would be useless behind the black, so the fade has to be undone for it.
    driver->step(30);
    EXPECT_NE(colorAt(middleOf("InDiaDialog/button_yes")), engine::BLACK);

    driver->pressBack();
    EXPECT_EQ(state(), State::ContinueDialog);
    // The price is still that of the first continue, because the failed attempt does not count as
    // one.
    EXPECT_EQ(textOf("label_yes"), "30");
}

// Overwrites the instruction at the continue point with one that does nothing, so the title runs
// past it and the accepted continue never begins. The play then has to end as an ordinary game
// over, with 0x0042 recorded as 420 and no diamonds taken.
TEST_F(GameSceneTest, ATitleThatMissesItsContinuePointEndsThePlayAndKeepsThePrice) {
    constexpr uint32_t CONTINUE_HOOK = 0x023DD0;
    constexpr uint16_t NOP = 0x4E71;
    startPlay();
    loseGame(0x0042);
    kelemu_setWord68000Memory(CONTINUE_HOOK, NOP);
    tap("button_yes");
    ASSERT_TRUE(driver->waitFor("ResultScene"));
    EXPECT_EQ(textOf("label_score_value"), "420");
    EXPECT_EQ(player().highScore(Difficulty::Easy), 420U);
    EXPECT_EQ(diamonds(), 300U);
}

TEST_F(GameSceneTest, AContinueThatCannotBePaidOffersTheShopAndComesBack) {
    // One diamond short of the price of 30. After the purchase the sum is 29 + 300 - 30 = 299.
    setDiamonds(29);
    startPlay();
    loseGame();
    tap("button_yes");
    EXPECT_EQ(state(), State::DiamondDialog);
    driver->pressBack();
    EXPECT_EQ(state(), State::ContinueDialog);
    EXPECT_EQ(diamonds(), 29U);

    tap("button_yes");
    tap("InDiaDialog/button_yes");
    EXPECT_EQ(state(), State::Shop);
    tap("button_300");
    tap("ShopDialog/button_close");
    // Buying diamonds leads back to the continue dialog and does not accept the continue by
    // itself, so it has to be pressed again.
    EXPECT_EQ(textOf("label_yes"), "30");
    continueWith("button_yes");
    EXPECT_EQ(diamonds(), 299U);
}

TEST_F(GameSceneTest, AVideoHelpsToPayForAContinue) {
    engine::config::setFlag("standIns.ads.rewardedVideos", true);
    setDiamonds(0);
    startPlay();
    loseGame();
    // The button stays disabled until a video has loaded, and a tap before that would do nothing.
    ASSERT_TRUE(driver->waitUntil([this] { return driver->find<engine::Button>("button_movie")->isEnabled(); }));
    tap("button_movie");
    tap("button_ok");
    driver->step(2);
    EXPECT_EQ(state(), State::ContinueDialog);
    // Starting from zero, one video pays exactly for one continue at the first price of 30.
    EXPECT_EQ(diamonds(), 30U);
    continueWith("button_yes");
}

TEST_F(GameSceneTest, NothingOnTheDialogOfAPaidContinueCanBePressed) {
    engine::config::setFlag("standIns.ads.rewardedVideos", true);
    // A video that loads only once the continue is paid must not light its button either.
    for (const int videoDelayMs : {0, 100}) {
        startPlay();
        engine::config::setInteger("standIns.delayMs", videoDelayMs);
        loseGame();
        const auto* movie = driver->find<engine::Button>("button_movie");
        // With no delay the button is lit first, so the checks below prove that paying switches it
        // off and not that it was never on.
        if (videoDelayMs == 0) {
            ASSERT_TRUE(driver->waitUntil([movie] { return movie->isEnabled(); }));
        }
        tap("button_yes");
        driver->step(10);
        for (const char* button : {"button_movie", "button_yes", "button_yes_full", "button_close"}) {
            EXPECT_FALSE(driver->find<engine::Button>(button)->isEnabled()) << button << " " << videoDelayMs;
            driver->tapAt(middleOf(button));
        }
        driver->pressBack();

        waitForShip();
        // Leaves time for a late video to load and for a press that was wrongly accepted to show
        // its effect.
        driver->step(60);
        EXPECT_FALSE(shows("standin_video")) << videoDelayMs;
        EXPECT_EQ(state(), State::Play) << videoDelayMs;
        EXPECT_EQ(diamonds(), 270U) << videoDelayMs;
        // Restores the balance for the second pass, which expects 270 after its own charge.
        setDiamonds(300);
    }
}

TEST_F(GameSceneTest, ANoDeathScoreIsShownButNeverRecorded) {
    startPlay();
    driver->pressBack();
    enterSequence("pauseMenu.noDeathOrder");
    // Closing by this button keeps the no-death mode, whereas the continue button ends it. The
    // menu is opened twice for that reason: the mode has been on for a while, and then the ship
    // can be lost.
    tap("button_close");
    driver->pressBack();
    tap("button_continue");
    loseGame(0x0123);
    tap("button_close");
    ASSERT_TRUE(driver->waitFor("ResultScene"));
    // A play in which the mode was used shows 9 as its last digit: 0x0123 would count as 1230 and
    // appears as 1,239. Ending the mode does not bring the record back.
    EXPECT_EQ(textOf("label_score_value"), "1,239");
    EXPECT_EQ(player().highScore(Difficulty::Easy), 0U);
    EXPECT_THAT(scores, IsEmpty());
}

TEST_F(GameSceneTest, OneDiamondBombIsChargedOnce) {
    startPlay();
    EXPECT_FALSE(shows("Button_bomb_D"));
    runOutOfBombs();
    EXPECT_FALSE(shows("Button_bomb"));
    EXPECT_EQ(textOf("label_bomb_D"), "50");

    const Point button = middleOf("Button_bomb_D");
    tapWithinFrame("Button_bomb_D");
    // A second tap follows at once, before the first has had a chance to change the buttons.
    // Together with the later third tap it must still cost 50 only once, 300 - 50 = 250.
    driver->tapAt(button);
    ASSERT_TRUE(driver->waitUntil([] { return keys() & KEY_BOMB; }, 2));
    // The bomb that is lent to the title for a moment must not show up as stock.
    EXPECT_FALSE(driver->waitFor("Button_bomb", 20));
    driver->tapAt(button);
    EXPECT_EQ(diamonds(), 250U);
}

TEST_F(GameSceneTest, TheBombButtonsClickLikeEveryOtherButton) {
    startPlay();
    // With the board silent, all there is to hear is the buttons.
    host().setSoundMode(false);
    EXPECT_FALSE(hearsAnything());
    tap("Button_bomb");
    EXPECT_TRUE(hearsAnything());

    runOutOfBombs();
    // Lets the click of the earlier press die away, so that the next sound can come only from the
    // diamond bomb's button.
    driver->step(120);
    EXPECT_FALSE(hearsAnything());
    tap("Button_bomb_D");
    EXPECT_TRUE(hearsAnything());
    EXPECT_EQ(diamonds(), 250U);
}

TEST_F(GameSceneTest, ADiamondBombThatCannotBePaidGoesOffAfterTheShop) {
    // One diamond short of the price of 50.
    setDiamonds(49);
    startPlay();
    runOutOfBombs();
    tap("Button_bomb_D");
    EXPECT_EQ(state(), State::DiamondDialog);
    EXPECT_FALSE(shows("InDiaDialog/button_close"));
    tap("button_no");
    EXPECT_EQ(state(), State::Play);

    driver->step();
    tap("Button_bomb_D");
    tap("button_yes");
    // Back in the shop returns to the question and not to the play, so the player can still
    // decline or go in again.
    driver->pressBack();
    EXPECT_EQ(state(), State::DiamondDialog);
    tap("button_yes");
    tap("button_300");
    tap("ShopDialog/button_close");
    EXPECT_EQ(state(), State::Play);
    // The bomb goes off without another press of its button, because the first one is carried
    // through the shop. The charge comes out of the new balance: 49 + 300 - 50 = 299.
    EXPECT_TRUE(driver->waitUntil([] { return keys() & KEY_BOMB; }, 2));
    EXPECT_EQ(diamonds(), 299U);
}

TEST_F(GameSceneTest, TheBombButtonsAreDeadUnderThePauseMenu) {
    startPlay();
    tap("Button_pause");
    // Presses the place, not the button by name, since the button is not expected to answer under
    // the menu.
    driver->tapAt(middleOf("Button_bomb"));
    tap("button_close");
    driver->step(10);
    EXPECT_EQ(word(BOMB_STOCK), 3);
    // The same button works once the menu is closed, so the unchanged stock above is due to the
    // menu and not to a dead button.
    tap("Button_bomb");
    driver->step(130);
    EXPECT_EQ(word(BOMB_STOCK), 2);

    // Nor does a finger that was down before the menu opened count.
    runOutOfBombs();
    const Point button = middleOf("Button_bomb_D");
    driver->touchDown(button);
    driver->pressBack();
    driver->touchUp(button);
    driver->tapAt(button);
    EXPECT_EQ(diamonds(), 300U);
}

TEST_F(GameSceneTest, NothingButTheButtonsKeepsAFingerFromSteering) {
    startPlay();
    const Point pause = middleOf("Button_pause");
    const Point bomb = middleOf("Button_bomb");
    // With the reward popup at rest in the middle of the screen.
    driver->find<InGameReward>("InGameReward")->setupAnimation(3);
    // The popup needs about 1.3 seconds to slide in, so after 120 frames, two seconds, it lies in
    // the way of the first touches.
    driver->step(120);
    // Covers 14 rows and 5 columns, from (100, 40) to (620, 1210), and leaves out the points close
    // to the two buttons, which take the touch themselves.
    for (float y = 40; y < 1280; y += 90) {
        for (float x = 100; x < 720; x += 130) {
            const Point finger{x, y};
            if ((finger - pause).length() < 100 || (finger - bomb).length() < 120) continue;
            // Every point starts from the same ship position, so a drag of 10 to the right must
            // show as a larger value and the ship cannot run into the edge over the rounds.
            kelemu_setWord68000Memory(SHIP_X, 15000);
            driver->touchDown(finger);
            driver->touchMove(finger + Point{10, 0});
            driver->step(2);
            driver->touchUp(finger);
            EXPECT_GT(word(SHIP_X), 15000) << finger;
        }
    }
}

TEST_F(GameSceneTest, TheButtonsFollowTheOptionsAndTheViewsShape) {
    const auto isAt = [this](const char* name, Point place) { return (middleOf(name) - place).length() < 0.1; };
    startPlay();
    EXPECT_TRUE(isAt("Button_pause", {656, 1216}));
    EXPECT_TRUE(isAt("Button_bomb", {90, 224}));
    EXPECT_FALSE(shows("background"));

    driver->pressBack();
    tap("button_button");
    tap("button_screen");
    tap("button_close");
    // Moving the bomb to the other side mirrors its x, 720 - 90 = 630. Its y now depends on the
    // picture's shape: 640 - 372 = 268.
    EXPECT_TRUE(isAt("Button_bomb", {630, 640 - 640 * 0.775F * 0.75F}));
    EXPECT_TRUE(shows("background"));

    driver->resize({720, 1600});
    driver->step();
    EXPECT_TRUE(isAt("Button_pause", {640, 1216}));
    // The factor shrinks as the view grows taller, 0.75 * 1280 = 0.6 * 1600 = 960, which gives a y
    // of 342.4. The scale grows with the height instead, 1600 / 1280 = 1.25.
    EXPECT_TRUE(isAt("Button_bomb", {630, 640 - 640 * 0.775F * 0.6F}));
    EXPECT_FLOAT_EQ(driver->find("Button_bomb")->getScale().x, 1.25F);
}

TEST_F(GameSceneTest, ComingBackFromTheBackgroundPausesPlayButLeavesADialogAlone) {
    startPlay();
    visitBackground();
    EXPECT_EQ(state(), State::PauseMenu);
    tap("button_close");
    EXPECT_TRUE(isAudible());

    // The new stream starts at full volume, which must not outlast the pause when sound is off.
    driver->pressBack();
    tap("button_sound");
    visitBackground();
    tap("button_close");
    EXPECT_FALSE(isAudible());

    loseGame();
    visitBackground();
    EXPECT_EQ(state(), State::ContinueDialog);
    EXPECT_FALSE(shows("InGameMenu"));
}

TEST_F(GameSceneTest, AGameOverInTheFirstFrameAfterTheBackgroundIsNotLost) {
    startPlay();
    // Each round goes to the background and back, so the frames in which the title can end its
    // game come right after a return, when the pause menu opens too. Finding the title ended under
    // that menu stops the wait at once, and the state check after it then fails, since the
    // continue dialog was lost.
    const auto isOver = [this] {
        if (state() == State::PauseMenu) {
            if (host().isEmulatorExecuteEnd()) return true;
            driver->pressBack();
        }
        if (host().getStatus().controlsActive) wreckShip();
        driver->goToBackground();
        driver->returnToForeground();
        return state() == State::ContinueDialog;
    };
    ASSERT_TRUE(driver->waitUntil(isOver, 1200));
    EXPECT_EQ(state(), State::ContinueDialog);
}

TEST_F(GameSceneTest, WithoutAnEmulatorItLeavesForTheErrorScreenOnTheSixtiethFrame) {
    // Stores two options beforehand, so that the comparison at the end would notice if a scene
    // without an emulator wrote its own values over them.
    GameSettingRepository{}.update([](GameSetting& setting) {
        setting.inGameScreenType(true);
        setting.inGameScreenPosition(true);
    });
    const GameSetting before = *GameSettingRepository{}.load();
    engine::config::setText("archive.key", "NotTheRealKey");
    enterScene();
    EXPECT_FALSE(shows("Button_pause") || shows("Button_bomb") || shows("Button_bomb_D"));
    visitBackground();
    driver->pressBack();
    // Stops one frame short of the change. The scene must still be there, without a menu from the
    // background visit or the back key, and a single further step must bring the error screen.
    driver->step(57);
    EXPECT_TRUE(shows("GameScene") && !shows("InGameMenu"));
    driver->step();
    EXPECT_EQ(textOf("label_message_h"), "InGameScene setup error.");

    ASSERT_TRUE(driver->waitFor("ResultScene"));
    EXPECT_TRUE(*GameSettingRepository{}.load() == before);
}

}  // namespace
