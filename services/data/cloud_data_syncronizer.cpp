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

// How a record is stored. Damaged also stands for one that may have been lost with a damaged store.
enum class Kept { Readable, Missing, Damaged };

template <class Repository>
Kept howKept(const engine::SettingsStore& store, const Repository& repository) {
    if (repository.isUnreadable()) return Kept::Damaged;
    return store.read(repository.dataKey()).empty() ? Kept::Missing : Kept::Readable;
}

// What the stored records tell of the install, before anything stands in for one of them.
struct Install {
    // Nothing of it is stored yet.
    bool isNew = false;
    // Its count is missing or in the layout of earlier builds, which stored no count or one in another layout, and
    // the timer only once a bonus was taken.
    bool isOfAnEarlierBuild = false;
    // It holds what only play leaves, so that a record missing from it is damage rather than one not made yet.
    bool hasBeenPlayed = false;
    Kept player = Kept::Readable;
    Kept count = Kept::Readable;
    Kept timer = Kept::Readable;
};

// A damaged record shows play as well as a present one.
bool hasBeenPlayed(const engine::SettingsStore& store) {
    const GameSettingRepository settings;
    const UnbackedGrantsRepository grants;
    const BonusTimerRepository timers;
    return store.mayHaveLostValues() || settings.isUnreadable() || settings.load()->isLoadedFromFirebase() ||
           grants.isUnreadable() || *grants.load() != UnbackedGrants{} || timers.isUnreadable() ||
           timers.load()->restOfWaitingSeconds() != 0;
}

Install whatIsStored(const engine::SettingsStore& store) {
    Install install{.hasBeenPlayed = hasBeenPlayed(store)};
    install.player = howKept(store, PlayerDefaultRepository{});
    install.count = howKept(store, UnbackedGrantsRepository{});
    install.timer = howKept(store, BonusTimerRepository{});
    install.isNew = !install.hasBeenPlayed && install.player == Kept::Missing && install.count == Kept::Missing &&
                    install.timer == Kept::Missing;
    const engine::Bytes count = store.read(UnbackedGrantsRepository{}.dataKey());
    install.isOfAnEarlierBuild = count.empty() || unpackRecord<UnbackedGrants::EarlierLayout>(count).has_value();
    return install;
}

// What is stored in place of the records that do not read, all in one flush, so that a kill leaves the install as it
// found it or as it leaves it; nothing for a record that reads.
//
//   record  missing                                                  damaged
//   count   nothing counted if new, else a count that may lack some  a count that may lack some, in its cache already
//   player  rebuilt from the count if played, else nothing           rebuilt from the count
//   timer   the first bonus due if new or of an earlier build,       the whole wait from now
//           else the whole wait from now
//
// and a rebuilt player leaves the install unchecked.
struct StandIns {
    std::optional<Player> player{};
    std::optional<UnbackedGrants> count{};
    std::optional<GameSetting> setting{};
    std::optional<BonusTimer> timer{};
};

// A new install stores its count at once, so that one missing later is damage. Any other store with no count may
// hold grants that the cloud lacks, as one from before grants were counted does. A damaged count's stand-in is stored
// with the next grant, or with the rebuilt player.
std::optional<UnbackedGrants> countStandIn(const Install& install) {
    if (install.count != Kept::Missing) return std::nullopt;
    return install.isNew ? UnbackedGrants{} : UnbackedGrants::standInForUnreadable();
}

// The stand-in for a lost timer is stored, so that each launch does not begin the wait again.
std::optional<BonusTimer> timerStandIn(const Install& install) {
    if (install.timer == Kept::Readable) return std::nullopt;
    if (install.timer == Kept::Missing && install.isOfAnEarlierBuild) return BonusTimer{};
    return BonusTimer::standInForUnreadable();
}

// What stands in for a lost player must not be uploaded over the only good copy, so the install is unchecked again.
// Until a check can restore it, the player gets back at once what this install was granted since the cloud last took
// a copy, which is everything when the cloud never did. Damaged settings leave the install unchecked too: a restore
// keeps what this install has on top of the cloud's copy, whether that is older or richer, and with no copy in the
// cloud the local record stays.
StandIns standInsFor(const Install& install) {
    StandIns standIns{.count = countStandIn(install), .timer = timerStandIn(install)};
    const bool lost = install.player == Kept::Damaged || (install.player == Kept::Missing && install.hasBeenPlayed);
    if (!lost) return standIns;

    UnbackedGrants counted = standIns.count.value_or(*UnbackedGrantsRepository{}.load());
    standIns.player = counted.rebuild();
    standIns.count = counted;
    if (GameSetting setting = *GameSettingRepository{}.load(); setting.isLoadedFromFirebase()) {
        setting.clearLoadedFromFirebase();
        standIns.setting = setting;
    }
    return standIns;
}

// A record that goes missing only by damage. A missing count has no line, since earlier builds kept none, and nor has
// a timer that earlier builds had not stored yet.
void sayWhatIsMissing(const Install& install) {
    const auto say = [](const char* key, std::string_view consequence) {
        engine::logError(TAG, std::string{"the stored "} + key +
                                  " is missing from an install that has been played, and " + std::string{consequence});
    };
    if (install.player == Kept::Missing && install.hasBeenPlayed)
        say(PlayerDefaultRepository{}.dataKey(), "is rebuilt from its grants");
    if (install.timer == Kept::Missing && !install.isOfAnEarlierBuild)
        say(BonusTimerRepository{}.dataKey(), "the next bonus waits");
}

}  // namespace

CloudDataSyncronizer& CloudDataSyncronizer::instance() {
    static CloudDataSyncronizer syncronizer;
    return syncronizer;
}

void CloudDataSyncronizer::inspectStoredRecords() {
    if (std::exchange(inspected, true)) return;

    const Install install = whatIsStored(engine::SettingsStore::shared());
    sayWhatIsMissing(install);
    const StandIns standIns = standInsFor(install);
    saveTogether<PlayerDefaultRepository, UnbackedGrantsRepository, GameSettingRepository, BonusTimerRepository>(
        standIns.player, standIns.count, standIns.setting, standIns.timer);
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
