#include "shell/scenes/title.h"
#include "tests/shell/menus_test.h"

namespace {

using Mode = ResultScene::Mode;

class Interstitials : public MenusTest {
protected:
    // Takes a step with an ad loaded, and returns whether the ad stood between it and the scene that it leads to.
    bool showsAd(const std::function<void()>& step, std::string_view destination) {
        loadInterstitial();
        step();
        const bool shown = driver->waitFor("standin_interstitial", 2 * FADE_FRAMES) != nullptr;
        if (shown) {
            const engine::Scene* before = engine::scenes().getRunningScene();
            EXPECT_FALSE(isAudible());
            EXPECT_EQ(engine::scenes().getRunningScene(), before);
            EXPECT_TRUE(driver->waitUntilGone("standin_interstitial"));
            driver->step(2);
        }
        await(destination);
        return shown;
    }

    bool tapShowsAd(std::string_view button, std::string_view destination) {
        return showsAd([=, this] { tap(button); }, destination);
    }
    bool backShowsAd(std::string_view destination) {
        return showsAd([this] { driver->pressBack(); }, destination);
    }
    bool enteringShowsAd(Mode mode, std::string_view destination) {
        return showsAd([=, this] { enterResultScene(mode); }, destination);
    }

    static void markReviewed() { changePlayer(&Player::doneReview); }
};

TEST_F(Interstitials, OnTheMainMenuOnlyTheFreeBonusIsFollowedByOne) {
    launchGame();
    markReviewed();
    EXPECT_FALSE(tapShowsAd("Title/button_start", "MainMenu"));
    for (const char* opener : {"button_setting", "button_shop", "button_controller", "button_hard"}) {
        EXPECT_FALSE(tapShowsAd(opener, "button_close")) << opener;
        EXPECT_FALSE(backShowsAd("MainMenu")) << opener;
    }

    EXPECT_FALSE(tapShowsAd("button_present", "RewardDialog"));
    EXPECT_TRUE(tapShowsAd("button_ok", "MainMenu"));
    EXPECT_TRUE(isAudible());

    tap("button_reward");
    await("RewardDialog");
    EXPECT_FALSE(tapShowsAd("button_ok", "MainMenu"));
}

TEST_F(Interstitials, LeavingTheStartScreenForTheMenuShowsOne) {
    launchToMainMenu();
    EXPECT_FALSE(tapShowsAd("button_easy", "StageMenu"));
    EXPECT_TRUE(tapShowsAd("button_back", "MainMenu"));
    tap("button_easy");
    await("StageMenu");
    EXPECT_TRUE(backShowsAd("MainMenu"));
    EXPECT_TRUE(isAudible());
}

TEST_F(Interstitials, PrecedeAPlayOnlyOnceTheReviewPromptHasBeenShown) {
    launchToMainMenu();
    for (const bool reviewed : {false, true}) {
        if (reviewed) markReviewed();
        for (const char* start : {"button_start", "button_full_start"}) {
            tap("button_easy");
            EXPECT_EQ(tapShowsAd(start, "GameScene"), reviewed) << start;
            EXPECT_EQ(enteringShowsAd(Mode::Retry, "GameScene"), reviewed);
            EXPECT_FALSE(enteringShowsAd(Mode::ToMainMenu, "MainMenu"));
        }
    }
}

TEST_F(Interstitials, FollowTheResultScreensButtonsButNotBackOrTheErrorNotice) {
    launchToMainMenu();
    markReviewed();
    EXPECT_FALSE(enteringShowsAd(Mode::Result, "ResultScene"));
    EXPECT_TRUE(tapShowsAd("button_retry", "GameScene"));
    enterResultScene(Mode::Result);
    EXPECT_TRUE(tapShowsAd("button_menu", "MainMenu"));
    EXPECT_TRUE(isAudible());

    enterResultScene(Mode::Result);
    EXPECT_FALSE(backShowsAd("MainMenu"));
    enterResultScene(Mode::SetupError);
    EXPECT_FALSE(tapShowsAd("button_close", "MainMenu"));
}

TEST_F(Interstitials, OneThatClosesAfterItsScreenHasGoneOnlyResumesTheTune) {
    launchToMainMenu();
    loadInterstitial();
    tap("button_easy");
    tap("button_back");
    await("standin_interstitial");
    engine::scenes().replace(engine::create<Title>());

    tap("standin_close");
    EXPECT_TRUE(isAudible());
    EXPECT_TRUE(shows("Title"));
}

}  // namespace
