/*
 * Wraps one accepted socket, plain or TLS, for sending and receiving under a deadline. The socket
 * is made non-blocking. Each operation tries, asks blockedOn whether the failure only means
 * waiting and on which poll event, and then uses waitFor to poll until that event or the deadline.
 * open performs the TLS handshake, and finish ends the exchange.
 */
#include "tools/service-host/PeerStream.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/socket.h>

namespace zm {

namespace {

using namespace std::chrono_literals;

bool wouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

} // namespace

// m_secure records that TLS was asked for even when SSL_new gives null, so open then fails instead
// of serving plain text.
PeerStream::PeerStream(int socket, SSL_CTX* tls)
    : m_socket(socket)
    , m_secure(tls != nullptr)
    , m_tls(tls ? SSL_new(tls) : nullptr, SSL_free) {
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    if (m_tls)
        SSL_set_fd(m_tls.get(), socket);
}

short PeerStream::blockedOn(long result) const {
    // On a plain socket, only a negative result with EAGAIN, EWOULDBLOCK or EINTR means wait.
    // POLLIN suits receiveMore, while sendAll picks POLLOUT itself.
    if (!m_tls)
        return result < 0 && wouldBlock() ? POLLIN : 0;
    // A TLS read may need to write, and a write may need to read, so the event to wait for comes
    // from the library.
    switch (SSL_get_error(m_tls.get(), static_cast<int>(result))) {
    case SSL_ERROR_WANT_READ: return POLLIN;
    case SSL_ERROR_WANT_WRITE: return POLLOUT;
    default:
        // The thread's error queue would otherwise answer for the next connection it serves.
        ERR_clear_error();
        return 0;
    }
}

bool PeerStream::waitFor(short events, Deadline deadline) const {
    for (;;) {
        // Rounding up turns 0.4 ms left into a 1 ms poll rather than a 0 ms one that would not
        // wait.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms)
            return false;
        pollfd ready{m_socket, events, 0};
        const int count = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (count < 0 && errno == EINTR)
            continue;
        return count > 0;
    }
}

bool PeerStream::open(Deadline deadline) {
    if (!m_secure)
        return true;
    if (!m_tls)
        return false;
    for (;;) {
        const int result = SSL_accept(m_tls.get());
        if (result == 1)
            return true;
        const short wanted = blockedOn(result);
        if (wanted == 0 || !waitFor(wanted, deadline))
            return false;
    }
}

PeerStream::Received PeerStream::receiveMore(std::string& into, Deadline deadline) {
    char chunk[16384];
    for (;;) {
        if (std::chrono::steady_clock::now() >= deadline)
            return Received::Late;
        const long received = m_tls ? SSL_read(m_tls.get(), chunk, sizeof chunk) : ::recv(m_socket, chunk, sizeof chunk, 0);
        if (received > 0) {
            into.append(chunk, static_cast<size_t>(received));
            return Received::More;
        }
        // A result of 0 is end of stream: blockedOn gives 0 for it, so the caller sees Gone.
        const short wanted = blockedOn(received);
        if (wanted == 0)
            return Received::Gone;
        if (!waitFor(wanted, deadline))
            return Received::Late;
    }
}

// SSL_write's length is clamped to INT_MAX because it takes an int. MSG_NOSIGNAL makes writing to
// a closed peer an error instead of SIGPIPE.
bool PeerStream::sendAll(std::string_view bytes, Deadline deadline) {
    while (!bytes.empty()) {
        // A TLS write that must wait is made again with the same bytes.
        const long sent = m_tls ? SSL_write(m_tls.get(), bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX)))
                                : ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
            continue;
        }
        const short wanted = m_tls ? blockedOn(sent) : (sent < 0 && wouldBlock() ? POLLOUT : 0);
        if (wanted == 0 || !waitFor(wanted, deadline))
            return false;
    }
    return true;
}

void PeerStream::finish(Deadline deadline, size_t most) {
    if (m_tls && SSL_shutdown(m_tls.get()) < 0)
        ERR_clear_error(); // the peer may not hear that TLS ended: it has its answer all the same
    ::shutdown(m_socket, SHUT_WR);
    char chunk[16384];
    // After the write side is shut, reading on until the peer closes, the deadline passes or most
    // bytes are discarded keeps unread input from making close reset the connection.
    for (size_t read = 0; read < most;) {
        const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, 0);
        if (got > 0)
            read += static_cast<size_t>(got);
        else if (got == 0 || !wouldBlock() || !waitFor(POLLIN, deadline))
            return;
    }
}

} // namespace zm
