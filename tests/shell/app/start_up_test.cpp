/*
 * Launches the game from scratch and checks what a launch shows and what it leaves stored. The
 * StartUp fixture builds on MenusTest, and its routeToTitle() answers the scenes on the way and
 * returns their names, so a test can compare whole routes. Other tests stop a launch at a chosen
 * scene and step single frames from there. Files and settings that a test needs are put in place
 * before the launch that is to find them.
 */
#include <filesystem>
#include <thread>

#include "platform/engine/app/application.h"
#include "platform/engine/system/settings_store.h"
#include "services/data/cloud_data_syncronizer.h"
#include "services/data/record_format.h"
#include "services/platform/java_notices.h"
#include "tests/shell/menus_test.h"

namespace {

using Route = std::vector<std::string>;

class StartUp : public MenusTest {
protected:
    // Launches the game, agrees to whatever is asked, and lists the scenes between Boot and the title.
    Route routeToTitle() {
        launchGame();
        Route route;
        // The wait comes before the check for the title, so the title ends the loop without being
        // listed. A wait that runs out also ends it, and the bound of 5 stops scenes that keep
        // following one another.
        while (route.size() < 5 && driver->waitUntil([&] { return isNewScene(route); }) && !shows("Title")) {
            route.push_back(engine::scenes().getRunningScene()->getName());
            // LogoScene has no branch here, because it goes on without a tap.
            if (shows("AgreeScene")) {
                tap("check_terms");
                tap("check_information");
            } else if (shows("GdprScene")) {
                tap("button_agree");
            } else if (shows("MoreScene")) {
                tap("button_start");
            }
        }
        // GoogleTest's ASSERT macros return without a value, so a function that returns a Route
        // can only use EXPECT.
        EXPECT_TRUE(shows("Title"));
        return route;
    }

    // Only the last listed scene is compared, so a scene that comes back later counts as new. The
    // check for an empty route must stay first, since back() on an empty vector is undefined.
    bool isNewScene(const Route& route) const { return !shows("Boot") && (route.empty() || !shows(route.back())); }
};

struct Device {
    const char* language;
    const char* country;
    Route firstRoute;
    const char* logo;
};

// GoogleTest finds this function by its name and prints, for example, ja_JP for a failed case.
void PrintTo(const Device& device, std::ostream* out) { *out << device.language << '_' << device.country; }

class StartUpOn : public StartUp, public testing::WithParamInterface<Device> {};

TEST_P(StartUpOn, AsksForConsentOnceAndOffersMoreGamesFromTheSecondLaunch) {
    const Device& device = GetParam();
    engine::config::setText("device.language", device.language);
    engine::config::setText("device.country", device.country);
    const MoreGamesSite site = serveMoreGames();

    // The first launch must not offer more games, whatever the device.
    EXPECT_EQ(routeToTitle(), device.firstRoute);
    EXPECT_EQ(player().playCount(), 1U);
    // The loop variable is a std::string so that == compares text; two character pointers would
    // compare addresses. One logo of the three may show.
    for (const std::string logo : {"image_logo", "image_logo_jp", "image_logo_kr"})
        EXPECT_EQ(shows(logo), logo == device.logo) << logo;

    // The answers given in the first launch must have been stored, since neither consent scene
    // comes again.
    EXPECT_EQ(routeToTitle(), (Route{"LogoScene", "MoreScene"}));
    EXPECT_EQ(player().playCount(), 2U);
}

// Language and country act separately. Korean brings AgreeScene even in FR, and DE and FR bring
// GdprScene, so ko_FR gets both, in that order, and still shows the Korean logo.
INSTANTIATE_TEST_SUITE_P(
    Devices, StartUpOn,
    testing::Values(Device{"en", "US", {"LogoScene"}, "image_logo"}, Device{"ja", "JP", {"LogoScene"}, "image_logo_jp"},
                    Device{"ko", "KR", {"AgreeScene", "LogoScene"}, "image_logo_kr"},
                    Device{"de", "DE", {"GdprScene", "LogoScene"}, "image_logo"},
                    Device{"ko", "FR", {"AgreeScene", "GdprScene", "LogoScene"}, "image_logo_kr"}));

TEST_F(StartUp, SkipsMoreGamesWhenTheDrawIsLost) {
    MoreGamesSite site = serveMoreGames();
    site.publish(MoreGamesSite::numbered(12), 0);
    // This first route is thrown away, because only a second launch could have listed MoreScene.
    routeToTitle();
    EXPECT_EQ(routeToTitle(), Route{"LogoScene"});
}

TEST_F(StartUp, CountsTheLaunchInTheRecordThatTheCloudRestores) {
    // A new player has 300 diamonds, so this record holds 1000 and one counted launch. The launch
    // below must restore it before counting itself: counting first would lose that count and leave
    // 1 instead of 2.
    Player elsewhere;
    elsewhere.addDiamond(700, false);
    elsewhere.incrementPlayCount();
    ASSERT_TRUE(engine::writeFileAtomically(dataFolder.path("cloud/player.blob"), packRecord(elsewhere)));

    launchToMainMenu();
    EXPECT_EQ(textOf("label_purchase"), "1000");
    EXPECT_EQ(player().playCount(), 2U);
    EXPECT_TRUE(GameSettingRepository{}.load()->isValidUUID());
}

TEST_F(StartUp, GrantsAPurchaseThatWaitedForTheCheckWhenTheGameEndsFirst) {
    // The sign-in answers only after ten minutes, so the check is still under way at the exit.
    engine::config::setInteger("standIns.delayMs", 600000);
    launchGame();
    // The notice arrives on a thread of its own, and join() makes sure that it has been delivered
    // before the frames run.
    std::thread{notices::consumeProductSuccess, "product04"}.join();
    driver->step(10);
    // If the game had left Boot, the check would be over and the test would prove nothing, so it
    // stops here.
    ASSERT_TRUE(shows("Boot"));
    quit();

    // Nothing else saves the player in this launch, so a lost grant leaves nothing stored.
    const Player stored = unpackRecord<Player>(engine::SettingsStore::shared().read("PLAYER")).value_or(Player{});
    // A store with no readable record falls back to a new Player with 300 diamonds, so a lost
    // grant fails here as 300 against 3900.
    EXPECT_EQ(stored.diamondCount(), STARTING_DIAMONDS + 3600);
}

// The two files differ in the name's prefix: the leftover must go and the ordinary picture must
// stay.
TEST_F(StartUp, ClearsAwayWhatAKilledWriteLeftInTheDataFolder) {
    dataFolder.write(".writing-1234", "half a picture");
    dataFolder.write("kept.png", "a picture");
    launchGame();
    EXPECT_FALSE(std::filesystem::exists(dataFolder.path(".writing-1234")));
    EXPECT_TRUE(std::filesystem::exists(dataFolder.path("kept.png")));
}

// Damaged settings leave the install unchecked, and the restore keeps what a store from before counting held.
TEST_F(StartUp, DamagedSettingsLetARestoreKeepWhatThisInstallHas) {
    Player elsewhere;
    elsewhere.addDiamond(700, false);
    Player local;
    local.addDiamond(15000, false);

    // With a local record the balance is 300 + 15000 = 15300. It is neither the cloud's 1000 nor a
    // sum of the two. Without one, the cloud's 300 + 700 = 1000 is taken.
    for (const auto& [isStored, shown] : {std::pair{true, "15300"}, {false, "1000"}}) {
        // Written again in both passes, so the second starts from the same cloud record whatever
        // the first launch left there.
        ASSERT_TRUE(engine::writeFileAtomically(dataFolder.path("cloud/player.blob"), packRecord(elsewhere)));
        // The game has to be down before the store is changed, or its own saves could replace the
        // entries written below.
        quit();
        engine::SettingsStore& store = engine::SettingsStore::shared();
        store.write("PLAYER", isStored ? packRecord(local) : engine::Bytes{});
        store.write("UNBACKED_GRANTS", engine::Bytes{});
        store.write("GAME_SETTING", engine::asBytes("\xC1"));

        launchToMainMenu();
        EXPECT_EQ(textOf("label_purchase"), shown) << (isStored ? "stored" : "missing");
        EXPECT_TRUE(GameSettingRepository{}.load()->isLoadedFromFirebase());
        quit();
    }
}

TEST_F(StartUp, ShowsTheLogosForThreeSecondsAndIgnoresBackUntilTheMenu) {
    launchGame();
    await("LogoScene");
    driver->pressBack();
    // 177 and 3 frames make 180, which is three seconds at 60 frames a second. The logos must
    // still stand after the first step and be gone after the second.
    driver->step(177);
    EXPECT_TRUE(shows("LogoScene"));
    driver->step(3);
    EXPECT_TRUE(shows("Title"));

    await("Title");
    driver->pressBack();
    tap("button_start");
    // This press falls into the fade that the tap has started. If it were kept for later,
    // EndDialog could open over the menu.
    driver->pressBack();
    driver->step(2 * FADE_FRAMES);
    EXPECT_TRUE(shows("MainMenu"));
    EXPECT_FALSE(shows("EndDialog"));
}

TEST_F(StartUp, StandsStillInTheBackground) {
    launchGame();
    await("LogoScene");
    driver->goToBackground();
    // The wait has to run out, because frames that pass in the background must not move the logos
    // on.
    EXPECT_FALSE(driver->waitFor("Title"));
    driver->returnToForeground();
    await("Title");
}

TEST_F(StartUp, DestroyingTheApplicationStopsBothWorkersInMidTask) {
    // Reads both workers' states together, so that one comparison covers them.
    const auto progress = [] {
        return std::pair{CloudDataSyncronizer::instance().status(), AdInterstitialLoader::instance().status()};
    };
    launchGame();
    driver->step(5);
    engine::installApplication(nullptr);

    const auto reached = progress();
    // The synchronizer must have been caught at work; an idle one would keep its state for the
    // next 300 frames even if it were still running.
    EXPECT_NE(reached.first, CloudDataSyncronizer::Idle);
    driver->step(300);
    EXPECT_EQ(progress(), reached);
}

}  // namespace
