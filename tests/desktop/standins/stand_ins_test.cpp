// The stand-ins as the real services reach them, frame by frame on the stepped clock.
#include "desktop/standins/stand_ins.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "desktop/standins/reward_service.h"
#include "platform/engine/base/log.h"
#include "platform/engine/system/config.h"
#include "platform/engine/system/device.h"
#include "platform/engine/system/http_client.h"
#include "platform/engine/system/json.h"
#include "services/data/firebase_storage_client.h"
#include "services/data/repositories.h"
#include "services/platform/ad_interstitial.h"
#include "services/platform/ad_rewarded_video.h"
#include "services/platform/external_transition.h"
#include "services/platform/localization.h"
#include "services/platform/play_center.h"
#include "services/platform/product_shop.h"
#include "tests/support/loopback_server.h"
#include "tests/support/screen_test.h"

namespace desktop {
namespace {

using namespace engine;
using testing::ElementsAre;

constexpr int SECOND = Driver::FRAMES_PER_SECOND;
// Enough for any one answer.
constexpr int MOMENT = 5;

// Calling launchBlank() again within a test ends the running game and starts another on the same
// data, which is how the tests show what outlasts a run. Settings that are read at launch must be
// set before that call.
class StandInsTest : public ScreenTest {
protected:
    StandInsTest() { launchBlank(); }

    // Sets an opener that runs the shell's command with $PIPE standing for a pipe, whose path is returned: reading it
    // waits for the opener.
    std::string openerWriting(const std::string& command) {
        // A named pipe needs no polling: the script blocks on opening it until the test reads, and
        // the test blocks until the script writes. If no opener is started, the read does not
        // return.
        const std::string pipe = dataFolder.path("opened");
        std::string script = command;
        // The 5 is the length of "$PIPE". Only its first occurrence is replaced, and a command
        // without it makes replace throw.
        script.replace(script.find("$PIPE"), 5, "'" + pipe + "'");
        const std::string opener = dataFolder.write("opener", "#!/bin/sh\n" + script + "\n");
        // Both calls return 0 on success, so the combined value is 0 only if neither failed.
        EXPECT_EQ(mkfifo(pipe.c_str(), S_IRWXU) | chmod(opener.c_str(), S_IRWXU), 0);
        config::setText("standIns.opener", opener);
        return pipe;
    }

    // Loading takes several turns of asking and waiting, so each progress() is followed by frames
    // in which the answer can arrive: 20 frames in all.
    void runLoader(AdLoader& loader) {
        for (int tick = 0; tick < 4; ++tick) {
            loader.progress();
            driver->step(MOMENT);
        }
    }
};

TEST_F(StandInsTest, EveryTextIsThereInThreeLanguages) {
    const Json::Value table = readJsonObject("standins/texts.json").value();
    // Adding or removing a text means changing this count too.
    EXPECT_EQ(table.size(), 36u);
    for (const std::string& key : table.getMemberNames()) {
        std::set<std::string> texts;
        for (const char* language : {"en", "ko", "ja"}) {
            config::setText("device.language", language);
            texts.insert(Localization::text(key));
        }
        // A set keeps equal texts once, so a translation that is missing and falls back to another
        // language's, or is merely copied from it, leaves fewer than three.
        EXPECT_EQ(texts.size(), 3u) << key;
    }
    config::setText("device.language", "fr");
    // A language without texts of its own gets the English ones, while the device's language is
    // still reported as it was set.
    EXPECT_EQ(Localization::text("SIGN_IN"), "Sign in");
    EXPECT_EQ(getDeviceLanguage(), "fr");
}

TEST_F(StandInsTest, APurchaseAtATestPriceCompletesEvenIfTheGameEnds) {
    for (const Product& product : ProductShop::instance().products())
        EXPECT_THAT(ProductShop::instance().price(product.name()), testing::StartsWith("TEST "));
    // No frame is stepped between the request and the relaunch, so the purchase has no chance to
    // complete in the ordinary run of the game. The repository below is a new one, so the 800 it
    // reports must have been stored.
    ProductShop::instance().buyRequest("product02");
    launchBlank();
    EXPECT_EQ(PlayerDefaultRepository{}.load()->diamondCount(), 300u + 500u);
}

TEST_F(StandInsTest, AVideoRewardsOnlyWhenWatchedToTheEnd) {
    std::vector<bool> rewards;
    AdRewardedVideoPlayer player;
    player.initialize([] {}, [&](bool rewarded, float) { rewards.push_back(rewarded); });

    // The first two endings cut the video short, by its button and by the Back key; the last lets
    // it run out.
    const std::function<void()> endings[] = {
        [this] { driver->tap("standin_close"); },
        [this] { driver->pressBack(); },
        [this] { driver->step(SECOND); },
    };
    // One player serves all three passes, with a fresh load before each, so this also shows that
    // an abandoned video does not stop the next one.
    for (const auto& end : endings) {
        runLoader(AdRewardedVideoLoader::instance());
        player.play();
        // Five frames short of three seconds the countdown is at its last number. One further
        // second, as the third ending steps, is then enough to reach the end.
        driver->step(3 * SECOND - MOMENT);
        EXPECT_EQ(textOf("standin_video/standin_countdown"), "1");
        end();
        driver->step(MOMENT);
        EXPECT_FALSE(driver->find("standin_video"));
    }
    EXPECT_THAT(rewards, ElementsAre(false, false, true));
}

TEST_F(StandInsTest, AnInterstitialTakesTheInputWhileItIsUp) {
    std::string heard;
    Scene* scene = scenes().getRunningScene();
    auto* keys = create<KeyListener>();
    keys->onReleased = [&](KeyCode, KeyEvent&) { heard += "back "; };
    auto* touches = create<TouchListener>();
    // The text is never empty after the addition, so this returns true and the listener claims the
    // touch.
    touches->onBegan = [&](const Touch&) { return !(heard += "touch ").empty(); };
    scene->addListener(keys);
    scene->addListener(touches);

    AdInterstitialPlayer::instance().callback([] {}, [&] { heard += "closed "; });
    runLoader(AdInterstitialLoader::instance());
    AdInterstitialPlayer::instance().play();
    EXPECT_TRUE(driver->find("standin_interstitial"));
    // This tap must leave no trace in what was heard, and the Back after it must close the
    // interstitial without reaching the scene. The same pair is repeated once it is gone, and then
    // both arrive.
    driver->tapAt({10, 10});
    driver->pressBack();
    driver->step(MOMENT);
    driver->tapAt({10, 10});
    driver->pressBack();
    EXPECT_EQ(heard, "closed touch back ");
}

TEST_F(StandInsTest, AdsCanBeSwitchedOff) {
    config::setFlag("standIns.ads.rewardedVideos", false);
    config::setFlag("standIns.ads.interstitials", false);
    runLoader(AdRewardedVideoLoader::instance());
    runLoader(AdInterstitialLoader::instance());
    // Unchanged after four rounds of progress(): with the ads off, loading does not even begin.
    EXPECT_EQ(AdRewardedVideoLoader::instance().status(), AdLoader::ReadyToLoad);
    EXPECT_EQ(AdInterstitialLoader::instance().status(), AdLoader::ReadyToLoad);
}

TEST_F(StandInsTest, TheGamesServicesRememberTheBestResultsAndTheSignIn) {
    const auto postScore = [](int score) {
        PlayCenter::instance().sendLeaderboard(PlayCenter::Leaderboards::HighScoreRankingHard, score);
    };
    // The status is 0 until the answer comes, then 1 when signed in; after the relaunch it is 2,
    // because the sign-out was remembered.
    EXPECT_EQ(PlayCenter::instance().silentSignInStatus(), 0);
    driver->step(MOMENT);
    EXPECT_EQ(PlayCenter::instance().silentSignInStatus(), 1);
    PlayCenter::instance().sendAchievement(PlayCenter::Achievements::ClearEasyLevel2Times, 100);
    postScore(5000);
    // Lower than the score before it, so it must not replace the 5000.
    postScore(4000);
    PlayCenter::instance().signOut();

    launchBlank();
    driver->step(MOMENT);
    EXPECT_EQ(PlayCenter::instance().silentSignInStatus(), 2);
    // Sent while signed out. It is higher than 5000, so the list below would show it had it been
    // counted.
    postScore(9000);
    PlayCenter::instance().signIn();
    driver->step(MOMENT);
    EXPECT_TRUE(PlayCenter::instance().isSignIn());

    PlayCenter::instance().showLeaderboards();
    EXPECT_EQ(textOf("standin_list/standin_value"), "5000");
    driver->tap("standin_close");
    PlayCenter::instance().showAchievements();
    EXPECT_EQ(textOf("standin_list/standin_title"), "Clear Easy Level 2 Times");
}

TEST_F(StandInsTest, TheCloudFinishesAnUploadAndTellsNoBlobFromNoAccess) {
    // The folder is set before the relaunch so that the new run uses it, and the step after auth()
    // lets the sign-in be answered before anything is loaded or saved.
    const auto connect = [this](const std::string& cloudFolder) -> FirebaseStorageClient& {
        config::setText("standIns.cloud.folder", cloudFolder);
        launchBlank();
        FirebaseStorageClient::instance().auth();
        driver->step(MOMENT);
        return FirebaseStorageClient::instance();
    };
    const auto load = [&](const std::string& cloudFolder) {
        connect(cloudFolder).load();
        driver->step(MOMENT);
        return FirebaseStorageClient::instance().status();
    };

    const std::string sky = dataFolder.path("sky");
    EXPECT_EQ(load(sky), FirebaseStorageClient::LoadNotFound);
    // A plain file where the folder should be is a failure, while a folder that does not exist
    // yet, as above, only means that nothing has been saved.
    EXPECT_EQ(load(dataFolder.write("not-a-folder", "")), FirebaseStorageClient::Failed);
    // The zero in the middle shows that the data goes by its length and not as a C string. No
    // frame follows the save before load() relaunches the game, so the upload has to be finished
    // as the run ends.
    EXPECT_TRUE(connect(sky).save("\1\0\2", 3));
    EXPECT_EQ(load(sky), FirebaseStorageClient::Loaded);
    EXPECT_THAT(FirebaseStorageClient::instance().loadedData(), ElementsAre(1, 0, 2));
}

TEST_F(StandInsTest, TheCloudClearsAwayWhatAKilledUploadLeftButNotOneUnderWay) {
    const std::string sky = dataFolder.path("sky/");
    dataFolder.write("sky/player.blob", "\1");
    dataFolder.write("sky/.writing-1234", "\2");
    // As a write in another process holds it.
    const int underWay = open(dataFolder.write("sky/.writing-5678", "").c_str(), O_RDONLY | O_CLOEXEC);
    // A flock lock belongs to the opened file and not to the process, so it also holds against
    // another open of the same file from within this test.
    ASSERT_EQ(flock(underWay, LOCK_EX), 0);

    config::setText("standIns.cloud.folder", sky);
    launchBlank();
    // Closing releases the lock, so it must wait until the launch has done its clearing; otherwise
    // both unfinished files would look abandoned.
    close(underWay);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator{sky}) names.insert(entry.path().filename());
    EXPECT_THAT(names, ElementsAre(".writing-5678", "player.blob"));
}

TEST_F(StandInsTest, APageReachesTheOpenerAsOneArgumentAndOnlyWithAnAddress) {
    // The script reports how many arguments it got and then the first, so an address split at its
    // space would show as a count above 1.
    const std::string pipe = openerWriting("printf '%s %s\\n' $# \"$1\" > $PIPE");
    config::setText("standIns.pages.share", "");
    config::setText("standIns.pages.makersStore", "");

    // None of these three may start the opener: two have no address, and the third begins with a
    // dash, which a program would take for an option. The pipe would otherwise receive their
    // output too.
    goShare();
    goVarnolt();
    openUrl("--help=x://y");
    config::setText("standIns.pages.otherApp", "https://store.example/$(id) ;?id=");
    goMarketApp(4, "../a&b");

    std::string opened;
    std::getline(std::ifstream{pipe}, opened, '\0');
    // The configured address arrives untouched, with $(id) not run by a shell, while the app's id
    // is percent-encoded: "/" becomes %2F and "&" becomes %26.
    EXPECT_EQ(opened, "1 https://store.example/$(id) ;?id=..%2Fa%26b\n");
}

// Openers take a file address's query for part of its name, or drop it, so a shipped page with a query is opened
// through a page of no query that sends the browser on, with whatever the query holds written as text.
TEST_F(StandInsTest, AShippedPageWithAQueryIsOpenedThroughAPageThatForwardsToIt) {
    const std::string pipe = openerWriting("printf '%s' \"$1\" > $PIPE");
    openUrl("asset://pages/app?id=\"><script>alert(1)</script>&x='");

    std::string opened;
    // The zero byte as delimiter does not occur in the output, so the read goes on to the end of
    // the pipe's data.
    std::getline(std::ifstream{pipe}, opened, '\0');
    ASSERT_TRUE(opened.starts_with("file:///")) << opened;
    EXPECT_EQ(opened.find('?'), opened.npos) << opened;
    const std::string page = readTextFile(opened.substr(7)).value_or("");
    // The name gains its .html, and each quote, angle bracket and ampersand of the query becomes
    // an entity, so none of them can end the attribute that holds the address.
    const std::string target =
        "file://" + fullPath("pages/app.html") + "?id=&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;&amp;x=&#39;";
    EXPECT_THAT(page, testing::HasSubstr("http-equiv=\"refresh\" content=\"0; url=" + target + "\""));
    EXPECT_THAT(page, testing::Not(testing::HasSubstr("<script")));
}

// An address from outside, as an app's id in a catalogue makes one, is quoted in the log as any other outside text is.
TEST_F(StandInsTest, APageThatIsNotOpenedIsQuotedAsOtherTextFromOutsideIs) {
    const std::string tail(200 << 10, 'a');
    for (const std::string& address : {"--" + tail, "asset://" + tail}) {
        testing::internal::CaptureStderr();
        openUrl(address);
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_THAT(logged, testing::HasSubstr(std::string(LONGEST_QUOTE - 8, 'a') + "...\"")) << address.substr(0, 10);
        // Twice the bound leaves room for the message around the quote, but not for the 204800
        // letters of the address.
        EXPECT_LT(logged.size(), 2 * LONGEST_QUOTE) << address.substr(0, 10);
    }
}

TEST_F(StandInsTest, AnOpenerIsWaitedForAsSoonAsItEnds) {
    const std::string pipe = openerWriting("echo $$ > $PIPE");
    openUrl("https://example.com/");

    pid_t openerId = 0;
    std::ifstream{pipe} >> openerId;
    // A failed read leaves 0 here, and as /proc/0 does not exist, the check at the end would then
    // pass without having tested anything.
    ASSERT_GT(openerId, 0);
    // Until it is waited for, an ended child stays in the process table.
    const std::string entry = "/proc/" + std::to_string(openerId);
    // The loop ends as soon as the entry is gone; the thirty seconds only bound a failing run.
    for (auto patience = std::chrono::steady_clock::now() + std::chrono::seconds{30};
         std::filesystem::exists(entry) && std::chrono::steady_clock::now() < patience;)
        std::this_thread::sleep_for(std::chrono::milliseconds{10});
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(StandInsTest, TheRewardStandInGivesEachUserItsDiamondsOnce) {
    config::setText("reward.address", "");
    config::setInteger("standIns.reward.diamonds", 7);
    const RewardService service;
    const std::string address = config::text("reward.address");
    ASSERT_EQ(address, "http://reward.stand-in");
    std::vector<std::string> answers;
    // A1 gets 7 and then 0, B2 gets its own 7, and a form without idx is told that there is no
    // user.
    for (const char* form : {"idx=A1&gameid=halvex", "idx=A1&gameid=halvex", "idx=B2&gameid=halvex", "gameid=x"}) {
        sendHttpRequest({address + "/VarnoltGameData/GameReward.aspx", form},
                        [&answers](const HttpResponse& reply) { answers.push_back(reply.body); });
        // Waiting within the loop means that each form is answered before the next is sent, so the
        // second A1 really comes after the first.
        runUntilHttpIsIdle();
    }
    EXPECT_THAT(answers, ElementsAre("7", "0", "7", "no user"));

    // A real service is left as it is.
    const RewardService standingAside;
    EXPECT_EQ(config::text("reward.address"), address);
}

TEST_F(StandInsTest, TheMoreGamesNoticeIsSentAtTheStart) {
    const LoopbackServer server;
    // The address is set after the launch but before the first frame, so the request must be sent
    // in the steps that follow. The list is compared whole, so a second request would fail the
    // test.
    config::setText("moreGames.address", server.url());
    driver->step(MOMENT);
    EXPECT_THAT(server.requests(), ElementsAre(LoopbackServer::Request{"GET", "/moregame/main.json", ""}));
}

}  // namespace
}  // namespace desktop
