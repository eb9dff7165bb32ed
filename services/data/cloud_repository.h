// The cycle of request and result for the one blob in the cloud, and the Player record on top of it. Cloud worker
// only, except that any thread may read the status.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "services/data/player.h"
#include "services/data/record_format.h"

class CloudRepository {
public:
    enum Status : int32_t { Idle, Loading, Loaded, Saving, Saved, NotFound, Failed };

    // These return false while an earlier request is unresolved. The key goes no further: the Java side decides where
    // the blob lies.
    bool loadRequest(const char* key);
    bool saveRequest(const char* key, const void* bytes, size_t length);

    // Resolves the request under way once the storage client has its outcome.
    void progress();

    Status status() const { return current; }
    std::vector<uint8_t> loadedData() const;
    size_t loadedSize() const { return loadedData().size(); }

private:
    bool isWaiting() const;

    std::atomic<Status> current = Idle;
    // Whether the client took the request on. If it did not, its status is about some earlier one.
    bool started = false;
};

template <class T>
class TypeCloudRepository {
public:
    virtual ~TypeCloudRepository() = default;

    bool loadRequest() { return repository.loadRequest(dataKey()); }

    bool saveRequest(const T* record) { return saveRequest(packRecord(*record)); }
    // The bytes of a packed record.
    bool saveRequest(const std::vector<uint8_t>& bytes) {
        repository.saveRequest(dataKey(), bytes.data(), bytes.size());
        return true;
    }

    // The record in the last loaded blob; null if there is none or it cannot be read.
    std::shared_ptr<T> loaded() const {
        const std::optional<T> record = unpackRecord<T>(repository.loadedData());
        return record ? std::make_shared<T>(*record) : nullptr;
    }

    // The last loaded blob as it came.
    std::vector<uint8_t> loadedBytes() const { return repository.loadedData(); }

    void progress() { repository.progress(); }
    CloudRepository::Status status() const { return repository.status(); }

    virtual const char* dataKey() const = 0;

private:
    CloudRepository repository;
};

class PlayerCloudRepository final : public TypeCloudRepository<Player> {
public:
    static PlayerCloudRepository& instance();

    const char* dataKey() const override { return "Halvex-player-model"; }
};
