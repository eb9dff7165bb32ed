#include "services/data/cloud_data_syncronizer.h"

#include <utility>

#include "platform/engine/system/main_thread.h"
#include "platform/engine/system/settings_store.h"
#include "services/data/cloud_repository.h"
#include "services/data/firebase_storage_client.h"
#include "services/data/repositories.h"
#include "services/platform/play_center.h"

namespace {

using Status = CloudDataSyncronizer::Status;
using enum CloudDataSyncronizer::Status;

// Each of the three steps returns the status to go on in.

Status awaitSignIn() {
    const int signIn = PlayCenter::instance().silentSignInStatus();
    if (signIn == PlayCenter::SILENT_SIGN_IN_FAILED) return Idle;
    if (signIn != PlayCenter::SILENT_SIGN_IN_SUCCEEDED) return WaitingForSignIn;

    FirebaseStorageClient& client = FirebaseStorageClient::instance();
    if (!client.isAvailable()) return Idle;
    client.auth();
    return WaitingForAuth;
}

Status awaitAuth() {
    const FirebaseStorageClient::Status auth = FirebaseStorageClient::instance().status();
    if (auth == FirebaseStorageClient::Authenticating) return WaitingForAuth;
    if (auth != FirebaseStorageClient::Authenticated) return Idle;

    PlayerCloudRepository& cloud = PlayerCloudRepository::instance();
    if (!GameSettingRepository{}.load()->isLoadedFromFirebase()) {
        cloud.loadRequest();
        return WaitingForLoad;
    }
    // Start-up does not wait for the upload.
    cloud.saveRequest(PlayerDefaultRepository{}.load().get());
    return Idle;
}

// Unless the check ends knowing what the cloud holds, the install stays unmarked, so the next launch looks again and
// uploads nothing.
Status awaitLoad() {
    PlayerCloudRepository& cloud = PlayerCloudRepository::instance();
    const CloudRepository::Status result = cloud.status();
    if (result == CloudRepository::Loading) return WaitingForLoad;

    const std::shared_ptr<Player> restored = result == CloudRepository::Loaded ? cloud.loaded() : nullptr;
    if (restored) PlayerDefaultRepository{}.save(restored.get());
    if (restored || result == CloudRepository::NotFound)
        GameSettingRepository{}.update([](GameSetting& setting) { setting.markLoadedFromFirebase(); });
    return Idle;
}

}  // namespace

CloudDataSyncronizer& CloudDataSyncronizer::instance() {
    static CloudDataSyncronizer syncronizer;
    return syncronizer;
}

void CloudDataSyncronizer::inspectStoredRecords() {
    if (std::exchange(inspected, true)) return;

    // The default that stands in for a damaged player must not be uploaded over the only good copy.
    PlayerDefaultRepository player;
    if (player.isUnreadable()) {
        GameSettingRepository{}.update([](GameSetting& setting) { setting.clearLoadedFromFirebase(); });
        return;
    }
    // Damaged settings say nothing about the player, and an older cloud copy must not replace one that can be read.
    // With no player stored at all, as on a new install, a restore loses nothing, so the install stays unchecked.
    const bool playerIsStored = !engine::SettingsStore::shared().read(player.dataKey()).empty();
    if (playerIsStored && GameSettingRepository{}.isUnreadable())
        GameSettingRepository{}.update([](GameSetting& setting) { setting.markLoadedFromFirebase(); });
}

void CloudDataSyncronizer::syncRequest() {
    if (current != Idle) return;
    inspectStoredRecords();
    deadline = engine::monotonicTime() + TIME_LIMIT;
    current = WaitingForSignIn;
}

void CloudDataSyncronizer::progress() {
    const Status now = current;
    if (now == Idle) return;
    // Whatever the services answer from now on comes too late: start-up has gone on with the local record.
    if (engine::monotonicTime() >= deadline.load()) return moveTo(Idle);
    switch (now) {
        case Idle: break;
        case WaitingForSignIn: moveTo(awaitSignIn()); break;
        case WaitingForAuth: moveTo(awaitAuth()); break;
        case WaitingForLoad: moveTo(awaitLoad()); break;
    }
}

void CloudDataSyncronizer::runWhenIdle(std::function<void()> task) {
    {
        std::lock_guard lock{heldMutex};
        if (current != Idle && !stopped) return held.push_back(std::move(task));
    }
    task();
}

void CloudDataSyncronizer::moveTo(Status next) {
    std::lock_guard lock{heldMutex};
    current = next;
    if (next == Idle) handOverHeld();
}

void CloudDataSyncronizer::stop() {
    std::lock_guard lock{heldMutex};
    stopped = true;
    handOverHeld();
}

void CloudDataSyncronizer::handOverHeld() {
    for (std::function<void()>& task : std::exchange(held, {}))
        engine::runOnMainThread([this, task = std::move(task)] { runWhenIdle(task); });
}
