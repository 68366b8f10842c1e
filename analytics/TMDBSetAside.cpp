#include "analytics/TMDBSetAside.h"

#include "analytics/TMDBLockWait.h"
#include "analytics/TMDBRows.h"
#include "analytics/TMRecords.h"
#include "platform/core/Encoding.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace zm {

namespace {

// A connection closed with its statements.
struct Connection {
    sqlite3* handle = nullptr;
    ~Connection() { sqlite3_close_v2(handle); }
};

bool damaged(int code) {
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

// Why SQLite finds the file damaged; nothing when it is sound, or cannot be judged now (held by
// another program, say).
std::optional<std::string> damage(sqlite3* connection, int openCode) {
    if (openCode != SQLITE_OK)
        return damaged(openCode) ? std::optional(std::string(sqlite3_errstr(openCode))) : std::nullopt;
    sqlite3_stmt* check = nullptr;
    int code = sqlite3_prepare_v2(connection, "PRAGMA quick_check", -1, &check, nullptr);
    std::optional<std::string> found;
    if (code == SQLITE_OK && (code = sqlite3_step(check)) == SQLITE_ROW) {
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (!verdict || std::string_view(verdict) != "ok")
            found = verdict ? verdict : "the check gives no verdict";
    } else if (damaged(code)) {
        found = sqlite3_errmsg(connection);
    }
    sqlite3_finalize(check);
    return found;
}

// Whether the statement does not fit the file's tables. A file held busy by another program is not
// judged.
bool misfits(sqlite3* connection, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr);
    sqlite3_finalize(statement);
    return code == SQLITE_ERROR;
}

// Which of the store's tables the file holds in another shape (made by something else), if any.
std::optional<std::string> foreignTable(sqlite3* connection) {
    for (const tmdb::TableUse& use : tmdb::kTableUses) {
        sqlite3_stmt* named = nullptr;
        sqlite3_prepare_v2(connection, "SELECT 1 FROM sqlite_master WHERE name = ?", -1, &named, nullptr);
        sqlite3_bind_text(named, 1, use.table, -1, SQLITE_STATIC);
        const bool present = sqlite3_step(named) == SQLITE_ROW;
        sqlite3_finalize(named);
        if (present && (misfits(connection, use.select) || misfits(connection, use.insert)))
            return std::string("its \"") + use.table + "\" is not the store's table";
    }
    return std::nullopt;
}

// Why a companion beside the store cannot serve it, if one cannot: SQLite then fails to open the store
// at every try, or, opening a FIFO, waits for ever.
std::optional<std::string> unusableCompanion(const std::filesystem::path& path) {
    for (const char* suffix : kCompanionSuffixes) {
        const std::filesystem::path companion = path.string() + suffix;
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(companion, error)))
            continue;
        if (!std::filesystem::is_regular_file(std::filesystem::status(companion, error)))
            return "its " + companion.filename().string() + " is no file";
        const int opened = ::open(companion.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (opened < 0)
            return "its " + companion.filename().string() + " cannot be opened (" + std::strerror(errno) + ")";
        ::close(opened);
    }
    return std::nullopt;
}

// Another name for the store's file, and for its log when that is a file, beside them: SQLite opens
// the companions of the name it is given, so under this one it reads the file and its log and nothing
// else, past whatever companion of the store's own name cannot serve. Hard links, removed when it goes.
class CompanionFreeName {
public:
    explicit CompanionFreeName(const std::filesystem::path& store)
        : m_name(store.string() + ".salvage") {
        removeLinks(); // left by a process that ended while it read
        std::error_code error;
        std::filesystem::create_hard_link(store, m_name, error);
        const std::filesystem::path log = store.string() + "-wal";
        if (!error && std::filesystem::is_regular_file(std::filesystem::symlink_status(log, error)))
            std::filesystem::create_hard_link(log, m_name.string() + "-wal", error);
        m_made = !error;
    }
    ~CompanionFreeName() { removeLinks(); }
    CompanionFreeName(const CompanionFreeName&) = delete;
    CompanionFreeName& operator=(const CompanionFreeName&) = delete;

    // Whether the file, and its log if it has one, can be read under the name.
    bool made() const { return m_made; }
    const std::filesystem::path& name() const { return m_name; }

private:
    void removeLinks() const {
        std::error_code ignored;
        std::filesystem::remove(m_name, ignored);
        for (const char* suffix : kCompanionSuffixes)
            std::filesystem::remove(m_name.string() + suffix, ignored);
    }

    const std::filesystem::path m_name;
    bool m_made = false;
};

// Opens the file to read what it holds, its write-ahead log included, without the shared-memory file
// (in exclusive locking mode SQLite keeps the log's index in its own memory). Neither file is changed:
// the log is not copied into the file on closing. False, with nothing open, when the log cannot be read.
bool openWithoutSharedMemory(const std::filesystem::path& path, sqlite3** connection) {
    if (sqlite3_open_v2(path.c_str(), connection, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_db_config(*connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (sqlite3_exec(*connection, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) ==
                SQLITE_OK &&
            sqlite3_exec(*connection, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) ==
                SQLITE_OK)
            return true;
    }
    sqlite3_close_v2(*connection);
    *connection = nullptr;
    return false;
}

// Opens the file for reading alone, as it stands, passing over its write-ahead log.
int openImmutable(const std::filesystem::path& path, sqlite3** connection) {
    const std::string uri = "file:" + core::percentEscape(path.string(), "/-._~") + "?immutable=1";
    return sqlite3_open_v2(uri.c_str(), connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
}

// Whether a write-ahead log with something in it lies beside the file.
bool hasLog(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path log = path.string() + "-wal";
    return std::filesystem::is_regular_file(log, error) && std::filesystem::file_size(log, error) > 0 &&
           !error;
}

// What every row the kit writes holds: a number, its session and a time after 1970, an event's name,
// and an identity that is not empty when it has one; its texts hold no byte 0. A damaged page of a
// truncated file reads as rows of nothing (every column NULL) or of scraps, cut off by the zeros in
// place of what was lost: sent, they would be made-up events of a session "unknown", or known by a
// part of their identity.
constexpr std::string_view kVouchedRecord =
    "serial > 0 AND typeof(sid) = 'text' AND sid <> '' AND instr(sid, char(0)) = 0 AND "
    "typeof(unix_t) IN ('integer', 'real') AND unix_t > 0";
constexpr std::string_view kVouchedEvent = " AND typeof(name) = 'text' AND instr(name, char(0)) = 0 AND "
                                           "(args IS NULL OR instr(args, char(0)) = 0)";
constexpr std::string_view kVouchedIdentity =
    " AND (rid IS NULL OR (typeof(rid) = 'text' AND rid <> '' AND instr(rid, char(0)) = 0))";

// Whatever rows of the store's tables can still be read and be vouched for.
TMDBSalvage salvage(sqlite3* connection, const std::string& key, const std::string& secret) {
    TMDBSalvage found;
    // Reads past a header that claims more pages than the file has (a truncated file); nothing is written.
    sqlite3_exec(connection, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    const auto read = [&](const std::string& sql, const auto& take) {
        sqlite3_stmt* select = nullptr;
        const bool prepared = sqlite3_prepare_v2(connection, sql.c_str(), -1, &select, nullptr) == SQLITE_OK;
        if (prepared)
            take(select);
        sqlite3_finalize(select);
        return prepared;
    };
    // The rows of `sql` that are vouched for, to `take`; the others are counted.
    const auto readVouched = [&](const char* sql, const std::string& vouched, const auto& take) {
        const std::string rows = std::string("SELECT * FROM (") + sql + ") WHERE ";
        return read(rows + vouched + " ORDER BY serial", take) &&
               read(rows + "NOT (" + vouched + ")", [&](sqlite3_stmt* select) {
                   while (sqlite3_step(select) == SQLITE_ROW)
                       ++found.leftOut;
               });
    };
    const std::string vouchedEvent = std::string(kVouchedRecord) + std::string(kVouchedEvent);
    read(tmdb::kSelectDeviceKeys, [&](sqlite3_stmt* select) { found.deviceKeys = tmdb::deviceKeysFrom(select); });
    readVouched(tmdb::kSelectSessions, std::string(kVouchedRecord),
                [&](sqlite3_stmt* select) { found.sessions = tmdb::sessionsFrom(select, key, secret); });
    const auto takeEvents = [&](sqlite3_stmt* select) { found.events = tmdb::eventsFrom(select, key, secret); };
    if (!readVouched(tmdb::kSelectEvents, vouchedEvent + std::string(kVouchedIdentity), takeEvents))
        readVouched(tmdb::kSelectEventsWithoutIds, vouchedEvent, takeEvents);
    return found;
}

// Says, once a process for each path, that a store cannot be set aside.
void sayCannotSetAside(const std::filesystem::path& path, const std::string& why, const std::string& failure) {
    // Lives until the process ends, as the threads that open stores may.
    struct Said {
        std::mutex lock;
        std::set<std::filesystem::path> paths; // guarded by lock
    };
    static Said* said = new Said;
    {
        std::lock_guard guard(said->lock);
        if (!said->paths.insert(path).second)
            return;
    }
    core::logf(core::LogLevel::Error,
               "analytics: the store %s cannot be used (%s) and cannot be set aside (%s): records are not kept "
               "for the next start",
               path.c_str(), why.c_str(), failure.c_str());
}

// Moves the store and what belongs to it out of the way; answers whether it did. `logUnread`: the records
// only in its write-ahead log could not be read.
bool setAside(const std::filesystem::path& path, const std::string& why, const TMDBSalvage& carried,
              bool logUnread = false) {
    const core::Result<std::filesystem::path> aside = core::setAsideUnreadable(path);
    if (!aside) {
        sayCannotSetAside(path, why, aside.error().description);
        return false;
    }
    // The log and a journal go with the file, so that they still open together; a companion that is
    // no file goes too, out of the fresh store's way.
    std::error_code ignored;
    for (const char* suffix : kCompanionSuffixes) {
        const std::filesystem::path companion = path.string() + suffix;
        if (!std::filesystem::exists(std::filesystem::symlink_status(companion, ignored)))
            continue;
        if (std::string_view(suffix) == "-shm" && std::filesystem::is_regular_file(std::filesystem::symlink_status(companion, ignored)))
            std::filesystem::remove(companion, ignored);
        else
            std::filesystem::rename(companion, aside->string() + suffix, ignored);
    }
    std::string kept;
    if (!carried.sessions.empty() || !carried.events.empty())
        kept += "; its " + std::to_string(carried.sessions.size()) + " waiting sessions and " +
                std::to_string(carried.events.size()) + " events go on from the new one";
    if (!carried.deviceKeys.empty())
        kept += kept.empty() ? "; its device key is kept in the new one" : ", its device key with them";
    if (carried.leftOut > 0)
        kept += "; " + std::to_string(carried.leftOut) +
                " rows its damaged pages cannot vouch for are left out";
    if (logUnread)
        kept += "; whatever only its log (-wal) held could not be read and is lost";
    core::logf(core::LogLevel::Error, "analytics: the store %s cannot be used (%s); a fresh one is started, the old one is kept as %s%s",
               path.c_str(), why.c_str(), aside->c_str(), kept.c_str());
    return true;
}

} // namespace

TMDBSalvage setAsideIfUnusable(const std::filesystem::path& named, const std::string& key, const std::string& secret) {
    // SQLite opens the companions beside the file a link leads to: that file is the one checked.
    const core::Result<std::filesystem::path> ledTo = core::fileLedTo(named);
    const std::filesystem::path& path = ledTo ? *ledTo : named;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return {};
    if (!std::filesystem::is_regular_file(std::filesystem::status(path, error))) {
        setAside(path, "it is no file", {});
        return {};
    }
    Connection connection;
    std::optional<std::string> why = unusableCompanion(path);
    std::optional<CompanionFreeName> companionFree;
    bool logUnread = false;
    if (why) {
        companionFree.emplace(path);
        if (!companionFree->made() || !openWithoutSharedMemory(companionFree->name(), &connection.handle)) {
            openImmutable(path, &connection.handle);
            logUnread = hasLog(path);
        }
    } else {
        const int opened = sqlite3_open_v2(path.c_str(), &connection.handle, SQLITE_OPEN_READWRITE, nullptr);
        waitForOtherConnections(connection.handle, path);
        why = damage(connection.handle, opened);
        if (!why && opened == SQLITE_OK)
            why = foreignTable(connection.handle);
    }
    if (!why)
        return {};
    TMDBSalvage found = salvage(connection.handle, key, secret);
    sqlite3_close_v2(connection.handle);
    connection.handle = nullptr;
    companionFree.reset();
    return setAside(path, *why, found, logUnread) ? found : TMDBSalvage{};
}

} // namespace zm
