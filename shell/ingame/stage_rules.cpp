/*
 * Decides what a stage clear earns. applyClear queues achievements first, whatever the reward
 * count, then lets the clear through to diamonds, unlocks and best stage if enough rewards came
 * before it. A paid clear that ends a lap also arms the greeting, which takeLapMessage hands out
 * and disarms. The counts belong to one play and nothing here resets them.
 */
#include "shell/ingame/stage_rules.h"

#include <algorithm>
#include <array>
#include <utility>

#include "services/platform/format.h"
#include "services/platform/play_center.h"
#include "shell/ingame/in_save_data.h"

namespace {

constexpr int LAST_STAGE = STAGE_COUNT;
constexpr std::array<int, STAGE_COUNT> STAGE_REWARDS{3, 5, 5, 5, 8, 8, 10, 10, 15, 20};

// A clear is paid only after this many rewards for each lap before it, and one for each stage before it in its lap.
constexpr int REWARDS_NEEDED_PER_LAP = 5;

constexpr int NORMAL_STAGE_THAT_UNLOCKS_HARD = 10;
constexpr int HARD_STAGE_THAT_UNLOCKS_VERY_HARD = 5;

struct Milestone {
    Difficulty difficulty;
    int lap;
    int stage;
    PlayCenter::Achievements achievement;
};

using enum Difficulty;
using enum PlayCenter::Achievements;

constexpr Milestone MILESTONES[]{
    {Easy, 0, 1, Clear1stStageInEasyLevel},          {Easy, 0, 5, Clear5thStageInEasyLevel},
    {Normal, 0, 5, Clear5thStageInNormalLevel},      {Hard, 0, 5, Clear5thStageInHardLevel},
    {VeryHard, 0, 3, Clear3rdStageInVeryHardLevel},  {Easy, 1, 0, Clear10thStageInEasyLevel},
    {Normal, 1, 0, Clear10thStageInNormalLevel},     {Hard, 1, 0, Clear10thStageInHardLevel},
    {VeryHard, 1, 0, Clear10thStageInVeryHardLevel}, {Easy, 2, 0, ClearEasyLevel2Times},
    {Normal, 2, 0, ClearNormalLevel2Times},          {Hard, 2, 0, ClearHardLevel2Times},
    {VeryHard, 2, 0, ClearVeryHardLevel2Times},
};

// By laps completed; the last serves for all later ones.
constexpr std::array LAP_MESSAGES{"Go for the second lap!", "Go three laps!", "Good luck!"};

}  // namespace

std::optional<StageRules::Reward> StageRules::applyClear(int lap, int stage, InSaveData& saveData) {
    for (const Milestone& milestone : MILESTONES) {
        if (milestone.difficulty == difficulty && milestone.lap == lap && milestone.stage == stage)
            saveData.requestSaveAchievements(static_cast<int>(milestone.achievement));
    }

    const bool endsLap = stage == 0;
    const int cleared = endsLap ? LAST_STAGE : stage;
    // Lap 1, stage 0 is stage 10 with no full lap before it. The max keeps lap 0, stage 0 from
    // giving a negative count.
    const int lapsBefore = endsLap ? std::max(lap - 1, 0) : lap;
    // The third stage of the second lap (lap 1, stage 3) needs 5 * 1 + 3 - 1 = 7 earlier rewards.
    // An unpaid clear also brings no unlock, best stage or greeting.
    if (REWARDS_NEEDED_PER_LAP * lapsBefore + cleared - 1 > rewardsGiven) return std::nullopt;

    // A stage from 0 to 9 gives cleared from 1 to 10, so the index stays within the ten rewards.
    const int diamonds = STAGE_REWARDS[cleared - 1];
    ++rewardsGiven;
    diamondsEarned += diamonds;
    saveData.requestAddDiamond(diamonds);

    if (difficulty == Normal && cleared == NORMAL_STAGE_THAT_UNLOCKS_HARD) saveData.requestUnlockHardLevel();
    if (difficulty == Hard && cleared == HARD_STAGE_THAT_UNLOCKS_VERY_HARD) saveData.requestUnlockVeryHardLevel();
    bestStage = std::max(bestStage, cleared);
    if (endsLap) lapMessagePending = true;
    return Reward{diamonds, format("STAGE%d CLEAR", cleared)};
}

std::optional<std::string> StageRules::takeLapMessage(int lap, int stage) {
    // The exchange stands first so that the flag is cleared even when a later stage has made the
    // greeting stale.
    if (!std::exchange(lapMessagePending, false) || stage != 0) return std::nullopt;
    return LAP_MESSAGES[std::clamp<int>(lap, 1, LAP_MESSAGES.size()) - 1];
}
