/*
 * Runs the analytics-service program as a process of its own, which keeps its store in a file
 * inside a temporary folder, and talks to it over HTTP. `status` sends one request and returns its
 * status, `signedRequest` builds a query signed the way the service checks it, and `atOnce`
 * releases many identical requests together. Some tests also work on the store file directly: SQL
 * makes it refuse writes, or hand-made files are read by the program's listing mode. The fixture's
 * members are built in order: the folder, then the database path inside it, then the process that
 * serves that file.
 */
#include "analytics/testing/AnalyticsServiceProcess.h"
#include "platform/core/Digest.h"
#include "platform/core/Json.h"
#include "platform/core/PropertyList.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/net/HttpRequest.h"
#include "tools/analytics-service/ServiceStore.h"
#include "tools/service-host/testing/StoreFile.h"
#include "tools/service-host/testing/StoreListing.h"
#include "tools/service-host/testing/TakenPort.h"
#include "tools/service-host/testing/UnusableDatabases.h"

#include <filesystem>
#include <fstream>
#include <latch>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace zm {
namespace {

constexpr const char* kAccount = "zembrixgames";
constexpr const char* kSecret = "Ab3dE6gH";
// An event query with no identity (r), so each time it is taken it is held as an event of its own.
constexpr const char* kEvent = "&k=TMID&u=D1&n=newUser&e=%7B%7D&s=S1&t=0.25";

// The analytics-service program itself, keeping what it holds in a file the test can reach.
class AnalyticsServiceProgramTest : public ::testing::Test {
protected:
    // Gives 0 when `perform` gets no response at all, so a service that is down fails every status
    // check. Every POST carries the same event script, so the answers of the control routes here
    // differ only by path and token.
    long status(const std::string& method, const std::string& path, net::HttpHeaders headers = {}) {
        net::HttpRequest request;
        request.method = method;
        request.url = "http://" + service.host() + path;
        request.headers = std::move(headers);
        if (method == "POST")
            request.body = R"({"endpoint": "event", "answer": {"status": "scripted"}})";
        const auto response = net::perform(request);
        return response ? response->status : 0;
    }
    // The request of `endpoint` for `query`, signed with `secret`.
    static std::string signedRequest(const std::string& query, const std::string& secret = kSecret,
                                     const std::string& endpoint = "event") {
        // The signature is the SHA-1 hex of the secret followed by the signed text, which runs
        // from "?a=" up to the "&h=" that is appended after it. With query "&k=TMID", the hash
        // covers the secret followed by "?a=" + kAccount + "&k=TMID".
        const std::string signedText = std::string("?a=") + kAccount + query;
        return "/api/v1/" + endpoint + signedText + "&h=" + core::sha1Hex(secret + signedText);
    }
    // Runs SQL on the fixture's database file while the service holds it open; the static overload
    // takes any file.
    void onTheStore(const char* sql) const { testing::onTheStore(database, sql); }
    static void onTheStore(const std::string& file, const char* sql) { testing::onTheStore(file, sql); }

    static testing::StoreListing listingOf(const std::filesystem::path& file) {
        // Lists the file with the program at ANALYTICS_SERVICE_PROGRAM, giving its exit status and
        // its output.
        return testing::listingOf(ANALYTICS_SERVICE_PROGRAM, file);
    }

    // The answers to `count` identical requests for `path` sent at the same moment, each on a
    // connection of its own: their property lists, nothing for a request not answered 200.
    std::vector<std::optional<core::Dictionary>> atOnce(const std::string& path, int count) {
        std::vector<std::optional<core::Dictionary>> answers(count);
        // Each sender waits at `arrive_and_wait` until all `count` threads have arrived, so the
        // requests leave as close together as the threads allow.
        std::latch ready(count);
        std::vector<std::jthread> senders;
        for (int i = 0; i < count; ++i) {
            // `i` is captured by value, and thread `i` alone writes `answers[i]`. The vector is
            // sized before any thread starts, so no lock is needed.
            senders.emplace_back([&, i] {
                net::HttpRequest request;
                request.url = "http://" + service.host() + path;
                ready.arrive_and_wait();
                const auto response = net::perform(request);
                if (!response || response->status != 200)
                    return;
                // A body that is not a dictionary property list leaves the slot empty, and the
                // caller treats that like a refused request.
                if (auto plist = core::parsePropertyList(response->body); plist && plist->asDictionary())
                    answers[i] = *plist->asDictionary();
            });
        }
        // Clearing joins every jthread, and it must come before the return: the return value is
        // built before locals are destroyed, so without it `answers` could be moved while senders
        // still write into it.
        senders.clear();
        return answers;
    }

    // The members are destroyed in reverse order, so the process is gone before its folder is
    // removed.
    core::TemporaryFolder folder;
    const std::string database = (folder.path() / "held.sqlite").string();
    testing::AnalyticsServiceProcess service{kAccount, kSecret, database};
};

TEST_F(AnalyticsServiceProgramTest, OnlyTheTokenOpensTheControlRoutesAndOnlyASignedRequestIsKept) {
    ASSERT_TRUE(service.running());
    // No header, the token with one character added, the token without "Bearer ", and "Bearer "
    // with no token.
    const struct {
        const char* method;
        const char* path;
        net::HttpHeaders headers;
    } refused[] = {
        {"GET", "/list", {}},
        {"POST", "/script", {}},
        {"GET", "/list", {{"Authorization", "Bearer " + service.controlToken() + "0"}}},
        {"GET", "/list", {{"Authorization", service.controlToken()}}},
        {"POST", "/script", {{"Authorization", "Bearer "}}},
    };
    for (const auto& attempt : refused)
        EXPECT_EQ(status(attempt.method, attempt.path, attempt.headers), 401) << attempt.method << " " << attempt.path;

    // A wrong secret and an account the service does not know (with a hash that is not even one)
    // are both 403, and an unknown endpoint is 404. None of them may leave a request in the store.
    EXPECT_EQ(status("GET", signedRequest(kEvent, "not the secret")), 403);
    EXPECT_EQ(status("GET", "/api/v1/event?a=someone" + std::string(kEvent) + "&h=0"), 403);
    EXPECT_EQ(status("GET", "/api/v1/unknown?a=x"), 404);
    EXPECT_TRUE(service.listed("requests").empty()) << "nothing kept of a request before its signature holds";

    // One correctly signed event leaves exactly one request and one event.
    EXPECT_EQ(status("GET", signedRequest(kEvent)), 200);
    EXPECT_EQ(service.listed("requests").size(), 1u);
    EXPECT_EQ(service.listed("events").size(), 1u);
}

TEST_F(AnalyticsServiceProgramTest, AnEventTheStoreRefusesIsAnsweredAsFailedAndKeptWhenSentAgain) {
    ASSERT_TRUE(service.running());
    // The trigger makes every insert into events fail inside SQLite, as a full disk would. The
    // service must answer 500, so the client keeps the event and sends it again.
    onTheStore("CREATE TRIGGER full BEFORE INSERT ON events BEGIN SELECT RAISE(FAIL, 'the disk is full'); END");
    EXPECT_EQ(status("GET", signedRequest(kEvent)), 500);
    EXPECT_TRUE(service.listed("events").empty());

    // Once the trigger is dropped, the same request is taken and held once.
    onTheStore("DROP TRIGGER full");
    EXPECT_EQ(status("GET", signedRequest(kEvent)), 200);
    EXPECT_EQ(service.listed("events").size(), 1u);
}

TEST_F(AnalyticsServiceProgramTest, AStartSentManyTimesAtOnceIsHeldOnceAndAnsweredAlikeEachTime) {
    ASSERT_TRUE(service.running());
    constexpr int kRounds = 30;
    for (int round = 0; round < kRounds; ++round) {
        // Each round starts a new session S<round> of device D1, sent by 16 identical requests at
        // once. The cr value is the same in every round.
        const std::string start = "&k=TMID&u=D1&s=S" + std::to_string(round) + "&cr=0";
        for (const auto& answer : atOnce(signedRequest(start, kSecret, "start"), 16)) {
            ASSERT_TRUE(answer) << round;
            // The device's first session, and only that one, is its first time, whoever asks.
            EXPECT_EQ(answer->find("first_time")->boolValue(), round == 0) << round;
        }
    }
    // One session per round, however many of the 16 copies raced: 30 in all.
    EXPECT_EQ(service.listed("sessions").size(), static_cast<size_t>(kRounds));
}

TEST_F(AnalyticsServiceProgramTest, ListingADatabaseThatIsNotThereSaysSoAndMakesNone) {
    const auto missing = folder.path() / "none.sqlite";
    // A missing path exits with status 1, prints that message, and must not create the file.
    const testing::StoreListing listing = listingOf(missing);
    EXPECT_EQ(listing.exitStatus, 1);
    EXPECT_EQ(listing.output, "analytics-service: there is no database at " + missing.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(AnalyticsServiceProgramTest, ListingReadsAStoreAsItIsAndChangesNothing) {
    ASSERT_TRUE(service.running());
    ASSERT_EQ(status("GET", signedRequest(kEvent)), 200);

    // A store no service holds, read-only in a read-only folder.
    const auto shut = folder.path() / "shut";
    std::filesystem::create_directory(shut);
    {
        // The store is opened in its own block, so it is closed before its file and folder lose
        // their write permissions.
        auto store = std::move(ServiceStore::open((shut / "held.sqlite").string()).value());
        store->addEvent({kAccount, "S1", "R1", "tap", "{}", 0.25, std::nullopt, 0, false, 1.7e9});
    }
    std::filesystem::permissions(shut / "held.sqlite", std::filesystem::perms::owner_read);
    // The folder keeps read and exec only, so nothing, a journal included, can be made beside the
    // file.
    std::filesystem::permissions(shut, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // A store an earlier service made: no identities or times of arrival, a session held twice.
    const auto earlier = folder.path() / "earlier.sqlite";
    onTheStore(earlier.string(), R"(
        CREATE TABLE devices (id INTEGER PRIMARY KEY, account TEXT NOT NULL, signature TEXT NOT NULL);
        CREATE TABLE device_keys (device INTEGER NOT NULL, keyspace TEXT NOT NULL, uniqueid TEXT NOT NULL,
            canonical INTEGER NOT NULL, UNIQUE (device, keyspace, uniqueid));
        CREATE TABLE sessions (serial INTEGER PRIMARY KEY, account TEXT, sid TEXT, device INTEGER, details TEXT);
        CREATE TABLE events (serial INTEGER PRIMARY KEY, account TEXT, sid TEXT, name TEXT, args TEXT, delta_t FLOAT,
            unix_t FLOAT, lag FLOAT, batched INTEGER);
        CREATE TABLE requests (serial INTEGER PRIMARY KEY, endpoint TEXT, query TEXT);
        INSERT INTO sessions(account, sid, device, details) VALUES ('a', 'S1', 1, '{}'), ('a', 'S1', 1, '{}');)");
    const auto empty = folder.path() / "empty.sqlite";
    // A file of zero bytes.
    std::ofstream{empty};
    // Files SQLite would wait on for ever.
    const auto fifo = folder.path() / "fifo.sqlite";
    // Opening a FIFO blocks until a writer appears; the listing must name it instead of waiting.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto journalFifo = folder.path() / "journal.sqlite";
    // A copy of a real store, with a FIFO where its rollback journal would be.
    std::filesystem::copy_file(shut / "held.sqlite", journalFifo);
    ASSERT_EQ(::mkfifo((journalFifo.string() + "-journal").c_str(), 0600), 0);

    // Each entry gives the message that follows the file's name; nullptr means the store must be
    // listed like any other.
    const testing::StoreToList stores[] = {
        {"a store its service holds open", database, nullptr},
        {"a read-only store in a read-only folder", shut / "held.sqlite", nullptr},
        {"an earlier store", earlier, " was made by an earlier analytics-service (its table sessions has no column "
                                      "received_t): serving it once brings it up to date, and it can be listed then\n"},
        {"an empty file", empty, " is not a store of the analytics service (it has no table devices)\n"},
        {"a FIFO", fifo, " is a FIFO, not a file\n"},
        {"a store with a FIFO for its journal", journalFifo, "-journal beside it is a FIFO, not a file\n"},
    };
    testing::expectListings(ANALYTICS_SERVICE_PROGRAM, "analytics-service", "events", stores);
    // Gives the folder back its write permission, so the temporary folder can be removed.
    std::filesystem::permissions(shut, std::filesystem::perms::owner_all);
}

TEST_F(AnalyticsServiceProgramTest, ADatabaseSQLiteWouldWaitOnIsRefusedInEveryMode) {
    // The account option reaches the program as "--account NAME:SECRET", in the form
    // ServiceOptions requires.
    testing::expectUnusableDatabasesRefused(ANALYTICS_SERVICE_PROGRAM, "analytics-service",
                                            std::string("--account ") + kAccount + ":" + kSecret, folder.path());
}

TEST_F(AnalyticsServiceProgramTest, AServiceThatCannotHaveItsPortLeavesNoFileItMade) {
    testing::expectATakenPortLeavesNoFileMade(ANALYTICS_SERVICE_PROGRAM, "analytics-service",
                                              std::string("--account ") + kAccount + ":" + kSecret, folder.path());
}

} // namespace
} // namespace zm
