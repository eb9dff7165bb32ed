#include "platform/engine/system/settings_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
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
// A launch tries this often to open the file for writing, since a file call may fail once for reasons that soon pass
// (a full table of descriptors, a read error).
constexpr int LAUNCH_OPEN_ATTEMPTS = 3;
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

// Returns the file's new name, or nothing if it could not be moved. Nothing already at a name is replaced. The log
// says what is wrong with it, as in "is damaged", and where it went.
std::optional<std::string> moveAside(const std::string& path, const std::string& fault) {
    std::string aside = path + ".damaged";
    for (int copy = 2;; aside = path + ".damaged-" + std::to_string(copy++)) {
        const int error = renameWithoutReplacing(path, aside);
        if (error == EEXIST) continue;
        logError(TAG, path + " " + fault + " and " + (error ? "cannot be moved aside" : "was moved to " + aside));
        if (error) return std::nullopt;
        // A journal left behind would be played back into the new file.
        renameWithoutReplacing(path + "-journal", aside + "-journal");
        return aside;
    }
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
        sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        nullptr);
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
    bool wasRefusedAsReadOnly() const { return failure == SQLITE_READONLY; }
    bool isBusy() const { return failure == SQLITE_BUSY || failure == SQLITE_LOCKED; }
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
    switch (open(stored, LAUNCH_OPEN_ATTEMPTS)) {
        case Opened::Readable: break;
        case Opened::Damaged:
            damaged = true;
            replaceDamagedFile("is damaged");
            break;
        // Whatever is there is no store of ours, and it is not opened, lest the game wait on a pipe or write through a
        // link; moving it aside keeps it as it was.
        case Opened::NotAFile:
            damaged = true;
            replaceDamagedFile("is not a regular file");
            break;
        // The game will go on from its defaults, and those must not replace values that are only out of reach.
        case Opened::OutOfReach: outOfReach = true; break;
    }
}

SettingsStore::~SettingsStore() {
    if (!flush()) lostValues = true;
}

bool SettingsStore::hasLostValues() { return lostValues; }

SettingsStore::Opened SettingsStore::open(Values& found, int attempts) {
    for (int attempt = 1;; ++attempt) {
        const Entry entry = entryAt(path);
        bool worthRetrying = attempt < attempts;
        if (entry == Entry::Other) {
            openProblem = "it is not a regular file";
            return Opened::NotAFile;
        }
        if (!setAsideStrangeJournal()) {
            // The store stays shut rather than wait on it.
            logError(TAG, "cannot open " + path + ": " + openProblem);
            return Opened::OutOfReach;
        }
        found.clear();
        auto opened = std::make_unique<Database>(path);
        const bool read = opened->load(found);
        if (read && opened->isWritable()) {
            database = std::move(opened);
            return Opened::Readable;
        }
        if (!read && opened->isDamaged()) return Opened::Damaged;
        openProblem = read ? "it can only be read" : opened->problem();
        // Another copy of the game that holds the file has been waited for already.
        worthRetrying = worthRetrying && !opened->isBusy();
        if (read && !worthRetrying) {
            // The values are known: writes wait for a flush that can open the file for writing.
            logError(TAG, "cannot open " + path + " for writing: " + openProblem);
            return Opened::Readable;
        }
        if (!worthRetrying) {
            logError(TAG, "cannot open " + path + ": " + openProblem);
            // Where no file was, nothing can be out of reach.
            return entry == Entry::Missing && entryAt(path) == Entry::Missing ? Opened::Readable : Opened::OutOfReach;
        }
        std::this_thread::sleep_for(OPEN_RETRY_PAUSE);
    }
}

// SQLite opens the journal by its name, and would wait on a pipe there or write through a link.
bool SettingsStore::setAsideStrangeJournal() {
    const std::string journal = path + "-journal";
    if (entryAt(journal) != Entry::Other) return true;
    const std::optional<std::string> aside = moveAside(journal, "is not a regular file");
    if (!aside) openProblem = "its journal is not a regular file";
    return aside.has_value();
}

void SettingsStore::reopen() {
    database.reset();
    Values found;
    // A file damaged since will be moved aside by the next launch, which may also find more in it.
    if (open(found, 1) != Opened::Readable) return;
    if (std::exchange(outOfReach, false)) reconcile(found);
    stored = std::move(found);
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

void SettingsStore::replaceDamagedFile(const std::string& fault) {
    database.reset();
    const std::optional<std::string> aside = moveAside(path, fault);
    if (!aside) {
        openProblem = "it " + fault;
        return;
    }
    database = std::make_unique<Database>(path);
    // The new file starts empty, so what could be read goes into it now or else with a later flush.
    unflushed = std::exchange(stored, {});
    if (save(unflushed)) stored = std::exchange(unflushed, {});
}

bool SettingsStore::save(const Values& values) {
    if (database && database->save(values)) return true;
    // The file may have been opened again under the connection, or been moved.
    if (database && database->wasRefusedAsReadOnly()) {
        reopen();
        if (database && database->save(values)) return true;
    }
    logError(TAG, "cannot save to " + path + ": " + (database ? database->problem() : openProblem));
    return false;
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
    if (!unflushed.empty() && !database) reopen();
    // A file read only now may have held all that waited.
    if (!unflushed.empty()) {
        if (!save(unflushed)) return false;
        for (auto& [key, value] : unflushed) stored[key] = std::move(value);
        unflushed.clear();
    }
    return true;
}

bool SettingsStore::mayHaveLostValues() const {
    std::lock_guard lock{mutex};
    return damaged || outOfReach;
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
