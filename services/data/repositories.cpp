#include "services/data/repositories.h"

#include "platform/engine/base/log.h"
#include "platform/engine/system/settings_store.h"
#include "services/data/record_format.h"

namespace {

constexpr std::string_view TAG = "records";

// A record may say what stands in for a stored value that could not be read; otherwise it is the default.
template <class T>
T standInForUnreadable() {
    if constexpr (requires { T::standInForUnreadable(); })
        return T::standInForUnreadable();
    else
        return T{};
}

using Values = engine::SettingsStore::Values;

template <class Repository>
std::optional<typename Repository::Record> decoded(const Values& values, const Repository& repository) {
    const auto found = values.find(repository.dataKey());
    if (found == values.end()) return std::nullopt;
    return unpackRecord<typename Repository::Record>(found->second);
}

// The run went on from defaults while the file was out of reach, and its ledger began as the stand-in for an unreadable
// one, with nothing counted: what it counts now is exactly what the run granted. Those grants go on top of the file's
// player, and onto the file's ledger, in the same flush. Every other key keeps the file's value.
Values reconcileWithTheFile(const Values& found, const Values& waiting) {
    const PlayerDefaultRepository players;
    const UnbackedGrantsRepository ledgers;
    const std::optional<Player> runPlayer = decoded(waiting, players);
    const std::optional<UnbackedGrants> runGrants = decoded(waiting, ledgers);
    Values settled;
    if (runGrants) {
        // The file's ledger may be missing or unreadable, as in a store from before the ledger.
        UnbackedGrants grants = decoded(found, ledgers).value_or(UnbackedGrants::standInForUnreadable());
        grants.countAlso(*runGrants);
        settled[ledgers.dataKey()] = packRecord(grants);
    }
    // A file's player that cannot be read is kept aside when it is loaded; the ledger holds the run's grants for the
    // next restore. A file with no player takes the run's as it is.
    if (const std::optional<Player> filePlayer = decoded(found, players); runPlayer && filePlayer)
        settled[players.dataKey()] = packRecord(runGrants.value_or(UnbackedGrants{}).settle(*filePlayer, *runPlayer));
    return settled;
}

engine::SettingsStore& recordStore() {
    static std::once_flag registered;
    std::call_once(registered, [] { engine::SettingsStore::reconcileWith(reconcileWithTheFile); });
    return engine::SettingsStore::shared();
}

}  // namespace

uint64_t RecordsTogether::storeGeneration() { return recordStore().generation(); }

void RecordsTogether::store(const std::map<std::string, std::vector<uint8_t>>& values) {
    engine::SettingsStore& store = recordStore();
    store.write(values);
    // If the disk refuses, the game goes on with the cached records, and the store keeps the bytes for its next flush,
    // of whatever type, or the one when it closes.
    store.flush();
}

template <class T>
std::shared_ptr<T> UserDefaultRepository<T>::load() const {
    std::lock_guard lock{cache_.mutex};
    fillCache();
    return std::make_shared<T>(*cache_.record);
}

template <class T>
void UserDefaultRepository<T>::save(const T* record) {
    std::lock_guard lock{cache_.mutex};
    const uint64_t generation = RecordsTogether::storeGeneration();
    RecordsTogether::store({{dataKey(), packRecord(*record)}});
    keep(*record, generation);
}

template <class T>
void UserDefaultRepository<T>::keep(const T& record, uint64_t generation) {
    cache_.record = record;
    cache_.generation = generation;
    cache_.unreadable = false;
}

template <class T>
bool UserDefaultRepository<T>::isUnreadable() const {
    std::lock_guard lock{cache_.mutex};
    fillCache();
    return cache_.unreadable;
}

template <class T>
void UserDefaultRepository<T>::fillCache() const {
    engine::SettingsStore& store = recordStore();
    const uint64_t generation = store.generation();
    if (cache_.record && cache_.generation == generation) return;
    const engine::Bytes bytes = store.read(dataKey());
    const std::optional<T> stored = unpackRecord<T>(bytes);
    // The first save of the default would overwrite the only copy of what the player had.
    if (!stored && !bytes.empty()) keepAside(store, bytes);
    cache_.unreadable = !stored && (!bytes.empty() || store.mayHaveLostValues());
    cache_.record = stored ? *stored : cache_.unreadable ? standInForUnreadable<T>() : T{};
    cache_.generation = generation;
}

template <class T>
void UserDefaultRepository<T>::keepAside(engine::SettingsStore& store, std::span<const uint8_t> bytes) const {
    const engine::SettingsStore::Aside aside = store.keepAside(dataKey(), bytes);
    std::string line = std::string{"the stored "} + dataKey() +
                       " cannot be read and starts afresh; its bytes are kept in " + aside.place;
    if (!aside.problem.empty()) line += ", since no file can be made for them (" + aside.problem + ")";
    engine::logError(TAG, line);
}

template class UserDefaultRepository<Player>;
template class UserDefaultRepository<GameSetting>;
template class UserDefaultRepository<BonusTimer>;
template class UserDefaultRepository<KoreaTerms>;
template class UserDefaultRepository<Gdpr>;
template class UserDefaultRepository<UnbackedGrants>;
