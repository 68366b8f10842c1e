#pragma once

#include <string>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace zm::testing {

// Runs `sql` on a service's store file through a connection of its own, as another program would
// (waiting up to 5 s for the service's locks).
inline void onTheStore(const std::string& database, const char* sql) {
    sqlite3* store = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &store), SQLITE_OK);
    sqlite3_busy_timeout(store, 5000);
    EXPECT_EQ(sqlite3_exec(store, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(store);
    sqlite3_close(store);
}

} // namespace zm::testing
