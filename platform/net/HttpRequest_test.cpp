/*
 * Tests net::perform against a LoopbackServer running httplib handlers on the local machine. A
 * fixture registers echo, redirect and large-body routes before starting its server. The tests
 * send requests and check the status, headers, body, redirect count, and the HttpFailure code each
 * refused or failed request carries. Standalone tests build their own servers for a closed port, a
 * handler that stays silent past the timeout, and an HTTPS server with a self-signed certificate.
 */
#include "platform/net/HttpRequest.h"
#include "platform/net/testing/LoopbackServer.h"
#include "platform/net/testing/TestCertificate.h"

#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

namespace net {
namespace {

using testing::LoopbackServer;

// A success is recorded as a test failure and mapped to Transport, so a comparison with any other
// failure also fails.
HttpFailure failureOf(const core::Result<HttpResponse>& result) {
    EXPECT_FALSE(result.ok());
    return result.ok() ? HttpFailure::Transport : static_cast<HttpFailure>(result.error().code);
}

class HttpRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Answers 203, so a status other than 200 can be checked to pass through; X-Seen echoes
        // the X-Asked header.
        server.server().Get("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.status = 203;
            response.set_header("X-Seen", request.get_header_value("X-Asked"));
            response.set_content("query " + request.get_param_value("q"), "text/plain");
        });
        server.server().Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("posted " + request.body, "text/plain");
        });
        server.server().Put("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("put " + request.body, "text/plain");
        });
        server.server().Get("/moved", [](const httplib::Request&, httplib::Response& response) {
            // A relative redirect, resolved against the server's own address.
            response.set_redirect("/echo?q=after");
        });
        server.server().Get("/elsewhere", [](const httplib::Request&, httplib::Response& response) {
            // A redirect to a file address; perform must refuse to follow it.
            response.set_redirect("file:///etc/hostname");
        });
        server.server().Get("/large", [](const httplib::Request&, httplib::Response& response) {
            // Exactly 100 bytes, the size the limit test is built on.
            response.set_content(std::string(100, 'x'), "text/plain");
        });
        // Routes are registered before the server starts.
        ASSERT_TRUE(server.start());
    }

    LoopbackServer<> server;
};

TEST_F(HttpRequestTest, AnswersCarryStatusHeadersAndBodyWhateverTheStatus) {
    // %20 reaches the handler decoded, so the body reads "a b".
    const auto answer = perform({.url = server.url("/echo?q=a%20b"), .headers = {{"X-Asked", "yes"}}});
    ASSERT_TRUE(answer.ok()) << answer.error().text();
    EXPECT_EQ(answer->status, 203);
    EXPECT_EQ(answer->body, "query a b");
    // Lower-case "x-seen" still finds "X-Seen".
    EXPECT_EQ(answer->header("x-seen"), "yes");
    EXPECT_EQ(answer->header("Content-Type"), "text/plain");
    EXPECT_EQ(answer->header("X-Missing"), std::nullopt);

    // A 404 is an answer, not an Error.
    const auto missing = perform({.url = server.url("/nothing")});
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing->status, 404);
}

TEST_F(HttpRequestTest, BodiesGoWithTheirMethod) {
    const struct {
        const char* method;
        const char* expected;
    } cases[] = {{"POST", "posted a=1&b=2"}, {"PUT", "put a=1&b=2"}};
    for (const auto& test : cases) {
        // The same body through both methods; each reply names the handler that received it.
        const auto answer = perform({.method = test.method, .url = server.url("/echo"), .body = "a=1&b=2"});
        ASSERT_TRUE(answer.ok()) << test.method;
        EXPECT_EQ(answer->body, test.expected);
    }
}

TEST_F(HttpRequestTest, RedirectsAreFollowedOnlyToWebAddresses) {
    const auto moved = perform({.url = server.url("/moved")});
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(moved->status, 203);
    EXPECT_EQ(moved->body, "query after");
    // The redirect's Location header was cleared when the next status line arrived.
    EXPECT_EQ(moved->header("Location"), std::nullopt) << "only the final response's headers are kept";
    EXPECT_EQ(moved->redirects, 1) << "the answer is to a request the redirect made";
    EXPECT_EQ(perform({.url = server.url("/echo")})->redirects, 0);

    // Reaching the file scheme by redirect and asking for it directly both give BadRequest.
    EXPECT_EQ(failureOf(perform({.url = server.url("/elsewhere")})), HttpFailure::BadRequest);
    EXPECT_EQ(failureOf(perform({.url = "file:///etc/hostname"})), HttpFailure::BadRequest);
}

TEST_F(HttpRequestTest, WhatCannotBeSentSafelyIsRefusedBeforeSending) {
    // A CRLF inside a value would add a header of its own, so the request is refused.
    EXPECT_EQ(failureOf(perform({.url = server.url("/echo"), .headers = {{"X-Asked", "a\r\nX-Injected: 1"}}})),
              HttpFailure::BadRequest);
    // A space in the method would change the request line.
    EXPECT_EQ(failureOf(perform({.method = "GET /x", .url = server.url("/echo")})), HttpFailure::BadRequest);
    EXPECT_EQ(failureOf(perform({.url = "not a url"})), HttpFailure::BadRequest);
}

TEST_F(HttpRequestTest, AnAnswerLargerThanTheLimitIsNoAnswer) {
    // A body of exactly the limit is allowed; one byte over is TooLarge.
    EXPECT_TRUE(perform({.url = server.url("/large"), .maximumBodySize = 100}).ok());
    EXPECT_EQ(failureOf(perform({.url = server.url("/large"), .maximumBodySize = 99})), HttpFailure::TooLarge);
}

TEST(HttpRequest, AClosedPortIsUnreachable) {
    LoopbackServer<> server;
    ASSERT_TRUE(server.start());
    const std::string url = server.url("/");
    // The URL names a port that was just closed, so the connection is refused.
    server.stop();
    EXPECT_EQ(failureOf(perform({.url = url})), HttpFailure::Unreachable);
}

TEST(HttpRequest, AServerThatKeepsSilentTimesOut) {
    std::mutex mutex;
    std::condition_variable released;
    // Declared before server, so release and the mutex outlive the server and its handler thread.
    bool release = false;
    LoopbackServer<> server;
    server.server().Get("/", [&](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
        response.set_content("late", "text/plain");
    });
    ASSERT_TRUE(server.start());
    // The handler blocks, so only the 100 ms timeout ends the request.
    EXPECT_EQ(failureOf(perform({.url = server.url("/"), .timeout = std::chrono::milliseconds(100)})),
              HttpFailure::TimedOut);
    {
        std::lock_guard lock(mutex);
        // Releasing the handler after perform has returned lets the server's thread finish before
        // the server is destroyed.
        release = true;
    }
    released.notify_all();
}

TEST(HttpRequest, AnHttpsPeerWhoseCertificateDoesNotVerifyGetsNothingUntilItsAuthorityIsTrusted) {
    core::TemporaryFolder folder;
    const auto certificate = folder.path() / "certificate.pem";
    const auto key = folder.path() / "key.pem";
    ASSERT_TRUE(testing::writeSelfSignedCertificate(certificate, key));
    bool reached = false;
    LoopbackServer<httplib::SSLServer> server(certificate.c_str(), key.c_str());
    ASSERT_TRUE(server.server().is_valid());
    server.server().Get("/", [&](const httplib::Request&, httplib::Response& response) {
        reached = true;
        response.set_content("secret", "text/plain");
    });
    ASSERT_TRUE(server.start());
    // Verification fails before any request is sent, so the handler is never reached.
    EXPECT_EQ(failureOf(perform({.url = server.url("/", "https")})), HttpFailure::Insecure);
    EXPECT_FALSE(reached);

    // Trusting the self-signed certificate as the authority lets the same server verify.
    const auto trusted = perform({.url = server.url("/", "https"), .certificateAuthorities = certificate});
    ASSERT_TRUE(trusted.ok()) << trusted.error().text();
    EXPECT_EQ(trusted->body, "secret");
}

} // namespace
} // namespace net
