#pragma once

#include "platform/core/Value.h"
#include "tools/analytics-service/ServiceQuery.h"
#include "tools/analytics-service/ServiceStore.h"
#include "tools/service-host/ControlToken.h"
#include "tools/service-host/LoopbackHttpServer.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zm {

// The stand-in analytics service: it checks each request's signature with the account's secret,
// files devices under their keys, keeps sessions and events (batches unpacked), and answers XML
// property lists. Tests script its next answers.
//
// Routes:
//   GET  /api/v1/resolve, /api/v1/start, /api/v1/event   the client's requests
//   GET  /list     what it holds, as JSON, a page at a time: "?position=P&limit=L" lists the entries
//                  of each part from the P-th on, at most L (and at most 1000, fewer once the page's
//                  text passes 4 MiB: the answer's "limit" says how many); "more" says whether a part
//                  goes on past the page. P and L are whole numbers, L from 1: others are answered 400
//   POST /script   {"endpoint": "start", "answer": {...}, "times": 1}: the next answers of an endpoint
//                  (times 0: every answer from now on). The answer's entries replace the usual ones;
//                  "no_answer": true gives no readable answer (status 503), "http_status": N
//                  answers with that status in place of 200 or 503, "fresh_key": true names a new key
//                  in each answer, "same_key": true names the key the request came with.
// The two last need the control token ("Authorization: Bearer TOKEN"). Nothing of a request is kept
// before its signature holds; of the signed requests it refuses, the last 1000 are kept, each cut to
// its first 2 KiB; a request the store cannot keep is answered 500, so that the client keeps it and
// sends it again; a batch that inflates past what the client can send is answered 413, and 400 a
// start naming more device keys than a device is filed under (or taking its device past them) and an
// event whose identity is empty.
//
// Thread safety: every operation may be called from any thread.
class AnalyticsService {
public:
    struct Answer {
        int status = 200;
        std::optional<core::Dictionary> plist; // nothing: an answer the client cannot read
    };

    AnalyticsService(ServiceStore& store, std::map<std::string, std::string> secrets, ControlToken control);

    // The answer to a request for `target` ("/api/v1/start?a=...&h=..."). Throws ServiceDatabaseError
    // when the store cannot keep it.
    Answer handle(std::string_view target);
    // The next `times` answers of `endpoint` (0: all of them).
    void script(const std::string& endpoint, core::Dictionary answer, int times);

    // The answer to any request the service's server takes (the routes above).
    ServiceHttpResponse answer(const ServiceHttpRequest& request);

private:
    struct Script {
        core::Dictionary answer;
        int remaining = 1; // 0: for ever
    };

    std::optional<core::Dictionary> nextScript(const std::string& endpoint);
    // The answer to a request whose signature holds.
    Answer answerSigned(const ServiceQuery& query, const std::string& account);

    ServiceStore& m_store;
    const std::map<std::string, std::string> m_secrets;
    const ControlToken m_control;
    std::mutex m_lock;
    std::map<std::string, std::deque<Script>> m_scripts; // guarded by m_lock
};

} // namespace zm
