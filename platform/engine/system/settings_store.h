// Byte values by key, kept in one SQLite file. Any thread.
//
// Nothing here stops the game: a file that cannot be opened or written is logged, and a damaged one is moved aside
// (to NAME.damaged, NAME.damaged-2 and so on) and replaced by one that holds whatever could still be read.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/engine/base/file_utils.h"

namespace engine {

class SettingsStore {
public:
    // The game's store, settings.db in the writable directory, opened on first use.
    static SettingsStore& shared();
    // The next `shared` opens the file afresh, as a new launch would. No other thread may be using the store.
    static void closeShared();

    explicit SettingsStore(std::string file);
    // Flushes.
    ~SettingsStore();

    // Empty when the key has no value.
    Bytes read(const std::string& key) const;
    void write(const std::string& key, std::span<const uint8_t> value);

    // Stores what was written since the last flush, all of it or none. Once it has returned true the values survive a
    // kill or a power cut. A failure is logged, and the keys go back to their old values.
    bool flush();

    // Whether the file was found damaged when it was opened. If so, a key without a value may have lost it.
    bool wasDamaged() const { return damaged; }

private:
    class Database;
    using Values = std::map<std::string, Bytes>;

    void replaceDamagedFile();
    bool save(const Values& values);

    const std::string path;
    mutable std::mutex mutex;
    std::unique_ptr<Database> database;
    Values stored;
    Values unflushed;
    bool damaged = false;
};

}  // namespace engine
