#pragma once

#include "platform/core/FileDescriptor.h"
#include "platform/core/Result.h"
#include "tools/service-host/TlsCredentials.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace zm {

class PeerStream;

// One request as a stand-in service takes it.
struct ServiceHttpRequest {
    std::string method;
    std::string target; // as it came: "/api/v1/start?a=...&h=..."
    std::vector<std::pair<std::string, std::string>> fields; // the header fields, in order
    std::string body;

    // The value of the first header field of that name (in any case), "" when there is none.
    std::string field(std::string_view name) const;
};

struct ServiceHttpResponse {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
};

// A small HTTP/1.1 server on 127.0.0.1 for the stand-in services, in clear or over TLS. Each connection
// carries one request and its answer on a thread of its own, then is closed. A body comes with its Content-Length
// ("Expect: 100-continue" is answered). Sizes are bounded: a longer request line is answered 414,
// longer header fields 431, a longer body 413, a body without a length 411 and a malformed request
// 400. Time and connections are bounded too, so that slow peers cannot keep others out: a request
// (with its TLS handshake) not whole within its time is answered 408; a connection past the most open
// at once takes the place of the one that has been reading its request the longest, which is let go,
// and is answered 503 at once (closed, over TLS) only when every connection open has its request
// whole; so is a request whose body would take the bodies held at once past their bound. The most open
// at once keeps descriptors in reserve for the handlers' own files and for taking a peer in: where the
// process may open few, fewer connections are open at once, and a connection that ends gives its
// descriptor back at once. An answer goes at the pace its reader takes it: a reader is let go once it
// takes nothing for a while, or falls behind the slowest pace a reader may keep.
//
// Thread safety: stop() may be called from any thread; the rest from the thread that owns the server.
// The handler runs on the connections' threads, several at once.
class LoopbackHttpServer {
public:
    struct Limits {
        size_t requestLine = 64 << 10;
        size_t headerFields = 16 << 10;
        size_t body = 1 << 20;
        std::chrono::milliseconds requestTime{5000}; // from the connection to the end of the body
        size_t connections = 512;                    // open at once (each a thread and a descriptor), at most
        size_t heldBodies = 256 << 20;               // the bodies of the requests at hand, together
        std::chrono::milliseconds answerStall{5000}; // the longest a reader may take no byte of the answer
        size_t slowestReader = 16 << 10;             // bytes a second a reader takes, on the whole, at least
    };
    using Handler = std::function<ServiceHttpResponse(const ServiceHttpRequest&)>;

    // Over TLS when given `tls`.
    LoopbackHttpServer(Handler handler, Limits limits, std::optional<TlsCredentials> tls = std::nullopt);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Listens on 127.0.0.1 at `port` (0: a free one); answers the port. The descriptors the process may
    // open from then on bound the connections open at once.
    core::Result<int> listen(int port);
    // Answers connections until stop(), then ends those still open and returns once their threads
    // have ended.
    void serve();
    // Makes serve() return (at once when it has not begun).
    void stop();

    // "https" over TLS, else "http".
    const char* scheme() const { return m_tls ? "https" : "http"; }

private:
    struct Connection {
        core::FileDescriptor socket;
        std::thread thread;
        bool reading = true; // guarded by m_lock: its request is not whole yet
        bool letGo = false;  // guarded by m_lock: to make room for another
        std::atomic<bool> finished = false;
    };

    // Takes the next peer in; false when the process is out of descriptors, and the listener waits for
    // a connection to end.
    bool accept();
    void answer(Connection& connection);
    // Reads the request, whole by `deadline`, and answers what to send back; nothing when the peer left
    // first, or the connection was let go.
    std::optional<ServiceHttpResponse> exchange(Connection& connection, PeerStream& peer,
                                                std::chrono::steady_clock::time_point deadline);
    // Whether the whole answer went to a reader that kept taking it.
    bool sendAnswer(PeerStream& peer, const ServiceHttpResponse& response) const;
    // Joins and forgets the connections whose threads have ended.
    void forgetFinished();
    // Lets go of the connection that has been reading its request the longest, if one is; answers
    // whether it did. m_lock is held.
    bool letSlowestGo();

    const Handler m_handler;
    const Limits m_limits;
    const std::optional<TlsCredentials> m_tls;
    size_t m_mostAtOnce = 0;              // connections open at once, at most
    std::atomic<size_t> m_heldBodies = 0; // bytes of the bodies taken in by connections
    core::FileDescriptor m_listener;
    core::FileDescriptor m_stopRequest;   // an eventfd, readable once stop() was called
    core::FileDescriptor m_connectionEnd; // an eventfd, readable once a connection has ended
    std::mutex m_lock;
    std::list<Connection> m_connections; // guarded by m_lock
};

} // namespace zm
