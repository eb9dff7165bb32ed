/*
 * Answers balance checks from the stored player and turns spending and granting into updates of
 * stored records. The start price depends on the difficulty alone, the continue prices also on a
 * count held in memory. Checking and spending are separate steps: useDiamond refuses nothing, so
 * hasDiamond has to be asked first. Paying for a continue does not move the count; only
 * increaseContinueCount and resetContinueCount do.
 */
#include "services/data/diamond_consumer.h"

#include <algorithm>
#include <array>

namespace {

constexpr PerDifficulty<unsigned> FULL_POWER_START_PRICES{30, 50, 70, 100};

// The harder the difficulty, the further up the continue prices a run starts.
constexpr PerDifficulty<size_t> CONTINUE_OFFSETS{0, 1, 2, 3};

constexpr int CONTINUE_STEPS = 20;
// A list shorter than CONTINUE_STEPS would still compile, with 0 as the price of the missing
// steps.
constexpr std::array<unsigned, CONTINUE_STEPS> CONTINUE_PRICES{
    30, 50, 70, 100, 130, 150, 170, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 500,
};
constexpr std::array<unsigned, CONTINUE_STEPS> FULL_POWER_CONTINUE_PRICES{
    50, 100, 140, 200, 260, 300, 340, 400, 400, 400, 400, 400, 400, 400, 400, 400, 400, 400, 400, 1000,
};

}  // namespace

DiamondConsumer& DiamondConsumer::instance() {
    static DiamondConsumer consumer;
    return consumer;
}

bool DiamondConsumer::hasDiamond(unsigned count) const { return players->load()->diamondCount() >= count; }

void DiamondConsumer::useDiamond(unsigned count) {
    players->update([&](Player& player) { player.subDiamond(count); });
}

void DiamondConsumer::addDiamond(unsigned count, bool countInTotal) {
    updateTogether<PlayerRepository, UnbackedGrantsRepository>(
        [&](Player& player, UnbackedGrants& grants) { addDiamond(player, grants, count, countInTotal); });
}

void DiamondConsumer::addDiamond(Player& player, UnbackedGrants& grants, unsigned count, bool countInTotal) {
    // Kept to measure the grant by difference: at a balance of 4294967290, a count of 10 records
    // 5.
    const Player before = player;
    player.addDiamond(count, countInTotal);
    // What the balance took, which stops at its end.
    grants.grant(player.diamondCount() - before.diamondCount(),
                 player.totalDiamondCount() - before.totalDiamondCount());
}

void DiamondConsumer::addDiamond(const Item& item) { addDiamond(item.diaNum(), false); }

unsigned DiamondConsumer::fullPowerStartDiamondCount(Difficulty difficulty) const {
    return FULL_POWER_START_PRICES[indexOf(difficulty)];
}

bool DiamondConsumer::hasFullPowerStartDiamond(Difficulty difficulty) const {
    return hasDiamond(fullPowerStartDiamondCount(difficulty));
}

void DiamondConsumer::useFullPowerStartDiamond(Difficulty difficulty) {
    useDiamond(fullPowerStartDiamondCount(difficulty));
}

unsigned DiamondConsumer::continueDiamondCount(Difficulty difficulty) const {
    return CONTINUE_PRICES[continueStep(difficulty)];
}

unsigned DiamondConsumer::fullPowerContinueDiamondCount(Difficulty difficulty) const {
    return FULL_POWER_CONTINUE_PRICES[continueStep(difficulty)];
}

// Stopping at 20 keeps the int from overflowing and changes no price, as the last index is 19.
void DiamondConsumer::increaseContinueCount() { continueCount = std::min(continueCount + 1, CONTINUE_STEPS); }

void DiamondConsumer::resetContinueCount() { continueCount = 0; }

// Hard after three continues gives 3 + 2 = 5, so 150 or 300 diamonds; VeryHard at the full count
// gives 23, cut to 19.
size_t DiamondConsumer::continueStep(Difficulty difficulty) const {
    return std::min<size_t>(continueCount + CONTINUE_OFFSETS[indexOf(difficulty)], CONTINUE_STEPS - 1);
}
