// The one way to test, spend and grant diamonds, and the holder of their prices. Every change is saved at once, and
// every grant is counted among those that the cloud copy may lack, in the same flush. Main thread only.
#pragma once

#include <cstddef>
#include <memory>

#include "services/data/difficulty.h"
#include "services/data/product.h"
#include "services/data/repositories.h"

class DiamondConsumer {
public:
    using PlayerRepository = PlayerDefaultRepository;

    static DiamondConsumer& instance();

    bool hasDiamond(unsigned count) const;
    // Spending more than there is leaves 0.
    void useDiamond(unsigned count);
    // Only diamonds won in play count in the total.
    void addDiamond(unsigned count, bool countInTotal);
    void addDiamond(const Item& item);
    // The grant for callers that change other records in the same save; both records must be saved together.
    static void addDiamond(Player& player, UnbackedGrants& grants, unsigned count, bool countInTotal);

    unsigned fullPowerStartDiamondCount(Difficulty difficulty) const;
    bool hasFullPowerStartDiamond(Difficulty difficulty) const;
    void useFullPowerStartDiamond(Difficulty difficulty);

    // The prices of the next continue, which rise with each one used in the current run.
    unsigned continueDiamondCount(Difficulty difficulty) const;
    unsigned fullPowerContinueDiamondCount(Difficulty difficulty) const;
    void increaseContinueCount();
    void resetContinueCount();

private:
    size_t continueStep(Difficulty difficulty) const;

    std::shared_ptr<PlayerRepository> players = std::make_shared<PlayerRepository>();
    int continueCount = 0;
};
