#pragma once

#include "platform/core/Result.h"

#include <memory>
#include <string>

#include <openssl/ssl.h>

namespace zm {

// What a server proves itself with over TLS: a certificate (with the chain to its authority) and its
// private key, read from PEM files, ready for connections to share.
class TlsCredentials {
public:
    // Fails when either file cannot be read or the key is not the certificate's.
    static core::Result<TlsCredentials> load(const std::string& certificate, const std::string& key);

    SSL_CTX* context() const { return m_context.get(); }

private:
    explicit TlsCredentials(SSL_CTX* context)
        : m_context(context, SSL_CTX_free) {}

    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> m_context;
};

} // namespace zm
