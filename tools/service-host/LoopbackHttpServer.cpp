#include "tools/service-host/LoopbackHttpServer.h"

#include "tools/service-host/HttpText.h"
#include "tools/service-host/PeerStream.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>

namespace zm {

namespace {

using namespace std::chrono_literals;

using Deadline = std::chrono::steady_clock::time_point;

// The pieces an answer goes in, each of which must go within the answer's stall time.
constexpr size_t kAnswerPiece = 64 << 10;
// How long, and for how many bytes, the rest of a refused request is read after the answer, so that
// closing with unread bytes does not reset the connection before the peer has read the answer.
constexpr auto kLingering = 1s;
constexpr size_t kMostLingering = 1 << 20;
// Descriptors no connection takes: for the handlers' own files (a store's journal or temporary file),
// and for taking a peer in past the most open at once, to let a slow one go for it.
constexpr size_t kDescriptorsInReserve = 16;
// How long the listener rests when the process is out of descriptors and no connection has ended.
constexpr int kOutOfDescriptorsRestMs = 100;

const char* reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "";
    }
}

ServiceHttpResponse refusal(int status, std::string why) {
    return {status, "text/plain", std::move(why) + "\n"};
}

std::string responseHead(const ServiceHttpResponse& response) {
    return "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) +
           "\r\nContent-Type: " + response.contentType + "\r\nContent-Length: " + std::to_string(response.body.size()) +
           "\r\nConnection: close\r\n\r\n";
}

using Received = PeerStream::Received;

// A share of the bytes that bodies may hold at once, given back when it ends.
class BodyShare {
public:
    BodyShare(std::atomic<size_t>& held, size_t bytes, size_t most)
        : m_held(held)
        , m_bytes(bytes) {
        if (m_held.fetch_add(bytes) + bytes > most) {
            m_held -= bytes;
            m_bytes = 0;
            m_granted = false;
        }
    }
    ~BodyShare() { m_held -= m_bytes; }
    BodyShare(const BodyShare&) = delete;
    BodyShare& operator=(const BodyShare&) = delete;

    explicit operator bool() const { return m_granted; }

private:
    std::atomic<size_t>& m_held;
    size_t m_bytes;
    bool m_granted = true;
};

struct RequestHead {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> fields;
    size_t contentLength = 0;
    bool chunked = false;
    bool expectsContinue = false;
};

// The request line and header fields of `head` (without the empty line that ends it), or the
// refusal of a malformed one.
std::variant<RequestHead, ServiceHttpResponse> parseHead(std::string_view head) {
    RequestHead parsed;
    const size_t lineEnd = std::min(head.find("\r\n"), head.size());
    const std::string_view line = head.substr(0, lineEnd);
    const size_t methodEnd = line.find(' ');
    const size_t targetEnd = line.rfind(' ');
    if (methodEnd == std::string_view::npos || targetEnd == methodEnd)
        return refusal(400, "expected METHOD TARGET HTTP/1.1");
    if (!line.substr(targetEnd + 1).starts_with("HTTP/1."))
        return refusal(505, "only HTTP/1.x is answered");
    parsed.method = line.substr(0, methodEnd);
    parsed.target = line.substr(methodEnd + 1, targetEnd - methodEnd - 1);
    if (!parsed.target.starts_with('/') || parsed.target.find(' ') != std::string::npos)
        return refusal(400, "the target must be a path");

    bool lengthGiven = false;
    for (size_t at = lineEnd; at < head.size();) {
        const size_t end = std::min(head.find("\r\n", at + 2), head.size());
        const std::string_view field = head.substr(at + 2, end - at - 2);
        at = end;
        const size_t colon = field.find(':');
        if (colon == std::string_view::npos || colon == 0 || field.front() == ' ' || field.front() == '\t')
            return refusal(400, "malformed header field");
        const std::string_view name = field.substr(0, colon);
        const std::string_view value = trimmed(field.substr(colon + 1));
        if (sameLetters(name, "Content-Length")) {
            size_t length = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
            if (error != std::errc() || end != value.data() + value.size() || (lengthGiven && length != parsed.contentLength))
                return refusal(400, "malformed Content-Length");
            parsed.contentLength = length;
            lengthGiven = true;
        } else if (sameLetters(name, "Transfer-Encoding")) {
            parsed.chunked = true;
        } else if (sameLetters(name, "Expect")) {
            parsed.expectsContinue = sameLetters(value, "100-continue");
        }
        parsed.fields.emplace_back(name, value);
    }
    return parsed;
}

// How many connections the descriptors the process may still open leave room for.
size_t descriptorsForConnections() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return SIZE_MAX;
    std::error_code error;
    size_t open = 0;
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end;
         entry.increment(error))
        ++open;
    const size_t kept = open + kDescriptorsInReserve;
    return limit.rlim_cur > kept ? static_cast<size_t>(limit.rlim_cur) - kept : 1;
}

void wake(const core::FileDescriptor& eventfd) {
    const uint64_t once = 1;
    [[maybe_unused]] const ssize_t written = ::write(eventfd.get(), &once, sizeof once);
}

} // namespace

std::string ServiceHttpRequest::field(std::string_view name) const {
    for (const auto& [fieldName, value] : fields) {
        if (sameLetters(fieldName, name))
            return value;
    }
    return {};
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, Limits limits, std::optional<TlsCredentials> tls)
    : m_handler(std::move(handler))
    , m_limits(limits)
    , m_tls(std::move(tls))
    , m_stopRequest(::eventfd(0, EFD_CLOEXEC))
    , m_connectionEnd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

LoopbackHttpServer::~LoopbackHttpServer() = default;

core::Result<int> LoopbackHttpServer::listen(int port) {
    const auto failure = [port](const char* what) {
        return core::Error{"LoopbackHttpServer", errno,
                           std::string("cannot ") + what + " 127.0.0.1:" + std::to_string(port) + ": " +
                               std::strerror(errno),
                           {}};
    };
    core::FileDescriptor listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener.valid())
        return failure("make a socket for");
    const int reuse = 1;
    ::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return failure("bind to");
    if (::listen(listener.get(), SOMAXCONN) != 0)
        return failure("listen on");
    socklen_t length = sizeof address;
    if (::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return failure("read the port of");
    m_listener = std::move(listener);
    m_mostAtOnce = std::min(m_limits.connections, descriptorsForConnections());
    return static_cast<int>(ntohs(address.sin_port));
}

void LoopbackHttpServer::serve() {
    pollfd watched[3] = {
        {m_listener.get(), POLLIN, 0}, {m_stopRequest.get(), POLLIN, 0}, {m_connectionEnd.get(), POLLIN, 0}};
    for (bool listening = true;;) {
        // Out of descriptors, peers wait in the backlog until a connection ends.
        watched[0].events = listening ? POLLIN : 0;
        const int ready = ::poll(watched, 3, listening ? -1 : kOutOfDescriptorsRestMs);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (watched[1].revents != 0)
            break;
        // A connection that ends gives its descriptor back now, whether or not a peer can be taken in.
        if (watched[2].revents != 0) {
            uint64_t ended = 0;
            [[maybe_unused]] const ssize_t read = ::read(m_connectionEnd.get(), &ended, sizeof ended);
            forgetFinished();
        }
        listening = listening || ready == 0 || watched[2].revents != 0;
        if (watched[0].revents & POLLIN)
            listening = accept();
    }
    std::lock_guard guard(m_lock);
    for (Connection& connection : m_connections)
        ::shutdown(connection.socket.get(), SHUT_RDWR);
    for (Connection& connection : m_connections)
        connection.thread.join();
    m_connections.clear();
}

void LoopbackHttpServer::stop() {
    wake(m_stopRequest);
}

bool LoopbackHttpServer::accept() {
    core::FileDescriptor socket(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!socket.valid()) {
        if (errno != EMFILE && errno != ENFILE && errno != ENOBUFS && errno != ENOMEM)
            return true;
        // Out of descriptors all the same (the handlers' own files took the reserve): a slow
        // connection makes room, and the peer waits in the backlog rather than the loop spinning on it.
        std::lock_guard guard(m_lock);
        letSlowestGo();
        return false;
    }
    std::lock_guard guard(m_lock);
    const auto open = [](const Connection& connection) { return !connection.letGo && !connection.finished; };
    const auto openAtOnce = static_cast<size_t>(std::count_if(m_connections.begin(), m_connections.end(), open));
    if (openAtOnce >= m_mostAtOnce && !letSlowestGo()) {
        // Said without waiting: a peer that does not read it loses only the answer. Over TLS it would
        // take a handshake; the peer sees the connection closed.
        const ServiceHttpResponse busy = refusal(503, "too many connections at once; try again");
        const std::string answer = responseHead(busy) + busy.body;
        if (!m_tls)
            ::send(socket.get(), answer.data(), answer.size(), MSG_NOSIGNAL);
        return true;
    }
    Connection& connection = m_connections.emplace_back();
    connection.socket = std::move(socket);
    try {
        connection.thread = std::thread([this, &connection] { answer(connection); });
    } catch (const std::system_error&) {
        m_connections.pop_back(); // no thread to spare: the peer sees the connection closed
    }
    return true;
}

bool LoopbackHttpServer::letSlowestGo() {
    // In the order they came: the first still reading has been reading the longest.
    const auto slowest = std::find_if(m_connections.begin(), m_connections.end(), [](const Connection& open) {
        return open.reading && !open.letGo && !open.finished;
    });
    if (slowest == m_connections.end())
        return false;
    // Its thread hears the end at once, and ends without an answer.
    ::shutdown(slowest->socket.get(), SHUT_RDWR);
    slowest->letGo = true;
    return true;
}

void LoopbackHttpServer::forgetFinished() {
    std::lock_guard guard(m_lock);
    m_connections.remove_if([](Connection& connection) {
        if (!connection.finished)
            return false;
        connection.thread.join();
        return true;
    });
}

void LoopbackHttpServer::answer(Connection& connection) {
    // A TLS write to a peer that left raises SIGPIPE on this thread; it must not end the program.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);

    PeerStream peer(connection.socket.get(), m_tls ? m_tls->context() : nullptr);
    const Deadline deadline = std::chrono::steady_clock::now() + m_limits.requestTime;
    if (peer.open(deadline)) {
        if (const auto response = exchange(connection, peer, deadline); response && sendAnswer(peer, *response))
            peer.finish(std::chrono::steady_clock::now() + kLingering, kMostLingering);
    }
    // The peer hears the end now, whatever ended it; the descriptor goes with the connection, at once.
    ::shutdown(connection.socket.get(), SHUT_RDWR);
    connection.finished = true;
    wake(m_connectionEnd);
}

bool LoopbackHttpServer::sendAnswer(PeerStream& peer, const ServiceHttpResponse& response) const {
    const std::string answer = responseHead(response) + response.body;
    const auto began = std::chrono::steady_clock::now();
    const auto atTheSlowestPace = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(static_cast<double>(answer.size()) / static_cast<double>(std::max<size_t>(m_limits.slowestReader, 1))));
    const Deadline whole = began + m_limits.answerStall + atTheSlowestPace;
    for (std::string_view rest = answer; !rest.empty();) {
        const std::string_view piece = rest.substr(0, kAnswerPiece);
        if (!peer.sendAll(piece, std::min(whole, std::chrono::steady_clock::now() + m_limits.answerStall)))
            return false;
        rest.remove_prefix(piece.size());
    }
    return true;
}

std::optional<ServiceHttpResponse> LoopbackHttpServer::exchange(Connection& connection, PeerStream& peer,
                                                                Deadline deadline) {
    // A peer that left before its request was whole gets no answer; one too slow is told so.
    const auto unfinished = [&](Received received) -> std::optional<ServiceHttpResponse> {
        if (received == Received::Late)
            return refusal(408, "the request was not whole within " + std::to_string(m_limits.requestTime.count()) + " ms");
        return std::nullopt;
    };
    std::string received;
    size_t headEnd = std::string::npos;
    for (;;) {
        headEnd = received.find("\r\n\r\n");
        const size_t lineEnd = std::min(received.find("\r\n"), received.size());
        const size_t fieldsEnd = std::min(headEnd, received.size());
        if (lineEnd > m_limits.requestLine)
            return refusal(414, "the request line is longer than " + std::to_string(m_limits.requestLine) + " bytes");
        if (fieldsEnd - lineEnd > m_limits.headerFields)
            return refusal(431, "the header fields are longer than " + std::to_string(m_limits.headerFields) + " bytes");
        if (headEnd != std::string::npos)
            break;
        if (const Received more = peer.receiveMore(received, deadline); more != Received::More)
            return unfinished(more);
    }
    auto parsed = parseHead(std::string_view(received).substr(0, headEnd));
    if (auto* refused = std::get_if<ServiceHttpResponse>(&parsed))
        return std::move(*refused);
    RequestHead& head = std::get<RequestHead>(parsed);
    if (head.chunked)
        return refusal(411, "a body must come with its Content-Length");
    if (head.contentLength > m_limits.body)
        return refusal(413, "the body is longer than " + std::to_string(m_limits.body) + " bytes");
    const BodyShare share(m_heldBodies, head.contentLength, m_limits.heldBodies);
    if (!share)
        return refusal(503, "too many bytes of requests at once; try again");
    if (head.expectsContinue && head.contentLength > 0 && !peer.sendAll("HTTP/1.1 100 Continue\r\n\r\n", deadline))
        return std::nullopt;
    // The connection carries one request: whatever follows its body is not read.
    std::string body = received.substr(headEnd + 4);
    body.reserve(head.contentLength);
    while (body.size() < head.contentLength) {
        if (const Received more = peer.receiveMore(body, deadline); more != Received::More)
            return unfinished(more);
    }
    body.resize(head.contentLength);
    {
        // Whole, the request is answered: from now on the connection is not let go for another.
        std::lock_guard guard(m_lock);
        if (connection.letGo)
            return std::nullopt;
        connection.reading = false;
    }
    try {
        return m_handler({std::move(head.method), std::move(head.target), std::move(head.fields), std::move(body)});
    } catch (const std::exception& failure) {
        return refusal(500, failure.what());
    }
}

} // namespace zm
