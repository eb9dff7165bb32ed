#include "platform/engine/system/settings_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/engine/base/log.h"
#include "platform/engine/base/unreserved.h"

namespace engine {
namespace {

constexpr std::string_view TAG = "store";
// How long to wait for another copy of the game that is writing to the same file.
constexpr int BUSY_TIMEOUT_MS = 2000;
// The store tries this often to read the file, since a file call may fail once for reasons that soon pass (a full table
// of descriptors, a read error).
constexpr int OPEN_ATTEMPTS = 3;
constexpr std::chrono::milliseconds OPEN_RETRY_PAUSE{20};

struct SharedStore {
    std::mutex mutex;
    std::unique_ptr<SettingsStore> store;
};

// Set once a store closes with values that it could not store.
std::atomic<bool> lostValues = false;

SharedStore& sharedStore() {
    static SharedStore instance;
    return instance;
}

struct SharedReconciler {
    std::mutex mutex;
    SettingsStore::Reconciler reconciler;
};

SharedReconciler& sharedReconciler() {
    static SharedReconciler instance;
    return instance;
}

// Taken by every store of the process, so that no copy read from one store passes for a copy read from another.
std::atomic<uint64_t> lastGeneration{0};

// What SQLite opens beside the store: its rollback journal, and the log and index of a file kept in the other mode.
constexpr std::array SIDE_FILES{"-journal", "-wal", "-shm"};
// Where a rollback journal ends when it names a super-journal, whose files SQLite deletes once it has played it back:
// the name's length, its checksum and the journal's magic.
constexpr size_t SUPER_JOURNAL_TRAILER = 16;
constexpr std::array<uint8_t, 8> JOURNAL_MAGIC{0xD9, 0xD5, 0x05, 0xF9, 0x20, 0xA1, 0x63, 0xD7};
// The new file is made under this name beside the store, and takes the store's name only once it is whole.
constexpr std::string_view NEW_FILE_SUFFIX = ".new";
// Of a file that must be copied: one with other names, or a damaged one where the file system cannot give it another.
constexpr size_t LARGEST_COPY_ASIDE = 64 << 20;

// SQLite reports a read that the device refused as a damaged file, so the reads that fail are counted here, for each
// thread, since SQLite reads on the thread that asks it.
thread_local unsigned failedReads = 0;
thread_local int lastReadError = 0;

ssize_t noted(ssize_t result) {
    if (result < 0 && errno != EINTR && errno != EAGAIN) {
        ++failedReads;
        lastReadError = errno;
    }
    return result;
}

struct ReadCalls {
    sqlite3_syscall_ptr read = nullptr;
    sqlite3_syscall_ptr pread = nullptr;
    sqlite3_syscall_ptr pread64 = nullptr;
};

ReadCalls& readCalls() {
    static ReadCalls calls;
    return calls;
}

ssize_t watchedRead(int descriptor, void* bytes, size_t count) {
    return noted(reinterpret_cast<ssize_t (*)(int, void*, size_t)>(readCalls().read)(descriptor, bytes, count));
}

ssize_t watchedPread(int descriptor, void* bytes, size_t count, off_t at) {
    return noted(
        reinterpret_cast<ssize_t (*)(int, void*, size_t, off_t)>(readCalls().pread)(descriptor, bytes, count, at));
}

ssize_t watchedPread64(int descriptor, void* bytes, size_t count, off64_t at) {
    return noted(
        reinterpret_cast<ssize_t (*)(int, void*, size_t, off64_t)>(readCalls().pread64)(descriptor, bytes, count, at));
}

// Before the first connection, since SQLite takes no change of its calls while one is open.
void watchReads() {
    static std::once_flag watched;
    std::call_once(watched, [] {
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        const std::pair<const char*, std::pair<sqlite3_syscall_ptr*, sqlite3_syscall_ptr>> calls[] = {
            {"read", {&readCalls().read, reinterpret_cast<sqlite3_syscall_ptr>(&watchedRead)}},
            {"pread", {&readCalls().pread, reinterpret_cast<sqlite3_syscall_ptr>(&watchedPread)}},
            {"pread64", {&readCalls().pread64, reinterpret_cast<sqlite3_syscall_ptr>(&watchedPread64)}},
        };
        for (const auto& [name, call] : calls) {
            *call.first = vfs->xGetSystemCall(vfs, name);
            if (*call.first) vfs->xSetSystemCall(vfs, name, call.second);
        }
    });
}

// The file at the path, when it is there in the folder named by the path and not by a link to it, so that SQLite, which
// refuses every link on the way, refuses only a link at the store's own name.
std::string followingTheFolder(const std::string& path) {
    const std::filesystem::path name{path};
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(name.parent_path(), error);
    return error ? path : (folder / name.filename()).string();
}

// Returns the entry's new name, or nothing if it could not be moved. Nothing already at a name is replaced. The log
// says what is wrong with it, as in "is damaged", and where it went.
std::optional<std::string> moveAside(const std::string& path, const std::string& fault) {
    std::string aside = path + ".damaged";
    for (int copy = 2;; aside = path + ".damaged-" + std::to_string(copy++)) {
        const int error = renameWithoutReplacing(path, aside);
        if (error == EEXIST) continue;
        logError(TAG, path + " " + fault + " and " + (error ? "cannot be moved aside" : "was moved to " + aside));
        if (error) return std::nullopt;
        return aside;
    }
}

// Gives the damaged file a second name aside, or else a copy there, so that it outlives the new file that takes its
// name. Returns that name, or nothing.
std::optional<std::string> keepCopyAside(const std::string& path) {
    std::optional<Bytes> content;
    std::string aside = path + ".damaged";
    for (int copy = 2;; aside = path + ".damaged-" + std::to_string(copy++)) {
        int error = link(path.c_str(), aside.c_str()) == 0 ? 0 : errno;
        if (error && error != EEXIST) {
            // A file system that gives a file one name only.
            if (!content) content = readRegularFile(path, LARGEST_COPY_ASIDE);
            error = content ? createFileAtomically(aside, *content) : EFBIG;
        }
        if (error == EEXIST) continue;
        logError(TAG, path + " is damaged and " + (error ? "cannot be kept aside" : "was moved to " + aside));
        if (error) return std::nullopt;
        return aside;
    }
}

// Whether the rollback journal at the path ends by naming a super-journal; nothing if that cannot be read.
std::optional<bool> namesSuperJournal(const std::string& journal) {
    const std::optional<Bytes> end = readRegularFileEnd(journal, SUPER_JOURNAL_TRAILER);
    if (!end) return std::nullopt;
    if (end->size() < SUPER_JOURNAL_TRAILER) return false;
    const uint32_t length =
        uint32_t{(*end)[0]} << 24 | uint32_t{(*end)[1]} << 16 | uint32_t{(*end)[2]} << 8 | (*end)[3];
    return length > 0 && std::ranges::equal(std::span{*end}.last(JOURNAL_MAGIC.size()), JOURNAL_MAGIC);
}

// What is wrong with the entry at a name that SQLite opens beside the store, as in "is not a regular file"; empty if
// nothing is. SQLite would wait on a pipe there, write through a link or through another name of the file, and play a
// journal back into the store that names other files for it to delete.
std::optional<std::string> faultOfSideFile(const std::string& file, bool isJournal) {
    switch (entryAt(file)) {
        case Entry::Missing:
        case Entry::Unknown: return std::string{};
        case Entry::Other: return "is not a regular file";
        case Entry::RegularFile: break;
    }
    if (namesOfFileAt(file) > 1) return "is a file with other names";
    if (!isJournal) return std::string{};
    const std::optional<bool> namesOthers = namesSuperJournal(file);
    if (!namesOthers) return std::nullopt;
    return *namesOthers ? "names other files to delete" : "";
}

std::string problemOf(const std::string& file, int error) {
    return file + ": " + std::system_category().message(error);
}

// The name of a copy of a key's value, beside the store or within it.
std::string copyName(const std::string& key, int number) {
    // The key becomes part of a file name, where it must not lead out of the folder.
    std::string name = key;
    for (char& c : name)
        if (!isUnreserved(c)) c = '_';
    name += ".damaged";
    return number == 1 ? name : name + "-" + std::to_string(number);
}

bool same(const Bytes& held, std::span<const uint8_t> value) { return std::ranges::equal(held, value); }

}  // namespace

// One connection. It keeps to the rollback journal, with which a file in a read-only folder can still be read.
class SettingsStore::Database {
public:
    explicit Database(const std::string& path) {
        // A link at the name could lead anywhere.
        sqlite3_open_v2(followingTheFolder(path).c_str(), &connection,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
        sqlite3_busy_timeout(connection, BUSY_TIMEOUT_MS);
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() { sqlite3_close(connection); }

    // After a failure `values` holds what could be read.
    bool load(Values& values) {
        // Only a new file lacks the table, and then it holds nothing else either.
        bool isNew = true;
        return check(sqlite3_errcode(connection)) &&
               run("SELECT 1 FROM sqlite_schema", [&](sqlite3_stmt*) { isNew = false; }) &&
               (isNew || readRows(values)) && checkIntegrity();
    }

    bool save(const Values& values) {
        // EXTRA also syncs the journal's removal, which is the moment of the commit.
        bool saved = run("PRAGMA synchronous = EXTRA") && run("BEGIN IMMEDIATE") &&
                     run("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value BLOB)");
        for (const auto& [key, value] : values) saved = saved && writeRow(key, value);
        if (saved && run("COMMIT")) return true;
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }

    // Where the file could not be opened for writing, SQLite falls back to reading it.
    bool isWritable() const { return sqlite3_db_readonly(connection, "main") == 0; }

    // Of the last failure. With these fixed statements, a plain error means that the table is not ours.
    bool isDamaged() const { return failure == SQLITE_CORRUPT || failure == SQLITE_NOTADB || failure == SQLITE_ERROR; }
    // As when the file has left its name since it was opened.
    bool wasRefusedAsReadOnly() const { return failure == SQLITE_READONLY; }
    bool isBusy() const { return failure == SQLITE_BUSY || failure == SQLITE_LOCKED; }
    // Whether the file that was opened has left its name since, deleted or replaced.
    bool hasMoved() {
        int moved = 0;
        return sqlite3_file_control(connection, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved;
    }
    std::string problem() const { return sqlite3_errstr(failure); }

private:
    using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

    bool check(int result) {
        if (result == SQLITE_OK || result == SQLITE_DONE) return true;
        failure = result;
        return false;
    }

    Statement prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        check(sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr));
        return {statement, sqlite3_finalize};
    }

    bool run(const char* sql, const std::function<void(sqlite3_stmt*)>& onRow = {}) {
        const Statement statement = prepare(sql);
        if (!statement) return false;
        int result;
        while ((result = sqlite3_step(statement.get())) == SQLITE_ROW)
            if (onRow) onRow(statement.get());
        return check(result);
    }

    template <class Container>
    static Container column(sqlite3_stmt* row, int index) {
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(row, index));
        return Container(bytes, bytes + sqlite3_column_bytes(row, index));
    }

    bool readRows(Values& values) {
        return run("SELECT key, value FROM settings",
                   [&](sqlite3_stmt* row) { values[column<std::string>(row, 0)] = column<Bytes>(row, 1); });
    }

    bool checkIntegrity() {
        std::string verdict;
        return run("PRAGMA integrity_check(1)", [&](sqlite3_stmt* row) { verdict = column<std::string>(row, 0); }) &&
               check(verdict == "ok" ? SQLITE_OK : SQLITE_CORRUPT);
    }

    bool writeRow(const std::string& key, const Bytes& value) {
        const Statement insert = prepare("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)");
        return insert &&
               check(sqlite3_bind_text64(insert.get(), 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8)) &&
               check(sqlite3_bind_blob64(insert.get(), 2, value.data(), value.size(), SQLITE_STATIC)) &&
               check(sqlite3_step(insert.get()));
    }

    sqlite3* connection = nullptr;
    int failure = SQLITE_OK;
};

// What a look at the file found.
struct SettingsStore::Reading {
    enum Verdict { Readable, OutOfReach, Damaged } verdict = OutOfReach;
    // All that it holds, or for a damaged file all that could be read; nothing if it is out of reach.
    Values values;
    // When it can be written.
    std::unique_ptr<Database> database;
    std::optional<Replacement> replacement;
    // Of what was at the store's name, which is not kept.
    bool lost = false;
    // Why it is out of reach or cannot be written.
    std::string problem;
    // Another copy of the game holds it, and has been waited for already.
    bool busy = false;

    static Reading outOfReach(std::string problem, bool lost) {
        Reading reading;
        reading.problem = std::move(problem);
        reading.lost = lost;
        return reading;
    }
};

SettingsStore& SettingsStore::shared() {
    std::lock_guard lock{sharedStore().mutex};
    auto& store = sharedStore().store;
    if (!store) store = std::make_unique<SettingsStore>(writableDirectory() + "settings.db");
    return *store;
}

void SettingsStore::closeShared() {
    std::lock_guard lock{sharedStore().mutex};
    sharedStore().store.reset();
}

void SettingsStore::reconcileWith(Reconciler reconciler) {
    std::lock_guard lock{sharedReconciler().mutex};
    sharedReconciler().reconciler = std::move(reconciler);
}

SettingsStore::SettingsStore(std::string file) : path(std::move(file)), generation_(++lastGeneration) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path{path}.parent_path(), ignored);
    watchReads();
    Reading reading = examine();
    // The game will go on from its defaults, and those must not replace values that are only out of reach.
    blind = reading.verdict == Reading::OutOfReach;
    adopt(std::move(reading));
    // What could be read of a damaged file is in a new one before the game goes on.
    if (replacement) replaceFile();
}

SettingsStore::~SettingsStore() {
    std::lock_guard lock{mutex};
    // A damaged file that could not be replaced still holds what was read of it.
    if (!flushUnlocked() && !unflushed.empty()) lostValues = true;
}

bool SettingsStore::hasLostValues() { return lostValues; }

// Reads the file a few times if need be, since a read may fail once for reasons that soon pass, and a read that brings
// back something else than the file holds may pass for damage. Damage counts only when two readings show it.
SettingsStore::Reading SettingsStore::examine() {
    Reading reading;
    std::optional<Reading> readOnly;
    int damagedReadings = 0;
    for (int attempt = 1; attempt <= OPEN_ATTEMPTS; ++attempt) {
        if (attempt > 1) std::this_thread::sleep_for(OPEN_RETRY_PAUSE);
        reading = readOnce();
        if (reading.verdict == Reading::Damaged && ++damagedReadings == 2) return reading;
        if (reading.verdict == Reading::Readable &&
            (reading.database || reading.replacement || reading.problem.empty()))
            return reading;
        const bool busy = reading.busy;
        // The values are known, and a later open may yet be for writing.
        if (reading.verdict == Reading::Readable) readOnly = std::move(reading);
        if (busy) break;
    }
    if (readOnly) {
        // Writes wait for a flush that can open the file for writing.
        logError(TAG, "cannot open " + path + " for writing: " + readOnly->problem);
        return std::move(*readOnly);
    }
    if (reading.verdict == Reading::Damaged) reading = Reading::outOfReach("it read as damaged only once", false);
    logError(TAG, "cannot open " + path + ": " + reading.problem);
    return reading;
}

SettingsStore::Reading SettingsStore::readOnce() {
    Reading reading;
    Entry entry = entryAt(path);
    if (entry == Entry::Other) {
        // Whatever is there is no store of ours, and it is not opened, lest the game wait on a pipe or write through a
        // link; moving it aside keeps it as it was.
        reading.lost = true;
        if (!moveAside(path, "is not a regular file")) return Reading::outOfReach("it is not a regular file", true);
        entry = Entry::Missing;
    }
    for (const char* side : SIDE_FILES) {
        const std::optional<std::string> fault = faultOfSideFile(path + side, side == SIDE_FILES[0]);
        if (!fault) return Reading::outOfReach(std::string{"its "} + side + " cannot be read", reading.lost);
        if (!fault->empty() && !moveAside(path + side, *fault))
            return Reading::outOfReach(std::string{"its "} + side + " " + *fault, reading.lost);
    }
    // Another name of the file may be anywhere, and must keep what it holds, so the store goes on in a copy of its own
    // before SQLite opens it: SQLite plays a journal left beside it back into the file it opens, even only to read.
    if (namesOfFileAt(path) > 1) {
        const std::optional<Bytes> content = readRegularFile(path, LARGEST_COPY_ASIDE);
        if (!content || !writeFileAtomically(path, *content))
            return Reading::outOfReach("it is a file with other names that cannot be copied", reading.lost);
        logError(TAG, path + " is a file with other names, and is replaced by a copy of its own");
    }

    const unsigned failedBefore = failedReads;
    auto opened = std::make_unique<Database>(path);
    const bool read = opened->load(reading.values);
    const bool readsFailed = failedReads != failedBefore;
    if (read && !readsFailed) {
        reading.verdict = Reading::Readable;
        if (opened->isWritable())
            reading.database = std::move(opened);
        else
            reading.problem = "it can only be read";
        return reading;
    }
    if (!read && !readsFailed && opened->isDamaged()) {
        reading.verdict = Reading::Damaged;
        reading.replacement = Replacement{"is damaged", true};
        return reading;
    }
    // Nothing of a file half read stands for what it holds.
    reading.values.clear();
    reading.busy = opened->isBusy();
    reading.problem = readsFailed ? std::system_category().message(lastReadError) : opened->problem();
    // Where no file was, nothing can be out of reach.
    if (entry == Entry::Missing && entryAt(path) == Entry::Missing) reading.verdict = Reading::Readable;
    return reading;
}

// Takes what the reading found for what the file holds. While the store was blind, what was written meanwhile is
// settled with it first.
void SettingsStore::adopt(Reading reading) {
    damaged = damaged || reading.lost || reading.verdict == Reading::Damaged;
    openProblem = reading.problem;
    if (reading.verdict == Reading::OutOfReach) return;
    if (std::exchange(blind, false)) reconcile(reading.values);
    stored = std::move(reading.values);
    database = std::move(reading.database);
    replacement = std::move(reading.replacement);
}

void SettingsStore::reopen() {
    database.reset();
    adopt(examine());
}

void SettingsStore::reconcile(const Values& found) {
    Reconciler reconciler;
    {
        std::lock_guard lock{sharedReconciler().mutex};
        reconciler = sharedReconciler().reconciler;
    }
    Values settled = reconciler ? reconciler(found, unflushed) : Values{};
    for (const auto& [key, value] : found) {
        const auto waiting = unflushed.find(key);
        if (waiting == unflushed.end() || settled.contains(key)) continue;
        if (waiting->second != value)
            logError(TAG, path + " could not be read at first, and keeps its " + key + " over what was written since");
        unflushed.erase(waiting);
    }
    for (auto& [key, value] : settled) unflushed[key] = std::move(value);
    // Whatever was read while the file was out of reach stood in for what it holds.
    generation_ = ++lastGeneration;
}

// Writes what waits into the file, or into the new file that replaces it. Returns whether it is stored.
bool SettingsStore::storeWaiting() {
    for (bool writtenAgain = false;; writtenAgain = true) {
        if (!database && !replacement) reopen();
        if (replacement) return replaceFile();
        if (database && database->save(unflushed)) return true;
        // SQLite writes no more to a file that has left its name since it was opened.
        if (!database || !database->wasRefusedAsReadOnly() || writtenAgain) break;
        writeAllAgain();
    }
    logError(TAG, "cannot save to " + path + ": " + (database ? database->problem() : openProblem));
    return false;
}

// The file was deleted or replaced: whatever is at the name now gets all that the game holds.
void SettingsStore::writeAllAgain() {
    logError(TAG, path + " was deleted or replaced while the game ran, so all that it held is written again");
    for (auto& [key, value] : stored) unflushed.try_emplace(key, std::move(value));
    stored.clear();
    reopen();
}

// Makes the new file whole beside the old one and then gives it the old one's name, so that a kill at any moment leaves
// one of the two there with every value.
bool SettingsStore::replaceFile() {
    database.reset();
    const std::string made = path + std::string{NEW_FILE_SUFFIX};
    Values all = unflushed;
    all.insert(stored.begin(), stored.end());
    // Whatever an earlier try left there, or anything else, is nothing of ours; what cannot be removed, as a folder
    // with files in it, is moved out of the way.
    for (const char* side : {"", "-journal", "-wal", "-shm"})
        if (const std::string name = made + side; std::remove(name.c_str()) != 0 && entryAt(name) != Entry::Missing)
            moveAside(name, "is where the new file goes");
    bool saved = false;
    std::string problem;
    {
        Database fresh{made};
        saved = fresh.isWritable() && fresh.save(all);
        problem = fresh.problem();
    }
    if (!saved) {
        std::remove(made.c_str());
        logError(TAG, "cannot save to " + path + ", as its new file " + made + " cannot be made: " + problem);
        return false;
    }
    std::optional<std::string> aside;
    if (replacement->keepAside) {
        if (!(aside = keepCopyAside(path))) return false;
        // Its second name keeps it from now on, should the rest fail and be tried again.
        replacement->keepAside = false;
    } else {
        logError(TAG, path + " " + replacement->fault + ", and is replaced by a new file");
    }
    // What SQLite kept beside the old file must not be taken for the new one's.
    for (const char* side : SIDE_FILES)
        if (entryAt(path + side) != Entry::Missing) {
            if (aside) renameWithoutReplacing(path + side, *aside + side);
            std::remove((path + side).c_str());
        }
    if (std::rename(made.c_str(), path.c_str()) != 0) {
        logError(TAG, "cannot save to " + path + ": " + std::system_category().message(errno));
        return false;
    }
    syncFolder(std::filesystem::path{path}.parent_path());
    replacement.reset();
    stored = std::move(all);
    unflushed.clear();
    database = std::make_unique<Database>(path);
    // The next flush opens it again.
    if (!database->isWritable()) database.reset();
    return true;
}

const Bytes* SettingsStore::find(const std::string& key) const {
    for (const Values* values : {&unflushed, &stored})
        if (const auto found = values->find(key); found != values->end()) return &found->second;
    return nullptr;
}

Bytes SettingsStore::read(const std::string& key) const {
    std::lock_guard lock{mutex};
    const Bytes* value = find(key);
    return value ? *value : Bytes{};
}

void SettingsStore::write(const std::string& key, std::span<const uint8_t> value) {
    std::lock_guard lock{mutex};
    writeUnlocked(key, value);
}

void SettingsStore::write(const Values& values) {
    std::lock_guard lock{mutex};
    for (const auto& [key, value] : values) writeUnlocked(key, value);
}

void SettingsStore::writeUnlocked(const std::string& key, std::span<const uint8_t> value) {
    unflushed[key].assign(value.begin(), value.end());
}

bool SettingsStore::flush() {
    std::lock_guard lock{mutex};
    return flushUnlocked();
}

bool SettingsStore::flushUnlocked() {
    // Even where nothing waits, as when the game closes: a file deleted since the last flush would take every value
    // with it.
    if (database && database->hasMoved()) writeAllAgain();
    if (unflushed.empty() && !replacement) return true;
    if (!storeWaiting()) return false;
    for (auto& [key, value] : unflushed) stored[key] = std::move(value);
    unflushed.clear();
    return true;
}

bool SettingsStore::mayHaveLostValues() const {
    std::lock_guard lock{mutex};
    return damaged || blind;
}

SettingsStore::Aside SettingsStore::keepAside(const std::string& key, std::span<const uint8_t> value) {
    std::string problem;
    for (int number = 1;; ++number) {
        const std::string file = path + "." + copyName(key, number);
        const int error = createFileAtomically(file, value);
        if (!error) return {file, {}};
        if (error != EEXIST) {
            problem = problemOf(file, error);
            break;
        }
        // Launches that find the same value, until something replaces it, keep one copy.
        if (const std::optional<Bytes> held = readRegularFile(file, value.size()); held && same(*held, value))
            return {file, {}};
    }

    // Whatever replaces the value waits in the same set, so one flush stores both or neither.
    std::lock_guard lock{mutex};
    for (int number = 1;; ++number) {
        const std::string copy = copyName(key, number);
        const Bytes* held = find(copy);
        if (!held) unflushed[copy].assign(value.begin(), value.end());
        if (!held || same(*held, value)) return {path + ", under the key " + copy, problem};
    }
}

}  // namespace engine
