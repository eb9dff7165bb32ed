// The user id of this install, and the request that asks the maker's reward service what that user is owed.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class RewardClient {
public:
    struct Result {
        // Whether the service answered.
        bool ok = false;
        // The diamonds granted.
        uint32_t count = 0;

        bool operator==(const Result&) const = default;
    };

    static RewardClient& instance();

    // Gives the install a user id unless it has one.
    void setupUUID();
    // Returns at once. The callback runs once, in a later frame, after the diamonds have been granted. A service that
    // is not careful would grant every request that it gets, so while one is out another is not sent: then the result
    // is false and the callback never runs.
    bool requestReward(std::function<void(Result)> callback);

private:
    // Set while a request is out. Its handler clears the mark when it runs, and takes it along when the request is
    // abandoned and the handler dropped.
    std::weak_ptr<bool> requestOut;
};
