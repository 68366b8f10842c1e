/*
 * Drives CLGWebClient against a loopback HTTP server with two routes. /answer replies with a body,
 * content type and status chosen in its query, and /spi/headers replies with the request's headers
 * and its q parameter as JSON. awaitResponse turns a completion callback into a future with a time
 * limit. The tests check body decoding by content type, header merging, errors for an unexpected
 * status, the synchronous form and a transport failure.
 */
#include "crashlog/service/CLGWebClient.h"
#include "platform/core/Json.h"
#include "platform/core/testing/Eventually.h"
#include "platform/net/testing/LoopbackServer.h"

#include <future>

#include <gtest/gtest.h>

namespace zm {
namespace {

using net::testing::LoopbackServer;

// The response a completion received (null when none came).
std::shared_ptr<const CLGWebResponse> awaitResponse(const std::function<void(CLGWebClient::Completion)>& start) {
    // The promise is shared so that a completion arriving late on another thread still has it
    // alive after this function has returned on a timeout.
    auto promise = std::make_shared<std::promise<std::shared_ptr<const CLGWebResponse>>>();
    auto future = promise->get_future();
    start([promise](std::shared_ptr<const CLGWebResponse> response) { promise->set_value(std::move(response)); });
    // A completion that does not come within kPatience yields null instead of blocking forever;
    // the tests then fail on their non-null assertions.
    if (future.wait_for(core::testing::kPatience) != std::future_status::ready)
        return nullptr;
    return future.get();
}

class CLGWebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // "/answer?type=T&body=B&status=N" answers B as T with status N.
        server.server().Get("/answer", [](const httplib::Request& request, httplib::Response& response) {
            response.status = request.has_param("status") ? std::stoi(request.get_param_value("status")) : 200;
            response.set_content(request.get_param_value("body"), request.get_param_value("type"));
        });
        // Answers the headers it was sent, as JSON.
        server.server().Get("/spi/headers", [](const httplib::Request& request, httplib::Response& response) {
            core::Dictionary headers;
            for (const auto& [name, value] : request.headers)
                headers.set(name, value);
            // The decoded q parameter is sent back so a test can see that an escape in the
            // request's path reached the server intact.
            headers.set("query", request.get_param_value("q"));
            response.set_content(core::toJson(headers), "application/json");
        });
        ASSERT_TRUE(server.start());
        // The base URL has a path of its own, /base/, which each test's path replaces because
        // those paths start with "/".
        client = CLGWebClient::create(server.url("/base/"));
    }

    std::shared_ptr<const CLGWebResponse> get(const std::string& path) {
        return awaitResponse([&](CLGWebClient::Completion done) {
            client->startRequest(CLGWebRequest::requestWithMethod("GET", path), std::move(done));
        });
    }

    LoopbackServer<> server;
    std::shared_ptr<CLGWebClient> client;
};

std::string answerPath(const std::string& type, const std::string& body) {
    // Both values are escaped so that blanks, semicolons and similar characters in a content type
    // or body stay inside one query parameter; for example "a b" becomes a%20b.
    return "/answer?type=" + CLGWebClient::escapeURLString(type) + "&body=" + CLGWebClient::escapeURLString(body);
}

TEST_F(CLGWebClientTest, DecodesTheBodyByItsContentType) {
    const std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>a</key><integer>1</integer></dict></plist>)";
    // Each case pairs a content type and body with the value the body should decode to and with
    // whether decoding sets an error; responseData must equal the raw body in every case.
    const struct {
        const char* name;
        std::string type;
        std::string body;
        core::Value decoded;
        bool error;
    } cases[] = {
        {"JSON beside other parameters", "application/json; charset=utf-8", R"({"a":1})", core::Dictionary{{"a", 1}}, false},
        {"property list", "application/x-plist", plist, core::Dictionary{{"a", 1}}, false},
        {"HTML stays raw bytes", "text/html", "<p>hi</p>", core::Value(core::asBytes("<p>hi</p>")), false},
        {"an empty body is nothing", "application/json", "", core::Value(), false},
        {"malformed JSON is nothing, without error", "application/json", "{", core::Value(), false},
        {"a malformed property list is an error", "application/x-plist", "<plist", core::Value(), true},
    };
    for (const auto& c : cases) {
        const auto response = get(answerPath(c.type, c.body));
        ASSERT_TRUE(response) << c.name;
        EXPECT_EQ(response->statusCode, 200u) << c.name;
        EXPECT_EQ(response->body, c.decoded) << c.name;
        EXPECT_EQ(response->error.has_value(), c.error) << c.name;
        EXPECT_EQ(response->responseData, c.body) << c.name;
        EXPECT_EQ(response->wasSuccessful(), !c.error) << c.name;
    }
}

TEST_F(CLGWebClientTest, ARequestsHeaderBeatsTheClientsDefault) {
    client->addValue("default", "X-Default");
    client->addValue("default", "X-Both");
    // The %20 in the query must survive resolve unchanged; the server decodes it to "a b".
    auto request = CLGWebRequest::requestWithMethod("GET", "/spi/headers?q=a%20b");
    // The request's own header spells the name in a different case and still replaces the default,
    // so header names are matched regardless of case.
    request->addValueForHTTPHeaderField("own", "x-both");
    const auto response = awaitResponse([&](CLGWebClient::Completion done) { client->startRequest(request, std::move(done)); });
    ASSERT_TRUE(response && response->wasSuccessful());
    EXPECT_EQ(response->requestURL, server.url("/spi/headers?q=a%20b"));
    const core::Value& seen = response->body;
    EXPECT_EQ(seen.find("X-Default")->stringValue(), "default");
    EXPECT_EQ(seen.find("x-both")->stringValue(), "own");
    EXPECT_EQ(seen.find("Accept")->stringValue(), "application/json, application/x-plist");
    EXPECT_EQ(seen.find("query")->stringValue(), "a b");
}

TEST_F(CLGWebClientTest, AnUnexpectedStatusBecomesAnErrorOnlyWhereAStatusIsExpected) {
    // The appended status makes /answer reply 201 with a plain-text body.
    const std::string created = answerPath("text/plain", "made") + "&status=201";
    const auto expected201 = awaitResponse([&](CLGWebClient::Completion done) {
        client->startRequest(CLGWebRequest::requestWithMethod("GET", created), 201, std::move(done));
    });
    ASSERT_TRUE(expected201);
    EXPECT_TRUE(expected201->wasSuccessful());

    const auto expected200 = awaitResponse([&](CLGWebClient::Completion done) {
        client->startRequest(CLGWebRequest::requestWithMethod("GET", created), 200, std::move(done));
    });
    // The transport succeeded, but 201 is not the expected 200, so the client's own error domain
    // and code are attached.
    ASSERT_TRUE(expected200 && expected200->error);
    EXPECT_EQ(expected200->error->domain, kCLGWebClientErrorDomain);
    EXPECT_EQ(expected200->error->code, kCLGWebClientUnexpectedStatus);

    // Without an expected status, a 404 arrives with no error, yet wasSuccessful is false, so
    // success also depends on the status.
    const auto missing = get("/nothing-here");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->statusCode, 404u);
    EXPECT_FALSE(missing->error) << "a status is no error by itself";
    EXPECT_FALSE(missing->wasSuccessful());
}

TEST_F(CLGWebClientTest, TheSynchronousFormsAnswerOnTheCallingThread) {
    std::shared_ptr<const CLGWebResponse> response;
    // The callback writes straight into a local without a future, since the synchronous form calls
    // it on this thread before returning.
    client->syncStartRequest(CLGWebRequest::requestWithMethod("GET", answerPath("application/json", "[1]")), 200,
                             [&](std::shared_ptr<const CLGWebResponse> answer) { response = std::move(answer); });
    ASSERT_TRUE(response && response->wasSuccessful());
    EXPECT_EQ(response->body, core::Value(core::Array{1}));

    const auto posted = awaitResponse([&](CLGWebClient::Completion done) { client->getPath("/nothing-here", std::move(done)); });
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->statusCode, 404u);
}

TEST(CLGWebClient, ATransportFailureReachesTheCallerAndTheTransactionIsLetGo) {
    LoopbackServer<> closed;
    ASSERT_TRUE(closed.start());
    const std::string url = closed.url("/");
    // The server is stopped after its URL is taken, so the port is known but nothing answers and
    // the transfer fails without any HTTP status.
    closed.stop();
    auto client = CLGWebClient::create(url);
    const auto response = awaitResponse([&](CLGWebClient::Completion done) {
        client->startRequest(CLGWebRequest::requestWithMethod("GET", "/x"), std::move(done));
    });
    ASSERT_TRUE(response && response->error);
    EXPECT_EQ(response->error->domain, net::kHttpErrorDomain);
    EXPECT_EQ(response->statusCode, 0u);
    EXPECT_TRUE(response->body.isNull());
    // The running set lets the transaction go on the client's queue just after the caller has its answer.
    EXPECT_TRUE(core::testing::eventually([&] { return client->runningTransactions() == 0; }));
}

} // namespace
} // namespace zm
