#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <openssl/ssl.h>

namespace zm {

// The bytes to and from one peer of a server, in clear or over TLS. Every wait ends by a deadline
// whatever the peer does: a peer that sends or reads a byte at a time cannot stretch it.
//
// Thread safety: one thread at a time. SIGPIPE must not reach the thread (a TLS write to a peer that
// left raises it).
class PeerStream {
public:
    using Deadline = std::chrono::steady_clock::time_point;
    enum class Received { More, Gone, Late };

    // Works on `socket`, which it makes non-blocking and does not own; over TLS when `tls` is given.
    PeerStream(int socket, SSL_CTX* tls);
    PeerStream(const PeerStream&) = delete;
    PeerStream& operator=(const PeerStream&) = delete;

    // Completes the TLS handshake by `deadline` (nothing to do in clear); false when it failed.
    bool open(Deadline deadline);
    // Appends what the peer sent next: Gone once it left (or broke TLS), Late once `deadline` passed
    // first.
    Received receiveMore(std::string& into, Deadline deadline);
    // Whether all of `bytes` went out by `deadline`.
    bool sendAll(std::string_view bytes, Deadline deadline);
    // Says the server has said all (over TLS, then on the socket) and reads what the peer still sends,
    // until `deadline` or `most` bytes: closing with unread bytes would reset the connection before the
    // peer has read the answer.
    void finish(Deadline deadline, size_t most);

private:
    // What an I/O step that moved nothing waits for (POLLIN, POLLOUT), 0 when the connection failed.
    short blockedOn(long result) const;
    // Whether the socket became ready for `events` before `deadline`.
    bool waitFor(short events, Deadline deadline) const;

    const int m_socket;
    const bool m_secure;
    std::unique_ptr<SSL, decltype(&SSL_free)> m_tls;
};

} // namespace zm
