#pragma once

#include "platform/core/Value.h"
#include "tools/crash-service/CrashServiceStore.h"
#include "tools/service-host/ControlToken.h"
#include "tools/service-host/LoopbackHttpServer.h"
#include "tools/service-host/MultipartForm.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace zm {

// The stand-in crash-reporting service. It checks each request's developer token and API key,
// decrypts the identification (D) and event (E) headers with the key the reporter derives, answers the
// settings request with a document whose URLs point at itself (the application's status "new" until it
// is configured), takes configurations and report uploads, and keeps all of it. Tests script its next
// answers.
//
// Routes:
//   GET  /spi/v1/platforms/ios/apps/BUNDLE/settings   settings, JSON or a property list by Accept
//   POST, PUT /spi/v1/platforms/ios/apps/BUNDLE       configure (register, update)
//   POST /spi/v1/platforms/ios/apps/BUNDLE/reports    report upload: one file of a report, answered
//                                                     {"accepted": true, "kept": "new"}, or "held
//                                                     already" for the same bytes under the same
//                                                     report and name (kept once); a second file or
//                                                     identifier in one request is answered 400
//   GET  /list     everything held, as JSON
//   POST /script   {"endpoint": "settings", "answer": {...}, "times": 1}: the next answers of an
//                  endpoint ("settings", "configure", "report"; times 0: every answer from now on).
//                  Answer keys: "status" (the HTTP status), "content_type" ("json" or "plist"),
//                  "prompt" (the prompt section), "collect_reports", "cache_duration" (top level),
//                  "margin" (the settings section's "cache_duration"), "update_required".
// The two last need the control token ("Authorization: Bearer TOKEN"). The others come with the
// developer token and one of the API keys the service was given (others are refused and not kept); a
// form that is no multipart/form-data is answered 400; a request the store cannot keep is answered
// 500, so that the reporter keeps it and sends it again. Every other path is answered 404.
//
// Thread safety: every operation may be called from any thread.
class CrashService {
public:
    // `scheme` is "http" or "https", for the URLs the settings name.
    CrashService(CrashServiceStore& store, std::string scheme, std::set<std::string> apiKeys, ControlToken control);

    // The answer to any request the service's server takes (the routes above).
    ServiceHttpResponse answer(const ServiceHttpRequest& request);
    void script(const std::string& endpoint, core::Dictionary answer, int times);

    // The settings document for an application, its URLs under `base`.
    static core::Dictionary settingsDocument(const std::string& base, const std::string& bundle,
                                             const std::optional<core::Dictionary>& app, const core::Dictionary& script);

private:
    struct Script {
        core::Dictionary answer;
        int remaining = 1; // 0: for ever
    };

    core::Dictionary nextScript(const std::string& endpoint);
    ServiceHttpResponse route(const ServiceHttpRequest& request);
    ServiceHttpResponse settings(const ServiceHttpRequest& request, const std::string& bundle);
    ServiceHttpResponse configure(const ServiceHttpRequest& request, const std::string& bundle);
    ServiceHttpResponse report(const ServiceHttpRequest& request, const std::string& bundle);
    ServiceHttpResponse scripted(const ServiceHttpRequest& request);
    // The refusal of a request without the developer token and a known API key, nothing when it has them.
    std::optional<ServiceHttpResponse> refusedReporter(const ServiceHttpRequest& request) const;

    CrashServiceStore& m_store;
    const std::string m_scheme;
    const std::set<std::string> m_apiKeys;
    const ControlToken m_control;
    std::mutex m_lock;
    std::map<std::string, std::deque<Script>> m_scripts; // guarded by m_lock
};

} // namespace zm
