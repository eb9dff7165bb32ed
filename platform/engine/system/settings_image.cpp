#include "platform/engine/system/settings_image.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Fields of the header of a SQLite file, which are read and set here, since SQLite keeps them only for a file that it
// opens itself: the count of writes, with the copy that says the rest of the header is current; a number of the
// application's own, which holds the mark of a journal played back into the file; and the journal mode, for writing
// and for reading.
constexpr size_t HEADER_SIZE = 100;
constexpr size_t CHANGE_COUNTER_AT = 24;
constexpr size_t VERSION_VALID_FOR_AT = 92;
constexpr size_t APPLICATION_ID_AT = 68;
constexpr size_t JOURNAL_MODE_AT = 18;
constexpr uint8_t ROLLBACK_JOURNAL = 1;
constexpr uint8_t WRITE_AHEAD_LOG = 2;

uint32_t fieldAt(std::span<const uint8_t> header, size_t at) {
    if (header.size() < HEADER_SIZE) return 0;
    return uint32_t{header[at]} << 24 | uint32_t{header[at + 1]} << 16 | uint32_t{header[at + 2]} << 8 | header[at + 3];
}

void setField(Bytes& header, size_t at, uint32_t value) {
    for (size_t byte = 0; byte < 4; ++byte) header[at + byte] = static_cast<uint8_t>(value >> (24 - 8 * byte));
}

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// A database in memory, which no file is behind.
Connection inMemory() {
    sqlite3* opened = nullptr;
    sqlite3_open_v2(":memory:", &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    return {opened, sqlite3_close};
}

Statement prepare(sqlite3* connection, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr);
    return {statement, sqlite3_finalize};
}

// Returns SQLITE_DONE, or the error.
int run(sqlite3* connection, const char* sql, const std::function<void(sqlite3_stmt*)>& onRow = {}) {
    const Statement statement = prepare(connection, sql);
    if (!statement) return sqlite3_errcode(connection);
    int result;
    while ((result = sqlite3_step(statement.get())) == SQLITE_ROW)
        if (onRow) onRow(statement.get());
    return result;
}

template <class Container>
Container column(sqlite3_stmt* row, int index) {
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(row, index));
    return Container(bytes, bytes + sqlite3_column_bytes(row, index));
}

// The database that the bytes hold, in memory, to be read only.
Connection deserialized(Bytes bytes) {
    // A log beside a file kept in that mode is never opened, so the file is read as one kept with the journal.
    if (bytes.size() >= HEADER_SIZE && bytes[JOURNAL_MODE_AT] == WRITE_AHEAD_LOG)
        bytes[JOURNAL_MODE_AT] = bytes[JOURNAL_MODE_AT + 1] = ROLLBACK_JOURNAL;
    Connection connection = inMemory();
    auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(std::max<size_t>(bytes.size(), 1)));
    if (!connection || !buffer) {
        sqlite3_free(buffer);
        return {nullptr, sqlite3_close};
    }
    std::ranges::copy(bytes, buffer);
    const auto size = static_cast<sqlite3_int64>(bytes.size());
    constexpr unsigned FLAGS = SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY;
    if (sqlite3_deserialize(connection.get(), "main", buffer, size, size, FLAGS) != SQLITE_OK)
        return {nullptr, sqlite3_close};
    // What another program put there, as a column that is worked out, must not cost more than the file's own size.
    sqlite3_limit(connection.get(), SQLITE_LIMIT_LENGTH, static_cast<int>(LARGEST_SETTINGS_FILE));
    // The check of a file takes memory by the most pages that it could have, which in memory is a gigabyte's worth,
    // and a file of this size has no more pages than this at the smallest page size.
    constexpr size_t SMALLEST_PAGE = 512;
    const std::string pages = std::to_string(size / SMALLEST_PAGE + 1);
    sqlite3_exec(connection.get(), ("PRAGMA max_page_count = " + pages).c_str(), nullptr, nullptr, nullptr);
    return connection;
}

}  // namespace

StoredContents contentsOf(Bytes bytes) {
    StoredContents contents;
    contents.changeCount = fieldAt(bytes, CHANGE_COUNTER_AT);
    contents.playedJournal = fieldAt(bytes, APPLICATION_ID_AT);
    const Connection connection = deserialized(std::move(bytes));
    const auto unexamined = [&](std::string why) {
        contents.fault = std::move(why);
        contents.examined = false;
        return contents;
    };
    if (!connection) return unexamined("there is not enough memory to read it");
    sqlite3* database = connection.get();
    // Only a new file lacks the table, and then it holds nothing else either.
    bool isNew = true;
    bool hasTable = false;
    int result = run(database, "SELECT name, type FROM sqlite_schema", [&](sqlite3_stmt* row) {
        isNew = false;
        // SQLite takes a table's name in any case.
        const std::string name = column<std::string>(row, 0);
        hasTable =
            hasTable || (sqlite3_stricmp(name.c_str(), "settings") == 0 && column<std::string>(row, 1) == "table");
    });
    if (result == SQLITE_DONE && hasTable)
        result = run(database, "SELECT key, value FROM settings",
                     [&](sqlite3_stmt* row) { contents.values[column<std::string>(row, 0)] = column<Bytes>(row, 1); });
    std::string verdict = "ok";
    if (result == SQLITE_DONE && hasTable)
        result = run(database, "PRAGMA integrity_check(1)",
                     [&](sqlite3_stmt* row) { verdict = column<std::string>(row, 0); });
    if (result == SQLITE_NOMEM) return unexamined(sqlite3_errstr(result));
    if (result != SQLITE_DONE)
        contents.fault = sqlite3_errstr(result);
    else if (!isNew && !hasTable)
        contents.fault = "it holds no table of settings";
    else if (verdict != "ok")
        contents.fault = verdict;
    return contents;
}

std::optional<Bytes> imageOf(const StoredValues& values, uint32_t changeCount, uint32_t playedJournal,
                             std::string& problem) {
    const Connection connection = inMemory();
    sqlite3* database = connection.get();
    const auto failed = [&]() -> std::optional<Bytes> {
        problem = database ? sqlite3_errmsg(database) : "there is not enough memory";
        return std::nullopt;
    };
    if (!database || run(database, "BEGIN") != SQLITE_DONE ||
        run(database, "CREATE TABLE settings (key TEXT PRIMARY KEY, value BLOB)") != SQLITE_DONE)
        return failed();
    const Statement insert = prepare(database, "INSERT INTO settings (key, value) VALUES (?, ?)");
    if (!insert) return failed();
    for (const auto& [key, value] : values) {
        sqlite3_bind_text64(insert.get(), 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_blob64(insert.get(), 2, value.data(), value.size(), SQLITE_STATIC);
        if (sqlite3_step(insert.get()) != SQLITE_DONE) return failed();
        sqlite3_reset(insert.get());
    }
    if (run(database, "COMMIT") != SQLITE_DONE) return failed();
    sqlite3_int64 size = 0;
    unsigned char* serialized = sqlite3_serialize(database, "main", &size, 0);
    if (!serialized) return failed();
    Bytes image(serialized, serialized + size);
    sqlite3_free(serialized);
    if (image.size() < HEADER_SIZE) return failed();
    setField(image, CHANGE_COUNTER_AT, changeCount);
    setField(image, VERSION_VALID_FOR_AT, changeCount);
    setField(image, APPLICATION_ID_AT, playedJournal);
    return image;
}

int playBack(const Bytes& file, const Bytes& journal, Bytes& played) {
    const std::string folder = makePrivateTemporaryFolder("store");
    if (folder.empty()) return errno;
    const std::string copy = folder + "/settings.db";
    int error = createFileAtomically(copy, file);
    if (!error) error = createFileAtomically(copy + "-journal", journal);
    if (!error) {
        sqlite3* connection = nullptr;
        int result = sqlite3_open_v2(copy.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr);
        if (result == SQLITE_OK)
            result = sqlite3_exec(connection, "SELECT 1 FROM sqlite_schema", nullptr, nullptr, nullptr);
        sqlite3_close(connection);
        // A copy that is damaged once played back is read as any damaged file.
        const bool playedBack = result == SQLITE_OK || result == SQLITE_CORRUPT || result == SQLITE_NOTADB;
        error = playedBack ? readWholeFileAt(copy, LARGEST_SETTINGS_FILE, played) : EIO;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return error;
}

}  // namespace engine
