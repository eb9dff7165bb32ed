// Starts the ad SDK. Main thread, once, before the ad worker runs.
#pragma once

class Advertisement {
public:
    static Advertisement* instance();

    void initialize();
};
