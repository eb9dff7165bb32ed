// The user id of this install, and the request that asks the maker's reward service what that user is owed.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>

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
    // Returns at once. The callback runs once, in a later frame, after the diamonds have been granted.
    void requestReward(std::function<void(Result)> callback);
};
