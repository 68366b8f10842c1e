#include "tools/service-host/LoopbackHttpServer.h"

#include "platform/core/FileDescriptor.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/testing/Eventually.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/testing/TestCertificate.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace std::chrono_literals;
using core::testing::eventually;
using core::testing::kPatience;

// Whether the server answered that a request came too late for it (408): on a loaded machine a test
// may take longer than the short time a server of the test gives a request. Such a look measures
// nothing, and is taken again.
bool tooLate(const std::string& answer) {
    return answer.starts_with("HTTP/1.1 408 Request Timeout\r\n");
}

// Answers each request with what it took: "METHOD TARGET-LENGTH BODY".
ServiceHttpResponse echo(const ServiceHttpRequest& request) {
    return ServiceHttpResponse{200, "text/plain",
                               request.method + " " + std::to_string(request.target.size()) + " " + request.body};
}

core::FileDescriptor connectTo(int port) {
    core::FileDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return socket;
}

// An echoing server (or one with the given handler) with the given limits, serving on a thread of its
// own until it goes.
struct ServingServer {
    explicit ServingServer(LoopbackHttpServer::Limits limits, std::optional<TlsCredentials> tls = std::nullopt,
                           LoopbackHttpServer::Handler handler = echo)
        : server(std::move(handler), limits, std::move(tls)) {
        const auto bound = server.listen(0);
        EXPECT_TRUE(bound) << bound.error().description;
        port = bound ? *bound : 0;
        serving = std::thread([this] { server.serve(); });
    }
    ~ServingServer() {
        server.stop();
        serving.join();
    }

    LoopbackHttpServer server;
    int port = 0;
    std::thread serving;
};

class LoopbackHttpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto bound = server.listen(0);
        ASSERT_TRUE(bound) << bound.error().description;
        port = *bound;
        serving = std::thread([this] { server.serve(); });
    }
    void TearDown() override {
        server.stop();
        if (serving.joinable())
            serving.join();
    }

    core::FileDescriptor connectToServer() const { return connectTo(port); }

    static std::string readToEnd(int socket) {
        std::string received;
        char chunk[4096];
        for (ssize_t got; (got = ::recv(socket, chunk, sizeof chunk, 0)) > 0;)
            received.append(chunk, static_cast<size_t>(got));
        return received;
    }

    // Sends `request` as it stands and answers all the server sent back before closing.
    static std::string exchange(int port, const std::string& request) {
        const core::FileDescriptor socket = connectTo(port);
        EXPECT_EQ(::send(socket.get(), request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
        return readToEnd(socket.get());
    }
    std::string exchange(const std::string& request) const { return exchange(port, request); }

    // Times no loaded machine reaches: a peer is cut off only when the test means it to be.
    LoopbackHttpServer server{echo, {.requestTime = kPatience, .answerStall = kPatience}};
    int port = 0;
    std::thread serving;
};

TEST_F(LoopbackHttpServerTest, AnswersRequestsWithinTheLimitsAndRefusesOthersByName) {
    const std::string longTarget = "/api/v1/event?e=" + std::string(30000, 'a');
    const std::string tooLongTarget = "/api/v1/event?e=" + std::string(64 << 10, 'a');
    const struct {
        const char* what;
        std::string request;
        std::string answer; // the start of it
    } cases[] = {
        {"a 30,000-byte target", "GET " + longTarget + " HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK\r\n"},
        {"a body", "POST /script HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", "HTTP/1.1 200 OK\r\n"},
        {"a request line past 64 KiB", "GET " + tooLongTarget + " HTTP/1.1\r\n\r\n", "HTTP/1.1 414 URI Too Long\r\n"},
        {"header fields past 16 KiB", "GET / HTTP/1.1\r\nCookie: " + std::string(17 << 10, 'c') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
        {"a body past 1 MiB", "POST /script HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n", "HTTP/1.1 413 Content Too Large\r\n"},
        {"a chunked body", "POST /script HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         "HTTP/1.1 411 Length Required\r\n"},
        {"no request line", "hello\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {"a target that is no path", "GET http://elsewhere/ HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {"a field without a colon", "GET / HTTP/1.1\r\nHost\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {"a length that is no number", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {"another protocol", "GET / HTTP/2.0\r\n\r\n", "HTTP/1.1 505 HTTP Version Not Supported\r\n"},
    };
    for (const auto& test : cases) {
        const std::string answer = exchange(test.request);
        EXPECT_TRUE(answer.starts_with(test.answer)) << test.what << ": " << answer.substr(0, 80);
    }
    EXPECT_TRUE(exchange("POST /script HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello").ends_with("\r\n\r\nPOST 7 hello"));
    EXPECT_TRUE(exchange("GET " + longTarget + " HTTP/1.1\r\n\r\n").ends_with("\r\n\r\nGET 30016 "));

    // A peer that waits to be told to go on with its body is told so.
    const core::FileDescriptor waiting = connectToServer();
    const std::string head = "POST /script HTTP/1.1\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n";
    ::send(waiting.get(), head.data(), head.size(), MSG_NOSIGNAL);
    char interim[64] = "";
    ::recv(waiting.get(), interim, sizeof interim - 1, 0);
    EXPECT_STREQ(interim, "HTTP/1.1 100 Continue\r\n\r\n");
    ::send(waiting.get(), "hello", 5, MSG_NOSIGNAL);
    EXPECT_TRUE(readToEnd(waiting.get()).ends_with("\r\n\r\nPOST 7 hello"));
}

TEST_F(LoopbackHttpServerTest, AnswersLibcurlsLongRequestsAndBodies) {
    net::HttpRequest get;
    get.url = "http://127.0.0.1:" + std::to_string(port) + "/api/v1/event?e=" + std::string(30000, 'a');
    const auto got = net::perform(get);
    ASSERT_TRUE(got) << got.error().description;
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "GET 30016 ");

    net::HttpRequest post;
    post.method = "POST";
    post.url = "http://127.0.0.1:" + std::to_string(port) + "/script";
    post.body = std::string(512 << 10, 'b');
    const auto posted = net::perform(post);
    ASSERT_TRUE(posted) << posted.error().description;
    EXPECT_EQ(posted->body, "POST 7 " + post.body);
}

TEST_F(LoopbackHttpServerTest, AStopEndsTheConnectionsStillOpen) {
    // One peer says nothing, another leaves half way: neither holds the server.
    const core::FileDescriptor silent = connectToServer();
    {
        const core::FileDescriptor leaving = connectToServer();
        ::send(leaving.get(), "GET / HT", 8, MSG_NOSIGNAL);
    }
    EXPECT_TRUE(exchange("GET / HTTP/1.1\r\n\r\n").starts_with("HTTP/1.1 200 OK\r\n"));

    server.stop();
    serving.join();
    // Told nothing: a server that waited for its time to be up would have said so (408), after minutes.
    EXPECT_EQ(readToEnd(silent.get()), "") << "closed without an answer";

    LoopbackHttpServer stoppedFirst([](const ServiceHttpRequest&) { return ServiceHttpResponse{}; }, {});
    ASSERT_TRUE(stoppedFirst.listen(0));
    stoppedFirst.stop();
    stoppedFirst.serve(); // returns at once
}

TEST_F(LoopbackHttpServerTest, SlowPeersAreCutOffAndPeersPastTheMostAtOnceAreTurnedAway) {
    const std::string whole = "POST /script HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello";
    const auto trickle = [](int port) {
        core::FileDescriptor socket = connectTo(port);
        const std::string_view part = "POST /script HTTP/1.1\r\nContent-Length: 5\r\n\r\nhel";
        ::send(socket.get(), part.data(), part.size(), MSG_NOSIGNAL);
        return socket;
    };
    // Peers that never finish their requests leave the others served, and are told when their time is
    // up (a whole request answered too late for a loaded machine is tried again, beside new slow peers).
    EXPECT_TRUE(eventually([&] {
        ServingServer bounded({.requestTime = 500ms});
        const core::FileDescriptor slow[] = {trickle(bounded.port), trickle(bounded.port)};
        const std::string answer = exchange(bounded.port, whole);
        if (tooLate(answer))
            return false;
        EXPECT_TRUE(answer.ends_with("POST 7 hello")) << answer;
        for (const core::FileDescriptor& peer : slow)
            EXPECT_TRUE(tooLate(readToEnd(peer.get())));
        return true;
    }));
    {
        // Past the most at once, the peer that has been reading its request the longest is let go for
        // the new one.
        ServingServer bounded({.connections = 2});
        const core::FileDescriptor slow[] = {trickle(bounded.port), trickle(bounded.port)};
        EXPECT_TRUE(exchange(bounded.port, whole).ends_with("POST 7 hello"));
        EXPECT_EQ(readToEnd(slow[0].get()), "") << "let go without an answer";
        ::send(slow[1].get(), "lo", 2, MSG_NOSIGNAL);
        EXPECT_TRUE(readToEnd(slow[1].get()).ends_with("POST 7 hello")) << "the newer one is still answered";
    }
    {
        // Past the most at once while every peer has its request whole, the new one is turned away.
        std::mutex lock;
        std::condition_variable changed;
        int answering = 0;
        bool released = false;
        ServingServer bounded({.connections = 2}, std::nullopt, [&](const ServiceHttpRequest& request) {
            std::unique_lock held(lock);
            ++answering;
            changed.notify_all();
            changed.wait(held, [&] { return released; });
            return echo(request);
        });
        std::vector<std::thread> answered;
        for (int i = 0; i < 2; ++i)
            answered.emplace_back([&] { EXPECT_TRUE(exchange(bounded.port, whole).ends_with("POST 7 hello")); });
        {
            std::unique_lock held(lock);
            ASSERT_TRUE(changed.wait_for(held, kPatience, [&] { return answering == 2; }));
        }
        EXPECT_TRUE(exchange(bounded.port, whole).starts_with("HTTP/1.1 503 Service Unavailable\r\n"));
        {
            std::lock_guard held(lock);
            released = true;
            changed.notify_all();
        }
        for (std::thread& thread : answered)
            thread.join();
    }
}

// A server in a process that may open few descriptors: each connection takes one.
TEST(LoopbackHttpServerOfFewDescriptors, KeepsAnsweringAtItsLimit) {
    int portPipe[2];
    ASSERT_EQ(::pipe(portPipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        size_t open = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            ++open;
        const rlimit few{open + 32, open + 32};
        ::setrlimit(RLIMIT_NOFILE, &few);
        LoopbackHttpServer server(echo, {.requestTime = 300ms});
        const auto bound = server.listen(0);
        const int port = bound ? *bound : 0;
        [[maybe_unused]] const ssize_t written = ::write(portPipe[1], &port, sizeof port);
        server.serve();
        ::_exit(0);
    }
    int port = 0;
    ASSERT_EQ(::read(portPipe[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    ::close(portPipe[0]);
    ::close(portPipe[1]);
    ASSERT_GT(port, 0);
    // A peer left without an answer fails the test rather than holding it up.
    const auto connectWaiting = [&] {
        core::FileDescriptor socket = connectTo(port);
        const timeval patience{kPatience.count(), 0};
        ::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        return socket;
    };
    // What the server sent until it closed; "timed out" when it neither answered nor closed.
    const auto untilClosed = [](const core::FileDescriptor& socket) {
        std::string received;
        char chunk[4096];
        ssize_t got = 0;
        while ((got = ::recv(socket.get(), chunk, sizeof chunk, 0)) > 0)
            received.append(chunk, static_cast<size_t>(got));
        return got < 0 && errno == EAGAIN ? std::string("timed out") : received;
    };
    const auto answered = [&](const std::string& request) {
        const core::FileDescriptor socket = connectWaiting();
        ::send(socket.get(), request.data(), request.size(), MSG_NOSIGNAL);
        return untilClosed(socket);
    };
    // What a whole request was answered, asked again while it came too late; `before` each time first.
    const auto answeredInTime = [&](const std::string& request, const std::function<void()>& before) {
        std::string answer;
        eventually([&] {
            before();
            return !tooLate(answer = answered(request));
        });
        return answer;
    };
    const std::string whole = "POST /script HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello";

    // A burst of peers that say nothing, far past what it can hold: each is let go or told its time is
    // up, and gives its descriptor back.
    {
        std::vector<core::FileDescriptor> idle;
        for (int i = 0; i < 100; ++i)
            idle.push_back(connectWaiting());
        for (const core::FileDescriptor& peer : idle) {
            const std::string said = untilClosed(peer);
            EXPECT_TRUE(said.empty() || said.starts_with("HTTP/1.1 408 Request Timeout\r\n")) << said;
        }
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(answeredInTime(whole, [] {}).ends_with("POST 7 hello"))
            << "after the burst, request " << i;

    // Slow peers keep coming, and stay: the real requests are answered in their place.
    std::vector<core::FileDescriptor> slow;
    const auto moreSlowPeers = [&] {
        for (int i = 0; i < 40; ++i) {
            slow.push_back(connectWaiting());
            ::send(slow.back().get(), "POST /script HT", 15, MSG_NOSIGNAL);
        }
    };
    for (int round = 0; round < 5; ++round)
        EXPECT_TRUE(answeredInTime(whole, moreSlowPeers).ends_with("POST 7 hello"))
            << "among slow peers, request " << round;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST_F(LoopbackHttpServerTest, AReaderTakesALongAnswerAtItsOwnPaceUntilItStops) {
    constexpr size_t kAnswer = 6 << 20;
    ServingServer large({.requestTime = 100ms, .answerStall = 400ms}, std::nullopt,
                        [](const ServiceHttpRequest&) { return ServiceHttpResponse{200, "text/plain", std::string(kAnswer, 'x')}; });
    // Reads the answer in pieces, pausing after each; a pause of `stop` after the first megabyte.
    const auto read = [&](std::chrono::milliseconds stop) {
        core::FileDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const int small = 16 << 10;
        ::setsockopt(socket.get(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(large.port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::send(socket.get(), "GET / HTTP/1.1\r\n\r\n", 18, MSG_NOSIGNAL);
        size_t received = 0;
        bool paused = false;
        char chunk[64 << 10];
        for (ssize_t got; (got = ::recv(socket.get(), chunk, sizeof chunk, 0)) > 0;) {
            received += static_cast<size_t>(got);
            if (!paused && received > (1 << 20)) {
                paused = true;
                std::this_thread::sleep_for(stop);
            } else if (received % (512 << 10) < static_cast<size_t>(got)) {
                std::this_thread::sleep_for(25ms); // some 20 MB a second, for longer than a request may take
            }
        }
        return received;
    };
    // A reader the loaded machine held back past the server's times is no measurement: it reads again.
    EXPECT_TRUE(eventually([&] { return read(50ms) > kAnswer; })) << "the whole answer and its head";
    EXPECT_LT(read(1200ms), kAnswer) << "let go while it took nothing";
}

TEST_F(LoopbackHttpServerTest, BodiesHeldAtOnceStayWithinTheirBound) {
    ServingServer bounded({.requestTime = kPatience, .heldBodies = 8});
    const std::string_view part = "POST /script HTTP/1.1\r\nContent-Length: 6\r\n\r\nhel";
    const std::string over = "POST /script HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc";
    const std::string within = "POST /script HTTP/1.1\r\nContent-Length: 2\r\n\r\nab";
    // A peer that has announced 6 bytes holds them until its time is up, once the server has taken its
    // head. Until then a probe's 3 bytes may be held when the head comes, and the holder is the one
    // refused: it starts again then.
    core::FileDescriptor holding;
    ASSERT_TRUE(eventually([&] {
        holding = connectTo(bounded.port);
        ::send(holding.get(), part.data(), part.size(), MSG_NOSIGNAL);
        // A moment for the server to take the head, so that the probe is seldom first.
        std::this_thread::sleep_for(10ms);
        return exchange(bounded.port, over).starts_with("HTTP/1.1 503 Service Unavailable\r\n");
    }));
    ASSERT_TRUE(exchange(bounded.port, over).starts_with("HTTP/1.1 503 Service Unavailable\r\n"));
    EXPECT_TRUE(exchange(bounded.port, within).ends_with("POST 7 ab"));
    ::send(holding.get(), "lo!", 3, MSG_NOSIGNAL);
    EXPECT_TRUE(readToEnd(holding.get()).ends_with("POST 7 hello!"));
    EXPECT_TRUE(exchange(bounded.port, over).ends_with("POST 7 abc")) << "its share given back";
}

TEST_F(LoopbackHttpServerTest, OverTlsAnswersLibcurlAndCutsOffPeersThatStallTheHandshake) {
    core::TemporaryFolder folder;
    const auto certificate = folder.path() / "service.pem";
    const auto key = folder.path() / "service.key";
    ASSERT_TRUE(net::testing::writeSelfSignedCertificate(certificate, key));
    auto credentials = TlsCredentials::load(certificate, key);
    ASSERT_TRUE(credentials) << credentials.error().description;
    ServingServer secure({.requestTime = 1s, .connections = 4}, std::move(credentials).value());
    EXPECT_STREQ(secure.server.scheme(), "https");

    net::HttpRequest post;
    post.method = "POST";
    post.url = "https://127.0.0.1:" + std::to_string(secure.port) + "/script";
    post.body = std::string(300 << 10, 'b');
    post.certificateAuthorities = certificate;
    // Peers that open a connection and never finish the handshake, or say something that is no TLS,
    // beside a request of libcurl's. A second is all a request has: one that a loaded machine kept
    // past it (cut off, or told it came too late) is made again, beside new peers that stall.
    core::FileDescriptor silent;
    core::FileDescriptor stalling;
    std::optional<decltype(net::perform(post))> posted;
    ASSERT_TRUE(eventually([&] {
        silent = connectTo(secure.port);
        stalling = connectTo(secure.port);
        ::send(stalling.get(), "\x16\x03\x01", 3, MSG_NOSIGNAL);
        EXPECT_EQ(exchange(secure.port, "GET / HTTP/1.1\r\n\r\n").find("200 OK"), std::string::npos);
        posted = net::perform(post);
        return *posted && (*posted)->status != 408;
    })) << (*posted ? "408" : posted->error().description);
    EXPECT_EQ((*posted)->status, 200);
    EXPECT_EQ((*posted)->body, "POST 7 " + post.body);

    // Let go once the request's time is up.
    EXPECT_EQ(readToEnd(silent.get()), "");
    EXPECT_EQ(readToEnd(stalling.get()), "");

    post.certificateAuthorities.clear();
    EXPECT_FALSE(net::perform(post)) << "a certificate no authority vouches for";
}

TEST_F(LoopbackHttpServerTest, TlsCredentialsAreACertificateAndItsOwnKey) {
    core::TemporaryFolder folder;
    const auto certificate = folder.path() / "a.pem";
    const auto key = folder.path() / "a.key";
    const auto otherCertificate = folder.path() / "b.pem";
    const auto otherKey = folder.path() / "b.key";
    ASSERT_TRUE(net::testing::writeSelfSignedCertificate(certificate, key));
    ASSERT_TRUE(net::testing::writeSelfSignedCertificate(otherCertificate, otherKey));
    const struct {
        std::filesystem::path certificate;
        std::filesystem::path key;
        bool loads;
    } cases[] = {
        {certificate, key, true},
        {certificate, otherKey, false},
        {folder.path() / "none.pem", key, false},
        {key, key, false},
        {certificate, certificate, false},
    };
    for (const auto& test : cases) {
        const auto loaded = TlsCredentials::load(test.certificate, test.key);
        EXPECT_EQ(loaded.ok(), test.loads) << test.certificate << " " << test.key;
    }
}

TEST_F(LoopbackHttpServerTest, AHandlerTakesTheHeaderFieldsByNameInAnyCase) {
    ServiceHttpRequest request;
    request.fields = {{"Host", "x"}, {"authorization", "Bearer a"}, {"Authorization", "Bearer b"}};
    EXPECT_EQ(request.field("Authorization"), "Bearer a");
    EXPECT_EQ(request.field("HOST"), "x");
    EXPECT_EQ(request.field("Accept"), "");
}

} // namespace
} // namespace zm
