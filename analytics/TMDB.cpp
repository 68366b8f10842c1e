#include "analytics/TMDB.h"

#include "analytics/TMDBLockWait.h"
#include "analytics/TMDBRows.h"
#include "analytics/TMDBSetAside.h"
#include "analytics/TMRecords.h"
#include "analytics/TmClock.h"
#include "analytics/TmUtils.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

#include <sqlite3.h>

namespace zm {

namespace {

// A row is deleted by its record's identity as well as its number: SQLite gives the number of a deleted
// row to the next one written, so on a data root that several games share, the row a game sent may be
// gone (another game sent it too) and its number another game's newer record's. An event's identity is
// its own; one written before events had one is known by the identity its reading made of it.
constexpr const char* kDeleteSession = "DELETE FROM sessions WHERE serial = ? AND sid = ?";
constexpr const char* kDeleteEvent =
    "DELETE FROM events WHERE serial = ?1 AND coalesce(rid, sid || '-' || serial) = ?2";
constexpr const char* kAdoptDeviceKey =
    "INSERT OR IGNORE INTO device_keys(keyspace, uniqueid, canonical) SELECT ?, ?, 1 WHERE NOT EXISTS "
    "(SELECT 1 FROM device_keys WHERE canonical)";
constexpr const char* kSelectCanonicalKey = "SELECT keyspace, uniqueid FROM device_keys WHERE canonical LIMIT 1";
constexpr const char* kSelectTimes = "SELECT unix_t FROM sessions UNION ALL SELECT unix_t FROM events";

// The stores open on each file, and the files this process found it cannot write, or held by another
// program at a cost. It lives until the process ends, as a thread left running at the kit's end may:
// exit() destroys no static such a thread may reach.
struct Registry {
    std::mutex lock;
    std::map<std::filesystem::path, std::vector<TMDB*>> stores; // guarded by lock
    std::set<std::filesystem::path> unwritable;                 // guarded by lock
    std::set<std::filesystem::path> held;                       // guarded by lock
};

Registry& registry() {
    static Registry* shared = new Registry;
    return *shared;
}

// Whether `path` is new to the set `said` of the registry, which it then joins.
bool firstTime(std::set<std::filesystem::path> Registry::*said, const std::filesystem::path& path) {
    Registry& shared = registry();
    std::lock_guard guard(shared.lock);
    return (shared.*said).insert(path).second;
}

// Steps a write; resets the statement for its next use. Answers SQLite's result.
int stepWrite(sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result;
}

bool done(int result) {
    return result == SQLITE_DONE || result == SQLITE_ROW;
}

bool held(int result) {
    return (result & 0xff) == SQLITE_BUSY || (result & 0xff) == SQLITE_LOCKED;
}

} // namespace

using namespace tmdb;

TMDB::TMDB(std::string key, std::string secret)
    : m_key(std::move(key))
    , m_secret(std::move(secret)) {}

TMDB::~TMDB() {
    close();
    // A connection that could not close is given up with the store.
    finalizeStatements();
    if (m_connection)
        sqlite3_close_v2(m_connection);
}

std::filesystem::path TMDB::filePath() const {
    const std::filesystem::path folder = core::FileLocations::shared().applicationSupport;
    (void)core::createDirectories(folder);
    return folder / ("Telemetry_" + TmUtils::getSHA1Hex(m_secret + TmUtils::applicationBundleId()) + ".sqlite");
}

bool TMDB::open() {
    if (m_connection)
        return true;
    const std::filesystem::path path = filePath();
    TMDBSalvage salvaged;
    {
        Registry& shared = registry();
        std::lock_guard guard(shared.lock);
        auto& stores = shared.stores[path];
        // A store that opens the file while no other of the process has it open checks it first.
        if (std::all_of(stores.begin(), stores.end(), [&](TMDB* other) { return other == this; }))
            salvaged = setAsideIfUnusable(path, m_key, m_secret);
        if (std::find(stores.begin(), stores.end(), this) == stores.end())
            stores.push_back(this);
        m_registeredPath = path;
    }
    sqlite3* connection = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &connection,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        reportUnwritable(sqlite3_errstr(opened));
        sqlite3_close(connection);
        return false;
    }
    m_connection = connection;
    // Briefly, or not at all: a record the store could not take because another program holds the file
    // goes on without it and is stored later.
    waitForOtherConnections(m_connection, m_registeredPath);
    execute("PRAGMA journal_mode=WAL");
    execute("PRAGMA synchronous=NORMAL");
    if (sqlite3_db_readonly(m_connection, "main") == 1)
        reportUnwritable("the file is read-only");
    carryOver(salvaged);
    return true;
}

void TMDB::carryOver(const TMDBSalvage& salvaged) {
    if (!salvaged.deviceKeys.empty())
        setDeviceKeys(salvaged.deviceKeys);
    for (const auto& session : salvaged.sessions) {
        session->setRowId(0);
        writeSession(*session);
    }
    std::vector<TMEvent*> events;
    for (const auto& event : salvaged.events) {
        event->setRowId(0);
        events.push_back(event.get());
    }
    writeEvents(events);
}

bool TMDB::written(sqlite3_stmt* write) {
    const int result = stepWrite(write);
    m_busy = held(result);
    if (done(result))
        return true;
    // A full disk, a file past the size the process may write, a read-only file: said once.
    if (!m_busy)
        reportUnwritable(sqlite3_errstr(result));
    return false;
}

void TMDB::reportUnwritable(const std::string& reason) {
    if (!firstTime(&Registry::unwritable, m_registeredPath))
        return;
    core::logf(core::LogLevel::Error,
               "analytics: the store %s cannot be written (%s): unsent records are lost when the game ends, and "
               "the device is new to the service at every launch",
               m_registeredPath.c_str(), reason.c_str());
}

void TMDB::reportHeld() {
    if (!firstTime(&Registry::held, m_registeredPath))
        return;
    core::logf(core::LogLevel::Warning,
               "analytics: another program holds the store %s: records go on to the service without it and are "
               "stored once it lets go; those not sent by the game's end are lost while it holds it",
               m_registeredPath.c_str());
}

bool TMDB::close() {
    if (m_connection) {
        finalizeStatements();
        if (sqlite3_close(m_connection) != SQLITE_OK)
            return false;
        m_connection = nullptr;
    }
    m_sessionReady = m_eventReady = m_deviceReady = false;
    Registry& shared = registry();
    std::lock_guard guard(shared.lock);
    if (auto found = shared.stores.find(m_registeredPath); found != shared.stores.end()) {
        std::erase(found->second, this);
        if (found->second.empty())
            shared.stores.erase(found);
    }
    return true;
}

bool TMDB::remove() {
    const std::filesystem::path path = filePath();
    if (!close())
        return false;
    std::error_code error;
    if (!std::filesystem::remove(path, error) && error)
        return false;
    for (const char* suffix : kCompanionSuffixes)
        std::filesystem::remove(path.string() + suffix, error);
    std::vector<TMDB*> others;
    {
        Registry& shared = registry();
        std::lock_guard guard(shared.lock);
        if (auto found = shared.stores.find(path); found != shared.stores.end())
            others = found->second;
    }
    for (TMDB* other : others)
        other->close();
    return true;
}

void TMDB::finalizeStatements() {
    for (auto& [sql, statement] : m_statements)
        sqlite3_finalize(statement);
    m_statements.clear();
}

sqlite3_stmt* TMDB::statement(const char* sql) {
    if (const auto found = m_statements.find(sql); found != m_statements.end())
        return found->second;
    sqlite3_stmt* prepared = nullptr;
    if (const int code = sqlite3_prepare_v2(m_connection, sql, -1, &prepared, nullptr); code != SQLITE_OK) {
        // The file's tables are read first: another program holding the file keeps them out of reach.
        m_busy = held(code);
        sqlite3_finalize(prepared);
        return nullptr;
    }
    m_statements.emplace(sql, prepared);
    return prepared;
}

bool TMDB::execute(const char* sql) {
    char* error = nullptr;
    const bool done = sqlite3_exec(m_connection, sql, nullptr, nullptr, &error) == SQLITE_OK && !error;
    sqlite3_free(error);
    return done;
}

bool TMDB::ready(bool& flag, const char* createStatement) {
    if (!m_connection && !open()) {
        flag = false;
        return false;
    }
    // A table that cannot be made is said as a write that fails is: a full disk before the store had its
    // tables loses the records as surely as one after.
    if (!flag && !(flag = execute(createStatement)) && !(m_busy = held(sqlite3_errcode(m_connection))))
        reportUnwritable(sqlite3_errmsg(m_connection));
    return flag;
}

bool TMDB::sessionReady() {
    return ready(m_sessionReady, kCreateSessions);
}

bool TMDB::eventReady() {
    if (m_eventReady)
        return true;
    // Another process may add the column at the same moment.
    const auto hasRecordIds = [&] {
        sqlite3_stmt* has = statement(kHasRecordIds);
        const bool found = has && sqlite3_step(has) == SQLITE_ROW;
        if (has)
            sqlite3_reset(has);
        return found;
    };
    m_eventReady = ready(m_eventReady, kCreateEvents) && (hasRecordIds() || execute(kAddRecordIds) || hasRecordIds());
    return m_eventReady;
}

bool TMDB::deviceReady() {
    return ready(m_deviceReady, kCreateDeviceKeys);
}

bool TMDB::writeSession(TMSession& session) {
    sqlite3_stmt* insert = sessionReady() ? statement(kInsertSession) : nullptr;
    if (!insert)
        return false;
    bindText(insert, 1, session.sessionId());
    bindText(insert, 2, session.osVersion());
    bindText(insert, 3, session.appVersion());
    sqlite3_bind_double(insert, 4, session.timestamp());
    if (!written(insert))
        return false;
    session.setRowId(sqlite3_last_insert_rowid(m_connection));
    return true;
}

bool TMDB::insertEvent(TMEvent& event) {
    sqlite3_stmt* insert = statement(kInsertEvent);
    if (!insert)
        return false;
    bindText(insert, 1, event.sessionId());
    bindText(insert, 2, event.name());
    bindText(insert, 3, event.arguments());
    sqlite3_bind_double(insert, 4, event.delta());
    sqlite3_bind_double(insert, 5, event.timestamp());
    bindText(insert, 6, event.recordId());
    if (!written(insert))
        return false;
    event.setRowId(sqlite3_last_insert_rowid(m_connection));
    return true;
}

bool TMDB::writeEvent(TMEvent& event) {
    return eventReady() && insertEvent(event);
}

size_t TMDB::writeEvents(const std::vector<TMEvent*>& events) {
    if (events.empty() || !eventReady())
        return 0;
    if (events.size() == 1)
        return insertEvent(*events.front());
    // The file's write lock is taken at once: while another program holds it, one wait tells, not one
    // for each event.
    if (!execute("BEGIN IMMEDIATE TRANSACTION")) {
        if ((m_busy = held(sqlite3_errcode(m_connection))))
            return 0;
        return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](TMEvent* e) { return insertEvent(*e); }));
    }
    size_t written = 0;
    for (TMEvent* event : events)
        written += insertEvent(*event);
    if (!execute("COMMIT TRANSACTION")) {
        execute("ROLLBACK TRANSACTION");
        for (TMEvent* event : events)
            event->setRowId(0);
        return 0;
    }
    return written;
}

bool TMDB::deleteSession(const TMSession& session) {
    sqlite3_stmt* remove = sessionReady() ? statement(kDeleteSession) : nullptr;
    if (!remove)
        return false;
    sqlite3_bind_int64(remove, 1, session.rowId());
    bindText(remove, 2, session.sessionId());
    return written(remove);
}

bool TMDB::deleteEvent(const TMEvent& event) {
    sqlite3_stmt* remove = eventReady() ? statement(kDeleteEvent) : nullptr;
    if (!remove)
        return false;
    sqlite3_bind_int64(remove, 1, event.rowId());
    bindText(remove, 2, event.recordId());
    return written(remove);
}

std::vector<std::shared_ptr<TMSession>> TMDB::sessions() {
    sqlite3_stmt* select = sessionReady() ? statement(kSelectSessions) : nullptr;
    return select ? sessionsFrom(select, m_key, m_secret) : std::vector<std::shared_ptr<TMSession>>();
}

std::vector<std::shared_ptr<TMEvent>> TMDB::events() {
    sqlite3_stmt* select = eventReady() ? statement(kSelectEvents) : nullptr;
    return select ? eventsFrom(select, m_key, m_secret) : std::vector<std::shared_ptr<TMEvent>>();
}

std::vector<std::shared_ptr<TMEvent>> TMDB::events(int64_t fromRow, size_t most) {
    sqlite3_stmt* select = eventReady() ? statement(kSelectEventsFrom) : nullptr;
    if (!select)
        return {};
    sqlite3_bind_int64(select, 1, fromRow);
    sqlite3_bind_int64(select, 2, static_cast<sqlite3_int64>(most));
    auto events = eventsFrom(select, m_key, m_secret);
    sqlite3_clear_bindings(select);
    return events;
}

std::vector<TmDeviceKey> TMDB::deviceKeys() {
    sqlite3_stmt* select = deviceReady() ? statement(kSelectDeviceKeys) : nullptr;
    return select ? deviceKeysFrom(select) : std::vector<TmDeviceKey>();
}

void TMDB::setDeviceKeys(const std::vector<TmDeviceKey>& keys) {
    if (!deviceReady())
        return;
    sqlite3_stmt* insert = nullptr;
    // The write lock at once: one wait while another program holds it, not one for each statement.
    if (!execute("BEGIN IMMEDIATE TRANSACTION") || !(insert = statement(kInsertDeviceKey))) {
        execute("ROLLBACK TRANSACTION");
        return;
    }
    execute("DELETE FROM device_keys");
    for (const TmDeviceKey& key : keys) {
        bindText(insert, 1, key.keySpace());
        bindText(insert, 2, key.uniqueId());
        sqlite3_bind_int(insert, 3, key.canonical() ? 1 : 0);
        (void)stepWrite(insert);
    }
    if (!execute("COMMIT TRANSACTION"))
        execute("ROLLBACK TRANSACTION");
}

std::optional<TmDeviceKey> TMDB::adoptDeviceKey(const TmDeviceKey& key) {
    sqlite3_stmt* adopt = deviceReady() ? statement(kAdoptDeviceKey) : nullptr;
    sqlite3_stmt* select = adopt ? statement(kSelectCanonicalKey) : nullptr;
    if (!select)
        return std::nullopt;
    bindText(adopt, 1, key.keySpace());
    bindText(adopt, 2, key.uniqueId());
    if (!written(adopt))
        return std::nullopt;
    std::optional<TmDeviceKey> canonical;
    if (sqlite3_step(select) == SQLITE_ROW)
        canonical = TmDeviceKey(columnText(select, 0, ""), columnText(select, 1, ""), "", true);
    sqlite3_reset(select);
    return canonical;
}

bool TMDB::isCorrupted() {
    if (!m_connection && !open())
        return false;
    // Both tables, so that a file holding only one kind of record is checked too.
    sqlite3_stmt* select = sessionReady() && eventReady() ? statement(kSelectTimes) : nullptr;
    if (!select)
        return false;
    const double present = TmClock::now();
    bool corrupted = false;
    while (!corrupted && sqlite3_step(select) == SQLITE_ROW) {
        const double time = sqlite3_column_double(select, 0);
        corrupted = time < 0 || time > present;
    }
    sqlite3_reset(select);
    return corrupted;
}

} // namespace zm
