// The cloud check at start-up. Until an install has completed one, a Player found in the cloud replaces the local
// one, with whatever this install was granted since its last upload landed given again on top, and its progress kept;
// after that, each launch uploads the local one.
//
// The main thread requests the check and watches the status; the cloud worker steps it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/engine/system/time_source.h"

class CloudDataSyncronizer {
public:
    enum Status : int32_t { Idle = 0, WaitingForSignIn = 1, WaitingForAuth = 3, WaitingForLoad = 4 };

    // Start-up waits no longer than this for the check. A check that runs out of time ends as a failed one, and
    // whatever answers after that is ignored until the next launch. The upload is not waited for at all.
    static constexpr engine::Duration TIME_LIMIT = std::chrono::seconds{10};

    static CloudDataSyncronizer& instance();

    // Start-up saves defaults over records that it cannot read, and so hides the damage from the check. This tells
    // what the install is, and stores in one flush what stands in for each record that does not read, with what the
    // check needs to know of it. It must come before any record is saved at launch. Main thread; once a launch, and
    // `syncRequest` does it if nothing has.
    void inspectStoredRecords();

    // Does nothing while a check is under way. Main thread.
    void syncRequest();
    // One step. The cloud worker follows it with PlayerCloudRepository's `progress`. Once the check is over, it goes on
    // watching the upload, and notes when it has landed.
    void progress();
    Status status() const { return current; }

private:
    // Cloud worker.
    void settleUpload();

    std::atomic<Status> current = Idle;
    std::atomic<engine::MonotonicTime> deadline{};
    // Like the whole object, the two flags below assume one launch a process; tests that play several renew the
    // object. Main thread: the stored records have been looked at.
    bool inspected = false;
    // Cloud worker: an upload was asked for and has not been settled yet.
    bool uploading = false;
    // Cloud worker: the load under way only tells which of the noted uploads landed.
    bool learning = false;
};
