#include "analytics/testing/AnalyticsServiceProcess.h"
#include "platform/core/Digest.h"
#include "platform/core/PropertyList.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/net/HttpRequest.h"
#include "tools/service-host/testing/StoreFile.h"

#include <cstdio>
#include <filesystem>
#include <latch>
#include <thread>

#include <sys/wait.h>

#include <gtest/gtest.h>

namespace zm {
namespace {

constexpr const char* kAccount = "zembrixgames";
constexpr const char* kSecret = "Ab3dE6gH";
constexpr const char* kEvent = "&k=TMID&u=D1&n=newUser&e=%7B%7D&s=S1&t=0.25";

// The analytics-service program itself, keeping what it holds in a file the test can reach.
class AnalyticsServiceProgramTest : public ::testing::Test {
protected:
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
        const std::string signedText = std::string("?a=") + kAccount + query;
        return "/api/v1/" + endpoint + signedText + "&h=" + core::sha1Hex(secret + signedText);
    }
    void onTheStore(const char* sql) const { testing::onTheStore(database, sql); }

    // The answers to `count` identical requests for `path` sent at the same moment, each on a
    // connection of its own: their property lists, nothing for a request not answered 200.
    std::vector<std::optional<core::Dictionary>> atOnce(const std::string& path, int count) {
        std::vector<std::optional<core::Dictionary>> answers(count);
        std::latch ready(count);
        std::vector<std::jthread> senders;
        for (int i = 0; i < count; ++i) {
            senders.emplace_back([&, i] {
                net::HttpRequest request;
                request.url = "http://" + service.host() + path;
                ready.arrive_and_wait();
                const auto response = net::perform(request);
                if (!response || response->status != 200)
                    return;
                if (auto plist = core::parsePropertyList(response->body); plist && plist->asDictionary())
                    answers[i] = *plist->asDictionary();
            });
        }
        senders.clear();
        return answers;
    }

    core::TemporaryFolder folder;
    const std::string database = (folder.path() / "held.sqlite").string();
    testing::AnalyticsServiceProcess service{kAccount, kSecret, database};
};

TEST_F(AnalyticsServiceProgramTest, OnlyTheTokenOpensTheControlRoutesAndOnlyASignedRequestIsKept) {
    ASSERT_TRUE(service.running());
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

    EXPECT_EQ(status("GET", signedRequest(kEvent, "not the secret")), 403);
    EXPECT_EQ(status("GET", "/api/v1/event?a=someone" + std::string(kEvent) + "&h=0"), 403);
    EXPECT_EQ(status("GET", "/api/v1/unknown?a=x"), 404);
    EXPECT_TRUE(service.listed("requests").empty()) << "nothing kept of a request before its signature holds";

    EXPECT_EQ(status("GET", signedRequest(kEvent)), 200);
    EXPECT_EQ(service.listed("requests").size(), 1u);
    EXPECT_EQ(service.listed("events").size(), 1u);
}

TEST_F(AnalyticsServiceProgramTest, AnEventTheStoreRefusesIsAnsweredAsFailedAndKeptWhenSentAgain) {
    ASSERT_TRUE(service.running());
    onTheStore("CREATE TRIGGER full BEFORE INSERT ON events BEGIN SELECT RAISE(FAIL, 'the disk is full'); END");
    EXPECT_EQ(status("GET", signedRequest(kEvent)), 500);
    EXPECT_TRUE(service.listed("events").empty());

    onTheStore("DROP TRIGGER full");
    EXPECT_EQ(status("GET", signedRequest(kEvent)), 200);
    EXPECT_EQ(service.listed("events").size(), 1u);
}

TEST_F(AnalyticsServiceProgramTest, AStartSentManyTimesAtOnceIsHeldOnceAndAnsweredAlikeEachTime) {
    ASSERT_TRUE(service.running());
    constexpr int kRounds = 30;
    for (int round = 0; round < kRounds; ++round) {
        const std::string start = "&k=TMID&u=D1&s=S" + std::to_string(round) + "&cr=0";
        for (const auto& answer : atOnce(signedRequest(start, kSecret, "start"), 16)) {
            ASSERT_TRUE(answer) << round;
            // The device's first session, and only that one, is its first time, whoever asks.
            EXPECT_EQ(answer->find("first_time")->boolValue(), round == 0) << round;
        }
    }
    EXPECT_EQ(service.listed("sessions").size(), static_cast<size_t>(kRounds));
}

TEST_F(AnalyticsServiceProgramTest, ListingADatabaseThatIsNotThereSaysSoAndMakesNone) {
    const auto missing = folder.path() / "none.sqlite";
    const std::string command = std::string(ANALYTICS_SERVICE_PROGRAM) + " --database " + missing.string() + " --list 2>&1";
    FILE* output = popen(command.c_str(), "r");
    ASSERT_TRUE(output);
    char said[256] = "";
    ASSERT_TRUE(std::fgets(said, sizeof said, output));
    EXPECT_EQ(WEXITSTATUS(pclose(output)), 1);
    EXPECT_EQ(std::string(said), "analytics-service: there is no database at " + missing.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

} // namespace
} // namespace zm
