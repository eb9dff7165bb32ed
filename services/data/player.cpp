#include "services/data/player.h"

#include <algorithm>
#include <limits>

namespace {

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
    diamond_count_ -= std::min(count, diamond_count_);
    diamond_timestamp_ = Clock::instance().now();
}

void Player::incrementPlayCount() { addUpToLimit(play_count_, 1); }
