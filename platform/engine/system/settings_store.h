// Byte values by key, kept in one SQLite file. Any thread.
//
// Nothing here stops the game: a file that cannot be opened or written is logged, and its values wait for the next
// flush, which opens it again if need be. What the file is, is told only from reads that succeeded: a read that fails
// is tried again, and a file that keeps failing is out of reach for now, never damaged. A file that twice reads as
// damaged gives way to a new one holding whatever could still be read, made whole beside it before it takes the name;
// the damaged one is kept aside (as NAME.damaged, NAME.damaged-2 and so on). So is a link, pipe or folder in its place,
// or in place of a file that SQLite keeps beside it, which is never opened; a file there that has other names too is
// not written through either. A file deleted or replaced under a running game is written again in full.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/base/file_utils.h"

namespace engine {

class SettingsStore {
public:
    using Values = std::map<std::string, Bytes>;
    // Settles what is stored once a file that could not be read when the store opened can be: `found` is what the file
    // holds, `waiting` what was written meanwhile, from the defaults that stood in for it. The answer replaces what
    // waits under each key that it names. Under any other key that the file holds, the file's value stays and what
    // waited is dropped; what waits under a key that the file lacks is stored as it is. It runs within a flush, with
    // the store locked: it may only work on the bytes, and must not use the store.
    using Reconciler = std::function<Values(const Values& found, const Values& waiting)>;
    // For every store of the process, from then on.
    static void reconcileWith(Reconciler reconciler);

    // The game's store, settings.db in the writable directory, opened on first use.
    static SettingsStore& shared();
    // The next `shared` opens the file afresh, as a new launch would. No other thread may be using the store.
    static void closeShared();
    // Whether a store of this process has closed with values that it could not store, and so are lost.
    static bool hasLostValues();

    // Opens the file for writing, trying again a few times before it goes on without.
    explicit SettingsStore(std::string file);
    // Flushes, so that whatever an earlier flush could not store gets one more try.
    ~SettingsStore();

    // Empty when the key has no value.
    Bytes read(const std::string& key) const;
    void write(const std::string& key, std::span<const uint8_t> value);
    // Writes several values as one: no flush, on any thread, can store some of them without the others.
    void write(const Values& values);

    // Stores what was written since the last flush that succeeded, all of it or none. Once it has returned true the
    // values survive a kill or a power cut. A failure is logged, and the values wait for the next flush, which also
    // stores whatever is written meanwhile (a later value of a key replaces the waiting one).
    //
    // A file that exists but could not be read when the store opened may hold values that the game, going on from its
    // defaults, has written over since. The flush that can first read it settles the two through the reconciler, and
    // stores the answer with the rest of what waits; the generation then changes.
    bool flush();

    // Changes whenever values that were read from this store may have changed under its readers, as when a file that
    // was out of reach is reconciled: whoever keeps a copy of a value reads it again once this differs.
    uint64_t generation() const { return generation_; }

    // Where `keepAside` put a copy, and why no file could be made if it is not in one.
    struct Aside {
        std::string place;
        std::string problem;
    };
    // Copies a value that its owner cannot make sense of into a file of its own beside the store, NAME.KEY.damaged or
    // else NAME.KEY.damaged-2 and so on, so that it outlives the value that replaces it. An earlier copy is never
    // overwritten, and a value that one of them holds already is not copied again; whatever else is at a copy's name
    // (a link, a pipe, a folder) is passed over. If no file can be made, the copy goes into the store itself under the
    // key KEY.damaged (or -2 and so on), which is stored by the same flush as any later value of the key, or not at
    // all.
    Aside keepAside(const std::string& key, std::span<const uint8_t> value);

    // Whether values may be missing, since the file was found damaged or could not be read when it was opened.
    bool mayHaveLostValues() const;

private:
    class Database;
    struct Reading;
    // Why the file must give way to a new one, and whether it is to be kept aside.
    struct Replacement {
        std::string fault;
        bool keepAside = false;
    };

    // The functions below run with `mutex` held, or in the constructor.
    Reading examine();
    Reading readOnce();
    void adopt(Reading reading);
    void reopen();
    void reconcile(const Values& found);
    bool storeWaiting();
    void writeAllAgain();
    bool replaceFile();
    bool flushUnlocked();
    const Bytes* find(const std::string& key) const;
    void writeUnlocked(const std::string& key, std::span<const uint8_t> value);

    const std::string path;
    mutable std::mutex mutex;
    // Open only while the file can be written.
    std::unique_ptr<Database> database;
    // Why it is not.
    std::string openProblem;
    // What the file holds, as far as this store knows.
    Values stored;
    Values unflushed;
    // Set while the file must give way to a new one, which the next flush makes.
    std::optional<Replacement> replacement;
    std::atomic<uint64_t> generation_;
    bool damaged = false;
    // The file could not be read when the store opened, so nothing of it is known yet.
    bool blind = false;
};

}  // namespace engine
