/*
 * Enters the result scene in several modes and checks its labels, its buttons and the scene it
 * leads to. The fixture brings the game to the main menu before each test; after that the driver
 * moves it on by counted frames or waits for a scene by name.
 */
#include "tests/shell/menus_test.h"

namespace {

using Mode = ResultScene::Mode;

class ResultScreen : public MenusTest {
protected:
    ResultScreen() { launchToMainMenu(); }
};

TEST_F(ResultScreen, ShowsScoresInGroupsOfThreeAndDiamondsPlain) {
    // Above 2,147,483,647, the largest signed 32-bit number, but within the unsigned range.
    changePlayer([](Player& record) { record.score(Difficulty::VeryHard, 4'000'000'000); });
    ResultScene& scene = enterResultScene(Mode::Result);
    for (auto [score, text] :
         {std::pair{0, "0"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {1234567, "1,234,567"}}) {
        scene.setScore(Difficulty::VeryHard, score, 0, 28000);
        EXPECT_EQ(textOf("label_score_value"), text);
    }
    EXPECT_EQ(textOf("label_level"), "VERY HARD LEVEL");
    EXPECT_EQ(textOf("label_high_score_value"), "4,000,000,000");
    EXPECT_EQ(textOf("label_diamond_value"), "28000");
}

TEST_F(ResultScreen, AsksForAReviewOnTheFirstVisitOnly) {
    for (const Mode mode : {Mode::ToMainMenu, Mode::Retry, Mode::SetupError}) enterResultScene(mode);
    EXPECT_FALSE(player().reviewed());

    enterResultScene(Mode::Result);
    EXPECT_TRUE(player().reviewed());
    // On the first visit the buttons stay out of reach until Back is pressed.
    EXPECT_FALSE(driver->tap("button_retry"));
    driver->pressBack();
    tap("button_share");
    EXPECT_THAT(pagesOpened, testing::ElementsAre("https://share/"));

    launchToMainMenu();
    enterResultScene(Mode::Result);
    tapWithinFrame("button_menu");
    EXPECT_FALSE(shows("button_retry"));
    await("MainMenu");
}

TEST_F(ResultScreen, TransitsWaitHalfASecondUnlessBackCutsThemShort) {
    for (auto [mode, destination] : {std::pair{Mode::ToMainMenu, "MainMenu"}, {Mode::Retry, "GameScene"}}) {
        enterResultScene(mode);
        // At 60 frames a second the wait is 30 frames: 29 fall just short of it, and 32 are past
        // it.
        driver->step(29);
        EXPECT_TRUE(shows("ResultScene"));
        driver->step(3);
        EXPECT_TRUE(shows(destination));
        await(destination);
    }

    enterResultScene(Mode::Retry);
    // Frame 20 is still within the wait, so Back wins and the retry never reaches its game.
    driver->step(20);
    driver->pressBack();
    driver->step(3 * FADE_FRAMES);
    EXPECT_TRUE(shows("MainMenu"));
}

TEST_F(ResultScreen, TheErrorNoticeWaitsForThePlayer) {
    enterResultScene(Mode::SetupError);
    // Four times the wait after which the other transits leave by themselves.
    driver->step(120);
    EXPECT_EQ(textOf("label_message_h"), "InGameScene setup error.");
    driver->pressBack();
    await("MainMenu");
}

}  // namespace
