// Hands out the free bonus, once every BonusTimer::WAIT_SECONDS. Main thread only.
#pragma once

#include <memory>

#include "platform/engine/system/ref.h"
#include "services/data/diamond_consumer.h"
#include "services/data/repositories.h"

class BonusDiaPresenter : public engine::Ref {
public:
    static constexpr unsigned BONUS_DIAMONDS = 30;

    static BonusDiaPresenter* create() { return engine::create<BonusDiaPresenter>(); }
    virtual bool init() { return true; }

    // Returns whether the bonus was due, and so has been granted.
    bool requestBonus();

private:
    DiamondConsumer& diamonds = DiamondConsumer::instance();
    std::shared_ptr<BonusTimerRepository> timers = std::make_shared<BonusTimerRepository>();
};
