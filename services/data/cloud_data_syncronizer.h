// The cloud check at start-up. Until an install has completed one, a Player found in the cloud replaces the local
// one; after that, each launch uploads the local one. Nothing is merged.
//
// The main thread requests the check and watches the status; the cloud worker steps it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/engine/system/time_source.h"

class CloudDataSyncronizer {
public:
    enum Status : int32_t { Idle = 0, WaitingForSignIn = 1, WaitingForAuth = 3, WaitingForLoad = 4 };

    // Start-up waits no longer than this for the check. A check that runs out of time ends as a failed one, and
    // whatever answers after that is ignored until the next launch.
    static constexpr engine::Duration TIME_LIMIT = std::chrono::seconds{10};

    static CloudDataSyncronizer& instance();

    // Start-up saves defaults over records that it cannot read, and so hides the damage from the check. This notes
    // what the check needs to know of it, and must come before any record is saved at launch. Main thread; once a
    // launch, and `syncRequest` does it if nothing has.
    void inspectStoredRecords();

    // Does nothing while a check is under way. Main thread.
    void syncRequest();
    // One step. The cloud worker follows it with PlayerCloudRepository's `progress`.
    void progress();
    Status status() const { return current; }

    // Runs the task now if no check is under way, and otherwise on the main thread once the check has ended, so that
    // a record restored from the cloud cannot be saved over what the task changes. Main thread.
    void runWhenIdle(std::function<void()> task);

    // For the exit, once the cloud worker has stopped and nothing can be restored any more: what waited for the check
    // goes to the main thread's queue, which the exit still empties, and what comes later runs at once. The status
    // stays where the check was cut short. Main thread.
    void stop();

private:
    // Cloud worker.
    void moveTo(Status next);
    // The caller holds `heldMutex`.
    void handOverHeld();

    std::atomic<Status> current = Idle;
    std::atomic<engine::MonotonicTime> deadline{};
    bool inspected = false;
    // Guards the tasks, and the check's end, which hands them over.
    std::mutex heldMutex;
    bool stopped = false;
    std::vector<std::function<void()>> held;
};
