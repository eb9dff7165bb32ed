// Hands out the free bonus, once every BonusTimer::WAIT_SECONDS. Main thread only.
#pragma once

#include "platform/engine/system/ref.h"

class BonusDiaPresenter : public engine::Ref {
public:
    static constexpr unsigned BONUS_DIAMONDS = 30;

    static BonusDiaPresenter* create() { return engine::create<BonusDiaPresenter>(); }
    virtual bool init() { return true; }

    // Returns whether the bonus was due, and so has been granted.
    bool requestBonus();
};
