#include "analytics/testing/AnalyticsServiceProcess.h"
#include "platform/core/Digest.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/net/HttpRequest.h"
#include "tools/service-host/testing/StoreFile.h"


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
    // The event request for `query`, signed with `secret`.
    static std::string signedRequest(const std::string& query, const std::string& secret = kSecret) {
        const std::string signedText = std::string("?a=") + kAccount + query;
        return "/api/v1/event" + signedText + "&h=" + core::sha1Hex(secret + signedText);
    }
    void onTheStore(const char* sql) const { testing::onTheStore(database, sql); }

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

} // namespace
} // namespace zm
