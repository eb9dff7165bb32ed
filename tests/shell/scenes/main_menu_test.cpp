/*
 * Covers the main menu: its locked difficulties, the timed bonus, the diamond balance, the way
 * out, the sounds and the games services. The fixture's constructor goes through the title, so
 * each test starts in the menu with a new player. The tests press buttons, move the clock or
 * change the store, and compare the labels with what was stored.
 */
#include "services/data/play_setting.h"
#include "services/platform/localization.h"
#include "tests/shell/menus_test.h"

namespace {

using namespace std::chrono_literals;

class MainMenuScreen : public MenusTest {
protected:
    MainMenuScreen() { launchToMainMenu(); }
};

TEST_F(MainMenuScreen, LockedDifficultiesExplainThemselvesUntilTheyAreUnlocked) {
    struct Row {
        Difficulty difficulty;
        std::string button;
        const char* shownLabel;
        const char* hiddenLabel;
        const char* key;
    };
    for (const Row& row :
         {Row{Difficulty::Hard, "button_hard", "label_message_h", "label_message_vh", "MSG_UNLOCK_HARD"},
          {Difficulty::VeryHard, "button_very_hard", "label_message_vh", "label_message_h", "MSG_UNLOCK_VERY_HARD"}}) {
        EXPECT_TRUE(shows(row.button + "/image_key"));
        tap(row.button);
        // The two locked levels share a dialog that has a label for each, so the label of the
        // other must stay hidden.
        EXPECT_EQ(textOf(row.shownLabel), Localization::text(row.key));
        EXPECT_FALSE(shows(row.hiddenLabel));
        tap("button_close");

        // Changes the record while the menu is on show, and the next tap has to obey it without a
        // new launch.
        changePlayer([&](Player& record) { record.unlock(row.difficulty); });
        tap(row.button);
        await("StageMenu");
        EXPECT_EQ(PlaySettingRepository{}.load()->difficulty(), row.difficulty);
        tap("button_back");
        await("MainMenu");
        EXPECT_FALSE(shows(row.button + "/image_key"));
        // Coming back to the menu sets the stored difficulty to Easy again, whatever was chosen
        // before.
        EXPECT_EQ(PlaySettingRepository{}.load()->difficulty(), Difficulty::Easy);
    }
}

TEST_F(MainMenuScreen, TheFreeBonusComesEveryHalfHour) {
    // Checks the text, the button and the colours together, since a ready bonus is white and
    // pressable and a waiting one is grey and disabled.
    const auto expectTimer = [this](const std::string& text, bool ready) {
        EXPECT_EQ(textOf("label_timer"), text);
        EXPECT_EQ(isEnabled("button_present"), ready) << text;
        for (const char* label : {"label_timer", "label_present"})
            EXPECT_EQ(driver->find(label)->getColor(), ready ? engine::WHITE : GREY) << text;
    };
    expectTimer("00:00", true);
    tap("button_present");
    EXPECT_EQ(textOf("label_count"), "30");
    // The 300 diamonds at the start and the bonus of 30.
    EXPECT_EQ(textOf("label_purchase"), "330");
    expectTimer("30:00", false);
    tap("button_ok");

    driver->skipTime(1739s);
    driver->step();
    // Half an hour is 1800 seconds, so 61 are left after 1739 and the timer shows 01:01. Skipping
    // those 61 brings it to zero.
    expectTimer("01:01", false);
    driver->skipTime(61s);
    driver->step();
    expectTimer("00:00", true);
    tap("button_present");
    EXPECT_EQ(diamonds(), STARTING_DIAMONDS + 60);
}

TEST_F(MainMenuScreen, BalancesStopAtSevenDigits) {
    // The largest 32-bit number and 10,000,000, the first with eight digits, are both shown as
    // 9999999, while 9,999,998 is shown as it is.
    for (auto [balance, text] :
         {std::pair{4'294'967'295U, "9999999"}, {0U, "0"}, {10'000'000U, "9999999"}, {9'999'998U, "9999998"}}) {
        setDiamonds(balance);
        tap("button_purchase");
        EXPECT_EQ(textOf("label_purchase"), text);
        EXPECT_EQ(textOf("label_dia"), text);
        tap("button_close");
    }
}

TEST_F(MainMenuScreen, BackAsksBeforeQuittingAndTheDialogShieldsTheMenu) {
    driver->pressBack();
    EXPECT_EQ(textOf("EndDialog/label_message"), Localization::text("MSG_EXIT_GAME"));
    // The tap has to fail here, because the dialog covers the button.
    EXPECT_FALSE(driver->tap("button_setting"));
    // A second Back closes the dialog and does not confirm it.
    driver->pressBack();
    driver->step();
    EXPECT_FALSE(shows("EndDialog"));

    for (const char* button : {"button_no", "button_close"}) {
        driver->pressBack();
        tap(button);
        EXPECT_FALSE(shows("EndDialog")) << button;
    }
    EXPECT_FALSE(driver->hasEnded());
    driver->pressBack();
    tap("button_yes");
    EXPECT_TRUE(driver->hasEnded());
}

TEST_F(MainMenuScreen, EveryPressIsHeardExceptThoseOnTheBonusAndTheVideo) {
    // Silences the tune alone.
    Sound::instance().suspend();
    const auto isHeard = [this](const char* button) {
        // Waits for earlier sounds to end, so that what is heard belongs to this tap.
        driver->step(120);
        tap(button);
        return hearsAnything();
    };
    for (const char* button : {"button_shop", "button_close", "button_easy", "button_back"})
        EXPECT_TRUE(isHeard(button)) << button;
    EXPECT_FALSE(isHeard("button_present"));
    // Closes the bonus's dialog, which does make a sound although opening it did not.
    driver->pressBack();
    EXPECT_TRUE(hearsAnything());
    EXPECT_FALSE(isHeard("button_reward"));
}

TEST_F(MainMenuScreen, OpensTheGamesServicesAndFollowsTheSignIn) {
    // Closes the list again before it returns, so that the next button can be reached.
    const auto headingBehind = [this](const char* button) {
        tap(button);
        await("standin_list");
        const std::string heading = textOf("standin_heading");
        tap("standin_close");
        return heading;
    };
    EXPECT_EQ(headingBehind("button_achievement"), "ACHIEVEMENTS");
    EXPECT_EQ(headingBehind("button_leaderboard"), "LEADERBOARDS");

    tap("button_controller");
    EXPECT_EQ(headingBehind("button_achievements"), "ACHIEVEMENTS");
    EXPECT_EQ(headingBehind("button_leaderboards"), "LEADERBOARDS");
    // The button starts with a text other than "Sign in", takes that one after the first press and
    // "Sign out" after the second.
    for (const char* title : {"Sign in", "Sign out"}) {
        EXPECT_NE(textOf("button_sign_in"), title);
        tap("button_sign_in");
        // Waits for the new text, which need not be there right after the press.
        EXPECT_TRUE(driver->waitUntil([&] { return textOf("button_sign_in") == title; })) << title;
    }
}

}  // namespace
