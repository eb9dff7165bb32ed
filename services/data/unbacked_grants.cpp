#include "services/data/unbacked_grants.h"

#include <utility>

UnbackedGrants UnbackedGrants::standInForUnreadable() {
    UnbackedGrants grants;
    grants.incomplete_ = true;
    return grants;
}

void UnbackedGrants::grant(uint64_t diamonds, uint64_t won) {
    diamonds_ += diamonds;
    won_diamonds_ += won;
}

void UnbackedGrants::sent(std::vector<uint8_t> player) {
    sent_diamonds_ = diamonds_;
    sent_won_diamonds_ = won_diamonds_;
    sent_while_incomplete_ = incomplete_;
    sent_player_ = std::move(player);
}

void UnbackedGrants::confirmSent() {
    if (!isSending()) return;
    diamonds_ -= sent_diamonds_;
    won_diamonds_ -= sent_won_diamonds_;
    if (sent_while_incomplete_) incomplete_ = false;
    sent_diamonds_ = sent_won_diamonds_ = 0;
    sent_while_incomplete_ = false;
    sent_player_.clear();
}

Player UnbackedGrants::restore(Player restored, const std::vector<uint8_t>& restoredBytes, const Player* local) {
    // Bytes that are exactly the last upload's show that it landed.
    if (isSending() && restoredBytes == sent_player_) confirmSent();

    restored = givenAgainOn(std::move(restored));
    if (!local) return restored;

    // Without a full count, the larger balance may give back a spend, but never takes a grant.
    if (incomplete_) restored.raiseDiamondsTo(local->diamondCount(), local->totalDiamondCount());
    restored.keepProgressOf(*local);
    return restored;
}

Player UnbackedGrants::settle(Player stored, const Player& run) const {
    stored = givenAgainOn(std::move(stored));
    stored.keepProgressOf(run);
    return stored;
}

void UnbackedGrants::countAlso(const UnbackedGrants& apart) { grant(apart.diamonds_, apart.won_diamonds_); }

Player UnbackedGrants::givenAgainOn(Player record) const {
    const uint64_t balance = uint64_t{record.diamondCount()} + diamonds_;
    const uint64_t won = uint64_t{record.totalDiamondCount()} + won_diamonds_;
    record.raiseDiamondsTo(balance, won);
    return record;
}
