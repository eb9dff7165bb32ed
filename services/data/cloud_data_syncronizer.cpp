#include "services/data/cloud_data_syncronizer.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/system/settings_store.h"
#include "services/data/cloud_repository.h"
#include "services/data/firebase_storage_client.h"
#include "services/data/record_format.h"
#include "services/data/repositories.h"
#include "services/platform/play_center.h"

namespace {

constexpr std::string_view TAG = "cloud";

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

Status awaitAuth(bool& uploading) {
    const FirebaseStorageClient::Status auth = FirebaseStorageClient::instance().status();
    if (auth == FirebaseStorageClient::Authenticating) return WaitingForAuth;
    if (auth != FirebaseStorageClient::Authenticated) return Idle;

    PlayerCloudRepository& cloud = PlayerCloudRepository::instance();
    if (!GameSettingRepository{}.load()->isLoadedFromFirebase()) {
        cloud.loadRequest();
        return WaitingForLoad;
    }
    // What is sent is noted first, so that a restore can tell these bytes in the cloud even if no answer comes.
    std::vector<uint8_t> bytes;
    updateTogether<PlayerDefaultRepository, UnbackedGrantsRepository>(
        [&](const Player& player, UnbackedGrants& grants) {
            bytes = packRecord(player);
            grants.sent(bytes);
        });
    cloud.saveRequest(bytes);
    uploading = true;
    return Idle;
}

// Unless the check ends knowing what the cloud holds, the install stays unmarked, so the next launch looks again and
// uploads nothing.
Status awaitLoad() {
    PlayerCloudRepository& cloud = PlayerCloudRepository::instance();
    const CloudRepository::Status result = cloud.status();
    if (result == CloudRepository::Loading) return WaitingForLoad;

    const std::vector<uint8_t> bytes = result == CloudRepository::Loaded ? cloud.loadedBytes() : std::vector<uint8_t>{};
    const std::optional<Player> restored = unpackRecord<Player>(bytes);
    // The cloud's bytes stay where they are, and the next launch looks again.
    if (result == CloudRepository::Loaded && !restored)
        engine::logError(TAG, "the cloud's copy of the player cannot be read, and is left as it is");
    if (!restored && result != CloudRepository::NotFound) return Idle;

    // Read before the locks are taken. Only a save can make it readable meanwhile, and that leaves the default with
    // what was granted since, which the ledger holds as well.
    const bool localIsReadable = !PlayerDefaultRepository{}.isUnreadable();
    updateTogether<PlayerDefaultRepository, UnbackedGrantsRepository, GameSettingRepository>(
        [&](Player& player, UnbackedGrants& grants, GameSetting& setting) {
            if (restored) player = grants.restore(*restored, bytes, localIsReadable ? &player : nullptr);
            setting.markLoadedFromFirebase();
        });
    return Idle;
}

}  // namespace

CloudDataSyncronizer& CloudDataSyncronizer::instance() {
    static CloudDataSyncronizer syncronizer;
    return syncronizer;
}

void CloudDataSyncronizer::inspectStoredRecords() {
    if (std::exchange(inspected, true)) return;

    // What stands in for a damaged player must not be uploaded over the only good copy, so the install is unchecked
    // again. Until a check can restore it, the player gets back at once what this install was granted since the cloud
    // last took a copy, which is everything when the cloud never did. Damaged settings leave the install unchecked
    // too: a restore keeps what this install has on top of the cloud's copy, whether that is older or richer, and with
    // no copy in the cloud the local record stays.
    if (PlayerDefaultRepository{}.isUnreadable()) {
        updateTogether<PlayerDefaultRepository, UnbackedGrantsRepository, GameSettingRepository>(
            [](Player& player, UnbackedGrants& grants, GameSetting& setting) {
                player = grants.restore(Player{}, {}, nullptr);
                setting.clearLoadedFromFirebase();
            });
    }

    // A store from before grants were counted may hold some that the cloud lacks, so its count is incomplete. A new
    // install starts with a complete one, which tells it from such a store at its next launch.
    const engine::SettingsStore& store = engine::SettingsStore::shared();
    UnbackedGrantsRepository grants;
    if (!store.read(grants.dataKey()).empty() || grants.isUnreadable()) return;
    const bool fromBefore = !store.read(PlayerDefaultRepository{}.dataKey()).empty();
    const UnbackedGrants counted = fromBefore ? UnbackedGrants::standInForUnreadable() : UnbackedGrants{};
    grants.save(&counted);
}

void CloudDataSyncronizer::syncRequest() {
    if (current != Idle) return;
    inspectStoredRecords();
    deadline = engine::monotonicTime() + TIME_LIMIT;
    current = WaitingForSignIn;
}

void CloudDataSyncronizer::progress() {
    const Status now = current;
    if (now == Idle) return settleUpload();
    // Whatever the services answer from now on comes too late: start-up has gone on with the local record.
    if (engine::monotonicTime() >= deadline.load()) {
        current = Idle;
        return;
    }
    switch (now) {
        case Idle: break;
        case WaitingForSignIn: current = awaitSignIn(); break;
        case WaitingForAuth: current = awaitAuth(uploading); break;
        case WaitingForLoad: current = awaitLoad(); break;
    }
}

// A failed upload leaves the grants counted, for the next one or a restore.
void CloudDataSyncronizer::settleUpload() {
    if (!uploading) return;
    const CloudRepository::Status result = PlayerCloudRepository::instance().status();
    if (result == CloudRepository::Saving) return;
    uploading = false;
    if (result == CloudRepository::Saved)
        UnbackedGrantsRepository{}.update([](UnbackedGrants& grants) { grants.confirmSent(); });
}
