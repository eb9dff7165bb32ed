// Loads and saves the stored records. A repository has no state of its own: make one wherever it is needed.
//
// Any thread. Each call is atomic, but a load, change and save is not, so apart from the start-up sync records are
// changed on the main thread only.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <span>

#include "services/data/bonus_timer.h"
#include "services/data/game_setting.h"
#include "services/data/gdpr.h"
#include "services/data/korea_terms.h"
#include "services/data/player.h"

namespace engine {
class SettingsStore;
}

// The latest value of a record type, so that the settings store is read once a launch.
template <class T>
struct Cache {
    std::mutex mutex;
    // Empty until the first load or save.
    std::optional<T> record;
    // The record is only a default, standing in for a stored value that could not be read.
    bool unreadable = false;
};

template <class T>
class UserDefaultRepository {
public:
    virtual ~UserDefaultRepository() = default;

    // A copy of the record, or the default one if nothing readable is stored. Cheap enough to call every frame. Stored
    // bytes that cannot be read are first copied to a file beside the store, and a line says where.
    std::shared_ptr<T> load() const;
    // Writes the record and flushes the store.
    void save(const T* record);

    // Loads the record, lets `change` work on it, and saves it.
    template <class Change>
    void update(Change change) {
        const std::shared_ptr<T> record = load();
        change(*record);
        save(record.get());
    }

    // Whether a value is stored that cannot be read, or one may have been lost with a damaged store.
    bool isUnreadable() const;

    virtual const char* dataKey() const = 0;

protected:
    static inline Cache<T> cache_;

private:
    // The caller holds the cache's lock.
    void fillCache() const;
    void keepAside(engine::SettingsStore& store, std::span<const uint8_t> bytes) const;
};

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
