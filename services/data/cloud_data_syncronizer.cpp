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

// What is sent is noted first, so that a restore can tell these bytes in the cloud even if no answer comes. Returns
// whether it was sent.
bool upload() {
    std::vector<uint8_t> bytes;
    bool noted = false;
    updateTogether<PlayerDefaultRepository, UnbackedGrantsRepository>(
        [&](const Player& player, UnbackedGrants& grants) {
            bytes = packRecord(player);
            noted = grants.sent(bytes);
        });
    if (noted) PlayerCloudRepository::instance().saveRequest(bytes);
    return noted;
}

Status awaitAuth(bool& uploading, bool& learning) {
    const FirebaseStorageClient::Status auth = FirebaseStorageClient::instance().status();
    if (auth == FirebaseStorageClient::Authenticating) return WaitingForAuth;
    if (auth != FirebaseStorageClient::Authenticated) return Idle;

    PlayerCloudRepository& cloud = PlayerCloudRepository::instance();
    // An upload that is noted but unconfirmed may have landed, and the notes are few: once they are all taken, the
    // cloud is asked which one it holds before the next upload.
    const bool checked = GameSettingRepository{}.load()->isLoadedFromFirebase();
    learning = checked && !UnbackedGrantsRepository{}.load()->canNoteUpload();
    if (!checked || learning) {
        cloud.loadRequest();
        return WaitingForLoad;
    }
    uploading = upload();
    return Idle;
}

// The check of a checked install whose notes of uploads are all taken: what the cloud holds settles them, and the
// upload follows. If the cloud cannot say, nothing is sent this launch.
Status learnWhatLanded(CloudRepository::Status result, const std::vector<uint8_t>& bytes, bool& uploading) {
    if (result != CloudRepository::Loaded && result != CloudRepository::NotFound) return Idle;
    UnbackedGrantsRepository{}.update([&](UnbackedGrants& grants) { grants.learnWhatLanded(bytes); });
    uploading = upload();
    return Idle;
}

// Unless the check ends knowing what the cloud holds, the install stays unmarked, so the next launch looks again and
// uploads nothing.
Status awaitLoad(bool& uploading, bool learning) {
    PlayerCloudRepository& cloud = PlayerCloudRepository::instance();
    const CloudRepository::Status result = cloud.status();
    if (result == CloudRepository::Loading) return WaitingForLoad;

    const std::vector<uint8_t> bytes = result == CloudRepository::Loaded ? cloud.loadedBytes() : std::vector<uint8_t>{};
    if (learning) return learnWhatLanded(result, bytes, uploading);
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
            if (restored)
                player = grants.restore(*restored, bytes, localIsReadable ? &player : nullptr);
            else
                grants.keepLocal();
            setting.markLoadedFromFirebase();
        });
    return Idle;
}

bool isMissing(const engine::SettingsStore& store, const char* key) { return store.read(key).empty(); }

// Whether what the records hold shows that this install has been played before, so that a record missing is damage
// rather than a new install's. A damaged record shows it as well as a present one.
bool hasBeenPlayed(const engine::SettingsStore& store) {
    const GameSettingRepository settings;
    const UnbackedGrantsRepository grants;
    const BonusTimerRepository timers;
    return store.mayHaveLostValues() || settings.isUnreadable() || settings.load()->isLoadedFromFirebase() ||
           grants.isUnreadable() || *grants.load() != UnbackedGrants{} || timers.isUnreadable() ||
           timers.load()->restOfWaitingSeconds() != 0;
}
}  // namespace

CloudDataSyncronizer& CloudDataSyncronizer::instance() {
    static CloudDataSyncronizer syncronizer;
    return syncronizer;
}

void CloudDataSyncronizer::inspectStoredRecords() {
    if (std::exchange(inspected, true)) return;

    const engine::SettingsStore& store = engine::SettingsStore::shared();
    PlayerDefaultRepository players;
    UnbackedGrantsRepository grants;
    BonusTimerRepository timers;
    const bool played = hasBeenPlayed(store);

    // A new install stores its count and its timer at once, so that either one missing later is damage. A store from
    // before grants were counted may hold some that the cloud lacks, so its count is incomplete.
    const bool isNew = !played && isMissing(store, players.dataKey()) && isMissing(store, grants.dataKey()) &&
                       isMissing(store, timers.dataKey());
    if (isNew) {
        saveTogether<UnbackedGrantsRepository, BonusTimerRepository>(UnbackedGrants{}, BonusTimer{});
        return;
    }
    // Earlier builds stored the timer only once a bonus was taken, and their count in another layout or not at all, so
    // in their store a timer missing is the first bonus, still to be taken.
    const engine::Bytes countBytes = store.read(grants.dataKey());
    const bool fromEarlierBuild =
        countBytes.empty() || unpackRecord<UnbackedGrants::EarlierLayout>(countBytes).has_value();
    if (isMissing(store, grants.dataKey()) && !grants.isUnreadable()) {
        const UnbackedGrants counted = UnbackedGrants::standInForUnreadable();
        grants.save(&counted);
    }

    // What stands in for a lost player must not be uploaded over the only good copy, so the install is unchecked
    // again. Until a check can restore it, the player gets back at once what this install was granted since the cloud
    // last took a copy, which is everything when the cloud never did. Damaged settings leave the install unchecked
    // too: a restore keeps what this install has on top of the cloud's copy, whether that is older or richer, and with
    // no copy in the cloud the local record stays.
    const bool playerIsMissing = played && isMissing(store, players.dataKey()) && !players.isUnreadable();
    if (playerIsMissing)
        engine::logError(TAG, std::string{"the stored "} + players.dataKey() +
                                  " is missing from an install that has been played, and is rebuilt from its grants");
    if (playerIsMissing || players.isUnreadable()) {
        updateTogether<PlayerDefaultRepository, UnbackedGrantsRepository, GameSettingRepository>(
            [](Player& player, UnbackedGrants& counted, GameSetting& setting) {
                player = counted.rebuild();
                setting.clearLoadedFromFirebase();
            });
    }

    // The stand-in for a lost timer waits from now, and is stored so that each launch does not begin the wait again.
    // Only a new install has none, and a store of an earlier build whose bonus was never taken, which gets its own.
    const bool timerIsMissing = isMissing(store, timers.dataKey()) && !timers.isUnreadable();
    if (timerIsMissing && fromEarlierBuild) {
        const BonusTimer untaken;
        timers.save(&untaken);
        return;
    }
    if (timerIsMissing)
        engine::logError(TAG, std::string{"the stored "} + timers.dataKey() +
                                  " is missing from an install that has been played, and the next bonus waits");
    if (timerIsMissing || timers.isUnreadable()) {
        const BonusTimer waiting = BonusTimer::standInForUnreadable();
        timers.save(&waiting);
    }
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
        case WaitingForAuth: current = awaitAuth(uploading, learning); break;
        case WaitingForLoad: current = awaitLoad(uploading, learning); break;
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
