// The settings store's file as SQLite sees it, worked on in memory only, so that SQLite never opens a path: what the
// bytes of a file hold, and the bytes of a file that holds a set of values. Any thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/engine/base/file_utils.h"

namespace engine {

using StoredValues = std::map<std::string, Bytes>;

// The store holds a few tens of kilobytes, and reads no file of more than this: nor may a value worked out from what is
// in a file take more.
inline constexpr size_t LARGEST_SETTINGS_FILE = 64 << 20;

// What the bytes hold, or of a damaged file what could still be read, and why it is damaged.
struct StoredContents {
    StoredValues values;
    // Empty when the file is whole.
    std::string fault;
    // Whether they could be looked at at all, which only a lack of memory prevents.
    bool examined = true;
    // From the file's header: how many times it was written, and the mark of a journal played back into it, or 0.
    uint32_t changeCount = 0;
    uint32_t playedJournal = 0;
};
StoredContents contentsOf(Bytes bytes);

// A file that holds the values, with the header's fields given. Nothing if SQLite fails, and then why.
std::optional<Bytes> imageOf(const StoredValues& values, uint32_t changeCount, uint32_t playedJournal,
                             std::string& problem);

// Plays a rollback journal back into a copy of the file in a private folder, as the build that left it would have on
// its next launch, and reads what the copy then holds. Returns 0 or the error.
int playBack(const Bytes& file, const Bytes& journal, Bytes& played);

}  // namespace engine
