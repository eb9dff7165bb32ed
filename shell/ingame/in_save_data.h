// The progress of one play. Diamonds are spent at once; everything else waits here, so that no record is written and
// no service called in the middle of the action. What has waited is written when the play is left, or as soon as the
// app leaves the foreground, where the system may end it without a word. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "services/data/difficulty.h"

class Player;

class InSaveData {
public:
    InSaveData() = default;
    InSaveData(const InSaveData&) = delete;
    InSaveData& operator=(const InSaveData&) = delete;
    ~InSaveData() { sendRequestProcess(); }

    void requestAddDiamond(unsigned count) { pendingAdd += count; }
    void requestUseDiamond(unsigned count);
    // The value is one of PlayCenter::Achievements. False if it is not added, as when it is queued already.
    bool requestSaveAchievements(int value);
    void requestUnlockHardLevel() { unlockHard = true; }
    void requestUnlockVeryHardLevel() { unlockVeryHard = true; }
    // Keeps the best score that was made without the no-death mode.
    void requestSetScore(int difficulty, unsigned score);
    // The first `stages` stages count as cleared. False if no more than are queued already.
    bool requestClearStage(int difficulty, int, int stages);

    // Writes everything to the player's record in one save, then to the games services, and empties the queue.
    void sendRequestProcess();

    // Writes what is queued so far, which the next flush then does not write again.
    void toBackground() { sendRequestProcess(); }
    void returnToForeground() {}

private:
    struct Best {
        Difficulty difficulty = Difficulty::Easy;
        // 0 while nothing is queued.
        uint32_t value = 0;
    };

    // What the queue changes in the player. The score's is its new high score, if it is one.
    void writeUnlocks(Player& player) const;
    std::optional<Best> writeScore(Player& player) const;
    void writeClearedStages(Player& player) const;

    unsigned pendingAdd = 0;
    std::vector<int> achievements;
    bool unlockHard = false;
    bool unlockVeryHard = false;
    Best bestScore;
    Best clearedStages;
};
