#pragma once

#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "tools/service-host/ServiceDatabase.h"

#include <cstdint>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zm {

// A device key as the service files it: key space and unique id.
struct ServiceKey {
    std::string keySpace;
    std::string uniqueId;
    friend bool operator==(const ServiceKey&, const ServiceKey&) = default;
};

// What the analytics service holds, in one SQLite file: devices with their keys, sessions, events and
// the requests as they came (of those refused, as many as the service keeps). A session (by its id)
// or an event (by the identity its client gave it) sent again is held once, however many copies
// arrive at once; an event without an identity is held each time it comes, since nothing tells a copy
// from another event. Each record keeps when the
// service received it beside the times its client sent, and texts keep the bytes sent.
//
// An operation the file refuses (locked past the busy timeout, full, read-only) throws
// ServiceDatabaseError, so that no request it serves is answered as done.
//
// Thread safety: every operation may be called from any thread.
class ServiceStore {
public:
    struct Device {
        int64_t id = 0;
        ServiceKey canonical;
        std::string signature;
        std::vector<ServiceKey> otherKeys;
    };

    struct Session {
        std::string account;
        std::string sessionId;
        int64_t deviceId = 0;
        // Every parameter of the start request but the signature, in order.
        std::vector<std::pair<std::string, std::string>> details;
        double received = 0; // seconds since 1970, the service's own clock
    };

    struct Event {
        std::string account;
        std::string sessionId;
        std::optional<std::string> recordId; // the client's identity of the record
        std::string name;
        std::string arguments;
        // As the client sent them: a single event its delta, a batched one its timestamp.
        std::optional<double> delta;
        std::optional<double> timestamp;
        double lag = 0;
        bool batched = false;
        double received = 0;
    };

    // A page of the listing: the entries of each part from `position` on, at most `limit` of them,
    // and fewer when the entries of all parts together, as the indented JSON they are sent as, would
    // pass `bytes` (one at least).
    struct Page {
        size_t position = 0;
        size_t limit = SIZE_MAX;
        size_t bytes = SIZE_MAX;
    };

    // Opens (makes) the file, bringing one an earlier service made up to date; ":memory:" keeps
    // everything in memory.
    static core::Result<std::unique_ptr<ServiceStore>> open(const std::string& path);
    // Opens the file only to list it: nothing in it changes. A file an earlier service made, or one
    // that is not a store of the service, is refused with an error that says so.
    static core::Result<std::unique_ptr<ServiceStore>> openToList(const std::string& path);
    ~ServiceStore();
    ServiceStore(const ServiceStore&) = delete;
    ServiceStore& operator=(const ServiceStore&) = delete;

    // The device that holds the key, or a new one with it as its canonical key.
    Device deviceFor(const std::string& account, const ServiceKey& key);
    // Adds the keys the device does not hold yet, unless it would then hold more than `most`: answers
    // whether it holds them all now.
    bool addKeys(int64_t deviceId, const std::vector<ServiceKey>& keys, size_t most);
    // Holds the session unless it is held already; answers whether it is its device's first, the
    // same for every copy.
    bool fileSession(const Session& session);
    // Holds the event unless it is held already (sent again); answers whether it was new.
    bool addEvent(const Event& event);
    void addRequest(const std::string& endpoint, const std::string& query);
    // Keeps a request that was refused, and of those the `most` last ones only.
    void addRefusedRequest(const std::string& endpoint, const std::string& query, size_t most);

    // What is held: {"devices": [...], "sessions": [...], "events": [...], "requests": [...] (a refused
    // one with "refused": true), "more": whether a part has entries past the page, and for a page of a
    // limit "position" and "limit", the count of entries of each part it covers: the next page starts
    // at position + limit}.
    core::Value listing(Page page);
    // All of it.
    core::Value listing();

private:
    explicit ServiceStore(ServiceDatabase database);
    std::optional<Device> findDevice(const std::string& account, const ServiceKey& key);
    Device readDevice(int64_t id);

    std::mutex m_lock;
    ServiceDatabase m_database; // guarded by m_lock
};

} // namespace zm
