/*
 * Keeps the analytics service's records in one SQLite file, each public operation taking m_lock so
 * that only one statement or transaction runs at a time. open creates the tables and brings an
 * older file up to date: it adds the later columns, then the unique indexes that let INSERT OR
 * IGNORE drop copies of sessions and events. openToList only checks the file against kShape.
 * deviceFor, addKeys, fileSession, addEvent and the request methods write. listing reads the four
 * tables in step, a page at a time.
 */
#include "tools/analytics-service/ServiceStore.h"

#include "platform/core/Digest.h"
#include "platform/core/Json.h"
#include "tools/service-host/ListedText.h"
#include "tools/service-host/ServiceStoreShape.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

#include <sqlite3.h>

namespace zm {

namespace {

// IF NOT EXISTS lets the same text run on a new file and on one that already holds the tables.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS devices (id INTEGER PRIMARY KEY, account TEXT NOT NULL, signature TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS device_keys (device INTEGER NOT NULL, keyspace TEXT NOT NULL, uniqueid TEXT NOT NULL,
    canonical INTEGER NOT NULL, UNIQUE (device, keyspace, uniqueid));
CREATE TABLE IF NOT EXISTS sessions (serial INTEGER PRIMARY KEY, account TEXT, sid TEXT, device INTEGER, details TEXT,
    received_t FLOAT);
CREATE TABLE IF NOT EXISTS events (serial INTEGER PRIMARY KEY, account TEXT, sid TEXT, name TEXT, args TEXT,
    delta_t FLOAT, unix_t FLOAT, lag FLOAT, batched INTEGER, rid TEXT, received_t FLOAT);
CREATE TABLE IF NOT EXISTS requests (serial INTEGER PRIMARY KEY, endpoint TEXT, query TEXT, refused INTEGER);
)";

// Files an earlier service made lack the columns and indexes that hold each record once: added, with
// the copies of a session it held more than once folded into the first.
constexpr const char* kHeldOnce = R"(
DELETE FROM sessions WHERE serial NOT IN (SELECT min(serial) FROM sessions GROUP BY account, sid);
DROP INDEX IF EXISTS sessions_by_id;
DROP INDEX IF EXISTS events_by_record;
CREATE UNIQUE INDEX IF NOT EXISTS sessions_once ON sessions(account, sid);
CREATE UNIQUE INDEX IF NOT EXISTS events_once ON events(account, rid) WHERE rid IS NOT NULL;
CREATE INDEX IF NOT EXISTS sessions_by_device ON sessions(device, serial);
CREATE INDEX IF NOT EXISTS refused_requests ON requests(serial) WHERE refused;
)";

// kTables and kLaterColumns together are kShape, which both the update on open and the check in
// openToList go by.
constexpr const char* kTables[] = {"devices", "device_keys", "sessions", "events", "requests"};
constexpr LaterColumn kLaterColumns[] = {
    {"sessions", "received_t", "received_t FLOAT"},
    {"events", "rid", "rid TEXT"},
    {"events", "received_t", "received_t FLOAT"},
    {"requests", "refused", "refused INTEGER"},
};
// Names the service twice: as its short name and as the name its messages use.
constexpr ServiceStoreShape kShape{"analytics-service", "the analytics service", kTables, kLaterColumns};

void holdEachOnce(const ServiceDatabase& database) {
    // The columns come first, since the indexes kHeldOnce makes are built on rid and refused,
    // which an older file may lack.
    addLaterColumns(database, kShape);
    char* error = nullptr;
    // Any failure in the update script becomes a ServiceDatabaseError, which open turns into an
    // error result for the path.
    if (sqlite3_exec(database.get(), kHeldOnce, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw ServiceDatabaseError(message);
    }
}

core::Value keyValue(const ServiceKey& key) {
    // A key is listed as {"k": key space, "v": unique id}.
    return core::Dictionary{{"k", key.keySpace}, {"v", key.uniqueId}};
}

// A parameter left unbound stays NULL in SQLite, so a missing delta or timestamp is stored as
// NULL.
void bindOptional(ServiceStatement& statement, int index, const std::optional<double>& value) {
    if (value)
        statement.bind(index, *value);
}

// What an entry adds to a listing sent as indented JSON, in which it sits two levels deep: its own
// text with two more spaces before each of its lines, and what parts it from the next entry.
size_t sentSize(const core::Value& entry) {
    const std::string text = core::toJson(entry, core::JsonStyle::Indented);
    // Four spaces for each line (two levels of two) plus two for the ",\n" before the next entry.
    // For example, "{}" on one line counts 2 + 4 + 2 = 8.
    return text.size() + 4 * static_cast<size_t>(std::count(text.begin(), text.end(), '\n') + 1) + 2;
}

} // namespace

// Opens the file with the schema, then runs the update; a failing update is reported with the path
// and error code 2.
core::Result<std::unique_ptr<ServiceStore>> ServiceStore::open(const std::string& path) {
    auto database = openServiceDatabase("analytics-service", path, kSchema);
    if (!database)
        return database.error();
    try {
        holdEachOnce(*database);
    } catch (const ServiceDatabaseError& failure) {
        return core::Error{"analytics-service", 2, path + " cannot be brought up to date: " + failure.what(), {}};
    }
    return std::unique_ptr<ServiceStore>(new ServiceStore(std::move(database).value()));
}

// Skips holdEachOnce: this path writes nothing, so a file that needs the update is left to
// openToList to refuse.
core::Result<std::unique_ptr<ServiceStore>> ServiceStore::openToList(const std::string& path) {
    auto database = openServiceStoreToList(path, kShape);
    if (!database)
        return database.error();
    return std::unique_ptr<ServiceStore>(new ServiceStore(std::move(database).value()));
}

ServiceStore::ServiceStore(ServiceDatabase database)
    : m_database(std::move(database)) {}

ServiceStore::~ServiceStore() = default;

// Called only with m_lock held, by deviceFor. The key must belong to a device of the same account.
std::optional<ServiceStore::Device> ServiceStore::findDevice(const std::string& account, const ServiceKey& key) {
    ServiceStatement find(m_database, "SELECT devices.id FROM devices JOIN device_keys ON device_keys.device = devices.id "
                                 "WHERE devices.account = ? AND keyspace = ? AND uniqueid = ?");
    find.bind(1, account).bind(2, key.keySpace).bind(3, key.uniqueId);
    if (!find.step())
        return std::nullopt;
    return readDevice(find.integer(0));
}

// A missing device row leaves the signature empty. Keys come in insertion order, with the row
// flagged canonical taken out of the list.
ServiceStore::Device ServiceStore::readDevice(int64_t id) {
    Device device;
    device.id = id;
    ServiceStatement signature(m_database, "SELECT signature FROM devices WHERE id = ?");
    signature.bind(1, id);
    if (signature.step())
        device.signature = signature.text(0);
    ServiceStatement keys(m_database, "SELECT keyspace, uniqueid, canonical FROM device_keys WHERE device = ? ORDER BY rowid");
    keys.bind(1, id);
    while (keys.step()) {
        ServiceKey key{keys.text(0), keys.text(1)};
        if (keys.integer(2))
            device.canonical = std::move(key);
        else
            device.otherKeys.push_back(std::move(key));
    }
    return device;
}

// The lock covers both the lookup and the insert, so two callers with the same new key cannot both
// create a device.
ServiceStore::Device ServiceStore::deviceFor(const std::string& account, const ServiceKey& key) {
    std::lock_guard guard(m_lock);
    if (auto device = findDevice(account, key))
        return *device;
    // The service's signature of a key: anything the client cannot make up, and the same every time.
    const std::string signature = core::sha1Hex(account + "/" + key.keySpace + "/" + key.uniqueId).substr(0, 24);
    // A device is never held without its key.
    ServiceTransaction transaction(m_database);
    ServiceStatement device(m_database, "INSERT INTO devices(account, signature) VALUES(?, ?)");
    device.bind(1, account).bind(2, signature).step();
    // The rowid of the device just inserted, read under the lock so that no other insert on this
    // connection comes between.
    const int64_t id = sqlite3_last_insert_rowid(m_database.get());
    ServiceStatement canonical(m_database, "INSERT INTO device_keys(device, keyspace, uniqueid, canonical) VALUES(?, ?, ?, 1)");
    canonical.bind(1, id).bind(2, key.keySpace).bind(3, key.uniqueId).step();
    transaction.commit();
    return readDevice(id);
}

// The count is checked only when something was added, so resending keys the device already holds
// succeeds even if it is over `most`.
bool ServiceStore::addKeys(int64_t deviceId, const std::vector<ServiceKey>& keys, size_t most) {
    std::lock_guard guard(m_lock);
    // Added, counted, and undone when past the bound: the count holds whatever runs at the same time.
    ServiceTransaction transaction(m_database);
    int added = 0;
    for (const ServiceKey& key : keys) {
        ServiceStatement add(m_database,
                      "INSERT OR IGNORE INTO device_keys(device, keyspace, uniqueid, canonical) VALUES(?, ?, ?, 0)");
        add.bind(1, deviceId).bind(2, key.keySpace).bind(3, key.uniqueId).step();
        // sqlite3_changes is 1 for a new key and 0 for an ignored one. For example, with most = 4,
        // a device holding 3 keys that is sent 2 new ones reaches 5 and returns false.
        added += sqlite3_changes(m_database.get());
    }
    if (added > 0) {
        ServiceStatement held(m_database, "SELECT count(*) FROM device_keys WHERE device = ?");
        held.bind(1, deviceId).step();
        // Returning before commit leaves the insertions in the transaction uncommitted.
        if (static_cast<size_t>(held.integer(0)) > most)
            return false;
    }
    transaction.commit();
    return true;
}

bool ServiceStore::fileSession(const Session& session) {
    // The details are turned into JSON before the lock is taken, so the lock covers only the
    // database work.
    core::Dictionary details;
    for (const auto& [key, value] : session.details)
        details.set(key, listedText(value));
    std::lock_guard guard(m_lock);
    // A copy meets the first in the unique index and adds nothing.
    ServiceStatement add(m_database, "INSERT OR IGNORE INTO sessions(account, sid, device, details, received_t) "
                                     "VALUES(?, ?, ?, ?, ?)");
    add.bind(1, session.account).bind(2, session.sessionId).bind(3, session.deviceId);
    add.bind(4, core::toJson(core::Value(std::move(details)))).bind(5, session.received).step();
    // Checks the stored row, not the one just sent: a copy that was ignored gets the same answer
    // as the first. The session is its device's first when no session of that device has a smaller
    // serial.
    ServiceStatement first(m_database, "SELECT NOT EXISTS (SELECT 1 FROM sessions AS earlier WHERE earlier.device = "
                                       "held.device AND earlier.serial < held.serial) FROM sessions AS held "
                                       "WHERE account = ? AND sid = ?");
    first.bind(1, session.account).bind(2, session.sessionId);
    return first.step() && first.integer(0) != 0;
}

bool ServiceStore::addEvent(const Event& event) {
    std::lock_guard guard(m_lock);
    ServiceStatement add(m_database, "INSERT OR IGNORE INTO events(account, sid, rid, name, args, delta_t, unix_t, lag, "
                                     "batched, received_t) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    add.bind(1, event.account).bind(2, event.sessionId);
    // With no record id, rid stays NULL. The events_once index leaves out NULL rids, so such an
    // event is never ignored.
    if (event.recordId)
        add.bind(3, *event.recordId);
    add.bind(4, event.name).bind(5, event.arguments);
    bindOptional(add, 6, event.delta);
    bindOptional(add, 7, event.timestamp);
    add.bind(8, event.lag).bind(9, int64_t{event.batched}).bind(10, event.received).step();
    // 0 when the unique index ignored the row, which means it is a copy.
    return sqlite3_changes(m_database.get()) > 0;
}

void ServiceStore::addRequest(const std::string& endpoint, const std::string& query) {
    std::lock_guard guard(m_lock);
    ServiceStatement add(m_database, "INSERT INTO requests(endpoint, query, refused) VALUES(?, ?, 0)");
    add.bind(1, endpoint).bind(2, query).step();
}

void ServiceStore::addRefusedRequest(const std::string& endpoint, const std::string& query, size_t most) {
    std::lock_guard guard(m_lock);
    // The insert and the trimming are one transaction, so the table never holds more than `most`
    // refused requests once it commits.
    ServiceTransaction transaction(m_database);
    ServiceStatement add(m_database, "INSERT INTO requests(endpoint, query, refused) VALUES(?, ?, 1)");
    add.bind(1, endpoint).bind(2, query).step();
    // OFFSET `most` picks the (most+1)-th newest refused request; it and every older one are
    // deleted. For example, with most = 3 only the 3 newest remain. With `most` or fewer, the
    // subquery is NULL and nothing is deleted.
    ServiceStatement older(m_database, "DELETE FROM requests WHERE refused AND serial <= (SELECT serial FROM requests "
                                       "WHERE refused ORDER BY serial DESC LIMIT 1 OFFSET ?)");
    older.bind(1, static_cast<int64_t>(most)).step();
    transaction.commit();
}

core::Value ServiceStore::listing() {
    return listing(Page{});
}

// The default Page has no limit on count or bytes, so listing() returns everything.
core::Value ServiceStore::listing(Page page) {
    std::lock_guard guard(m_lock);
    ServiceStatement deviceRows(m_database, "SELECT id, account FROM devices ORDER BY id LIMIT ? OFFSET ?");
    ServiceStatement sessionRows(m_database, "SELECT account, sid, device, details, received_t FROM sessions "
                                             "ORDER BY serial LIMIT ? OFFSET ?");
    ServiceStatement eventRows(m_database, "SELECT account, sid, rid, name, args, delta_t, unix_t, lag, batched, "
                                           "received_t FROM events ORDER BY serial LIMIT ? OFFSET ?");
    ServiceStatement requestRows(m_database,
                                 "SELECT endpoint, query, refused FROM requests ORDER BY serial LIMIT ? OFFSET ?");

    // Each part's rows from the page's position on, up to one past the page (which tells whether there
    // is more), and how an entry is made of the row at hand.
    struct Part {
        // rows is a reference to a statement declared above; entry reads whatever row rows is on
        // when it is called.
        Part(ServiceStatement& rows, std::function<core::Value()> entry)
            : rows(rows)
            , entry(std::move(entry)) {}
        ServiceStatement& rows;
        std::function<core::Value()> entry;
        core::Array entries;
        bool done = false;
    };
    std::array<Part, 4> parts{{
        {deviceRows,
         [&] {
             // readDevice runs its own statements while deviceRows is still stepping, under the
             // lock this method already holds.
             const Device device = readDevice(deviceRows.integer(0));
             core::Array others;
             for (const ServiceKey& key : device.otherKeys)
                 others.push_back(keyValue(key));
             return core::Dictionary{{"id", device.id},
                                     {"account", deviceRows.text(1)},
                                     {"key", keyValue(device.canonical)},
                                     {"signature", device.signature},
                                     {"keys", std::move(others)}};
         }},
        {sessionRows,
         [&] {
             // Details that do not parse as JSON are listed as an empty value instead of failing
             // the listing.
             core::Result<core::Value> details = core::parseJson(sessionRows.text(3));
             return core::Dictionary{{"account", sessionRows.text(0)},
                                     {"session", listedText(sessionRows.text(1))},
                                     {"device", sessionRows.integer(2)},
                                     {"details", details ? std::move(details.value()) : core::Value()},
                                     {"received", sessionRows.real(4)}};
         }},
        {eventRows,
         [&] {
             core::Dictionary event{{"account", eventRows.text(0)}, {"session", listedText(eventRows.text(1))}};
             // rid, delta_t and unix_t may be NULL and are left out of the entry when they are.
             if (!eventRows.isNull(2))
                 event.set("record", listedText(eventRows.text(2)));
             event.set("name", listedText(eventRows.text(3)));
             event.set("arguments", listedText(eventRows.text(4)));
             if (!eventRows.isNull(5))
                 event.set("delta", eventRows.real(5));
             if (!eventRows.isNull(6))
                 event.set("timestamp", eventRows.real(6));
             event.set("lag", eventRows.real(7));
             event.set("batched", eventRows.integer(8) != 0);
             event.set("received", eventRows.real(9));
             return event;
         }},
        {requestRows,
         [&] {
             core::Dictionary request{{"endpoint", requestRows.text(0)}, {"query", requestRows.text(1)}};
             // A request that was not refused has no "refused" key at all.
             if (requestRows.integer(2) != 0)
                 request.set("refused", true);
             return request;
         }},
    }};
    for (Part& part : parts) {
        // Asks for limit + 1 rows so that one extra row shows whether more exist. The clamp keeps
        // the + 1 from overflowing: SIZE_MAX binds as INT64_MAX.
        part.rows.bind(1, static_cast<int64_t>(std::min<size_t>(page.limit, INT64_MAX - 1) + 1));
        part.rows.bind(2, static_cast<int64_t>(std::min<size_t>(page.position, INT64_MAX)));
    }

    // The parts are read in step and every one is cut at the same count, so that the next page starts
    // at the same position in each, and no more than a page is ever held.
    size_t count = 0;
    // weight is the bytes of the rows already taken, as sentSize counts them.
    size_t weight = 0;
    bool more = false;
    // Each pass steps every part once and takes its count-th row, if it has one.
    for (;; ++count) {
        std::array<std::optional<core::Value>, std::tuple_size_v<decltype(parts)>> row;
        size_t rowWeight = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            Part& part = parts[i];
            // A part that ran out stays done and is not stepped again.
            part.done = part.done || !part.rows.step();
            // When count has reached the limit, rows are stepped but not turned into entries;
            // stepping is enough to tell whether more exist.
            if (part.done || count == page.limit)
                continue;
            row[i] = part.entry();
            // The JSON is made only when a byte bound is set.
            if (page.bytes != SIZE_MAX)
                rowWeight += sentSize(*row[i]);
        }
        if (std::all_of(parts.begin(), parts.end(), [](const Part& part) { return part.done; }))
            break;
        // The first row is always taken, whatever its size. For example, with limit = 2 the third
        // pass finds a row in some part and sets more.
        if (count == page.limit || (count > 0 && weight + rowWeight > page.bytes)) {
            more = true;
            break;
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            if (row[i])
                parts[i].entries.push_back(std::move(*row[i]));
        }
        weight += rowWeight;
    }

    core::Dictionary listed{{"devices", std::move(parts[0].entries)},
                            {"sessions", std::move(parts[1].entries)},
                            {"events", std::move(parts[2].entries)},
                            {"requests", std::move(parts[3].entries)},
                            {"more", more}};
    // For a limited page, limit reports count, the number of rows actually taken, which may be
    // less than asked when the byte bound cut the page.
    if (page.limit != SIZE_MAX) {
        listed.set("position", static_cast<int64_t>(page.position));
        listed.set("limit", static_cast<int64_t>(count));
    }
    return listed;
}

} // namespace zm
