// How many write transactions the game's settings file has committed. SQLite counts them in the file's header, so a
// test can tell how many flushes an action took, and so where a kill could have come between its changes.
#pragma once

#include <cstdint>

#include "platform/engine/base/file_utils.h"

inline uint32_t committedStoreTransactions() {
    constexpr size_t CHANGE_COUNTER_OFFSET = 24;
    const std::optional<engine::Bytes> file = engine::readFile(engine::writableDirectory() + "settings.db");
    if (!file || file->size() < CHANGE_COUNTER_OFFSET + 4) return 0;
    uint32_t counter = 0;
    for (size_t at = CHANGE_COUNTER_OFFSET; at < CHANGE_COUNTER_OFFSET + 4; ++at) counter = counter << 8 | (*file)[at];
    return counter;
}

// The transactions that `action` committed.
template <class Action>
uint32_t storeCommitsDuring(Action action) {
    const uint32_t before = committedStoreTransactions();
    action();
    return committedStoreTransactions() - before;
}
