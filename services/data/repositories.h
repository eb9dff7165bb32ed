// Loads and saves the stored records. A repository has no state of its own: make one wherever it is needed.
//
// Any thread. Each call is atomic, and so is each `update` and `updateTogether`; a separate load and save is not.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "services/data/bonus_timer.h"
#include "services/data/game_setting.h"
#include "services/data/gdpr.h"
#include "services/data/korea_terms.h"
#include "services/data/player.h"
#include "services/data/record_format.h"
#include "services/data/unbacked_grants.h"

namespace engine {
class SettingsStore;
}

// The latest value of a record type, so that the settings store is read once a launch, or again when the store
// reconciles what it holds.
template <class T>
struct Cache {
    std::mutex mutex;
    // Empty until the first load or save.
    std::optional<T> record;
    // The store's generation when the record was read or written; another one means that it must be read again.
    uint64_t generation = 0;
    // The record is only a default, standing in for a stored value that could not be read.
    bool unreadable = false;
};

class RecordsTogether;

template <class T>
class UserDefaultRepository {
public:
    using Record = T;

    virtual ~UserDefaultRepository() = default;

    // A copy of the record, or the default one if nothing readable is stored. Cheap enough to call every frame. Stored
    // bytes that cannot be read are first copied to a file beside the store, and a line says where.
    std::shared_ptr<T> load() const;
    // Writes the record and flushes the store.
    void save(const T* record);

    // Loads the record, lets `change` work on it, and saves it if it changed, with no other thread's save of it in
    // between. `change` must not use a repository of the same type.
    template <class Change>
    void update(Change change);

    // Whether a value is stored that cannot be read, or one may have been lost with a damaged store.
    bool isUnreadable() const;

    virtual const char* dataKey() const = 0;

protected:
    static inline Cache<T> cache_;

private:
    friend RecordsTogether;

    // The caller holds the cache's lock.
    void fillCache() const;
    // The record is written and it is what the store held at `generation`.
    static void keep(const T& record, uint64_t generation);
    void keepAside(engine::SettingsStore& store, std::span<const uint8_t> bytes) const;
};

// Changes records of several types as one action: each type's lock is held throughout, and the store takes all that
// changed in one flush, so that neither another thread nor a kill can come between them.
class RecordsTogether {
public:
    template <class Change, class... Records>
    static void update(Change& change, const UserDefaultRepository<Records>&... repositories) {
        std::scoped_lock locks{UserDefaultRepository<Records>::cache_.mutex...};
        const uint64_t generation = storeGeneration();
        (repositories.fillCache(), ...);
        std::tuple<Records...> records{*UserDefaultRepository<Records>::cache_.record...};
        std::apply(change, records);

        std::map<std::string, std::vector<uint8_t>> changed;
        const auto note = [&]<class Record>(const UserDefaultRepository<Record>& repository, const Record& record) {
            if (record != *UserDefaultRepository<Record>::cache_.record)
                changed.emplace(repository.dataKey(), packRecord(record));
        };
        (note(repositories, std::get<Records>(records)), ...);
        if (changed.empty()) return;
        store(changed);

        const auto keep = [&]<class Record>(const UserDefaultRepository<Record>& repository, const Record& record) {
            if (changed.contains(repository.dataKey())) UserDefaultRepository<Record>::keep(record, generation);
        };
        (keep(repositories, std::get<Records>(records)), ...);
    }

    // Stores those of these records that are given, as they are, in one flush, whatever the caches hold; the others
    // are left alone.
    template <class... Records>
    static void save(const UserDefaultRepository<Records>&... repositories, const std::optional<Records>&... records) {
        std::scoped_lock locks{UserDefaultRepository<Records>::cache_.mutex...};
        const uint64_t generation = storeGeneration();
        std::map<std::string, std::vector<uint8_t>> given;
        const auto note = [&]<class Record>(const UserDefaultRepository<Record>& repository,
                                            const std::optional<Record>& record) {
            if (record) given.emplace(repository.dataKey(), packRecord(*record));
        };
        (note(repositories, records), ...);
        if (!given.empty()) store(given);

        const auto keep = [&]<class Record>(const std::optional<Record>& record) {
            if (record) UserDefaultRepository<Record>::keep(*record, generation);
        };
        (keep(records), ...);
    }

    // Writes the values and flushes once.
    static void store(const std::map<std::string, std::vector<uint8_t>>& values);
    // Of the store that the records are kept in. Read before a cache is filled, so that a reconciliation that comes
    // after it, even within the flush of a save, makes the next use read the record again.
    static uint64_t storeGeneration();
};

// For example `updateTogether<PlayerDefaultRepository, BonusTimerRepository>([](Player&, BonusTimer&) {...})`.
template <class... Repositories, class Change>
void updateTogether(Change change) {
    RecordsTogether::update(change, Repositories{}...);
}

// For example `saveTogether<GameSettingRepository, BonusTimerRepository>(setting, std::nullopt)`.
template <class... Repositories>
void saveTogether(const std::optional<typename Repositories::Record>&... records) {
    RecordsTogether::save<typename Repositories::Record...>(Repositories{}..., records...);
}

template <class T>
template <class Change>
void UserDefaultRepository<T>::update(Change change) {
    RecordsTogether::update(change, *this);
}

class PlayerDefaultRepository final : public UserDefaultRepository<Player> {
public:
    const char* dataKey() const override { return "PLAYER"; }
};

class GameSettingRepository final : public UserDefaultRepository<GameSetting> {
public:
    const char* dataKey() const override { return "GAME_SETTING"; }
};

class BonusTimerRepository final : public UserDefaultRepository<BonusTimer> {
public:
    const char* dataKey() const override { return "BONUS_TIMER"; }
};

class KoreaTermsRepository final : public UserDefaultRepository<KoreaTerms> {
public:
    const char* dataKey() const override { return "KOREA_TERMS"; }
};

class GdprRepository final : public UserDefaultRepository<Gdpr> {
public:
    const char* dataKey() const override { return "GDPR"; }
};

// Older stores lack this key, and load the default: nothing counted.
class UnbackedGrantsRepository final : public UserDefaultRepository<UnbackedGrants> {
public:
    const char* dataKey() const override { return "UNBACKED_GRANTS"; }
};
