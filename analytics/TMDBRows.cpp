/*
 * Turns the rows that the store's selects step through into sessions, events and device keys, and
 * binds texts to its writes. Each reader steps its statement until the end or the first error,
 * fills NULL text columns with a fallback, and resets the statement so it can be stepped again.
 */
#include "analytics/TMDBRows.h"

#include "analytics/TMRecords.h"

#include <sqlite3.h>

namespace zm::tmdb {

void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` may go before the statement is
    // stepped.
    sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* statement, int column, const char* fallback) {
    const auto* text = sqlite3_column_text(statement, column);
    // A NULL column reads as `fallback`. A text is copied only up to its first byte 0.
    return text ? reinterpret_cast<const char*>(text) : fallback;
}

std::vector<std::shared_ptr<TMSession>> sessionsFrom(sqlite3_stmt* select, const std::string& key,
                                                     const std::string& secret) {
    std::vector<std::shared_ptr<TMSession>> sessions;
    while (sqlite3_step(select) == SQLITE_ROW) {
        auto session = std::make_shared<TMSession>(key, secret);
        // Column numbers follow kSelectSessions: serial, sid, os_version, app_version, unix_t.
        session->setTimestamp(sqlite3_column_double(select, 4));
        session->setSessionId(columnText(select, 1, "unknown"));
        session->setRowId(sqlite3_column_int64(select, 0));
        session->setOsVersion(columnText(select, 2, "unknown"));
        session->setAppVersion(columnText(select, 3, "unknown"));
        sessions.push_back(std::move(session));
    }
    sqlite3_reset(select);
    return sessions;
}

std::vector<std::shared_ptr<TMEvent>> eventsFrom(sqlite3_stmt* select, const std::string& key, const std::string& secret) {
    // kSelectEvents and kSelectEventsFrom give seven columns, with rid at 6;
    // kSelectEventsWithoutIds gives six.
    const bool withIds = sqlite3_column_count(select) > 6;
    std::vector<std::shared_ptr<TMEvent>> events;
    while (sqlite3_step(select) == SQLITE_ROW) {
        auto event = std::make_shared<TMEvent>(key, secret, core::Dictionary{});
        event->setTimestamp(sqlite3_column_double(select, 5));
        event->setSessionId(columnText(select, 1, "unknown"));
        event->setRowId(sqlite3_column_int64(select, 0));
        event->setDelta(sqlite3_column_double(select, 4));
        event->setName(columnText(select, 2, "unknown"));
        event->setArguments(columnText(select, 3, "{}"));
        // A row an older version wrote has no identity: one made of its session and row stays the
        // same each time it is read.
        const std::string made = event->sessionId() + "-" + std::to_string(event->rowId());
        // A NULL rid in a file that has the column also falls back, so session "s1" at row 42 gets
        // "s1-42".
        event->setRecordId(withIds ? columnText(select, 6, made.c_str()) : made);
        events.push_back(std::move(event));
    }
    sqlite3_reset(select);
    return events;
}

std::vector<TmDeviceKey> deviceKeysFrom(sqlite3_stmt* select) {
    std::vector<TmDeviceKey> keys;
    while (sqlite3_step(select) == SQLITE_ROW) {
        // A row with a NULL keyspace or uniqueid is skipped rather than read as an empty key. A
        // NULL canonical reads as 0.
        if (sqlite3_column_type(select, 0) == SQLITE_NULL || sqlite3_column_type(select, 1) == SQLITE_NULL)
            continue;
        keys.emplace_back(columnText(select, 0, ""), columnText(select, 1, ""), "", sqlite3_column_int(select, 2) != 0);
    }
    sqlite3_reset(select);
    return keys;
}

} // namespace zm::tmdb
