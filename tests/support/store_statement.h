// Changes a closed settings store the way another program could, below the game's own reading and writing.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <utility>

inline void runOnStore(const std::string& file, const std::string& statement) {
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << file;
    char* problem = nullptr;
    EXPECT_EQ(sqlite3_exec(connection, statement.c_str(), nullptr, nullptr, &problem), SQLITE_OK)
        << statement << ": " << (problem ? problem : "");
    EXPECT_EQ(sqlite3_changes(connection), 1) << statement;
    sqlite3_free(problem);
    sqlite3_close(connection);
}

// The ways in which a stored PLAYER can go missing without a byte of it being damaged, with the statement for each.
inline constexpr std::pair<const char*, const char*> PLAYER_LOSSES[] = {
    {"zero bytes", "UPDATE settings SET value = x'' WHERE key = 'PLAYER'"},
    {"no value", "UPDATE settings SET value = NULL WHERE key = 'PLAYER'"},
    {"no row", "DELETE FROM settings WHERE key = 'PLAYER'"},
    {"a damaged key", "UPDATE settings SET key = 'PLAYEQ' WHERE key = 'PLAYER'"},
};
