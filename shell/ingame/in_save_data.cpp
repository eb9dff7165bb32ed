/*
 * Gathers the results of a play in memory and flushes them in sendRequestProcess(). Requests are
 * filtered as they arrive, so one best score and one highest stage count remain. The flush updates
 * the player and the grants together, empties the queue and then reports to PlayCenter. With an
 * empty queue it adds, unlocks and reports nothing.
 */
#include "shell/ingame/in_save_data.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "services/data/diamond_consumer.h"
#include "services/data/repositories.h"
#include "services/platform/play_center.h"

namespace {

constexpr size_t MOST_ACHIEVEMENTS = 32;
constexpr int ACHIEVED_PERCENT = 100;

// The last digit is not part of the score: anything but 0 there marks one made in the no-death mode.
bool isFair(uint32_t score) { return score % 10 == 0; }

// Scores are compared without their last digit. 1230 beats 1220, and it also beats 1231, which is
// equal but unfair; it does not beat another 1230, and 1241 beats nothing.
bool beats(uint32_t score, uint32_t best) {
    return isFair(score) && (score / 10 > best / 10 || (score / 10 == best / 10 && !isFair(best)));
}

}  // namespace

void InSaveData::requestUseDiamond(unsigned count) { DiamondConsumer::instance().useDiamond(count); }

bool InSaveData::requestSaveAchievements(int value) {
    const bool queued = std::find(achievements.begin(), achievements.end(), value) != achievements.end();
    // Duplicates are sought only in the current queue, so a value can be queued again after a
    // flush.
    if (value < 0 || queued || achievements.size() >= MOST_ACHIEVEMENTS) return false;
    achievements.push_back(value);
    return true;
}

void InSaveData::requestSetScore(int difficulty, unsigned score) {
    if (beats(score, bestScore.value)) bestScore = {Difficulty{difficulty}, score};
}

bool InSaveData::requestClearStage(int difficulty, int, int stages) {
    // The comparison is by value across signed and unsigned. A plain one would turn a stage count
    // of -1 into a huge number and accept it.
    if (std::cmp_less_equal(stages, clearedStages.value)) return false;
    clearedStages = {Difficulty{difficulty}, static_cast<uint32_t>(stages)};
    return true;
}

// Everything for the player goes into one save, so that a kill keeps all of it or none; the games services hear of it
// afterwards.
void InSaveData::sendRequestProcess() {
    std::optional<Best> newHighScore;
    updateTogether<PlayerDefaultRepository, UnbackedGrantsRepository>([&](Player& player, UnbackedGrants& grants) {
        if (pendingAdd != 0) DiamondConsumer::addDiamond(player, grants, pendingAdd, true);
        writeUnlocks(player);
        newHighScore = writeScore(player);
        writeClearedStages(player);
    });
    // The fields are cleared only after the update, because the write methods read them during it.
    pendingAdd = 0;
    unlockHard = unlockVeryHard = false;
    bestScore = clearedStages = Best{};

    for (const int value : std::exchange(achievements, {}))
        PlayCenter::instance().sendAchievement(PlayCenter::Achievements{value}, ACHIEVED_PERCENT);
    if (newHighScore)
        PlayCenter::instance().sendLeaderboard(static_cast<PlayCenter::Leaderboards>(newHighScore->difficulty),
                                               static_cast<int>(newHighScore->value));
}

void InSaveData::writeUnlocks(Player& player) const {
    if (unlockHard) player.unlock(Difficulty::Hard);
    if (unlockVeryHard) player.unlock(Difficulty::VeryHard);
}

std::optional<InSaveData::Best> InSaveData::writeScore(Player& player) const {
    const auto [difficulty, score] = bestScore;
    // The difficulty was cast from a plain int without a check, so its range is tested here before
    // it selects a high score.
    if (score == 0 || indexOf(difficulty) >= DIFFICULTY_COUNT) return std::nullopt;
    if (!beats(score, player.highScore(difficulty))) return std::nullopt;
    player.score(difficulty, score);
    return bestScore;
}

void InSaveData::writeClearedStages(Player& player) const {
    if (clearedStages.value == 0) return;
    // A count of 3 clears stages 0, 1 and 2; a count above STAGE_COUNT stops at the last stage.
    for (size_t stage = 0; stage < std::min<size_t>(clearedStages.value, STAGE_COUNT); ++stage)
        player.clearStage(clearedStages.difficulty, static_cast<Stage>(stage));
}
