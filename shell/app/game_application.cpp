/*
 * Brings the application up, keeps its background work going and follows it in and out of the
 * foreground. `onLaunch` starts the clock and the engine first, then the services, then the two
 * workers, and runs the boot scene last. Both workers poll `running`, which the destructor clears.
 * Loading the library merely installs the object, and the setup waits for `onLaunch`.
 */
#include "shell/app/game_application.h"

#include "platform/engine/app/runtime.h"
#include "platform/engine/base/file_utils.h"
#include "platform/engine/base/log.h"
#include "services/data/clock.h"
#include "services/data/cloud_data_syncronizer.h"
#include "services/data/cloud_repository.h"
#include "services/platform/ad_interstitial.h"
#include "services/platform/ad_rewarded_video.h"
#include "services/platform/advertisement.h"
#include "services/platform/gdpr_manager.h"
#include "services/platform/reward_client.h"
#include "shell/app/screen_kit.h"
#include "shell/scenes/boot.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

constexpr char APP_NAME[] = "Halvex";
constexpr double FRAME_INTERVAL = 1.0 / 60;
constexpr Duration AD_WORKER_PAUSE = 1s;
constexpr Duration CLOUD_WORKER_PAUSE = 1ms;

void setUpEngine() {
    // A view that is already open is kept, and just the settings below are applied to it.
    if (!view().isOpen()) view().open(APP_NAME);
    frameLoop().setFrameInterval(FRAME_INTERVAL);
    view().setDesignResolution(screen::DESIGN_SIZE);
    for (const char* folder : {"res", "res/varnolt", "res/ios"}) addSearchPath(folder);
    view().setContentScale(1);
}

}  // namespace

GameApplication::~GameApplication() {
    // Cleared before anything is joined, since a worker repeats for as long as this is true. The
    // ad worker goes with the members, still ahead of the flag, which is declared first and so
    // destroyed last.
    running = false;
    cloudWorker.reset();
}

ContextAttributes GameApplication::getContextAttributes() const {
    return {.red = 8, .green = 8, .blue = 8, .alpha = 8, .depth = 24, .stencil = 8, .multisamples = 0};
}

bool GameApplication::onLaunch() {
    Clock::instance().start();
    setUpEngine();
    // A kill in the middle of writing a file here, such as a more-games picture, leaves its unfinished copy behind.
    removeUnfinishedWrites(writableDirectory());
    // Before the user id is saved, which would hide damaged settings.
    CloudDataSyncronizer::instance().inspectStoredRecords();
    RewardClient::instance().setupUUID();
    GdprManager::getInstance().init();
    Advertisement::instance()->initialize();
    // From here on the loaders and the cloud services are also used from the worker threads, so
    // their setup belongs above this line.
    startAdWorker();
    startCloudWorker();
    // Made now, so that the loader has a player to hand its first ad to.
    AdInterstitialPlayer::instance();
    scenes().run(create<Boot>());
    return true;
}

void GameApplication::onBackground() {
    // Frames stop until `onForeground` starts the loop again, so a listener for this event should
    // not count on another frame before then.
    frameLoop().stop();
    input().sendCustomEvent(screen::BACKGROUND_EVENT);
}

void GameApplication::onForeground() { frameLoop().start(); }

void GameApplication::startAdWorker() {
    adWorker.emplace().repeatWhile(running, AD_WORKER_PAUSE, [] {
        AdRewardedVideoLoader::instance().progress();
        AdInterstitialLoader::instance().progress();
    });
}

void GameApplication::startCloudWorker() {
    // One thread serves both in turn, so a long step of the synchronizer delays the repository.
    // The pause of a millisecond keeps the loop from spinning without rest.
    cloudWorker.emplace().repeatWhile(running, CLOUD_WORKER_PAUSE, [] {
        CloudDataSyncronizer::instance().progress();
        PlayerCloudRepository::instance().progress();
    });
}

void onLibraryLoad() {
    logDebug("main", "library attached");
    installApplication(std::make_unique<GameApplication>());
}
