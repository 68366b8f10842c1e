#include "tools/service-host/ServiceDatabase.h"

#include "platform/core/Encoding.h"

#include <filesystem>

#include <sqlite3.h>

namespace zm {

namespace {

void execute(sqlite3* connection, const char* sql) {
    if (sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw ServiceDatabaseError(sqlite3_errmsg(connection));
}

} // namespace

void ServiceDatabase::Close::operator()(sqlite3* connection) const {
    sqlite3_close(connection);
}

ServiceDatabase::KeptStatements::~KeptStatements() {
    for (const auto& [sql, statement] : idle)
        sqlite3_finalize(statement);
}

ServiceDatabase::ServiceDatabase(sqlite3* connection)
    : m_connection(connection)
    , m_kept(std::make_unique<KeptStatements>()) {}

core::Result<ServiceDatabase> openServiceDatabase(const std::string& program, const std::string& path, const char* schema) {
    sqlite3* opened = nullptr;
    const int status = sqlite3_open(path.c_str(), &opened);
    ServiceDatabase database(opened);
    if (status != SQLITE_OK) {
        return core::Error{program, 1,
                           "cannot open " + path + ": " + (opened ? sqlite3_errmsg(opened) : "out of memory"), {}};
    }
    sqlite3_busy_timeout(opened, 5000);
    // Every request is a transaction of its own: with a write-ahead log that is synced at its
    // checkpoints, a commit costs no wait for the disk. What was answered survives the service being
    // killed; only the machine losing power may take the last commits.
    const std::string setUp = std::string("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;") + schema;
    char* error = nullptr;
    if (sqlite3_exec(opened, setUp.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        return core::Error{program, 2, path + " is not a store of the service: " + message, {}};
    }
    return database;
}

core::Result<ServiceDatabase> openServiceDatabaseToRead(const std::string& program, const std::string& path) {
    // A read-only connection still needs the write-ahead log's shared memory beside the file; a
    // folder that lets it make none leaves only reading the file as it stands, which is sound while
    // no log or journal holds writes not yet in it (no writer can make one there either).
    const auto open = [&](const char* mode) -> core::Result<ServiceDatabase> {
        const std::string uri = "file:" + core::percentEscape(path) + "?" + mode;
        sqlite3* opened = nullptr;
        const int status = sqlite3_open_v2(uri.c_str(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        ServiceDatabase database(opened);
        if (status == SQLITE_OK) {
            sqlite3_busy_timeout(opened, 5000);
            if (sqlite3_exec(opened, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK)
                return database;
        }
        return core::Error{program, sqlite3_errcode(opened) & 0xff,
                           "cannot read " + path + ": " + (opened ? sqlite3_errmsg(opened) : "out of memory"), {}};
    };
    core::Result<ServiceDatabase> database = open("mode=ro");
    const auto beside = [&](const char* suffix) {
        std::error_code error;
        return std::filesystem::exists(path + suffix, error) || error;
    };
    if (!database && (database.error().code == SQLITE_READONLY || database.error().code == SQLITE_CANTOPEN) &&
        !beside("-wal") && !beside("-journal"))
        return open("immutable=1");
    return database;
}

ServiceStatement::ServiceStatement(const ServiceDatabase& database, const char* sql)
    : m_kept(*database.m_kept) {
    if (const auto idle = m_kept.idle.find(std::string_view(sql)); idle != m_kept.idle.end()) {
        m_statement = idle->second;
        m_kept.idle.erase(idle);
    } else if (sqlite3_prepare_v3(database.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr) !=
               SQLITE_OK) {
        throw ServiceDatabaseError(sqlite3_errmsg(database.get()));
    }
}

ServiceStatement::~ServiceStatement() {
    if (!m_statement)
        return;
    // Reset, it lets go of what it read, so that the log can be checkpointed past it.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    if (!m_kept.idle.emplace(sqlite3_sql(m_statement), m_statement).second)
        sqlite3_finalize(m_statement); // the same statement was in use twice at once; one is kept
}

ServiceStatement& ServiceStatement::bind(int index, const std::string& text) {
    sqlite3_bind_text(m_statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

ServiceStatement& ServiceStatement::bindBlob(int index, std::string_view bytes) {
    sqlite3_bind_blob(m_statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

ServiceStatement& ServiceStatement::bind(int index, int64_t number) {
    sqlite3_bind_int64(m_statement, index, number);
    return *this;
}

ServiceStatement& ServiceStatement::bind(int index, double number) {
    sqlite3_bind_double(m_statement, index, number);
    return *this;
}

bool ServiceStatement::step() {
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW: return true;
    case SQLITE_DONE: return false;
    default: throw ServiceDatabaseError(sqlite3_errmsg(sqlite3_db_handle(m_statement)));
    }
}

std::string ServiceStatement::text(int column) const {
    const auto* text = sqlite3_column_text(m_statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(m_statement, column)))
                : std::string();
}

bool ServiceStatement::isNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

int64_t ServiceStatement::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

double ServiceStatement::real(int column) const {
    return sqlite3_column_double(m_statement, column);
}

ServiceTransaction::ServiceTransaction(const ServiceDatabase& database)
    : m_connection(database.get()) {
    execute(m_connection, "BEGIN IMMEDIATE");
}

ServiceTransaction::~ServiceTransaction() {
    if (m_open)
        sqlite3_exec(m_connection, "ROLLBACK", nullptr, nullptr, nullptr);
}

void ServiceTransaction::commit() {
    execute(m_connection, "COMMIT");
    m_open = false;
}

} // namespace zm
