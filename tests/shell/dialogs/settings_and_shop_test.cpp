/*
 * Drives the settings dialog and the shop as a player would, by tapping buttons and reading
 * labels, and then checks the stored settings, the pages opened and the diamond balance. The
 * reward tests talk to a loopback server whose replies can be held back, so a test decides what
 * happens while a request is under way. Those tests step the frame loop themselves, since the
 * driver's frames would wait for the held reply.
 */
#include "desktop/standins/stand_ins.h"
#include "services/platform/java_classes.h"
#include "tests/shell/menus_test.h"

namespace {

using testing::ElementsAre;
using testing::StartsWith;

class Settings : public MenusTest {
protected:
    static constexpr char REWARD_PATH[] = "/VarnoltGameData/GameReward.aspx";

    Settings() {
        // Both values are set before the launch, so they hold from its first frame. The server
        // member already exists when this body runs.
        engine::config::setText("reward.address", server.url());
        engine::config::setInteger("standIns.versionCode", 42);
        launchToMainMenu();
        tap("button_setting");
    }

    LoopbackServer server;
};

TEST_F(Settings, ShowTheInstallsFactsAndLeadToItsPages) {
    EXPECT_EQ(textOf("label_version_value"), "42");
    EXPECT_EQ(textOf("label_uuid_value"), GameSettingRepository{}.load()->uuid());
    EXPECT_FALSE(shows("button_gdpr"));

    // Closing opens no page, so five taps lead to four pages. The share button is tapped once more
    // after the dialog has closed and must lead to the same page.
    for (const char* button : {"button_share", "button_help", "button_review", "button_close", "button_share"})
        tap(button);
    EXPECT_THAT(pagesOpened, ElementsAre("https://share/", StartsWith("https://helpCentre/"),
                                         StartsWith("https://store/"), "https://share/"));
}

TEST_F(Settings, ADamagedUserIdOfAMebibyteOpensThemAtOnce) {
    // 16 characters are added 65,536 times, which makes 1,048,576.
    std::string id;
    while (id.size() < 1 << 20) id += "0123456789ABCDEF";
    // Changed behind the open dialog, which is then closed and opened again so that it reads the
    // new id.
    GameSettingRepository{}.update([&id](GameSetting& setting) { setting.uuid(id); });
    driver->pressBack();

    tap("button_setting");
    // Taking a picture forces the label to be painted and not just filled.
    driver->screenshot();
    // The record keeps the whole id, and the label lays out and paints only what a screen can show of it.
    EXPECT_EQ(textOf("label_uuid_value"), id);
    const engine::TextLayout& shown = driver->find<engine::Label>("label_uuid_value")->getLayout();
    ASSERT_EQ(shown.lines.size(), 1U);
    EXPECT_TRUE(id.starts_with(shown.lines.front()));
    // Less than a hundredth of the id may be laid out, which is at most 10,485 characters.
    EXPECT_LT(shown.lines.front().size(), id.size() / 100);
}

TEST_F(Settings, TheSocialPagesTakeTurns) {
    // The picture changes each time the dialog is opened and tells which page the button leads to.
    // The third round shows that the turns start over.
    for (const bool facebook : {true, false, true}) {
        EXPECT_EQ(shows("image_facebook"), facebook);
        EXPECT_EQ(shows("image_youtube"), !facebook);
        tap("button_sns");
        driver->pressBack();
        tap("button_setting");
    }
    EXPECT_THAT(pagesOpened, ElementsAre("https://socialNetwork/", "https://videoChannel/", "https://socialNetwork/"));
}

TEST_F(Settings, TheSoundSwitchActsAtOnceAndIsRemembered) {
    EXPECT_EQ(textOf("label_sound"), "On");
    tap("button_sound");
    EXPECT_EQ(textOf("label_sound"), "Off");
    EXPECT_FALSE(isAudible());

    // A new launch has to read the switch from the stored settings.
    launchToMainMenu();
    tap("button_setting");
    EXPECT_EQ(textOf("label_sound"), "Off");
    EXPECT_FALSE(isAudible());
    tap("button_sound");
    EXPECT_TRUE(isAudible());
}

TEST_F(Settings, ThePauseMenuThrowsTheSameSwitch) {
    // From the settings to a play, a press of the pause menu's switch, and back to the main menu.
    const auto switchInAPlay = [this] {
        // The dialog is open only in the first round, and it would keep the taps from the menu
        // below. Names with a parent in front pick one of several buttons that share a name.
        if (shows("SettingDialog")) tap("SettingDialog/button_close");
        tap("button_easy");
        tap("button_start");
        tap("Button_pause");
        tap("InGameMenu/button_sound");
        tap("InGameMenu/button_menu");
        tap("button_yes");
        await("MainMenu");
    };

    tap("button_sound");
    // The settings have switched the sound off, so one press in the pause menu must switch it on
    // again.
    switchInAPlay();
    EXPECT_TRUE(GameSettingRepository{}.load()->sound());
    EXPECT_TRUE(isAudible());

    switchInAPlay();
    EXPECT_FALSE(isAudible());
    // Opening the settings must show the state that the pause menu left and must not bring the
    // sound back.
    tap("button_setting");
    EXPECT_FALSE(hearsAnything());
    EXPECT_EQ(textOf("label_sound"), "Off");
    tap("button_sound");
    EXPECT_TRUE(isAudible());
}

TEST_F(Settings, TheRewardReplyIsAnnouncedInADialogThatBackClosesAlone) {
    struct Row {
        const char* body;
        int status;
        std::string shown;
    };
    // A status of 500 outweighs a readable body, so the 5 counts as a failure. Only the first row
    // names its type, and the others take theirs from it.
    for (const Row& row : {Row{"0", 200, "label_none"}, {"5", 500, "label_failure"}, {"1200", 200, "node_success"}}) {
        server.serve(REWARD_PATH, row.body, row.status);
        tap("SettingDialog/button_reward");
        await("RewardDialog");
        // Exactly one of the three outcomes may show at a time.
        for (const char* outcome : {"label_none", "label_failure", "node_success"})
            EXPECT_EQ(shows(outcome), outcome == row.shown) << row.shown;
        if (shows("node_success")) {
            EXPECT_EQ(textOf("label_count"), "1200");
        }

        // Back must close the upper dialog alone, because the next round taps a button in the
        // settings below it.
        driver->pressBack();
        EXPECT_FALSE(shows("RewardDialog"));
        EXPECT_TRUE(shows("SettingDialog"));
    }
    // Only the 1200 was granted, nothing for the reply that failed.
    EXPECT_EQ(diamonds(), STARTING_DIAMONDS + 1200);
}

TEST_F(Settings, AReplyAfterTheyHaveClosedStillGrantsItsDiamonds) {
    server.serve(REWARD_PATH, "25");
    // The reply is held back until release(), so that the dialog can close while the request is
    // still open.
    server.stall(REWARD_PATH);
    tapWithinFrame("SettingDialog/button_reward");
    tapWithinFrame("button_close");
    // One of the driver's frames would wait for the reply.
    engine::frameLoop().step(0);
    server.release(REWARD_PATH);

    // The grant must not depend on the dialog that asked: 300 + 25 = 325 is reached without it,
    // and no announcement opens over the menu.
    driver->step(2);
    EXPECT_EQ(textOf("label_purchase"), "325");
    EXPECT_FALSE(shows("RewardDialog"));
}

TEST_F(Settings, SendOneRewardRequestAtATimeHoweverOftenItIsPressed) {
    server.serve(REWARD_PATH, "25");
    server.stall(REWARD_PATH);
    // The guard against a second request has to outlast the dialog: three presses come before it
    // closes and a fourth in a newly opened one.
    for (int press = 0; press < 3; ++press) tapWithinFrame("SettingDialog/button_reward");
    tapWithinFrame("button_close");
    // One of the driver's frames would wait for the reply.
    engine::frameLoop().step(0);
    tapWithinFrame("MainMenu/button_setting");
    engine::frameLoop().step(0);
    tapWithinFrame("SettingDialog/button_reward");
    // Makes sure that the request has arrived before its reply is let go.
    server.waitForRequests(1);
    server.release(REWARD_PATH);

    driver->step(2);
    // Counted after the reply, so a second request sent late would show up too.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(diamonds(), STARTING_DIAMONDS + 25);
    // Once the reply is in, the button asks again.
    tap("SettingDialog/button_reward");
    await("RewardDialog");
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(diamonds(), STARTING_DIAMONDS + 50);
}

using Shop = MenusTest;

TEST_F(Shop, EachPackGrantsTheAmountThatItShows) {
    launchToMainMenu();
    tap("button_shop");
    struct Row {
        std::string button;
        const char* price;
        const char* amountShown;
        uint32_t amount;
    };
    // The balance runs on from pack to pack: 300, 600, 1100, 2200, 5800, 12300 and 27300.
    uint32_t balance = STARTING_DIAMONDS;
    // The number in a button's name is not always the amount granted: button_550 gives 500,
    // button_1150 gives 1100 and button_6250 gives 6500.
    for (const Row& row : {Row{"button_300", "TEST 0.99", "300", 300},
                           {"button_550", "TEST 1.49", "500", 500},
                           {"button_1150", "TEST 2.99", "1,100", 1100},
                           {"button_3600", "TEST 8.99", "3,600", 3600},
                           {"button_6250", "TEST 14.99", "6,500", 6500},
                           {"button_15000", "TEST 29.99", "15,000", 15000}}) {
        EXPECT_EQ(textOf(row.button + "/label_price"), row.price);
        EXPECT_EQ(textOf(row.button + "/label_amount"), row.amountShown);
        tap(row.button);
        // The purchase is answered within these two frames.
        driver->step(2);
        EXPECT_EQ(textOf("label_dia"), std::to_string(balance += row.amount));
    }
}

TEST_F(Shop, KeepsItsPlaceholderWhereTheStoreHasNoPrice) {
    launchToMainMenu();
    // Replaced before the shop opens, so the dialog finds an empty price when it fills its labels.
    driver->getStandIns().getBridge().define(java_classes::STORE_CLIENT, "price",
                                             [](const std::string&) { return std::string{}; });
    tap("button_shop");
    EXPECT_EQ(textOf("button_300/label_price"), "-");
}

}  // namespace
