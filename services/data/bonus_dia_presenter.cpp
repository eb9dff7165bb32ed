#include "services/data/bonus_dia_presenter.h"

#include "services/data/diamond_consumer.h"
#include "services/data/repositories.h"

// The timer and the grant in one flush: a kill between two would leave the bonus taken and unpaid.
bool BonusDiaPresenter::requestBonus() {
    bool granted = false;
    updateTogether<BonusTimerRepository, DiamondConsumer::PlayerRepository, UnbackedGrantsRepository>(
        [&](BonusTimer& timer, Player& player, UnbackedGrants& grants) {
            if (timer.restOfWaitingSeconds() != 0) return;
            timer.reset();
            DiamondConsumer::addDiamond(player, grants, BONUS_DIAMONDS, false);
            granted = true;
        });
    return granted;
}
