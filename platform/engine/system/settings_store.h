// Byte values by key, kept in one SQLite file. Any thread.
//
// The store holds every value in memory. The file is only ever read whole, at launch, and replaced whole, at each
// flush, by a new file made beside it: SQLite works on those bytes in memory and never opens a path in the folder, so
// nothing that appears beside the file is opened, played back or deleted, and a file emptied, damaged, deleted or
// replaced while the game runs is whole again at the next flush. Nothing here stops the game: a file that cannot be
// read or written is logged, and its values wait for the next flush. A read that fails is tried again, and a file that
// keeps failing is out of reach for now, never damaged. What can be read of a damaged file is kept, and its bytes go
// aside as NAME.damaged, and later ones as NAME.damaged-2 and so on, of which the last three stay. So does whatever
// else is at the file's name, a link, a pipe or a folder, which is never opened. A file with other names is read, never
// written through. A rollback journal that an earlier build left beside the file is played back into a private copy.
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

    // Reads the file, trying again a few times before it goes on without.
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
    struct Reading;
    // What could not be read as a store, which is kept aside before anything replaces it: the bytes of a damaged file,
    // or, without them, whatever is at the name, which is moved aside as it is.
    struct Unreadable {
        std::optional<Bytes> bytes;
        std::string fault;
    };

    // The functions below run with `mutex` held, or in the constructor.
    Reading readTheFile() const;
    Reading readOnce() const;
    void adopt(Reading reading);
    void reconcile(const Values& found);
    bool keepUnreadableAside();
    bool writeImage();
    bool flushUnlocked();
    const Bytes* find(const std::string& key) const;
    void writeUnlocked(const std::string& key, std::span<const uint8_t> value);

    const std::string path;
    mutable std::mutex mutex;
    // What the file holds, as far as this store knows.
    Values stored;
    Values unflushed;
    std::atomic<uint64_t> generation_;
    // Of the file last read or written: how many times it was written, and the mark of a journal left beside it that
    // has been played back into it already.
    uint32_t changeCount = 0;
    uint32_t playedJournal = 0;
    // Until it has been kept aside.
    std::optional<Unreadable> unreadable;
    // An earlier build's journal beside the file, which the next file written supersedes.
    bool journalToRemove = false;
    // Once anything has been written through the store, each flush writes the file whole again.
    bool writesEveryFlush = false;
    bool damaged = false;
    // The file could not be read when the store opened, so nothing of it is known yet.
    bool blind = false;
};

}  // namespace engine
