// The diamonds granted on this install that the cloud copy may not hold yet, so that a restore from the cloud can give
// them again on top of it. A plain value: UnbackedGrantsRepository stores it, in the same flush as each grant it
// counts and as each upload it notes, so that a kill at any moment neither loses nor doubles one.
#pragma once

#include <cstdint>
#include <vector>

#include "services/data/player.h"

class UnbackedGrants {
public:
    // Stands in for a count that could not be read, or that a store from before counting never kept: what it would hold
    // is unknown, so a restore keeps the larger balance.
    static UnbackedGrants standInForUnreadable();

    // What a grant actually added to the balance, and of that to the total won in play.
    void grant(uint64_t diamonds, uint64_t won);

    // An upload of these bytes of the player has begun: it holds every grant counted so far.
    void sent(std::vector<uint8_t> player);
    // The cloud holds what was last sent, so its grants are backed.
    void confirmSent();

    // The record that replaces the local one: the cloud's copy, with what the cloud may lack given again on top, and
    // this install's progress kept. `restoredBytes` are the cloud's, which tell whether the last upload landed even
    // if its confirmation never came. `local` is null when the local record could not be read. Once the restored record
    // is stored, the cloud still lacks the grants counted here, so they stay counted.
    Player restore(Player restored, const std::vector<uint8_t>& restoredBytes, const Player* local);

    // What a store that was out of reach for a while holds once it is back, where this ledger counts exactly what the
    // run granted meanwhile: the stored player with those grants given again on top, and the run's progress kept.
    Player settle(Player stored, const Player& run) const;
    // Adds the counts of a ledger that was kept apart, as a run's while the store was out of reach.
    void countAlso(const UnbackedGrants& apart);

    uint64_t diamonds() const { return diamonds_; }
    uint64_t wonDiamonds() const { return won_diamonds_; }
    bool isSending() const { return !sent_player_.empty(); }

    bool operator==(const UnbackedGrants&) const = default;

    // The stored keys, in the stored order.
    template <class Visitor>
    void fields(Visitor&& field) {
        field("diamonds_", diamonds_);
        field("won_diamonds_", won_diamonds_);
        field("incomplete_", incomplete_);
        field("sent_diamonds_", sent_diamonds_);
        field("sent_won_diamonds_", sent_won_diamonds_);
        field("sent_while_incomplete_", sent_while_incomplete_);
        field("sent_player_", sent_player_);
    }

private:
    Player givenAgainOn(Player record) const;

    // 64 bits, so that no number of grants can wrap the counts.
    uint64_t diamonds_ = 0;
    uint64_t won_diamonds_ = 0;
    // Grants may have been lost with a damaged copy of this record, until an upload of everything lands.
    bool incomplete_ = false;
    // The upload in flight: how much of the counts its bytes hold, and the bytes themselves. Empty when none is.
    uint64_t sent_diamonds_ = 0;
    uint64_t sent_won_diamonds_ = 0;
    bool sent_while_incomplete_ = false;
    std::vector<uint8_t> sent_player_;
};
