#include "services/data/unbacked_grants.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

#include "platform/engine/base/stable_hash.h"

namespace {

// The counts come from a store that may be damaged, so no sum or difference may wrap.
uint64_t sumUpToLimit(uint64_t first, uint64_t second) {
    return first + std::min(second, std::numeric_limits<uint64_t>::max() - first);
}

uint64_t differenceDownToZero(uint64_t first, uint64_t second) { return first - std::min(first, second); }

}  // namespace

UnbackedGrants::UnbackedGrants(const EarlierLayout& earlier)
    : diamonds_(earlier.diamonds_), won_diamonds_(earlier.won_diamonds_), incomplete_(earlier.incomplete_) {
    if (!earlier.sent_player_.empty())
        uploads_.push_back({earlier.sent_diamonds_, earlier.sent_won_diamonds_, earlier.sent_player_});
}

UnbackedGrants UnbackedGrants::standInForUnreadable() {
    UnbackedGrants grants;
    grants.incomplete_ = true;
    return grants;
}

void UnbackedGrants::grant(uint64_t diamonds, uint64_t won) {
    diamonds_ = sumUpToLimit(diamonds_, diamonds);
    // Where the balance stops at its end and the total won does not, only what the balance took counts.
    won_diamonds_ = sumUpToLimit(won_diamonds_, std::min(won, diamonds));
}

bool UnbackedGrants::sent(std::vector<uint8_t> player) {
    if (!canNoteUpload()) return false;
    uploads_.push_back({diamonds_, won_diamonds_, std::move(player)});
    return true;
}

void UnbackedGrants::confirmSent() {
    if (isSending()) confirm(uploads_.back());
}

void UnbackedGrants::learnWhatLanded(const std::vector<uint8_t>& cloudBytes) {
    const auto landed = std::ranges::find(uploads_, cloudBytes, &Upload::player_);
    if (!cloudBytes.empty() && landed != uploads_.end())
        confirm(*landed);
    else
        uploads_.clear();
}

void UnbackedGrants::confirm(const Upload& landed) {
    diamonds_ = differenceDownToZero(diamonds_, landed.diamonds_);
    won_diamonds_ = differenceDownToZero(won_diamonds_, landed.won_diamonds_);
    // It held the whole local player, with whatever a damaged count had lost.
    incomplete_ = false;
    // The cloud holds that one, so the others that are still noted can land no more.
    uploads_.clear();
}

Player UnbackedGrants::restore(Player restored, const std::vector<uint8_t>& restoredBytes, const Player* local) {
    learnWhatLanded(restoredBytes);
    restored = givenAgainOn(std::move(restored));
    const bool rebuilt = std::exchange(rebuilt_player_, false);
    if (!local) return restored;

    // Without a full count, the larger balance may give back a spend, but never takes a grant. A rebuilt balance holds
    // only what is counted, and a new player's diamonds besides, which the player may well have spent.
    if (incomplete_ && !rebuilt) restored.raiseDiamondsTo(local->diamondCount(), local->totalDiamondCount());
    restored.keepProgressOf(*local);
    return restored;
}

Player UnbackedGrants::rebuild() {
    rebuilt_player_ = true;
    return givenAgainOn(Player{});
}

void UnbackedGrants::keepLocal() {
    learnWhatLanded({});
    rebuilt_player_ = false;
}

Player UnbackedGrants::settle(Player stored, const Player& run) const {
    stored = givenAgainOn(std::move(stored));
    stored.keepProgressOf(run);
    return stored;
}

void UnbackedGrants::countAlso(const UnbackedGrants& apart) { grant(apart.diamonds_, apart.won_diamonds_); }

bool UnbackedGrants::isConsistent() const {
    if (won_diamonds_ > diamonds_ || uploads_.size() > MOST_UNCONFIRMED_UPLOADS) return false;
    const Upload* before = nullptr;
    for (const Upload& upload : uploads_) {
        // An upload cannot have sent more than was counted, nor less than the one before it.
        const bool fits = upload.won_diamonds_ <= upload.diamonds_ && upload.diamonds_ <= diamonds_ &&
                          upload.won_diamonds_ <= won_diamonds_ && !upload.player_.empty();
        const bool follows =
            !before || (before->diamonds_ <= upload.diamonds_ && before->won_diamonds_ <= upload.won_diamonds_);
        if (!fits || !follows) return false;
        before = &upload;
    }
    return true;
}

bool UnbackedGrants::operator==(const UnbackedGrants& other) const {
    return std::tie(diamonds_, won_diamonds_, incomplete_, rebuilt_player_, uploads_) ==
           std::tie(other.diamonds_, other.won_diamonds_, other.incomplete_, other.rebuilt_player_, other.uploads_);
}

uint64_t UnbackedGrants::checkOfTheRest() const {
    // Of the bytes of each value, in this order.
    engine::StableHash check;
    for (const uint64_t number : {diamonds_, won_diamonds_, uint64_t{incomplete_}, uint64_t{rebuilt_player_}})
        check.add(number);
    for (const Upload& upload : uploads_) {
        check.add(upload.diamonds_);
        check.add(upload.won_diamonds_);
        check.add(upload.player_.size());
        check.add(upload.player_);
    }
    return check.value();
}

Player UnbackedGrants::givenAgainOn(Player record) const {
    // The balance is 32 bits, and stops at its end.
    record.raiseDiamondsTo(sumUpToLimit(record.diamondCount(), diamonds_),
                           sumUpToLimit(record.totalDiamondCount(), won_diamonds_));
    return record;
}
