#include "crashlog/service/CLGClient.h"
#include "crashlog/testing/ChildProcess.h"
#include "crashlog/testing/ClientFacts.h"
#include "crashlog/testing/CrashServiceProcess.h"
#include "crashlog/testing/ProgramBinding.h"
#include "crashlog/testing/Sanitizers.h"
#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/testsupport/TestFiles.h"
#include "platform/gfx/PngCheck.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <future>
#include <map>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace zm {
namespace {

constexpr const char* kKey = "0123456789abcdef0123456789abcdef01234567";

// Environment variables set for the games the test starts, and put back afterwards.
class ScopedEnvironment {
public:
    void set(const std::string& name, const std::string& value) {
        if (!m_previous.contains(name)) {
            const char* previous = getenv(name.c_str());
            m_previous[name] = previous ? std::optional<std::string>(previous) : std::nullopt;
        }
        setenv(name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : m_previous) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_previous;
};

// A service that takes every connection and never answers: a socket listening on 127.0.0.1 that
// nobody reads.
class SilentService {
public:
    SilentService() {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(m_socket, 64) == 0 &&
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentService() { close(m_socket); }
    SilentService(const SilentService&) = delete;
    SilentService& operator=(const SilentService&) = delete;

    bool listening() const { return m_port != 0; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    int m_socket = -1;
    int m_port = 0;
};

// A game known to the service, as after its first run, whose runs share one home.
class CrashReportingTest : public ::testing::Test {
protected:
    void SetUp() override {
        CLG_SKIP_UNDER_SANITIZER();
        ASSERT_TRUE(service.running());
        facts.apiKey = kKey;
        facts.bundleId = "com.zembrix.algebra";
        auto client = std::make_shared<CLGClient>(service.url());
        client->setDelegate(&facts);
        std::promise<std::optional<core::Error>> configured;
        client->configureApplicationUsingURL(service.url() + "/spi/v1/platforms/ios/apps/com.zembrix.algebra", true,
                                             [&](std::optional<core::Error> error) { configured.set_value(error); });
        ASSERT_EQ(configured.get_future().get(), std::nullopt);
        environment.set("ZEMBRIX_HOME", home.path().string());
        environment.set("ZEMBRIX_CRASHLOG_API_KEY", kKey);
        environment.set("CrashlogAPIEndpoint", service.url());
        environment.set("SDL_AUDIODRIVER", "dummy");
    }

    void crashTheGame() {
        const testing::ChildResult crashed = testing::runChild({ZEMBRIX_PROGRAM, "--headless", "--device", "phone", "--crash"});
        EXPECT_TRUE(crashed.killedBy(SIGILL)) << crashed.status << "\n" << crashed.err;
    }
    // A run that has not ended after `limit` is killed.
    testing::ChildResult runTheGame(std::chrono::milliseconds limit = std::chrono::milliseconds::zero()) {
        return testing::runChild({ZEMBRIX_PROGRAM, "--headless", "--device", "phone", "--screenshot",
                                  (home.path() / "again.png").string()},
                                 {}, limit);
    }
    testing::ChildResult startTheGame() {
        testing::ChildResult run = runTheGame();
        EXPECT_TRUE(run.exitedWith(0)) << run.status << "\n" << run.err;
        return run;
    }
    // Starts the game, again (at most five times) while a run leaves its reports to the next start
    // although the service takes them: a run waits two seconds for an answer, and a loaded machine may
    // keep the service's answer longer.
    testing::ChildResult startTheGameUntilItsReportsAreTaken() {
        testing::ChildResult run;
        for (int attempt = 0; attempt < 5; ++attempt) {
            run = startTheGame();
            if (run.err.find("wait for the next start") == std::string::npos)
                break;
        }
        return run;
    }

    testing::CrashServiceProcess service;
    testing::Facts facts;
    core::TemporaryFolder home;
    ScopedEnvironment environment;
};

TEST_F(CrashReportingTest, TheGameCrashedOnPurposeSendsItsReportWhenStartedAgain) {
    crashTheGame();
    EXPECT_TRUE(service.listed("reports").empty());
    startTheGameUntilItsReportsAreTaken();
    // The game's screenshot opens as image viewers open it, at the phone's size.
    const auto shot = core::readTestFile(home.path() / "again.png");
    ASSERT_TRUE(shot) << shot.error().description;
    const auto png = gfx::checkPng({reinterpret_cast<const std::uint8_t*>(shot.value().data()), shot.value().size()});
    ASSERT_TRUE(png) << png.error().description;
    EXPECT_EQ(png->width, 480);
    EXPECT_EQ(png->height, 320);

    const core::Array reports = service.listed("reports");
    ASSERT_EQ(reports.size(), 1u);
    const core::Value* session = reports[0].find("session");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->find("signal")->find("name")->stringValue(), "SIGILL");
    const core::Value* frames = session->find("crashed_thread")->find("frames");
    ASSERT_TRUE(frames && !frames->asArray()->empty());
    // The program's symbol table names it _ZN2zm8Crashlog5crashEv; the service lists it demangled.
    EXPECT_EQ(frames->asArray()->front().find("symbol")->stringValue(), "zm::Crashlog::crash()");
}

TEST_F(CrashReportingTest, AReportTheServiceFailedToTakeIsSentByTheNextStartThatDidNotCrash) {
    crashTheGame();
    service.script("report", {{"status", 503}});
    const testing::ChildResult failed = startTheGame();
    EXPECT_NE(failed.err.find("wait for the next start"), std::string::npos) << failed.err;
    EXPECT_TRUE(service.listed("reports").empty());

    startTheGameUntilItsReportsAreTaken();
    const core::Array reports = service.listed("reports");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].find("session")->find("signal")->find("name")->stringValue(), "SIGILL");
    // A start with nothing waiting sends nothing more.
    startTheGame();
    EXPECT_EQ(service.listed("reports").size(), 1u);
}

// A service that does not answer keeps no run waiting for it: the run ends long before the 15 s a request
// may take (it is not waited for), and the report waits for a start whose service answers. A run that a
// loaded machine kept past 12 s shows nothing of it (it is killed) and is started again: only a run that
// ended by itself before the request's time was up is taken.
TEST_F(CrashReportingTest, AServiceThatDoesNotAnswerKeepsNoRunWaitingAndTheReportWaitsForTheNextStart) {
    crashTheGame();
    SilentService silent;
    ASSERT_TRUE(silent.listening());
    environment.set("CrashlogAPIEndpoint", silent.url());
    testing::ChildResult waited;
    for (int attempt = 0; attempt < 5; ++attempt) {
        waited = runTheGame(std::chrono::seconds(12));
        if (!waited.killedBy(SIGKILL))
            break;
    }
    EXPECT_TRUE(waited.exitedWith(0)) << waited.status << "\n" << waited.err;
    EXPECT_NE(waited.err.find("wait for the next start"), std::string::npos) << waited.err;

    environment.set("CrashlogAPIEndpoint", service.url());
    startTheGameUntilItsReportsAreTaken();
    const core::Array reports = service.listed("reports");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].find("session")->find("signal")->find("name")->stringValue(), "SIGILL");
}

// The game binds every function it calls as it starts, so that its crash handler never enters the
// dynamic linker to bind one.
TEST(CrashReporting, TheGameBindsEveryFunctionItCallsAsItStarts) {
    EXPECT_TRUE(testing::bindsAsItStarts(ZEMBRIX_PROGRAM));
}

} // namespace
} // namespace zm
