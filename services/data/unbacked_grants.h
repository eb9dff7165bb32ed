// The diamonds granted on this install that the cloud copy may not hold yet, so that a restore from the cloud can give
// them again on top of it. A plain value: UnbackedGrantsRepository stores it, in the same flush as each grant it
// counts and as each upload it notes, so that a kill at any moment neither loses nor doubles one.
#pragma once

#include <cstdint>
#include <vector>

#include "services/data/player.h"

class UnbackedGrants {
public:
    // An upload of the player that no answer has confirmed yet: the bytes sent, and how much of the counts they hold.
    struct Upload {
        uint64_t diamonds_ = 0;
        uint64_t won_diamonds_ = 0;
        std::vector<uint8_t> player_;

        bool operator==(const Upload&) const = default;

        template <class Visitor>
        void fields(Visitor&& field) {
            field("diamonds_", diamonds_);
            field("won_diamonds_", won_diamonds_);
            field("player_", player_);
        }
    };

    // Each launch sends one upload at most, and any of them may have landed without an answer. Once this many are
    // unconfirmed, the cloud is asked what it holds before another is sent.
    static constexpr size_t MOST_UNCONFIRMED_UPLOADS = 4;

    // The stored form of earlier builds, which noted only the last upload.
    struct EarlierLayout {
        uint64_t diamonds_ = 0;
        uint64_t won_diamonds_ = 0;
        bool incomplete_ = false;
        uint64_t sent_diamonds_ = 0;
        uint64_t sent_won_diamonds_ = 0;
        bool sent_while_incomplete_ = false;
        std::vector<uint8_t> sent_player_;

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
    };

    UnbackedGrants() = default;
    explicit UnbackedGrants(const EarlierLayout& earlier);

    // Stands in for a count that could not be read, or that a store from before counting never kept: what it would hold
    // is unknown, so a restore keeps the larger balance.
    static UnbackedGrants standInForUnreadable();

    // What a grant actually added to the balance, and of that to the total won in play. The counts stop at their ends.
    void grant(uint64_t diamonds, uint64_t won);

    // Whether another upload can be noted, or the cloud must first be asked which of those noted landed.
    bool canNoteUpload() const { return uploads_.size() < MOST_UNCONFIRMED_UPLOADS; }
    // An upload of these bytes of the player has begun: it holds every grant counted so far. Nothing is noted, and the
    // upload must not be sent, when the answer is false.
    bool sent(std::vector<uint8_t> player);
    // The cloud holds what was last sent, so its grants are backed.
    void confirmSent();
    // The cloud holds these bytes, or nothing at all when they are empty. An upload that sent them has landed, and
    // none of the others will any more.
    void learnWhatLanded(const std::vector<uint8_t>& cloudBytes);

    // The record that replaces the local one: the cloud's copy, with what the cloud may lack given again on top, and
    // this install's progress kept. `restoredBytes` are the cloud's, which tell whether an upload landed even if its
    // confirmation never came. `local` is null when the local record could not be read. Once the restored record
    // is stored, the cloud still lacks the grants counted here, so they stay counted.
    Player restore(Player restored, const std::vector<uint8_t>& restoredBytes, const Player* local);
    // Stands in for a player that was lost, until a restore can replace it: a new one with every grant counted here.
    // The restore then takes nothing of its balance for the player's own.
    Player rebuild();
    // The check found nothing in the cloud, so the local player is the one that counts, even a rebuilt one.
    void keepLocal();

    // What a store that was out of reach for a while holds once it is back, where this ledger counts exactly what the
    // run granted meanwhile: the stored player with those grants given again on top, and the run's progress kept.
    Player settle(Player stored, const Player& run) const;
    // Adds the counts of a ledger that was kept apart, as a run's while the store was out of reach.
    void countAlso(const UnbackedGrants& apart);

    // Whether the fields agree with each other, as in every count that this program keeps: none is taken for one.
    bool isConsistent() const;

    uint64_t diamonds() const { return diamonds_; }
    uint64_t wonDiamonds() const { return won_diamonds_; }
    bool isSending() const { return !uploads_.empty(); }
    size_t unconfirmedUploads() const { return uploads_.size(); }

    // Whatever the check holds.
    bool operator==(const UnbackedGrants& other) const;

    // Sets the check to what the other fields make it, as each time the count is written.
    void seal() { check_ = checkOfTheRest(); }

    // The stored keys, in the stored order.
    template <class Visitor>
    void fields(Visitor&& field) {
        field("diamonds_", diamonds_);
        field("won_diamonds_", won_diamonds_);
        field("incomplete_", incomplete_);
        field("rebuilt_player_", rebuilt_player_);
        field("uploads_", uploads_);
        field("check_", check_);
    }

private:
    Player givenAgainOn(Player record) const;
    void confirm(const Upload& landed);
    uint64_t checkOfTheRest() const;

    uint64_t diamonds_ = 0;
    // Never more than `diamonds_`: a grant won in play is a grant.
    uint64_t won_diamonds_ = 0;
    // Grants may have been lost with a damaged copy of this record, until an upload of everything lands.
    bool incomplete_ = false;
    // The local player stands in for one that was lost, and holds nothing that this count does not.
    bool rebuilt_player_ = false;
    // Oldest first. Each holds at least what the one before it held.
    std::vector<Upload> uploads_;
    // A flipped bit in a count may well leave its fields agreeing with each other, but not with this.
    uint64_t check_ = 0;
};
