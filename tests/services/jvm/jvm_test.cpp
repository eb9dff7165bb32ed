// The services against Java classes of the app's names, in a real virtual machine with its checks switched on.

#include <thread>

#include "platform/java/jni_bridge.h"
#include "services/platform/external_transition.h"
#include "services/platform/gdpr_manager.h"
#include "services/platform/localization.h"
#include "services/platform/platform.h"
#include "services/platform/product_shop.h"
#include "tests/services/services_test.h"
#include "tests/support/loopback_server.h"
#include "tests/support/virtual_machine.h"

namespace {

// Named in the dotted form that Java uses, although the native interface itself looks classes up
// with slashes.
constexpr const char* JAVA_SIDE = "com.varnolt.util.JavaSide";

// Returns the calls recorded on the Java side and empties the record. Each check that compares it
// therefore sees only its own calls, provided that the check before it has drained the record too.
std::string takeCalls() { return java::callStatic<std::string>(JAVA_SIDE, "takeCalls"); }

void checkFacades() {
    EXPECT_EQ(Localization::text("SOUND"), "SOUND 소리");
    EXPECT_EQ(Platform::instance().versionCode(), 17U);
    EXPECT_EQ(getDeviceLanguage(), "ko");
    EXPECT_EQ(gdpr_getDeviceCountry(), "de");

    engine::config::setText("pages.consentServer", "host");
    GdprManager::getInstance().goDetailView();
    goMarketApp(4, "other.game");
    goVarnolt();
    goShare();
    EXPECT_EQ(takeCalls(),
              "gdpr_openUrl https://host/GdprServer/aosdesc.html;goMarketApp 4 other.game;goGoogleVarnolt;goShare;");
}

// Signing in and out changes a state that can be read straight back, while the posts that follow
// can be seen only in the Java side's record.
void checkGamesServices() {
    PlayCenter& center = PlayCenter::instance();
    EXPECT_EQ(center.silentSignInStatus(), PlayCenter::SILENT_SIGN_IN_FAILED);
    center.signIn();
    EXPECT_TRUE(center.isSignIn());
    center.signOut();
    EXPECT_FALSE(center.isSignIn());

    center.showAchievements();
    center.showLeaderboards();
    center.sendAchievement(PlayCenter::Achievements::ClearEasyLevel2Times, 100);
    center.sendLeaderboard(PlayCenter::Leaderboards::HighScoreRankingEasy, 120);
    EXPECT_EQ(takeCalls(), "showAchivements;showLeaderBoard;postAchievement 100;postLeaderboard 120;");
}

void checkStore() {
    EXPECT_EQ(ProductShop::instance().price("product02"), "₩1,000 for product02");
    ProductShop::instance().buyRequest("product02");
    // The purchase is looked for in the saved player only after the main thread's queue has run,
    // because that is where its result is handled.
    engine::runMainThreadQueue();
    EXPECT_EQ(PlayerDefaultRepository{}.load()->diamondCount(), 800U);
}

void checkCloudStorage() {
    using enum FirebaseStorageClient::Status;
    FirebaseStorageClient& client = FirebaseStorageClient::instance();
    // Bytes that are neither text nor plain ASCII, with a zero in the middle, so a conversion to a
    // string on the way there or back would change them.
    const engine::Bytes blob{0x80, 0x00, 0xFF};
    EXPECT_TRUE(client.isAvailable());
    client.auth();
    EXPECT_EQ(client.status(), Authenticated);
    EXPECT_TRUE(client.load());
    EXPECT_EQ(client.status(), LoadNotFound);
    EXPECT_TRUE(client.save(blob.data(), blob.size()));
    EXPECT_EQ(client.status(), Saved);
    EXPECT_TRUE(client.load());
    EXPECT_EQ(client.status(), Loaded);
    EXPECT_EQ(client.loadedData(), blob);

    // Each failure starts from Deleted, so a Failed left over from the previous round cannot
    // satisfy the check.
    for (const char* failure : {"failAuth", "failSave", "failLoad", "failDelete"}) {
        java::callStatic(java_classes::STORAGE_CLIENT, "delete");
        EXPECT_EQ(client.status(), Deleted);
        java::callStatic(java_classes::STORAGE_CLIENT, failure);
        EXPECT_EQ(client.status(), Failed) << failure;
    }
}

void checkRewardedVideo() {
    // Declared before the player, so that it outlives the callback which refers to it. The
    // expected call is verified when it is destroyed.
    testing::MockFunction<void(bool, float)> onClosed;
    EXPECT_CALL(onClosed, Call(true, 7));
    AdRewardedVideoPlayer player;
    player.initialize([] {}, onClosed.AsStdFunction());

    AdRewardedVideoLoader& loader = AdRewardedVideoLoader::instance();
    // Two steps leave the loader at ReadyToLoad. The third asks Java for the video, and the status
    // is already Loaded when that step returns. The fourth hands it to the player initialized
    // above.
    for (const auto status :
         {AdLoader::ReadyToLoad, AdLoader::ReadyToLoad, AdLoader::Loaded, AdLoader::HandedToPlayer}) {
        loader.progress();
        EXPECT_EQ(loader.status(), status);
    }
    player.play();
    engine::runMainThreadQueue();
}

void checkMoreGames(const LoopbackServer& server) {
    // The address has to be set before the announcement, which makes the manager send its request
    // there.
    engine::config::setText("moreGames.address", server.url());
    java::callStatic("com.varnolt.util.MoreManager", "announce");
    runUntilHttpIsIdle();
    EXPECT_EQ(server.requests().size(), 1U) << "The notice without its extra text is ignored.";
    EXPECT_EQ(MoreManager::getInstance().screen(), VARN_SCREEN_LANDSCAPE);
}

// A class or method that is not found must give the default value of the return type. It must also
// leave no Java exception pending, since few JNI functions may be called while one is.
void checkWhatIsMissing() {
    auto* env = static_cast<JNIEnv*>(java::environment());
    EXPECT_EQ(java::callStatic<std::string>("com.varnolt.util.Missing", "text"), "");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(java::callStatic<int>(java_classes::APPLICATION, "getString"), 0);
    EXPECT_FALSE(env->ExceptionCheck());
}

using RealJavaSide = ServicesTest;

// One test, because a process can start only one machine.
TEST_F(RealJavaSide, EveryCallIsFoundAndEveryNoticeArrives) {
    // Before the machine, whose checks would object to the server's change of a signal handler.
    const LoopbackServer server;
    JavaVM* machine = startVirtualMachine(CLASS_PATH);
    ASSERT_TRUE(machine);
    java::JniBridge bridge{machine};
    java::setBridge(&bridge);

    testing::internal::CaptureStdout();
    // The suffix joins the macro's literal to make a std::string. The library is loaded before any
    // check runs, because Java can call native methods only after that.
    java::callStatic(JAVA_SIDE, "loadLibrary", NATIVE_LIBRARY ""s);
    checkFacades();
    checkGamesServices();
    checkStore();
    // JNI may be used only from a thread attached to the machine, so this run covers calls from a
    // thread that Java did not start. The join keeps the checks in sequence.
    std::thread{checkCloudStorage}.join();
    checkRewardedVideo();
    checkMoreGames(server);
    checkWhatIsMissing();
    EXPECT_EQ(takeCalls(), "") << "A notice did not reach its native method.";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "The machine's checks found something.";
}

}  // namespace
