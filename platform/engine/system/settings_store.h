// Byte values by key, kept in one SQLite file. Any thread.
//
// Nothing here stops the game: a file that cannot be opened or written is logged, and a damaged one is moved aside
// (to NAME.damaged, NAME.damaged-2 and so on) and replaced by one that holds whatever could still be read. What an open
// file refuses to take (a full disk, another program holding it) waits for the next flush.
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
    // Flushes, so that whatever an earlier flush could not store gets one more try.
    ~SettingsStore();

    // Empty when the key has no value.
    Bytes read(const std::string& key) const;
    void write(const std::string& key, std::span<const uint8_t> value);
    // Writes several values as one: no flush, on any thread, can store some of them without the others.
    void write(const std::map<std::string, Bytes>& values);

    // Stores what was written since the last flush that succeeded, all of it or none. Once it has returned true the
    // values survive a kill or a power cut. A failure is logged, and the values wait for the next flush, which also
    // stores whatever is written meanwhile (a later value of a key replaces the waiting one). A file that could not be
    // opened is never written: its values are dropped, since they would replace ones that are only out of reach.
    bool flush();

    // Where `keepAside` put a copy, or, if it could not, why.
    struct Aside {
        std::string file;
        std::string problem;
    };
    // Copies a value that its owner cannot make sense of into a file of its own beside the store, NAME.KEY.damaged or
    // else NAME.KEY.damaged-2 and so on, so that it outlives the value that replaces it. An earlier copy is never
    // overwritten, and a value that one of them holds already is not copied again.
    Aside keepAside(const std::string& key, std::span<const uint8_t> value) const;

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
