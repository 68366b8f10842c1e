#pragma once

#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "tools/service-host/ServiceDatabase.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zm {

// What the crash service holds, in one SQLite file: the applications registered (by API key and
// bundle identifier), every request it answered as done as it came (with its identification and event
// headers decrypted) and the last of those it did not, each cut (RefusedRequests.h), and the files of the reports uploaded, each once. A report is one file (a session), or
// more (a record that could not be converted goes with its log, under the same identifier).
//
// An operation the file refuses (locked past the busy timeout, full, read-only) throws
// ServiceDatabaseError, so that no request it serves is answered as done.
//
// Thread safety: every operation may be called from any thread.
class CrashServiceStore {
public:
    struct Request {
        std::string endpoint; // "settings", "configure", "report"
        std::string method;
        std::string target;   // path and query
        std::string apiKey;
        std::string identification; // decrypted X-CRASHLOG-D, "" when absent
        std::string events;         // decrypted X-CRASHLOG-E, "" when absent
        int status = 0;             // the answer's
    };

    struct Report {
        std::string apiKey;
        std::string bundle;
        std::string identifier;
        // The uploaded file's own name.
        std::string file;
        bool invalid = false;
        // Read while the report is kept, not held after.
        std::string_view bytes;
        // What could be read of the session: {"signal": ..., "crashed_thread": ...}, or nothing.
        std::optional<core::Dictionary> summary;
        // Why the file was kept as it came without being unpacked, "" when it was unpacked or is no
        // session report.
        std::string notUnpacked;
    };

    // Opens (makes) the file; ":memory:" keeps everything in memory.
    static core::Result<std::unique_ptr<CrashServiceStore>> open(const std::string& path);
    // Opens an existing store only to list it, leaving the file as it is; a file that is no store of
    // this service, or that an earlier one made, is refused.
    static core::Result<std::unique_ptr<CrashServiceStore>> openToList(const std::string& path);
    ~CrashServiceStore();
    CrashServiceStore(const CrashServiceStore&) = delete;
    CrashServiceStore& operator=(const CrashServiceStore&) = delete;

    // The application's registration (its form fields), nothing before it is configured.
    std::optional<core::Dictionary> app(const std::string& apiKey, const std::string& bundle);
    // Registers or replaces the application's fields.
    void configure(const std::string& apiKey, const std::string& bundle, const core::Dictionary& fields);
    // Keeps the request; one not answered 2xx is cut, and only the last of those are kept.
    void addRequest(const Request& request);
    // Keeps the report's file unless the same file of the same report (its name and bytes, under its
    // identifier, for the same API key and bundle) is held already: a reporter cut off between our
    // answer and its removal of the file sends it again, and it is still one file. Other bytes under
    // the same name are another file, kept beside it. Answers whether it was new.
    bool addReport(const Report& report);

    // Everything held: {"apps": [...], "requests": [...], "reports": [...]} (one entry per file held,
    // with its name and size but without its bytes; "not_unpacked" saying why a file was kept as it
    // came). A text that is not UTF-8 is listed as the bytes sent ({"percent_escaped": ...}).
    core::Value listing();

private:
    explicit CrashServiceStore(ServiceDatabase database);

    std::mutex m_lock;
    ServiceDatabase m_database; // guarded by m_lock
};

} // namespace zm
