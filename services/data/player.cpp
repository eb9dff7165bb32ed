/*
 * Changes the player's counters so that they stop at their limits, and merges progress from a
 * second copy. The wallet methods also set the diamond timestamp; keepProgressOf leaves the
 * balance, the total, that timestamp and the latest scores alone.
 */
#include "services/data/player.h"

#include <algorithm>
#include <limits>

namespace {

// Compares with the room left before adding, so the sum cannot wrap: 4294967290 plus 10 takes only
// 5.
void addUpToLimit(uint32_t& counter, uint32_t amount) {
    counter += std::min(amount, std::numeric_limits<uint32_t>::max() - counter);
}

}  // namespace

void Player::score(Difficulty difficulty, unsigned points) {
    scores_[indexOf(difficulty)] = points;
    high_scores_[indexOf(difficulty)] = std::max(highScore(difficulty), points);
}

void Player::addDiamond(unsigned count, bool countInTotal) {
    addUpToLimit(diamond_count_, count);
    if (countInTotal) addUpToLimit(total_diamond_count_, count);
    diamond_timestamp_ = Clock::instance().now();
}

void Player::subDiamond(unsigned count) {
    // Unsigned subtraction would wrap, so 30 minus 50 takes 30.
    diamond_count_ -= std::min(count, diamond_count_);
    diamond_timestamp_ = Clock::instance().now();
}

void Player::raiseDiamondsTo(uint64_t balance, uint64_t won) {
    const auto raise = [](uint32_t& counter, uint64_t least) {
        // The counter itself is the lower bound, so it never falls: 300 raised to 200 stays 300.
        counter = static_cast<uint32_t>(std::clamp<uint64_t>(least, counter, std::numeric_limits<uint32_t>::max()));
    };
    const Player before = *this;
    raise(diamond_count_, balance);
    raise(total_diamond_count_, won);
    // A call that raises neither count leaves the timestamp as it was.
    if (*this != before) diamond_timestamp_ = Clock::instance().now();
}

void Player::keepProgressOf(const Player& other) {
    for (size_t difficulty = 0; difficulty < DIFFICULTY_COUNT; ++difficulty) {
        // Locked only if both copies are.
        locked_difficulty_[difficulty] = locked_difficulty_[difficulty] && other.locked_difficulty_[difficulty];
        high_scores_[difficulty] = std::max(high_scores_[difficulty], other.high_scores_[difficulty]);
    }
    for (size_t slot = 0; slot < cleared_stages_.size(); ++slot)
        cleared_stages_[slot] = cleared_stages_[slot] || other.cleared_stages_[slot];
    reviewed_ = reviewed_ || other.reviewed_;
    play_count_ = std::max(play_count_, other.play_count_);
}

void Player::incrementPlayCount() { addUpToLimit(play_count_, 1); }
