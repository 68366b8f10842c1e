#include "analytics/Telemetry.h"

#include "analytics/TMDB.h"
#include "analytics/TMEventThread.h"
#include "analytics/TMRecords.h"
#include "analytics/testing/AnalyticsFixture.h"
#include "analytics/TmClock.h"
#include "platform/core/ApplicationEvents.h"
#include "platform/core/Files.h"
#include "platform/core/ManualClock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/testing/Eventually.h"

#include <regex>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

extern char** environ;

using namespace std::chrono_literals;

namespace zm {
namespace {

using testing::kAccount;
using testing::kSecret;

// Records wait in the store: no service is named.
class TelemetryTest : public testing::AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        TmService::setHost(std::nullopt);
        Telemetry::reset();
    }
    void TearDown() override {
        Telemetry::reset();
        AnalyticsFixture::TearDown();
    }

    // The stored events once `count` are there: name and arguments.
    std::vector<std::pair<std::string, std::string>> storedEvents(size_t count) {
        std::vector<std::shared_ptr<TMEvent>> events;
        core::testing::eventually(
            [&] { return (events = TMDB(kAccount, kSecret).events()).size() >= count; });
        std::vector<std::pair<std::string, std::string>> found;
        for (const auto& event : events)
            found.emplace_back(event->name(), event->arguments());
        return found;
    }

    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    ScopedTmClock analyticsClock{clock};
};

TEST_F(TelemetryTest, TheFirstRunQueuesTheSessionAndItsEventsInOrder) {
    Telemetry::event("before");
    EXPECT_FALSE(Telemetry::sessionStarted());
    Telemetry::startSession(kAccount, kSecret, {});
    Telemetry::event("newUser");
    Telemetry::event("iPad");
    EXPECT_EQ(storedEvents(2), (std::vector<std::pair<std::string, std::string>>{{"newUser", "{}"}, {"iPad", "{}"}}));
    const auto sessions = TMDB(kAccount, kSecret).sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]->sessionId(), Telemetry::sessionID());
    EXPECT_EQ(TMDB(kAccount, kSecret).events()[0]->sessionId(), Telemetry::sessionID());

    const std::string session = Telemetry::sessionID();
    Telemetry::startSession("another", "Zz9yY8xX", {{"UIApplicationLaunchOptionsURLKey", "zembrix://aprefer/x"}});
    EXPECT_EQ(Telemetry::sessionID(), session) << "a second start only checks the referral";
    EXPECT_TRUE(Telemetry::wasReferred());
}

TEST_F(TelemetryTest, ARestartNeedsTheRunningSessionToBeOlderThanFiveSeconds) {
    Telemetry::startSession(kAccount, kSecret);
    const std::string first = Telemetry::sessionID();
    clock->advanceBy(3s);
    Telemetry::reStartSession(kAccount, kSecret);
    EXPECT_EQ(Telemetry::sessionID(), first);
    clock->advanceBy(3s);
    Telemetry::reStartSession(kAccount, kSecret);
    EXPECT_NE(Telemetry::sessionID(), first);
    Telemetry::endSession();
    EXPECT_EQ(storedEvents(1).at(0).first, "end_session");
    EXPECT_EQ(TMDB(kAccount, kSecret).sessions().size(), 2u);
}

TEST_F(TelemetryTest, AgeGenderAndArgumentListsRecordOnlyWhatIsValid) {
    Telemetry::setBufferLimit(3); // before the start: lost
    Telemetry::startSession(kAccount, kSecret);
    EXPECT_EQ(Telemetry::thread()->maximumBufferSize(), 1000);
    for (const core::Value& age : {core::Value("0"), core::Value("100"), core::Value(core::Date{5}), core::Value("42")})
        Telemetry::setAge(age);
    for (const char* gender : {"M", "male", "x"})
        Telemetry::setGender(gender);
    Telemetry::eventWithArgs("pairs", {{"level", 3}, {std::nullopt, 4}, {"after", 5}});
    Telemetry::eventWithArgs("one", {{"k", "v"}, {"empty", std::nullopt}});
    EXPECT_EQ(storedEvents(4), (std::vector<std::pair<std::string, std::string>>{{"__age__", R"({"value":42})"},
                                                                                  {"__gender__", R"({"value":"m"})"},
                                                                                  {"pairs", R"({"level":3})"},
                                                                                  {"one", R"({"k":"v"})"}}));
}

TEST_F(TelemetryTest, TheWebBridgeTakesOnlyItsOwnScheme) {
    Telemetry::startSession(kAccount, kSecret);
    std::vector<std::string> scripts;
    const auto evaluate = [&](const std::string& script) { scripts.push_back(script); };
    EXPECT_FALSE(Telemetry::processJSRequest(evaluate, "https://example.com/event/x?a=1"));
    EXPECT_TRUE(scripts.empty());
    EXPECT_TRUE(Telemetry::processJSRequest(evaluate, "telemetry://event/level%20won?score=a%20b&_rand_=0.123"));
    EXPECT_TRUE(Telemetry::processJSRequest(evaluate, "telemetry://other/ignored"));
    EXPECT_EQ(storedEvents(1), (std::vector<std::pair<std::string, std::string>>{{"level%20won", R"({"score":"a b"})"}}));
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0], "Telemetry.version='6.0.2';Telemetry.triggerActive=false;Telemetry.sessionStarted=true;");
}

TEST_F(TelemetryTest, TheAttributionIdIsKeptFromTheSharedPasteboard) {
    TmUtils::setPasteboard("fb_app_attribution", "shared-id");
    Telemetry::startSession(kAccount, kSecret);
    EXPECT_EQ(Telemetry::fbAppAttributionId(), "shared-id");
    TmUtils::setPasteboard("fb_app_attribution", "later");
    Telemetry::saveFbAppAttributionId();
    EXPECT_EQ(Telemetry::fbAppAttributionId(), "shared-id") << "a kept id stays";
}

TEST_F(TelemetryTest, TheKitEndsWhenTheApplicationTerminatesKeepingWhatWasRecorded) {
    Telemetry::startSession(kAccount, kSecret);
    Telemetry::event("newUser");
    core::NotificationCenter::defaultCenter().post(std::string(core::kApplicationWillTerminateNotification));
    EXPECT_EQ(Telemetry::thread(), nullptr);
    EXPECT_EQ(storedEvents(1), (std::vector<std::pair<std::string, std::string>>{{"newUser", "{}"}}))
        << "stored before the end";
    Telemetry::event("late");
    Telemetry::startSession(kAccount, kSecret);
    EXPECT_EQ(Telemetry::thread(), nullptr) << "no thread starts again";
    EXPECT_EQ(TMDB(kAccount, kSecret).events().size(), 1u);
}

// A program (analytics-stuck-end) ends its kit while a thread of it is stuck in a call to the system:
// a FIFO appeared as the store's journal after the store was checked. The thread comes back only once
// exit() has destroyed every static made since main began and torn OpenSSL down. Nothing it reaches
// then may be gone, it makes no request and loads no library, and every record neither stored nor
// sent must have been said lost.
TEST_F(TelemetryTest, AThreadLeftStuckAtTheEndComesBackHarmlessDuringTheExitItsRecordsSaidLost) {
    const struct {
        const char* stuck;
        size_t saidLost;
        size_t stored;
    } cases[] = {
        // The event thread, on its way to store the first launch's session and two events.
        {"event", 3, 0},
        // The API thread, opening the store for the device's keys once the three records were in it.
        {"identity", 0, 3},
        // The same, a service named since its last try: its first request, libcurl's first use, would
        // come during the exit.
        {"request", 0, 3},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.stuck);
        const core::TemporaryFolder childRoot;
        const std::string log = (childRoot.path() / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::string program = ANALYTICS_STUCK_END_PROGRAM;
        std::string root = childRoot.path().string();
        std::string stuck = test.stuck;
        char* argv[] = {program.data(), root.data(), stuck.data(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const auto read = core::readRegularFile(log, 1 << 20);
        const std::string said = read ? *read : std::string();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << said;

        size_t saidLost = 0;
        const std::regex lost("analytics: (\\d+) records of this run are lost");
        for (auto found = std::sregex_iterator(said.begin(), said.end(), lost); found != std::sregex_iterator(); ++found)
            saidLost += std::stoul((*found)[1]);
        EXPECT_EQ(saidLost, test.saidLost) << said;
        const std::string stuckLine = "a thread of the kit is stuck in a call to the system";
        EXPECT_EQ(said.find(stuckLine), said.rfind(stuckLine)) << "said once";
        EXPECT_NE(said.find(stuckLine), std::string::npos) << said;
        // Nothing but the end's word: the thread that came back says nothing.
        std::istringstream lines(said);
        for (std::string line; std::getline(lines, line);)
            EXPECT_TRUE(line.find(stuckLine) != std::string::npos || std::regex_search(line, lost)) << line;

        // What the store kept, read once the FIFO is gone.
        core::FileLocations::setShared(core::FileLocations::underRoot(childRoot.path(), previousLocations.resources));
        TMDB store(kAccount, kSecret);
        std::filesystem::remove(store.filePath().string() + "-journal");
        EXPECT_EQ(store.sessions().size() + store.events().size(), test.stored);
    }
}

} // namespace
} // namespace zm
