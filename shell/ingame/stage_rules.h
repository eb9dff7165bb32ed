// What the stage clears of one play earn: diamonds, achievements, unlocks and a word of praise. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "services/data/difficulty.h"

class InSaveData;

class StageRules {
public:
    // What the player is to be shown.
    struct Reward {
        int diamonds;
        std::string message;
    };

    explicit StageRules(Difficulty played = Difficulty::Easy) : difficulty(played) {}

    // Queues what a clear earns. The counts are the host's right after it, so the tenth stage of the first lap is
    // stage 0 of lap 1.
    std::optional<Reward> applyClear(int lap, int stage, InSaveData& saveData);

    // The greeting for a lap that has just begun, once, and only if none of its stages has been cleared since.
    std::optional<std::string> takeLapMessage(int lap, int stage);

    int getDiamondsEarned() const { return diamondsEarned; }
    // From 1 to 10, or 0 before the first clear.
    int getBestStage() const { return bestStage; }

private:
    Difficulty difficulty;
    int rewardsGiven = 0;
    int diamondsEarned = 0;
    int bestStage = 0;
    bool lapMessagePending = false;
};
