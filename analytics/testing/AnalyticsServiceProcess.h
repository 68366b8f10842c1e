#pragma once

#include "platform/core/Json.h"
#include "platform/core/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/testing/ServiceProcess.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zm::testing {

// The analytics service program, started by the test on 127.0.0.1 at a free port and ended with the
// object. Its answers can be scripted and what it holds listed.
class AnalyticsServiceProcess {
public:
    // Serves `account` signed with `secret`; `database` empty keeps everything in memory.
    AnalyticsServiceProcess(const std::string& account, const std::string& secret,
                            const std::string& database = {}) {
        std::vector<std::string> arguments = {ANALYTICS_SERVICE_PROGRAM, "--port", "0", "--account",
                                              account + ":" + secret};
        if (!database.empty()) {
            arguments.push_back("--database");
            arguments.push_back(database);
        }
        m_process.emplace(std::move(arguments));
        // The program names its port and its control token once it answers.
        char token[64] = "";
        if (std::sscanf(m_process->firstLine().c_str(), "listening on http://127.0.0.1:%d, control token %63s",
                        &m_port, token) == 2)
            m_controlToken = token;
    }

    AnalyticsServiceProcess(const AnalyticsServiceProcess&) = delete;
    AnalyticsServiceProcess& operator=(const AnalyticsServiceProcess&) = delete;

    bool running() const { return m_process->started() && m_port > 0; }
    // "127.0.0.1:PORT", what ZEMBRIX_TELEMETRY_HOST names.
    std::string host() const { return "127.0.0.1:" + std::to_string(m_port); }
    // What the control routes (/list, /script) ask for.
    const std::string& controlToken() const { return m_controlToken; }

    // Ends the program; its port is closed afterwards.
    void stop() { m_process->stop(); }

    // The next `times` answers of `endpoint` ("resolve", "start", "event"; 0: all from now on).
    void script(const std::string& endpoint, const core::Dictionary& answer, int times = 1) {
        net::HttpRequest request;
        request.method = "POST";
        request.url = "http://" + host() + "/script";
        request.headers = {{"Authorization", "Bearer " + m_controlToken}};
        request.body =
            core::toJson(core::Dictionary{{"endpoint", endpoint}, {"answer", answer}, {"times", times}});
        const auto response = net::perform(request);
        ASSERT_TRUE(response.ok() && response->status == 200) << request.body;
    }

    // One page of what the service holds: "devices", "sessions", "events", "requests", "more".
    core::Value listing(size_t position = 0) {
        net::HttpRequest request;
        request.url = "http://" + host() + "/list?position=" + std::to_string(position);
        request.headers = {{"Authorization", "Bearer " + m_controlToken}};
        const auto response = net::perform(request);
        if (!response)
            return {};
        auto parsed = core::parseJson(response->body);
        return parsed ? std::move(parsed.value()) : core::Value();
    }

    // All the entries of one part of the listing, page after page.
    core::Array listed(const char* part) {
        core::Array all;
        for (size_t position = 0;;) {
            const core::Value page = listing(position);
            const core::Value* entries = page.find(part);
            if (!entries || !entries->asArray())
                return all;
            all.insert(all.end(), entries->asArray()->begin(), entries->asArray()->end());
            const core::Value* more = page.find("more");
            if (!more || !more->boolValue())
                return all;
            position += static_cast<size_t>(page.find("limit")->integerValue());
        }
    }

private:
    std::optional<net::testing::ServiceProcess> m_process;
    int m_port = 0;
    std::string m_controlToken;
};

} // namespace zm::testing
