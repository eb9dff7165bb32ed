#include "platform/engine/system/settings_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>
#include <utility>

#include "platform/engine/base/log.h"

namespace engine {
namespace {

constexpr std::string_view TAG = "store";
// How long to wait for another copy of the game that is writing to the same file.
constexpr int BUSY_TIMEOUT_MS = 2000;

struct SharedStore {
    std::mutex mutex;
    std::unique_ptr<SettingsStore> store;
};

SharedStore& sharedStore() {
    static SharedStore instance;
    return instance;
}

// Returns the file's new name, or nothing if it could not be moved.
std::optional<std::string> moveAside(const std::string& path) {
    std::string aside = path + ".damaged";
    std::error_code ignored;
    for (int copy = 2; std::filesystem::exists(aside, ignored); ++copy)
        aside = path + ".damaged-" + std::to_string(copy);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return std::nullopt;
    // A journal left behind would be played back into the new file.
    std::rename((path + "-journal").c_str(), (aside + "-journal").c_str());
    return aside;
}

std::string problemOf(const std::string& file, int error) {
    return file + ": " + std::system_category().message(error);
}

bool holds(const std::string& file, std::span<const uint8_t> value) {
    std::ifstream in{file, std::ios::binary};
    const std::vector<char> content{std::istreambuf_iterator<char>{in}, {}};
    return in && std::ranges::equal(content, value, {}, [](char c) { return static_cast<uint8_t>(c); });
}

}  // namespace

// One connection. It keeps to the rollback journal, with which a file in a read-only folder can still be read.
class SettingsStore::Database {
public:
    explicit Database(const std::string& path) {
        sqlite3_open(path.c_str(), &connection);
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

    // Of the last failure. With these fixed statements, a plain error means that the table is not ours.
    bool isDamaged() const { return failure == SQLITE_CORRUPT || failure == SQLITE_NOTADB || failure == SQLITE_ERROR; }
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

SettingsStore::SettingsStore(std::string file) : path(std::move(file)) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path{path}.parent_path(), ignored);
    database = std::make_unique<Database>(path);
    if (database->load(stored)) return;

    damaged = database->isDamaged();
    if (damaged) {
        replaceDamagedFile();
    } else {
        // The game will go on from its defaults, and those must not replace values that are only out of reach.
        logError(TAG, "cannot open " + path + ": " + database->problem());
        database.reset();
    }
}

SettingsStore::~SettingsStore() { flush(); }

void SettingsStore::replaceDamagedFile() {
    database.reset();
    const std::optional<std::string> aside = moveAside(path);
    logError(TAG, path + " is damaged and " + (aside ? "was moved to " + *aside : "cannot be moved aside"));
    if (!aside) return;
    database = std::make_unique<Database>(path);
    // The new file starts empty, so what could be read goes into it now or else with a later flush.
    unflushed = std::exchange(stored, {});
    if (save(unflushed)) stored = std::exchange(unflushed, {});
}

bool SettingsStore::save(const Values& values) {
    if (database && database->save(values)) return true;
    logError(TAG, "cannot save to " + path + ": " + (database ? database->problem() : "it is not open"));
    return false;
}

Bytes SettingsStore::read(const std::string& key) const {
    std::lock_guard lock{mutex};
    for (const Values* values : {&unflushed, &stored})
        if (const auto found = values->find(key); found != values->end()) return found->second;
    return {};
}

void SettingsStore::write(const std::string& key, std::span<const uint8_t> value) {
    std::lock_guard lock{mutex};
    unflushed[key].assign(value.begin(), value.end());
}

void SettingsStore::write(const std::map<std::string, Bytes>& values) {
    std::lock_guard lock{mutex};
    for (const auto& [key, value] : values) unflushed[key] = value;
}

bool SettingsStore::flush() {
    std::lock_guard lock{mutex};
    if (unflushed.empty()) return true;
    if (!save(unflushed)) {
        // A file that could not be opened is never tried again, and what it holds may be newer than these values.
        if (!database) unflushed.clear();
        return false;
    }
    for (auto& [key, value] : unflushed) stored[key] = std::move(value);
    unflushed.clear();
    return true;
}

SettingsStore::Aside SettingsStore::keepAside(const std::string& key, std::span<const uint8_t> value) const {
    // The key becomes part of a file name, where it must not lead out of the folder.
    std::string name = key;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
    const std::string first = path + "." + name + ".damaged";

    std::string file = first;
    for (int copy = 2;; file = first + "-" + std::to_string(copy++)) {
        const int error = createFileAtomically(file, value);
        if (!error) return {file, {}};
        if (error != EEXIST) return {{}, problemOf(file, error)};
        // Launches that find the same value, until something replaces it, keep one copy.
        if (holds(file, value)) return {file, {}};
    }
}

}  // namespace engine
