#include "tools/service-host/LoopbackHttpServer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

namespace zm {

namespace {

using namespace std::chrono_literals;

using Deadline = std::chrono::steady_clock::time_point;

// How long a peer may take to read the answer.
constexpr timeval kAnswerPatience{5, 0};
// How long, and for how many bytes, the rest of a refused request is read after the answer, so that
// closing with unread bytes does not reset the connection before the peer has read the answer.
constexpr auto kLingering = 1s;
constexpr size_t kMostLingering = 1 << 20;

const char* reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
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

bool sendAll(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

enum class Received { More, Gone, Late };

// Appends what the peer sent next: Gone once it left (or the server stops), Late once `deadline`
// passed first.
Received receiveMore(int socket, std::string& into, Deadline deadline) {
    char chunk[16384];
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms)
            return Received::Late;
        pollfd readable{socket, POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return Received::Late;
        const ssize_t received = ready < 0 ? -1 : ::recv(socket, chunk, sizeof chunk, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            return Received::Gone;
        into.append(chunk, static_cast<size_t>(received));
        return Received::More;
    }
}

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool sameLetters(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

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

} // namespace

std::string ServiceHttpRequest::field(std::string_view name) const {
    for (const auto& [fieldName, value] : fields) {
        if (sameLetters(fieldName, name))
            return value;
    }
    return {};
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, Limits limits)
    : m_handler(std::move(handler))
    , m_limits(limits)
    , m_stopRequest(::eventfd(0, EFD_CLOEXEC)) {}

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
    return static_cast<int>(ntohs(address.sin_port));
}

void LoopbackHttpServer::serve() {
    pollfd watched[2] = {{m_listener.get(), POLLIN, 0}, {m_stopRequest.get(), POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (watched[1].revents != 0)
            break;
        if (watched[0].revents & POLLIN)
            accept();
    }
    std::lock_guard guard(m_lock);
    for (Connection& connection : m_connections)
        ::shutdown(connection.socket.get(), SHUT_RDWR);
    for (Connection& connection : m_connections)
        connection.thread.join();
    m_connections.clear();
}

void LoopbackHttpServer::stop() {
    const uint64_t once = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_stopRequest.get(), &once, sizeof once);
}

void LoopbackHttpServer::accept() {
    core::FileDescriptor socket(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!socket.valid()) {
        // Out of descriptors or memory: the peer waits in the backlog a moment rather than the loop
        // spinning on it.
        if (errno != EINTR && errno != ECONNABORTED)
            std::this_thread::sleep_for(10ms);
        return;
    }
    forgetFinished();
    std::lock_guard guard(m_lock);
    if (m_connections.size() >= m_limits.connections) {
        // Said without waiting: a peer that does not read it loses only the answer.
        const ServiceHttpResponse busy = refusal(503, "too many connections at once; try again");
        const std::string answer = responseHead(busy) + busy.body;
        ::send(socket.get(), answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        return;
    }
    Connection& connection = m_connections.emplace_back();
    connection.socket = std::move(socket);
    try {
        connection.thread = std::thread([this, &connection] { answer(connection); });
    } catch (const std::system_error&) {
        m_connections.pop_back(); // no thread to spare: the peer sees the connection closed
    }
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
    const int socket = connection.socket.get();
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &kAnswerPatience, sizeof kAnswerPatience);
    if (const auto response = exchange(socket, std::chrono::steady_clock::now() + m_limits.requestTime);
        response && sendAll(socket, responseHead(*response)) && sendAll(socket, response->body)) {
        ::shutdown(socket, SHUT_WR);
        const Deadline lingering = std::chrono::steady_clock::now() + kLingering;
        std::string rest;
        for (size_t read = 0; read < kMostLingering && receiveMore(socket, rest, lingering) == Received::More;
             read += rest.size())
            rest.clear();
    }
    connection.finished = true;
}

std::optional<ServiceHttpResponse> LoopbackHttpServer::exchange(int socket, Deadline deadline) {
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
        if (const Received more = receiveMore(socket, received, deadline); more != Received::More)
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
    if (head.expectsContinue && head.contentLength > 0 && !sendAll(socket, "HTTP/1.1 100 Continue\r\n\r\n"))
        return std::nullopt;
    // The connection carries one request: whatever follows its body is not read.
    std::string body = received.substr(headEnd + 4);
    while (body.size() < head.contentLength) {
        if (const Received more = receiveMore(socket, body, deadline); more != Received::More)
            return unfinished(more);
    }
    body.resize(head.contentLength);
    try {
        return m_handler({std::move(head.method), std::move(head.target), std::move(head.fields), std::move(body)});
    } catch (const std::exception& failure) {
        return refusal(500, failure.what());
    }
}

} // namespace zm
