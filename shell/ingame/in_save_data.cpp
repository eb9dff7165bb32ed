#include "shell/ingame/in_save_data.h"

#include <algorithm>
#include <utility>

#include "services/data/diamond_consumer.h"
#include "services/data/repositories.h"
#include "services/platform/play_center.h"

namespace {

constexpr size_t MOST_ACHIEVEMENTS = 32;
constexpr int ACHIEVED_PERCENT = 100;

// The last digit is not part of the score: anything but 0 there marks one made in the no-death mode.
bool isFair(uint32_t score) { return score % 10 == 0; }

bool beats(uint32_t score, uint32_t best) {
    return isFair(score) && (score / 10 > best / 10 || (score / 10 == best / 10 && !isFair(best)));
}

}  // namespace

void InSaveData::requestUseDiamond(unsigned count) { DiamondConsumer::instance().useDiamond(count); }

bool InSaveData::requestSaveAchievements(int value) {
    const bool queued = std::find(achievements.begin(), achievements.end(), value) != achievements.end();
    if (value < 0 || queued || achievements.size() >= MOST_ACHIEVEMENTS) return false;
    achievements.push_back(value);
    return true;
}

void InSaveData::requestSetScore(int difficulty, unsigned score) {
    if (beats(score, bestScore.value)) bestScore = {Difficulty{difficulty}, score};
}

bool InSaveData::requestClearStage(int difficulty, int, int stages) {
    if (std::cmp_less_equal(stages, clearedStages.value)) return false;
    clearedStages = {Difficulty{difficulty}, static_cast<uint32_t>(stages)};
    return true;
}

void InSaveData::sendRequestProcess() {
    if (pendingAdd != 0) DiamondConsumer::instance().addDiamond(std::exchange(pendingAdd, 0), true);
    for (const int value : std::exchange(achievements, {}))
        PlayCenter::instance().sendAchievement(PlayCenter::Achievements{value}, ACHIEVED_PERCENT);
    sendUnlocks();
    sendScore();
    sendClearedStages();
}

void InSaveData::sendUnlocks() {
    if (!unlockHard && !unlockVeryHard) return;
    PlayerDefaultRepository players;
    const auto player = players.load();
    const Player before = *player;
    if (std::exchange(unlockHard, false)) player->unlock(Difficulty::Hard);
    if (std::exchange(unlockVeryHard, false)) player->unlock(Difficulty::VeryHard);
    if (*player != before) players.save(player.get());
}

void InSaveData::sendScore() {
    const auto [difficulty, score] = std::exchange(bestScore, {});
    if (score == 0 || indexOf(difficulty) >= DIFFICULTY_COUNT) return;
    PlayerDefaultRepository players;
    const auto player = players.load();
    if (!beats(score, player->highScore(difficulty))) return;

    player->score(difficulty, score);
    players.save(player.get());
    PlayCenter::instance().sendLeaderboard(static_cast<PlayCenter::Leaderboards>(difficulty), static_cast<int>(score));
}

void InSaveData::sendClearedStages() {
    const Best cleared = std::exchange(clearedStages, {});
    if (cleared.value == 0) return;
    PlayerDefaultRepository{}.update([&](Player& player) {
        for (size_t stage = 0; stage < std::min<size_t>(cleared.value, STAGE_COUNT); ++stage)
            player.clearStage(cleared.difficulty, static_cast<Stage>(stage));
    });
}
