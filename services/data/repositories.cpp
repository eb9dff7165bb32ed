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

}  // namespace

void RecordsTogether::store(const std::map<std::string, std::vector<uint8_t>>& values) {
    engine::SettingsStore& store = engine::SettingsStore::shared();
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
    RecordsTogether::store({{dataKey(), packRecord(*record)}});
    cache_.record = *record;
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
    if (cache_.record) return;
    engine::SettingsStore& store = engine::SettingsStore::shared();
    const engine::Bytes bytes = store.read(dataKey());
    const std::optional<T> stored = unpackRecord<T>(bytes);
    // The first save of the default would overwrite the only copy of what the player had.
    if (!stored && !bytes.empty()) keepAside(store, bytes);
    cache_.unreadable = !stored && (!bytes.empty() || store.mayHaveLostValues());
    cache_.record = stored ? *stored : cache_.unreadable ? standInForUnreadable<T>() : T{};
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
