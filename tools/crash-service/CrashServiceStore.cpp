/*
 * Keeps the crash service's registered apps, answered requests and uploaded report files in one
 * SQLite database, and lists them back as one JSON-shaped value. open makes the schema and brings
 * an older file up to date, while openToList only opens an existing store through kShape and
 * changes nothing. Every public method takes m_lock before touching m_database. addRequest and
 * addReport each run their statements inside one transaction that is committed only at their end.
 */
#include "tools/crash-service/CrashServiceStore.h"

#include "platform/core/Json.h"
#include "tools/service-host/ListedText.h"
#include "tools/service-host/RefusedRequests.h"
#include "tools/service-host/ServiceStoreShape.h"

namespace zm {

namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS apps (api_key TEXT NOT NULL, bundle TEXT NOT NULL, fields TEXT NOT NULL,
    configurations INTEGER NOT NULL, UNIQUE (api_key, bundle));
CREATE TABLE IF NOT EXISTS requests (serial INTEGER PRIMARY KEY, endpoint TEXT, method TEXT, target TEXT,
    api_key TEXT, identification TEXT, events TEXT, status INTEGER);
CREATE TABLE IF NOT EXISTS reports (serial INTEGER PRIMARY KEY, api_key TEXT, bundle TEXT, identifier TEXT,
    file TEXT NOT NULL DEFAULT '', invalid INTEGER, size INTEGER, summary TEXT, bytes BLOB,
    not_unpacked TEXT NOT NULL DEFAULT '');
)";

// The tables a store must have, given with kLaterColumns to kShape, which both opening paths use.
constexpr const char* kTables[] = {"apps", "requests", "reports"};
// The columns of reports that stores made before them lack, and what their reports get.
constexpr LaterColumn kLaterColumns[] = {
    {"reports", "file", "file TEXT NOT NULL DEFAULT ''"},
    {"reports", "not_unpacked", "not_unpacked TEXT NOT NULL DEFAULT ''"},
};
constexpr ServiceStoreShape kShape{"crash-service", "the crash service", kTables, kLaterColumns};

// A file held already is looked up at every upload: without the index, by reading every file held.
// Made once the table has its file column.
constexpr const char* kFileIndex = "CREATE INDEX IF NOT EXISTS reports_by_file ON reports (api_key, bundle, identifier, file)";

core::Value jsonValue(const std::string& text) {
    core::Result<core::Value> parsed = core::parseJson(text);
    // Text that does not parse gives a default Value instead of an error, so a damaged fields or
    // summary column never stops a lookup or a listing.
    return parsed ? std::move(parsed.value()) : core::Value();
}

// A store made before the files of a report were told apart, or before reports were left unpacked,
// gets the columns it lacks, and the index that looks files up.
void bringUpToDate(const ServiceDatabase& database) {
    addLaterColumns(database, kShape);
    // An index under the name reports_by_identity is dropped if present before the file index is
    // made; both statements tolerate being run on every open.
    ServiceStatement(database, "DROP INDEX IF EXISTS reports_by_identity").step();
    ServiceStatement(database, kFileIndex).step();
}

} // namespace

core::Result<std::unique_ptr<CrashServiceStore>> CrashServiceStore::open(const std::string& path) {
    auto database = openServiceDatabase("crash-service", path, kSchema);
    if (!database)
        return database.error();
    try {
        bringUpToDate(*database);
    } catch (const ServiceDatabaseError& error) {
        // A failure while adding columns or indexes becomes error code 2 naming the path, instead
        // of leaving the exception to the caller.
        return core::Error{"crash-service", 2, path + " cannot take the files of a report: " + error.what(), {}};
    }
    return std::unique_ptr<CrashServiceStore>(new CrashServiceStore(std::move(database).value()));
}

// Runs neither the schema nor bringUpToDate, so a store opened here must already have every later
// column that listing selects.
core::Result<std::unique_ptr<CrashServiceStore>> CrashServiceStore::openToList(const std::string& path) {
    auto database = openServiceStoreToList(path, kShape);
    if (!database)
        return database.error();
    return std::unique_ptr<CrashServiceStore>(new CrashServiceStore(std::move(database).value()));
}

CrashServiceStore::CrashServiceStore(ServiceDatabase database)
    : m_database(std::move(database)) {}

CrashServiceStore::~CrashServiceStore() = default;

std::optional<core::Dictionary> CrashServiceStore::app(const std::string& apiKey, const std::string& bundle) {
    std::lock_guard lock(m_lock);
    ServiceStatement select(m_database, "SELECT fields FROM apps WHERE api_key = ? AND bundle = ?");
    select.bind(1, apiKey).bind(2, bundle);
    // No row means the app was never configured, which the caller sees as nullopt, distinct from
    // an empty dictionary.
    if (!select.step())
        return std::nullopt;
    const core::Value fields = jsonValue(select.text(0));
    // Stored fields that parse to something other than a dictionary give an empty dictionary.
    return fields.asDictionary() ? *fields.asDictionary() : core::Dictionary();
}

void CrashServiceStore::configure(const std::string& apiKey, const std::string& bundle, const core::Dictionary& fields) {
    std::lock_guard lock(m_lock);
    // The first configure of a key and bundle inserts configurations 1; each later one replaces
    // fields and adds one, so a third configure leaves 3.
    ServiceStatement upsert(m_database, "INSERT INTO apps (api_key, bundle, fields, configurations) VALUES (?, ?, ?, 1) "
                                   "ON CONFLICT (api_key, bundle) DO UPDATE SET fields = excluded.fields, "
                                   "configurations = configurations + 1");
    upsert.bind(1, apiKey).bind(2, bundle).bind(3, core::toJson(fields)).step();
}

void CrashServiceStore::addRequest(const Request& request) {
    // The range is inclusive on both ends, as in the DELETE below: 200 and 299 are kept as done,
    // while 199 and 300 are refused.
    const bool refused = request.status < 200 || request.status > 299;
    // Only refused requests pass their target, identification and events through keptOfRefused;
    // endpoint, method and API key are stored as they came either way.
    const auto kept = [refused](const std::string& text) { return refused ? keptOfRefused(text) : text; };
    std::lock_guard lock(m_lock);
    ServiceTransaction transaction(m_database);
    ServiceStatement insert(m_database, "INSERT INTO requests (endpoint, method, target, api_key, identification, events, status) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, request.endpoint).bind(2, request.method).bind(3, kept(request.target)).bind(4, request.apiKey);
    insert.bind(5, kept(request.identification)).bind(6, kept(request.events));
    insert.bind(7, static_cast<int64_t>(request.status)).step();
    if (refused) {
        // With N as kMostRefusedRequestsKept, the subquery finds the serial of the refused request
        // N places behind the newest, and deletes it and every older refused one. For N = 3 and
        // refused serials 1 to 5, OFFSET 3 gives 2, leaving 3, 4 and 5. With N or fewer refused,
        // the subquery is NULL and nothing is deleted.
        ServiceStatement older(m_database, "DELETE FROM requests WHERE status NOT BETWEEN 200 AND 299 AND serial <= "
                                           "(SELECT serial FROM requests WHERE status NOT BETWEEN 200 AND 299 "
                                           "ORDER BY serial DESC LIMIT 1 OFFSET ?)");
        older.bind(1, static_cast<int64_t>(kMostRefusedRequestsKept)).step();
    }
    // The insert and the trimming become visible together, or neither does if a step throws first.
    transaction.commit();
}

bool CrashServiceStore::addReport(const Report& report) {
    std::lock_guard lock(m_lock);
    ServiceTransaction transaction(m_database);
    {
        // The match includes the bytes themselves, so a resend of the same file is caught while
        // other bytes under the same name are not.
        ServiceStatement held(m_database, "SELECT 1 FROM reports WHERE api_key = ? AND bundle = ? AND identifier = ? "
                                          "AND file = ? AND bytes = ?");
        held.bind(1, report.apiKey).bind(2, report.bundle).bind(3, report.identifier).bind(4, report.file);
        // Returns before commit, so nothing of this call is kept when the file is held already.
        if (held.bindBlob(5, report.bytes).step())
            return false;
    }
    // A plain insert: one that selects from the table it fills would copy the file once more on the way.
    ServiceStatement insert(m_database, "INSERT INTO reports (api_key, bundle, identifier, file, invalid, size, summary, "
                                        "bytes, not_unpacked) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, report.apiKey).bind(2, report.bundle).bind(3, report.identifier).bind(4, report.file);
    // The size stored is the byte count of the view, which listing shows instead of the bytes.
    insert.bind(5, int64_t{report.invalid}).bind(6, static_cast<int64_t>(report.bytes.size()));
    // No summary is stored as an empty string, which listing reads as having no session to show.
    insert.bind(7, report.summary ? core::toJson(*report.summary) : std::string()).bindBlob(8, report.bytes);
    // An empty notUnpacked is likewise left out of the listing.
    insert.bind(9, report.notUnpacked).step();
    transaction.commit();
    return true;
}

core::Value CrashServiceStore::listing() {
    std::lock_guard lock(m_lock);
    core::Array apps;
    // The apps table has no serial, so rowid gives the order of first configuration; an upsert
    // keeps a row's rowid.
    ServiceStatement selectApps(m_database, "SELECT api_key, bundle, fields, configurations FROM apps ORDER BY rowid");
    while (selectApps.step())
        apps.push_back(core::Dictionary{{"api_key", listedText(selectApps.text(0))},
                                        {"bundle", listedText(selectApps.text(1))},
                                        {"fields", jsonValue(selectApps.text(2))},
                                        {"configurations", selectApps.integer(3)}});
    core::Array requests;
    ServiceStatement selectRequests(m_database, "SELECT endpoint, method, target, api_key, identification, events, status "
                                           "FROM requests ORDER BY serial");
    while (selectRequests.step())
        requests.push_back(core::Dictionary{{"endpoint", selectRequests.text(0)},
                                            {"method", selectRequests.text(1)},
                                            {"target", listedText(selectRequests.text(2))},
                                            {"api_key", listedText(selectRequests.text(3))},
                                            {"identification", listedText(selectRequests.text(4))},
                                            {"events", listedText(selectRequests.text(5))},
                                            {"status", selectRequests.integer(6)}});
    core::Array reports;
    ServiceStatement selectReports(m_database, "SELECT api_key, bundle, identifier, file, invalid, size, summary, not_unpacked "
                                               "FROM reports ORDER BY serial");
    while (selectReports.step()) {
        core::Dictionary report{{"api_key", listedText(selectReports.text(0))},
                                {"bundle", listedText(selectReports.text(1))},
                                {"identifier", listedText(selectReports.text(2))},
                                {"file", listedText(selectReports.text(3))},
                                {"invalid", selectReports.integer(4) != 0},
                                {"size", selectReports.integer(5)}};
        // A report whose summary does not parse still gets a "session" entry, holding the default
        // Value from jsonValue.
        if (const std::string summary = selectReports.text(6); !summary.empty())
            report.set("session", jsonValue(summary));
        if (const std::string why = selectReports.text(7); !why.empty())
            report.set("not_unpacked", why);
        reports.push_back(std::move(report));
    }
    // Each of the three arrays is read under one lock hold, so no write from another thread lands
    // between them.
    return core::Dictionary{{"apps", std::move(apps)}, {"requests", std::move(requests)}, {"reports", std::move(reports)}};
}

} // namespace zm
