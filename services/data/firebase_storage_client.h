// The native half of the Java side's cloud-storage client: it starts requests and keeps the outcome that comes back.
// The cloud worker makes the requests; outcomes arrive on any thread, even before the request's call has returned.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class FirebaseStorageClient {
public:
    enum Status : int32_t {
        None,
        Authenticating,
        Authenticated,
        Loading,
        Loaded,
        Saving,
        Saved,
        Deleting,
        Deleted,
        LoadNotFound,
        Failed,
    };

    static FirebaseStorageClient& instance();

    bool isAvailable() const;
    void auth();
    // These return whether the request was started. None is before `auth`, or while another is under way.
    bool save(const void* bytes, size_t length);
    bool load();

    Status status() const { return current; }
    // A copy of the blob of the last successful load.
    std::vector<uint8_t> loadedData() const;

    // What the Java side reports.
    void complete(Status outcome) { current = outcome; }
    void completeLoad(std::vector<uint8_t> bytes);

private:
    bool startRequest(Status waiting, const std::function<bool()>& askJava);

    std::atomic<Status> current = None;
    mutable std::mutex blobMutex;
    std::vector<uint8_t> blob;
};
