// The cloud check at start-up. Until an install has completed one, a Player found in the cloud replaces the local
// one; after that, each launch uploads the local one. Nothing is merged.
//
// The main thread requests the check and watches the status; the cloud worker steps it.
#pragma once

#include <atomic>
#include <cstdint>

class CloudDataSyncronizer {
public:
    enum Status : int32_t { Idle = 0, WaitingForSignIn = 1, WaitingForAuth = 3, WaitingForLoad = 4 };

    static CloudDataSyncronizer& instance();

    // Does nothing while a check is under way.
    void syncRequest();
    // One step. The cloud worker follows it with PlayerCloudRepository's `progress`.
    void progress();
    Status status() const { return current; }

private:
    std::atomic<Status> current = Idle;
};
