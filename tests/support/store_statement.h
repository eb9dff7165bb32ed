// Changes a closed settings store the way another program could, below the game's own reading and writing.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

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
