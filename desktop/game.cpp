#include "desktop/game.h"

#include "desktop/standins/stand_ins.h"
#include "platform/engine/app/application.h"
#include "platform/engine/base/log.h"
#include "platform/engine/system/audio_engine.h"
#include "platform/engine/system/http_client.h"
#include "platform/engine/system/settings_store.h"

namespace desktop {

Game::Game() : runtime(std::make_unique<engine::Runtime>()), standIns(std::make_unique<StandIns>()) {}

Game::~Game() {
    // The scenes write their progress as they go, for which they need the services and the stand-ins.
    runtime->freeScenes();
    // The application's workers call the stand-ins, and both call the services, which last until the process ends.
    engine::installApplication(nullptr);
    standIns.reset();
    engine::cancelHttpRequests();
    // This runs what the threads queued last, such as a purchase.
    runtime.reset();
    engine::stopAllAudio();
    engine::SettingsStore::closeShared();
}

bool Game::launch() {
    engine::Application* application = engine::installedApplication();
    launched = application && application->onLaunch();
    if (launched)
        runtime->scenes.applyChanges();
    else
        engine::logError({}, "the game could not be started");
    return launched;
}

void Game::setInBackground(bool on) {
    if (!launched || std::exchange(inBackground, on) == on) return;
    if (on) {
        runtime->input.cancelTouches();
        engine::installedApplication()->onBackground();
    } else {
        engine::installedApplication()->onForeground();
    }
}

void Game::touch(engine::TouchPhase phase, int finger, engine::Point location) {
    const engine::Touch touches[]{{finger, location}};
    if (!inBackground) runtime->input.sendTouches(phase, touches);
}

void Game::key(engine::KeyCode code, bool pressed) {
    if (!inBackground) runtime->input.sendKey(code, pressed);
}

}  // namespace desktop
