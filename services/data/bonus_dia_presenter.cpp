#include "services/data/bonus_dia_presenter.h"

bool BonusDiaPresenter::requestBonus() {
    const std::shared_ptr<BonusTimer> timer = timers->load();
    if (timer->restOfWaitingSeconds() != 0) return false;

    timer->reset();
    timers->save(timer.get());
    diamonds.addDiamond(BONUS_DIAMONDS, false);
    return true;
}
