#include "crashlog/testing/ChildProcess.h"
#include "platform/core/PropertyList.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/net/testing/LoopbackServer.h"

#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace zm {
namespace {

// An analytics service whose answers wait until release(), then come as asked. Every answer is "ok"
// and files the device, so that its arrival sets the game's analytics to work on its store.
class HeldService {
public:
    HeldService() {
        m_server.server().Get(".*", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(m_lock);
            m_released.wait(lock, [&] { return m_open; });
            response.set_content(m_answer, "text/xml");
        });
        m_server.start();
    }
    ~HeldService() {
        release();
        m_server.stop();
    }
    HeldService(const HeldService&) = delete;
    HeldService& operator=(const HeldService&) = delete;

    std::string host() const { return "127.0.0.1:" + std::to_string(m_server.port()); }
    void release() {
        std::lock_guard guard(m_lock);
        m_open = true;
        m_released.notify_all();
    }

private:
    const std::string m_answer =
        core::toPropertyList(
            core::Dictionary{{"status", "ok"}, {"k", "TMID"}, {"u", "D1"}, {"csign", "S1"}, {"result", 1}})
            .value();
    std::mutex m_lock;
    std::condition_variable m_released;
    bool m_open = false; // guarded by m_lock
    net::testing::LoopbackServer<> m_server;
};

size_t linesWith(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    size_t count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.find(part) != std::string::npos;
    return count;
}

// A headless run that fails ends the game as one that succeeds does: analytics ends before the
// program's statics go, not from an exit handler while its threads still use some of them. The service
// answers just as the run says it failed, while the game ends.
TEST(HeadlessEnd, ARunThatFailsEndsAnalyticsWhileEverythingItUsesIsThere) {
    const struct {
        const char* limit;
        const char* saidOnce;
    } cases[] = {
        {"", "zembrix: "},
        // Nothing can be written, the store included (`ulimit -f`, blocks of 512 bytes).
        {"ulimit -f 1 && ", "analytics: the store "},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.limit);
        HeldService service;
        const core::TemporaryFolder home;
        const std::string command = std::string(test.limit) + "exec env ZEMBRIX_HOME='" +
                                    home.path().string() +
                                    "' SDL_AUDIODRIVER=dummy ZEMBRIX_TELEMETRY_ACCOUNT=zembrixgames "
                                    "ZEMBRIX_TELEMETRY_SECRET=Ab3dE6gH "
                                    "ZEMBRIX_TELEMETRY_HOST=" +
                                    service.host() + " " + ZEMBRIX_PROGRAM + " --headless --screenshot '" +
                                    (home.path() / "missing-folder" / "shot.png").string() + "'";
        const testing::ChildResult ran =
            testing::runChild({"/bin/sh", "-c", command}, [&](const std::string& err) {
                if (err.find("zembrix: ") != std::string::npos)
                    service.release();
            });
        EXPECT_TRUE(ran.exitedWith(1)) << ran.status << "\n" << ran.err;
        EXPECT_EQ(linesWith(ran.err, test.saidOnce), 1u) << ran.err;
    }
}

} // namespace
} // namespace zm
