// The player's progress and wallet. A plain value: PlayerDefaultRepository stores it.
#pragma once

#include <array>
#include <cstdint>

#include "services/data/clock.h"
#include "services/data/difficulty.h"

class Player {
public:
    uint32_t score(Difficulty difficulty) const { return scores_[indexOf(difficulty)]; }
    uint32_t highScore(Difficulty difficulty) const { return high_scores_[indexOf(difficulty)]; }
    // Records the score of a finished play, as the high score too if it is one.
    void score(Difficulty difficulty, unsigned points);

    uint32_t diamondCount() const { return diamond_count_; }
    // The diamonds won in play, as opposed to bought or given.
    uint32_t totalDiamondCount() const { return total_diamond_count_; }
    // The counts stop at their ends instead of wrapping.
    void addDiamond(unsigned count, bool countInTotal);
    void subDiamond(unsigned count);
    // Raises the balance and the total won to at least these, as far as they go.
    void raiseDiamondsTo(uint64_t balance, uint64_t won);

    // Counts launches of the app, the current one included.
    uint32_t playCount() const { return play_count_; }
    bool isFirstPlay() const { return play_count_ < 2; }
    void incrementPlayCount();

    bool isLocked(Difficulty difficulty) const { return locked_difficulty_[indexOf(difficulty)]; }
    bool isUnlocked(Difficulty difficulty) const { return !isLocked(difficulty); }
    void unlock(Difficulty difficulty) { locked_difficulty_[indexOf(difficulty)] = false; }

    bool isClearedStage(Difficulty difficulty, Stage stage) const { return cleared_stages_[slot(difficulty, stage)]; }
    void clearStage(Difficulty difficulty, Stage stage) { cleared_stages_[slot(difficulty, stage)] = true; }

    // Whether the review prompt has been shown.
    bool reviewed() const { return reviewed_; }
    void doneReview() { reviewed_ = true; }

    // Keeps what another copy of the player achieved on top of this one: cleared stages and unlocked difficulties,
    // the higher of each high score and of the launch count, and whether the review prompt has been shown.
    void keepProgressOf(const Player& other);

    bool operator==(const Player&) const = default;

    // The stored keys, in the stored order.
    template <class Visitor>
    void fields(Visitor&& field) {
        field("scores_", scores_);
        field("high_scores_", high_scores_);
        field("diamond_count_", diamond_count_);
        field("total_diamond_count_", total_diamond_count_);
        field("play_count_", play_count_);
        field("locked_difficulty_", locked_difficulty_);
        field("reviewed_", reviewed_);
        field("diamond_timestamp_", diamond_timestamp_);
        field("cleared_stages_", cleared_stages_);
    }

private:
    static size_t slot(Difficulty difficulty, Stage stage) {
        return indexOf(difficulty) * STAGE_COUNT + indexOf(stage);
    }

    uint32_t diamond_count_ = 300;
    uint32_t total_diamond_count_ = 0;
    uint32_t play_count_ = 0;
    PerDifficulty<bool> locked_difficulty_{false, false, true, true};
    std::array<bool, DIFFICULTY_COUNT * STAGE_COUNT> cleared_stages_{};
    PerDifficulty<uint32_t> scores_{};
    PerDifficulty<uint32_t> high_scores_{};
    bool reviewed_ = false;
    Clock::TimePoint diamond_timestamp_ = Clock::NEVER;
};
