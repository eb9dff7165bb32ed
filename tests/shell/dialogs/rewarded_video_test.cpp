#include "desktop/standins/stand_ins.h"
#include "services/platform/java_classes.h"
#include "services/platform/java_notices.h"
#include "shell/scenes/main_menu.h"
#include "tests/shell/menus_test.h"

namespace {

class RewardedVideo : public MenusTest {
protected:
    static constexpr uint32_t REWARDED = STARTING_DIAMONDS + 30;

    RewardedVideo() {
        launchToMainMenu();
        changePlayer(&Player::doneReview);
    }

    // The button is enabled only once a video is on offer, so this waits for that first; the label
    // turns from grey to white with it.
    void pressWhenOffered(const char* button) {
        EXPECT_TRUE(driver->waitUntil([&] { return isEnabled(button); }));
        EXPECT_EQ(driver->find("label_reward")->getColor(), engine::WHITE);
        tap(button);
    }

    void startOnResultScreen() {
        enterResultScene(ResultScene::Mode::Result);
        // As the screen opens, its button is still disabled.
        EXPECT_FALSE(isEnabled("button_movie"));
        pressWhenOffered("button_movie");
    }

    // Frees the opener in the next frame, as the end of a fade does.
    static void replaceOpener() { engine::scenes().replace(engine::create<MainMenu>()); }
};

TEST_F(RewardedVideo, GrantsThirtyDiamondsAsItClosesAndThenAnnouncesThem) {
    pressWhenOffered("button_reward");
    // From the press on, the menu behind takes no taps, so the player cannot leave while the video
    // is on its way.
    EXPECT_FALSE(driver->tap("button_easy"));
    driver->step(28);
    EXPECT_FALSE(shows("standin_video"));
    // One more frame brings the video up, which fixes the delay to the frame.
    driver->step();
    EXPECT_TRUE(shows("standin_video"));
    EXPECT_FALSE(isAudible());

    await("RewardDialog");
    EXPECT_EQ(textOf("label_count"), "30");
    EXPECT_TRUE(isAudible());
    // Already granted, for the app may be ended before anyone closes the announcement.
    EXPECT_EQ(diamonds(), REWARDED);
    driver->pressBack();
    EXPECT_EQ(diamonds(), REWARDED);
    // The reward raises the balance but is not counted in this total.
    EXPECT_EQ(player().totalDiamondCount(), 0U);

    // One video a visit, although the next has loaded by now.
    driver->step(300);
    EXPECT_FALSE(isEnabled("button_reward"));
    for (const char* label : {"label_reward", "label_reward_count"}) EXPECT_EQ(driver->find(label)->getColor(), GREY);
    // Leaving the menu and coming back counts as a new visit, which offers a video again.
    tap("button_easy");
    tap("button_back");
    await("MainMenu");
    EXPECT_EQ(diamonds(), REWARDED);
    pressWhenOffered("button_reward");
}

TEST_F(RewardedVideo, ClosedEarlyGrantsNothing) {
    startOnResultScreen();
    tap("standin_close");
    EXPECT_TRUE(isAudible());
    // A video that was closed early also uses up the visit's offer.
    EXPECT_FALSE(isEnabled("button_movie"));
    tap("button_menu");
    await("MainMenu");
    EXPECT_EQ(diamonds(), STARTING_DIAMONDS);
}

TEST_F(RewardedVideo, NeverStartsIfItsOpenerLeavesFirst) {
    startOnResultScreen();
    // Back comes before the video has appeared, so the start that was pending must be dropped with
    // its scene.
    driver->pressBack();
    EXPECT_FALSE(driver->waitFor("standin_video", 120));
    EXPECT_TRUE(isAudible());
    EXPECT_EQ(diamonds(), STARTING_DIAMONDS);
}

TEST_F(RewardedVideo, IsSeenOutWhenBackTakesItsOpenerAwayInMidVideo) {
    // A video that is slow to cover the screen lets the key through.
    driver->getStandIns().getBridge().define(java_classes::REWARDED_VIDEO, "show", [] {});
    // The unwatched pass runs first, so the balance is still the starting one when the watched
    // pass adds its 30.
    for (const bool watched : {false, true}) {
        startOnResultScreen();
        // 40 frames are past the point where the video starts, so it counts as running although
        // nothing covers the screen.
        driver->step(40);
        driver->pressBack();
        await("MainMenu");
        // The sound stays off in the main menu, since the video has not reported its end yet.
        EXPECT_FALSE(isAudible());

        // The replaced "show" sends no notices, so the test sends them itself, the reward before
        // the closing.
        if (watched) notices::onCompletionRewarded(1);
        notices::onCompletionClosed();
        EXPECT_TRUE(isAudible());
        EXPECT_EQ(diamonds(), watched ? REWARDED : STARTING_DIAMONDS);
    }
}

TEST_F(RewardedVideo, GrantsOnceInWhicheverFrameAfterTheVideoItsOpenerGoes) {
    // The opener goes 0 to 3 frames after the video has gone. Whether the grant is then made by
    // the opener or on its removal, it has to come to 30 once, not 0 or 60.
    for (int frames = 0; frames < 4; ++frames) {
        // Set to zero in each round, so that a round's balance is its own grant.
        setDiamonds(0);
        startOnResultScreen();
        await("standin_video");
        driver->waitUntilGone("standin_video");
        driver->step(frames);
        replaceOpener();
        EXPECT_TRUE(isAudible()) << frames;
        EXPECT_EQ(diamonds(), 30U) << frames;
    }
}

TEST_F(RewardedVideo, QuittingKeepsARewardThatWasEarnedAndNoOther) {
    pressWhenOffered("button_reward");
    await("standin_video");
    // Relaunching in mid-video ends the game before the reward is earned.
    launchToMainMenu();
    EXPECT_EQ(diamonds(), STARTING_DIAMONDS);

    pressWhenOffered("button_reward");
    await("RewardDialog");
    // By the time the dialog shows, the grant must have been saved, for the relaunch reads the
    // balance from the store.
    launchToMainMenu();
    EXPECT_EQ(diamonds(), REWARDED);
}

}  // namespace
