// The state machine that keeps one ad of a kind ready. The ad worker steps it once a second; results arrive from
// other threads and set the status.
#pragma once

#include <cstdint>

class AdLoader {
public:
    enum Status : int32_t { Uninitialized, Initializing, ReadyToLoad, Loading, Loaded, HandedToPlayer };

    virtual ~AdLoader() = default;

    // The steps taken in Uninitialized, ReadyToLoad, Loaded and HandedToPlayer.
    virtual void initialize() = 0;
    virtual void loadAd() = 0;
    virtual void loaded() = 0;
    virtual void playWait() = 0;
    virtual Status status() const = 0;

    void progress();
};
