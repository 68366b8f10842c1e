#pragma once

#include "analytics/TmDeviceKey.h"

#include <memory>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace zm {

class TMSession;
class TMEvent;

// The store's tables: the statements that make, fill and read them, and the records their rows
// stand for. The events' "rid" column (the record's identity) came later than the rest; a file made
// before it lacks it.
namespace tmdb {

inline constexpr const char* kCreateSessions =
    "CREATE TABLE IF NOT EXISTS sessions (serial INTEGER PRIMARY KEY, sid VARCHAR(255) NOT NULL, os_version "
    "VARCHAR(32), app_version VARCHAR(32), unix_t FLOAT NOT NULL)";
inline constexpr const char* kCreateEvents =
    "CREATE TABLE IF NOT EXISTS events (serial INTEGER PRIMARY KEY, sid VARCHAR(255) NOT NULL, name VARCHAR(32) NOT "
    "NULL, args TEXT, delta_t FLOAT, unix_t FLOAT NOT NULL)";
inline constexpr const char* kCreateDeviceKeys =
    "CREATE TABLE IF NOT EXISTS device_keys (keyspace TEXT PRIMARY KEY,uniqueid TEXT,canonical BOOLEAN)";
inline constexpr const char* kHasRecordIds = "SELECT 1 FROM pragma_table_info('events') WHERE name = 'rid'";
inline constexpr const char* kAddRecordIds = "ALTER TABLE events ADD COLUMN rid TEXT";

inline constexpr const char* kInsertSession =
    "INSERT INTO sessions(sid, os_version, app_version, unix_t) VALUES(?, ?, ?, ?)";
inline constexpr const char* kInsertEvent =
    "INSERT INTO events(sid, name, args, delta_t, unix_t, rid) VALUES(?, ?, ?, ?, ?, ?)";
inline constexpr const char* kInsertDeviceKey =
    "INSERT INTO device_keys(keyspace, uniqueid, canonical) VALUES(?, ?, ?)";

inline constexpr const char* kSelectSessions =
    "SELECT serial, sid, os_version, app_version, unix_t FROM sessions ORDER BY serial";
inline constexpr const char* kSelectEvents =
    "SELECT serial, sid, name, args, delta_t, unix_t, rid FROM events ORDER BY serial";
inline constexpr const char* kSelectEventsFrom =
    "SELECT serial, sid, name, args, delta_t, unix_t, rid FROM events WHERE serial >= ? ORDER BY serial LIMIT ?";
// Of a file made before events had an identity.
inline constexpr const char* kSelectEventsWithoutIds =
    "SELECT serial, sid, name, args, delta_t, unix_t FROM events ORDER BY serial";
inline constexpr const char* kSelectDeviceKeys = "SELECT keyspace, uniqueid, canonical from device_keys";

// What the statements above need of a table of the store's name: a table of that name made by
// something else fails them.
struct TableUse {
    const char* table;
    const char* select;
    const char* insert;
};
inline constexpr TableUse kTableUses[] = {
    {"sessions", kSelectSessions, kInsertSession},
    {"events", kSelectEventsWithoutIds, "INSERT INTO events(sid, name, args, delta_t, unix_t) VALUES(?, ?, ?, ?, ?)"},
    {"device_keys", kSelectDeviceKeys, kInsertDeviceKey},
};

void bindText(sqlite3_stmt* statement, int index, const std::string& text);
std::string columnText(sqlite3_stmt* statement, int column, const char* fallback);

// The records of the rows a select above steps through, made with `key` and `secret`, up to its end
// or its first error; the statement is reset.
std::vector<std::shared_ptr<TMSession>> sessionsFrom(sqlite3_stmt* select, const std::string& key,
                                                     const std::string& secret);
std::vector<std::shared_ptr<TMEvent>> eventsFrom(sqlite3_stmt* select, const std::string& key, const std::string& secret);
std::vector<TmDeviceKey> deviceKeysFrom(sqlite3_stmt* select);

} // namespace tmdb
} // namespace zm
