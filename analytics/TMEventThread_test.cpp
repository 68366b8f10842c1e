#include "analytics/TMEventThread.h"

#include "analytics/TMDB.h"
#include "analytics/testing/AnalyticsFixture.h"
#include "analytics/TmClock.h"
#include "platform/core/Encoding.h"
#include "platform/core/Log.h"
#include "platform/core/ManualClock.h"
#include "platform/core/Random.h"
#include "platform/core/testing/Eventually.h"
#include "platform/net/testing/LoopbackServer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sqlite3.h>
#include <csignal>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace zm {
namespace {

using core::testing::eventually;
using core::testing::kPatience;
using testing::kAccount;
using testing::kSecret;

// A record whose first sends find no service.
class Unsent : public TMSAPI, public TMAPIEvent {
public:
    explicit Unsent(int failures)
        : TMSAPI(kAccount, kSecret)
        , m_failures(failures) {}
    TMAPIEvent* apiEvent() override { return this; }
    int sent() const override { return m_sent; }
    int send() override { return m_sent = m_failures-- > 0 ? -1 : 1; }
    bool batchable() const override { return false; }
    std::string description() const override { return "unsent"; }

private:
    int m_failures;
    int m_sent = -1;
};

class ThreadsTest : public testing::AnalyticsFixture {
protected:
    std::shared_ptr<TMEvent> event(const std::string& name) {
        return std::make_shared<TMEvent>(kAccount, kSecret, core::Dictionary{{"sessionId", session->sessionId()},
                                                                             {"name", name}});
    }
    size_t storedEvents() { return TMDB(kAccount, kSecret).events().size(); }
    size_t listedEvents() { return service.listed("events").size(); }
    size_t listedRecords() { return service.listed("sessions").size() + listedEvents(); }
    // What a first launch records: its session, then "newUser" and "iPad".
    void recordFirstLaunch(TMEventThread& thread) {
        thread.eventQueue().push(std::shared_ptr<TMSAPI>(session));
        for (const char* name : {"newUser", "iPad"})
            thread.eventQueue().push(std::shared_ptr<TMSAPI>(event(name)));
    }
    // Moves the clock to the next timed wait of the threads and answers how far that was.
    double advanceToNextWait() {
        EXPECT_TRUE(clock->awaitPending(1));
        const auto deadline = clock->nextDeadline().value_or(clock->now());
        const double seconds = core::toSeconds(deadline - clock->now());
        clock->advanceTo(deadline);
        return seconds;
    }

    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    ScopedTmClock analyticsClock{clock};
    std::shared_ptr<TMSession> session = std::make_shared<TMSession>(kAccount, kSecret);
};

TEST_F(ThreadsTest, TheApiThreadBacksOffOnTheClockWithARandomFactorUpTo300Seconds) {
    core::ScopedRandomSource random(core::makeScriptedRandom({0, 2147483648u})); // r = 0, 0.5, 0, ...
    Queue<TMQueueItem> finished(clock);
    TMAPIThread api(finished, {});
    api.start();
    auto record = std::make_shared<Unsent>(7);
    api.eventQueue().push(std::shared_ptr<TMSAPI>(record));
    std::vector<double> sleeps;
    for (int i = 0; i < 7; ++i)
        sleeps.push_back(advanceToNextWait());
    EXPECT_EQ(sleeps, (std::vector<double>{15, 45, 90, 270, 300, 450, 300}));
    const TMQueueItem back = finished.newPull();
    EXPECT_EQ(std::get<std::shared_ptr<TMSAPI>>(back).get(), record.get());
    EXPECT_EQ(record->sent(), 1);
}

TEST_F(ThreadsTest, HeartbeatsFollowTheSessionAtDoublingIntervalsUpTo26000Seconds) {
    TMEventThread thread(std::make_shared<TMDB>(kAccount, kSecret));
    thread.eventQueue().push(std::shared_ptr<TMSAPI>(session));
    thread.start();
    std::vector<double> intervals;
    for (int i = 0; i < 9; ++i) {
        intervals.push_back(advanceToNextWait());
        ASSERT_TRUE(eventually([&] { return listedEvents() == static_cast<size_t>(i + 1); }));
    }
    for (double& interval : intervals)
        interval = std::round(interval);
    EXPECT_EQ(intervals, (std::vector<double>{300, 600, 1200, 2400, 4800, 9600, 19200, 26000, 26000}));
    const auto events = service.listed("events");
    EXPECT_EQ(events[0].find("name")->stringValue(), "heartbeat");
    EXPECT_EQ(events[0].find("delta")->doubleValue(), 300);
    EXPECT_EQ(service.listed("sessions").size(), 1u);
}

TEST_F(ThreadsTest, BatchingHoldsEventsUntilTheTimerAFlushOrAPurchaseButNeverTheSession) {
    TMEventThread thread(std::make_shared<TMDB>(kAccount, kSecret));
    thread.setBatchesEvents(true);
    thread.setBatchInterval(30);
    thread.eventQueue().push(std::shared_ptr<TMSAPI>(session));
    thread.start();
    ASSERT_TRUE(eventually([&] { return service.listed("sessions").size() == 1; })) << "the session goes at once";

    const struct {
        const char* trigger; // null: the batch timer
        bool isEvent;
        size_t listed;
    } cases[] = {{"flush", false, 2}, {nullptr, false, 4}, {"__iap__", true, 7}, {"end_session", true, 10}};
    for (const auto& test : cases) {
        // The rows of the last batch go only once its answer is back, after the service has listed it.
        ASSERT_TRUE(eventually([&] { return storedEvents() == 0; }));
        // Twins of one moment under the manual clock, each its own event.
        for (int i = 0; i < 2; ++i)
            thread.eventQueue().push(std::shared_ptr<TMSAPI>(event("held")));
        ASSERT_TRUE(eventually([&] { return storedEvents() == 2; }));
        ASSERT_TRUE(clock->awaitPending(1));
        EXPECT_EQ(listedEvents(), test.listed - 2 - (test.isEvent ? 1 : 0))
            << "held until " << (test.trigger ? test.trigger : "the timer");
        if (!test.trigger)
            EXPECT_NEAR(advanceToNextWait(), 30, 1e-3);
        else if (test.isEvent)
            thread.eventQueue().push(std::shared_ptr<TMSAPI>(event(test.trigger)));
        else
            thread.eventQueue().push(std::string(test.trigger));
        ASSERT_TRUE(eventually([&] { return listedEvents() == test.listed; })) << listedEvents();
        EXPECT_TRUE(service.listed("events").back().find("batched")->boolValue());
    }
    EXPECT_TRUE(eventually([&] { return storedEvents() == 0; }));
}

TEST_F(ThreadsTest, EventsPastTheBufferWaitInTheStoreAndGoInTheFollowingIntervals) {
    TMEventThread thread(std::make_shared<TMDB>(kAccount, kSecret));
    thread.setBatchesEvents(true);
    thread.setBatchInterval(30);
    // As many as one batch takes.
    thread.setMaximumBufferSize(60);
    thread.eventQueue().push(std::shared_ptr<TMSAPI>(session));
    thread.start();
    // The session is back (it counts among the records held until then).
    ASSERT_TRUE(eventually([&] {
        return service.listed("sessions").size() == 1 && TMDB(kAccount, kSecret).sessions().empty();
    }));
    for (int i = 0; i < 150; ++i)
        thread.eventQueue().push(std::shared_ptr<TMSAPI>(event("e" + std::to_string(i))));
    ASSERT_TRUE(eventually([&] { return storedEvents() == 150; }));
    for (size_t listed : {60u, 120u, 150u}) {
        EXPECT_NEAR(advanceToNextWait(), 30, 1e-3);
        ASSERT_TRUE(eventually([&] { return listedEvents() == listed; })) << listedEvents();
        ASSERT_TRUE(eventually([&] { return storedEvents() == 150 - listed; }));
    }
    const auto events = service.listed("events");
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].find("name")->stringValue(), "e" + std::to_string(i)) << "in the order recorded";
}

TEST_F(ThreadsTest, WhileTheServiceCannotBeReachedOnlyTheBufferIsHeldAndTheStoreKeepsTheRest) {
    TmService::setHost(std::nullopt);
    {
        TMEventThread thread(std::make_shared<TMDB>(kAccount, kSecret));
        thread.setMaximumBufferSize(50);
        thread.eventQueue().push(std::shared_ptr<TMSAPI>(session));
        for (int i = 0; i < 300; ++i)
            thread.eventQueue().push(std::shared_ptr<TMSAPI>(event("e" + std::to_string(i))));
        thread.start();
        ASSERT_TRUE(eventually([&] { return storedEvents() == 300; }));
        ASSERT_TRUE(clock->awaitPending(1)) << "the API thread backs off";
        thread.stop();
        EXPECT_LE(thread.heldEvents(), 50u + 1) << "the session beside the events";
    }
    // The service is back: everything goes, each once.
    TmService::setHost(service.host());
    TMEventThread thread(std::make_shared<TMDB>(kAccount, kSecret));
    thread.setMaximumBufferSize(50);
    thread.start();
    ASSERT_TRUE(eventually([&] { return listedEvents() == 300 && storedEvents() == 0; })) << listedEvents();
    EXPECT_EQ(service.listed("sessions").size(), 1u);
}

TEST_F(ThreadsTest, AStopKeepsEachRecordEitherAtTheServiceOrInTheStore) {
    std::vector<std::string> recorded;
    {
        TMEventThread thread(std::make_shared<TMDB>(kAccount, kSecret));
        thread.eventQueue().push(std::shared_ptr<TMSAPI>(session));
        thread.start();
        for (int i = 0; i < 200; ++i) {
            recorded.push_back("e" + std::to_string(i));
            ASSERT_TRUE(thread.add(std::shared_ptr<TMSAPI>(event(recorded.back()))));
        }
        // With the time to send or store every record, however loaded the machine.
        thread.stop(kPatience);
        EXPECT_FALSE(thread.add(std::shared_ptr<TMSAPI>(event("late")))) << "a stopped thread takes nothing";
    }
    std::vector<std::string> found;
    for (const core::Value& listed : service.listed("events"))
        found.push_back(listed.find("name")->stringValue());
    for (const auto& stored : TMDB(kAccount, kSecret).events())
        found.push_back(stored->name());
    std::sort(found.begin(), found.end());
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ(found, recorded);
}

TEST_F(ThreadsTest, AStopGivesARequestUnderWayHalfASecondThenGivesItUp) {
    // A service that takes the connection and never answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    TmService::setHost("127.0.0.1:" + std::to_string(ntohs(address.sin_port)));

    TMEventThread thread(std::make_shared<TMDB>(kAccount, kSecret));
    thread.eventQueue().push(std::shared_ptr<TMSAPI>(session));
    thread.start();
    ASSERT_TRUE(eventually([&] { return TMDB(kAccount, kSecret).sessions().size() == 1; }));
    // The request under way: its connection has come.
    const timeval patience{kPatience.count(), 0};
    ::setsockopt(listener, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    thread.stop();
    EXPECT_EQ(TMDB(kAccount, kSecret).sessions().size(), 1u) << "the unsent session waits for the next start";
    // The request was given up, its connection closed: one left to run would close only at the end of
    // its own minute, long after half of it, which no load on the machine makes of a request given up.
    const timeval halfTheRequestsMinute{30, 0};
    ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &halfTheRequestsMinute, sizeof halfTheRequestsMinute);
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::recv(peer, chunk, sizeof chunk, 0)) > 0) {
    }
    EXPECT_TRUE(got == 0 || errno == ECONNRESET) << "still open";
    ::close(peer);
    ::close(listener);
}

TEST_F(ThreadsTest, RowsGoWhenTheirRecordIsDoneOrGivenUpAndStayWhileItIsRetried) {
    TMEventThread thread(std::make_shared<TMDB>(kAccount, kSecret));
    thread.eventQueue().push(std::shared_ptr<TMSAPI>(session));
    thread.start();
    ASSERT_TRUE(eventually([&] { return service.listed("sessions").size() == 1; }));
    service.script("event", {{"status", "refused"}});
    thread.eventQueue().push(std::shared_ptr<TMSAPI>(event("refused")));
    thread.eventQueue().push(std::shared_ptr<TMSAPI>(event("taken")));
    ASSERT_TRUE(eventually([&] { return listedEvents() == 1 && storedEvents() == 0; }));
    EXPECT_EQ(TMDB(kAccount, kSecret).sessions().size(), 0u);

    service.script("event", {{"no_answer", true}}, 0);
    thread.eventQueue().push(std::shared_ptr<TMSAPI>(event("retried")));
    ASSERT_TRUE(eventually([&] { return queries("event").size() == 3; })) << "asked once, without an answer";
    ASSERT_TRUE(clock->awaitPending(1)) << "the API thread backs off";
    EXPECT_EQ(storedEvents(), 1u);
}

// Something between the game and the service (a proxy, a captive portal, a wrong address) answers with
// a page of its own for a while: no answer, the records are kept and tried again with the back-off,
// and they reach the service once it answers. A portal may send the requests on to its login page, its
// address holding the request's own, which that page then finds too long or malformed: a refusal of a
// request the redirect made, not of the record's. Once the portal lets the game through, a redirect to
// the service leads to the service's own answers.
TEST_F(ThreadsTest, APageFromSomethingBetweenKeepsTheRecordsUntilTheServiceAnswers) {
    const struct {
        const char* what;
        int status;    // the page's
        bool redirect; // whether the requests are redirected to it, and then to the service
    } cases[] = {
        {"a page in the service's place", 404, false},
        {"a refusal in the service's place", 403, false},
        {"a login page reached through a redirect, finding its address malformed", 400, true},
        {"a login page reached through a redirect, finding its address too long", 414, true},
        {"a login page reached through a redirect, finding its header fields too large", 431, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        std::atomic<bool> between = true;
        std::atomic<int> pages = 0;
        net::testing::LoopbackServer<> relay;
        relay.server().Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
            const bool login = request.path == "/login";
            if (test.redirect && !login) {
                response.set_redirect(between ? "/login?from=" + core::percentEscape(request.target)
                                              : "http://" + service.host() + request.target,
                                      between ? 302 : 301);
                return;
            }
            if (between) {
                ++pages;
                response.status = test.status;
                response.set_content("<html><body><h1>" + std::to_string(test.status) + "</h1></body></html>",
                                     "text/html");
                return;
            }
            httplib::Client upstream("http://" + service.host());
            const auto answer = upstream.Get(request.target);
            response.status = answer ? answer->status : 502;
            if (answer)
                response.set_content(answer->body, answer->get_header_value("Content-Type").c_str());
        });
        ASSERT_TRUE(relay.start());
        // The device known to the service already: the pages meet the records' own requests.
        ASSERT_TRUE(TmID::initKey(kAccount, kSecret));
        TmService::setHost("127.0.0.1:" + std::to_string(relay.port()));
        const size_t listedBefore = listedRecords();
        const core::LogCapture log;
        {
            TMEventThread thread(std::make_shared<TMDB>(kAccount, kSecret));
            recordFirstLaunch(thread);
            thread.start();
            // Asked, given a page, asked again after the back-off, given a page again.
            ASSERT_TRUE(eventually([&] { return pages == 1; })) << pages << " pages";
            advanceToNextWait();
            ASSERT_TRUE(eventually([&] { return pages == 2; }));
            ASSERT_TRUE(clock->awaitPending(1));
            EXPECT_EQ(TMDB(kAccount, kSecret).sessions().size(), 1u);
            EXPECT_EQ(storedEvents(), 2u);
            EXPECT_EQ(listedRecords(), listedBefore);

            between = false;
            advanceToNextWait();
            EXPECT_TRUE(eventually([&] {
                return listedRecords() == listedBefore + 3 && storedEvents() == 0 &&
                       TMDB(kAccount, kSecret).sessions().empty();
            }));
            EXPECT_TRUE(thread.stop(kPatience));
        }
        for (const std::string& line : log.messages())
            EXPECT_EQ(line.find("refused"), std::string::npos) << line;
        session = std::make_shared<TMSession>(kAccount, kSecret); // the next run's
    }
}

// A server on the loopback interface that answers each connection with a large HTML page, as a portal
// or a proxy may in the service's place, all at once, and notes when its reader lets the connection go.
class LargePageServer {
public:
    explicit LargePageServer(size_t bytes) {
        std::string lines;
        while (lines.size() < 64 << 10)
            lines.append("<p><a href=\"#top\">").append(100, 'x').append("</a></p>\n");
        std::string body = "<html><body>";
        body.reserve(bytes + lines.size());
        while (body.size() < bytes)
            body += lines;
        body += "</body></html>";
        m_answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
                   "\r\n\r\n" + body;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listener, 8) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LargePageServer() {
        ::shutdown(m_listener, SHUT_RDWR); // ends the accept
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(m_port); }
    // Connections whose reader has let them go, having read what it would.
    int letGo() const { return m_letGo; }
    // Whether a reader took a whole page.
    bool takenWhole() const { return m_takenWhole; }

private:
    void serve() {
        for (int peer; (peer = ::accept(m_listener, nullptr, nullptr)) >= 0;) {
            std::string request;
            char chunk[4096];
            for (ssize_t got; request.find("\r\n\r\n") == std::string::npos && (got = ::recv(peer, chunk, sizeof chunk, 0)) > 0;)
                request.append(chunk, static_cast<size_t>(got));
            size_t sent = 0;
            while (sent < m_answer.size()) {
                const ssize_t wrote = ::send(peer, m_answer.data() + sent, m_answer.size() - sent, MSG_NOSIGNAL);
                if (wrote <= 0)
                    break;
                sent += static_cast<size_t>(wrote);
            }
            m_takenWhole = m_takenWhole || sent == m_answer.size();
            while (::recv(peer, chunk, sizeof chunk, 0) > 0) {
            }
            ::close(peer);
            ++m_letGo;
        }
    }

    std::string m_answer;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_letGo = 0;
    std::atomic<bool> m_takenWhole = false;
    std::thread m_thread;
};

// The end comes as a page of tens of megabytes has come in the service's place. Its reading and
// parsing must not outlast the end, nor make the end say a thread is stuck in a call to the system:
// the page is let go at the bound of an answer, unread and unparsed past it, the transfer is no
// answer, and the record waits in the store for the next start.
TEST_F(ThreadsTest, TheEndComingAsALargePageArrivesEndsTheThreadInTime) {
    ASSERT_TRUE(TmID::initKey(kAccount, kSecret)); // with the service, before the page stands in its place
    const LargePageServer page(60 << 20);
    TmService::setHost(page.host());
    const core::LogCapture log;
    TMEventThread thread(std::make_shared<TMDB>(kAccount, kSecret));
    thread.eventQueue().push(std::shared_ptr<TMSAPI>(session));
    thread.start();
    ASSERT_TRUE(eventually([&] { return page.letGo() == 1; })) << "the page was read as far as it would be";
    EXPECT_FALSE(page.takenWhole());
    EXPECT_TRUE(thread.stop(kPatience));
    for (const std::string& line : log.messages())
        EXPECT_EQ(line.find("stuck"), std::string::npos) << line;
    EXPECT_EQ(TMDB(kAccount, kSecret).sessions().size(), 1u) << "the session waits for the next start";
}

// Another program's hold on the store, which it made (with the device known from a launch before),
// from its making until release(): on its write lock, or on the whole file in exclusive locking mode,
// which keeps readers out too (until the program ends).
class HeldStore {
public:
    enum class Hold { WriteLock, Exclusive };

    explicit HeldStore(Hold hold = Hold::WriteLock) {
        std::filesystem::path path;
        {
            TMDB made(kAccount, kSecret);
            EXPECT_TRUE(made.sessionReady() && made.eventReady());
            made.setDeviceKeys({TmDeviceKey("TMID", "D1", "", true)});
            path = made.filePath();
        }
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_other), SQLITE_OK);
        if (hold == Hold::Exclusive) {
            EXPECT_EQ(sqlite3_exec(m_other, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        EXPECT_EQ(sqlite3_exec(m_other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~HeldStore() {
        release();
        sqlite3_close(m_other);
    }
    HeldStore(const HeldStore&) = delete;
    HeldStore& operator=(const HeldStore&) = delete;

    void release() {
        if (sqlite3_get_autocommit(m_other) == 0) {
            EXPECT_EQ(sqlite3_exec(m_other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        }
    }

private:
    sqlite3* m_other = nullptr;
};

TEST_F(ThreadsTest, RecordsTheStoreCouldNotTakeWhileAnotherProgramHeldItAreStoredOnceItIsFree) {
    // Nothing can be sent: a record not stored would be lost at the end.
    TmService::setHost(std::nullopt);
    HeldStore held;
    TMEventThread thread(std::make_shared<TMDB>(kAccount, kSecret));
    recordFirstLaunch(thread);
    thread.start();
    // The API thread backs off with the session; the event thread waits to store again.
    ASSERT_TRUE(clock->awaitPending(2));
    EXPECT_TRUE(TMDB(kAccount, kSecret).sessions().empty());
    EXPECT_EQ(storedEvents(), 0u);

    held.release();
    EXPECT_NEAR(advanceToNextWait(), TMEventThread::kStoreRetry, 0.1);
    EXPECT_TRUE(eventually([&] { return TMDB(kAccount, kSecret).sessions().size() == 1 && storedEvents() == 2; }));
}

TEST_F(ThreadsTest, ARecordTheStoreCouldNotTakeIsSentAtTheStopRatherThanLost) {
    {
        HeldStore held; // to the end
        TMEventThread thread(std::make_shared<TMDB>(kAccount, kSecret));
        thread.eventQueue().push(std::shared_ptr<TMSAPI>(session));
        thread.start();
        // The end comes before the API thread has had the session.
        thread.stop(kPatience);
    }
    const auto sessions = service.listed("sessions");
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].find("session")->stringValue(), session->sessionId());
    EXPECT_TRUE(TMDB(kAccount, kSecret).sessions().empty()) << "sent, so not stored";
}

TEST_F(ThreadsTest, AStoreHeldInExclusiveModeHoldsUpNeitherTheEndNorTheRecords) {
    const HeldStore held(HeldStore::Hold::Exclusive);
    const core::LogCapture log;
    {
        // An end whose patience has run out at once gives up the store's waits too, and ends, the store
        // held all the while.
        TMEventThread thread(std::make_shared<TMDB>(kAccount, kSecret));
        thread.start();
        thread.stop(0ms);
    }
    {
        TMEventThread thread(std::make_shared<TMDB>(kAccount, kSecret));
        recordFirstLaunch(thread);
        thread.start();
        // The end comes before the API thread has had them: they go then.
        thread.stop(kPatience);
    }
    EXPECT_EQ(service.listed("sessions").size(), 1u) << "sent without the store";
    EXPECT_EQ(listedEvents(), 2u);
    const auto said = log.messages();
    EXPECT_EQ(std::count_if(said.begin(), said.end(),
                            [](const std::string& line) {
                                return line.find("another program holds the store") != std::string::npos;
                            }),
              1);
}

// A run shorter than the store's wait for another program's hold: its end goes to sending what the
// store could not take, and what cannot be sent either is said lost, in one line.
TEST_F(ThreadsTest, ARunThatEndsWhileAnotherProgramHoldsTheStoreSendsItsRecordsOrSaysTheyAreLost) {
    const struct {
        HeldStore::Hold hold;
        bool service;
    } cases[] = {
        {HeldStore::Hold::WriteLock, true},
        {HeldStore::Hold::Exclusive, true},
        {HeldStore::Hold::WriteLock, false},
        {HeldStore::Hold::Exclusive, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.hold == HeldStore::Hold::Exclusive ? "exclusive" : "write lock") +
                     (test.service ? ", the service there" : ", no service"));
        // Each case on a data root of its own: a first hold of each store.
        const core::TemporaryFolder ownRoot;
        core::FileLocations::setShared(
            core::FileLocations::underRoot(ownRoot.path(), previousLocations.resources));
        TmService::setHost(test.service ? std::optional(service.host()) : std::nullopt);
        const size_t listedBefore = listedRecords();
        const HeldStore held(test.hold);
        const core::LogCapture log;
        {
            TMEventThread thread(std::make_shared<TMDB>(kAccount, kSecret));
            recordFirstLaunch(thread);
            thread.start();
            // With the time to send what can be sent, however loaded the machine.
            EXPECT_TRUE(thread.stop(kPatience));
        }
        const size_t listed = listedRecords() - listedBefore;
        size_t saidLost = 0;
        size_t saidHeld = 0;
        for (const std::string& line : log.messages()) {
            if (const size_t lost = line.find(" records of this run are lost"); lost != std::string::npos)
                saidLost += std::stoul(line.substr(line.find("analytics: ") + 11, lost));
            saidHeld += line.find("another program holds the store") != std::string::npos;
        }
        EXPECT_EQ(listed + saidLost, 3u) << listed << " listed, " << saidLost << " said lost";
        // Sent at the end when the service is there; else said lost.
        EXPECT_EQ(test.service ? listed : saidLost, 3u);
        EXPECT_EQ(saidHeld, 1u);
        session = std::make_shared<TMSession>(kAccount, kSecret); // the next run's
    }
}

// A record whose sending blocks in a call to the system that nothing gives up, until it is let go.
class StuckInTheSystem : public TMSAPI, public TMAPIEvent {
public:
    StuckInTheSystem()
        : TMSAPI(kAccount, kSecret) {
        EXPECT_EQ(::pipe(m_pipe), 0);
    }
    ~StuckInTheSystem() override {
        ::close(m_pipe[0]);
        ::close(m_pipe[1]);
    }
    TMAPIEvent* apiEvent() override { return this; }
    int sent() const override { return 1; }
    int send() override {
        m_stuck = true;
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(m_pipe[0], &byte, 1);
        return 1;
    }
    bool batchable() const override { return false; }
    std::string description() const override { return "stuck"; }

    bool stuck() const { return m_stuck; }
    void letGo() { [[maybe_unused]] const ssize_t written = ::write(m_pipe[1], "", 1); }

private:
    int m_pipe[2] = {-1, -1};
    std::atomic<bool> m_stuck = false;
};

TEST_F(ThreadsTest, AThreadStuckInACallToTheSystemDoesNotHoldTheEndUp) {
    const auto stuck = std::make_shared<StuckInTheSystem>();
    {
        TMEventThread thread(std::make_shared<TMDB>(kAccount, kSecret));
        thread.eventQueue().push(std::shared_ptr<TMSAPI>(stuck));
        thread.start();
        ASSERT_TRUE(eventually([&] { return stuck->stuck(); }));
        // The thread is let go only once the end is over: an end that waited for it would never be.
        EXPECT_FALSE(thread.stop());
        stuck->letGo(); // the thread ends, and the object, which it uses until then, goes
    }
}

TEST_F(ThreadsTest, RecordsOfAKilledProcessComeBackAtTheNextStartSessionsFirst) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Nothing can be sent: the records wait in the store when the process dies.
        TmService::setHost(std::nullopt);
        auto thread = new TMEventThread(std::make_shared<TMDB>(kAccount, kSecret));
        recordFirstLaunch(*thread);
        thread->start();
        eventually([&] { return storedEvents() == 2; });
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(storedEvents(), 2u);

    TMEventThread thread(std::make_shared<TMDB>(kAccount, kSecret));
    thread.start();
    ASSERT_TRUE(eventually([&] { return listedEvents() == 2; }));
    EXPECT_EQ(service.listed("sessions").at(0).find("session")->stringValue(), session->sessionId());
    const auto events = service.listed("events");
    EXPECT_EQ(events[0].find("name")->stringValue(), "newUser");
    EXPECT_EQ(events[1].find("name")->stringValue(), "iPad");
    std::vector<std::string> order;
    for (const core::Value& request : service.listed("requests"))
        order.push_back(request.find("endpoint")->stringValue());
    EXPECT_EQ(order, (std::vector<std::string>{"resolve", "start", "event", "event"}));
    EXPECT_TRUE(eventually([&] { return storedEvents() == 0 && TMDB(kAccount, kSecret).sessions().empty(); }));
}

} // namespace
} // namespace zm
