#pragma once

#include "platform/core/Result.h"

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace zm {

// What SQLite said when a statement could not be run (the file locked past the busy timeout, the disk
// full, a read-only file): the request it served is answered as failed, never as done.
class ServiceDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The SQLite file a stand-in service keeps what it receives in, closed when it goes. The statements
// run on it are prepared once and kept while it is open.
class ServiceDatabase {
public:
    sqlite3* get() const { return m_connection.get(); }

private:
    friend core::Result<ServiceDatabase> openServiceDatabase(const std::string& program, const std::string& path,
                                                             const char* schema);
    friend core::Result<ServiceDatabase> openServiceDatabaseToRead(const std::string& program, const std::string& path);
    friend class ServiceStatement;

    struct Close {
        void operator()(sqlite3* connection) const;
    };
    // Prepared statements not in use, by their SQL text; finalized when the database goes.
    struct KeptStatements {
        ~KeptStatements();
        std::map<std::string, sqlite3_stmt*, std::less<>> idle;
    };

    explicit ServiceDatabase(sqlite3* connection);

    std::unique_ptr<sqlite3, Close> m_connection;
    std::unique_ptr<KeptStatements> m_kept; // goes before the connection closes
};

// Opens or makes the file at `path` (":memory:" for none) and sets up `schema` in it; another
// writer is waited for up to 5 s. Errors are named after `program`.
core::Result<ServiceDatabase> openServiceDatabase(const std::string& program, const std::string& path, const char* schema);

// Opens the file at `path` only to read it: its contents are never changed, whatever its shape or
// its mode, and nothing is set up in it. Beside a store in a folder it may write to, SQLite keeps its
// shared-memory files as for any reader; in a folder it may not, a store with no log or journal
// waiting beside it is read as it stands. Errors are named after `program`.
core::Result<ServiceDatabase> openServiceDatabaseToRead(const std::string& program, const std::string& path);

// One statement in use: prepared on its first use, and reset and kept for the next one when it goes.
// Not for two threads at once (the stores run their statements under their own lock). A statement
// that cannot be prepared or run throws ServiceDatabaseError.
class ServiceStatement {
public:
    ServiceStatement(const ServiceDatabase& database, const char* sql);
    ~ServiceStatement();
    ServiceStatement(const ServiceStatement&) = delete;
    ServiceStatement& operator=(const ServiceStatement&) = delete;

    ServiceStatement& bind(int index, const std::string& text);
    ServiceStatement& bindBlob(int index, std::string_view bytes);
    ServiceStatement& bind(int index, int64_t number);
    ServiceStatement& bind(int index, double number);
    // True while a row is there, false once the statement is done.
    bool step();

    // The column's bytes as stored, NULs and all.
    std::string text(int column) const;
    bool isNull(int column) const;
    int64_t integer(int column) const;
    double real(int column) const;

private:
    ServiceDatabase::KeptStatements& m_kept;
    sqlite3_stmt* m_statement = nullptr;
};

// Writes that stand or fall together: begun when made, undone when it goes uncommitted (a statement
// in it threw). Throws ServiceDatabaseError when it cannot begin or commit.
class ServiceTransaction {
public:
    explicit ServiceTransaction(const ServiceDatabase& database);
    ~ServiceTransaction();
    ServiceTransaction(const ServiceTransaction&) = delete;
    ServiceTransaction& operator=(const ServiceTransaction&) = delete;

    void commit();

private:
    sqlite3* m_connection;
    bool m_open = true;
};

} // namespace zm
