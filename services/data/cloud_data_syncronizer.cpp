#include "services/data/cloud_data_syncronizer.h"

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

void CloudDataSyncronizer::syncRequest() {
    if (current != Idle) return;

    // The default that stands in for a damaged record must not be uploaded over the only good copy. That has to be
    // noted now, signed in or not, because start-up is about to save the default and so hide the damage.
    if (PlayerDefaultRepository{}.isUnreadable())
        GameSettingRepository{}.update([](GameSetting& setting) { setting.clearLoadedFromFirebase(); });
    current = WaitingForSignIn;
}

void CloudDataSyncronizer::progress() {
    switch (current) {
        case Idle: break;
        case WaitingForSignIn: current = awaitSignIn(); break;
        case WaitingForAuth: current = awaitAuth(); break;
        case WaitingForLoad: current = awaitLoad(); break;
    }
}
